#pragma once

class BarLayout;
class CMainFrame;
class CTabFilelist;
class QDockWidget;
class QObject;
class QPoint;

// The bar "ﾌｧｲﾙﾘｽﾄ": one tab per query window, in a dock of the main window that docks only
// at the top or the bottom and shows its tabs in several rows when it is made high enough.
// Selecting a tab activates its window, a double click closes it, and the context menu
// offers the commands of the window. UI thread only; the dock belongs to the main window.
class FileListBar
{
public:
    // Creates the dock in the main window and registers it with its bar layout.
    FileListBar(CMainFrame &main, BarLayout &layout);

    QDockWidget *dock() const { return m_dock; }
    CTabFilelist *tabs() const { return m_tabs; }

    // Tabs follow the windows: removed ones go, the others keep their order, the active one
    // is selected.
    void sync();

private:
    void showContextMenu(const QPoint &globalPos);

    CMainFrame &m_main;
    QDockWidget *m_dock;
    CTabFilelist *m_tabs;
};
