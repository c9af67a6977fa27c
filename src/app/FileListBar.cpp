/*
 * Builds the file-list dock and keeps its tabs in step with the main window's query windows. The
 * constructor hands tab events back to the main window: a selection activates the tab's window, a
 * double click and the context menu act through the main window's command route and shared
 * actions. The tab widget holds the tabs, and sync reconciles them with the main window's list of
 * query windows.
 */
#include "FileListBar.h"

#include "BarLayout.h"
#include "CMainFrame.h"
#include "query/CChildFrame.h"
#include "widgets/CTabFilelist.h"
#include "widgets/CommandIds.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>

FileListBar::FileListBar(CMainFrame &main, BarLayout &layout)
    : m_main(main)
    , m_dock(new QDockWidget(QStringLiteral("ﾌｧｲﾙﾘｽﾄ"), &main))
    , m_tabs(new CTabFilelist(m_dock))
{
    m_dock->setObjectName(QStringLiteral("BarFilelist"));
    m_dock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
    // An empty widget as title bar hides the dock's usual title with its buttons.
    m_dock->setTitleBarWidget(new QWidget(m_dock));
    m_dock->setWidget(m_tabs);
    main.addDockWidget(Qt::TopDockWidgetArea, m_dock);
    layout.addPanel(m_dock, Cmd::ViewFileList, QSize(260, 20));
    QObject::connect(m_tabs, &CTabFilelist::tabSelected, &main, [this](QObject *window) {
        auto *frame = qobject_cast<CChildFrame *>(window);
        // A tab can outlive its window, so only a window still listed is activated, and the active
        // one is not activated again.
        if (frame && m_main.queryWindows().contains(frame) && frame != m_main.activeQueryWindow())
            m_main.activateQueryWindow(frame);
    });
    // The clicked window is not passed on; the close goes through the command route, the same way
    // as Ctrl+F4.
    QObject::connect(m_tabs, &CTabFilelist::tabDoubleClicked, &main,
                     [this](QObject *) { m_main.routeCommand(Cmd::CloseQuery); });
    QObject::connect(m_tabs, &CTabFilelist::contextMenuRequested, &main,
                     [this](QObject *, const QPoint &globalPos) { showContextMenu(globalPos); });
}

void FileListBar::showContextMenu(const QPoint &globalPos)
{
    QMenu menu(&m_main);
    menu.setObjectName(QStringLiteral("filelist"));
    // This close entry is a local action, not the shared CloseQuery one, so its enabled state is
    // copied from the route.
    QAction *close = menu.addAction(QStringLiteral("クエリを閉じる\tCtrl+F4, DblClick"), &m_main,
                                    [this] { m_main.routeCommand(Cmd::CloseQuery); });
    close->setEnabled(m_main.routedState(Cmd::CloseQuery).enabled);
    menu.addAction(m_main.action(Cmd::Disconnect));
    menu.addSeparator();
    menu.addAction(m_main.action(Cmd::NewQuery));
    for (int id : {Cmd::FileSave, Cmd::FileSaveAs})
        menu.addAction(m_main.action(id));
    menu.addSeparator();
    menu.addAction(m_main.action(Cmd::RenameTab));
    // Refreshes the shared actions' enabled states before the menu opens; exec blocks until it
    // closes.
    m_main.updateCommandStates();
    menu.exec(globalPos);
}

void FileListBar::sync()
{
    // Walks from the last tab so that removing a tab does not shift the ones still to be visited.
    for (int i = m_tabs->count() - 1; i >= 0; --i) {
        QObject *window = m_tabs->tabWindow(i);
        if (!window || !m_main.queryWindows().contains(window))
            m_tabs->Update(window, QString(), false);
    }
    CChildFrame *active = m_main.activeQueryWindow();
    // Other windows are touched only when their tab is missing or its title differs; the active
    // one is updated last, every time, so it ends selected.
    for (QObject *window : m_main.queryWindows().windows()) {
        auto *frame = qobject_cast<CChildFrame *>(window);
        if (!frame || frame == active)
            continue;
        const int index = m_tabs->indexOf(frame);
        if (index < 0 || m_tabs->tabText(index) != frame->title())
            m_tabs->Update(frame, frame->title(), true);
    }
    if (active)
        m_tabs->Update(active, active->title(), true);
}
