#include "CResultView.h"

#include "CResultMessage.h"
#include "ResultGridCommands.h"
#include "resultview/CResultGrid.h"
#include "resultview/ResultTableModel.h"
#include "results/CResultData.h"
#include "platform/SettingsNotifier.h"
#include "resultview/GridImages.h"
#include "widgets/CommandIds.h"

#include "CChildFrame.h"
#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "resultview/CDlgSetFunc.h"
#include "results/ResultCellSql.h"
#include "results/ResultCopyText.h"
#include "results/ResultExport.h"
#include "CDlgSetTableName.h"
#include "platform/CStringHistoryArray.h"
#include "results/ResultEditCommands.h"
#include "results/ResultGridState.h"
#include "sql/CSqlParser.h"
#include "widgets/StepProgress.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>
#include <QFont>
#include <QFontInfo>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QShowEvent>
#include <QVBoxLayout>

CResultView::CResultView(QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabBar(this))
    , m_stack(new QStackedWidget(this))
    , m_gridCommands(std::make_unique<ResultGridCommands>(*this))
{
    setObjectName(QStringLiteral("ResultView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QFont tabFont = font();
    tabFont.setPointSize(8);
    m_tabs->setFont(tabFont);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 32px; }"));
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_removing)
            showSelected(index);
    });
    connect(&SettingsNotifier::instance(), &SettingsNotifier::settingsApplied, this,
            &CResultView::applySettings);
}

// The grid commands cancel a running fill and close the find dialog as they are destroyed.
CResultView::~CResultView() = default;

void CResultView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Tabs added while the window was hidden leave the strip's size hint stale.
    m_tabs->updateGeometry();
    if (layout())
        layout()->invalidate();
}

void CResultView::status(int pane, const QString &text)
{
    if (m_status)
        m_status(pane, text);
}

void CResultView::addPage(QWidget *page, const QString &caption, bool isMessage)
{
    setVisible(true);
    const int index = int(m_pages.size());
    page->setProperty("qorvaneMessagePage", isMessage);
    page->setProperty("qorvaneTabIndex", index);
    m_pages.append(page);
    m_stack->addWidget(page);
    rebuildIndexLists();
    m_tabs->addTab(GridImages::tabImage(isMessage ? 1 : 0), caption);
    m_tabs->setTabData(index, isMessage);
    m_tabs->setCurrentIndex(index);
    showSelected(index);
}

void CResultView::rebuildIndexLists()
{
    m_resultPageTabs.clear();
    m_messagePageTabs.clear();
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i)->property("qorvaneMessagePage").toBool())
            m_messagePageTabs.append(i);
        else
            m_resultPageTabs.append(i);
    }
}

std::shared_ptr<CResultData> CResultView::AddResultPage()
{
    auto model = std::make_shared<CResultData>();
    auto *grid = new CResultGrid(model, m_stack);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &pos) {
        Q_EMIT gridContextMenuRequested(grid->viewport()->mapToGlobal(pos));
    });
    addPage(grid, QString::number(m_pages.size()), false);
    return model;
}

void CResultView::ResultLoaded(const std::shared_ptr<CResultData> &model)
{
    // From the end: the page loaded is nearly always the last one added.
    for (int n = int(m_resultPageTabs.size()) - 1; n >= 0; --n) {
        CResultGrid *grid = resultGrid(n);
        if (grid->resultData() != model)
            continue;
        grid->setLoaded();
        if (m_tabs->currentIndex() == m_resultPageTabs.at(n))
            showSelected(m_resultPageTabs.at(n));
        return;
    }
}

void CResultView::AddMessagePageIfNone()
{
    if (!m_pages.isEmpty())
        return;
    addPage(new CResultMessage(m_stack), QStringLiteral("ﾒｯｾｰｼﾞ"), true);
}

void CResultView::RemoveAllPages()
{
    CancelFill();
    m_removing = true;
    for (QWidget *page : std::as_const(m_pages)) {
        m_stack->removeWidget(page);
        delete page;
    }
    m_pages.clear();
    m_resultPageTabs.clear();
    m_messagePageTabs.clear();
    while (m_tabs->count() > 0)
        m_tabs->removeTab(m_tabs->count() - 1);
    m_removing = false;
}

void CResultView::SelectTab(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    m_tabs->setCurrentIndex(index);
    showSelected(index);
}

void CResultView::SelectResultPage(int n)
{
    if (n < 0 || n >= m_resultPageTabs.size())
        return;
    SelectTab(m_resultPageTabs.at(n));
}

void CResultView::SelectMessagePage(int n)
{
    if (n < 0 || n >= m_messagePageTabs.size())
        return;
    SelectTab(m_messagePageTabs.at(n));
}

void CResultView::showSelected(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    QWidget *page = m_pages.at(index);
    m_stack->setCurrentWidget(page);
    if (page->property("qorvaneMessagePage").toBool()) {
        status(1, QStringLiteral("総データ数：%1").arg(m_total));
        return;
    }
    auto *grid = static_cast<CResultGrid *>(page);
    if (!grid->isLoaded())
        return; // still being read; the tab is shown when its rows are in
    if (grid->isMarkedDisabled()) {
        grid->setMarkedDisabled(false);
        grid->resetFocusCell();
        grid->setEnabled(true);
    }
    status(1, QStringLiteral("データ数：%1").arg(grid->dataRowCount()));
    status(3, grid->resultData()->GetObjectInfo());
}

void CResultView::AppendMessage(const QString &text)
{
    if (CResultMessage *page = messagePage())
        page->AppendMessage(text);
}

int CResultView::currentIndex() const
{
    return m_tabs->currentIndex();
}

QString CResultView::tabCaption(int index) const
{
    return m_tabs->tabText(index);
}

CResultMessage *CResultView::messagePage() const
{
    if (m_messagePageTabs.isEmpty())
        return nullptr;
    return static_cast<CResultMessage *>(m_pages.at(m_messagePageTabs.first()));
}

CResultGrid *CResultView::resultGrid(int n) const
{
    if (n < 0 || n >= m_resultPageTabs.size())
        return nullptr;
    return static_cast<CResultGrid *>(m_pages.at(m_resultPageTabs.at(n)));
}

std::shared_ptr<CResultData> CResultView::resultModel(int n) const
{
    if (CResultGrid *grid = resultGrid(n))
        return grid->resultData();
    return nullptr;
}

CResultGrid *CResultView::currentGrid() const
{
    const int index = currentIndex();
    if (index < 0 || index >= m_pages.size()
        || m_pages.at(index)->property("qorvaneMessagePage").toBool())
        return nullptr;
    return static_cast<CResultGrid *>(m_pages.at(index));
}

int CResultView::firstChangedResultPage() const
{
    for (int n = 0; n < m_resultPageTabs.size(); ++n) {
        CResultGrid *grid = resultGrid(n);
        if (grid->isLoaded() && grid->resultData()->HasChanges())
            return n;
    }
    return -1;
}

void CResultView::applySettings()
{
    if (CResultMessage *page = messagePage())
        page->applyFont();
    for (int n = 0; n < m_resultPageTabs.size(); ++n)
        resultGrid(n)->applySettings();
}

// ---- commands ------------------------------------------------------------------------------

namespace {
CResultView::BoxHandler &boxHandler()
{
    static CResultView::BoxHandler handler;
    return handler;
}

CResultView::FunctionAsker &functionAsker()
{
    static CResultView::FunctionAsker asker;
    return asker;
}

bool isEditCommand(int id)
{
    switch (id) {
    case Cmd::EditUndo:
    case Cmd::EditRedo:
    case Cmd::EditCut:
    case Cmd::EditPaste:
        return true;
    default:
        return false;
    }
}
} // namespace

void CResultView::setBoxHandler(BoxHandler handler)
{
    boxHandler() = std::move(handler);
}

void CResultView::setFunctionAsker(FunctionAsker asker)
{
    functionAsker() = std::move(asker);
}

int CResultView::box(const QString &text, int icon, int buttons)
{
    if (boxHandler())
        return boxHandler()(this, text, icon, buttons);
    QMessageBox message(QMessageBox::Icon(icon), QStringLiteral("Qorvane"), text,
                        QMessageBox::StandardButtons(buttons), this);
    return message.exec();
}

namespace {
ResultCellSql::Kind cellSqlKind(int id)
{
    switch (id) {
    case Cmd::SelectRowsByKey: return ResultCellSql::SelectKeyRows;
    case Cmd::SelectRowsByItems: return ResultCellSql::SelectItemRows;
    case Cmd::SelectColumnsByKey: return ResultCellSql::SelectKeyCols;
    case Cmd::SelectColumnsByItems: return ResultCellSql::SelectItemCols;
    case Cmd::SqlInsert: return ResultCellSql::Insert;
    case Cmd::SqlUpdate: return ResultCellSql::Update;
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

bool CResultView::handlesCommand(int id) const
{
    if (ResultGridCommands::isGridViewCommand(id))
        return true;
    switch (id) {
    case Cmd::AddRow:
    case Cmd::DeleteRows:
    case Cmd::WriteChanges:
    case Cmd::ChangesSql:
    case Cmd::SetExcluded:
    case Cmd::ClearExcluded:
    case Cmd::SetFunction:
    case Cmd::ClearFunction:
        return true;
    case Cmd::EditCopy:
        return currentGrid() || messagePage();
    case Cmd::CopyHeader:
    case Cmd::CopyHtml:
    case Cmd::SelectRowsByKey:
    case Cmd::SelectRowsByItems:
    case Cmd::SelectColumnsByKey:
    case Cmd::SelectColumnsByItems:
    case Cmd::SqlInsert:
    case Cmd::SqlUpdate:
    case Cmd::SqlDelete:
    case Cmd::ExportFixed:
    case Cmd::ExportTab:
    case Cmd::ExportCsv:
    case Cmd::ExportInsert:
        return true;
    case Cmd::EditSelectAll:
        return currentGrid() == nullptr && messagePage();
    default:
        // Undo, redo, cut and paste act on the grid in front when the result view has the
        // focus.
        return isEditCommand(id) && currentGrid();
    }
}

CommandTarget::State CResultView::commandState(int id) const
{
    State state;
    CResultGrid *grid = currentGrid();
    const bool loaded = grid && grid->isLoaded();
    if (isFilling()) {
        // A running fill holds an open undo group over its grid: nothing else touches it.
        state.enabled = false;
        return state;
    }
    if (ResultGridCommands::isGridViewCommand(id))
        return m_gridCommands->commandState(id);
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
    case Cmd::EditCopy:
        state.enabled = grid ? loaded && grid->hasSelectedCells()
                             : messagePage() && messagePage()->textCursor().hasSelection();
        break;
    default:
        break;
    }
    return state;
}

void CResultView::runCommand(int id)
{
    if (id == Cmd::EditCopy && currentGrid()) {
        if (commandState(id).enabled)
            CopyCommand();
        return;
    }
    if (id == Cmd::EditCopy || id == Cmd::EditSelectAll) {
        if (CResultMessage *page = messagePage())
            id == Cmd::EditCopy ? page->copy() : page->selectAll();
        return;
    }
    if (!commandState(id).enabled)
        return;
    if (ResultGridCommands::isGridViewCommand(id)) {
        m_gridCommands->GridViewCommand(id);
        return;
    }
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

void CResultView::afterEdit(CResultGrid *grid, bool rowsChanged)
{
    if (rowsChanged)
        grid->refreshRows();
    grid->viewport()->update();
    grid->verticalHeader()->viewport()->update();
    status(1, QStringLiteral("データ数：%1").arg(grid->dataRowCount()));
}

void CResultView::runEdit(const std::function<void(ResultEditCommands &)> &command,
                          ResultGridState *after)
{
    CResultGrid *grid = currentGrid();
    if (!grid || !grid->isLoaded())
        return;
    ResultGridState state = grid->gridState();
    ResultEditCommands commands(*grid->resultData(), state, grid->isEditable());
    Q_EMIT grid->editGroupBegun();
    command(commands);
    Q_EMIT grid->editGroupEnded();
    if (after)
        *after = state;
}

void CResultView::AddRowsCommand()
{
    CResultGrid *grid = currentGrid();
    ResultGridState state;
    bool done = false;
    runEdit([&](ResultEditCommands &commands) { done = commands.AddRows().enabled; },
            &state);
    if (!done)
        return;
    grid->refreshRows();
    grid->fitColumnsToContents();
    grid->applySelection(state);
    grid->scrollToBottom();
    afterEdit(grid, false);
}

void CResultView::DeleteRowsCommand()
{
    CResultGrid *grid = currentGrid();
    bool done = false;
    runEdit([&](ResultEditCommands &commands) { done = commands.DeleteRows().enabled; });
    if (!done)
        return;
    grid->clearSelection();
    grid->resetFocusCell();
    afterEdit(grid, true);
}

void CResultView::WriteBackCommand()
{
    CResultGrid *grid = currentGrid();
    if (box(QStringLiteral("データを更新しますか？"), QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    ResultEditCommands::Outcome outcome;
    {
        WaitCursor wait;
        runEdit([&](ResultEditCommands &commands) { outcome = commands.WriteBack(); });
    }
    if (outcome.changed) {
        grid->clearSelection();
        grid->resetFocusCell();
        afterEdit(grid, true);
        grid->fitColumns();
        box(outcome.message, QMessageBox::Information);
    } else if (outcome.enabled) {
        box(outcome.message, QMessageBox::Warning);
    }
}

void CResultView::ChangeScriptCommand()
{
    CResultGrid *grid = currentGrid();
    if (!grid || !grid->isLoaded())
        return;
    ResultGridState state;
    const auto outcome =
        ResultEditCommands(*grid->resultData(), state, grid->isEditable()).ChangeScript();
    if (outcome.enabled)
        DeliverSql(outcome.text);
}

void CResultView::MarkCommand(int id)
{
    CResultGrid *grid = currentGrid();
    if (grid->isEditing())
        grid->setFocus(); // ends the in-place edit
    QString function;
    if (id == Cmd::SetFunction) {
        const bool confirmed =
            functionAsker() ? functionAsker()(this, &function)
                            : CDlgSetFunc::Ask(this, grid->resultData()->GetSession(), &function);
        if (!confirmed)
            return;
    }
    ResultEditCommands::Outcome outcome;
    {
        WaitCursor wait;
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
    afterEdit(grid, false);
    if (outcome.hasMessage)
        box(outcome.message, QMessageBox::Information);
}

void CResultView::UndoRedoCommand(bool undo)
{
    CResultGrid *grid = currentGrid();
    WaitCursor wait;
    ResultGridState state;
    bool done = false;
    runEdit([&](ResultEditCommands &commands) {
        done = (undo ? commands.Undo() : commands.Redo()).enabled;
    }, &state);
    if (!done)
        return;
    afterEdit(grid, true);
    grid->applySelection(state);
}

void CResultView::CutCommand()
{
    CResultGrid *grid = currentGrid();
    if (grid->isEditing()) {
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            edit->cut();
        return;
    }
    QString copied;
    runEdit([&](ResultEditCommands &commands) {
        copied = commands.Cut(AppSettings::instance().nullCopy).text;
    });
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(copied);
    afterEdit(grid, false);
}

void CResultView::CopyCommand()
{
    CResultGrid *grid = currentGrid();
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

void CResultView::PasteCommand()
{
    CResultGrid *grid = currentGrid();
    if (grid->isEditing()) {
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            edit->paste();
        return;
    }
    const QString text = QApplication::clipboard()->text();
    runEdit([&](ResultEditCommands &commands) { commands.Paste(text); });
    afterEdit(grid, false);
}

void CResultView::DeliverSql(const QString &generated)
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
    for (QWidget *w = parentWidget(); w && !frame; w = w->parentWidget())
        frame = qobject_cast<CChildFrame *>(w);
    if (!frame)
        return;
    if (settings.rsvSqlInNew) {
        // The new window comes from the main window's command; it is the active one after.
        auto *sub = qobject_cast<QMdiSubWindow *>(frame->parentWidget());
        QMdiArea *area = sub ? sub->mdiArea() : nullptr;
        QMdiSubWindow *before = area ? area->activeSubWindow() : nullptr;
        Q_EMIT frame->editor()->commandRequested(Cmd::NewQuery);
        QMdiSubWindow *after = area ? area->activeSubWindow() : nullptr;
        if (!after || after == before)
            return; // no new window: the text is dropped
        if (auto *created = qobject_cast<CChildFrame *>(after->widget()))
            created->editor()->SetText(text);
        return;
    }
    frame->editor()->AppendGenerated(text, false);
}

void CResultView::CopyHeaderCommand()
{
    CResultGrid *grid = currentGrid();
    const QChar delimiter =
        AppSettings::instance().copyHeadDelimiter == 1 ? QLatin1Char(',') : QLatin1Char('\t');
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(
        ResultCopyText::HeaderCopy(*grid->resultData(), grid->gridState(), delimiter));
}

void CResultView::CopyHtmlCommand()
{
    CResultGrid *grid = currentGrid();
    WaitCursor wait;
    const CResultData &data = *grid->resultData();
    const QFontInfo font(grid->font());
    const auto copy = ResultCopyText::FormattedCopy(
        data, grid->gridState(), AppSettings::instance().nullCopy,
        {font.family(), qRound(font.pointSizeF())},
        [&data](int row, int col) { return ResultTableModel::copyLookOf(data, row, col); });
    auto *mime = new QMimeData;
    mime->setText(copy.plain);
    mime->setHtml(QString::fromUtf8(copy.fragment));
    mime->setData(QStringLiteral("HTML Format"), copy.html);
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setMimeData(mime);
}

void CResultView::CellSqlCommand(int id)
{
    CResultGrid *grid = currentGrid();
    const auto outcome = ResultCellSql::Generate(
        *grid->resultData(), grid->gridState(), cellSqlKind(id), [this](QString *name) {
            CDlgSetTableName dialog(tableNameHistory(), this);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            *name = dialog.tableName();
            return true;
        });
    if (!outcome.message.isEmpty())
        box(outcome.message, QMessageBox::Warning, QMessageBox::Ok);
    else if (!outcome.text.isEmpty())
        DeliverSql(outcome.text);
}

void CResultView::ExportCommand(int id)
{
    CResultGrid *grid = currentGrid();
    const CResultData &data = *grid->resultData();
    const int layout = id - Cmd::ExportFixed;
    static const char *const filters[] = {
        "DATA ファイル(*.dat);;テキストファイル(*.txt);;すべてのファイル(*.*)",
        "タブ区切りテキストファイル(*.txt);;すべてのファイル(*.*)",
        "カンマ区切りCSVファイル(*.csv);;すべてのファイル(*.*)",
        "SQL ファイル(*.sql);;すべてのファイル(*.*)"};
    QString path;
    if (exportPathAnswer()) {
        path = *exportPathAnswer();
    } else {
        QFileDialog dialog(this, QString(), data.GetTableName(),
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
        StepProgress progress(QStringLiteral("ファイルへ出力中..."), this);
        written = ResultExport::ExportRows(data, path, layout, nullptr, nullptr, &error,
                                           [&progress](qint64 done, qint64 total) {
                                               return progress.step(done, total);
                                           });
    }
    if (!written && !error.isEmpty())
        box(error, QMessageBox::Critical, QMessageBox::Ok);
}

std::optional<QString> &CResultView::exportPathAnswer()
{
    static std::optional<QString> answer;
    return answer;
}

// ---- the grid view commands ----------------------------------------------------------------

ResultFind::Options &CResultView::findState()
{
    return m_gridCommands->findState();
}

CDlgGridFind *CResultView::findDialog() const
{
    return m_gridCommands->findDialog();
}

bool CResultView::isFilling() const
{
    return m_gridCommands->isFilling();
}

CDlgFillProgress *CResultView::fillProgress() const
{
    return m_gridCommands->fillProgress();
}

void CResultView::CancelFill()
{
    m_gridCommands->CancelFill();
}

ResultFill &CResultView::fill()
{
    return m_gridCommands->fill();
}

void CResultView::GridFontCommand(QWidget *parent)
{
    ResultGridCommands::GridFontCommand(parent);
}

void CResultView::ApplyGridFontToAll()
{
    ResultGridCommands::ApplyGridFontToAll();
}

std::optional<std::pair<int, int>> &CResultView::gotoAnswer()
{
    return ResultGridCommands::gotoAnswer();
}
