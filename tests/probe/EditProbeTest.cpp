/*
 * Drives the probe's edit subcommand against a throwaway SQLite database and compares its standard
 * output in full. Edit builds the database from EditSql in a temporary directory and runs one
 * script per call. Each script line is a command such as type, select, undo or dump, and options
 * and the query go on the command line. The output pins command echoes marked "> ", message lines,
 * and a dump of every row and cell. Exit status 2 marks a bad script line or bad usage, and 1
 * marks a query that gives nothing to edit.
 */
#include "ProbeProcess.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// items has a primary key, a text column and an integer column whose row 2 is NULL; nokey has no
// key and serves only a statement that returns no rows.
const char *const EditSql = "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, n INT);"
                            "INSERT INTO items VALUES(1, 'a', 10), (2, 'b', NULL), (3, 'c', 30);"
                            "CREATE TABLE nokey(a TEXT);";

// The temporary directory lives as long as the fixture, so the database file exists for every run
// made through it.
struct Edit
{
    QTemporaryDir dir;
    QString connection;
    Edit()
    {
        connection = "Provider=SQLite;Data Source=" + TestSupport::makeSqliteFile(dir, EditSql);
    }
    // Arguments go in the order subcommand, options, connection, query. The default query reads
    // items in key order, so row indexes 0 to 2 hold ids 1 to 3.
    ProbeOutput run(const QString &script, const QStringList &options = {},
                    const QString &query = "SELECT * FROM items ORDER BY id")
    {
        return ProbeProcess::run(QStringList{"edit"} << options << connection << query, script);
    }
};

} // namespace

TEST(EditProbe, typing_deleting_adding_and_the_change_script)
{
    Edit edit;
    const ProbeOutput out = edit.run("model\n"
                                     "type 0 1 O'Neil\\tx\n"
                                     "type 0 0 1\n" // unchanged: nothing
                                     "select 1 0 1 2\n"
                                     "delete-rows\n"
                                     "add-rows\n"
                                     "type 3 0 4\n"
                                     "type 3 1 日本\n"
                                     "dump\n"
                                     "sql changes\n"
                                     "model\n");
    ASSERT_EQ(out.exitCode, 0) << out.errText().toStdString();
    // Typing 1 into a key that already holds 1 changes nothing, so the only UPDATE is for row 1's
    // name, with its quote doubled in the literal. Row index 1 holds id 2, so delete-rows gives
    // DELETE ... WHERE id = 2. The added row becomes an INSERT with NULL for the untyped n. The
    // dump marks untouched cells 1, the deleted row 4 and the added row 10.
    EXPECT_EQ(out.outText(),
              "> model: table=items type=TABLE keys=id mode=14 changes=0 undo=0 redo=0\n"
              "> dump: id\tname\tn\n"
              "1\t2\t3:1\t2:O'Neil\\tx\t3:10\n"
              "2\t4\t4:2\t4:b\t4:<NULL>\n"
              "3\t1\t1:3\t1:c\t1:30\n"
              "4\t10\t10:4\t10:日本\t10:<NULL>\n"
              "hidden: rows  cols \n"
              "> sql: UPDATE items SET name = 'O''Neil\\tx' WHERE id = 1\\r\\n"
              "DELETE FROM items WHERE id = 2\\r\\n"
              "INSERT INTO items(id, name, n) VALUES (4, '日本', NULL)\\r\\n\n"
              "> model: table=items type=TABLE keys=id mode=14 changes=1 undo=1 redo=0\n");
}

TEST(EditProbe, writeback_then_a_failing_one_and_undo_positions)
{
    Edit edit;
    const ProbeOutput out = edit.run("type 1 1 changed\n"
                                     "writeback\n"
                                     "model\n"
                                     "undo\n"
                                     "type 2 0 1\n" // duplicate key
                                     "writeback\n"
                                     "undo\n"
                                     "redo\n"
                                     "dump\n",
                                     {"--autocommit", "1"});
    ASSERT_EQ(out.exitCode, 0) << out.errText().toStdString();
    // With --autocommit 1 the first writeback commits and clears the change and undo counts, so
    // the next undo reports disabled.
    const QStringList lines = out.outText().split('\n');
    ASSERT_GE(lines.size(), 12) << out.outText().toStdString();
    EXPECT_EQ(lines[0], "> writeback: ok");
    EXPECT_EQ(lines[1], "message: データを更新しました");
    EXPECT_EQ(lines[2], "> model: table=items type=TABLE keys=id mode=14 changes=0 undo=0 redo=0");
    EXPECT_EQ(lines[3], "disabled");
    EXPECT_EQ(lines[4], "> writeback: failed");
    // Typing key 1 into row index 2, which holds id 3, collides with row 1, so the second
    // writeback fails.
    EXPECT_TRUE(lines[5].startsWith("message: データ更新できませんでした(Lineno: 3)\\n\\nコマンドエラー："))
        << lines[5].toStdString();
    // The failed writeback keeps the edit, so undo and redo both return to row 2, column 0. The
    // final dump still shows 1 in that row's id, while the committed "changed" carries the same
    // marks as untouched cells.
    EXPECT_EQ(lines[6], "> undo: 2 0");
    EXPECT_EQ(lines[7], "> redo: 2 0");
    EXPECT_EQ(lines[8], "> dump: id\tname\tn");
    EXPECT_EQ(lines[9], "1\t1\t1:1\t1:a\t1:10");
    EXPECT_EQ(lines[10], "2\t1\t1:2\t1:changed\t1:<NULL>");
    EXPECT_EQ(lines[11], "3\t2\t2:1\t3:c\t3:30");
}

TEST(EditProbe, paste_cut_marks_and_their_messages)
{
    Edit edit;
    const ProbeOutput out = edit.run("select 0 1 0 1\n"
                                     "paste x\\ty\\r\\nz\n"
                                     "select 0 1 1 2\n"
                                     "cut\n"
                                     "undo\n"
                                     "select-cells 0:2 2:1\n"
                                     "exclude\n"
                                     "exclude\n"
                                     "restore-function\n"
                                     "function now()\n"
                                     "function \n"
                                     "select-none\n"
                                     "exclude\n"
                                     "undo\n"
                                     "dump\n",
                                     {"--null-copy", "1"});
    ASSERT_EQ(out.exitCode, 0) << out.errText().toStdString();
    // The paste fills name and n of row 0 and name of row 1. With --null-copy 1, cut copies row
    // 1's NULL n as empty text, so the copied text ends in a tab. After the last undo, the pasted
    // values remain, and the two cells picked by select-cells carry mark 34.
    EXPECT_EQ(out.outText(),
              "> cut: x\\ty\\r\\nz\\t\n"
              "> undo: 0 1\n"
              "message: 選択したデータには除外セットできる項目がありませんでした\n"
              "message: 選択したデータには関数項目がありませんでした\n"
              "message: 関数名を入力指定ください\n"
              "disabled\n"
              "> undo: 0 2\n"
              "> dump: id\tname\tn\n"
              "1\t2\t3:1\t2:x\t34:y\n"
              "2\t2\t3:2\t2:z\t3:<NULL>\n"
              "3\t2\t3:3\t34:c\t3:30\n"
              "hidden: rows  cols \n");
}

TEST(EditProbe, bad_usage_and_unknown_commands_exit_2_with_the_line)
{
    Edit edit;
    ProbeOutput out = edit.run("model\nfrobnicate\n");
    EXPECT_EQ(out.exitCode, 2);
    EXPECT_TRUE(out.errText().contains("line 2")) << out.errText().toStdString();
    // Leaving out the query is bad usage as well.
    out = ProbeProcess::run({"edit", edit.connection}, QString());
    EXPECT_EQ(out.exitCode, 2);
    // A query without a result tab.
    out = edit.run("model\n", {}, "DELETE FROM nokey");
    // A DELETE gives no result to edit, so the probe exits 1, not 2.
    EXPECT_EQ(out.exitCode, 1);
}

TEST(EditProbe, read_only_cells_hidden_columns_and_escapes)
{
    Edit edit;
    const ProbeOutput out = edit.run("type 0 0 9\n"
                                     "select 0 1 0 1\n"
                                     "hide-cols\n"
                                     "select 0 0 0 1\n"
                                     "copy\n"
                                     "dump\n"
                                     "columns\n",
                                     {}, "SELECT 'p' AS a, 'q' || char(1) AS b");
    ASSERT_EQ(out.exitCode, 0) << out.errText().toStdString();
    const QString text = out.outText();
    // Literal columns have no table behind them, so typing is refused with read-only. Column b is
    // hidden before the copy, so copying row 0, columns 0 to 1, yields only p. char(1) is dumped
    // as the escape \x01.
    EXPECT_TRUE(text.startsWith("read-only\n"
                                "> copy: p\n"
                                "> dump: a\tb\n"
                                "1\t1\t1:p\t1:q\\x01\n"
                                "hidden: rows  cols 1\n"
                                "> columns: a:"))
        << text.toStdString();
}

TEST(EditProbe, copy_sql_from_cells_and_export_on_a_real_sqlite_file)
{
    Edit edit;
    QTemporaryDir out;
    const QString csv = out.filePath("items.csv");
    const ProbeOutput run = edit.run("select 0 0 1 2\n"
                                     "copy\n"
                                     "copy-header\n"
                                     "sql select-key-rows\n"
                                     "sql update\n"
                                     "select-cells 0:1 1:2\n"
                                     "copy-html\n"
                                     "export csv " + csv + "\n"
                                     "export tab " + out.filePath("gone/x.txt") + "\n",
                                     {"--null-copy", "1", "--copy-head-delimiter", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QStringList lines = run.outText().split('\n');
    // Seven lines each end in a newline, so the split gives an eighth, empty entry.
    ASSERT_EQ(lines.size(), 8) << run.outText().toStdString();
    EXPECT_EQ(lines[0], "> copy: 1\\ta\\t10\\r\\n2\\tb\\t");
    EXPECT_EQ(lines[1], "> copy-header: id,name,n");
    EXPECT_EQ(lines[2], "> sql: SELECT * FROM items WHERE id IN (1, 2)");
    EXPECT_EQ(lines[3], "> sql: UPDATE items SET id = 1, name = 'a', n = 10 WHERE id = 1;\\r\\n"
                        "UPDATE items SET id = 2, name = 'b', n = NULL WHERE id = 2;\\r\\n");
    // copy-html spans the rectangle between cells 0:1 and 1:2 and leaves cells outside the
    // selection blank. Row 0 gives a and an empty n; row 1 gives an empty name and its NULL n as
    // empty text.
    EXPECT_EQ(lines[4], "> copy-html: name\\tn\\r\\na\\t\\r\\n\\t");
    EXPECT_TRUE(lines[5].startsWith("> html: Version:1.0\\r\\nStartHTML:000089\\r\\n"));
    EXPECT_TRUE(lines[5].endsWith("</HTML>\\r\\n\\x00"));
    EXPECT_TRUE(lines[5].contains("<caption align=left><b>items</b></caption>"));
    // Exporting into a directory that does not exist yields a message, and the run still exits 0.
    EXPECT_EQ(lines[6], "message: " + out.filePath("gone/x.txt")
                            + " には無効なパスが含まれています。");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // With --copy-head-delimiter 1 the header is comma-separated, as copy-header showed. The CSV
    // has CRLF line ends and writes the NULL as nothing.
    EXPECT_EQ(file.readAll(), "id,name,n\r\n1,a,10\r\n2,b,\r\n3,c,30\r\n");
}

TEST(EditProbe, table_name_answers_once_and_no_answer_cancels)
{
    Edit edit;
    const ProbeOutput run = edit.run("select 0 0 1 0\n"
                                     "sql select-item-rows\n"
                                     "table-name\n"
                                     "sql select-item-rows\n"
                                     "table-name t2\n"
                                     "sql delete\n",
                                     {}, "SELECT id, name FROM items WHERE id < 3 UNION SELECT 9, 'z'");
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // The UNION result has no single table. Of the three sql commands, the first prints the
    // placeholder, the one after an empty table-name prints nothing, and the one after table-name
    // t2 uses t2. The DELETE matches on both columns, id and name.
    EXPECT_EQ(run.outText(),
              "> sql: SELECT * FROM <table name> WHERE id IN (1, 2)\n"
              "> sql: DELETE FROM t2 WHERE id = 1 AND name = 'a';\\r\\n"
              "DELETE FROM t2 WHERE id = 2 AND name = 'b';\\r\\n\n");
}

TEST(EditProbe, sorting_jump_find_count_and_replace)
{
    Edit edit;
    const ProbeOutput out = edit.run("sort-rownumber\n"
                                     "select 0 2 0 2\n"
                                     "sort asc\n" // a NULL comes first, by its marker
                                     "dump\n"
                                     "sort-custom 1-\n"
                                     "jump 999999 2\n"
                                     "find - b\n"
                                     "count - a\n"
                                     "find n ID\n"
                                     "replace-all - b\\tbb\n"
                                     "find-previous\n"
                                     "find a zz\n"
                                     "select-none\n"
                                     "sort desc\n"
                                     "undo\n"
                                     "dump\n");
    ASSERT_EQ(out.exitCode, 0) << out.errText().toStdString();
    // After sort-custom 1- the rows run c, b, a, so b is found at row 1. replace-all then changes
    // one cell, and the final undo takes that replacement back while the row order stays. sort
    // desc with nothing selected reports disabled.
    EXPECT_EQ(out.outText(), "> dump: id\tname\tn\n"
                             "2\t1\t1:2\t1:b\t1:<NULL>\n"
                             "1\t1\t1:1\t1:a\t1:10\n"
                             "3\t1\t1:3\t1:c\t1:30\n"
                             "hidden: rows  cols \n"
                             "> jump: 2 1\n"
                             "> find: 1 1\n"
                             "message: 文字列  'a'  が 1 個見つかりました\n"
                             "> find: -1 0\n"
                             "message:  1 個のアイテムを置換しました。\n"
                             "> find: 1 1\n"
                             "message: 文字列  'zz'  が見つかりません\n"
                             "disabled\n"
                             "> undo: 1 1\n"
                             "> dump: id\tname\tn\n"
                             "3\t1\t1:3\t1:c\t1:30\n"
                             "2\t1\t1:2\t1:b\t1:<NULL>\n"
                             "1\t1\t1:1\t1:a\t1:10\n"
                             "hidden: rows  cols \n");
    // A find whose first word is x is rejected as a bad script line.
    EXPECT_EQ(edit.run("find x y\n").exitCode, 2);
}

TEST(EditProbe, fill_null_and_their_messages)
{
    Edit edit;
    const ProbeOutput out = edit.run("fill method=2\n"
                                     "select 0 1 2 1\n"
                                     "fill method=2 kind=1 from=1 zero=1 digits=3\n"
                                     "fill method=2 kind=2 dateinc=101 dateunit=0\n"
                                     "dump\n"
                                     "fill method=2 kind=2 datefrom=2008/01/31 dateunit=1\n"
                                     "dump\n"
                                     "undo\n"
                                     "select 0 0 2 0\n"
                                     "null\n"
                                     "select 0 1 1 2\n"
                                     "null\n"
                                     "select 2 1 2 1\n"
                                     "fill method=0 kind=0 text=a\\x20b\n"
                                     "dump\n");
    ASSERT_EQ(out.exitCode, 0) << out.errText().toStdString();
    // fill with no selection reports disabled. A dateinc of 101 with dateunit=0 is outside the
    // first range in the message, -100 to 100, so the cells keep 001 to 003. Monthly steps from
    // 2008/01/31 give 02/29 and 03/31, each held to its month's end. The key column takes no NULL,
    // and a cell that was already NULL keeps mark 3.
    EXPECT_EQ(out.outText(),
              "disabled\n"
              "message: 日付の増分値は次の範囲で指定してください。\\n年: -100 ～ 100\\n月: -1200 ～ "
              "1200\\n日: -36500 ～ 36500\\n時: -21474836 ～ 21474836\\n分: -214748364 ～ "
              "214748364\\n秒: -1073741823 ～ 1073741823\n"
              "> dump: id\tname\tn\n"
              "1\t2\t3:1\t2:001\t3:10\n"
              "2\t2\t3:2\t2:002\t3:<NULL>\n"
              "3\t2\t3:3\t2:003\t3:30\n"
              "hidden: rows  cols \n"
              "> dump: id\tname\tn\n"
              "1\t2\t3:1\t2:2008/01/31\t3:10\n"
              "2\t2\t3:2\t2:2008/02/29\t3:<NULL>\n"
              "3\t2\t3:3\t2:2008/03/31\t3:30\n"
              "hidden: rows  cols \n"
              "> undo: 0 1\n"
              "message: 選択したデータにはNULLをセットできる項目がありませんでした\n"
              "> dump: id\tname\tn\n"
              "1\t2\t3:1\t2:<NULL>\t2:<NULL>\n"
              "2\t2\t3:2\t2:<NULL>\t3:<NULL>\n"
              "3\t2\t3:3\t2:a b\t3:30\n"
              "hidden: rows  cols \n");
}
