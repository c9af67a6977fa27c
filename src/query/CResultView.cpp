/*
 * The lower result pane keeps its pages in three structures that must agree: m_pages owns the
 * widgets in the same order as the tab strip and the stack, and m_resultPageTabs and
 * m_messagePageTabs map the n-th result or message page to its tab index. These index lists are
 * rebuilt after every addition. addPage selects each new tab at once, and RemoveAllPages empties
 * everything with m_removing set so the strip's signals are ignored. showSelected switches the
 * stack and fills status panes 1 and 3, but leaves a result grid alone until ResultLoaded marks it
 * loaded. Grid view commands go to ResultGridCommands and the rest to ResultEditRoute; while a
 * fill runs, commandState reports every command disabled.
 */
#include "CResultView.h"

#include "CResultMessage.h"
#include "ResultGridCommands.h"
#include "resultview/CResultGrid.h"
#include "results/CResultData.h"
#include "platform/SettingsNotifier.h"
#include "resultview/GridImages.h"
#include "widgets/CommandIds.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QFont>
#include <QStackedWidget>
#include <QTabBar>
#include <QShowEvent>
#include <QVBoxLayout>

// Members are initialised in declaration order, and m_gridCommands and m_editRoute are declared
// after m_tabs and m_stack, so both strip and stack exist when the command classes receive the
// view.
CResultView::CResultView(QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabBar(this))
    , m_stack(new QStackedWidget(this))
    , m_gridCommands(std::make_unique<ResultGridCommands>(*this))
    , m_editRoute(std::make_unique<ResultEditRoute>(*this))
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
    // While RemoveAllPages strips the tabs, each removal moves the current index and emits this
    // signal; the flag skips showSelected for those.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_removing)
            showSelected(index);
    });
    // Every view reapplies fonts and grid settings whenever the settings are applied.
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
    // Invalidating the layout makes it read the updated size hint on the next pass.
    if (layout())
        layout()->invalidate();
}

void CResultView::status(int pane, const QString &text)
{
    // Without a sink the status text is dropped.
    if (m_status)
        m_status(pane, text);
}

void CResultView::addPage(QWidget *page, const QString &caption, bool isMessage)
{
    // The view shows itself as soon as it has any page.
    setVisible(true);
    // The new page's index is the count before appending, which equals its tab index as long as
    // m_pages and the tab strip always grow together.
    const int index = int(m_pages.size());
    page->setProperty("qorvaneMessagePage", isMessage);
    page->setProperty("qorvaneTabIndex", index);
    m_pages.append(page);
    m_stack->addWidget(page);
    rebuildIndexLists();
    // Tab image 1 marks a message page, image 0 a result page.
    m_tabs->addTab(GridImages::tabImage(isMessage ? 1 : 0), caption);
    m_tabs->setTabData(index, isMessage);
    m_tabs->setCurrentIndex(index);
    // setCurrentIndex emits nothing when the index does not change, as for the first tab, which
    // addTab already made current; this call makes sure the stack and status follow.
    showSelected(index);
}

void CResultView::rebuildIndexLists()
{
    // For example, pages [message, grid, grid] give message tabs [0] and result tabs [1, 2].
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
    // The scroll area reports the position in viewport coordinates, so it is mapped through the
    // viewport to a global position.
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &pos) {
        Q_EMIT gridContextMenuRequested(grid->viewport()->mapToGlobal(pos));
    });
    // The caption counts all earlier pages, so after a message page the first grid is captioned
    // "1".
    addPage(grid, QString::number(m_pages.size()), false);
    return model;
}

// The model is matched by pointer identity; a model belonging to no page is ignored.
void CResultView::ResultLoaded(const std::shared_ptr<CResultData> &model)
{
    // From the end: the page loaded is nearly always the last one added.
    for (int n = int(m_resultPageTabs.size()) - 1; n >= 0; --n) {
        CResultGrid *grid = resultGrid(n);
        if (grid->resultData() != model)
            continue;
        grid->setLoaded();
        // Only a loaded grid whose tab is in front is redisplayed, because showSelected skipped it
        // while it was not yet loaded.
        if (m_tabs->currentIndex() == m_resultPageTabs.at(n))
            showSelected(m_resultPageTabs.at(n));
        return;
    }
}

void CResultView::AddMessagePageIfNone()
{
    // Any existing page, result or message, prevents the addition.
    if (!m_pages.isEmpty())
        return;
    addPage(new CResultMessage(m_stack), QStringLiteral("ﾒｯｾｰｼﾞ"), true);
}

void CResultView::RemoveAllPages()
{
    // The fill is cancelled first because it holds an undo group over a grid that is about to be
    // deleted.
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
    // The explicit showSelected refreshes the status even when the index is already current.
    m_tabs->setCurrentIndex(index);
    showSelected(index);
}

void CResultView::SelectResultPage(int n)
{
    if (n < 0 || n >= m_resultPageTabs.size())
        return;
    // n counts result pages only: with pages [message, grid], SelectResultPage(0) selects tab 1.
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
    // A message page shows the total set through setTotal in pane 1.
    if (page->property("qorvaneMessagePage").toBool()) {
        status(1, QStringLiteral("総データ数：%1").arg(m_total));
        return;
    }
    auto *grid = static_cast<CResultGrid *>(page);
    // An unloaded grid keeps the previous status texts.
    if (!grid->isLoaded())
        return; // still being read; the tab is shown when its rows are in
    // A grid marked disabled is enabled again with its focus cell reset when it comes to the
    // front.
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
    // Without a message page the text is dropped.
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
    // Only the first message page receives messages.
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
    // The index is -1 when the strip has no tabs.
    if (index < 0 || index >= m_pages.size()
        || m_pages.at(index)->property("qorvaneMessagePage").toBool())
        return nullptr;
    return static_cast<CResultGrid *>(m_pages.at(index));
}

int CResultView::firstChangedResultPage() const
{
    for (int n = 0; n < m_resultPageTabs.size(); ++n) {
        CResultGrid *grid = resultGrid(n);
        // Unloaded grids are skipped, so a result that is still being read never counts as
        // changed.
        if (grid->isLoaded() && grid->resultData()->HasChanges())
            return n;
    }
    return -1;
}

void CResultView::applySettings()
{
    if (CResultMessage *page = messagePage())
        page->applyFont();
    // The index stays in range, so resultGrid never returns null here.
    for (int n = 0; n < m_resultPageTabs.size(); ++n)
        resultGrid(n)->applySettings();
}

// ---- commands ------------------------------------------------------------------------------

namespace {
CResultView::BoxHandler &boxHandler()
{
    // The handler is shared by every view and empty until setBoxHandler is called.
    static CResultView::BoxHandler handler;
    return handler;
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

// With a handler set no box is shown; otherwise icon and buttons are taken as QMessageBox values,
// and exec returns the standard button pressed.
int CResultView::box(const QString &text, int icon, int buttons)
{
    if (boxHandler())
        return boxHandler()(this, text, icon, buttons);
    QMessageBox message(QMessageBox::Icon(icon), QStringLiteral("Qorvane"), text,
                        QMessageBox::StandardButtons(buttons), this);
    return message.exec();
}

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
        // Copy needs a grid in front or a message page to copy from.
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
        // Select all is claimed only when no grid is in front and a message page exists.
        return currentGrid() == nullptr && messagePage();
    default:
        // Undo, redo, cut and paste act on the grid in front when the result view has the
        // focus.
        return isEditCommand(id) && currentGrid();
    }
}

CommandTarget::State CResultView::commandState(int id) const
{
    // While filling, commandState disables everything, including the commands that handlesCommand
    // always claims.
    if (isFilling()) {
        // A running fill holds an open undo group over its grid: nothing else touches it.
        State state;
        state.enabled = false;
        return state;
    }
    if (ResultGridCommands::isGridViewCommand(id))
        return m_gridCommands->commandState(id);
    return m_editRoute->commandState(id);
}

void CResultView::runCommand(int id)
{
    // Copy with a grid in front goes to the edit route, and only when enabled.
    if (id == Cmd::EditCopy && currentGrid()) {
        if (commandState(id).enabled)
            m_editRoute->CopyCommand();
        return;
    }
    // Otherwise copy and select all act on the message page without the enabled check; with no
    // message page nothing happens.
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
    m_editRoute->runCommand(id);
}

void CResultView::afterEdit(CResultGrid *grid, bool rowsChanged)
{
    // Rows are refreshed only when rows were added or removed; both viewports are repainted so the
    // cells and the row header redraw.
    if (rowsChanged)
        grid->refreshRows();
    grid->viewport()->update();
    grid->verticalHeader()->viewport()->update();
    status(1, QStringLiteral("データ数：%1").arg(grid->dataRowCount()));
}

void CResultView::setFunctionAsker(FunctionAsker asker)
{
    // The asker is static, shared by every view.
    ResultEditRoute::setFunctionAsker(std::move(asker));
}

void CResultView::ChangeScriptCommand()
{
    m_editRoute->ChangeScriptCommand();
}

std::optional<QString> &CResultView::exportPathAnswer()
{
    return ResultEditRoute::exportPathAnswer();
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
