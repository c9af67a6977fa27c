/*
 * Tests the undo and redo history of CResultData. Each test builds a small result with makeModel
 * and changes it through helpers that wrap one call in BeginUndoGroup/EndUndoGroup, so that the
 * call becomes one undo step. Then it checks cell text, row state and the position that Undo or
 * Redo returns, compared as a (row, col) pair. The pair is (-1, -1) when there is no step or
 * nothing to focus. SetDisplayOrder reorders the grid between steps to show that a step follows
 * its row key rather than the display row.
 */
#include "ResultTestModels.h"

#include <gtest/gtest.h>

using namespace ResultTestModels;

namespace {
// id (numeric key), name (nullable text), five fetched rows.
std::unique_ptr<CResultData> fiveRows()
{
    // Numeric id first, nullable text name second. The five fetched rows have keys 0 to 4 in fetch
    // order, so after the reversed order {4, 3, 2, 1, 0} display row 0 is key 4.
    return makeModel({{"id", numeric()}, {"name", text(true)}},
                     {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}, {"5", "e"}});
}

// Wraps a single SetCell in its own undo group so it is recorded as exactly one step. The mark
// defaults to MarkPlain, and the last SetCell argument is passed through unchanged.
void edit(CResultData &model, int row, int col, const QString &text,
          int mark = CResultData::MarkPlain)
{
    model.BeginUndoGroup();
    model.SetCell(row, col, text, mark, false);
    model.EndUndoGroup();
}

// Same pattern for a deletion: one DeleteRow call is one undo step.
void deleteRow(CResultData &model, int row)
{
    model.BeginUndoGroup();
    model.DeleteRow(row, false);
    model.EndUndoGroup();
}

// Flattens a Position so EXPECT_EQ can compare it with std::make_pair and print both sides on
// failure.
std::pair<int, int> pos(CResultData::Position p)
{
    return {p.row, p.col};
}
} // namespace

// Undoing the only edit returns to the fetched state: HasChanges goes false, the row is
// RowUnchanged, and the step moves to the redo side. Redo puts the text back and marks the row
// RowModified again.
TEST(CResultDataUndo, undoing_the_only_edit_of_a_row_leaves_it_unchanged)
{
    auto model = fiveRows();
    edit(*model, 1, 1, "x");
    EXPECT_TRUE(model->CanUndo());
    EXPECT_EQ(pos(model->Undo()), std::make_pair(1, 1));
    EXPECT_FALSE(model->HasChanges());
    EXPECT_EQ(model->GetRowState(1), CResultData::RowUnchanged);
    EXPECT_FALSE(model->CanUndo());
    EXPECT_TRUE(model->CanRedo());
    EXPECT_EQ(pos(model->Redo()), std::make_pair(1, 1));
    EXPECT_EQ(model->GetCellText(1, 1), "x");
    EXPECT_EQ(model->GetRowState(1), CResultData::RowModified);
}

// Row 0 carries two steps. Undoing the second restores only the name cell, and the row stays
// RowModified because the id edit is still applied.
TEST(CResultDataUndo, a_row_that_earlier_steps_change_stays_modified)
{
    auto model = fiveRows();
    edit(*model, 0, 0, "10");
    edit(*model, 0, 1, "x");
    model->Undo();
    EXPECT_EQ(model->GetRowState(0), CResultData::RowModified);
    EXPECT_EQ(model->GetCellText(0, 0), "10");
    EXPECT_EQ(model->GetCellText(0, 1), "a");
}

// After the second order {2, 4, 0, 1, 3}, key 4 sits at display row 1. Undo therefore reports (1,
// 1) and restores the fetched 'e' there, not at the display row that was edited.
TEST(CResultDataUndo, steps_follow_the_row_key_through_a_new_sort_order)
{
    auto model = fiveRows();
    model->SetDisplayOrder({4, 3, 2, 1, 0});
    edit(*model, 0, 1, "x"); // key 4
    model->SetDisplayOrder({2, 4, 0, 1, 3});
    EXPECT_EQ(pos(model->Undo()), std::make_pair(1, 1));
    EXPECT_EQ(model->GetCellText(1, 1), "e");
    EXPECT_FALSE(model->HasChanges());

    // A deleted row of a sorted grid is the same row again after undo and redo.
    deleteRow(*model, 2); // key 0
    // Under the same order, display row 2 is key 0 with fetched id 1. Undoing its deletion reports
    // column 0 of that row.
    EXPECT_EQ(pos(model->Undo()), std::make_pair(2, 0));
    EXPECT_EQ(model->GetRowState(2), CResultData::RowUnchanged);
    // Redo replays a row insertion taken back: the position is the row above.
    EXPECT_EQ(pos(model->Redo()), std::make_pair(1, 0));
    // A deleted fetched row stays on display at its place with its fetched id, now marked
    // RowDeleted.
    EXPECT_EQ(model->GetRowState(2), CResultData::RowDeleted);
    EXPECT_EQ(model->GetCellText(2, 0), "1");
}

TEST(CResultDataUndo, added_rows_go_and_come_back_in_one_step)
{
    auto model = fiveRows();
    model->AddRows(3);
    ASSERT_EQ(model->GetDisplayRowCount(), 8);
    // AddRows(3) records one step, however many rows it adds.
    EXPECT_EQ(model->UndoStack().size(), 1);
    // Removing the first added row reports the row above it.
    EXPECT_EQ(pos(model->Undo()), std::make_pair(4, 0));
    EXPECT_EQ(model->GetDisplayRowCount(), 5);
    EXPECT_FALSE(model->HasChanges());
    // Redo replays the inverted step: its first entry is the last row.
    EXPECT_EQ(pos(model->Redo()), std::make_pair(7, 0));
    EXPECT_EQ(model->GetDisplayRowCount(), 8);
    // Re-added rows come back as RowInserted, with the numeric column showing 0 and the nullable
    // text column empty.
    for (int row = 5; row < 8; ++row) {
        EXPECT_EQ(model->GetRowState(row), CResultData::RowInserted);
        EXPECT_EQ(model->GetCellText(row, 0), "0");
        EXPECT_EQ(model->GetCellText(row, 1), "");
    }

    // Rows added to an empty result: undo removes the first row, which focuses nothing.
    auto empty = makeModel({{"id", numeric()}}, {});
    empty->AddRows(1);
    EXPECT_EQ(pos(empty->Undo()), std::make_pair(-1, -1));
}

// Runs once with the later-deleted inserted row carrying a typed name and an exclusion mark, and
// once bare. This shows undo restores both its place among the added rows and whatever state it
// had.
TEST(CResultDataUndo, a_deleted_inserted_row_returns_to_its_place_with_its_state)
{
    for (const bool edited : {false, true}) {
        auto model = fiveRows();
        model->AddRows(3); // keys 5, 6, 7
        if (edited) {
            edit(*model, 6, 1, "typed");
            edit(*model, 6, 0, "", CResultData::MarkExcluded);
        }
        // Row 7 gets text so the test can follow the row after the deleted one: it moves up to row
        // 6 on deletion and back to row 7 on undo.
        edit(*model, 7, 1, "last");
        deleteRow(*model, 6);
        ASSERT_EQ(model->GetDisplayRowCount(), 7);
        EXPECT_EQ(model->GetCellText(6, 1), "last");
        // Row number text is the one-based display position: display row 6 shows 7, and after the
        // undo display row 7 shows 8.
        EXPECT_EQ(model->GetRowNumberText(6), "7");

        EXPECT_EQ(pos(model->Undo()), std::make_pair(6, 0));
        ASSERT_EQ(model->GetDisplayRowCount(), 8);
        EXPECT_EQ(model->GetCellText(7, 1), "last");
        EXPECT_EQ(model->GetRowNumberText(7), "8");
        QString text;
        // GetCell returns flag bits and writes the text through the pointer. Only CellExcludedFlag
        // is checked here.
        const int flags = model->GetCell(6, 0, &text);
        if (edited) {
            // Row states are bit flags: an inserted row that was also edited has both bits set.
            EXPECT_EQ(model->GetRowState(6), CResultData::RowInserted | CResultData::RowModified);
            EXPECT_EQ(model->GetCellText(6, 1), "typed");
            EXPECT_TRUE(flags & CResultData::CellExcludedFlag);
        } else {
            EXPECT_EQ(model->GetRowState(6), CResultData::RowInserted);
            EXPECT_EQ(model->GetCellText(6, 1), "");
            EXPECT_FALSE(flags & CResultData::CellExcludedFlag);
        }
        // Redo deletes it again.
        model->Redo();
        EXPECT_EQ(model->GetDisplayRowCount(), 7);
        EXPECT_EQ(model->GetCellText(6, 1), "last");
    }
}

TEST(CResultDataUndo, deleting_a_modified_row_twice_makes_two_steps)
{
    auto model = fiveRows();
    edit(*model, 2, 1, "x");
    deleteRow(*model, 2);
    deleteRow(*model, 2);
    // Each DeleteRow records its own step even on a row already deleted. Three undos then walk
    // back through modified-and-deleted, modified, and unchanged.
    EXPECT_EQ(model->UndoStack().size(), 3);
    const int modified = CResultData::RowModified;
    model->Undo();
    EXPECT_EQ(model->GetRowState(2), modified | CResultData::RowDeleted);
    model->Undo();
    EXPECT_EQ(model->GetRowState(2), modified);
    EXPECT_EQ(model->GetCellText(2, 1), "x");
    model->Undo();
    EXPECT_EQ(model->GetRowState(2), CResultData::RowUnchanged);
}

TEST(CResultDataUndo, exclusion_and_its_removal_undo_one_after_the_other)
{
    auto model = fiveRows();
    edit(*model, 0, 1, "a", CResultData::MarkExcluded);
    edit(*model, 0, 1, "a", CResultData::MarkRestoreExcluded);
    // UndoStack().last() is the newest step; its first entry shows what the restore recorded.
    EXPECT_EQ(model->UndoStack().last().entries.first().kind, UndoEntry::ExclusionRemoved);
    model->Undo();
    EXPECT_TRUE(model->GetCell(0, 1, nullptr) & CResultData::CellExcludedFlag);
    model->Undo();
    EXPECT_FALSE(model->GetCell(0, 1, nullptr) & CResultData::CellExcludedFlag);
    EXPECT_FALSE(model->HasChanges());
}

// A SetCell that records nothing still empties the redo side. The undone edit can no longer be
// redone, and both Undo and Redo return (-1, -1).
TEST(CResultDataUndo, a_command_that_records_nothing_adds_no_step_but_empties_redo)
{
    auto model = fiveRows();
    edit(*model, 0, 1, "x");
    model->Undo();
    ASSERT_TRUE(model->CanRedo());
    edit(*model, 0, 1, "a", CResultData::MarkRestoreFunction); // refused: not a function
    EXPECT_FALSE(model->CanUndo());
    EXPECT_FALSE(model->CanRedo());
    EXPECT_EQ(pos(model->Undo()), std::make_pair(-1, -1));
    EXPECT_EQ(pos(model->Redo()), std::make_pair(-1, -1));
}

TEST(CResultDataUndo, a_stored_text_equal_to_the_null_text_comes_back_as_text)
{
    // The fetched name is the literal text '<NULL>', not a null. Undoing the name edit must bring
    // that text back, while the id edit keeps HasChanges true.
    auto model = makeModel({{"id", numeric()}, {"name", text(true)}}, {{"1", "<NULL>"}});
    edit(*model, 0, 0, "9");
    edit(*model, 0, 1, "x");
    model->Undo();
    ASSERT_TRUE(model->HasChanges());
    EXPECT_EQ(model->GetCellText(0, 1), "<NULL>"); // not the NULL marker
}
