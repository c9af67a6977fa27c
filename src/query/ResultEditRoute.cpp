/*
 * Turns the edit, copy, SQL-generation and export commands of a result view into actions on the
 * current result grid. commandState reports whether each command is enabled, and runCommand
 * dispatches it to one handler. Data changes go through runEdit, which runs ResultEditCommands on
 * a copy of the grid state between the grid's edit-group signals; the handler then refreshes the
 * grid and calls afterEdit on the view. Generated SQL goes to the enclosing query window, or to a
 * new one, through DeliverSql.
 */
#include "ResultEditRoute.h"

#include "CChildFrame.h"
#include "CDlgSetTableName.h"
#include "CResultMessage.h"
#include "CResultView.h"
#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "platform/CStringHistoryArray.h"
#include "resultview/CDlgSetFunc.h"
#include "resultview/CResultGrid.h"
#include "resultview/ResultTableModel.h"
#include "results/CResultData.h"
#include "results/ResultCellSql.h"
#include "results/ResultCopyText.h"
#include "results/ResultEditCommands.h"
#include "results/ResultExport.h"
#include "results/ResultGridState.h"
#include "sql/CSqlParser.h"
#include "widgets/CommandIds.h"
#include "widgets/StepProgress.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>

namespace {
// This is shared by every ResultEditRoute. When it is set, it replaces the function dialog.
ResultEditRoute::FunctionAsker &functionAsker()
{
    static ResultEditRoute::FunctionAsker asker;
    return asker;
}

ResultCellSql::Kind cellSqlKind(int id)
{
    switch (id) {
    case Cmd::SelectRowsByKey: return ResultCellSql::SelectKeyRows;
    case Cmd::SelectRowsByItems: return ResultCellSql::SelectItemRows;
    case Cmd::SelectColumnsByKey: return ResultCellSql::SelectKeyCols;
    case Cmd::SelectColumnsByItems: return ResultCellSql::SelectItemCols;
    case Cmd::SqlInsert: return ResultCellSql::Insert;
    case Cmd::SqlUpdate: return ResultCellSql::Update;
    // Any id not listed maps to Delete, so callers pass only the seven cell-SQL command ids.
    default: return ResultCellSql::Delete;
    }
}

// The names entered in the table-name dialog, most recent first, for the program's run.
CStringHistoryArray &tableNameHistory()
{
    static CStringHistoryArray history;
    return history;
}
} // namespace

ResultEditRoute::ResultEditRoute(CResultView &view)
    : m_view(view)
{
}

void ResultEditRoute::setFunctionAsker(FunctionAsker asker)
{
    functionAsker() = std::move(asker);
}

CommandTarget::State ResultEditRoute::commandState(int id) const
{
    CommandTarget::State state;
    CResultGrid *grid = m_view.currentGrid();
    // Every grid command needs a loaded grid; loaded is false when there is no current grid.
    const bool loaded = grid && grid->isLoaded();
    switch (id) {
    case Cmd::AddRow:
        state.enabled = loaded && (grid->resultData()->GetEditMode() & CResultData::EditInsert);
        break;
    case Cmd::DeleteRows:
        state.enabled = loaded && grid->isEditable() && grid->hasSelectedCells();
        break;
    case Cmd::WriteChanges:
    case Cmd::ChangesSql:
        state.enabled = loaded && grid->resultData()->HasChanges();
        break;
    case Cmd::SetExcluded:
    case Cmd::ClearExcluded:
    case Cmd::SetFunction:
    case Cmd::ClearFunction:
    case Cmd::EditCut:
        state.enabled = loaded && grid->hasSelectedCells();
        break;
    case Cmd::EditPaste:
        state.enabled = loaded && !QApplication::clipboard()->text().isEmpty();
        break;
    case Cmd::EditUndo:
        state.enabled = loaded && grid->resultData()->CanUndo();
        break;
    case Cmd::EditRedo:
        state.enabled = loaded && grid->resultData()->CanRedo();
        break;
    case Cmd::CopyHeader:
        state.enabled = loaded && grid->resultData()->GetColumnCount() > 0;
        break;
    case Cmd::CopyHtml:
        state.enabled = loaded && grid->resultData()->GetColumnCount() > 0
            && grid->hasSelectedCells();
        break;
    case Cmd::SelectRowsByKey:
    case Cmd::SelectRowsByItems:
    case Cmd::SelectColumnsByKey:
    case Cmd::SelectColumnsByItems:
    case Cmd::SqlInsert:
    case Cmd::SqlUpdate:
    case Cmd::SqlDelete:
        state.enabled = loaded
            && ResultCellSql::IsEnabled(*grid->resultData(), grid->gridState(),
                                        cellSqlKind(id));
        break;
    case Cmd::ExportFixed:
    case Cmd::ExportTab:
    case Cmd::ExportCsv:
    case Cmd::ExportInsert:
        state.enabled = loaded && grid->resultData()->GetDisplayRowCount() > 0
            && grid->resultData()->GetColumnCount() > 0;
        break;
    case Cmd::EditCopy: {
        const CResultMessage *page = m_view.messagePage();
        // With no grid shown, copy depends on a text selection in the message page instead.
        state.enabled = grid ? loaded && grid->hasSelectedCells()
                             : page && page->textCursor().hasSelection();
        break;
    }
    default:
        break;
    }
    return state;
}

void ResultEditRoute::runCommand(int id)
{
    switch (id) {
    case Cmd::AddRow:
        AddRowsCommand();
        break;
    case Cmd::DeleteRows:
        DeleteRowsCommand();
        break;
    case Cmd::WriteChanges:
        WriteBackCommand();
        break;
    case Cmd::ChangesSql:
        ChangeScriptCommand();
        break;
    case Cmd::SetExcluded:
    case Cmd::ClearExcluded:
    case Cmd::SetFunction:
    case Cmd::ClearFunction:
        MarkCommand(id);
        break;
    case Cmd::EditUndo:
    case Cmd::EditRedo:
        UndoRedoCommand(id == Cmd::EditUndo);
        break;
    case Cmd::EditCut:
        CutCommand();
        break;
    case Cmd::EditPaste:
        PasteCommand();
        break;
    case Cmd::CopyHeader:
        CopyHeaderCommand();
        break;
    case Cmd::CopyHtml:
        CopyHtmlCommand();
        break;
    case Cmd::SelectRowsByKey:
    case Cmd::SelectRowsByItems:
    case Cmd::SelectColumnsByKey:
    case Cmd::SelectColumnsByItems:
    case Cmd::SqlInsert:
    case Cmd::SqlUpdate:
    case Cmd::SqlDelete:
        CellSqlCommand(id);
        break;
    case Cmd::ExportFixed:
    case Cmd::ExportTab:
    case Cmd::ExportCsv:
    case Cmd::ExportInsert:
        ExportCommand(id);
        break;
    default:
        break;
    }
}

void ResultEditRoute::runEdit(const std::function<void(ResultEditCommands &)> &command,
                              ResultGridState *after)
{
    CResultGrid *grid = m_view.currentGrid();
    if (!grid || !grid->isLoaded())
        return;
    // The commands work on a copy of the grid state; after receives that copy as the commands left
    // it, so callers can reapply the selection after refreshing.
    ResultGridState state = grid->gridState();
    ResultEditCommands commands(*grid->resultData(), state, grid->isEditable());
    // Everything the command changes falls between one begin signal and one end signal.
    Q_EMIT grid->editGroupBegun();
    command(commands);
    Q_EMIT grid->editGroupEnded();
    if (after)
        *after = state;
}

void ResultEditRoute::AddRowsCommand()
{
    CResultGrid *grid = m_view.currentGrid();
    ResultGridState state;
    bool done = false;
    runEdit([&](ResultEditCommands &commands) { done = commands.AddRows().enabled; },
            &state);
    // When adding rows is disabled, the grid is left untouched.
    if (!done)
        return;
    // The selection is applied only after refreshRows, so it can cover the new rows, and the view
    // then scrolls down to them.
    grid->refreshRows();
    grid->fitColumnsToContents();
    grid->applySelection(state);
    grid->scrollToBottom();
    m_view.afterEdit(grid, false);
}

void ResultEditRoute::DeleteRowsCommand()
{
    CResultGrid *grid = m_view.currentGrid();
    bool done = false;
    runEdit([&](ResultEditCommands &commands) { done = commands.DeleteRows().enabled; });
    if (!done)
        return;
    // The selection is cleared because the rows it covered are gone.
    grid->clearSelection();
    grid->resetFocusCell();
    m_view.afterEdit(grid, true);
}

void ResultEditRoute::WriteBackCommand()
{
    CResultGrid *grid = m_view.currentGrid();
    if (m_view.box(QStringLiteral("データを更新しますか？"), QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    ResultEditCommands::Outcome outcome;
    {
        // The wait cursor is scoped so that it is restored before any message box appears.
        WaitCursor wait;
        runEdit([&](ResultEditCommands &commands) { outcome = commands.WriteBack(); });
    }
    // A successful write shows an information box. A write that was enabled but changed nothing
    // shows a warning. When neither holds, nothing is shown.
    if (outcome.changed) {
        grid->clearSelection();
        grid->resetFocusCell();
        m_view.afterEdit(grid, true);
        grid->fitColumns();
        m_view.box(outcome.message, QMessageBox::Information);
    } else if (outcome.enabled) {
        m_view.box(outcome.message, QMessageBox::Warning);
    }
}

void ResultEditRoute::ChangeScriptCommand()
{
    CResultGrid *grid = m_view.currentGrid();
    if (!grid || !grid->isLoaded())
        return;
    ResultGridState state;
    // A fresh grid state is used here rather than the grid's own state.
    const auto outcome =
        ResultEditCommands(*grid->resultData(), state, grid->isEditable()).ChangeScript();
    if (outcome.enabled)
        DeliverSql(outcome.text);
}

void ResultEditRoute::MarkCommand(int id)
{
    CResultGrid *grid = m_view.currentGrid();
    if (grid->isEditing())
        grid->setFocus(); // ends the in-place edit
    QString function;
    if (id == Cmd::SetFunction) {
        // The function is asked for before any data changes, and cancelling leaves the grid
        // untouched.
        const bool confirmed = functionAsker()
            ? functionAsker()(&m_view, &function)
            : CDlgSetFunc::Ask(&m_view, grid->resultData()->GetSession(), &function);
        if (!confirmed)
            return;
    }
    ResultEditCommands::Outcome outcome;
    {
        WaitCursor wait;
        // The nullCopy setting is read once and used by every marking command except SetFunction.
        const int nullCopy = AppSettings::instance().nullCopy;
        runEdit([&](ResultEditCommands &commands) {
            switch (id) {
            case Cmd::SetExcluded: outcome = commands.SetExcluded(nullCopy); break;
            case Cmd::ClearExcluded: outcome = commands.RestoreExcluded(nullCopy); break;
            case Cmd::SetFunction: outcome = commands.SetFunction(function); break;
            default: outcome = commands.RestoreFunction(nullCopy); break;
            }
        });
    }
    m_view.afterEdit(grid, false);
    if (outcome.hasMessage)
        m_view.box(outcome.message, QMessageBox::Information);
}

void ResultEditRoute::UndoRedoCommand(bool undo)
{
    CResultGrid *grid = m_view.currentGrid();
    WaitCursor wait;
    ResultGridState state;
    bool done = false;
    runEdit([&](ResultEditCommands &commands) {
        done = (undo ? commands.Undo() : commands.Redo()).enabled;
    }, &state);
    if (!done)
        return;
    // afterEdit runs before the selection is restored from the state that undo or redo left.
    m_view.afterEdit(grid, true);
    grid->applySelection(state);
}

void ResultEditRoute::CutCommand()
{
    CResultGrid *grid = m_view.currentGrid();
    // During an in-place edit, cut acts on the focused line editor, not on the grid's cells.
    if (grid->isEditing()) {
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            edit->cut();
        return;
    }
    QString copied;
    runEdit([&](ResultEditCommands &commands) {
        copied = commands.Cut(AppSettings::instance().nullCopy).text;
    });
    // The clipboard is cleared before the new text is set, so nothing from the earlier contents
    // remains.
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(copied);
    m_view.afterEdit(grid, false);
}

void ResultEditRoute::CopyCommand()
{
    CResultGrid *grid = m_view.currentGrid();
    if (grid->isEditing()) {
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            edit->copy();
        return;
    }
    const QString text = ResultCopyText::PlainCopy(*grid->resultData(), grid->gridState(),
                                                   AppSettings::instance().nullCopy);
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(text);
}

void ResultEditRoute::PasteCommand()
{
    CResultGrid *grid = m_view.currentGrid();
    // During an in-place edit, the clipboard text goes into the line editor rather than across the
    // cells.
    if (grid->isEditing()) {
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            edit->paste();
        return;
    }
    const QString text = QApplication::clipboard()->text();
    runEdit([&](ResultEditCommands &commands) { commands.Paste(text); });
    m_view.afterEdit(grid, false);
}

void ResultEditRoute::DeliverSql(const QString &generated)
{
    if (generated.isEmpty())
        return;
    QString text = generated;
    const AppSettings &settings = AppSettings::instance();
    if (settings.rsvSqlAutoBeaut) {
        CSqlParser formatter; // a fresh formatter with the default options
        formatter.layOut(text); // text stays as it is when it cannot be laid out
    }
    CChildFrame *frame = nullptr;
    // The enclosing query window is found by walking up the parent widgets; without one, the text
    // is dropped.
    for (QWidget *w = m_view.parentWidget(); w && !frame; w = w->parentWidget())
        frame = qobject_cast<CChildFrame *>(w);
    if (!frame)
        return;
    if (settings.rsvSqlInNew) {
        // The new window comes from the main window's command; it is the active one after.
        auto *sub = qobject_cast<QMdiSubWindow *>(frame->parentWidget());
        QMdiArea *area = sub ? sub->mdiArea() : nullptr;
        // A new window is recognised only when the active subwindow differs after the command is
        // emitted.
        QMdiSubWindow *before = area ? area->activeSubWindow() : nullptr;
        Q_EMIT frame->editor()->commandRequested(Cmd::NewQuery);
        QMdiSubWindow *after = area ? area->activeSubWindow() : nullptr;
        if (!after || after == before)
            return; // no new window: the text is dropped
        // SetText is used because the window is new, so there is nothing to append to.
        if (auto *created = qobject_cast<CChildFrame *>(after->widget()))
            created->editor()->SetText(text);
        return;
    }
    // Text appended here is never run at once.
    frame->editor()->AppendGenerated(text, false);
}

void ResultEditRoute::CopyHeaderCommand()
{
    CResultGrid *grid = m_view.currentGrid();
    const QChar delimiter =
        AppSettings::instance().copyHeadDelimiter == 1 ? QLatin1Char(',') : QLatin1Char('\t');
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(
        ResultCopyText::HeaderCopy(*grid->resultData(), grid->gridState(), delimiter));
}

void ResultEditRoute::CopyHtmlCommand()
{
    CResultGrid *grid = m_view.currentGrid();
    WaitCursor wait;
    const CResultData &data = *grid->resultData();
    const QFontInfo font(grid->font());
    const auto copy = ResultCopyText::FormattedCopy(
        data, grid->gridState(), AppSettings::instance().nullCopy,
        {font.family(), qRound(font.pointSizeF())},
        [&data](int row, int col) { return ResultTableModel::copyLookOf(data, row, col); });
    // The clipboard takes ownership of the mime data. It holds three forms: plain text, an HTML
    // fragment, and the raw "HTML Format" bytes.
    auto *mime = new QMimeData;
    mime->setText(copy.plain);
    mime->setHtml(QString::fromUtf8(copy.fragment));
    mime->setData(QStringLiteral("HTML Format"), copy.html);
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setMimeData(mime);
}

void ResultEditRoute::CellSqlCommand(int id)
{
    CResultGrid *grid = m_view.currentGrid();
    const auto outcome = ResultCellSql::Generate(
        *grid->resultData(), grid->gridState(), cellSqlKind(id), [this](QString *name) {
            CDlgSetTableName dialog(tableNameHistory(), &m_view);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            *name = dialog.tableName();
            return true;
        });
    // A message takes precedence over any text, so nothing is delivered when Generate reports a
    // problem.
    if (!outcome.message.isEmpty())
        m_view.box(outcome.message, QMessageBox::Warning, QMessageBox::Ok);
    else if (!outcome.text.isEmpty())
        DeliverSql(outcome.text);
}

void ResultEditRoute::ExportCommand(int id)
{
    CResultGrid *grid = m_view.currentGrid();
    const CResultData &data = *grid->resultData();
    // layout indexes filters, so the four export ids must run in the order ExportFixed, ExportTab,
    // ExportCsv, ExportInsert and be consecutive.
    const int layout = id - Cmd::ExportFixed;
    static const char *const filters[] = {
        "DATA ファイル(*.dat);;テキストファイル(*.txt);;すべてのファイル(*.*)",
        "タブ区切りテキストファイル(*.txt);;すべてのファイル(*.*)",
        "カンマ区切りCSVファイル(*.csv);;すべてのファイル(*.*)",
        "SQL ファイル(*.sql);;すべてのファイル(*.*)"};
    QString path;
    // When a preset answer is present, it is used as the path and no dialog is shown.
    if (exportPathAnswer()) {
        path = *exportPathAnswer();
    } else {
        QFileDialog dialog(&m_view, QString(), data.GetTableName(),
                           QString::fromUtf8(filters[layout]));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        path = dialog.selectedFiles().first();
    }
    QString error;
    bool written = false;
    {
        WaitCursor wait;
        StepProgress progress(QStringLiteral("ファイルへ出力中..."), &m_view);
        written = ResultExport::ExportRows(data, path, layout, nullptr, nullptr, &error,
                                           [&progress](qint64 done, qint64 total) {
                                               return progress.step(done, total);
                                           });
    }
    // A failed export with no error text shows no box.
    if (!written && !error.isEmpty())
        m_view.box(error, QMessageBox::Critical, QMessageBox::Ok);
}

std::optional<QString> &ResultEditRoute::exportPathAnswer()
{
    // Once set, the answer stays for every later export in the run, until it is reset.
    static std::optional<QString> answer;
    return answer;
}
