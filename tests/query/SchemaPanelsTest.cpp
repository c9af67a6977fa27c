/*
 * Drives the schema tree panel and its property panel against SQLite files built in a temporary
 * folder, and against a PostgreSQL server when one is configured. SetUp saves and zeroes the
 * process-wide auto-execute and auto-beautify settings, hands the property panel to the tree
 * panel, records every status text and replaces the static field-search opener with a recorder.
 * TearDown undoes each of these: it detaches the window before deleting the panels, then reports
 * each frame closed to the connection registry before deleting it. Each test opens frames,
 * attaches one with setQueryWindow, and opens folders by index (schema, then kind 0 tables, 1
 * views, 2 procedures). It then checks tree texts, menu labels, editor text and clipboard
 * contents.
 */
#include "TestSupport.h"
#include "connections/CDBConnections.h"
#include "db/CADOCommand.h"
#include "db/CADODatabase.h"
#include "editor/CColorRichView.h"
#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "query/CChildFrame.h"
#include "query/CDlgFieldSearch.h"
#include "query/CPageDBInfo.h"
#include "query/CResultView.h"
#include "query/CSelectObjectsDialog.h"
#include "query/CTablePropertyDialog.h"
#include "schema/CDBInfo.h"
#include "schema/ObjectFilter.h"
#include "widgets/CommandIds.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Four tables and one view: "sale lines" needs quoting and has eleven columns a to k, so the
// property grid's numeric sort can be checked past 9. tags has a two-column primary key, and the
// view reads items so that it is the only object in the views folder.
const char *const ShopSql =
    "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT NOT NULL, price NUMERIC(10,2));"
    "CREATE TABLE tags(item INTEGER, tag VARCHAR(20), PRIMARY KEY(item, tag));"
    "CREATE TABLE \"sale lines\"(a INTEGER, b TEXT, c TEXT, d TEXT, e TEXT, f TEXT, g TEXT, "
    "h TEXT, i TEXT, j TEXT, k TEXT);"
    "CREATE TABLE other(x TEXT);"
    "CREATE VIEW cheap AS SELECT id, name FROM items WHERE price < 10;";

// Column-0 texts of the direct children only, in tree order; a leaf gives an empty list, and a
// folder not yet opened gives its single "..." placeholder.
QStringList childTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts.append(item->child(i)->text(0));
    return texts;
}

class SchemaPanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppSettings &settings = AppSettings::instance();
        // Kept as a pair, autoExec first, so TearDown can restore them; with both zeroed,
        // generated statements are neither formatted nor run unless a test turns them on.
        m_saved = {settings.autoExec, settings.qrySqlAutoBeaut};
        settings.autoExec = 0;
        settings.qrySqlAutoBeaut = 0;
        m_property = new CTablePropertyDialog;
        m_panel = new CPageDBInfo;
        // Linking the panels means selecting an object in the tree fills m_property, which later
        // tests read without touching it directly.
        m_panel->setPropertyPanel(m_property);
        // Collected in emission order, so a test can compare the whole sequence of texts sent
        // while the catalogue is read.
        QObject::connect(m_panel, &CPageDBInfo::statusText,
                         [this](const QString &text) { m_status << text; });
        // The opener is static, so it is reset to nullptr in TearDown; otherwise a later test
        // would call a lambda holding this destroyed fixture.
        CPageDBInfo::setFieldSearchOpener(
            [this](QWidget *, CADODatabase *, const QString &schema) {
                m_fieldSearches << schema;
            });
    }

    void TearDown() override
    {
        // Detaching first means the panel no longer refers to a frame that is about to be deleted.
        m_panel->setQueryWindow(nullptr);
        delete m_panel;
        delete m_property;
        for (CChildFrame *frame : m_frames) {
            // Pairs with CreateForWindow and RegisterOpened in openFrame, so the registry drops
            // the session before its frame goes.
            CDBConnections::instance().WindowClosed(frame->session(), frame);
            delete frame;
        }
        AppSettings &settings = AppSettings::instance();
        settings.autoExec = m_saved.first;
        settings.qrySqlAutoBeaut = m_saved.second;
        CPageDBInfo::setFieldSearchOpener(nullptr);
    }

    // The registry creates the session for the frame, the session opens, and it is registered as
    // opened before the frame gets it. A failed Open is only an EXPECT, so the frame is still
    // returned and still cleaned up through m_frames.
    CChildFrame *openFrame(const QString &connection)
    {
        auto *frame = new CChildFrame;
        m_frames << frame;
        CDBConnections &registry = CDBConnections::instance();
        CADODatabase *session = registry.CreateForWindow(frame);
        EXPECT_TRUE(session->Open(connection)) << session->GetErrorText().toStdString();
        registry.RegisterOpened(session);
        frame->setSession(session);
        return frame;
    }

    // Tests that open two databases pass different names so that the two files do not overwrite
    // each other in m_dir.
    CChildFrame *openSqlite(const QString &sql, const QString &name = "t.db")
    {
        return openFrame("Provider=SQLite;Data Source="
                         + TestSupport::makeSqliteFile(m_dir, sql, name));
    }

    // The panel shows one top-level item per attached connection; with no window attached there is
    // none and this returns null.
    QTreeWidgetItem *root() const { return m_panel->tree()->topLevelItem(0); }
    // Kind follows the folder order checked in the first test: 0 tables, 1 views, 2 procedures.
    QTreeWidgetItem *folder(int schema, int kind) const
    {
        return root()->child(schema)->child(kind);
    }
    // Exact match on column-0 text; nullptr when nothing matches, which the menu test guards with
    // ASSERT_TRUE.
    QTreeWidgetItem *object(QTreeWidgetItem *folder, const QString &name) const
    {
        for (int i = 0; i < folder->childCount(); ++i) {
            if (folder->child(i)->text(0) == name)
                return folder->child(i);
        }
        return nullptr;
    }
    // The panel reacts to the current item changing: currentSchema, currentType and the property
    // panel all follow it.
    void select(QTreeWidgetItem *item) { m_panel->tree()->setCurrentItem(item); }

    QTemporaryDir m_dir;
    CPageDBInfo *m_panel = nullptr;
    CTablePropertyDialog *m_property = nullptr;
    QList<CChildFrame *> m_frames;
    QStringList m_status;
    QStringList m_fieldSearches;
    // autoExec and qrySqlAutoBeaut as they were before SetUp.
    std::pair<int, int> m_saved;
};

} // namespace

TEST_F(SchemaPanels, tree_by_levels_with_lazy_folders)
{
    // Attaching builds only the levels down to the kind folders; each folder holds a "..."
    // placeholder with no icon until it is expanded, and expanding it reads the catalogue.
    CChildFrame *frame = openSqlite(ShopSql);
    m_panel->setQueryWindow(frame);
    ASSERT_EQ(m_panel->tree()->topLevelItemCount(), 1);
    // Only the end of the root's text is fixed, since the temporary folder's path comes before the
    // file name.
    EXPECT_TRUE(root()->text(0).endsWith("t.db")) << root()->text(0).toStdString();
    EXPECT_EQ(childTexts(root()), QStringList{"既定のスキーマ"});
    EXPECT_EQ(childTexts(root()->child(0)), (QStringList{"テーブル", "ビュー", "プロシージャ"}));
    EXPECT_TRUE(root()->isExpanded());
    EXPECT_TRUE(root()->child(0)->isExpanded());
    // Exactly two status texts: one as the catalogue read starts and one when it ends.
    EXPECT_EQ(m_status, (QStringList{"テーブル情報取得...", "テーブル情報取得完了"}));
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(childTexts(folder(0, kind)), QStringList{"..."});
        EXPECT_TRUE(folder(0, kind)->child(0)->icon(0).isNull());
    }
    // SubItemText gives the item and every descendant on one line each, indented by one tab per
    // level below it and ending in CR LF; placeholders are included as they stand.
    EXPECT_EQ(CPageDBInfo::SubItemText(root()->child(0)),
              "既定のスキーマ\r\n\tテーブル\r\n\t\t...\r\n\tビュー\r\n\t\t...\r\n"
              "\tプロシージャ\r\n\t\t...\r\n");

    // Expanding replaces the placeholder with table names; the view appears only under the views
    // folder.
    folder(0, 0)->setExpanded(true);
    const QStringList tables = childTexts(folder(0, 0));
    for (const char *name : {"items", "tags", "sale lines", "other"})
        EXPECT_TRUE(tables.contains(name)) << name;
    EXPECT_FALSE(tables.contains("cheap"));
    folder(0, 1)->setExpanded(true);
    EXPECT_EQ(childTexts(folder(0, 1)), QStringList{"cheap"});
    EXPECT_EQ(CPageDBInfo::SubItemText(folder(0, 1)), "ビュー\r\n\tcheap\r\n");

    // Levels decide the menus.
    struct MenuCase
    {
        QTreeWidgetItem *item;
        // Action texts in menu order; an empty string stands for a separator.
        QStringList labels;
    };
    // Tables get SELECT, INSERT, UPDATE and DELETE builders, views only the two SELECTs, folders
    // the copy and sub-item copy; only the root adds field search.
    const MenuCase menus[] = {
        {object(folder(0, 0), "items"),
         {"SELECT(*)文作成(&T)", "SELECT文作成（&S)", "INSERT文作成(&I)", "UPDATE文作成(&U)",
          "DELETE文作成(&D)", "", "ｺﾋﾟｰ(&C)\tCtrl+C", "", "最新の情報に更新(&R)"}},
        {object(folder(0, 1), "cheap"),
         {"SELECT(*)文作成(&T)", "SELECT文作成（&S)", "", "ｺﾋﾟｰ(&C)\tCtrl+C", "",
          "最新の情報に更新(&R)"}},
        {folder(0, 2), {"ｺﾋﾟｰ(&C)\tCtrl+C", "サブアイテムデータコピー(&S)", "",
                        "最新の情報に更新(&R)"}},
        {root(), {"ｺﾋﾟｰ(&C)\tCtrl+C", "サブアイテムデータコピー(&S)", "", "フィールド検索", "",
                  "最新の情報に更新(&R)"}},
    };
    for (const MenuCase &c : menus) {
        ASSERT_TRUE(c.item);
        select(c.item);
        // The returned menu is built for the current item and owned by the caller.
        std::unique_ptr<QMenu> menu(m_panel->contextMenu(nullptr));
        QStringList labels;
        for (QAction *action : menu->actions())
            labels.append(action->text());
        EXPECT_EQ(labels, c.labels) << c.item->text(0).toStdString();
    }
}

TEST_F(SchemaPanels, filter_applies_to_folders_opened_after_it)
{
    CChildFrame *frame = openSqlite(ShopSql);
    m_panel->setQueryWindow(frame);
    // Both the text box and the on/off button carry ObjectFilter's syntax help as tooltip.
    EXPECT_EQ(m_panel->filterEdit()->toolTip(), ObjectFilter::tooltip());
    EXPECT_EQ(m_panel->filterSwitch()->toolTip(), ObjectFilter::tooltip());

    m_panel->filterEdit()->setText("^T");
    // Only "tags" starts with a t, so "^T" matching it shows that matching ignores letter case.
    m_panel->ApplyFilter();
    // Applying a non-empty text turns the switch on by itself.
    EXPECT_TRUE(m_panel->filterSwitch()->isChecked());
    folder(0, 0)->setExpanded(true);
    EXPECT_EQ(childTexts(folder(0, 0)), QStringList{"tags"});

    // Switching off rebuilds with every folder closed, then unfiltered.
    m_panel->filterSwitch()->click();
    EXPECT_FALSE(m_panel->filterSwitch()->isChecked());
    EXPECT_FALSE(folder(0, 0)->isExpanded());
    folder(0, 0)->setExpanded(true);
    EXPECT_EQ(childTexts(folder(0, 0)).size(), 5); // with SQLite's own sqlite_schema

    // items matches "item", and "sale lines" holds both "al" and "li"; tags, other and the SQLite
    // catalogue table match neither alternative.
    m_panel->filterEdit()->setText("item | al & li");
    m_panel->ApplyFilter();
    folder(0, 0)->setExpanded(true);
    EXPECT_EQ(childTexts(folder(0, 0)), (QStringList{"items", "sale lines"}));

    // An empty text and Enter switch the filter off again.
    m_panel->filterEdit()->clear();
    m_panel->ApplyFilter();
    // Applying an empty text switches the filter off; a later click on the switch leaves it off,
    // as there is no text to filter by.
    EXPECT_FALSE(m_panel->filterSwitch()->isChecked());
    m_panel->filterSwitch()->click();
    EXPECT_FALSE(m_panel->filterSwitch()->isChecked());
}

TEST_F(SchemaPanels, statements_go_to_the_window_editor)
{
    CChildFrame *frame = openSqlite(ShopSql);
    m_panel->setQueryWindow(frame);
    folder(0, 0)->setExpanded(true);
    folder(0, 1)->setExpanded(true);

    select(object(folder(0, 0), "sale lines"));
    // For an object, currentSchema is its schema item's text and currentType follows from its
    // folder.
    EXPECT_EQ(m_panel->currentSchema(), "既定のスキーマ");
    EXPECT_EQ(m_panel->currentType(), "TABLE");
    // Emitting the tree's own signal acts like a double-click; the name is bracketed because of
    // its blank, and the line ends in CR LF.
    emit m_panel->tree()->itemDoubleClicked(object(folder(0, 0), "sale lines"), 0);
    EXPECT_EQ(frame->editor()->Text(), "SELECT * FROM [sale lines]\r\n");

    select(object(folder(0, 0), "items"));
    // Each later statement is appended after a blank line. The INSERT lists columns in table order
    // with a value per column: 0 for the integer key, '' for the NOT NULL text, and NULL for the
    // nullable numeric.
    m_panel->runCommand(Cmd::TreeInsert);
    EXPECT_EQ(frame->editor()->Text(),
              "SELECT * FROM [sale lines]\r\n\r\n"
              "INSERT INTO items(id, name, price) VALUES (0, '', NULL)\r\n");
    // The appended statement is left selected; selectedText ends the line with one character,
    // hence the comparison with a LF-terminated string.
    EXPECT_EQ(frame->editor()->editor()->textCursor().selectedText().size(),
              QString("INSERT INTO items(id, name, price) VALUES (0, '', NULL)\n").size());

    select(object(folder(0, 1), "cheap"));
    m_panel->runCommand(Cmd::TreeSelect);
    // For the view, TreeSelect names its columns instead of using *.
    EXPECT_TRUE(frame->editor()->Text().endsWith("\r\nSELECT id, name FROM cheap\r\n"));

    // Copy puts the item's text on the clipboard; Ctrl+C on the tree is that copy.
    m_panel->runCommand(Cmd::EditCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), "cheap");
    // Cleared so the key-press check cannot pass on the text left by the EditCopy above.
    QApplication::clipboard()->clear();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(m_panel->tree(), &key);
    EXPECT_EQ(QApplication::clipboard()->text(), "cheap");

    // The field search gets "すべて" from the root, else the current schema.
    select(root());
    m_panel->runCommand(Cmd::FieldSearch);
    select(root()->child(0));
    m_panel->runCommand(Cmd::FieldSearch);
    EXPECT_EQ(m_fieldSearches, (QStringList{"すべて", "既定のスキーマ"}));
}

TEST_F(SchemaPanels, formatted_and_executed_when_the_settings_say_so)
{
    // Both settings are turned on before the frame exists.
    AppSettings::instance().autoExec = 1;
    AppSettings::instance().qrySqlAutoBeaut = 1;
    CChildFrame *frame = openSqlite(ShopSql);
    frame->show();
    m_panel->setQueryWindow(frame);
    folder(0, 0)->setExpanded(true);
    select(object(folder(0, 0), "items"));
    // An INSERT only goes to the editor.
    m_panel->runCommand(Cmd::TreeInsert);
    EXPECT_TRUE(frame->editor()->Text().startsWith("INSERT"))
        << frame->editor()->Text().toStdString();
    EXPECT_FALSE(frame->IsExecuting());
    // No result page appears, so the INSERT was not run.
    EXPECT_EQ(frame->resultView()->pageCount(), 0);

    bool finished = false;
    // Connected before the command, so that even a fetch ending at once is seen.
    auto connection = QObject::connect(frame->execution(), &CQueryExecution::fetchEnded,
                                       [&finished] { finished = true; });
    m_panel->runCommand(Cmd::TreeSelectAll);
    QElapsedTimer timer;
    timer.start();
    // The fetch ends through the event loop, so events are pumped for up to 20 seconds; the
    // connection is removed before the captured flag goes out of scope.
    while (!finished && timer.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QObject::disconnect(connection);
    EXPECT_TRUE(finished);
    EXPECT_GE(frame->resultView()->pageCount(), 2); // the message tab and one result
}

TEST_F(SchemaPanels, each_connection_gets_its_pane_state_back)
{
    CChildFrame *first = openSqlite(ShopSql, "first.db");
    CChildFrame *second = openSqlite("CREATE TABLE alpha(a INTEGER);", "second.db");

    m_panel->setQueryWindow(first);
    // Only items begins with "ite", which is what the restored folder must still show later.
    m_panel->filterEdit()->setText("^ite");
    m_panel->ApplyFilter();
    folder(0, 0)->setExpanded(true);
    select(object(folder(0, 0), "items"));
    // Selecting a table loads it into the property panel, whose objectName then holds the table's
    // name.
    EXPECT_EQ(m_property->objectName(), "items");

    m_panel->setQueryWindow(second);
    // The second window starts with no filter, no switch and closed folders; nothing from the
    // first window carries over.
    EXPECT_EQ(m_panel->filterEdit()->text(), "");
    EXPECT_FALSE(m_panel->filterSwitch()->isChecked());
    EXPECT_FALSE(folder(0, 0)->isExpanded());

    m_panel->setQueryWindow(first);
    EXPECT_EQ(m_panel->filterEdit()->text(), "^ite");
    EXPECT_TRUE(m_panel->filterSwitch()->isChecked());
    ASSERT_TRUE(folder(0, 0)->isExpanded());
    // The filter is restored with the folder, so the reopened folder still lists only items.
    EXPECT_EQ(childTexts(folder(0, 0)), QStringList{"items"});
    // The selection is restored too.
    EXPECT_EQ(m_panel->currentObject(), "items");

    // No window, or an unconnected one: an empty tree and an empty property panel.
    m_panel->setQueryWindow(nullptr);
    EXPECT_EQ(m_panel->tree()->topLevelItemCount(), 0);
    // Detaching the window also empties the property panel's grid and name.
    EXPECT_EQ(m_property->grid()->rowCount(), 0);
    EXPECT_EQ(m_property->nameField()->text(), "");
}

TEST_F(SchemaPanels, refresh_reads_a_folder_again)
{
    CChildFrame *frame = openSqlite(ShopSql);
    m_panel->setQueryWindow(frame);
    folder(0, 0)->setExpanded(true);
    // A table made behind the catalogue's back shows after the folder's refresh only.
    CADODatabase writer;
    ASSERT_TRUE(writer.Open(frame->session()->GetConnectionText()));
    CADOCommand create(&writer, "CREATE TABLE zeta(z INTEGER)");
    ASSERT_TRUE(create.Execute()) << create.GetErrorText().toStdString();
    folder(0, 0)->setExpanded(false);
    folder(0, 0)->setExpanded(true);
    // Collapsing and expanding again reuses what was read before, so zeta is still absent.
    EXPECT_FALSE(childTexts(folder(0, 0)).contains("zeta"));
    select(folder(0, 0));
    m_panel->runCommand(Cmd::TreeRefresh);
    // Refreshing a folder rereads it and keeps it open.
    ASSERT_TRUE(folder(0, 0)->isExpanded());
    EXPECT_TRUE(childTexts(folder(0, 0)).contains("zeta"));

    // The root reloads the catalogue; the expanded folders come back open.
    CADOCommand second(&writer, "CREATE TABLE omega(o INTEGER)");
    ASSERT_TRUE(second.Execute());
    select(root());
    // Refreshing at the root reloads the whole catalogue and reopens the folders that were
    // expanded before.
    m_panel->runCommand(Cmd::TreeRefresh);
    ASSERT_TRUE(folder(0, 0)->isExpanded());
    EXPECT_TRUE(childTexts(folder(0, 0)).contains("omega"));

    // A closed connection leaves an unopened folder as it is.
    folder(0, 2)->setExpanded(false);
    // With the session closed, a folder never opened keeps its placeholder rather than being
    // emptied.
    frame->session()->Close();
    folder(0, 2)->setExpanded(true);
    EXPECT_EQ(childTexts(folder(0, 2)), QStringList{"..."});
}

TEST_F(SchemaPanels, property_panel_shows_columns_and_copies_names)
{
    CChildFrame *frame = openSqlite(ShopSql);
    m_panel->setQueryWindow(frame);
    m_property->setQueryWindow(frame);
    folder(0, 0)->setExpanded(true);
    select(object(folder(0, 0), "tags"));
    QTableWidget *grid = m_property->grid();
    // Seven columns for a table; functions get eight, as the PostgreSQL test shows.
    ASSERT_EQ(grid->columnCount(), 7);
    QStringList headers;
    for (int c = 0; c < 7; ++c)
        headers.append(grid->horizontalHeaderItem(c)->text());
    EXPECT_EQ(headers, (QStringList{"位置", "名前", "データ型", "サイズ(精度)", "NULL",
                                    "デフォルト", "説明"}));
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(m_property->nameField()->text(), "tags");
    EXPECT_EQ(m_property->dateCaption()->text(), "作成日：");
    // A table has a row-count field; views hide it.
    EXPECT_TRUE(m_property->rowCountField()->isVisibleTo(m_property));
    EXPECT_EQ(grid->item(1, 1)->text(), "tag");
    EXPECT_EQ(grid->item(0, 4)->text(), "×");
    // Row 0 is the item column; the NULL column shows "×", centred.
    EXPECT_EQ(grid->item(0, 4)->textAlignment(), int(Qt::AlignCenter));

    // "位置" sorts as numbers: 2 before 10.
    select(object(folder(0, 0), "sale lines"));
    ASSERT_EQ(grid->rowCount(), 11);
    // Descending puts 11 first; ascending puts 2 at row 1 and 10 at row 9, where a text sort would
    // put "10" before "2".
    grid->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(grid->item(0, 0)->text(), "11");
    grid->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(grid->item(1, 0)->text(), "2");
    EXPECT_EQ(grid->item(9, 0)->text(), "10");

    // Names of rows 2 and 4, each with CR LF; the statement uses the same selection.
    grid->clearSelection();
    grid->item(1, 1)->setSelected(true);
    grid->item(3, 1)->setSelected(true);
    // Only selected name cells count, in row order, each followed by CR LF.
    m_property->runCommand(Cmd::PropColumnNameCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), "b\r\nd\r\n");
    m_property->runCommand(Cmd::TreeSelect);
    // The property panel's statements come from the selected columns and, unlike the tree's, end
    // without CR LF.
    EXPECT_EQ(frame->editor()->Text(), "SELECT b, d FROM [sale lines]");
    m_property->runCommand(Cmd::TreeUpdate);
    // The same selected columns fill both SET and WHERE, with NULL placeholders.
    EXPECT_TRUE(frame->editor()->Text().endsWith(
        "UPDATE [sale lines] SET b = NULL, d = NULL WHERE b = NULL AND d = NULL"));
    grid->item(1, 0)->setSelected(true);
    m_property->runCommand(Cmd::EditCopy);
    // With a position cell also selected, the copy is row by row: cells of a row joined by a tab,
    // each row ending CR LF, so row 2 gives "2\tb" and row 4 gives "d".
    EXPECT_EQ(QApplication::clipboard()->text(), "2\tb\r\nd\r\n");

    // A view: no row count, only the SELECT in its menu.
    folder(0, 1)->setExpanded(true);
    select(object(folder(0, 1), "cheap"));
    EXPECT_FALSE(m_property->rowCountField()->isVisibleTo(m_property));
    std::unique_ptr<QMenu> menu(m_property->contextMenu(nullptr));
    QStringList labels;
    for (QAction *action : menu->actions())
        labels.append(action->text());
    // Empty strings are separators; the last action copies column names.
    EXPECT_EQ(labels, (QStringList{"SELECT文作成（&S)", "", "ｺﾋﾟｰ(&C)\tCtrl+C", "列名コピー(&F)"}));
}

TEST_F(SchemaPanels, object_list_and_field_search)
{
    CChildFrame *frame = openSqlite(ShopSql);
    QStringList questions;
    QList<QStringList> shown;
    // Static handlers stand in for the question box and for showing dialogs: the question is
    // always answered No, and each shown dialog's title and tab captions are recorded.
    CSelectObjectsDialog::setQuestionHandler([&](QWidget *, const QString &text) {
        questions << text;
        return false;
    });
    CSelectObjectsDialog::setShowHandler([&](CSelectObjectsDialog &dialog) {
        QStringList captions{dialog.windowTitle()};
        for (int i = 0; i < dialog.pages()->count(); ++i)
            captions << dialog.pages()->tabText(i);
        shown << captions;
    });
    // A No before the object list stops it before any query, so the session's schema cache stays
    // empty.
    frame->runCommand(Cmd::ObjectList);
    EXPECT_EQ(questions, QStringList{"データベースによって時間かかる場合がありますが、よろしいですか"});
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(frame->session()->SchemaCache().isEmpty()); // nothing was queried

    // TableList shows its dialog without asking first.
    frame->runCommand(Cmd::TableList);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].first(), "オブジェクトリスト");
    EXPECT_TRUE(shown[0].contains("Tables"));
    EXPECT_TRUE(shown[0].contains("Views"));

    QStringList messages;
    CDlgFieldSearch::setMessageHandler([&](QWidget *, const QString &text) { messages << text; });
    CDlgFieldSearch dialog(frame->session(), "nothing such");
    EXPECT_EQ(dialog.schemaList()->currentText(), "すべて");
    EXPECT_EQ(dialog.mode(), 1);
    // In mode 1 the first Search only posts a message and shows nothing; setting a field name and
    // mode 0 then shows a result dialog.
    dialog.Search();
    EXPECT_EQ(messages, QStringList{"検索するフィールド文字列を入力してください。"});
    dialog.fieldName()->setText("I");
    dialog.setMode(0);
    dialog.Search();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], (QStringList{"フィールド検索", "フィールドリスト"}));
    EXPECT_EQ(dialog.lastSchema(), "すべて");

    // Reset because the handlers capture locals of this test by reference.
    CSelectObjectsDialog::setQuestionHandler(nullptr);
    CSelectObjectsDialog::setShowHandler(nullptr);
    CDlgFieldSearch::setMessageHandler(nullptr);
}

// PostgreSQL: several schemas in catalogue order, names with blanks and Japanese letters,
// functions with parameters in the property panel, and a catalogue read that fails when the
// server ends the session: the folder stays empty and the status bar says why.
TEST_F(SchemaPanels, postgres_schemas_functions_and_a_lost_connection)
{
    SKIP_WITHOUT_POSTGRES();
    CChildFrame *frame = openFrame(TestSupport::postgresConnection());
    CADODatabase setUp;
    ASSERT_TRUE(setUp.Open(TestSupport::postgresConnection()));
    // The schema is dropped first, so leftovers from a run that stopped early do not break the
    // CREATE statements.
    for (const char *sql :
         {"DROP SCHEMA IF EXISTS \"qv_tree 社員\" CASCADE",
          "CREATE SCHEMA \"qv_tree 社員\"",
          "CREATE TABLE \"qv_tree 社員\".\"名簿 one\"(番号 integer PRIMARY KEY, 氏名 "
          "varchar(20) NOT NULL, rate numeric(5,0))",
          "CREATE VIEW \"qv_tree 社員\".v_名簿 AS SELECT 番号 FROM \"qv_tree 社員\".\"名簿 one\"",
          "CREATE FUNCTION \"qv_tree 社員\".f_tax(amount numeric, label text) RETURNS numeric "
          "AS 'SELECT amount' LANGUAGE sql"}) {
        CADOCommand command(&setUp, QString::fromUtf8(sql));
        ASSERT_TRUE(command.Execute()) << command.GetErrorText().toStdString();
    }
    m_panel->setQueryWindow(frame);
    m_property->setQueryWindow(frame);
    const QStringList schemas = childTexts(root());
    // Schemas come in catalogue order, so the test looks up its schema's index instead of assuming
    // a position.
    const qsizetype index = schemas.indexOf("qv_tree 社員");
    ASSERT_GE(index, 0);
    EXPECT_TRUE(schemas.contains("public"));
    QTreeWidgetItem *tables = folder(int(index), 0);
    tables->setExpanded(true);
    EXPECT_EQ(childTexts(tables), QStringList{"名簿 one"});
    folder(int(index), 1)->setExpanded(true);
    EXPECT_EQ(childTexts(folder(int(index), 1)), QStringList{"v_名簿"});
    QTreeWidgetItem *procedures = folder(int(index), 2);
    procedures->setExpanded(true);
    ASSERT_EQ(childTexts(procedures), QStringList{"f_tax"});

    select(tables->child(0));
    QTableWidget *grid = m_property->grid();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(1, 3)->text(), "20");
    // Size column: "20" for varchar(20) and "(5,0)" for numeric(5,0).
    EXPECT_EQ(grid->item(2, 3)->text(), "(5,0)");
    m_panel->runCommand(Cmd::TreeInsert);
    EXPECT_EQ(frame->editor()->Text(),
              "INSERT INTO qv_tree 社員.[名簿 one](番号, 氏名, rate) VALUES (0, '', NULL)\r\n");

    select(procedures->child(0));
    ASSERT_EQ(grid->columnCount(), 8);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "I/O");
    QStringList io;
    for (int row = 0; row < grid->rowCount(); ++row)
        io.append(grid->item(row, 3)->text());
    EXPECT_EQ(io, (QStringList{"R", "I", "I"}));
    std::unique_ptr<QMenu> menu(m_property->contextMenu(nullptr));
    EXPECT_EQ(menu->actions().last()->text(), "パラメータ名コピー(&F)");

    // The server ends the session: opening a folder reads nothing, the tree stays usable.
    // (the session ends itself, so that no other test's session on the server is touched)
    CADOCommand kill(frame->session(), "SELECT pg_terminate_backend(pg_backend_pid())");
    kill.Execute();
    m_status.clear();
    QTreeWidgetItem *publicTables = folder(int(schemas.indexOf("public")), 0);
    // On the ended session the read adds no children at all, not even the placeholder, and the
    // last status text is non-empty.
    publicTables->setExpanded(true);
    EXPECT_EQ(publicTables->childCount(), 0);
    ASSERT_FALSE(m_status.isEmpty());
    EXPECT_FALSE(m_status.last().isEmpty());
    select(publicTables);
    // The tree still answers for the folder after the failure.
    EXPECT_EQ(m_panel->currentType(), "TABLE");

    // Uses the separate setUp session, since the frame's session was ended above.
    CADOCommand drop(&setUp, "DROP SCHEMA \"qv_tree 社員\" CASCADE");
    EXPECT_TRUE(drop.Execute());
}
