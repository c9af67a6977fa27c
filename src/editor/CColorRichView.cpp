/*
 * Keeps a QPlainTextEdit in step with a plain mirror of its text, m_text, with "\n" at each line
 * break, and drives colouring and undo from it. Every user edit reaches onContentsChange, which
 * compares the mirror with the document to find the span that really changed, records it in the
 * undo history and queues the new range with the current change kind. onContentsChanged then
 * recolours only the touched lines for the narrow kinds, or everything for NoKind and OtherKey.
 * Each editing path sets m_changeKind through a scoped rollback before it calls the base class;
 * m_internalChange hides setPlainText, case fixes and colour passes from tracking, and
 * m_applyingHistory keeps an undo or redo from being recorded as a new step.
 */
#include "CColorRichView.h"

#include "DocumentLines.h"
#include "EditorWords.h"

#include "platform/AppSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace {

// Only this many leading characters of a line are looked at when copying its indentation to a new
// line.
constexpr qsizetype MaxIndentRead = 2047;

// Ctrl+Y redoes on every platform, beside the platform's own redo key.
bool isRedoKey(const QKeyEvent *key)
{
    // The keypad flag is masked out, so only Ctrl alone with Y counts; Ctrl+Shift+Y or Ctrl+Alt+Y
    // does not.
    return key->key() == Qt::Key_Y
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

CColorRichView::CColorRichView(QWidget *parent) : QPlainTextEdit(parent)
{
    // The control's own undo stack is off; m_history is the only history, filled by
    // completeChange.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setCenterOnScroll(false);

    QFont initial(QStringLiteral("Courier New"), 10);
    initial.setStyleHint(QFont::Monospace);
    setFont(initial);
    // A first tab width of a fifth of the horizontal DPI; ApplyFont replaces it with four widths
    // of "A".
    setTabStopDistance(logicalDpiX() / 5.0);

    QPalette colours = palette();
    colours.setColor(QPalette::Text, QColor(Qt::black));
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     ColorRef(InactiveSelection).color());
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(Qt::black));
    setPalette(colours);

    connect(document(), &QTextDocument::contentsChange, this, &CColorRichView::onContentsChange);
    connect(document(), &QTextDocument::contentsChanged, this,
            &CColorRichView::onContentsChanged);
}

CColorRichView::~CColorRichView() = default;

// settings is written to: an empty keyword, constant or function list is filled with the scanner's
// current one before the lists are set.
void CColorRichView::ApplySettings(AppSettings &settings, const QString &databaseKeywords,
                                   const QString &databaseFunctions)
{
    m_scanner.setCaseSensitive(settings.caseSensitive == 1);
    m_scanner.setChangeCase(settings.changeCase == 1);
    m_scanner.setDelimiters(settings.delimiters);
    m_scanner.setComments(settings.lineComment, settings.blockComment, settings.blockComment2);
    if (settings.keywords.isEmpty())
        settings.keywords = m_scanner.keywords();
    if (settings.constants.isEmpty())
        settings.constants = m_scanner.constants();
    if (settings.functions.isEmpty())
        settings.functions = m_scanner.functions();
    QString keywords = settings.keywords;
    QString functions = settings.functions;
    // The database words are added only to the lists handed to the scanner, never to settings.
    if (settings.dbInfoColor == 1) {
        keywords += databaseKeywords;
        functions += databaseFunctions;
    }
    m_scanner.setLists(keywords, settings.constants, functions);

    DocumentColours::Styles styles;
    styles[SqlColourScanner::Keyword] = settings.keywordColor;
    styles[SqlColourScanner::Constant] = settings.constantColor;
    styles[SqlColourScanner::Function] = settings.functionColor;
    styles[SqlColourScanner::Comment] = settings.commentColor;
    styles[SqlColourScanner::Number] = settings.numericColor;
    styles[SqlColourScanner::String] = settings.stringColor;
    m_colours.setStyles(styles);
    RecolourAll();
}

void CColorRichView::ApplyFont(const QFont &font)
{
    setFont(font);
    document()->setDefaultFont(font);
    setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(QLatin1Char('A')));
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Text and positions

QString CColorRichView::Text() const
{
    // m_text holds one "\n" per break, and the conversion gives the CR LF form callers see.
    return CrLfPositions::toCrLf(m_text);
}

// setPlainText runs with m_internalChange set, so no change is recorded or queued; the mirror is
// then read back from the document as a whole.
void CColorRichView::SetText(const QString &text)
{
    const QString editorText = toEditorBreaks(text);
    {
        QScopedValueRollback<bool> internal(m_internalChange, true);
        setPlainText(editorText);
    }
    // characterCount counts the final paragraph separator, which is not part of the text, hence
    // the minus one.
    m_text = documentText(0, document()->characterCount() - 1);
    m_pending.clear();
    m_history.clear();
    m_changeKind = NoKind;
    RecolourAll();
    SetModified(false);
    Q_EMIT undoStateChanged();
}

qsizetype CColorRichView::TextLength() const
{
    // Each break is one character in m_text and two in CR LF, so one is added per break: "a\nb"
    // has 3 characters and 2 blocks, giving 4 for "a\r\nb".
    return m_text.size() + document()->blockCount() - 1;
}

void CColorRichView::SetModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

QString CColorRichView::documentText(qsizetype start, qsizetype end) const
{
    // An empty or reversed range gives an empty string without touching the document.
    if (end <= start)
        return QString();
    QTextCursor cursor(document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    // selectedText marks block breaks with U+2029; turning them into "\n" makes the result
    // comparable with m_text.
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator)
            c = u'\n';
    }
    return text;
}

qsizetype CColorRichView::toExternal(qsizetype position) const
{
    return CrLfPositions::toExternal(DocumentLines(document()), position);
}

qsizetype CColorRichView::toDocument(qsizetype position) const
{
    return CrLfPositions::toDocument(DocumentLines(document()), position);
}

qsizetype CColorRichView::lineStart(qsizetype position) const
{
    // The position is clamped to the text first, so out-of-range values land on the first or last
    // line.
    return document()->findBlock(int(qBound<qsizetype>(0, position, m_text.size()))).position();
}

qsizetype CColorRichView::lineEnd(qsizetype position) const
{
    const QTextBlock block =
        document()->findBlock(int(qBound<qsizetype>(0, position, m_text.size())));
    // length includes the block's separator, so the result is the position of that separator: a
    // block "abc" at 0 has length 4 and ends at 3.
    return block.position() + block.length() - 1;
}

qsizetype CColorRichView::SelectionStart() const
{
    return toExternal(textCursor().selectionStart());
}

qsizetype CColorRichView::SelectionEnd() const
{
    return toExternal(textCursor().selectionEnd());
}

void CColorRichView::SetSelection(qsizetype start, qsizetype end)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(int(toDocument(start)));
    cursor.setPosition(int(toDocument(end)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString CColorRichView::SelectedText() const
{
    const QTextCursor cursor = textCursor();
    // Document positions and m_text positions are the same, so the selection can be cut from the
    // mirror directly.
    return CrLfPositions::toCrLf(m_text.mid(cursor.selectionStart(),
                             cursor.selectionEnd() - cursor.selectionStart()));
}

// start and end are document positions; the kind is held only while insertText runs, so
// onContentsChange queues the change with it, and the edit is tracked and recorded like a user
// edit.
void CColorRichView::replaceRange(qsizetype start, qsizetype end, const QString &text, int kind)
{
    QScopedValueRollback<int> changeKind(m_changeKind, kind);
    QTextCursor cursor = textCursor();
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.insertText(text);
    setTextCursor(cursor);
}

void CColorRichView::ReplaceSelection(const QString &text)
{
    const QTextCursor cursor = textCursor();
    replaceRange(cursor.selectionStart(), cursor.selectionEnd(), toEditorBreaks(text), Typing);
}

void CColorRichView::ReplaceSelectionOrAll(const QString &text)
{
    if (textCursor().hasSelection()) {
        ReplaceSelection(text);
        return;
    }
    // With no selection the whole text is replaced, then the caret is put at the start.
    replaceRange(0, m_text.size(), toEditorBreaks(text), Typing);
    QTextCursor cursor = textCursor();
    cursor.setPosition(0);
    setTextCursor(cursor);
}

// ---------------------------------------------------------------------------------------------
// Colouring

void CColorRichView::RecolourAll()
{
    Recolour(0, m_text.size());
}

qsizetype CColorRichView::crLfLength(qsizetype start, qsizetype end) const
{
    return CrLfPositions::crLfLength(m_text, start, end);
}

void CColorRichView::Recolour(qsizetype start, qsizetype end)
{
    // The range is clamped to the text; a range that is empty after clamping, or longer than
    // MaxRange in CR LF characters, is left as it is.
    start = qMax<qsizetype>(0, start);
    end = qMin(end, m_text.size());
    if (start >= end || crLfLength(start, end) > SqlColourScanner::MaxRange)
        return;
    const SqlColourScanner::Result result = m_scanner.scan(m_text, start, end);
    if (!result.caseChanges.isEmpty()) {
        // The new spelling has the old length, so the selection is put back as it was.
        QTextCursor user = textCursor();
        const int anchor = user.anchor();
        const int position = user.position();
        {
            QScopedValueRollback<bool> internal(m_internalChange, true);
            // Case changes are written under m_internalChange, so they make no undo step and no
            // new recolour, and m_text is updated here by hand to stay equal to the document.
            QTextCursor cursor(document());
            cursor.beginEditBlock();
            for (const auto &change : result.caseChanges) {
                cursor.setPosition(int(change.start));
                cursor.setPosition(int(change.start + change.spelling.size()),
                                   QTextCursor::KeepAnchor);
                cursor.insertText(change.spelling);
                m_text.replace(change.start, change.spelling.size(), change.spelling);
            }
            cursor.endEditBlock();
        }
        user.setPosition(anchor);
        user.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(user);
    }
    // Colours are laid from start up to one character past end, capped at the text length.
    applyRanges(start, qMin(end + 1, m_text.size()), result);
}

void CColorRichView::clearColours(qsizetype start, qsizetype end)
{
    // An empty scan result lays no styles on the range.
    applyRanges(start, end, SqlColourScanner::Result());
}

void CColorRichView::applyRanges(qsizetype start, qsizetype end,
                                 const SqlColourScanner::Result &result)
{
    // The document reports new colours as contents changes; they are not edits.
    QScopedValueRollback<bool> internal(m_internalChange, true);
    m_colours.apply(document(), start, end, result);
}

SqlColourScanner::Style CColorRichView::StyleAt(qsizetype position) const
{
    return DocumentColours::styleAt(document(), toDocument(position));
}

// ---------------------------------------------------------------------------------------------
// Change tracking

void CColorRichView::onContentsChange(int position, int removed, int added)
{
    // Changes made under m_internalChange are already in m_text or are colours only.
    if (m_internalChange)
        return;
    const qsizetype oldLength = m_text.size();
    const qsizetype newLength = document()->characterCount() - 1;
    qsizetype pos = position;
    qsizetype rem = removed;
    qsizetype add = added;
    // The document may report a wider window than the edit (and count its final separator);
    // fall back to the whole text when the window does not add up.
    if (pos > oldLength || pos > newLength) {
        pos = 0;
        rem = oldLength;
        add = newLength;
    }
    rem = qMin(rem, oldLength - pos);
    add = qMin(add, newLength - pos);
    if (oldLength - rem + add != newLength) {
        pos = 0;
        rem = oldLength;
        add = newLength;
    }
    QString before = m_text.mid(pos, rem);
    QString after = documentText(pos, pos + add);
    qsizetype prefix = 0;
    const qsizetype common = qMin(before.size(), after.size());
    // The common prefix and suffix are stripped; the suffix loop stops at common minus prefix so
    // the two never overlap.
    while (prefix < common && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < common - prefix
           && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    if (prefix == before.size() && prefix == after.size())
        return; // formatting only
    before = before.mid(prefix, before.size() - prefix - suffix);
    after = after.mid(prefix, after.size() - prefix - suffix);
    // start is where the real change begins in both the old and the new text, so one replace
    // updates the mirror.
    const qsizetype start = pos + prefix;

    m_text.replace(start, before.size(), after);
    // During an undo or redo the mirror and the colours are still updated, but no new history step
    // is made.
    if (!m_applyingHistory)
        completeChange(start, before, after);
    SetModified(true);
    // The queued range is in new-text positions, from start to the end of the inserted text; it
    // may be empty for a pure deletion.
    m_pending.append({start, start + after.size(), m_changeKind});
}

void CColorRichView::completeChange(qsizetype start, const QString &before, const QString &after)
{
    // The record holds the old range with its text and the new range with its text, both from the
    // same start.
    m_history.record({start, start + before.size(), start, start + after.size(), before, after});
    Q_EMIT undoStateChanged();
}

void CColorRichView::onContentsChanged()
{
    if (m_internalChange || m_pending.isEmpty())
        return;
    // contentsChanged follows the contentsChange calls of one edit, so the queue is emptied here
    // once per edit.
    const QList<PendingRecolour> pending = std::exchange(m_pending, {});
    bool all = false;
    for (const auto &p : pending)
        all = all || p.kind == NoKind || p.kind == OtherKey;
    if (all) {
        if (crLfLength(0, m_text.size()) <= SqlColourScanner::MaxRange) {
            RecolourAll();
            return;
        }
    }
    // A full recolour over MaxRange falls through here with every entry treated as OtherKey, so
    // each touched line only loses its colours.
    for (const auto &p : pending)
        recolourAfterChange(p.start, p.end, all ? OtherKey : p.kind);
}

void CColorRichView::recolourAfterChange(qsizetype start, qsizetype end, int kind)
{
    // The range is widened to whole lines, because a change can alter how the rest of its line is
    // scanned.
    const qsizetype from = lineStart(start);
    const qsizetype to = lineEnd(end);
    if (kind != NoKind && kind != OtherKey && crLfLength(from, to) <= SqlColourScanner::MaxRange) {
        // An empty line after the change has nothing to scan, so its colours are only cleared.
        if (to > from)
            Recolour(from, to);
        else
            clearColours(from, to);
        return;
    }
    // Not coloured: do not leave the colours of the replaced text on the new one.
    clearColours(from, to);
}

// ---------------------------------------------------------------------------------------------
// Undo and redo

void CColorRichView::Undo()
{
    replayHistory(false);
}

void CColorRichView::Redo()
{
    replayHistory(true);
}

void CColorRichView::replayHistory(bool redo)
{
    // Replaying runs replaceRange with m_applyingHistory set, so the edit is tracked and its lines
    // recoloured as Typing, but no new step is recorded.
    QScopedValueRollback<bool> applying(m_applyingHistory, true);
    const auto replace = [this](qsizetype start, qsizetype end, const QString &text) {
        replaceRange(start, end, text, Typing);
    };
    // undoStateChanged is emitted only when the history reports that it applied a step.
    if (redo ? m_history.redo(replace) : m_history.undo(replace))
        Q_EMIT undoStateChanged();
}

// ---------------------------------------------------------------------------------------------
// Keyboard, clipboard, drag and drop

bool CColorRichView::event(QEvent *event)
{
    // Delete always goes to the editor, never to a window accelerator.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Undo, Redo and Ctrl+Y are claimed too, so they reach keyPressEvent and this editor's own
        // history instead of an application shortcut.
        if (key->key() == Qt::Key_Delete || key->matches(QKeySequence::Undo)
            || key->matches(QKeySequence::Redo) || isRedoKey(key)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void CColorRichView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo)) {
        Undo();
        return;
    }
    if (event->matches(QKeySequence::Redo) || isRedoKey(event)) {
        Redo();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    // Plain Return or Enter, with or without Shift, is handled by insertNewLine; in a read-only
    // editor it is swallowed.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !ctrl
        && !(mods & Qt::AltModifier)) {
        if (!isReadOnly())
            insertNewLine();
        return;
    }
    if (ctrl && !(mods & Qt::AltModifier)
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // Word stops come from EditorWords over m_text; with Shift the anchor stays and the
        // selection grows.
        moveWord(event->key() == Qt::Key_Right, mods & Qt::ShiftModifier);
        return;
    }
    // Any other key, including Ctrl shortcuts the base class handles such as its paste, stays
    // OtherKey and leads to a full recolour.
    int kind = OtherKey;
    if (event->key() == Qt::Key_Backspace && !ctrl)
        kind = BackspaceKey;
    else if (event->key() == Qt::Key_Delete && !ctrl)
        kind = DeleteKey;
    else if (!event->text().isEmpty() && !ctrl && event->text().at(0).isPrint())
        kind = Typing;
    else if (!event->text().isEmpty() && event->text() == QLatin1String("\t"))
        kind = Typing;
    // The kind is held only while the base class handles the key, so every change that key makes
    // is queued with it.
    QScopedValueRollback<int> changeKind(m_changeKind, kind);
    QPlainTextEdit::keyPressEvent(event);
}

void CColorRichView::inputMethodEvent(QInputMethodEvent *event)
{
    QScopedValueRollback<int> changeKind(m_changeKind, Typing);
    QPlainTextEdit::inputMethodEvent(event);
}

void CColorRichView::insertNewLine()
{
    QTextCursor cursor = textCursor();
    // The indentation comes from the line holding the start of the selection, counting spaces and
    // tabs up to the first other character.
    const QTextBlock block = document()->findBlock(cursor.selectionStart());
    const QString line = block.text().left(MaxIndentRead);
    qsizetype n = 0;
    while (n < line.size() && (line.at(n) == u' ' || line.at(n) == u'\t'))
        ++n;
    // One change: the line break and the indentation are undone together.
    QScopedValueRollback<int> changeKind(m_changeKind, Typing);
    // The break and indentation replace any selection; the text control then fires one change for
    // them.
    cursor.insertText(QLatin1Char('\n') + line.left(n));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CColorRichView::moveWord(bool forward, bool keepAnchor)
{
    QTextCursor cursor = textCursor();
    const EditorWords words(m_text, m_scanner);
    const qsizetype p = forward ? words.next(cursor.position()) : words.previous(cursor.position());
    cursor.setPosition(int(p), keepAnchor ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
}

void CColorRichView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QPlainTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    // The word is found in m_text at the clicked document position; where no word is found the
    // default double-click runs.
    const qsizetype p = cursorForPosition(event->position().toPoint()).position();
    const auto [start, end] = EditorWords(m_text, m_scanner).around(p);
    if (start == end) {
        QPlainTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    event->accept();
}

void CColorRichView::contextMenuEvent(QContextMenuEvent *event)
{
    // No menu is shown here; the signal leaves the menu to the owner at the screen position.
    Q_EMIT contextMenuRequested(event->globalPos());
    event->accept();
}

void CColorRichView::CutSelection()
{
    QScopedValueRollback<int> changeKind(m_changeKind, Cut);
    cut();
}

void CColorRichView::CopySelection()
{
    copy();
}

void CColorRichView::PasteClipboard()
{
    QScopedValueRollback<int> changeKind(m_changeKind, Paste);
    paste();
}

bool CColorRichView::CanPaste() const
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // False when read-only or when the clipboard offers no text.
    return !isReadOnly() && data && data->hasText();
}

bool CColorRichView::canInsertFromMimeData(const QMimeData *source) const
{
    // URLs are accepted so that file drops get this far; insertFromMimeData itself inserts text
    // only.
    return source->hasText() || source->hasUrls();
}

void CColorRichView::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return;
    // Plain text only, with the editor's line breaks.
    const QString text = toEditorBreaks(source->text());
    // A kind already set by PasteClipboard, a drop or a key is kept; only an insertion with no
    // kind becomes Paste.
    QScopedValueRollback<int> changeKind(m_changeKind, m_changeKind == NoKind ? Paste
                                                                               : m_changeKind);
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

namespace {

// Only local file URLs count; other URLs give an empty list.
QStringList localFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

void CColorRichView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!localFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void CColorRichView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!localFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void CColorRichView::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    // Dropped local files are handed on through filesDropped and never inserted as text.
    if (!files.isEmpty()) {
        event->acceptProposedAction();
        Q_EMIT filesDropped(files);
        return;
    }
    // Only a move of text from this editor counts as DragMove; any other drop is recoloured as a
    // paste.
    const bool move = event->source() == this && event->dropAction() == Qt::MoveAction;
    QScopedValueRollback<int> changeKind(m_changeKind, move ? DragMove : Paste);
    QPlainTextEdit::dropEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Find and replace

int CColorRichView::ReplaceAll()
{
    // Every replacement joins one undo step.
    m_history.beginGroup();
    // Each replacement EditorFindReplace makes between beginGroup and endGroup goes into the same
    // history step.
    const int count = m_find.ReplaceAll();
    m_history.endGroup();
    Q_EMIT undoStateChanged();
    return count;
}

void CColorRichView::JumpToLine(int line)
{
    // line is counted from 1; 0 or less goes to the first line, and a line past the end does
    // nothing.
    const QTextBlock block = document()->findBlockByNumber(qMax(0, line - 1));
    if (!block.isValid())
        return;
    QTextCursor cursor = textCursor();
    cursor.setPosition(block.position());
    setTextCursor(cursor);
    ensureCursorVisible();
}
