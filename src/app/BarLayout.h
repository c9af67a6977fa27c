#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

class QDockWidget;
class QMainWindow;
class QToolBar;
class QWidget;
class SettingsStore;

// The docking layout of the main window's bars in the settings store, one group of sections
// per bar under "BarSetting", named after the bar's object name:
//  - "<name>-Summary": "Bars", the number of bar sections of the group (1);
//  - "<name>-Bar0": "BarID", "Visible", "Floating", "Docking" (the dock area: 1 left, 2 right,
//    4 top, 8 bottom), "Line" (a tool bar's row in its area), "XPos", "YPos", and for a panel
//    "TabbedWith" (the panel it shares tabs with);
//  - for a resizable panel, "<name>-SCBar-<id>": "sizeHorzCX", "sizeHorzCY" (docked at the top
//    or bottom), "sizeVertCX", "sizeVertCY" (docked left or right), "sizeFloatCX",
//    "sizeFloatCY" (floating). A stored size below the panel's minimum is raised to it.
// A settings file of an older version holds the whole layout as one value
// ("BarSetting/MainFrame"); it is read when no bar has sections of its own, and the next save
// replaces it. UI thread only.
class BarLayout
{
public:
    explicit BarLayout(QMainWindow *window);

    // Bars in the order they were created; id is the command that shows and hides the bar.
    void addToolBar(QToolBar *bar, int id);
    // A resizable panel; initialSize is its size when nothing is stored.
    void addPanel(QDockWidget *panel, int id, QSize initialSize);

    void save(SettingsStore &store);
    void restore(const SettingsStore &store);

    // A panel's size for the way it is docked now, as last remembered.
    QSize savedSize(const QDockWidget *panel) const;
    // Remembers the panel's current size (before it is hidden) and gives it back (when it is
    // shown again).
    void rememberSize(const QDockWidget *panel);
    void applySavedSize(QDockWidget *panel);
    // Hides a shown panel, remembering its size, or shows a hidden one at that size.
    void togglePanel(QDockWidget *panel);
    // The smallest size a stored size is raised to.
    QSize minimumSize(const QDockWidget *panel) const;

    static QString sectionOf(const QString &barName, const QString &suffix);
    static QString panelSection(const QString &barName, int id);

private:
    enum Docking { Horz, Vert, Float, DockingCount };
    struct Bar
    {
        QToolBar *toolBar = nullptr;
        QDockWidget *panel = nullptr;
        int id = 0;
        bool resizable = false;
        QSize sizes[DockingCount];
    };
    struct Placement
    {
        Bar *bar = nullptr;
        bool visible = true;
        bool floating = false;
        int area = 0;
        int line = 0;
        QPoint pos;
        QString tabbedWith;
    };

    QWidget *widgetOf(const Bar &bar) const;
    Bar *find(const QDockWidget *panel);
    const Bar *find(const QDockWidget *panel) const;
    Docking dockingOf(const QDockWidget *panel) const;
    int areaOf(const Bar &bar) const;
    int lineOf(const Bar &bar) const;
    void readSizes(const SettingsStore &store, Bar &bar);
    bool readPlacement(const SettingsStore &store, Bar &bar, Placement *placement) const;
    void placeToolBars(QList<Placement> placements);
    void placePanels(QList<Placement> placements);
    void resizeDocked();

    QMainWindow *m_window;
    QList<Bar> m_bars;
};
