#pragma once

class BarLayout;
class CMainFrame;
class CPageDBInfo;
class CTablePropertyDialog;
class QDockWidget;

// The schema panels of the main window: "ﾃﾞｰﾀﾍﾞｰｽ情報" (the object tree) and "ｵﾌﾞｼﾞｪｸﾄ情報"
// (the table property panel), docked at the left one above the other. The tree follows the
// active query window and lets go of a window's session when the window closes. UI thread
// only; the docks belong to the main window.
class SchemaDocks
{
public:
    // Creates the docks in the main window and registers them with its bar layout.
    SchemaDocks(CMainFrame &main, BarLayout &layout);

    QDockWidget *databaseDock() const { return m_databaseDock; }
    QDockWidget *objectDock() const { return m_objectDock; }
    CPageDBInfo *dbInfo() const { return m_dbInfo; }
    CTablePropertyDialog *tableProperty() const { return m_tableProperty; }

private:
    QDockWidget *m_databaseDock;
    QDockWidget *m_objectDock;
    CTablePropertyDialog *m_tableProperty = nullptr;
    CPageDBInfo *m_dbInfo = nullptr;
};
