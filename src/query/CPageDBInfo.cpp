/*
 * Shows the catalogue of the query window's session as a tree: the connection at the root, then
 * schemas, then three folders per schema (tables, views, procedures), then objects. A folder holds
 * only a placeholder child until it is first expanded; OpenFolder then reads its objects from
 * CDBInfo and applies the name filter when the switch is on. The current item sets
 * m_currentSchema, m_currentType and m_currentObject, which the property panel, the context menu,
 * statement generation and field search all read. When the session changes, StoreState saves the
 * expanded paths, the selection and the filter into the old session's connection record.
 * RestoreState then rebuilds the tree and reapplies the state saved for the new one. Refresh drops
 * catalogue caches at the selected level and re-expands.
 */
#include "query/CPageDBInfo.h"

#include "connections/CDBConnections.h"
#include "connections/ConnectionRecord.h"
#include "db/CADODatabase.h"
#include "db/SharedText.h"
#include "platform/AppSettings.h"
#include "query/CChildFrame.h"
#include "query/CDlgFieldSearch.h"
#include "query/CTablePropertyDialog.h"
#include "query/DeliverGenerated.h"
#include "query/SchemaImages.h"
#include "schema/CDBInfo.h"
#include "schema/ObjectFilter.h"
#include "schema/SchemaRowsetPages.h"
#include "schema/SchemaStatements.h"
#include "widgets/CommandIds.h"
#include "widgets/CopyKeyFilter.h"
#include "widgets/WaitCursor.h"
#include "widgets/CommandMenu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Folder items carry their kind and whether they have been opened.
const int FolderKindRole = Qt::UserRole;
// False until OpenFolder has replaced the placeholder with objects; resetFolder sets it back to
// false.
const int FolderOpenedRole = Qt::UserRole + 1;

// The placeholder gives an unread folder an expand arrow. It has no icon, and currentChanged uses
// that to tell it from an object that happens to be named the same.
const QString Unopened = QStringLiteral("...");

// BuildTree indexes this by folder kind, and restoreExpanded takes a schema's child(kind), so a
// folder's row under its schema matches its kind.
const char *const FolderTexts[3] = {"テーブル", "ビュー", "プロシージャ"};

// Null: the field search dialog itself.
CPageDBInfo::FieldSearchOpener &fieldSearchOpener()
{
    // Stays empty unless setFieldSearchOpener sets it; runCommand then opens CDlgFieldSearch
    // directly.
    static CPageDBInfo::FieldSearchOpener opener;
    return opener;
}

QString typeOfFolder(int kind)
{
    switch (kind) {
    case CPageDBInfo::TablesFolder: return QStringLiteral("TABLE");
    case CPageDBInfo::ViewsFolder: return QStringLiteral("VIEW");
    // Every kind other than tables and views maps to PROC.
    default: return QStringLiteral("PROC");
    }
}

void appendSubItems(const QTreeWidgetItem *item, int depth, QString &text)
{
    // Recursive, one tab per depth, each line ended by CRLF. For item X with children A and B,
    // where A has child C: "X\r\n\tA\r\n\t\tC\r\n\tB\r\n".
    text += QString(depth, QLatin1Char('\t')) + item->text(0) + QStringLiteral("\r\n");
    for (int i = 0; i < item->childCount(); ++i)
        appendSubItems(item->child(i), depth + 1, text);
}

} // namespace

CPageDBInfo::CPageDBInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DBInfo"));
    m_filter = new QLineEdit(this);
    m_filter->setToolTip(ObjectFilter::tooltip());
    m_switch = new QToolButton(this);
    m_switch->setCheckable(true);
    m_switch->setText(QStringLiteral("F"));
    m_switch->setToolTip(ObjectFilter::tooltip());
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    filterRow->addWidget(m_filter, 1);
    filterRow->addWidget(m_switch);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(16, 16));
    m_tree->setUniformRowHeights(true);
    m_tree->setFont(AppSettings::instance().dbInfoFont.toQFont());
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(filterRow);
    layout->addWidget(m_tree, 1);

    connect(m_filter, &QLineEdit::returnPressed, this, &CPageDBInfo::ApplyFilter);
    connect(m_switch, &QToolButton::clicked, this, &CPageDBInfo::SwitchFilter);
    // Objects are read lazily: expanding a folder is what fills it.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (Level(item) == FolderLevel)
            OpenFolder(item);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { currentChanged(item); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (Level(item) != ObjectLevel)
            return;
        // Reads the type that currentChanged stored for the current item: a procedure gets an EXEC
        // statement, any other object SELECT *.
        runCommand(m_currentType == QLatin1String("PROC") ? Cmd::TreeExec : Cmd::TreeSelectAll);
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *item = m_tree->itemAt(pos);
        if (!item)
            return;
        // Making the clicked item current first updates the current fields that the menu and its
        // commands read.
        m_tree->setCurrentItem(item);
        QMenu *menu = contextMenu(this);
        menu->exec(m_tree->viewport()->mapToGlobal(pos));
        // exec blocks until the menu closes, so it can be deleted right after.
        delete menu;
    });
    // Hands the filter a callback that runs the copy command through runCommand, so it passes the
    // same enabled check.
    new CopyKeyFilter(m_tree, [this] { runCommand(Cmd::EditCopy); });
}

CPageDBInfo::~CPageDBInfo() = default;

void CPageDBInfo::setFieldSearchOpener(FieldSearchOpener opener)
{
    fieldSearchOpener() = std::move(opener);
}

int CPageDBInfo::Level(const QTreeWidgetItem *item)
{
    int level = -1;
    // Counts parents. A top-level item gives 0, its child 1, its grandchild 2, and a null item -1.
    for (; item; item = item->parent())
        ++level;
    return level;
}

bool CPageDBInfo::connected() const
{
    return m_session && m_session->IsOpen();
}

void CPageDBInfo::setQueryWindow(CChildFrame *frame)
{
    // Only a connected frame contributes a session; a disconnected one or null leaves m_session
    // null, and BuildTree then shows an empty tree.
    CADODatabase *session = frame && frame->IsConnected() ? frame->session() : nullptr;
    m_frame = frame;
    if (m_property)
        m_property->setQueryWindow(frame);
    // Same session with a tree already built: only the frame changes, so the expansion and
    // selection stay as they are.
    if (session == m_session && m_tree->topLevelItemCount() > 0)
        return;
    // Runs while m_session is still the old session, so the state goes to the old session's
    // record.
    StoreState();
    // The property panel may show an object of the session left, which may be closing.
    if (m_property)
        m_property->Clear();
    m_session = session;
    RestoreState();
}

void CPageDBInfo::BuildTree()
{
    // Clearing the tree emits currentItemChanged with null, which clears the object and type; the
    // schema is cleared here as well.
    m_tree->clear();
    m_currentSchema.clear();
    m_currentObject.clear();
    m_currentType.clear();
    if (!connected()) {
        if (m_property)
            m_property->Clear();
        return;
    }
    WaitCursor wait;
    Q_EMIT statusText(QStringLiteral("テーブル情報取得..."));
    CDBInfo &catalogue = CDBInfo::instance();
    const auto entry = catalogue.GetEntry(m_session);
    if (!entry) {
        Q_EMIT statusText(catalogue.LastError());
        return;
    }
    // A connection with no label falls back to a generic database text.
    QString label = ConnectionLabel(entry->connection, 0, QString());
    if (label.isEmpty())
        label = QStringLiteral("データベース");
    auto *root = new QTreeWidgetItem(m_tree, {label});
    root->setIcon(0, SchemaImages::icon(SchemaImages::Database));
    for (const SchemaInfo &schema : entry->schemas) {
        auto *schemaItem = new QTreeWidgetItem(root, {schema.displayName});
        schemaItem->setIcon(0, SchemaImages::icon(SchemaImages::Schema));
        for (int kind = TablesFolder; kind <= ProceduresFolder; ++kind) {
            auto *folder = new QTreeWidgetItem(schemaItem, {QString::fromUtf8(FolderTexts[kind])});
            folder->setIcon(0, SchemaImages::icon(SchemaImages::Folder));
            folder->setData(0, FolderKindRole, kind);
            // Every folder starts collapsed with only the placeholder child.
            resetFolder(folder);
        }
    }
    // Reading the entry may have failed in part (schemas, types or keywords): the tree shows
    // what was read and the status bar the error.
    const QString error = catalogue.LastError();
    // Expands the root and the first schema only; folders stay collapsed, so no objects are read
    // yet.
    root->setExpanded(true);
    if (root->childCount() > 0)
        root->child(0)->setExpanded(true);
    Q_EMIT statusText(error.isEmpty() ? QStringLiteral("テーブル情報取得完了") : error);
    m_tree->repaint();
}

void CPageDBInfo::resetFolder(QTreeWidgetItem *folder)
{
    // Signals are blocked so that collapsing the folder and deleting its children do not reach the
    // tree's handlers; the earlier blocking state is restored afterwards.
    const bool blocked = m_tree->blockSignals(true);
    folder->setExpanded(false);
    qDeleteAll(folder->takeChildren());
    folder->addChild(new QTreeWidgetItem({Unopened}));
    folder->setData(0, FolderOpenedRole, false);
    m_tree->blockSignals(blocked);
}

void CPageDBInfo::OpenFolder(QTreeWidgetItem *folder)
{
    // Acts only on folders, only once per fill, and only while connected; a repeated expand does
    // not read again.
    if (Level(folder) != FolderLevel || folder->data(0, FolderOpenedRole).toBool()
        || !connected())
        return;
    WaitCursor wait;
    // Removes the placeholder before adding the objects.
    qDeleteAll(folder->takeChildren());
    CDBInfo &catalogue = CDBInfo::instance();
    // The folder's parent shows the schema's display name; when no schema is found, an empty name
    // is passed to the object reads.
    const auto schema = catalogue.FindSchema(m_session, folder->parent()->text(0), true);
    const QString schemaName = schema ? schema->name : QString();
    const int kind = folder->data(0, FolderKindRole).toInt();
    QStringList names;
    if (kind == ProceduresFolder) {
        for (const ProcInfo &procedure : catalogue.GetProcedures(m_session, schemaName, true))
            names.append(procedure.name);
    } else {
        const QList<TableInfo> objects = kind == TablesFolder
                                             ? catalogue.GetTables(m_session, schemaName, true)
                                             : catalogue.GetViews(m_session, schemaName, true);
        for (const TableInfo &object : objects)
            names.append(object.name);
    }
    // Read once, after the reads that apply to this kind, so a failure in any of them is reported.
    const QString error = catalogue.LastError();

    // The filter takes effect only with the switch on and text entered; otherwise every name is
    // listed.
    const bool filtered = m_switch->isChecked() && !m_filter->text().isEmpty();
    const ObjectFilter filter(m_filter->text());
    // Relies on the object icons following SchemaImages::Table in folder-kind order.
    const QIcon image = SchemaImages::icon(SchemaImages::Table + kind);
    QList<QTreeWidgetItem *> children;
    children.reserve(names.size());
    for (const QString &name : names) {
        if (filtered && !filter.matches(name))
            continue;
        auto *item = new QTreeWidgetItem({name});
        item->setIcon(0, image);
        children.append(item);
    }
    folder->addChildren(children);
    // Marked opened even when no names came back or a read failed; only refreshFolder or a rebuild
    // makes it read again.
    folder->setData(0, FolderOpenedRole, true);
    if (!error.isEmpty())
        Q_EMIT statusText(error);
}

void CPageDBInfo::ApplyFilter()
{
    // Enter turns the switch on for non-empty text and off for empty text. The rebuild collapses
    // every folder, so each one is read again with the new filter.
    m_switch->setChecked(!m_filter->text().isEmpty());
    BuildTree();
}

void CPageDBInfo::SwitchFilter()
{
    // The switch cannot stay on with an empty filter.
    if (m_filter->text().isEmpty())
        m_switch->setChecked(false);
    BuildTree();
}

void CPageDBInfo::currentChanged(QTreeWidgetItem *item)
{
    // The schema is kept when the root becomes current, and also for a null item.
    m_currentObject.clear();
    m_currentType.clear();
    switch (Level(item)) {
    case SchemaLevel:
        m_currentSchema = item->text(0);
        break;
    case FolderLevel:
        m_currentSchema = item->parent()->text(0);
        m_currentType = typeOfFolder(item->data(0, FolderKindRole).toInt());
        break;
    case ObjectLevel: {
        QTreeWidgetItem *folder = item->parent();
        m_currentSchema = folder->parent()->text(0);
        m_currentType = typeOfFolder(folder->data(0, FolderKindRole).toInt());
        // The placeholder of an unread folder sets the schema and type but no object.
        if (item->text(0) == Unopened && item->icon(0).isNull())
            break;
        m_currentObject = item->text(0);
        // The property panel gets the real schema name, looked up from the display name. The last
        // argument is false here but true in Refresh.
        if (m_property && connected())
            m_property->ShowObject(m_session,
                                   CDBInfo::instance().GetSchemaName(m_session, m_currentSchema),
                                   m_currentObject, m_currentType, false);
        break;
    }
    default:
        break;
    }
}

// Returns one path per expanded schema, followed by one per expanded folder of that schema. For
// example, schema S with its tables folder open gives "S" and then "S", a tab and the folder text.
QStringList CPageDBInfo::expandedPaths() const
{
    QStringList paths;
    const QTreeWidgetItem *root = m_tree->topLevelItem(0);
    if (!root)
        return paths;
    // The root is not stored; BuildTree always expands it.
    for (int i = 0; i < root->childCount(); ++i) {
        const QTreeWidgetItem *schema = root->child(i);
        if (!schema->isExpanded())
            continue;
        paths.append(schema->text(0));
        for (int j = 0; j < schema->childCount(); ++j) {
            if (schema->child(j)->isExpanded())
                paths.append(schema->text(0) + QLatin1Char('\t') + schema->child(j)->text(0));
        }
    }
    return paths;
}

// Follows the tab-separated texts down from the root, taking the first child whose text matches.
// It returns null as soon as a segment has no match.
QTreeWidgetItem *CPageDBInfo::itemAtPath(const QString &path) const
{
    QTreeWidgetItem *item = m_tree->topLevelItem(0);
    for (const QString &text : path.split(QLatin1Char('\t'))) {
        QTreeWidgetItem *found = nullptr;
        for (int i = 0; item && i < item->childCount() && !found; ++i) {
            if (item->child(i)->text(0) == text)
                found = item->child(i);
        }
        item = found;
    }
    return item;
}

// The registry's record keeps: texts, the expanded schemas and folders as paths ("schema" or
// "schema<TAB>folder"); entries, one (schema display name, object, type) for the selection;
// flag, the filter switch; filterText, the filter box.
void CPageDBInfo::StoreState()
{
    // With no record for the session, or an empty tree, nothing is written and the earlier saved
    // state stays.
    ConnectionRecord *record = m_session ? CDBConnections::instance().Find(m_session) : nullptr;
    if (!record || m_tree->topLevelItemCount() == 0)
        return;
    SchemaPanelState &state = record->schemaPanel;
    state.filterText = m_filter->text();
    state.flag = m_switch->isChecked();
    state.texts = expandedPaths();
    // Only one selection is kept.
    state.entries = {{m_currentSchema, m_currentObject, m_currentType}};
}

void CPageDBInfo::restoreExpanded()
{
    const ConnectionRecord *record =
        m_session ? CDBConnections::instance().Find(m_session) : nullptr;
    if (!record)
        return;
    const SchemaPanelState &state = record->schemaPanel;
    // expandedPaths lists a schema before its folders. Expanding a folder here runs OpenFolder
    // through itemExpanded, which loads the objects that the selection search below looks for.
    for (const QString &path : state.texts) {
        if (QTreeWidgetItem *item = itemAtPath(path))
            item->setExpanded(true);
    }
    if (state.entries.isEmpty())
        return;
    // The remembered selection: the object when its folder is open, else its schema.
    const auto &[schema, object, type] = state.entries.first();
    // The saved schema is a display name, which is also a one-segment path under the root.
    QTreeWidgetItem *schemaItem = itemAtPath(schema);
    QTreeWidgetItem *current = schemaItem;
    if (schemaItem && !type.isEmpty()) {
        for (int kind = TablesFolder; kind <= ProceduresFolder; ++kind) {
            // A folder's row under its schema equals its kind, so child(kind) is the folder of
            // that kind.
            QTreeWidgetItem *folder = schemaItem->child(kind);
            if (!folder || typeOfFolder(kind) != type)
                continue;
            current = folder;
            // The object is found only if its folder was loaded above; otherwise the folder of its
            // type becomes current.
            for (int i = 0; !object.isEmpty() && i < folder->childCount(); ++i) {
                if (folder->child(i)->text(0) == object)
                    current = folder->child(i);
            }
        }
    }
    // Setting the current item runs currentChanged, which resets the current fields and the
    // property panel.
    if (current)
        m_tree->setCurrentItem(current);
}

void CPageDBInfo::RestoreState()
{
    const ConnectionRecord *record =
        m_session ? CDBConnections::instance().Find(m_session) : nullptr;
    // The filter must be restored before restoreExpanded opens folders, because OpenFolder reads
    // it.
    m_filter->setText(record ? record->schemaPanel.filterText : QString());
    m_switch->setChecked(record && record->schemaPanel.flag);
    BuildTree();
    restoreExpanded();
}

void CPageDBInfo::refreshFolder(QTreeWidgetItem *folder)
{
    CDBInfo &catalogue = CDBInfo::instance();
    // Drops the cached list for this folder's kind and resets the folder, so the next expand reads
    // from the database.
    const QString schema = catalogue.GetSchemaName(m_session, folder->parent()->text(0));
    switch (folder->data(0, FolderKindRole).toInt()) {
    case TablesFolder: catalogue.ClearTables(m_session, schema); break;
    case ViewsFolder: catalogue.ClearViews(m_session, schema); break;
    default: catalogue.ClearProcedures(m_session, schema); break;
    }
    resetFolder(folder);
}

void CPageDBInfo::Refresh()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || !connected())
        return;
    WaitCursor wait;
    switch (Level(item)) {
    case RootLevel: {
        // Saved before the rebuild so that restoreExpanded below can reapply it.
        StoreState();
        CDBInfo &catalogue = CDBInfo::instance();
        // The error is taken before BuildTree, whose own catalogue calls may replace LastError.
        const bool read = catalogue.Refresh(m_session);
        const QString error = catalogue.LastError();
        BuildTree();
        if (!read)
            Q_EMIT statusText(error);
        break;
    }
    case SchemaLevel:
        StoreState();
        // A schema's children are its three folders, so all three are emptied.
        for (int i = 0; i < item->childCount(); ++i)
            refreshFolder(item->child(i));
        break;
    case FolderLevel:
        StoreState();
        refreshFolder(item);
        break;
    case ObjectLevel:
        // For an object only the property panel reloads (true here); the tree is unchanged, so the
        // return skips restoreExpanded.
        if (m_property && !m_currentObject.isEmpty())
            m_property->ShowObject(m_session,
                                   CDBInfo::instance().GetSchemaName(m_session, m_currentSchema),
                                   m_currentObject, m_currentType, true);
        return;
    default:
        return;
    }
    // Refreshed folders are now collapsed; this re-expands the saved paths, which reloads them,
    // and restores the selection.
    restoreExpanded();
}

QString CPageDBInfo::SubItemText(const QTreeWidgetItem *item)
{
    QString text;
    // A null item gives an empty text.
    if (item)
        appendSubItems(item, 0, text);
    return text;
}

QMenu *CPageDBInfo::contextMenu(QWidget *parent)
{
    using Item = CommandMenu::Item;
    const Item copy{Cmd::EditCopy, "ｺﾋﾟｰ(&C)\tCtrl+C"};
    const Item refresh{Cmd::TreeRefresh, "最新の情報に更新(&R)"};
    const Item subItems{Cmd::TreeSubItemCopy, "サブアイテムデータコピー(&S)"};
    const Item selectAll{Cmd::TreeSelectAll, "SELECT(*)文作成(&T)"};
    const Item select{Cmd::TreeSelect, "SELECT文作成（&S)"};
    const Item separator{0, nullptr};
    QList<Item> items;
    // The menu depends on the level of the current item, which the context-menu handler set just
    // before.
    switch (Level(m_tree->currentItem())) {
    case ObjectLevel:
        if (m_currentType == QLatin1String("TABLE"))
            items = {selectAll, select, {Cmd::TreeInsert, "INSERT文作成(&I)"},
                     {Cmd::TreeUpdate, "UPDATE文作成(&U)"}, {Cmd::TreeDelete, "DELETE文作成(&D)"},
                     separator, copy, separator, refresh};
        else if (m_currentType == QLatin1String("VIEW"))
            items = {selectAll, select, separator, copy, separator, refresh};
        else
            items = {{Cmd::TreeExec, "EXEC文作成(&E)"}, separator, copy, refresh};
        break;
    case FolderLevel:
        items = {copy, subItems, separator, refresh};
        break;
    default:
        // The root, a schema or no item gets the field search entry.
        items = {copy, subItems, separator, {Cmd::FieldSearch, "フィールド検索"}, separator,
                 refresh};
        break;
    }
    // The menu asks isCommandEnabled for each entry and sends the chosen id to runCommand.
    return CommandMenu::build(
        items, parent, [this](int id) { return isCommandEnabled(id); },
        [this](int id) { runCommand(id); });
}

bool CPageDBInfo::isCommandEnabled(int id) const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return false;
    if (id == Cmd::TreeSubItemCopy)
        return item->childCount() > 0;
    return true;
}

void CPageDBInfo::generate(int kind, bool withColumns)
{
    if (!connected() || m_currentObject.isEmpty())
        return;
    WaitCursor wait;
    CDBInfo &catalogue = CDBInfo::instance();
    // The object is qualified with its real schema name, which is looked up from the display name.
    const SchemaObjectRef object{catalogue.GetSchemaName(m_session, m_currentSchema)
                                     + QLatin1Char('.') + m_currentObject,
                                 m_currentType};
    const QString sql =
        SchemaStatements::GenerateForObjects(catalogue, m_session, {object}, kind, withColumns);
    // A statement whose column list could not be read is not delivered as if it were whole
    // without saying so.
    const QString error = catalogue.LastError();
    // The statement is delivered even when an error was recorded; the error then goes to the
    // status bar.
    DeliverGenerated(m_frame, sql, kind);
    if (!error.isEmpty())
        Q_EMIT statusText(error);
}

void CPageDBInfo::runCommand(int id)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // Every entry path is checked again here: menu, double-click and copy key.
    if (!item || !isCommandEnabled(id))
        return;
    switch (id) {
    case Cmd::TreeSelectAll: generate(SchemaStatements::Select, false); break;
    case Cmd::TreeSelect: generate(SchemaStatements::Select, true); break;
    case Cmd::TreeInsert: generate(SchemaStatements::Insert, false); break;
    case Cmd::TreeUpdate: generate(SchemaStatements::Update, false); break;
    case Cmd::TreeDelete: generate(SchemaStatements::Delete, false); break;
    case Cmd::TreeExec: generate(SchemaStatements::Exec, false); break;
    case Cmd::EditCopy: QGuiApplication::clipboard()->setText(item->text(0)); break;
    case Cmd::TreeSubItemCopy: QGuiApplication::clipboard()->setText(SubItemText(item)); break;
    case Cmd::TreeRefresh: Refresh(); break;
    case Cmd::FieldSearch:
        if (connected()) {
            // At the root, field search covers every schema; otherwise it is preset with the
            // current schema's display name.
            const QString schema = Level(item) == RootLevel ? SchemaRowsetPages::AllSchemas()
                                                            : m_currentSchema;
            if (fieldSearchOpener())
                fieldSearchOpener()(this, m_session, schema);
            else
                CDlgFieldSearch::Open(this, m_session, schema);
        }
        break;
    default:
        break;
    }
}
