/*
 * Shows the details of one schema object picked in the object tree: a header with its name, date
 * and, for tables only, its row count, plus a sortable grid of its columns or parameters read
 * through the CDBInfo catalogue. ShowObject always starts with Clear, stores the session, schema,
 * name and type, and fills the grid through fillGrid. The stored type decides which statement
 * commands the context menu offers. runCommand later uses the stored name and session to generate
 * statements for the selected rows and passes them to the query window given by setQueryWindow.
 */
#include "query/CTablePropertyDialog.h"

#include "db/CADODatabase.h"
#include "query/CChildFrame.h"
#include "query/DeliverGenerated.h"
#include "query/SchemaImages.h"
#include "schema/CDBInfo.h"
#include "schema/PropertyText.h"
#include "schema/SchemaStatements.h"
#include "widgets/CommandIds.h"
#include "widgets/CopyKeyFilter.h"
#include "widgets/WaitCursor.h"
#include "widgets/CommandMenu.h"

#include <QAction>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>

namespace {

// A cell that sorts by a number instead of its text.
class NumericItem : public QTableWidgetItem
{
public:
    NumericItem(const QString &text, double key)
        : QTableWidgetItem(text)
        , m_key(key)
    {
    }
    bool operator<(const QTableWidgetItem &other) const override
    {
        // Ordering by key holds only when both cells are NumericItems; against a plain cell it
        // falls back to comparing text.
        if (const auto *numeric = dynamic_cast<const NumericItem *>(&other))
            return m_key < numeric->m_key;
        return QTableWidgetItem::operator<(other);
    }

private:
    double m_key;
};

// Sort key of a size text: the length, or the precision inside "(p,s)".
double sizeKey(const ColumnInfo &column)
{
    // A length of 0 or more is used first; precision comes next; -1 is left when neither is known,
    // so those rows sort first. For example, maxLength 20 gives 20, while maxLength -1 with
    // precision 10 gives 10.
    if (column.maxLength >= 0)
        return double(column.maxLength);
    return column.precision >= 0 ? double(column.precision) : -1.0;
}

// The "名前" header is the second grid column in both layouts, because fillGrid inserts the
// procedure-only I/O column after it.
const int NameColumn = 1;

} // namespace

CTablePropertyDialog::CTablePropertyDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TableProperty"));
    auto *header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("名前："), this), 0, 0);
    m_nameField = new QLabel(this);
    m_nameField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(m_nameField, 0, 1);
    m_dateCaption = new QLabel(QStringLiteral("日付："), this);
    header->addWidget(m_dateCaption, 1, 0);
    m_dateField = new QLabel(this);
    header->addWidget(m_dateField, 1, 1);
    m_rowCountCaption = new QLabel(QStringLiteral("データ数:"), this);
    header->addWidget(m_rowCountCaption, 2, 0);
    m_rowCountField = new QLabel(this);
    header->addWidget(m_rowCountField, 2, 1);
    header->setColumnStretch(1, 1);

    m_grid = new QTableWidget(this);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // Each row's height is the font height plus 4 pixels of padding.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // No menu appears while nothing is shown, which is the state Clear leaves.
        if (m_name.isEmpty())
            return;
        // exec blocks until the menu closes, so the menu can be deleted straight after it.
        QMenu *menu = contextMenu(this);
        menu->exec(m_grid->viewport()->mapToGlobal(pos));
        delete menu;
    });
    // Pressing the copy key in the grid takes the same route as the menu's copy entry, including
    // the check that the grid has rows.
    new CopyKeyFilter(m_grid, [this] { runCommand(Cmd::EditCopy); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(header);
    layout->addWidget(m_grid, 1);
    Clear();
}

void CTablePropertyDialog::setQueryWindow(CChildFrame *frame)
{
    m_frame = frame;
}

void CTablePropertyDialog::Clear()
{
    m_session = nullptr;
    m_schema.clear();
    m_name.clear();
    m_type.clear();
    m_nameField->clear();
    m_dateCaption->setText(QStringLiteral("日付："));
    m_dateField->clear();
    m_rowCountField->clear();
    // Sorting is turned off before the rows are rebuilt; otherwise each setItem in the next
    // fillGrid could move rows while they are still being filled.
    m_grid->setSortingEnabled(false);
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);
}

bool CTablePropertyDialog::isProcedure() const
{
    // Any type other than TABLE or VIEW counts as a procedure, including the empty type that Clear
    // leaves.
    return m_type != QLatin1String("TABLE") && m_type != QLatin1String("VIEW");
}

void CTablePropertyDialog::ShowObject(CADODatabase *session, const QString &schema,
                                      const QString &name, const QString &type, bool reload)
{
    // Clear runs first, so a failed or skipped read leaves an empty pane rather than the previous
    // object's details.
    Clear();
    m_session = session;
    m_schema = schema;
    m_name = name;
    m_type = type;
    const bool table = type == QLatin1String("TABLE");
    // Both row-count labels stay hidden for views and procedures.
    m_rowCountCaption->setVisible(table);
    m_rowCountField->setVisible(table);
    // The names are stored even without an open session, so the context menu still appears, but
    // nothing is read and the grid stays empty.
    if (!session || !session->IsOpen())
        return;

    WaitCursor wait;
    CDBInfo &catalogue = CDBInfo::instance();
    QString created, modified;
    if (!isProcedure()) {
        const bool view = type == QLatin1String("VIEW");
        // reload forces a fresh catalogue read; otherwise the Get call is used with true as its
        // last argument.
        const auto object = view ? (reload ? catalogue.ReloadView(session, schema, name)
                                           : catalogue.GetView(session, schema, name, true))
                                 : (reload ? catalogue.ReloadTable(session, schema, name)
                                           : catalogue.GetTable(session, schema, name, true));
        // The name is set before the result is checked, so it is still shown when the read fails.
        m_nameField->setText(name);
        if (!object) {
            if (const QString error = catalogue.LastError(); !error.isEmpty())
                Q_EMIT statusText(error);
            return;
        }
        created = object->dateCreated;
        modified = object->dateModified;
        if (table)
            m_rowCountField->setText(QString::number(object->rowCount));
        // Key names are passed only for tables, so view columns always get the plain icon. When
        // columns are not loaded, the grid stays empty.
        if (object->columnsLoaded)
            fillGrid(object->columns, table ? object->keys : QStringList(), false);
    } else {
        const auto procedure = reload ? catalogue.ReloadProcedure(session, schema, name)
                                      : catalogue.GetProcedure(session, schema, name, true);
        m_nameField->setText(name);
        if (!procedure) {
            if (const QString error = catalogue.LastError(); !error.isEmpty())
                Q_EMIT statusText(error);
            return;
        }
        created = procedure->dateCreated;
        modified = procedure->dateModified;
        fillGrid(procedure->parameters, QStringList(), true);
    }
    // Any error text the catalogue holds is sent on, even when an object came back and its details
    // are shown.
    if (const QString error = catalogue.LastError(); !error.isEmpty())
        Q_EMIT statusText(error);
    // A modification date wins over the creation date, and the caption changes to match the date
    // that is shown.
    if (!modified.isEmpty()) {
        m_dateCaption->setText(QStringLiteral("更新日："));
        m_dateField->setText(modified);
    } else {
        m_dateCaption->setText(QStringLiteral("作成日："));
        m_dateField->setText(created);
    }
}

void CTablePropertyDialog::fillGrid(const QList<ColumnInfo> &columns, const QStringList &keys,
                                    bool procedure)
{
    // Tables and views get seven headers. Procedures get eight, with I/O at index 3, which moves
    // size, NULL, default and description one column to the right.
    QStringList headers = {QStringLiteral("位置"), QStringLiteral("名前"),
                           QStringLiteral("データ型")};
    if (procedure)
        headers.append(QStringLiteral("I/O"));
    headers += {QStringLiteral("サイズ(精度)"), QStringLiteral("NULL"),
                QStringLiteral("デフォルト"), QStringLiteral("説明")};
    m_grid->setColumnCount(int(headers.size()));
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->setRowCount(int(columns.size()));
    const QIcon keyImage = SchemaImages::icon(SchemaImages::KeyColumn);
    const QIcon plainImage = SchemaImages::icon(SchemaImages::PlainColumn);
    for (int row = 0; row < columns.size(); ++row) {
        const ColumnInfo &c = columns.at(row);
        int col = 0;
        auto *position = new NumericItem(QString::number(c.ordinal), c.ordinal);
        // The key icon depends on an exact name match against keys, so an empty keys list gives
        // every row the plain icon.
        position->setIcon(keys.contains(c.name) ? keyImage : plainImage);
        m_grid->setItem(row, col++, position);
        m_grid->setItem(row, col++, new QTableWidgetItem(c.name));
        m_grid->setItem(row, col++, new QTableWidgetItem(c.typeName));
        if (procedure)
            m_grid->setItem(row, col++,
                            new QTableWidgetItem(PropertyText::IoText(c.parameterType)));
        m_grid->setItem(row, col++, new NumericItem(PropertyText::SizeText(c), sizeKey(c)));
        auto *nullable = new QTableWidgetItem(PropertyText::NullText(c.nullable));
        nullable->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(row, col++, nullable);
        m_grid->setItem(row, col++, new QTableWidgetItem(c.defaultValue));
        m_grid->setItem(row, col++, new QTableWidgetItem(c.description));
    }
    m_grid->resizeColumnsToContents();
    // Sorting is enabled only after every cell exists; the indicator is then hidden until the user
    // clicks a header.
    m_grid->setSortingEnabled(true);
    m_grid->horizontalHeader()->setSortIndicatorShown(false);
}

QStringList CTablePropertyDialog::SelectedNames() const
{
    QStringList names;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        // A row counts only when its name cell is selected; a selection made only of other cells
        // in that row is skipped. The order follows the grid's current rows, including any sort.
        const QTableWidgetItem *item = m_grid->item(row, NameColumn);
        if (item && item->isSelected())
            names.append(item->text());
    }
    return names;
}

QString CTablePropertyDialog::SelectedCellsText() const
{
    // The nested maps order cells by row and then by column, whatever order the selection was made
    // in. For example, the selected cells (2,1), (0,3) and (0,1) give "a\tb\r\nc\r\n", where a is
    // (0,1), b is (0,3) and c is (2,1). Gaps in a selection that is not rectangular are closed up.
    std::map<int, std::map<int, QString>> cells;
    for (const QTableWidgetItem *item : m_grid->selectedItems())
        cells[item->row()][item->column()] = item->text();
    QString text;
    for (const auto &[row, columns] : cells) {
        QStringList parts;
        for (const auto &[column, cell] : columns)
            parts.append(cell);
        text += parts.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text;
}

QMenu *CTablePropertyDialog::contextMenu(QWidget *parent)
{
    using Item = CommandMenu::Item;
    QList<Item> items;
    const bool procedure = isProcedure();
    if (m_type == QLatin1String("TABLE"))
        items = {{Cmd::TreeSelect, "SELECT文作成（&S)"}, {Cmd::TreeInsert, "INSERT文作成(&I)"},
                 {Cmd::TreeUpdate, "UPDATE文作成(&U)"}, {Cmd::TreeDelete, "DELETE文作成(&D)"}};
    else if (m_type == QLatin1String("VIEW"))
        items = {{Cmd::TreeSelect, "SELECT文作成（&S)"}};
    else
        items = {{Cmd::TreeExec, "EXEC文作成(&E)"}};
    // The id-0 entry with no text sits between the statement commands and the copy commands. Only
    // the label of the name-copy entry depends on whether a procedure is shown.
    items += {{0, nullptr},
              {Cmd::EditCopy, "ｺﾋﾟｰ(&C)\tCtrl+C"},
              {Cmd::PropColumnNameCopy,
               procedure ? "パラメータ名コピー(&F)" : "列名コピー(&F)"}};
    return CommandMenu::build(
        items, parent, [this](int id) { return isCommandEnabled(id); },
        [this](int id) { runCommand(id); });
}

bool CTablePropertyDialog::isCommandEnabled(int id) const
{
    // The statement commands are always reported as enabled here; runCommand checks the session
    // and name instead.
    if (id == Cmd::EditCopy || id == Cmd::PropColumnNameCopy)
        return m_grid->rowCount() > 0;
    return true;
}

void CTablePropertyDialog::runCommand(int id)
{
    switch (id) {
    case Cmd::EditCopy:
        // The check is repeated here because the copy key reaches this method without going
        // through the menu.
        if (isCommandEnabled(id))
            QGuiApplication::clipboard()->setText(SelectedCellsText());
        return;
    case Cmd::PropColumnNameCopy:
        if (isCommandEnabled(id))
            QGuiApplication::clipboard()->setText(PropertyText::NameLines(SelectedNames()));
        return;
    default:
        break;
    }
    static const QHash<int, int> kinds = {
        {Cmd::TreeSelect, SchemaStatements::Select}, {Cmd::TreeInsert, SchemaStatements::Insert},
        {Cmd::TreeUpdate, SchemaStatements::Update}, {Cmd::TreeDelete, SchemaStatements::Delete},
        {Cmd::TreeExec, SchemaStatements::Exec}};
    // Ids outside the table, and calls made without an open session or a shown object, do nothing.
    if (!kinds.contains(id) || !m_session || !m_session->IsOpen() || m_name.isEmpty())
        return;
    WaitCursor wait;
    // The object is named as schema.name, for example "dbo.Orders" for schema "dbo" and name
    // "Orders".
    const SchemaObjectRef object{m_schema + QLatin1Char('.') + m_name, m_type};
    const QString text = SchemaStatements::GenerateForColumns(
        CDBInfo::instance(), m_session, object, kinds.value(id), SelectedNames());
    // The statement kind is passed on because DeliverGenerated runs the text at once only for a
    // SELECT.
    DeliverGenerated(m_frame, text, kinds.value(id));
}
