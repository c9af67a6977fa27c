/*
 * Checks that the history keeps the newest text first and holds one entry per text, folding only
 * ASCII case. Empty text is dropped, and full-width or accented letters are never treated as
 * equal.
 */
#include "platform/CStringHistoryArray.h"

#include <gtest/gtest.h>

TEST(CStringHistoryArray, newest_first_with_one_entry_per_text_ignoring_ascii_case)
{
    CStringHistoryArray history;
    history.Add("now()");
    history.Add("");              // ignored
    history.Add("GETDATE()");
    history.Add("NOW()");         // replaces now(), goes to the front
    history.Add("ａｂｃ");        // full-width letters are not folded
    history.Add("ＡＢＣ");
    EXPECT_EQ(history.Items(), QStringList({"ＡＢＣ", "ａｂｃ", "NOW()", "GETDATE()"}));
    EXPECT_TRUE(CStringHistoryArray::EqualIgnoringAsciiCase("Straße", "STRAßE"));
    EXPECT_FALSE(CStringHistoryArray::EqualIgnoringAsciiCase("é", "É"));
}
