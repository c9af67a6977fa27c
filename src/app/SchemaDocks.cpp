/*
 * Creates the two left-side schema docks and wires them to the main window. The object tree and
 * the table property panel replace each dock's placeholder. The tree gets the property panel, its
 * status text goes to the main window's message, and it is pointed at whichever query window is
 * active, both on a change and after a window closes.
 */
#include "SchemaDocks.h"

#include "BarLayout.h"
#include "CMainFrame.h"
#include "query/CChildFrame.h"
#include "query/CPageDBInfo.h"
#include "query/CTablePropertyDialog.h"
#include "widgets/CommandIds.h"

#include <QDockWidget>

namespace {

QDockWidget *makeDock(CMainFrame &main, const QString &title, const QString &name, QSize size)
{
    auto *dock = new QDockWidget(title, &main);
    dock->setObjectName(name);
    // A 60x60 minimum keeps the empty dock from collapsing until its real widget replaces this
    // placeholder.
    auto *placeholder = new QWidget(dock);
    placeholder->setMinimumSize(60, 60);
    dock->setWidget(placeholder);
    dock->resize(size);
    main.addDockWidget(Qt::LeftDockWidgetArea, dock);
    // resizeDocks applies the width inside the left dock area, where a plain resize of a docked
    // widget is not enough.
    main.resizeDocks({dock}, {size.width()}, Qt::Horizontal);
    return dock;
}

const QSize kDatabaseSize(220, 300);
const QSize kObjectSize(260, 300);

} // namespace

SchemaDocks::SchemaDocks(CMainFrame &main, BarLayout &layout)
    : m_databaseDock(makeDock(main, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ情報"), QStringLiteral("BarTableInfo"),
                              kDatabaseSize))
    , m_objectDock(makeDock(main, QStringLiteral("ｵﾌﾞｼﾞｪｸﾄ情報"), QStringLiteral("BarTableProp"),
                            kObjectSize))
{
    // Puts the object dock below the database dock.
    main.splitDockWidget(m_databaseDock, m_objectDock, Qt::Vertical);
    layout.addPanel(m_databaseDock, Cmd::ViewDatabasePanel, kDatabaseSize);
    layout.addPanel(m_objectDock, Cmd::ViewObjectPanel, kObjectSize);

    // The property panel is created first because it is handed to the tree through
    // setPropertyPanel.
    m_tableProperty = new CTablePropertyDialog(m_objectDock);
    m_objectDock->setWidget(m_tableProperty);
    m_dbInfo = new CPageDBInfo(m_databaseDock);
    m_dbInfo->setPropertyPanel(m_tableProperty);
    m_databaseDock->setWidget(m_dbInfo);
    QObject::connect(m_dbInfo, &CPageDBInfo::statusText, &main, &CMainFrame::setMessageText);
    QObject::connect(m_tableProperty, &CTablePropertyDialog::statusText, &main,
                     &CMainFrame::setMessageText);
    QObject::connect(&main, &CMainFrame::activeQueryWindowChanged, m_dbInfo,
                     &CPageDBInfo::setQueryWindow);
    // The last window of a connection takes its session along: let go of it at once.
    QObject::connect(&main, &CMainFrame::queryWindowClosed, m_dbInfo,
                     [this, &main] { m_dbInfo->setQueryWindow(main.activeQueryWindow()); });
}
