/*
 * Hosts the query windows in a multiple-document area and dispatches numbered commands for them.
 * Each command id is offered along a route: the active query window, then its focused pane, then
 * the main window. The first target that claims the id decides the command's state and runs it. A
 * 250 ms timer copies those states onto the actions built by MainFrameBars. openQueryWindow is the
 * only place query windows are created, and it wires their signals back here; their destruction
 * ends in forgetQueryWindow, which keeps m_windows, m_sessions, m_lastActive and the connection
 * services in step. Close-all and disconnect close windows one at a time, setting m_closeRunning
 * and m_closingAll so the documents' close questions can offer an answer for all of them.
 */
#include "CMainFrame.h"

#include "BarLayout.h"
#include "FileListBar.h"
#include "MainFrameBars.h"
#include "MainFrameDialogs.h"
#include "MainFramePlacement.h"
#include "SchemaDocks.h"
#include "ScriptOpener.h"
#include "platform/AppSettings.h"
#include "platform/SettingsStore.h"
#include "editor/CQryView.h"
#include "query/CChildFrame.h"
#include "query/CQorvaneDoc.h"
#include "query/CResultView.h"
#include "widgets/AppIcons.h"
#include "widgets/CommandIds.h"
#include "widgets/WaitCursor.h"
#include "widgets/PagePrinter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

// ScriptOpener and MainFrameDialogs are built here with a reference to this window. The bars, file
// list and schema docks below need m_barLayout, so it must be constructed first.
CMainFrame::CMainFrame(SettingsStore *store, QWidget *parent)
    : QMainWindow(parent)
    , m_store(store)
    , m_barLayout(std::make_unique<BarLayout>(this))
    , m_scripts(std::make_unique<ScriptOpener>(*this))
    , m_dialogs(std::make_unique<MainFrameDialogs>(this))
{
    setObjectName(QStringLiteral("MainFrame"));
    // The area adds " - [title]" of a maximised query window to this title itself.
    setWindowTitle(QStringLiteral("Qorvane"));
    setWindowIcon(AppIcons::application());
    setDockNestingEnabled(true);
    resize(1100, 750);

    // The area is owned through Qt parenting, not by a member smart pointer, so it outlives the
    // members during destruction; that is why the destructor disconnects it.
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("QueryWindows"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &CMainFrame::onSubWindowActivated);

    // The close questions of a query window offer "すべていいえ(&A)" while several close.
    CQorvaneDoc::setClosingAllQuery([this] { return m_closingAll; });

    // The bars, file list and schema docks must exist before the menus are rebuilt and the layout
    // is restored, because both work on the actions, toolbars and docks these objects create.
    m_bars = std::make_unique<MainFrameBars>(*this, *m_barLayout);
    m_fileListBar = std::make_unique<FileListBar>(*this, *m_barLayout);
    m_schemaDocks = std::make_unique<SchemaDocks>(*this, *m_barLayout);
    m_bars->createStatusBar();
    rebuildMenus();
    restoreBarLayout();

    // Polling keeps action states current for changes that no signal here reports, such as the
    // focus moving between panes. Each tick routes every action id.
    auto *idle = new QTimer(this);
    idle->setInterval(250);
    connect(idle, &QTimer::timeout, this, &CMainFrame::updateCommandStates);
    idle->start();
    // Runs once now so the actions start with correct states instead of waiting for the first
    // tick.
    updateCommandStates();
}

CMainFrame::~CMainFrame()
{
    // The windows outlive this object's members while the base class deletes its children;
    // also a closed window whose sub-window waits for its deferred delete.
    for (CChildFrame *frame : findChildren<CChildFrame *>())
        disconnect(frame, nullptr, this, nullptr);
    // Without this, activation signals emitted while the area tears down its sub-windows would
    // reach members that are already destroyed.
    disconnect(m_mdi, nullptr, this, nullptr);
    // The installed callback captures this; clearing it keeps documents from reading the flag of a
    // destroyed frame.
    CQorvaneDoc::setClosingAllQuery({});
    // Saved already when the window closed, while floating panels were still shown.
    if (!m_barLayoutSaved)
        saveBarLayout();
}

void CMainFrame::setConnectionServices(ConnectionServices services)
{
    m_services = std::move(services);
}

QAction *CMainFrame::action(int id) const
{
    return m_bars->action(id);
}

void CMainFrame::rebuildMenus()
{
    // The flag chooses between the full menu and the small one, so this is called whenever the
    // window count may cross zero.
    m_bars->rebuildMenus(m_windows.count() > 0);
}

// ---- routing --------------------------------------------------------------------------

QList<CommandTarget *> CMainFrame::commandRoute() const
{
    // Order matters: the query window is asked first, then its focused pane, and the main window
    // last. So a frame or pane that claims an id shadows the main window's handling of it.
    QList<CommandTarget *> route;
    if (CChildFrame *frame = activeQueryWindow()) {
        route << frame;
        if (CommandTarget *pane = frame->focusedPane())
            route << pane;
    }
    // The route holds non-const targets; the const_cast only lets this const method put the window
    // itself on the route.
    route << const_cast<CMainFrame *>(this);
    return route;
}

CommandTarget::State CMainFrame::routedState(int id, bool *handled) const
{
    // The first target that claims the id decides, even when it reports the command disabled;
    // later targets are not consulted.
    for (CommandTarget *target : commandRoute()) {
        if (target->handlesCommand(id)) {
            if (handled)
                *handled = true;
            return target->commandState(id);
        }
    }
    if (handled)
        *handled = false;
    // An id that no target claims comes back disabled, so its action is greyed out.
    CommandTarget::State none;
    none.enabled = false;
    return none;
}

bool CMainFrame::routeCommand(int id)
{
    for (CommandTarget *target : commandRoute()) {
        if (!target->handlesCommand(id))
            continue;
        // A claimed but disabled command ends the walk and is reported as not run, rather than
        // falling through to the next target.
        if (!target->commandState(id).enabled)
            return false;
        target->runCommand(id);
        // Refreshes the states at once, so a command that opens or closes windows is reflected
        // before the next timer tick.
        updateCommandStates();
        return true;
    }
    return false;
}

void CMainFrame::updateCommandStates()
{
    m_scripts->updateRecentFileActions();
    // The closing-all flag is cleared when the close-all state is next computed, not while
    // a close command is still asking its windows (their questions run modal loops).
    if (!m_closeRunning)
        m_closingAll = false;
    const QHash<int, QAction *> &actions = m_bars->actions();
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        const CommandTarget::State state = routedState(it.key());
        QAction *action = it.value();
        // The setters are called only on a real change, which avoids emitting changed signals for
        // every action on every tick.
        if (action->isEnabled() != state.enabled)
            action->setEnabled(state.enabled);
        if (action->isCheckable() && action->isChecked() != state.checked)
            action->setChecked(state.checked);
    }
}

// ---- the main window's own commands ---------------------------------------------------

bool CMainFrame::handlesCommand(int id) const
{
    switch (id) {
    case Cmd::Connect:
    case Cmd::NewQuery:
    case Cmd::CloseQuery:
    case Cmd::Disconnect:
    case Cmd::CloseAll:
    case Cmd::Options:
    case Cmd::ViewDatabasePanel:
    case Cmd::ViewObjectPanel:
    case Cmd::ViewToolBar:
    case Cmd::ViewDataSetBar:
    case Cmd::ViewFileList:
    case Cmd::ViewStatusBar:
    case Cmd::HelpContents:
    case Cmd::About:
    case Cmd::AppExit:
    case Cmd::WindowCascade:
    case Cmd::WindowTile:
    case Cmd::WindowArrange:
    case Cmd::FileOpen:
    case Cmd::FilePrintSetup:
    case Cmd::FileMru1:
    case Cmd::FileMru2:
    case Cmd::FileMru3:
    case Cmd::FileMru4:
        return true;
    case Cmd::FormatOptions:
        // Claimed only when a handler is installed. Without one the id is unclaimed, and
        // routedState reports it disabled.
        return bool(m_formatterOptions);
    case Cmd::NextPane:
    case Cmd::PreviousPane:
    case Cmd::GridFont:
        return true;
    default:
        return false;
    }
}

CommandTarget::State CMainFrame::commandState(int id) const
{
    State s;
    const int windows = m_windows.count();
    switch (id) {
    case Cmd::CloseQuery:
    case Cmd::NextPane:
    case Cmd::PreviousPane:
    case Cmd::WindowCascade:
    case Cmd::WindowTile:
    case Cmd::WindowArrange:
        s.enabled = windows >= 1;
        break;
    case Cmd::Disconnect:
        s.enabled = connectionCount() >= 1;
        break;
    case Cmd::FileMru1:
    case Cmd::FileMru2:
    case Cmd::FileMru3:
    case Cmd::FileMru4:
        // Example: FileMru3 is offset 2 from FileMru1, so it is enabled only when at least three
        // recent files are stored.
        s.enabled = id - Cmd::FileMru1 < AppSettings::instance().recentFiles.size();
        break;
    case Cmd::CloseAll:
        // Closing all needs at least two windows; with one, close query does the same job.
        s.enabled = windows >= 2;
        break;
    case Cmd::ViewDatabasePanel:
        s.enabled = windows >= 1;
        s.checkable = true;
        s.checked = m_schemaDocks->databaseDock()->isVisible();
        break;
    case Cmd::ViewObjectPanel:
        s.enabled = windows >= 1;
        s.checkable = true;
        s.checked = m_schemaDocks->objectDock()->isVisible();
        break;
    case Cmd::ViewToolBar:
        s.checkable = true;
        s.checked = m_bars->mainBar()->isVisible();
        break;
    case Cmd::ViewDataSetBar:
        s.checkable = true;
        s.checked = m_bars->dataSetBar()->isVisible();
        break;
    case Cmd::ViewFileList:
        s.checkable = true;
        s.checked = m_fileListBar->dock()->isVisible();
        break;
    case Cmd::ViewStatusBar:
        s.checkable = true;
        s.checked = statusBar()->isVisible();
        break;
    default:
        break;
    }
    return s;
}

void CMainFrame::runCommand(int id)
{
    switch (id) {
    case Cmd::Connect:
        openQueryWindow(nullptr, QString(), QString(), QString(), true);
        break;
    case Cmd::NewQuery:
        // Any exception thrown while creating or connecting the window is reported with a generic
        // error box and does not leave the command handler.
        try {
            // A new query shares the active window's session and connection details. With no
            // window open it starts unconnected, without asking for a connection.
            if (CChildFrame *active = activeQueryWindow())
                openQueryWindow(active->session(), active->profileName(),
                                active->connectionText(), QString(), false);
            else
                openQueryWindow(nullptr, QString(), QString(), QString(), false);
        } catch (...) {
            QMessageBox::critical(this, QStringLiteral("Qorvane"), QStringLiteral("不明エラー."));
        }
        break;
    case Cmd::CloseQuery:
        closeActiveQuery();
        break;
    case Cmd::FileOpen:
        m_scripts->openScriptCommand();
        break;
    case Cmd::FilePrintSetup:
        PagePrinter::setupPrinter(this);
        break;
    case Cmd::FileMru1:
    case Cmd::FileMru2:
    case Cmd::FileMru3:
    case Cmd::FileMru4:
        m_scripts->openRecentFile(id - Cmd::FileMru1);
        break;
    case Cmd::Disconnect:
        disconnectActive();
        break;
    case Cmd::CloseAll:
        closeAll();
        break;
    case Cmd::Options:
        showOptions();
        break;
    case Cmd::FormatOptions:
        if (m_formatterOptions)
            m_formatterOptions(this);
        break;
    case Cmd::GridFont:
        CResultView::GridFontCommand(this);
        break;
    case Cmd::ViewDatabasePanel:
        m_barLayout->togglePanel(m_schemaDocks->databaseDock());
        break;
    case Cmd::ViewObjectPanel:
        m_barLayout->togglePanel(m_schemaDocks->objectDock());
        break;
    case Cmd::ViewToolBar:
        m_bars->mainBar()->setVisible(!m_bars->mainBar()->isVisible());
        break;
    case Cmd::ViewDataSetBar:
        m_bars->dataSetBar()->setVisible(!m_bars->dataSetBar()->isVisible());
        break;
    case Cmd::ViewFileList:
        m_fileListBar->dock()->setVisible(!m_fileListBar->dock()->isVisible());
        break;
    case Cmd::ViewStatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        break;
    case Cmd::HelpContents:
        openHelp();
        break;
    case Cmd::About:
        showAbout();
        break;
    case Cmd::AppExit:
        close();
        break;
    case Cmd::NextPane:
    case Cmd::PreviousPane:
        // Two panes: either key moves the focus to the other one.
        if (CChildFrame *frame = activeQueryWindow()) {
            QWidget *focus = QApplication::focusWidget();
            // The focus counts as in the editor when it is the editor pane itself or any widget
            // inside it; anything else sends the focus to the editor.
            const bool inEditor = focus && (focus == frame->editorPane()
                                            || frame->editorPane()->isAncestorOf(focus));
            QWidget *target = inEditor ? frame->resultPane() : frame->editorPane();
            target->setFocus(Qt::OtherFocusReason);
            // Focus is also set on the proxy, so the widget that actually takes input receives it.
            if (QWidget *proxy = target->focusProxy())
                proxy->setFocus(Qt::OtherFocusReason);
        }
        break;
    case Cmd::WindowCascade:
        m_mdi->cascadeSubWindows();
        break;
    case Cmd::WindowTile:
        m_mdi->tileSubWindows();
        break;
    case Cmd::WindowArrange:
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (sub->isMinimized())
                sub->showMinimized();
        break;
    default:
        break;
    }
}

// ---- query windows --------------------------------------------------------------------

bool CMainFrame::isOpen(CChildFrame *frame) const
{
    // False when no service is installed or the frame is null, so every window counts as
    // unconnected until the application installs its services.
    return m_services.isOpen && frame && m_services.isOpen(frame);
}

int CMainFrame::connectionCount() const
{
    return m_services.connectionCount ? m_services.connectionCount() : 0;
}

QString CMainFrame::titleFor(CChildFrame *frame)
{
    if (isOpen(frame) && m_services.connectedTitle)
        return m_services.connectedTitle(frame, frame->path());
    // An unconnected window is titled with its script path. One without a path takes the list's
    // next unconnected number.
    if (!frame->path().isEmpty())
        return QStringLiteral("接続無 - %1").arg(frame->path());
    return QStringLiteral("接続無 - ｸｴﾘ %1").arg(m_windows.nextUnconnectedNumber());
}

CChildFrame *CMainFrame::openQueryWindow(CADODatabase *session, const QString &profileName,
                                         const QString &connectionText, const QString &path,
                                         bool askForConnection)
{
    // The wait cursor is dropped around every call that may show a dialog (the error box, the
    // script load, the connection prompt) and restored afterwards, so no busy cursor hangs over a
    // question.
    std::optional<WaitCursor> wait(std::in_place);
    if (m_windows.isFull()) {
        wait.reset();
        QMessageBox::critical(this, QStringLiteral("Qorvane"),
                              QStringLiteral("Connection limit reached. You must close some "
                                             "connections before attempting to open any more "
                                             "connections."));
        return nullptr;
    }

    // The frame has no parent until it is added to the area, so it must be deleted here by hand
    // when its script fails to load.
    auto *frame = new CChildFrame;
    // A window whose script cannot be loaded is destroyed before it is connected or shown.
    if (!path.isEmpty()) {
        wait.reset();
        const bool loaded = frame->document()->LoadScript(path);
        wait.emplace();
        if (!loaded) {
            delete frame;
            return nullptr;
        }
    } else {
        frame->document()->InitEmpty();
    }

    // Without a connect service the window stays unconnected. The service's return value is not
    // used; the session is read back from the frame below.
    if (m_services.connect) {
        wait.reset();
        m_services.connect(frame, session, profileName, connectionText, askForConnection);
        wait.emplace();
    }

    // The session is stored now because, by the time the frame's destroyed signal arrives, the
    // frame can no longer be asked for it.
    m_sessions.insert(frame, frame->session());
    // The title depends on whether the session is open, so it is set only after the connect step.
    frame->setTitle(titleFor(frame));
    auto *sub = m_mdi->addSubWindow(frame);
    // Closing the sub-window deletes it and the frame inside it, and that deletion reaches
    // onQueryWindowDestroyed.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(AppIcons::application());
    m_windows.append(frame);
    connect(frame, &QObject::destroyed, this, &CMainFrame::onQueryWindowDestroyed);
    // Commands of the editor's context menu that the editor does not run itself.
    connect(frame->editor(), &CQryView::commandRequested, this,
            [this](int id) { routeCommand(id); });
    // Lets the editor enable or grey out its context-menu entries with the same routing the main
    // actions use.
    frame->editor()->setRouteEnabledProvider(
        [this](int id) { return routedState(id).enabled; });
    connect(frame->resultView(), &CResultView::gridContextMenuRequested, this,
            [this](const QPoint &pos) { m_bars->showResultGridMenu(pos); });
    // Script files dropped on the editor open windows of their own on the same connection.
    connect(frame->editor(), &CQryView::filesDropped, this,
            [this, frame](const QStringList &paths) { m_scripts->openDroppedFiles(frame, paths); });
    connect(frame, &CChildFrame::titleChanged, this, [this] {
        syncFileList();
    });
    // Query windows are created maximised.
    sub->showMaximized();
    activateQueryWindow(frame);
    frame->setFocus();
    // Cleared last, so that loading the script and setting up the window do not leave it marked as
    // modified.
    frame->document()->SetModified(false);

    rebuildMenus();
    syncFileList();
    updateConnectionPane();
    // Emitted after all the bookkeeping, so listeners already find the window in the list and
    // active.
    Q_EMIT queryWindowOpened(frame);
    setMessageText(QString());
    updateCommandStates();
    return frame;
}

CChildFrame *CMainFrame::activeQueryWindow() const
{
    if (QMdiSubWindow *sub = m_mdi->activeSubWindow()) {
        // The contains check skips sub-windows whose frame has already been forgotten, or whose
        // widget is not a query window.
        if (auto *frame = qobject_cast<CChildFrame *>(sub->widget()); frame && m_windows.contains(frame))
            return frame;
    }
    // The area is not active (e.g. a dialog has the focus): the window last activated.
    if (m_lastActive && m_windows.contains(m_lastActive))
        return m_lastActive;
    const QList<QObject *> windows = m_windows.windows();
    // Otherwise the last window in the list, or null when none is open.
    return windows.isEmpty() ? nullptr : qobject_cast<CChildFrame *>(windows.last());
}

void CMainFrame::activateQueryWindow(CChildFrame *frame)
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->widget() == frame) {
            m_mdi->setActiveSubWindow(sub);
            break;
        }
    }
    // The file-list sync and the change signal happen only when the remembered window changes, so
    // activating the same window again does nothing more.
    if (frame != m_lastActive) {
        m_lastActive = frame;
        syncFileList();
        Q_EMIT activeQueryWindowChanged(frame);
    }
}

void CMainFrame::onSubWindowActivated(QMdiSubWindow *sub)
{
    auto *frame = sub ? qobject_cast<CChildFrame *>(sub->widget()) : nullptr;
    // Ignores a cleared activation (null), unknown windows and the window already remembered.
    // activateQueryWindow sets m_lastActive before the area signals, so one activation never emits
    // twice.
    if (!frame || frame == m_lastActive || !m_windows.contains(frame))
        return;
    m_lastActive = frame;
    syncFileList();
    Q_EMIT activeQueryWindowChanged(frame);
}

void CMainFrame::forgetQueryWindow(QObject *frame)
{
    // Both closeFrame and the destroyed signal can reach this for one window; the second call
    // returns here.
    if (!m_windows.contains(frame))
        return;
    m_windows.remove(frame);
    CADODatabase *session = m_sessions.take(frame);
    if (m_services.windowClosed)
        m_services.windowClosed(frame, session);
    Q_EMIT queryWindowClosed(frame);
    // m_lastActive is a QPointer and is already null once its frame is deleted. Either case hands
    // activation to the last remaining window.
    if (m_lastActive.data() == frame || !m_lastActive) {
        // Like any multiple-document frame, the next window becomes the active one.
        const QList<QObject *> windows = m_windows.windows();
        // Reset first so activateQueryWindow sees a change and emits the signal even if the same
        // window is chosen.
        m_lastActive = nullptr;
        if (!windows.isEmpty())
            activateQueryWindow(qobject_cast<CChildFrame *>(windows.last()));
    }
    rebuildMenus();
    syncFileList();
    updateConnectionPane();
}

void CMainFrame::onQueryWindowDestroyed(QObject *object)
{
    // Only the address is used: by now the object is no longer a CChildFrame.
    forgetQueryWindow(object);
    // Deferred to the next event-loop turn, so the states are recomputed after the deletion has
    // finished rather than part-way through it.
    QTimer::singleShot(0, this, &CMainFrame::updateCommandStates);
}

bool CMainFrame::closeFrame(CChildFrame *frame)
{
    QMdiSubWindow *holder = nullptr;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->widget() == frame) {
            holder = sub;
            break;
        }
    }
    // The frame's close handler asks its questions; an ignored close event keeps it open.
    const bool closed = holder ? holder->close() : frame->close();
    if (!closed)
        return false;
    // Forgotten at once instead of waiting for the deferred delete, so the list and counts are
    // current when this returns.
    forgetQueryWindow(frame);
    return true;
}

void CMainFrame::closeActiveQuery()
{
    CChildFrame *frame = activeQueryWindow();
    if (!frame)
        return;
    WaitCursor wait;
    setMessageText(QStringLiteral("お待ちください..."));
    closeFrame(frame);
    updateConnectionPane();
    setMessageText(QString());
}

void CMainFrame::disconnectActive()
{
    CChildFrame *active = activeQueryWindow();
    if (!active)
        return;
    WaitCursor wait;
    // The rollback clears m_closeRunning on every way out. While it is set, the idle timer leaves
    // m_closingAll alone.
    QScopedValueRollback running(m_closeRunning, true);
    setMessageText(QStringLiteral("お待ちください..."));
    // With no service, or an unconnected active window, the list is empty and only the active
    // window is closed.
    const QList<CChildFrame *> windows = (m_services.windowsOfConnection && isOpen(active))
                                             ? m_services.windowsOfConnection(active)
                                             : QList<CChildFrame *>();
    if (windows.isEmpty()) {
        closeFrame(active);
    } else {
        // A single window gets no for-all answer.
        if (windows.size() > 1)
            m_closingAll = true;
        for (int i = 0; i < windows.size(); ++i) {
            // The list is asked for again in each round because closed windows leave the
            // connection. The bound on i limits the rounds to the original count: three windows
            // sharing a connection give at most three rounds.
            const QList<CChildFrame *> current = m_services.windowsOfConnection(windows.first());
            CChildFrame *first = current.isEmpty() ? nullptr : current.first();
            if (!first || !m_windows.contains(first))
                break;
            activateQueryWindow(first);
            // A close that fails while the window stays active means the user declined, so no
            // further window is asked.
            if (!closeFrame(first) && activeQueryWindow() == first)
                break; // declined
        }
    }
    m_closingAll = false;
    // The no-to-all answers were given for this sequence only: a later close of a window
    // that stayed open asks again rather than dropping its changes unasked.
    CQorvaneDoc::ClearNoToAll();
    updateConnectionPane();
    statusPane(0)->clear();
    statusPane(1)->clear();
    m_windows.resetUnconnectedCounterIfEmpty();
    // Pane 1 was cleared just above; the connection count is shown again when windows remain.
    if (m_windows.count() > 0)
        updateConnectionPane();
}

void CMainFrame::closeAll()
{
    WaitCursor wait;
    QScopedValueRollback running(m_closeRunning, true);
    setMessageText(QStringLiteral("お待ちください..."));
    if (m_windows.count() > 1)
        m_closingAll = true;
    // Each round closes whatever window is active. forgetQueryWindow activates the next one, so
    // the loop ends when none is left or a close is declined.
    for (;;) {
        CChildFrame *active = activeQueryWindow();
        if (!active)
            break;
        const bool closed = closeFrame(active);
        updateConnectionPane();
        // Also stops when the same window is still active after the attempt, so the loop cannot
        // spin on a window that will not go.
        if (!closed || activeQueryWindow() == active)
            break;
    }
    m_closingAll = false;
    CQorvaneDoc::ClearNoToAll();
    statusPane(0)->clear();
    statusPane(1)->clear();
    m_windows.resetUnconnectedCounterIfEmpty();
    if (m_windows.count() > 0)
        updateConnectionPane();
}

void CMainFrame::syncFileList()
{
    m_fileListBar->sync();
}

void CMainFrame::updateConnectionPane()
{
    // The connection count is shown only while query windows are open.
    if (m_windows.count() > 0)
        statusPane(1)->setText(QStringLiteral("接続数: %1").arg(connectionCount()));
    else
        statusPane(1)->clear();
}

CTabFilelist *CMainFrame::fileList() const
{
    return m_fileListBar->tabs();
}

QLabel *CMainFrame::statusPane(int index) const
{
    return m_bars->pane(index);
}

void CMainFrame::setMessageText(const QString &text)
{
    statusPane(0)->setText(text);
}

// ---- dialogs, help --------------------------------------------------------------------

void CMainFrame::showOptions()
{
    m_dialogs->showOptions();
}

void CMainFrame::showAbout()
{
    m_dialogs->showAbout();
}

QString CMainFrame::helpPath() const
{
    return m_dialogs->helpPath();
}

QString CMainFrame::helpErrorText(const QString &path, const QString &platformText)
{
    return MainFrameDialogs::helpErrorText(path, platformText);
}

void CMainFrame::openHelp()
{
    m_dialogs->openHelp();
}

// ---- placement and layout ---------------------------------------------------------------

void CMainFrame::restorePlacementAndShow()
{
    MainFramePlacement::restoreAndShow(*this);
}

QString CMainFrame::placementText() const
{
    return MainFramePlacement::text(*this);
}

void CMainFrame::saveBarLayout()
{
    if (m_store)
        m_barLayout->save(*m_store);
}

void CMainFrame::restoreBarLayout()
{
    if (m_store)
        m_barLayout->restore(*m_store);
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // A minimised window is restored first, so the close questions appear over a visible window
    // and placementText, which is empty while minimised, has a value to save.
    if (isMinimized())
        showNormal();
    closeAll();
    const QString placement = placementText();
    // An empty placement keeps the previously stored position.
    if (!placement.isEmpty())
        AppSettings::instance().windowPos = placement;
    // Any window still open means a close was declined; the close is refused and the application
    // keeps running.
    if (m_windows.count() > 0) {
        event->ignore();
        return;
    }
    saveBarLayout();
    // Marks the layout as saved, so the destructor does not save it a second time.
    m_barLayoutSaved = true;
    event->accept();
}
