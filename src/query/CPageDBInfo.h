#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class CADODatabase;
class CChildFrame;
class CTablePropertyDialog;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The database information pane: the tree of the schemas of the active query window's
// connection with their tables, views and procedures, filtered by the fuzzy filter, with
// statement generation, copying, refresh and the field search. Folders are filled from the
// catalogue when first opened. The pane state of each connection (filter, switch, expanded
// items, current schema and type) is kept in the connection registry and restored when the
// connection is shown again. Reads the catalogue synchronously; UI thread only.
class CPageDBInfo : public QWidget
{
    Q_OBJECT
public:
    enum Level { RootLevel = 0, SchemaLevel = 1, FolderLevel = 2, ObjectLevel = 3 };
    enum FolderKind { TablesFolder = 0, ViewsFolder = 1, ProceduresFolder = 2 };

    explicit CPageDBInfo(QWidget *parent = nullptr);
    ~CPageDBInfo() override;

    void setPropertyPanel(CTablePropertyDialog *panel) { m_property = panel; }
    // Shows the connection of a query window (none, or an unconnected one, empties the tree).
    // The state of the connection shown before is stored first.
    void setQueryWindow(CChildFrame *frame);
    CADODatabase *session() const { return m_session; }
    CChildFrame *queryWindow() const { return m_frame; }

    // Rebuilds the tree from the catalogue; every folder starts closed.
    void BuildTree();
    // Fills a folder the first time it is opened.
    void OpenFolder(QTreeWidgetItem *folder);
    // Keeps and restores the pane state of the connection shown.
    void StoreState();
    void RestoreState();
    // Refresh (the "最新の情報に更新" command) by the level of the current item.
    void Refresh();
    // The item's text and its descendants', one a line, indented by a tab per level.
    static QString SubItemText(const QTreeWidgetItem *item);
    static int Level(const QTreeWidgetItem *item);

    QTreeWidget *tree() const { return m_tree; }
    QLineEdit *filterEdit() const { return m_filter; }
    QToolButton *filterSwitch() const { return m_switch; }
    // Enter in the filter box; the switch's click.
    void ApplyFilter();
    void SwitchFilter();

    // The current selection: schema display name, object name, "TABLE", "VIEW" or "PROC".
    QString currentSchema() const { return m_currentSchema; }
    QString currentObject() const { return m_currentObject; }
    QString currentType() const { return m_currentType; }

    // The context menu of the current item's level.
    QMenu *contextMenu(QWidget *parent);
    bool isCommandEnabled(int id) const;
    void runCommand(int id);

    // Opens the field search for a session and a preset schema; tests replace it.
    using FieldSearchOpener =
        std::function<void(QWidget *parent, CADODatabase *session, const QString &schema)>;
    static void setFieldSearchOpener(FieldSearchOpener opener);

Q_SIGNALS:
    // Text for the main window's first status pane.
    void statusText(const QString &text);

private:
    void currentChanged(QTreeWidgetItem *item);
    void refreshFolder(QTreeWidgetItem *folder);
    void resetFolder(QTreeWidgetItem *folder);
    void restoreExpanded();
    QStringList expandedPaths() const;
    QTreeWidgetItem *itemAtPath(const QString &path) const;
    void generate(int kind, bool withColumns);
    bool connected() const;

    QPointer<CChildFrame> m_frame;
    CADODatabase *m_session = nullptr;
    QPointer<CTablePropertyDialog> m_property;
    QLineEdit *m_filter = nullptr;
    QToolButton *m_switch = nullptr;
    QTreeWidget *m_tree = nullptr;
    QString m_currentSchema;
    QString m_currentObject;
    QString m_currentType;
};
