#pragma once

#include <QHash>
#include <QList>

class BarLayout;
class CMainFrame;
class QAction;
class QLabel;
class QMenu;
class QPoint;
class QToolBar;

// What shows the main window's commands: one action per command (each runs its command
// through the main window's route), the tool bars "標準" and "ﾃﾞｰﾀｾｯﾄ", the status bar with its
// five panes, the menu bar (a small one while no query window is open, the full one
// otherwise) and the result grid's context menu. UI thread only; the actions, bars and menus
// belong to the main window.
class MainFrameBars
{
public:
    // Creates the actions and the two tool bars, registering the bars with the bar layout.
    MainFrameBars(CMainFrame &main, BarLayout &layout);

    // The message pane, the connection pane and the three key indicators.
    void createStatusBar();
    // Builds the full or the small menu bar, unless it is the one shown already.
    void rebuildMenus(bool full);
    // The result grid's context menu of the main window's own actions, for the focused grid.
    void showResultGridMenu(const QPoint &globalPos);

    QAction *action(int id) const { return m_actions.value(id); }
    const QHash<int, QAction *> &actions() const { return m_actions; }
    QToolBar *mainBar() const { return m_mainBar; }
    QToolBar *dataSetBar() const { return m_dataSetBar; }
    // A status bar pane by its index (0-4), none for another index.
    QLabel *pane(int index) const;

private:
    void createActions();
    void createBars(BarLayout &layout);
    void buildSmallMenu();
    void buildFullMenu();
    QMenu *addMenuOf(QMenu *menu, const QList<int> &ids);

    CMainFrame &m_main;
    QHash<int, QAction *> m_actions;
    QToolBar *m_mainBar = nullptr;
    QToolBar *m_dataSetBar = nullptr;
    QLabel *m_panes[5] = {};
    bool m_fullMenu = false;
    bool m_menusBuilt = false;
};
