// The result view's dialogs (custom sort, sizes, find and replace, bulk data set and its
// progress window, grid font) and the visible-row map, in a real query window on SQLite.

#include "../connections/ModalDriver.h"
#include "ResultViewFixture.h"
#include "db/FieldText.h"
#include "resultview/CDlgDataSort.h"
#include "resultview/CDlgFillProgress.h"
#include "resultview/CDlgGridFind.h"
#include "resultview/CDlgGridItemSize.h"
#include "resultview/CDlgSetData.h"
#include "resultview/ResultTableModel.h"
#include "results/ResultFill.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

QAbstractButton *buttonOf(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
        if (b->text() == text)
            return b;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

void click(QWidget *dialog, const QString &text)
{
    if (QAbstractButton *b = buttonOf(dialog, text))
        b->click();
}

QStringList itemsOf(const QTreeWidget *view)
{
    QStringList texts;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        texts << view->topLevelItem(i)->text(0);
    return texts;
}

bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

QStringList columnTexts(const CResultData &data, int col)
{
    QStringList texts;
    for (int r = 0; r < data.GetDisplayRowCount(); ++r)
        texts << data.GetCellText(r, col);
    return texts;
}

} // namespace

TEST_F(ResultViewCommands, custom_sort_dialog_moves_columns_and_turns_directions)
{
    m_grid->selectCells(0, 2, 0, 2);
    ModalDriver driver;
    QStringList before, after;
    driver.expect("ソート順設定", [&](QWidget *w) {
        auto *dialog = static_cast<CDlgDataSort *>(w);
        before = itemsOf(dialog->unsortedList()) + QStringList{"|"}
            + itemsOf(dialog->sortList());
        EXPECT_TRUE(w->findChild<QLabel *>() != nullptr);
        bool note = false;
        for (QLabel *label : w->findChildren<QLabel *>())
            note = note
                || label->text()
                       == "ソート列にダブルクリック(double click)すれば昇順、降順が変更できます";
        EXPECT_TRUE(note);
        // name to the sort list, to the top, then descending by a double click.
        dialog->unsortedList()->topLevelItem(1)->setSelected(true);
        click(w, ">");
        dialog->sortList()->clearSelection();
        dialog->sortList()->topLevelItem(1)->setSelected(true);
        click(w, "∧");
        Q_EMIT dialog->sortList()->itemDoubleClicked(dialog->sortList()->topLevelItem(0), 0);
        after = itemsOf(dialog->unsortedList()) + QStringList{"|"} + itemsOf(dialog->sortList());
        static_cast<QDialog *>(w)->accept();
    });
    ASSERT_TRUE(run(Cmd::SortCustom));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(before, QStringList({"id", "name", "|", "n"}));
    EXPECT_EQ(after, QStringList({"id", "|", "name", "n"}));
    EXPECT_EQ(columnTexts(*m_data, 1), QStringList({"pen", "pad", "ink"}));
    ASSERT_EQ(m_data->GetSortSpec().size(), 2);
    EXPECT_FALSE(m_data->GetSortSpec()[0].ascending);
    EXPECT_EQ(m_grid->tableModel()->columnImage(1), 6);

    // Cancel changes nothing; an empty sort list sorts with every row equal.
    driver.expect("ソート順設定", [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    ASSERT_TRUE(run(Cmd::SortCustom));
    EXPECT_EQ(m_data->GetSortSpec().size(), 2);
    driver.expect("ソート順設定", [](QWidget *w) {
        click(w, "<<");
        static_cast<QDialog *>(w)->accept();
    });
    ASSERT_TRUE(run(Cmd::SortCustom));
    EXPECT_TRUE(m_data->GetSortSpec().isEmpty());
    EXPECT_TRUE(driver.unexpected.isEmpty());
}

TEST_F(ResultViewCommands, size_dialogs_show_the_range_and_set_every_selected_item)
{
    m_grid->setColumnSize(1, 50);
    m_grid->setColumnSize(2, 70);
    m_grid->selectCells(0, 1, 1, 2);
    ModalDriver driver;
    QString title, range, check;
    bool checked = false;
    int start = -1;
    driver.expect("列幅設定", [&](QWidget *w) {
        title = w->windowTitle();
        range = w->findChild<QLabel *>("range")->text();
        check = w->findChild<QCheckBox *>()->text();
        checked = w->findChild<QCheckBox *>()->isChecked();
        start = static_cast<CDlgGridItemSize *>(w)->size();
        static_cast<CDlgGridItemSize *>(w)->setSize(64);
        static_cast<QDialog *>(w)->accept();
    });
    ASSERT_TRUE(run(Cmd::ColumnWidth));
    EXPECT_EQ(range, "50 - 70");
    EXPECT_EQ(check, "非表示列も含む");
    EXPECT_TRUE(checked);
    EXPECT_EQ(start, 50);
    EXPECT_EQ(m_grid->columnSize(1), 64);
    EXPECT_EQ(m_grid->columnSize(2), 64);

    // Rows: a height, then 0 hides them.
    driver.expect("行の高さ設定", [&](QWidget *w) {
        check = w->findChild<QCheckBox *>()->text();
        static_cast<CDlgGridItemSize *>(w)->setSize(33);
        static_cast<QDialog *>(w)->accept();
    });
    ASSERT_TRUE(run(Cmd::RowHeight));
    EXPECT_EQ(check, "非表示行も含む");
    EXPECT_EQ(m_grid->rowSize(0), 33);
    EXPECT_EQ(m_grid->rowSize(1), 33);
    EXPECT_NE(m_grid->rowSize(2), 33);
    driver.expect("行の高さ設定", [&](QWidget *w) {
        range = w->findChild<QLabel *>("range")->text();
        static_cast<CDlgGridItemSize *>(w)->setSize(0);
        static_cast<QDialog *>(w)->accept();
    });
    ASSERT_TRUE(run(Cmd::RowHeight));
    EXPECT_EQ(range, "33 - 33");
    EXPECT_TRUE(m_grid->isRowHidden(0));
    EXPECT_TRUE(m_grid->isRowHidden(1));
    EXPECT_EQ(m_grid->model()->rowCount(), 1);
    // Shown again, a row keeps the height it was given.
    ASSERT_TRUE(run(Cmd::ShowAll));
    EXPECT_EQ(m_grid->rowSize(0), 33);
    EXPECT_TRUE(driver.unexpected.isEmpty());
}

TEST_F(ResultViewCommands, find_dialog_finds_counts_replaces_and_keeps_its_state)
{
    // F3 without a search text opens the find dialog with the selection's text.
    m_grid->selectCells(2, 1, 2, 1);
    ASSERT_TRUE(run(Cmd::EditFindNext));
    CDlgGridFind *dialog = m_view->findDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "データ部検索");
    EXPECT_EQ(dialog->findEdit()->text(), "pad");
    EXPECT_FALSE(dialog->isModal());
    EXPECT_FALSE(m_view->commandState(Cmd::EditFind).enabled);
    EXPECT_FALSE(m_view->commandState(Cmd::EditReplace).enabled);

    dialog->findEdit()->setText("p");
    click(dialog, "次を検索(&F)"); // from (2, 1) on, wrapping to "pen"
    EXPECT_EQ(m_grid->gridState().focusCell(), (ResultGridState::Cell{0, 1}));
    for (QRadioButton *radio : dialog->findChildren<QRadioButton *>()) {
        if (radio->text() == "上へ(&U)")
            radio->setChecked(true);
    }
    click(dialog, "計数(&K)");
    EXPECT_EQ(m_boxes.last(), "文字列  'p'  が 2 個見つかりました");
    EXPECT_FALSE(dialog->options().up); // counting sets the direction down
    EXPECT_FALSE(m_view->findState().up);
    dialog->findEdit()->setText("zz");
    click(dialog, "次を検索(&F)");
    EXPECT_EQ(m_boxes.last(), "文字列  'zz'  が見つかりません");
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_view->findDialog());
    EXPECT_EQ(m_view->findState().text, "zz"); // the state outlives the dialog

    // Replace: the previous texts, one undo step per press and one for replace all.
    m_view->findState().text = "p";
    m_view->findState().replacement = "P";
    m_grid->clearSelection();
    ASSERT_TRUE(run(Cmd::EditReplace));
    dialog = m_view->findDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "データ部置換");
    EXPECT_EQ(dialog->findEdit()->text(), "p");
    EXPECT_EQ(dialog->replaceEdit()->text(), "P");
    click(dialog, "すべて置換(&A)");
    EXPECT_EQ(m_boxes.last(), " 2 個のアイテムを置換しました。");
    EXPECT_EQ(columnTexts(*m_data, 1), QStringList({"Pen", "ink", "Pad"}));
    EXPECT_EQ(m_data->UndoStack().size(), 1);
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_view->commandState(Cmd::EditFind).enabled);
}

TEST_F(ResultViewCommands, bulk_set_dialog_follows_method_rules_and_checks_entries)
{
    ModalDriver driver;
    QStringList seen;
    m_grid->selectCells(0, 1, 2, 1);
    driver.expect("一括データセット", [&](QWidget *w) {
        auto *dialog = static_cast<CDlgSetData *>(w);
        dialog->setMethod(0);
        dialog->setKind(1); // a number is not a kind of the fixed value
        seen << QString::number(dialog->kind());
        dialog->setMethod(1); // text becomes number
        seen << QString::number(dialog->kind());
        EXPECT_FALSE(dialog->entry("text")->isEnabled());
        EXPECT_TRUE(dialog->entry("to")->isEnabled());
        EXPECT_FALSE(w->findChild<QGroupBox *>()->isVisibleTo(w));
        dialog->setMethod(2);
        EXPECT_TRUE(w->findChild<QGroupBox *>()->isVisibleTo(w));
        EXPECT_EQ(w->findChild<QGroupBox *>()->title(), "連続データセットオプション");
        EXPECT_FALSE(dialog->entry("to")->isEnabled());
        // Months beyond the bound: the message, the focus on the entry, the dialog open.
        w->findChild<QComboBox *>()->setCurrentIndex(1);
        dialog->entry("dateinc")->setText("1201");
        click(w, "セットする");
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(dialog->entry("dateinc")->hasFocus() || !w->isActiveWindow());
        dialog->entry("dateinc")->setText("1");
        dialog->setKind(1);
        dialog->entry("from")->setText("1");
        dialog->entry("increment")->setText("1");
        dialog->entry("digits")->setText("3");
        w->findChild<QCheckBox *>()->setChecked(true);
        click(w, "セットする");
    });
    ASSERT_TRUE(run(Cmd::OtherDataSet));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(seen, QStringList({"0", "1"}));
    ASSERT_FALSE(m_boxes.isEmpty());
    EXPECT_TRUE(m_boxes.first().contains("月: -1200 ～ 1200")) << m_boxes.first().toStdString();
    EXPECT_EQ(columnTexts(*m_data, 1), QStringList({"001", "002", "003"}));
    EXPECT_EQ(m_data->UndoStack().size(), 1);

    // The dialog comes back with the values it was confirmed with; "閉じる" sets nothing.
    driver.expect("一括データセット", [&](QWidget *w) {
        seen << static_cast<CDlgSetData *>(w)->entry("digits")->text();
        click(w, "閉じる");
    });
    ASSERT_TRUE(run(Cmd::OtherDataSet));
    EXPECT_EQ(seen.last(), "3");
    EXPECT_EQ(m_data->UndoStack().size(), 1);
    EXPECT_TRUE(driver.unexpected.isEmpty());
}

TEST_F(ResultViewCommands, a_large_fill_steps_under_its_progress_window_and_can_be_cancelled)
{
    // 2,500 rows × 2 writable columns: 5,000 cells.
    ASSERT_TRUE(execute("SELECT * FROM big"));
    CResultGrid *grid = m_view->resultGrid(0);
    auto data = grid->resultData();
    ASSERT_EQ(data->GetDisplayRowCount(), 2500);
    grid->selectCells(0, 1, 2499, 2);
    ASSERT_TRUE(run(Cmd::SetCurrentDate));
    ASSERT_TRUE(m_view->isFilling());
    CDlgFillProgress *progress = m_view->fillProgress();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->windowTitle(), "データセット中…");
    EXPECT_FALSE(progress->isModal());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(m_view->commandState(Cmd::EditUndo).enabled);
    // Nothing is set before the first step; the event loop runs between steps.
    EXPECT_EQ(m_view->fill().Processed(), 0);
    ASSERT_TRUE(waitFor([this] { return m_view->fill().Processed() >= 200; }));
    EXPECT_EQ(progress->value(), 201);
    click(progress, "キャンセル");
    EXPECT_FALSE(m_view->isFilling());
    QApplication::processEvents();
    EXPECT_FALSE(m_view->fillProgress());

    const QString today = ResultFill::NowText(ResultFill::NowDate);
    int changed = 0;
    for (int r = 0; r < 2500; ++r)
        for (int c = 1; c <= 2; ++c)
            changed += data->GetCellText(r, c) == today;
    EXPECT_EQ(changed, 200);
    // Row by row: the first 100 rows' both cells.
    EXPECT_EQ(data->GetCellText(99, 2), today);
    EXPECT_EQ(data->GetCellText(100, 1), "a");
    EXPECT_EQ(data->UndoStack().size(), 1);
    ASSERT_TRUE(run(Cmd::EditUndo));
    EXPECT_FALSE(data->HasChanges());

    // Run to its end: every cell, one step.
    grid->selectCells(0, 1, 1199, 1);
    ASSERT_TRUE(run(Cmd::SetCurrentDate));
    ASSERT_TRUE(waitFor([this] { return !m_view->isFilling(); }));
    EXPECT_EQ(data->GetCellText(1199, 1), today);
    EXPECT_EQ(data->GetCellText(1199, 2), "b");
    EXPECT_EQ(data->UndoStack().size(), 1);
}

TEST_F(ResultViewCommands, grid_font_goes_to_the_setting_and_every_grid)
{
    const LogFont before = AppSettings::instance().qGridFont;
    CChildFrame other;
    CResultView *otherView = other.resultView();
    otherView->AddResultPage();
    ModalDriver driver;
    QFont chosen = m_grid->font();
    chosen.setPointSize(chosen.pointSize() + 5);
    driver.expect("フォント", [&](QWidget *w) {
        static_cast<QFontDialog *>(w)->setCurrentFont(chosen);
        static_cast<QDialog *>(w)->accept();
    });
    CResultView::GridFontCommand(m_frame);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(AppSettings::instance().qGridFont.toQFont().pointSize(), chosen.pointSize());
    EXPECT_EQ(m_grid->font().pointSize(), chosen.pointSize());
    EXPECT_EQ(otherView->resultGrid(0)->font().pointSize(), chosen.pointSize());
    AppSettings::instance().qGridFont = before;
    CResultView::ApplyGridFontToAll();
}

// Hidden rows leave the item model; every command still speaks of display rows.
TEST_F(ResultViewCommands, commands_use_display_rows_with_rows_hidden)
{
    ASSERT_TRUE(execute("SELECT * FROM many"));
    CResultGrid *grid = m_view->resultGrid(0);
    auto data = grid->resultData();
    ResultTableModel *model = grid->tableModel();
    // Hide rows 3, 4 and 10 with a selection of single cells.
    grid->setHiddenRows({3, 4, 10});
    EXPECT_EQ(model->rowCount(), 17);
    EXPECT_EQ(model->index(3, 1).data().toString(), "r5");
    EXPECT_EQ(model->headerData(3, Qt::Vertical).toString(), data->GetRowNumberText(5));
    EXPECT_EQ(grid->dataRowCount(), 20);

    // A rectangle over visible rows 2 and 5 covers the hidden rows between, as a drag does;
    // copying leaves the hidden ones out.
    grid->selectCells(2, 1, 5, 1);
    const ResultGridState state = grid->gridState();
    EXPECT_EQ(state.selectionRange().top, 2);
    EXPECT_EQ(state.selectionRange().bottom, 5);
    EXPECT_EQ(state.selectedRows(true), QList<int>({2, 5}));
    ASSERT_TRUE(run(Cmd::EditCopy));
    EXPECT_EQ(QApplication::clipboard()->text(), "r2\r\nr5");

    // Typing into item row 3 edits display row 5.
    EXPECT_TRUE(model->setData(model->index(3, 1), "five"));
    EXPECT_EQ(data->GetCellText(5, 1), "five");

    // Find moves to display rows; a match in a hidden row gets the next visible focus.
    m_view->findState().text = "r11";
    grid->selectCells(0, 1, 0, 1);
    ASSERT_TRUE(run(Cmd::EditFindNext));
    EXPECT_EQ(grid->gridState().focusCell(), (ResultGridState::Cell{11, 1}));
    EXPECT_EQ(grid->currentIndex().row(), 8);

    // Jump into a hidden row lands on the next visible one.
    CResultView::gotoAnswer() = std::pair{11, 2}; // display row 10
    ASSERT_TRUE(run(Cmd::EditJump));
    CResultView::gotoAnswer().reset();
    EXPECT_EQ(grid->gridState().focusCell().row, 11);

    // Sorting keeps the hidden positions; hide and show by the commands.
    grid->selectCells(0, 1, 0, 1);
    ASSERT_TRUE(run(Cmd::SortDescending));
    EXPECT_TRUE(grid->isRowHidden(3));
    EXPECT_EQ(model->index(0, 1).data().toString(), "r9");
    grid->selectCells(0, 0, 0, 0);
    ASSERT_TRUE(run(Cmd::HideRows));
    EXPECT_EQ(grid->hiddenRows(), QList<int>({0, 3, 4, 10}));
    // Show rows around a selection of display row 1: the hidden row 0 above it.
    grid->selectCells(1, 0, 1, 0);
    ASSERT_TRUE(run(Cmd::ShowRows));
    EXPECT_EQ(grid->hiddenRows(), QList<int>({3, 4, 10}));
    ASSERT_TRUE(run(Cmd::ShowAll));
    EXPECT_TRUE(grid->hiddenRows().isEmpty());
    EXPECT_EQ(model->rowCount(), 20);
    // A new row while rows are hidden shows at the bottom.
    grid->setHiddenRows({1});
    grid->selectCells(0, 0, 0, 0);
    ASSERT_TRUE(run(Cmd::AddRow));
    EXPECT_EQ(model->rowCount(), 20);
    EXPECT_EQ(model->displayRow(19), 20);
}
