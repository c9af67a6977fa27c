#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class CADODatabase;
class CChildFrame;
class QLabel;
class QMenu;
class QTableWidget;

// The object information pane: the header (name, date, row count) and the grid of columns or
// parameters of the object selected in the object tree, with statement generation and copying
// from the grid. Reads the catalogue synchronously; UI thread only. The session is borrowed
// from the query window shown and never kept beyond it.
class CTablePropertyDialog : public QWidget
{
    Q_OBJECT
public:
    explicit CTablePropertyDialog(QWidget *parent = nullptr);

    // The window generated statements go to.
    void setQueryWindow(CChildFrame *frame);

    // Shows an object: schema is the schema name, name the object name as the tree gives it,
    // type "TABLE", "VIEW" or anything else for a procedure; reload reads its details again.
    void ShowObject(CADODatabase *session, const QString &schema, const QString &name,
                    const QString &type, bool reload);
    // Empties the header and the grid.
    void Clear();

    QString objectName() const { return m_name; }
    QString objectType() const { return m_type; }
    QTableWidget *grid() const { return m_grid; }
    QLabel *nameField() const { return m_nameField; }
    QLabel *dateCaption() const { return m_dateCaption; }
    QLabel *dateField() const { return m_dateField; }
    QLabel *rowCountField() const { return m_rowCountField; }

    // Names of the rows whose name cell is selected, in row order.
    QStringList SelectedNames() const;
    // The grid's copy of the selected cells: tab between cells, CR LF after each row.
    QString SelectedCellsText() const;

    // The context menu for the object shown ("テーブル", "ビュー" or "プロシージャ").
    QMenu *contextMenu(QWidget *parent);
    bool isCommandEnabled(int id) const;
    void runCommand(int id);

Q_SIGNALS:
    // The error text of a catalogue read that failed while an object was shown (the pane
    // keeps what was read).
    void statusText(const QString &text);

private:
    void fillGrid(const QList<struct ColumnInfo> &columns, const QStringList &keys,
                  bool procedure);
    bool isProcedure() const;

    QPointer<CChildFrame> m_frame;
    CADODatabase *m_session = nullptr;
    QString m_schema;
    QString m_name;
    QString m_type;
    QLabel *m_nameField = nullptr;
    QLabel *m_dateCaption = nullptr;
    QLabel *m_dateField = nullptr;
    QLabel *m_rowCountCaption = nullptr;
    QLabel *m_rowCountField = nullptr;
    QTableWidget *m_grid = nullptr;
};
