#pragma once

#include <QString>
#include <functional>

class CChildFrame;
class QWidget;

// The document of a query window: the script path, the recorded encoding of the loaded file
// and the questions asked before the window's text or its pending result changes are given
// up. The text itself and its modified mark belong to the window's editor. Owned by its query
// window; UI thread only.
class CQorvaneDoc
{
public:
    explicit CQorvaneDoc(CChildFrame *frame);

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    // 0 ANSI, 1 UTF-16 LE, 3 UTF-8, 4 UTF-16 BE; set by loading, kept by saving.
    int encoding() const { return m_encoding; }

    bool IsModified() const;
    void SetModified(bool modified);

    // A new, empty document: no path, ANSI, unmodified; clears the save no-to-all answer.
    void InitEmpty();
    // Replaces the editor text with the file's; on failure shows the file error and leaves
    // text, path and encoding as they were.
    bool LoadScript(const QString &path);
    // Writes the editor text in the ANSI code page (asking first for a file that was not
    // ANSI); on failure shows the file error and keeps the document modified.
    bool SaveScript(const QString &path);
    // Save: to the path when its file exists and is writable, else as save as.
    bool Save();
    // Save as: asks for a path, saves, takes the path and the title, records a recent file.
    bool SaveAs();
    // The questions before the window closes; false keeps it open.
    bool MayClose();
    // The save question; false when the user cancelled (or the save failed).
    bool AskToSave();
    // The title rule: a text with " - " as it is, else the connection's title around it when
    // connected, else the text.
    void SetTitle(const QString &text);
    // Takes a path after a successful load or save: path, title and recent-file list.
    void TakePath(const QString &path);
    // The name the save question shows: the file name, else the title, else "無題".
    QString DisplayName() const;

    // Process-wide no-to-all answers of the close questions.
    static bool saveNoToAll();
    static bool updateNoToAll();
    static void ClearNoToAll();

    // Whether the main window is closing several windows at once (adds the fourth answer).
    static void setClosingAllQuery(std::function<bool()> query);

    // The dialogs this class shows; tests replace them. A question answers a
    // QMessageBox::StandardButton (Yes, No, NoToAll or Cancel).
    enum class QuestionKind { Encoding, Save, PendingChanges };
    struct Ui
    {
        std::function<int(QWidget *parent, QuestionKind kind, const QString &text,
                          bool noToAll)>
            question;
        std::function<void(QWidget *parent, const QString &text)> message;
        // The save dialog: the chosen path, or empty when cancelled.
        std::function<QString(QWidget *parent, const QString &proposed)> savePath;
    };
    static void setUi(Ui ui);

private:
    int ask(QuestionKind kind, const QString &text, bool noToAll) const;
    void showMessage(const QString &text) const;
    bool closingAll() const;

    CChildFrame *m_frame;
    QString m_path;
    int m_encoding = 0;
};
