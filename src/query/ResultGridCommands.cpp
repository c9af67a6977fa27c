/*
 * Carries out the grid view commands of a result view on whichever grid is in front.
 * GridViewCommand reads that grid's CResultData and a copy of its ResultGridState, changes one of
 * them, then pushes the result back onto the grid with refreshRows, setColumnHidden, setHiddenRows
 * or applySelection. The current date and time and the bulk data set go through one CFillRunner
 * per view, whose finished signal calls afterEdit on the grid in front. The find options in m_find
 * outlive the modeless find dialog, which is held in a QPointer so it reads null once the dialog
 * object is destroyed.
 */
#include "ResultGridCommands.h"

#include "CResultView.h"
#include "platform/AppSettings.h"
#include "resultview/CDlgDataSort.h"
#include "resultview/CDlgFillProgress.h"
#include "resultview/CDlgGoto.h"
#include "resultview/CDlgGridFind.h"
#include "resultview/CDlgGridItemSize.h"
#include "resultview/CDlgSetData.h"
#include "resultview/CFillRunner.h"
#include "resultview/CResultGrid.h"
#include "results/CResultData.h"
#include "results/ResultFill.h"
#include "results/ResultGridState.h"
#include "results/ResultSort.h"
#include "widgets/CommandIds.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QFontDialog>
#include <QHeaderView>
#include <QMessageBox>

// The fill runner is created with the view passed in, and the destructor does not delete it.
ResultGridCommands::ResultGridCommands(CResultView &view)
    : m_view(view)
    , m_fill(new CFillRunner(&view))
{
    // Each fill that finishes, including one run in timer steps, ends with one afterEdit on the
    // grid then in front.
    connect(m_fill, &CFillRunner::finished, this, [this] {
        if (CResultGrid *grid = m_view.currentGrid())
            m_view.afterEdit(grid, false);
    });
}

ResultGridCommands::~ResultGridCommands()
{
    // Disconnecting first keeps the cancel below from reaching afterEdit through an object that is
    // being destroyed.
    m_fill->disconnect(this);
    CancelFill();
    // m_findDialog is a QPointer, so this test is false when the dialog has already been
    // destroyed, and it is not deleted twice.
    if (m_findDialog)
        delete m_findDialog;
}

std::optional<std::pair<int, int>> &ResultGridCommands::gotoAnswer()
{
    // A function-local static shared by every instance; once set, each jump command takes its
    // entries until it is reset.
    static std::optional<std::pair<int, int>> answer;
    return answer;
}

// A grid needs data loaded to enable anything, and sorting needs at least one data row. Find and
// replace stay disabled while this view's find dialog is open, because OpenFindDialog opens only
// one. Every id not listed, such as hiding, NULL or the date commands, also needs selected cells.
// Without a grid every command is disabled.
CommandTarget::State ResultGridCommands::commandState(int id) const
{
    CommandTarget::State state;
    CResultGrid *grid = m_view.currentGrid();
    const bool loaded = grid && grid->isLoaded();
    const bool rows = loaded && grid->dataRowCount() > 0;
    switch (id) {
    case Cmd::SortRowNumber:
    case Cmd::SortCustom:
        state.enabled = rows;
        break;
    case Cmd::EditFind:
    case Cmd::EditReplace:
        state.enabled = loaded && !m_findDialog;
        break;
    case Cmd::ShowAll:
    case Cmd::DataInfo:
    case Cmd::EditFindNext:
    case Cmd::EditFindPrevious:
        state.enabled = loaded;
        break;
    case Cmd::EditJump:
        // The jump dialog takes its ranges from both counts, so it needs at least one row and one
        // column.
        state.enabled = rows && grid->model()->columnCount() > 0;
        break;
    default:
        state.enabled = loaded && grid->hasSelectedCells();
        break;
    }
    return state;
}

bool ResultGridCommands::isGridViewCommand(int id)
{
    switch (id) {
    case Cmd::SortAscending:
    case Cmd::SortDescending:
    case Cmd::SortRowNumber:
    case Cmd::HideColumns:
    case Cmd::HideRows:
    case Cmd::ShowColumns:
    case Cmd::ShowRows:
    case Cmd::ShowAll:
    case Cmd::SetNull:
    case Cmd::SetCurrentDate:
    case Cmd::SetCurrentTime:
    case Cmd::SetCurrentDateTime:
    case Cmd::DataInfo:
    case Cmd::EditJump:
    case Cmd::EditFindNext:
    case Cmd::EditFindPrevious:
    case Cmd::EditFind:
    case Cmd::EditReplace:
    case Cmd::SortCustom:
    case Cmd::ColumnWidth:
    case Cmd::RowHeight:
    case Cmd::OtherDataSet:
        return true;
    default:
        return false;
    }
}

// Nothing happens without a loaded grid. Cases that break fall through to the repaint at the end;
// cases that return either repaint through their own path or change nothing on screen.
void ResultGridCommands::GridViewCommand(int id)
{
    CResultGrid *grid = m_view.currentGrid();
    if (!grid || !grid->isLoaded())
        return;
    CResultData &model = *grid->resultData();
    // A copy: changes to it reach the grid only through the calls below.
    ResultGridState state = grid->gridState();
    switch (id) {
    case Cmd::SortAscending:
    case Cmd::SortDescending:
        ResultSort::SortSelectedColumns(model, state, id == Cmd::SortAscending);
        // The model was reordered in place; the grid reads the new order here.
        grid->refreshRows();
        break;
    case Cmd::SortRowNumber:
        ResultSort::SortByRowNumber(model);
        grid->refreshRows();
        break;
    case Cmd::HideColumns:
    case Cmd::HideRows:
    case Cmd::ShowColumns:
    case Cmd::ShowRows:
    case Cmd::ShowAll: {
        if (id == Cmd::HideColumns)
            state.hideSelectedColumns();
        else if (id == Cmd::HideRows)
            state.hideSelectedRows();
        else if (id == Cmd::ShowColumns)
            state.showColumnsAroundSelection();
        else if (id == Cmd::ShowRows)
            state.showRowsAroundSelection();
        else
            state.showAll();
        // Only columns whose hidden flag differs are touched; shown becomes true once any of them
        // goes from hidden to visible. Example: column 2 hidden and Show All clears the state, so
        // column 2 is shown and shown is true.
        bool shown = false;
        for (int c = 0; c < state.columnCount(); ++c) {
            if (state.isColumnHidden(c) != grid->isColumnHidden(c)) {
                shown = shown || !state.isColumnHidden(c);
                grid->setColumnHidden(c, state.isColumnHidden(c));
            }
        }
        const QList<int> hiddenRows = state.hiddenRows();
        // The row list is set only when it differs from the grid's.
        if (hiddenRows != grid->hiddenRows())
            grid->setHiddenRows(hiddenRows);
        // The columns are refit only when at least one was revealed; hiding alone skips it.
        if (shown)
            grid->fitColumns();
        break;
    }
    case Cmd::SetNull: {
        // afterEdit runs whether or not anything was set; the message box follows only for a
        // non-empty message.
        const QString message = ResultFill::SetNull(model, state, grid->isEditable());
        m_view.afterEdit(grid, false);
        if (!message.isEmpty())
            m_view.box(message, QMessageBox::Information);
        return;
    }
    case Cmd::SetCurrentDate:
    case Cmd::SetCurrentTime:
    case Cmd::SetCurrentDateTime: {
        // These lines overwrite the view's fill settings, which keep these values until the next
        // date command or bulk data set replaces them.
        ResultFill::Settings &settings = fill().settings();
        settings.method = 0;
        settings.kind = 0;
        settings.text = ResultFill::NowText(id == Cmd::SetCurrentDate   ? ResultFill::NowDate
                                            : id == Cmd::SetCurrentTime ? ResultFill::NowTime
                                                                        : ResultFill::NowDateTime);
        FillSelection();
        return;
    }
    case Cmd::OtherDataSet:
        SetDataCommand();
        return;
    case Cmd::SortCustom:
        CustomSortCommand();
        return;
    case Cmd::ColumnWidth:
    case Cmd::RowHeight:
        ItemSizeCommand(id == Cmd::ColumnWidth);
        return;
    case Cmd::EditFind:
    case Cmd::EditReplace:
        OpenFindDialog(id == Cmd::EditReplace);
        return;
    case Cmd::DataInfo:
        m_view.box(model.GetObjectInfo(), QMessageBox::Information);
        return;
    case Cmd::EditFindNext:
    case Cmd::EditFindPrevious: {
        // The direction stays as chosen for later searches. Without a search text the find
        // dialog opens instead.
        if (m_find.text.isEmpty()) {
            if (!m_findDialog)
                OpenFindDialog(false);
            return;
        }
        // Stored in m_find so the direction survives, and shown in the open dialog.
        m_find.up = id == Cmd::EditFindPrevious;
        if (m_findDialog)
            m_findDialog->setOptions(m_find);
        // FindNext moves the selection in the copied state; the grid gets it only when something
        // was found.
        const ResultFind::Outcome outcome = ResultFind(model, state).FindNext(m_find);
        if (outcome.found)
            grid->applySelection(state);
        else
            m_view.box(outcome.message, QMessageBox::Information);
        return;
    }
    case Cmd::EditJump: {
        // The dialog starts at the focus cell in 1-based numbers, or at 1 and 1 without a focus.
        // Example: focus at row 4, column 0 gives 5 and 1.
        const ResultGridState::Cell focus = state.focusCell();
        CDlgGoto dialog(grid->dataRowCount(), model.GetColumnCount(),
                        focus.isValid() ? focus.row + 1 : 1, focus.isValid() ? focus.col + 1 : 1,
                        &m_view);
        // With a test answer the dialog is filled and never shown, so no user input is needed.
        if (gotoAnswer())
            dialog.setEntries(gotoAnswer()->first, gotoAnswer()->second);
        else if (dialog.exec() != QDialog::Accepted)
            return;
        const int row = dialog.targetRow();
        const int col = dialog.targetColumn();
        state.select(row, col, row, col);
        grid->applySelection(state);
        return;
    }
    default:
        return;
    }
    // Sorting, hiding and showing end here: the cells and both headers are repainted.
    grid->viewport()->update();
    grid->horizontalHeader()->viewport()->update();
    grid->verticalHeader()->viewport()->update();
}

// ---- dialogs of the grid view commands -----------------------------------------------------

CDlgGridFind *ResultGridCommands::findDialog() const
{
    return m_findDialog;
}

bool ResultGridCommands::isFilling() const
{
    return m_fill->isRunning();
}

CDlgFillProgress *ResultGridCommands::fillProgress() const
{
    return m_fill->progress();
}

void ResultGridCommands::CancelFill()
{
    m_fill->Cancel();
}

ResultFill &ResultGridCommands::fill()
{
    return m_fill->fill();
}

void ResultGridCommands::FillSelection()
{
    CResultGrid *grid = m_view.currentGrid();
    // The grid takes focus before the fill runs.
    if (grid && grid->isEditing())
        grid->setFocus(); // ends the in-place edit
    m_fill->Run(grid);
}

namespace {
// The values of the bulk data set dialog: one dialog for the program, so they persist between
// uses in any window.
ResultFill::Settings &setDataDialogValues()
{
    // Function-local static: one set of values for every view, created on first use.
    static ResultFill::Settings values;
    return values;
}
} // namespace

// The dialog opens with the values of the last confirmed use in any window, and each refusal it
// reports is shown as a warning box. Only on acceptance are the remembered values, this view's
// fill settings and the fill itself changed.
void ResultGridCommands::SetDataCommand()
{
    CDlgSetData dialog(setDataDialogValues(), &m_view);
    connect(&dialog, &CDlgSetData::refused, this,
            [this](const QString &text) { m_view.box(text, QMessageBox::Warning); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    setDataDialogValues() = dialog.settings();
    fill().settings() = dialog.settings();
    FillSelection();
}

// Every column name is offered, with the selected columns preset when there is a selection.
void ResultGridCommands::CustomSortCommand()
{
    CResultGrid *grid = m_view.currentGrid();
    CResultData &model = *grid->resultData();
    QStringList names;
    for (int c = 0; c < model.GetColumnCount(); ++c)
        names.append(model.GetColumnName(c));
    const ResultGridState state = grid->gridState();
    CDlgDataSort dialog(names, state.hasSelection() ? state.selectedColumns() : QList<int>(),
                        &m_view);
    if (dialog.exec() != QDialog::Accepted)
        return;
    {
        // The inner block limits the wait cursor to the sort itself, before the grid redraws.
        WaitCursor wait;
        ResultSort::SortByKeys(model, dialog.lists().Keys(model));
    }
    grid->refreshRows();
    grid->horizontalHeader()->viewport()->update();
}

// The dialog shows the current size of each selected column or row.
void ResultGridCommands::ItemSizeCommand(bool columns)
{
    CResultGrid *grid = m_view.currentGrid();
    const ResultGridState state = grid->gridState();
    const QList<int> items = columns ? state.selectedColumns() : state.selectedRows();
    QList<int> sizes;
    for (int item : items)
        sizes.append(columns ? grid->columnSize(item) : grid->rowSize(item));
    // The check box shows checked every time; what it is set to is kept for the view.
    CDlgGridItemSize dialog(columns, sizes, true, &m_view);
    const int result = dialog.exec();
    // Stored before the result is checked, so a cancelled dialog still sets the remembered check
    // box.
    m_sizeIncludesHidden = dialog.includeHidden();
    if (result != QDialog::Accepted)
        return;
    // Columns are sized one at a time, rows all in one call.
    if (columns) {
        for (int col : items)
            grid->setColumnSize(col, dialog.size());
    } else {
        grid->setRowSizes(items, dialog.size());
    }
    grid->viewport()->update();
}

// Does nothing when a find dialog is already open. The dialog starts from the view's find options,
// with its text from InitialSearchText given the last search text. It is modeless: each of its
// buttons comes back through FindDialogCommand.
void ResultGridCommands::OpenFindDialog(bool replace)
{
    CResultGrid *grid = m_view.currentGrid();
    if (m_findDialog || !grid)
        return;
    ResultGridState state = grid->gridState();
    ResultFind::Options options = m_find;
    options.text = ResultFind(*grid->resultData(), state).InitialSearchText(m_find.text);
    m_findDialog = new CDlgGridFind(replace, options, &m_view);
    connect(m_findDialog, &CDlgGridFind::findNextRequested, this,
            [this] { FindDialogCommand(FindNextButton); });
    connect(m_findDialog, &CDlgGridFind::countRequested, this,
            [this] { FindDialogCommand(CountButton); });
    connect(m_findDialog, &CDlgGridFind::replaceRequested, this,
            [this] { FindDialogCommand(ReplaceButton); });
    connect(m_findDialog, &CDlgGridFind::replaceAllRequested, this,
            [this] { FindDialogCommand(ReplaceAllButton); });
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

// Ignored while a fill runs. The dialog's options are copied into m_find before the empty-text
// check, so the view keeps them even when nothing is searched.
void ResultGridCommands::FindDialogCommand(int button)
{
    CResultGrid *grid = m_view.currentGrid();
    if (!m_findDialog || !grid || !grid->isLoaded() || isFilling())
        return;
    m_find = m_findDialog->options();
    if (m_find.text.isEmpty())
        return;
    ResultGridState state = grid->gridState();
    ResultFind finder(*grid->resultData(), state);
    ResultFind::Outcome outcome;
    switch (button) {
    case FindNextButton:
        outcome = finder.FindNext(m_find);
        break;
    case CountButton:
        outcome = finder.Count(m_find);
        break;
    case ReplaceButton:
        outcome = finder.Replace(m_find);
        break;
    default: {
        WaitCursor wait;
        // Replace all runs under a wait cursor.
        outcome = finder.ReplaceAll(m_find);
        break;
    }
    }
    m_findDialog->setOptions(m_find); // counting and replacing all set the direction down
    if (outcome.changed)
        m_view.afterEdit(grid, false);
    // Only find next and a single replace move the selection; counting and replace all leave it
    // where it is.
    if (outcome.found && button != CountButton && button != ReplaceAllButton)
        grid->applySelection(state);
    if (!outcome.message.isEmpty())
        m_view.box(outcome.message, QMessageBox::Information);
}

// Static: the font is stored in the application settings, not in the view, so every open grid
// changes with it.
void ResultGridCommands::GridFontCommand(QWidget *parent)
{
    QFontDialog dialog(AppSettings::instance().qGridFont.toQFont(), parent);
    dialog.setWindowTitle(QStringLiteral("フォント"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    WaitCursor wait;
    AppSettings::instance().qGridFont = LogFont::fromQFont(dialog.selectedFont());
    ApplyGridFontToAll();
}

void ResultGridCommands::ApplyGridFontToAll()
{
    // Walks every widget of the application, so grids in every window are updated, not only this
    // view's.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *grid = qobject_cast<CResultGrid *>(widget))
            grid->applySettings();
    }
}
