/*
 * Carries out the grid's editing commands against a CResultData model and a ResultGridState. Each
 * public command first checks its enabling rule and returns a disabled Outcome when that rule
 * fails. A command that edits cells wraps all its SetCell calls in one Begin/EndUndoGroup pair, so
 * one undo step covers the whole command. Commands that change the row count call syncSize before
 * they touch the selection, so the grid state's size matches the model when rows are selected.
 * Cell edits are filtered through IsCellEditable and written with MarkPlain, except for the mark
 * commands, which pass their own mark.
 */
#include "ResultEditCommands.h"

#include "CResultData.h"
#include "ResultCopyText.h"
#include "ResultGridState.h"
#include "ResultStatements.h"
#include "ResultWriteBack.h"

#include <QStringList>
#include <functional>

namespace {
ResultEditCommands::Outcome disabled()
{
    ResultEditCommands::Outcome outcome;
    outcome.enabled = false;
    return outcome;
}

// hasMessage is set even when the text is empty, as on a failed write-back that returned no
// message, so the view can tell "show a box" apart from "no message".
void setMessage(ResultEditCommands::Outcome &outcome, const QString &text)
{
    outcome.message = text;
    outcome.hasMessage = true;
}

// The visible indices from first on, up to count - 1.
QList<int> visibleFrom(int first, int count, const std::function<bool(int)> &hidden)
{
    // For example, first 2, count 6 and row 3 hidden give [2, 4, 5].
    QList<int> list;
    for (int i = first; i < count; ++i) {
        if (!hidden(i))
            list.append(i);
    }
    return list;
}
} // namespace

ResultEditCommands::ResultEditCommands(CResultData &model, ResultGridState &state,
                                       bool gridEditable)
    : m_model(model)
    , m_state(state)
    , m_gridEditable(gridEditable)
{
}

bool ResultEditCommands::IsCellEditable(const CResultData &model, int row, int col,
                                        bool gridEditable)
{
    // The row bounds are checked before the model is asked whether the cell is writable.
    if (row < 0 || row >= model.GetDisplayRowCount() || !model.IsCellWritable(row, col))
        return false;
    if (gridEditable)
        return true;
    // A result that only takes new rows (a table without a primary key) still needs their
    // values typed in.
    return (model.GetRowState(row) & CResultData::RowInserted)
        && (model.GetEditMode() & CResultData::EditInsert);
}

bool ResultEditCommands::IsCellEditable(int row, int col) const
{
    return IsCellEditable(m_model, row, col, m_gridEditable);
}

void ResultEditCommands::syncSize()
{
    m_state.setSize(m_model.GetDisplayRowCount(), m_model.GetColumnCount());
}

ResultEditCommands::Outcome ResultEditCommands::Type(int row, int col, const QString &text)
{
    Outcome outcome;
    if (!IsCellEditable(row, col)) {
        outcome.readOnly = true;
        return outcome;
    }
    if (text == CResultData::DisplayText(m_model.GetCellText(row, col)))
        return outcome; // nothing typed: neither stack changes
    // The undo group is opened only once a real change is known, so an unchanged or refused cell
    // adds no undo step.
    m_model.BeginUndoGroup();
    outcome.changed = m_model.SetCell(row, col, text, CResultData::MarkPlain, false);
    m_model.EndUndoGroup();
    return outcome;
}

QList<QStringList> ResultEditCommands::ClipboardRows(QString text)
{
    // CR LF is folded to LF first, so both kinds of line end split. For example, "a\tb\r\nc\r\n"
    // gives [[a, b], [c]]. A lone "\n" gives one row holding one empty field.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QList<QStringList> rows;
    for (const QString &line : std::as_const(lines))
        rows.append(line.split(QLatin1Char('\t')));
    return rows;
}

ResultEditCommands::Outcome ResultEditCommands::Paste(const QString &clipboard)
{
    if (clipboard.isEmpty())
        return disabled();
    Outcome outcome;
    const QList<QStringList> rows = ClipboardRows(clipboard);
    QList<std::pair<ResultGridState::Cell, QString>> writes;
    // This is the fill case. Otherwise the clipboard is laid out from the selection's top-left
    // cell, or from the focus cell when nothing is selected.
    const bool oneField = rows.size() == 1 && rows.first().size() == 1;
    const QList<ResultGridState::Cell> selected = m_state.selectedCells(true);
    if (oneField && selected.size() > 1) {
        // One value into a selection of several cells: every selected cell takes it.
        for (const ResultGridState::Cell &cell : selected)
            writes.append({cell, rows.first().first()});
    } else {
        ResultGridState::Cell start = m_state.focusCell();
        if (m_state.hasSelection())
            start = {m_state.selectionRange().top, m_state.selectionRange().left};
        // With no valid start cell the command stays enabled but changes nothing.
        if (!start.isValid())
            return outcome;
        // Fields go to visible rows and columns only and are cut off at the grid's edge. For
        // example, a 2×3 block pasted at column 1 with column 2 hidden lands in columns 1, 3 and
        // 4.
        const QList<int> gridRows =
            visibleFrom(start.row, m_model.GetDisplayRowCount(),
                        [this](int r) { return m_state.isRowHidden(r); });
        const QList<int> gridCols =
            visibleFrom(start.col, m_model.GetColumnCount(),
                        [this](int c) { return m_state.isColumnHidden(c); });
        for (int i = 0; i < rows.size() && i < gridRows.size(); ++i) {
            for (int j = 0; j < rows[i].size() && j < gridCols.size(); ++j)
                writes.append({{gridRows[i], gridCols[j]}, rows[i][j]});
        }
    }
    m_model.BeginUndoGroup();
    for (const auto &[cell, field] : std::as_const(writes)) {
        // Cells that refuse the edit or already show the field's text are skipped, so the paste
        // can report no change.
        if (!IsCellEditable(cell.row, cell.col)
            || field == CResultData::DisplayText(m_model.GetCellText(cell.row, cell.col)))
            continue;
        if (m_model.SetCell(cell.row, cell.col, field, CResultData::MarkPlain, false))
            outcome.changed = true;
    }
    m_model.EndUndoGroup();
    return outcome;
}

ResultEditCommands::Outcome ResultEditCommands::Cut(int nullCopy)
{
    if (!m_state.hasSelection())
        return disabled();
    Outcome outcome;
    // The text is taken before any cell is cleared, so it holds the old values.
    outcome.text = ResultCopyText::PlainCopy(m_model, m_state, nullCopy);
    m_model.BeginUndoGroup();
    for (const ResultGridState::Cell &cell : m_state.selectedCells(true)) {
        // The test is on the stored text, not the displayed text, so a cell that is already empty
        // adds no undo entry.
        if (!IsCellEditable(cell.row, cell.col)
            || m_model.GetCellText(cell.row, cell.col).isEmpty())
            continue;
        if (m_model.SetCell(cell.row, cell.col, QString(), CResultData::MarkPlain, false))
            outcome.changed = true;
    }
    m_model.EndUndoGroup();
    return outcome;
}

ResultEditCommands::Outcome ResultEditCommands::AddRows()
{
    if (!(m_model.GetEditMode() & CResultData::EditInsert))
        return disabled();
    // One row is added, or as many as the selection's height, capped at 100. For example, rows 3
    // to 7 selected give 5.
    int count = 1;
    if (m_state.hasSelection()) {
        const ResultGridState::Range range = m_state.selectionRange();
        count = qMin(100, range.bottom - range.top + 1);
    }
    m_model.AddRows(count);
    syncSize();
    const int last = m_model.GetDisplayRowCount() - 1;
    // After the size sync, the last display row is selected across all columns.
    m_state.select(last, 0, last, m_model.GetColumnCount() - 1);
    Outcome outcome;
    outcome.changed = true;
    return outcome;
}

ResultEditCommands::Outcome ResultEditCommands::DeleteRows()
{
    if (!m_state.hasSelection() || !m_gridEditable)
        return disabled();
    const QList<int> rows = m_state.selectedRows();
    m_model.BeginUndoGroup();
    // The rows are deleted from the last listed one back, so deleting a later row cannot move an
    // earlier row that is still to be deleted.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        m_model.DeleteRow(*it, false);
    m_model.EndUndoGroup();
    // The selection is cleared before the size shrinks, so it cannot point past the remaining
    // rows.
    m_state.selectNone();
    syncSize();
    Outcome outcome;
    outcome.changed = true;
    return outcome;
}

bool ResultEditCommands::CanSetMarks() const
{
    return m_state.hasSelection();
}

ResultEditCommands::Outcome ResultEditCommands::setMarks(int mark, const QString *function,
                                                         int nullCopy, const char *none)
{
    if (!CanSetMarks())
        return disabled();
    Outcome outcome;
    m_model.BeginUndoGroup();
    for (const ResultGridState::Cell &cell : m_state.selectedCells()) {
        if (!IsCellEditable(cell.row, cell.col))
            continue;
        // With no function text, the cell keeps its own copy text, with the NULL handling of
        // nullCopy, and only its mark changes.
        const QString text = function ? *function
                                      : ResultCopyText::CellCopyText(m_model, cell.row, cell.col,
                                                                     nullCopy);
        if (m_model.SetCell(cell.row, cell.col, text, mark, false))
            outcome.changed = true;
    }
    m_model.EndUndoGroup();
    // The none text becomes the message only when no cell changed.
    if (!outcome.changed)
        setMessage(outcome, QString::fromUtf8(none));
    return outcome;
}

ResultEditCommands::Outcome ResultEditCommands::SetExcluded(int nullCopy)
{
    return setMarks(CResultData::MarkExcluded, nullptr, nullCopy,
                    "選択したデータには除外セットできる項目がありませんでした");
}

ResultEditCommands::Outcome ResultEditCommands::RestoreExcluded(int nullCopy)
{
    return setMarks(CResultData::MarkRestoreExcluded, nullptr, nullCopy,
                    "選択したデータには除外項目がありませんでした");
}

ResultEditCommands::Outcome ResultEditCommands::SetFunction(const QString &function)
{
    return setMarks(CResultData::MarkFunction, &function, 0,
                    "選択したデータには関数をセットできる項目がありませんでした");
}

ResultEditCommands::Outcome ResultEditCommands::RestoreFunction(int nullCopy)
{
    return setMarks(CResultData::MarkRestoreFunction, nullptr, nullCopy,
                    "選択したデータには関数項目がありませんでした");
}

ResultEditCommands::Outcome ResultEditCommands::afterStep(int row, int col)
{
    m_state.selectNone();
    syncSize();
    if (row >= 0 && col >= 0)
        m_state.select(row, col, row, col);
    Outcome outcome;
    outcome.changed = true;
    // The text carries the restored position as "row col", for example "3 5". A negative position
    // selects nothing but is still written into the text.
    outcome.text = QStringLiteral("%1 %2").arg(row).arg(col);
    return outcome;
}

ResultEditCommands::Outcome ResultEditCommands::Undo()
{
    if (!m_model.CanUndo())
        return disabled();
    const CResultData::Position position = m_model.Undo();
    return afterStep(position.row, position.col);
}

ResultEditCommands::Outcome ResultEditCommands::Redo()
{
    if (!m_model.CanRedo())
        return disabled();
    const CResultData::Position position = m_model.Redo();
    return afterStep(position.row, position.col);
}

bool ResultEditCommands::CanWriteBack() const
{
    return m_model.HasChanges();
}

ResultEditCommands::Outcome ResultEditCommands::WriteBack()
{
    if (!CanWriteBack())
        return disabled();
    Outcome outcome;
    ResultWriteBack writeBack(m_model);
    QString message;
    outcome.changed = writeBack.WriteBack(&message);
    if (outcome.changed) {
        syncSize();
        // On success the writer's message, if there is one, follows the fixed success line after a
        // CR LF. On failure its message is passed on as it is, even when empty.
        setMessage(outcome, message.isEmpty()
                                ? QStringLiteral("データを更新しました")
                                : QStringLiteral("データを更新しました。\r\n") + message);
    } else {
        setMessage(outcome, message);
    }
    return outcome;
}

ResultEditCommands::Outcome ResultEditCommands::ChangeScript()
{
    if (!m_model.HasChanges())
        return disabled();
    Outcome outcome;
    outcome.text = ResultStatements::BuildChangeScript(m_model);
    return outcome;
}
