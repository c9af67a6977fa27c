#pragma once

#include <QPointer>
#include <QString>
#include <functional>

class CColorRichView;
class CFindReplaceDialog;

// Find and replace in one editor: the search text and options, the searches from the
// selection, the replace buttons, and the modeless dialog that drives them. Searches the
// editor's document text (one "\n" per line break) and selects a match. Owned by the editor
// it works on; all members are to be called from the UI thread only.
class EditorFindReplace
{
public:
    // Shows a message to the user; replaceable so that tests and tools can capture it.
    using MessageHandler = std::function<void(const QString &text)>;

    explicit EditorFindReplace(CColorRichView *view) : m_view(view) {}
    ~EditorFindReplace();
    EditorFindReplace(const EditorFindReplace &) = delete;
    EditorFindReplace &operator=(const EditorFindReplace &) = delete;

    void OpenFindDialog();
    void OpenReplaceDialog();
    void FindNext();
    void FindPrevious();
    CFindReplaceDialog *findDialog() const { return m_findDialog; }
    void setFindOptions(const QString &findText, bool matchCase, bool wholeWord,
                        bool searchDown);
    void setReplaceText(const QString &text) { m_replaceText = text; }
    QString findText() const { return m_findText; }
    // One search for findText from the selection; selects and returns true on a match.
    bool Search(bool wrap, bool skipSelection, bool message);
    // The dialog's replace button, with the current texts and options.
    void ReplaceOne();
    // Replaces every match from the start of the text and returns the count; the editor's
    // ReplaceAll, which the dialog's replace-all button calls, makes this one undo step.
    int ReplaceAll();

    void setMessageHandler(MessageHandler handler) { m_message = std::move(handler); }

private:
    // The next match in a direction, wrapping around; without a find text, the dialog opens.
    void findAgain(bool down);
    void showMessage(const QString &text);
    void openFind(bool replace);
    void takeDialogOptions();

    CColorRichView *m_view;
    QString m_findText;
    QString m_replaceText;
    bool m_matchCase = false;
    bool m_wholeWord = false;
    bool m_searchDown = true;
    QPointer<CFindReplaceDialog> m_findDialog;
    MessageHandler m_message;
};
