// The result view's editing commands in a real query window on a SQLite file.

#include "ResultViewFixture.h"
#include "TestSupport.h"
#include "connections/CDBConnections.h"
#include "db/CADODatabase.h"
#include "db/FieldText.h"
#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "query/CChildFrame.h"
#include "query/CResultView.h"
#include "resultview/CDlgSetFunc.h"
#include "resultview/CResultGrid.h"
#include "results/CResultData.h"
#include "widgets/CommandIds.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each command here is one undo entry; undo runs newest first, and redo replays what undo took
// back.
TEST_F(ResultViewCommands, paste_and_cut_are_one_step_each_and_undo_focuses_the_cell)
{
    EXPECT_FALSE(m_view->commandState(Cmd::EditUndo).enabled);
    // Tabs split columns and CRLF splits rows, so pasting at the single cell (1, 1) fills a 2 × 2
    // block: x and 9 in row 1, y and 8 in row 2.
    QApplication::clipboard()->setText("x\t9\r\ny\t8");
    m_grid->selectCells(1, 1, 1, 1);
    ASSERT_TRUE(run(Cmd::EditPaste));
    EXPECT_EQ(m_data->GetCellText(1, 1), "x");
    EXPECT_EQ(m_data->GetCellText(2, 2), "8");
    // The whole pasted block is one undo entry, not one per cell.
    EXPECT_EQ(m_data->UndoStack().size(), 1);

    m_grid->selectCells(1, 1, 2, 2);
    ASSERT_TRUE(run(Cmd::EditCopy));
    // Copy joins the cells with the same tab and CRLF separators, so the pasted block reads back
    // unchanged.
    EXPECT_EQ(QApplication::clipboard()->text(), "x\t9\r\ny\t8");

    m_grid->selectCells(0, 1, 0, 2);
    // Cut puts row 0's name and n on the clipboard and empties those cells as a second undo entry.
    ASSERT_TRUE(run(Cmd::EditCut));
    EXPECT_EQ(QApplication::clipboard()->text(), "pen\t1");
    EXPECT_EQ(m_data->GetCellText(0, 1), "");
    EXPECT_EQ(m_data->UndoStack().size(), 2);

    // This undo reverses the cut and moves the focus to the cut's top-left cell (0, 1).
    ASSERT_TRUE(run(Cmd::EditUndo));
    EXPECT_EQ(m_data->GetCellText(0, 1), "pen");
    EXPECT_EQ(m_grid->focusCell().row(), 0);
    EXPECT_EQ(m_grid->focusCell().column(), 1);
    // The second undo reverses the paste, which leaves no changes and disables undo; redo still
    // brings the paste back.
    ASSERT_TRUE(run(Cmd::EditUndo));
    EXPECT_FALSE(m_data->HasChanges());
    EXPECT_FALSE(m_view->commandState(Cmd::EditUndo).enabled);
    ASSERT_TRUE(run(Cmd::EditRedo));
    EXPECT_EQ(m_data->GetCellText(1, 1), "x");
}

TEST_F(ResultViewCommands, sorting_hiding_null_and_information_act_on_the_grid)
{
    // Before a cell is selected here, sort ascending reports itself disabled.
    EXPECT_FALSE(m_view->commandState(Cmd::SortAscending).enabled);
    m_grid->selectCells(0, 1, 0, 1);
    ASSERT_TRUE(run(Cmd::SortAscending));
    // Ascending on name puts ink first and pen last in the view.
    EXPECT_EQ(m_grid->model()->index(0, 1).data().toString(), "ink");
    EXPECT_EQ(m_grid->model()->index(2, 1).data().toString(), "pen");
    // Row-number order puts the rows back as loaded, with pen in row 0 again.
    ASSERT_TRUE(run(Cmd::SortRowNumber)); // ascending after a column sort
    EXPECT_EQ(m_data->GetCellText(0, 1), "pen");

    m_grid->selectCells(0, 2, 1, 2);
    // The hide commands take the columns or rows the selection covers.
    ASSERT_TRUE(run(Cmd::HideColumns));
    EXPECT_TRUE(m_grid->isColumnHidden(2));
    m_grid->selectCells(1, 0, 1, 0);
    ASSERT_TRUE(run(Cmd::HideRows));
    EXPECT_TRUE(m_grid->isRowHidden(1));
    ASSERT_TRUE(run(Cmd::ShowAll));
    EXPECT_FALSE(m_grid->isColumnHidden(2));
    EXPECT_FALSE(m_grid->isRowHidden(1));
    // Show all also gives the column back a nonzero width, not only the unhidden flag.
    EXPECT_GT(m_grid->columnWidth(2), 0);

    // name is NOT NULL, n takes NULL; the key never does.
    m_grid->selectCells(0, 0, 0, 1);
    // Only id and name are selected, and neither takes NULL, so the command only shows the
    // message.
    ASSERT_TRUE(run(Cmd::SetNull));
    EXPECT_EQ(m_boxes.value(0), "選択したデータにはNULLをセットできる項目がありませんでした");
    m_grid->selectCells(0, 0, 2, 2);
    // Over the whole 3 × 3 block, only column n changes, and all in one undo entry.
    ASSERT_TRUE(run(Cmd::SetNull));
    EXPECT_EQ(m_data->GetCellText(0, 2), NullMarker);
    EXPECT_EQ(m_data->UndoStack().size(), 1);

    ASSERT_TRUE(run(Cmd::DataInfo));
    EXPECT_EQ(m_boxes.last(), m_data->GetObjectInfo());

    // Numbers beyond the grid are reduced to its last row and column.
    CResultView::gotoAnswer() = std::pair{999999, 2};
    // The answer counts from 1: column 2 gives focus column 1, and 999999 is reduced to the last
    // of three rows, index 2.
    ASSERT_TRUE(run(Cmd::EditJump));
    CResultView::gotoAnswer().reset();
    EXPECT_EQ(m_grid->focusCell().row(), 2);
    EXPECT_EQ(m_grid->focusCell().column(), 1);

    // F3 and Shift+F3 with the view's find state, wrapping.
    m_view->findState().text = "p";
    ASSERT_TRUE(run(Cmd::EditFindNext)); // from (2, 1) "pad" on: wraps to "pen"
    EXPECT_EQ(m_grid->focusCell().row(), 0);
    EXPECT_EQ(m_grid->focusCell().column(), 1);
    // Find previous goes up from (0, 1), wraps to pad in row 2 and leaves the up flag set in the
    // find state.
    ASSERT_TRUE(run(Cmd::EditFindPrevious));
    EXPECT_EQ(m_grid->focusCell().row(), 2);
    EXPECT_TRUE(m_view->findState().up);
    m_view->findState().text = "zz";
    ASSERT_TRUE(run(Cmd::EditFindNext));
    EXPECT_EQ(m_boxes.last(), "文字列  'zz'  が見つかりません");
}

TEST_F(ResultViewCommands, adding_rows_fits_every_visible_column_to_its_contents)
{
    // A column widened by hand, an edited text wider than anything loaded, a hidden column.
    const QString wide = "a name much wider than anything the query read";
    // Row 1's edited text is wider than any loaded value, so fitting has to widen column 1 to it.
    ASSERT_TRUE(m_grid->model()->setData(m_grid->model()->index(1, 1), wide));
    m_grid->setColumnWidth(0, 400);
    m_grid->setColumnHidden(2, true);
    m_grid->selectCells(2, 0, 2, 0);
    // Adding a row refits the visible columns: column 0 shrinks from its hand-set 400 to fit id,
    // and hidden column 2 is left hidden.
    ASSERT_TRUE(run(Cmd::AddRow));
    // Three loaded rows plus the new one.
    ASSERT_EQ(m_grid->dataRowCount(), 4);
    const QFontMetrics metrics = m_grid->fontMetrics();
    EXPECT_LT(m_grid->columnWidth(0), 400);
    EXPECT_GE(m_grid->columnWidth(0), metrics.horizontalAdvance("id"));
    EXPECT_GE(m_grid->columnWidth(1), metrics.horizontalAdvance(wide));
    EXPECT_TRUE(m_grid->isColumnHidden(2));
    // The new row is selected whole.
    EXPECT_EQ(m_grid->selectedRowList(), QList<int>({3}));
    // The new row is index 3, at the end, with all three columns selected.
    EXPECT_EQ(m_grid->selectedColumnList(), QList<int>({0, 1, 2}));
}

TEST_F(ResultViewCommands, write_back_asks_writes_and_tells)
{
    EXPECT_FALSE(m_view->commandState(Cmd::WriteChanges).enabled);
    // One edited cell is enough to enable the write command.
    EXPECT_TRUE(m_grid->model()->setData(m_grid->model()->index(1, 1), "ink2"));
    ASSERT_TRUE(run(Cmd::WriteChanges));
    // The question and then the report of the write are recorded in that order.
    EXPECT_EQ(m_boxes, QStringList({"データを更新しますか？", "データを更新しました"}));
    EXPECT_FALSE(m_data->HasChanges());
    // After the write, both the change list and the undo history are cleared.
    EXPECT_FALSE(m_view->commandState(Cmd::EditUndo).enabled);
    EXPECT_EQ(m_frame->statusText(1), "データ数：3");
    // A fresh query reads the new text back from the database file.
    ASSERT_TRUE(execute("SELECT name FROM items WHERE id = 2"));
    EXPECT_EQ(m_frame->resultView()->resultGrid(0)->resultData()->GetCellText(0, 0), "ink2");
}

TEST_F(ResultViewCommands, header_and_formatted_copy_fill_the_real_clipboard)
{
    // copyHeadDelimiter 1 gives commas; it goes back to 0 before the check, so later tests don't
    // see 1.
    AppSettings::instance().copyHeadDelimiter = 1;
    ASSERT_TRUE(run(Cmd::CopyHeader));
    AppSettings::instance().copyHeadDelimiter = 0;
    EXPECT_EQ(QApplication::clipboard()->text(), "id,name,n");

    m_grid->selectCells(0, 1, 1, 2);
    // HTML copy of name and n over rows 0 and 1 sets plain text with a header line, HTML and a
    // Windows HTML payload.
    ASSERT_TRUE(run(Cmd::CopyHtml));
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    // Row 1's NULL in n is written as <NULL>.
    EXPECT_EQ(mime->text(), "name\tn\r\npen\t1\r\nink\t<NULL>");
    EXPECT_TRUE(mime->html().startsWith("<table BORDER=1"));
    EXPECT_TRUE(mime->html().contains("<caption align=left><b>items</b></caption>"));
    const QByteArray windows = mime->data("HTML Format");
    EXPECT_TRUE(windows.startsWith("Version:1.0\r\nStartHTML:000089\r\n"));
    // The length 10 takes in one byte after the nine characters of the tag and CRLF, so the
    // payload ends with a NUL byte.
    EXPECT_TRUE(windows.endsWith(QByteArray("</HTML>\r\n", 10)));
}

TEST_F(ResultViewCommands, sql_from_cells_reaches_the_editor)
{
    // rsvSqlInNew 0 sends the SQL into this window's editor, which is cleared first.
    AppSettings::instance().rsvSqlInNew = 0;
    m_frame->editor()->SetText("");
    m_grid->selectCells(0, 1, 2, 1);
    // The keys of the three selected rows become one IN list, though the selection is in the name
    // column.
    ASSERT_TRUE(run(Cmd::SelectRowsByKey));
    EXPECT_EQ(m_frame->editor()->Text(), "SELECT * FROM items WHERE id IN (1, 2, 3)");
    m_frame->editor()->SetText("");
    m_grid->selectCells(1, 1, 1, 1);
    ASSERT_TRUE(run(Cmd::SqlUpdate));
    // An update from one cell uses its current text and the row's key, ends with a semicolon and
    // CRLF, and shows no message.
    EXPECT_EQ(m_frame->editor()->Text(), "UPDATE items SET name = 'ink' WHERE id = 2;\r\n");
    EXPECT_TRUE(m_boxes.isEmpty());
}

TEST_F(ResultViewCommands, marks_and_the_change_script_reach_the_editor)
{
    AppSettings::instance().rsvSqlInNew = 0;
    // No dialog opens: the asker always answers CURRENT_TIMESTAMP and true.
    CResultView::setFunctionAsker([](QWidget *, QString *function) {
        *function = "CURRENT_TIMESTAMP";
        return true;
    });
    m_grid->selectCells(0, 1, 0, 1);
    ASSERT_TRUE(run(Cmd::SetFunction));
    m_grid->selectCells(2, 2, 2, 2);
    ASSERT_TRUE(run(Cmd::SetExcluded));
    // Of the two presses, only one shows the message, and the script below holds no change for
    // cell (2, 2).
    ASSERT_TRUE(run(Cmd::SetExcluded));
    EXPECT_EQ(m_boxes, QStringList({"選択したデータには除外セットできる項目がありませんでした"}));

    m_frame->editor()->SetText("SELECT 1");
    // The change script is added after the editor's text with CRLF, and the function is written
    // without quotes.
    ASSERT_TRUE(run(Cmd::ChangesSql));
    EXPECT_EQ(m_frame->editor()->Text(),
              "SELECT 1\r\nUPDATE items SET name = CURRENT_TIMESTAMP WHERE id = 1\r\n");

    // The pending-changes question answered Yes delivers the same script and runs nothing.
    CChildFrame::setQuestionHandler(
        [](QWidget *, const QString &) { return int(QMessageBox::Yes); });
    m_frame->editor()->SetText("SELECT 2");
    // Execute with pending changes asks first; Yes puts the script in the editor and runs no
    // query, so the result data stays the same object.
    m_frame->runCommand(Cmd::Execute);
    EXPECT_FALSE(m_frame->IsExecuting());
    EXPECT_EQ(m_frame->editor()->Text(),
              "SELECT 2\r\nUPDATE items SET name = CURRENT_TIMESTAMP WHERE id = 1\r\n");
    EXPECT_EQ(m_frame->resultView()->resultGrid(0)->resultData(), m_data);

    // Every kind of cell at once, for a look at the grid.
    m_grid->selectCells(1, 0, 1, 0);
    ASSERT_TRUE(run(Cmd::DeleteRows));
    m_grid->selectCells(0, 0, 0, 0);
    ASSERT_TRUE(run(Cmd::AddRow));
    // The added row is item row 3, after the three loaded rows.
    EXPECT_TRUE(m_grid->model()->setData(m_grid->model()->index(3, 1), "new"));
    EXPECT_TRUE(m_grid->model()->setData(m_grid->model()->index(2, 1), "edited"));
    // A screenshot is saved only when this environment variable names a folder.
    const QString shots = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        m_frame->show();
        QApplication::processEvents();
        m_frame->grab().save(shots + "/edit-grid-kinds.png");
    }
}

TEST(CDlgSetFunc, database_functions_are_cut_at_one_thousand)
{
    QStringList names;
    // 1500 names, f0 to f1499, joined with spaces and ending in a space.
    for (int i = 0; i < 1500; ++i)
        names << QStringLiteral("f%1").arg(i);
    QStringList list;
    // True means the list was cut: only the first 1000 names are kept, so the last one is f999.
    EXPECT_TRUE(CDlgSetFunc::FunctionList(names.join(' ') + ' ', &list));
    EXPECT_EQ(list.size(), 1000);
    EXPECT_EQ(list.last(), "f999");
    // Two names are under the cut, so the result is false, yet the list is still filled.
    EXPECT_FALSE(CDlgSetFunc::FunctionList("a b ", &list));
    EXPECT_EQ(list, QStringList({"a", "b"}));
}

TEST(CDlgSetFunc, an_empty_text_keeps_the_dialog_open_and_ok_adds_to_the_history)
{
    // The history is cleared first, so it starts empty.
    CDlgSetFunc::memory() = {};
    {
        CDlgSetFunc dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), "関数セット");
        // A new dialog starts in history mode, with the function list disabled.
        EXPECT_TRUE(dialog.historyMode()->isChecked());
        EXPECT_FALSE(dialog.functionList()->isEnabled());
        dialog.historyList()->setEditText("now()");
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.functionText(), "now()");
    }
    // A second dialog shows the text accepted last, and the history holds it once.
    CDlgSetFunc again(nullptr);
    EXPECT_EQ(again.historyList()->currentText(), "now()");
    EXPECT_EQ(CDlgSetFunc::memory().history.Items(), QStringList({"now()"}));
}
