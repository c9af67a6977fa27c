/*
 * Finds and replaces text in one editor view, keeping the find text, replace text and options
 * between calls. Search does the work: each command (find next or previous, replace one, replace
 * all, and the dialog's buttons) sets the direction and options, then calls it to select a match
 * relative to the current selection. The modeless dialog is created once and tracked by a guarded
 * pointer, and its signals copy its fields into this object before each action. Messages go to the
 * installed handler when one is set, otherwise to a message box over the view.
 */
#include "EditorFindReplace.h"

#include "CColorRichView.h"
#include "CFindReplaceDialog.h"
#include "CrLfPositions.h"
#include "EditorWords.h"

#include <QMessageBox>

EditorFindReplace::~EditorFindReplace()
{
    // The dialog is a child of the editor; make sure its signals cannot reach a half-destroyed
    // editor or this object.
    if (m_findDialog)
        m_findDialog->disconnect(m_view);
}

void EditorFindReplace::showMessage(const QString &text)
{
    // When a handler has been set with setMessageHandler, it takes every message and no box is
    // shown.
    if (m_message) {
        m_message(text);
        return;
    }
    QMessageBox::information(m_view, QStringLiteral("Qorvane"), text, QMessageBox::Ok);
}

void EditorFindReplace::setFindOptions(const QString &findText, bool matchCase, bool wholeWord,
                                       bool searchDown)
{
    m_findText = findText;
    m_matchCase = matchCase;
    m_wholeWord = wholeWord;
    m_searchDown = searchDown;
}

bool EditorFindReplace::Search(bool wrap, bool skipSelection, bool message)
{
    // The find text is put into the editor's line-break form so that a multi-line find text can
    // match. An empty result finds nothing and shows no message.
    const QString needle = CrLfPositions::toEditorBreaks(m_findText);
    if (needle.isEmpty())
        return false;
    const Qt::CaseSensitivity cs = m_matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString &text = m_view->editorText();
    const EditorWords words(text, m_view->scanner());
    const qsizetype n = text.size();
    const qsizetype length = needle.size();
    // With whole word on, a match needs a word break or the edge of the text on each side. A match
    // preceded or followed by a non-break character is rejected.
    const auto wholeWordAt = [&](qsizetype at) {
        if (!m_wholeWord)
            return true;
        const bool left = at == 0 || words.isBreak(text.at(at - 1));
        const bool right = at + length >= n || words.isBreak(text.at(at + length));
        return left && right;
    };
    // First match starting in [from, to) that ends within the text.
    const auto forward = [&](qsizetype from, qsizetype to) -> qsizetype {
        qsizetype at = from;
        while (at < to) {
            at = text.indexOf(needle, at, cs);
            if (at < 0 || at >= to)
                return -1;
            if (wholeWordAt(at))
                return at;
            // When a hit is rejected as a whole word, the search retries from the next character,
            // so overlapping occurrences are still tried.
            ++at;
        }
        return -1;
    };
    // Last match ending at or before `to` and starting at or after `from`.
    const auto backward = [&](qsizetype from, qsizetype to) -> qsizetype {
        // Starting at to - length makes any hit end at or before `to`. When that start is below
        // `from`, the loop does not run.
        qsizetype at = to - length;
        while (at >= from) {
            at = text.lastIndexOf(needle, at, cs);
            if (at < from)
                return -1;
            if (wholeWordAt(at))
                return at;
            --at;
        }
        return -1;
    };

    const QTextCursor cursor = m_view->textCursor();
    const qsizetype selStart = cursor.selectionStart();
    const qsizetype selEnd = cursor.selectionEnd();
    qsizetype found = -1;
    if (m_searchDown) {
        // Skipping the selection starts past its end, so the current match is not found again.
        // Otherwise a selection that is itself a match is found first, which ReplaceOne relies on.
        const qsizetype from = skipSelection ? selEnd : selStart;
        found = forward(from, n);
        // Wrapping searches the starts before the start point, from the top of the text.
        if (found < 0 && wrap)
            found = forward(0, from);
    } else {
        // Upwards, a match must end at or before the start point. That point is the selection
        // start when skipping, else the selection end, so the selection itself can match.
        const qsizetype from = skipSelection ? selStart : selEnd;
        found = backward(0, from);
        // Wrapping upwards takes the last match that starts at or after the start point.
        if (found < 0 && wrap)
            found = backward(from, n);
    }
    if (found < 0) {
        if (message)
            showMessage(QStringLiteral("文字列  '%1'  が見つかりません").arg(m_findText));
        return false;
    }
    QTextCursor select = m_view->textCursor();
    // The anchor goes at the match start and the caret at its end, so the match is selected with
    // the caret after it.
    select.setPosition(int(found));
    select.setPosition(int(found + length), QTextCursor::KeepAnchor);
    m_view->setTextCursor(select);
    return true;
}

void EditorFindReplace::FindNext()
{
    findAgain(true);
}

void EditorFindReplace::FindPrevious()
{
    findAgain(false);
}

void EditorFindReplace::findAgain(bool down)
{
    // With no find text yet, the dialog opens instead of a search.
    if (m_findText.isEmpty()) {
        OpenFindDialog();
        return;
    }
    m_searchDown = down;
    Search(true, true, true);
}

void EditorFindReplace::ReplaceOne()
{
    // This search starts at the selection start, so a selection that already is a match stays
    // selected; otherwise the next match is selected. When nothing is found, the not-found message
    // is shown and nothing is replaced.
    if (!Search(true, false, true))
        return;
    m_view->ReplaceSelection(m_replaceText);
    // The next match after the replacement is then selected quietly, ready for the next press.
    Search(true, true, false);
}

int EditorFindReplace::ReplaceAll()
{
    // Searching runs down from the top without wrap, so each match is visited once, in text order.
    m_searchDown = true;
    QTextCursor cursor = m_view->textCursor();
    cursor.setPosition(0);
    m_view->setTextCursor(cursor);
    int count = 0;
    // Only this first search may show the not-found message; in that case no count message follows
    // and 0 is returned.
    if (Search(false, false, true)) {
        // Each round re-finds the selected match from the selection start, replaces it, then steps
        // past the selection to the next match. The loop ends when no match remains below.
        while (Search(false, false, false)) {
            m_view->ReplaceSelection(m_replaceText);
            ++count;
            Search(false, true, false);
        }
        showMessage(QStringLiteral(" %1 個のアイテムを置換しました。").arg(count));
    }
    return count;
}

void EditorFindReplace::OpenFindDialog()
{
    openFind(false);
}

void EditorFindReplace::OpenReplaceDialog()
{
    openFind(true);
}

void EditorFindReplace::takeDialogOptions()
{
    if (!m_findDialog)
        return;
    m_findText = m_findDialog->findText();
    m_matchCase = m_findDialog->matchCase();
    m_wholeWord = m_findDialog->wholeWord();
}

void EditorFindReplace::openFind(bool replace)
{
    // Only one dialog exists at a time, and while it does, a new open request does nothing. The
    // guarded pointer becomes null once the dialog is destroyed, so a later request opens a new
    // one.
    if (m_findDialog)
        return;
    auto *dialog = new CFindReplaceDialog(replace, m_view);
    const QString selected = m_view->SelectedText();
    // The dialog is prefilled with the selected text, or with the last find text when nothing is
    // selected.
    dialog->setFindText(selected.isEmpty() ? m_findText : selected);
    dialog->setReplaceText(m_replaceText);
    dialog->setOptions(m_matchCase, m_wholeWord, m_searchDown);
    // The view is the context object, so these connections end when the view is destroyed. Each
    // handler copies the dialog's fields before it acts.
    QObject::connect(dialog, &CFindReplaceDialog::findNextRequested, m_view, [this] {
        takeDialogOptions();
        m_searchDown = m_findDialog->searchDown();
        Search(true, true, true);
    });
    QObject::connect(dialog, &CFindReplaceDialog::replaceRequested, m_view, [this] {
        takeDialogOptions();
        m_replaceText = m_findDialog->replaceText();
        m_searchDown = m_findDialog->searchDown();
        ReplaceOne();
    });
    QObject::connect(dialog, &CFindReplaceDialog::replaceAllRequested, m_view, [this] {
        takeDialogOptions();
        m_replaceText = m_findDialog->replaceText();
        // No direction is taken from the dialog for replace all.
        m_view->ReplaceAll();
    });
    m_findDialog = dialog;
    dialog->show();
}
