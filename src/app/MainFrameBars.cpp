/*
 * Creates the main window's command actions and everything that shows them. The constructor builds
 * one action per command table entry, keyed by command id in m_actions, then the two tool bars.
 * Every bar, menu and context menu after that is filled from m_actions through id lists in which 0
 * stands for a separator. Enabled states are not kept current here: each menu calls the main
 * window's updateCommandStates before it opens. createStatusBar and rebuildMenus are separate
 * calls, and pane returns null until createStatusBar has run.
 */
#include "MainFrameBars.h"

#include "BarLayout.h"
#include "CMainFrame.h"
#include "CommandTable.h"
#include "widgets/AppIcons.h"
#include "widgets/CommandIds.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

MainFrameBars::MainFrameBars(CMainFrame &main, BarLayout &layout)
    : m_main(main)
{
    createActions();
    createBars(layout);
}

void MainFrameBars::createActions()
{
    CMainFrame &main = m_main;
    // The action's data holds the command id. A window-wide shortcut fires whichever widget of the
    // main window has focus.
    for (const CommandInfo &info : CommandTable::all()) {
        auto *action = new QAction(info.label, &main);
        action->setData(info.id);
        if (!info.key.isEmpty()) {
            action->setShortcut(info.key);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        action->setStatusTip(info.statusText());
        action->setToolTip(info.toolTip());
        action->setIcon(AppIcons::forCommand(info.id));
        // Menus show an icon only for commands that have one.
        action->setIconVisibleInMenu(!action->icon().isNull());
        const int id = info.id;
        // The id is captured by value. The main window owns the action, so the captured reference
        // lives at least as long as the connection.
        QObject::connect(action, &QAction::triggered, &main,
                         [&main, id] { main.routeCommand(id); });
        main.addAction(action); // shortcuts work whichever menu bar is shown
        m_actions.insert(id, action);
    }
    // These view commands show and hide bars or panels, so their actions carry a check mark.
    for (int id : {int(Cmd::ViewToolBar), int(Cmd::ViewDataSetBar), int(Cmd::ViewFileList),
                   int(Cmd::ViewStatusBar), int(Cmd::ViewDatabasePanel), int(Cmd::ViewObjectPanel)})
        m_actions.value(id)->setCheckable(true);
}

void MainFrameBars::createBars(BarLayout &layout)
{
    m_mainBar = m_main.addToolBar(QStringLiteral("標準"));
    m_mainBar->setObjectName(QStringLiteral("MainToolBar"));
    m_mainBar->setIconSize(QSize(16, 16));
    // In this list and those below, 0 is a separator marker, so no command placed in them may have
    // id 0.
    const QList<int> mainButtons = {Cmd::Connect, Cmd::NewQuery, 0, Cmd::CloseQuery,
                                    Cmd::Disconnect, Cmd::CloseAll, 0, Cmd::ViewDatabasePanel,
                                    Cmd::ViewObjectPanel, 0, Cmd::EditUndo, Cmd::EditRedo, 0,
                                    Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste, 0, Cmd::EditFind,
                                    Cmd::EditReplace, 0, Cmd::FieldSearch};
    for (int id : mainButtons) {
        if (id == 0)
            m_mainBar->addSeparator();
        else
            m_mainBar->addAction(m_actions.value(id));
    }
    // The field-search button opens the object-list menu from its arrow.
    auto *objectMenu = new QMenu(QStringLiteral("オブジェクトリスト"), &m_main);
    objectMenu->addAction(m_actions.value(Cmd::FieldSearch));
    objectMenu->addSeparator();
    for (int id : {Cmd::TableList, Cmd::FieldList, Cmd::ProcedureList, Cmd::ObjectList})
        objectMenu->addAction(m_actions.value(id));
    // widgetForAction gives the button the tool bar made for the action. With MenuButtonPopup the
    // button runs field search, and its arrow opens the object-list menu.
    if (auto *button = qobject_cast<QToolButton *>(
            m_mainBar->widgetForAction(m_actions.value(Cmd::FieldSearch)))) {
        button->setMenu(objectMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }

    // The layout learns which view command toggles this bar.
    layout.addToolBar(m_mainBar, Cmd::ViewToolBar);

    m_dataSetBar = m_main.addToolBar(QStringLiteral("ﾃﾞｰﾀｾｯﾄ"));
    m_dataSetBar->setObjectName(QStringLiteral("RsvViewToolBar"));
    layout.addToolBar(m_dataSetBar, Cmd::ViewDataSetBar);
    m_dataSetBar->setIconSize(QSize(16, 16));
    const QList<int> dataButtons = {Cmd::Format, Cmd::ParamSubstitute, 0, Cmd::Execute,
                                    Cmd::Cancel, Cmd::Commit, Cmd::Rollback, 0,
                                    Cmd::SortAscending, Cmd::SortDescending, Cmd::SortRowNumber,
                                    Cmd::SortCustom, 0, Cmd::CopyHeader, Cmd::CopyHtml,
                                    Cmd::ColumnWidth, Cmd::SelectRowsByKey, 0, Cmd::OtherDataSet,
                                    Cmd::AddRow, Cmd::DeleteRows, Cmd::WriteChanges,
                                    Cmd::ChangesSql};
    for (int id : dataButtons) {
        if (id == 0)
            m_dataSetBar->addSeparator();
        else
            m_dataSetBar->addAction(m_actions.value(id));
    }
    // Gives a data-bar button an arrow menu. The menu refreshes command states as it opens,
    // because these actions are not otherwise updated before use. The button's own command comes
    // first in two of the lists and last in "BATCH_DATASET".
    const auto addDropDown = [this](int id, const QString &name, const QList<int> &ids) {
        auto *menu = new QMenu(name, &m_main);
        menu->setObjectName(name);
        for (int item : ids)
            menu->addAction(m_actions.value(item));
        QObject::connect(menu, &QMenu::aboutToShow, &m_main, &CMainFrame::updateCommandStates);
        if (auto *button = qobject_cast<QToolButton *>(
                m_dataSetBar->widgetForAction(m_actions.value(id)))) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    addDropDown(Cmd::ColumnWidth, QStringLiteral("DATA_DISP"),
                {Cmd::ColumnWidth, Cmd::HideColumns, Cmd::ShowColumns, Cmd::RowHeight,
                 Cmd::HideRows, Cmd::ShowRows, Cmd::ShowAll});
    addDropDown(Cmd::SelectRowsByKey, QStringLiteral("SQL_FROM_DATA"),
                {Cmd::SelectRowsByKey, Cmd::SelectRowsByItems, Cmd::SelectColumnsByKey,
                 Cmd::SelectColumnsByItems, Cmd::SqlInsert, Cmd::SqlUpdate, Cmd::SqlDelete});
    addDropDown(Cmd::OtherDataSet, QStringLiteral("BATCH_DATASET"),
                {Cmd::SetCurrentDate, Cmd::SetCurrentTime, Cmd::SetCurrentDateTime,
                 Cmd::SetExcluded, Cmd::ClearExcluded, Cmd::SetFunction, Cmd::ClearFunction,
                 Cmd::SetNull, Cmd::OtherDataSet});
}

// Pane 0 takes the stretch, pane 1 has a fixed 150-pixel width, and panes 2 to 4 are the CAP, NUM
// and SCRL labels. These three start disabled, so they show greyed out.
void MainFrameBars::createStatusBar()
{
    QStatusBar *bar = m_main.statusBar();
    m_panes[0] = new QLabel(bar);
    bar->addWidget(m_panes[0], 1);
    m_panes[1] = new QLabel(bar);
    m_panes[1]->setFixedWidth(150);
    bar->addPermanentWidget(m_panes[1]);
    const char *indicators[3] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        m_panes[2 + i] = new QLabel(QString::fromLatin1(indicators[i]), bar);
        m_panes[2 + i]->setAlignment(Qt::AlignCenter);
        m_panes[2 + i]->setMinimumWidth(36);
        m_panes[2 + i]->setEnabled(false);
        bar->addPermanentWidget(m_panes[2 + i]);
    }
    // Prompts of the hovered command go to pane 0.
    QObject::connect(bar, &QStatusBar::messageChanged, &m_main,
                     [pane = m_panes[0]](const QString &message) {
                         // A temporary message stands in for the normal panes; once the message is
                         // cleared (empty text), pane 0 is made visible again.
                         if (message.isEmpty())
                             pane->setVisible(true);
                     });
}

// Appends the ids in order, with 0 as a separator, and returns the same menu.
QMenu *MainFrameBars::addMenuOf(QMenu *menu, const QList<int> &ids)
{
    for (int id : ids) {
        if (id == 0)
            menu->addSeparator();
        else
            menu->addAction(m_actions.value(id));
    }
    return menu;
}

void MainFrameBars::showResultGridMenu(const QPoint &globalPos)
{
    // The menu lives on the stack. Submenus made by addMenu belong to it and go with it, while the
    // shared actions stay with the main window.
    QMenu menu(&m_main);
    addMenuOf(menu.addMenu(QStringLiteral("並べ替え(A)")),
              {Cmd::SortAscending, Cmd::SortDescending, Cmd::SortRowNumber, Cmd::SortCustom});
    addMenuOf(menu.addMenu(QStringLiteral("データ表示")),
              {Cmd::ColumnWidth, Cmd::HideColumns, Cmd::ShowColumns, 0, Cmd::RowHeight,
               Cmd::HideRows, Cmd::ShowRows, 0, Cmd::ShowAll});
    // The leading 0 separates these direct entries from the submenus above.
    addMenuOf(&menu, {0, Cmd::EditCopy, Cmd::CopyHeader, Cmd::CopyHtml, Cmd::EditPaste});
    addMenuOf(menu.addMenu(QStringLiteral("その他編集(&E)")),
              {Cmd::EditUndo, Cmd::EditRedo, 0, Cmd::EditFind, Cmd::EditFindPrevious,
               Cmd::EditFindNext, Cmd::EditReplace, Cmd::EditJump});
    menu.addSeparator();
    addMenuOf(menu.addMenu(QStringLiteral("データからSQL文作成")),
              {Cmd::SelectRowsByKey, Cmd::SelectRowsByItems, Cmd::SelectColumnsByKey,
               Cmd::SelectColumnsByItems, 0, Cmd::SqlInsert, Cmd::SqlUpdate, Cmd::SqlDelete});
    addMenuOf(menu.addMenu(QStringLiteral("一括データセット")),
              {Cmd::SetCurrentDate, Cmd::SetCurrentTime, Cmd::SetCurrentDateTime, 0,
               Cmd::SetExcluded, Cmd::ClearExcluded, 0, Cmd::SetFunction, Cmd::ClearFunction, 0,
               Cmd::SetNull, 0, Cmd::OtherDataSet});
    // Leading and trailing zeros frame the row-editing commands with separators.
    addMenuOf(&menu, {0, Cmd::AddRow, Cmd::DeleteRows, 0, Cmd::WriteChanges, Cmd::ChangesSql, 0});
    addMenuOf(menu.addMenu(QStringLiteral("データをファイルへ出力")),
              {Cmd::ExportFixed, Cmd::ExportTab, Cmd::ExportCsv, Cmd::ExportInsert});
    addMenuOf(&menu, {0, Cmd::GridFont, 0});
    addMenuOf(menu.addMenu(QStringLiteral("印刷機能")),
              {Cmd::FilePrint, Cmd::FilePrintPreview, Cmd::FilePrintSetup});
    // Refreshes states once for the whole menu tree before the blocking exec.
    m_main.updateCommandStates();
    menu.exec(globalPos);
}

void MainFrameBars::rebuildMenus(bool full)
{
    // m_menusBuilt makes the first call always build. For example, an initial rebuildMenus(false)
    // builds the small menu even though m_fullMenu already starts false; a later
    // rebuildMenus(false) then returns at once.
    if (m_menusBuilt && full == m_fullMenu)
        return;
    m_menusBuilt = true;
    m_fullMenu = full;
    m_main.menuBar()->clear();
    if (full)
        buildFullMenu();
    else
        buildSmallMenu();
    // findChildren also reaches submenus. UniqueConnection stops a menu that was connected on an
    // earlier rebuild from getting a second connection.
    for (QMenu *menu : m_main.menuBar()->findChildren<QMenu *>())
        QObject::connect(menu, &QMenu::aboutToShow, &m_main, &CMainFrame::updateCommandStates,
                         Qt::UniqueConnection);
}

// Holds only commands that need no query window: connect, open, print setup, recent files, view
// toggles, options and help.
void MainFrameBars::buildSmallMenu()
{
    QMenuBar *bar = m_main.menuBar();
    // The texts and visibility of FileMru1 to FileMru4 are set by
    // ScriptOpener::updateRecentFileActions.
    addMenuOf(bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)")),
              {Cmd::Connect, Cmd::FileOpen, 0, Cmd::FilePrintSetup, 0, Cmd::FileMru1, Cmd::FileMru2,
               Cmd::FileMru3, Cmd::FileMru4, 0, Cmd::AppExit});
    addMenuOf(bar->addMenu(QStringLiteral("表示(&V)")), {Cmd::ViewToolBar, Cmd::ViewStatusBar});
    addMenuOf(bar->addMenu(QStringLiteral("ツール(&T)")), {Cmd::Options});
    addMenuOf(bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)")), {Cmd::HelpContents, 0, Cmd::About});
}

// Lists every command group, including the query, record and window menus.
void MainFrameBars::buildFullMenu()
{
    QMenuBar *bar = m_main.menuBar();
    addMenuOf(bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)")),
              {Cmd::Connect, Cmd::Disconnect, Cmd::CloseAll, 0, Cmd::NewQuery, Cmd::FileOpen,
               Cmd::CloseQuery, 0, Cmd::FileSave, Cmd::FileSaveAs, 0, Cmd::RenameTab, 0,
               Cmd::FilePrint, Cmd::FilePrintPreview, Cmd::FilePrintSetup, 0, Cmd::FileMru1, Cmd::FileMru2,
               Cmd::FileMru3, Cmd::FileMru4, 0, Cmd::AppExit});
    addMenuOf(bar->addMenu(QStringLiteral("編集(&E)")),
              {Cmd::EditUndo, Cmd::EditRedo, 0, Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste,
               Cmd::EditSelectAll, 0, Cmd::EditFind, Cmd::EditFindPrevious, Cmd::EditFindNext,
               Cmd::EditReplace, Cmd::EditJump});
    addMenuOf(bar->addMenu(QStringLiteral("表示(&V)")),
              {Cmd::ViewToolBar, Cmd::ViewDataSetBar, Cmd::ViewFileList, Cmd::ViewStatusBar});

    QMenu *query = bar->addMenu(QStringLiteral("クエリ"));
    addMenuOf(query->addMenu(QStringLiteral("データベースオブジェクト")),
              {Cmd::TableList, Cmd::FieldList, Cmd::ProcedureList, Cmd::ObjectList, 0,
               Cmd::FieldSearch});
    query->addSeparator();
    addMenuOf(query, {Cmd::Execute, Cmd::Cancel, 0, Cmd::Commit, Cmd::Rollback, 0, Cmd::Format,
                      Cmd::FormatOptions, 0, Cmd::ParamSubstitute, 0, Cmd::EditorFont});

    QMenu *record = bar->addMenu(QStringLiteral("レコード(&R)"));
    addMenuOf(record, {Cmd::SortAscending, Cmd::SortDescending, Cmd::SortRowNumber,
                       Cmd::SortCustom, 0});
    addMenuOf(record->addMenu(QStringLiteral("データ表示")),
              {Cmd::ColumnWidth, Cmd::HideColumns, Cmd::ShowColumns, 0, Cmd::RowHeight,
               Cmd::HideRows, Cmd::ShowRows, 0, Cmd::ShowAll});
    addMenuOf(record, {0, Cmd::CopyHeader, Cmd::CopyHtml, 0});
    addMenuOf(record->addMenu(QStringLiteral("SQL(&Select)文作成")),
              {Cmd::SelectRowsByKey, Cmd::SelectRowsByItems, Cmd::SelectColumnsByKey,
               Cmd::SelectColumnsByItems});
    addMenuOf(record, {Cmd::SqlInsert, Cmd::SqlUpdate, Cmd::SqlDelete, 0});
    addMenuOf(record->addMenu(QStringLiteral("一括データセット")),
              {Cmd::SetCurrentDate, Cmd::SetCurrentTime, Cmd::SetCurrentDateTime, 0,
               Cmd::SetExcluded, Cmd::ClearExcluded, 0, Cmd::SetFunction, Cmd::ClearFunction, 0,
               Cmd::SetNull, 0, Cmd::OtherDataSet});
    addMenuOf(record, {0, Cmd::AddRow, Cmd::DeleteRows, 0, Cmd::WriteChanges, Cmd::ChangesSql, 0});
    addMenuOf(record->addMenu(QStringLiteral("データをファイルへ出力")),
              {Cmd::ExportFixed, Cmd::ExportTab, Cmd::ExportCsv, Cmd::ExportInsert});
    addMenuOf(record, {0, Cmd::GridFont});

    addMenuOf(bar->addMenu(QStringLiteral("ツール(&T)")), {Cmd::Options});
    addMenuOf(bar->addMenu(QStringLiteral("ｳｨﾝﾄﾞｳ(&W)")),
              {Cmd::WindowCascade, Cmd::WindowTile, Cmd::WindowArrange});
    addMenuOf(bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)")), {Cmd::HelpContents, 0, Cmd::About});
}

// Returns null for an index outside 0 to 4, and also before createStatusBar, since the panes start
// zeroed.
QLabel *MainFrameBars::pane(int index) const
{
    return index >= 0 && index < 5 ? m_panes[index] : nullptr;
}
