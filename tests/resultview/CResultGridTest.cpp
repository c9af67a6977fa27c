/*
 * Tests the result grid over a CResultData. ResultTableModel::lookOf turns row and cell flags into
 * the AppSettings colours and a bold weight. CResultGrid shows a model only after setLoaded, with
 * header texts and images, read-only rules, in-place edits as undo groups, and sizes and
 * selections. makeModel builds a table T with a numeric id, a nullable name holding a NULL in row
 * 1, and an unwritable data column of binary markers.
 */
#include "db/FieldText.h"
#include "platform/AppSettings.h"
#include "resultview/CResultGrid.h"
#include "resultview/ResultTableModel.h"
#include "results/CResultData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// keys goes to SetKeyColumns. An empty list, or a name not among the columns, changes what the
// grid lets the user edit, as the last tests show.
std::shared_ptr<CResultData> makeModel(const QStringList &keys = {"id"})
{
    auto model = std::make_shared<CResultData>();
    model->BeginColumns(3);
    model->SetTableName("T");
    model->SetObjectType("TABLE");
    model->SetKeyColumns(keys);
    ResultColumn id;
    id.valueClass = ResultColumn::Numeric;
    ResultColumn name;
    name.valueClass = ResultColumn::Other;
    name.nullable = 1;
    ResultColumn blob;
    blob.valueClass = ResultColumn::Other;
    blob.writable = 0;
    model->AddColumnName("id");
    model->SetColumnInfo(0, id);
    model->AddColumnName("name");
    model->SetColumnInfo(1, name);
    model->AddColumnName("data");
    model->SetColumnInfo(2, blob);
    model->AddRow({"1", "a", BinaryMarker});
    model->AddRow({"2", NullMarker, BinaryMarker});
    model->AddRow({"3", "c", BinaryMarker});
    model->SetColumnWidths({2, 6, 8});
    return model;
}

} // namespace

TEST(ResultTableModel, colours_follow_flags_later_rules_winning)
{
    const AppSettings &s = AppSettings::instance();
    struct Case
    {
        int flags;
        QString text;
        QColor background;
        QColor foreground;
    };
    // Each case gives the flags and the cell text with the expected background and text colour,
    // where an empty QColor means no text colour. For example, 6 gets the deleted colour just as 4
    // does, so that rule wins over the modified colour that 2 gives, and 3 falls back to the plain
    // cell colour.
    const QList<Case> cases = {
        {1, "x", s.rsCellColor.color(), {}},
        {0, "x", s.rsCellColor.color(), {}},
        {2, "x", s.rsModifiedColor.color(), {}},
        {3, "x", s.rsCellColor.color(), {}}, // unchanged cell of a modified row
        {4, "x", s.rsDeletedColor.color(), {}},
        {6, "x", s.rsDeletedColor.color(), {}},
        {8, "x", s.rsInsertedColor.color(), {}},
        {2 | 0x20, "x", s.rsAutoBgColor.color(), s.rsAutoColor.color()},
        {2 | 0x40, "f()", s.rsModifiedColor.color(), s.rsCellFuncColor.color()},
        {1, NullMarker, s.rsCellColor.color(), s.rsNullColor.color()},
        {2 | 0x20, VariantMarker, s.rsAutoBgColor.color(), s.rsNullColor.color()},
    };
    for (const Case &c : cases) {
        const ResultTableModel::CellLook look = ResultTableModel::lookOf(c.flags, c.text);
        // The flags are printed on failure to name the case.
        EXPECT_EQ(look.background, c.background) << c.flags;
        EXPECT_EQ(look.foreground, c.foreground) << c.flags;
    }
}

TEST(ResultTableModel, weight_comes_only_from_the_colours_finally_applied)
{
    AppSettings &s = AppSettings::instance();
    // A copy of every setting, restored at the end, because the test changes the shared instance.
    const AppSettings saved = s;
    // BoldFlag is a bit in ColorRef's value: bold sets it and plain clears it, leaving the colour
    // itself alone.
    const auto bold = [](ColorRef c) { return ColorRef{c.value | ColorRef::BoldFlag}; };
    const auto plain = [](ColorRef c) { return ColorRef{c.value & ~ColorRef::BoldFlag}; };
    s.rsModifiedColor = bold(s.rsModifiedColor);
    s.rsDeletedColor = plain(s.rsDeletedColor);
    s.rsInsertedColor = plain(s.rsInsertedColor);
    s.rsAutoBgColor = plain(s.rsAutoBgColor);
    s.rsAutoColor = plain(s.rsAutoColor);
    s.rsCellFuncColor = bold(s.rsCellFuncColor);
    s.rsCellColor = plain(s.rsCellColor);
    s.rsNullColor = plain(s.rsNullColor);
    struct Case
    {
        int flags;
        QString text;
        bool bold;
    };
    // After these changes the modified colour is the only bold background and the function colour
    // the only bold text colour, so bold depends on which colours lookOf ends with.
    const QList<Case> cases = {
        {2, "x", true},             // the bold modified colour is applied
        {6, "x", false},            // ... but the deleted colour overrides it
        {10, "x", false},           // ... and so does the inserted colour
        {3, "x", false},            // an unchanged cell of a modified row
        {2 | 0x20, "x", false},     // excluded: both colours replaced
        {2 | 0x40, "f()", true},    // a bold text colour over a bold background
        {4 | 0x40, "f()", true},    // the text colour alone
        {2, NullMarker, true},      // the plain NULL colour leaves the bold background
        {6, NullMarker, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResultTableModel::lookOf(c.flags, c.text).bold, c.bold) << c.flags;
    // Now the NULL text colour is the only bold one: a NULL over the deleted background is bold,
    // while plain text there is not.
    s.rsModifiedColor = plain(s.rsModifiedColor);
    s.rsCellFuncColor = plain(s.rsCellFuncColor);
    s.rsNullColor = bold(s.rsNullColor);
    EXPECT_TRUE(ResultTableModel::lookOf(6, NullMarker).bold);
    EXPECT_FALSE(ResultTableModel::lookOf(6, "x").bold);
    // Restores the shared settings for the tests that follow.
    s = saved;
}

TEST(CResultGrid, shows_the_model_with_headers_images_and_read_only_rules)
{
    auto data = makeModel();
    CResultGrid grid(data);
    QAbstractItemModel *model = grid.model();
    // The model shows no rows before setLoaded.
    EXPECT_EQ(model->rowCount(), 0); // nothing shown while loading
    grid.setLoaded();
    ASSERT_EQ(grid.dataRowCount(), 3);
    EXPECT_TRUE(grid.isEditable());
    EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "name");
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "1");
    // A NullMarker cell shows AppSettings' nullData text, and a BinaryMarker cell shows <Binary>.
    EXPECT_EQ(model->index(1, 1).data().toString(), AppSettings::instance().nullData);
    EXPECT_EQ(model->index(0, 2).data().toString(), "<Binary>");
    // The numeric column aligns right and the text column left.
    EXPECT_TRUE(model->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_TRUE(model->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
    // The key column and the corner images; the unwritable column is read-only.
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, ResultTableModel::ImageRole).toInt(), 0);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, ResultTableModel::ImageRole).toInt(), -1);
    // The sort keys of the model give the sorted columns their images.
    CResultData::SortKey key;
    key.column = 0;
    key.ascending = false;
    data->SetSortSpec({key});
    // Once the sort spec names column 0 in descending order, that column's image changes from 0 to
    // 8.
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, ResultTableModel::ImageRole).toInt(), 8);
    EXPECT_EQ(grid.tableModel()->cornerImage(), 0);
    EXPECT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);

    // An in-place edit is one group around SetCell.
    QSignalSpy begun(&grid, &CResultGrid::editGroupBegun);
    QSignalSpy ended(&grid, &CResultGrid::editGroupEnded);
    // setData wraps SetCell in one group, emitting begun and ended once each and leaving one undo
    // step.
    EXPECT_TRUE(model->setData(model->index(2, 1), "changed"));
    EXPECT_EQ(begun.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(data->GetCellText(2, 1), "changed");
    EXPECT_EQ(data->UndoStack().size(), 1);
    EXPECT_EQ(model->headerData(2, Qt::Vertical, ResultTableModel::ImageRole).toInt(), 2);
    EXPECT_EQ(model->index(2, 1).data(Qt::BackgroundRole).value<QColor>(),
              AppSettings::instance().rsModifiedColor.color());
    // Committing the same text again is no edit.
    EXPECT_FALSE(model->setData(model->index(2, 1), "changed"));
    EXPECT_EQ(begun.count(), 1);

    // DeleteRow and AddRows change only the data, and refreshRows makes the view take up the
    // fourth row.
    data->DeleteRow(0, true);
    data->AddRows(1);
    grid.refreshRows();
    EXPECT_EQ(grid.dataRowCount(), 4);
    EXPECT_EQ(model->headerData(0, Qt::Vertical, ResultTableModel::ImageRole).toInt(), 4);
    EXPECT_EQ(model->headerData(3, Qt::Vertical, ResultTableModel::ImageRole).toInt(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Vertical, ResultTableModel::ImageRole).toInt(), 1);
    // The deleted row's cells are no longer editable.
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

TEST(CResultGrid, the_corner_cell_shows_the_object_information)
{
    auto data = makeModel();
    CResultGrid grid(data);
    // This size, together with the 260-pixel header, leaves the corner button room for text beside
    // its image.
    grid.resize(600, 300);
    grid.setLoaded();
    auto *corner = grid.findChild<QAbstractButton *>();
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->text(), data->GetObjectInfo());
    EXPECT_EQ(corner->toolTip(), data->GetObjectInfo().trimmed());
    // With room beside the image the text is drawn after it, far beyond where a centred image
    // would end.
    grid.verticalHeader()->setFixedWidth(260);
    grid.setEnabled(true); // as the result view does once the tab shows
    grid.show();
    QApplication::processEvents();
    // The button's own rendering is scanned from x 150 on, and more than 20 pixels with a gray
    // below 100 show that text was drawn there.
    const QImage image = corner->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 150; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    }
    EXPECT_GT(dark, 20) << corner->width() << "x" << corner->height();
}

TEST(CResultGrid, a_result_without_all_keys_is_not_edited_in_place)
{
    // The key column other is not in the result, so nothing is editable and setData refuses.
    CResultGrid grid(makeModel({"id", "other"}));
    grid.setLoaded();
    EXPECT_FALSE(grid.isEditable());
    EXPECT_EQ(grid.tableModel()->cornerImage(), 1);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.model()->setData(grid.model()->index(0, 1), "x"));
}

TEST(CResultGrid, sizes_of_zero_hide_and_selections_read_back)
{
    CResultGrid grid(makeModel());
    grid.setLoaded();
    // Size 0 hides the column and any other size shows it again; a row's size of 0 reads back as
    // 0.
    grid.setColumnSize(1, 0);
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnSize(1), 0);
    grid.setColumnSize(1, 55);
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnSize(1), 55);
    grid.setRowSize(2, 0);
    EXPECT_EQ(grid.rowSize(2), 0);
    grid.setRowSize(2, 30);
    EXPECT_EQ(grid.rowSize(2), 30);

    // selectCells takes top, left, bottom and right, here rows 0 to 1 and columns 1 to 2, with the
    // focus on the top-left cell.
    grid.selectCells(0, 1, 1, 2);
    int top, left, bottom, right;
    ASSERT_TRUE(grid.selectionRange(&top, &left, &bottom, &right));
    EXPECT_EQ(QList<int>({top, left, bottom, right}), QList<int>({0, 1, 1, 2}));
    EXPECT_EQ(grid.selectedRowList(), QList<int>({0, 1}));
    EXPECT_EQ(grid.focusCell(), grid.model()->index(0, 1));
    // A whole column selects every row, and a whole row every column.
    grid.selectWholeColumn(0);
    EXPECT_EQ(grid.selectedRowList(), QList<int>({0, 1, 2}));
    EXPECT_EQ(grid.selectedColumnList(), QList<int>({0}));
    grid.selectWholeRow(2);
    EXPECT_EQ(grid.selectedColumnList(), QList<int>({0, 1, 2}));
}

TEST(CResultGrid, new_rows_of_an_insert_only_result_take_values)
{
    // With no key columns the result is insert-only: fetched rows stay read-only, and new rows
    // take values in writable columns.
    CResultGrid grid(makeModel({}));
    grid.setLoaded();
    EXPECT_EQ(grid.resultData()->GetEditMode(), CResultData::EditInsert);
    EXPECT_FALSE(grid.isEditable());
    grid.resultData()->AddRows(1);
    grid.refreshRows();
    QAbstractItemModel *model = grid.model();
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    // Row 3 is the added row, after the three fetched ones.
    EXPECT_TRUE(model->flags(model->index(3, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(3, 2)) & Qt::ItemIsEditable); // not writable
    EXPECT_TRUE(model->setData(model->index(3, 1), "typed"));
    EXPECT_EQ(grid.resultData()->GetCellText(3, 1), "typed");
}
