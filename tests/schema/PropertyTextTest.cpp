/*
 * Checks PropertyText's texts for a column's size, a parameter direction code, a nullability mark
 * and a list of names.
 */
#include "schema/PropertyText.h"

#include <gtest/gtest.h>

TEST(PropertyText, SizeTextFromLengthPrecisionAndScale)
{
    struct Case
    {
        qint64 maxLength, precision, scale;
        QString expected;
    };
    // -1 marks an unknown field. A known maxLength is shown alone; otherwise precision and scale
    // go in parentheses, and a missing precision prints as 0.
    const Case cases[] = {
        {50, -1, -1, "50"},     // varchar(50)
        {0, 10, 2, "0"},        // a known length wins, even 0
        {-1, 10, 2, "(10,2)"},  // decimal(10,2)
        {-1, 5, 0, "(5,0)"},    // scale 0 is shown
        {-1, 10, -1, "(10)"},   // int with precision only
        {-1, -1, 3, "(0,3)"},   // scale without precision
        {-1, -1, -1, ""},
    };
    for (const Case &c : cases) {
        ColumnInfo column;
        column.maxLength = c.maxLength;
        column.precision = c.precision;
        column.scale = c.scale;
        EXPECT_EQ(PropertyText::SizeText(column), c.expected) << c.expected.toStdString();
    }
}

TEST(PropertyText, IoNullAndNameTexts)
{
    // Codes 0 and 5 both give empty text, 5 being the first code past R.
    const QStringList io = {"", "I", "IO", "O", "R", ""};
    for (int type = 0; type < io.size(); ++type)
        EXPECT_EQ(PropertyText::IoText(type), io[type]) << type;
    EXPECT_EQ(PropertyText::NullText(true), "○");
    EXPECT_EQ(PropertyText::NullText(false), "×");
    EXPECT_EQ(PropertyText::NameLines({"b", "d"}), "b\r\nd\r\n");
    EXPECT_EQ(PropertyText::NameLines({}), "");
}
