/*
 * Tests the tab strip that mirrors the open windows: tabs are keyed by window object, renewed in
 * place and removed in order, they wrap into rows only past a height threshold, and clicks are
 * reported by window.
 */
#include "widgets/CTabFilelist.h"

#include <QObject>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(CTabFilelist, tabs_follow_windows_and_wrap_into_rows_only_when_the_strip_is_high)
{
    CTabFilelist strip;
    QObject a, b, c;
    strip.Update(&a, "Sales - ｸｴﾘ 1", true);
    strip.Update(&b, "接続無 - ｸｴﾘ 1", true);
    strip.Update(&c, "orders.sql", true);
    EXPECT_EQ(strip.currentIndex(), 2);
    // Renewing a tab keeps its place and selects it; removing one keeps the order.
    strip.Update(&a, "Sales - report.sql", true);
    EXPECT_EQ(strip.currentIndex(), 0);
    EXPECT_EQ(strip.tabText(0), "Sales - report.sql");
    // The second removal, of a window that no longer has a tab, leaves the strip unchanged.
    strip.Update(&b, QString(), false);
    strip.Update(&b, QString(), false);
    ASSERT_EQ(strip.count(), 2);
    EXPECT_EQ(strip.tabWindow(1), &c);

    const int h = strip.tabHeight();
    // Ten pixels wider than one tab, so two tabs cannot share a row.
    const int narrow = strip.tabRect(0).width() + 10;
    strip.resize(narrow, h);
    EXPECT_FALSE(strip.isMultiRow());
    EXPECT_EQ(strip.tabRect(1).top(), 0);
    // One pixel beyond two tab heights turns on the rows and moves the second tab to the second
    // row; exactly two heights does not.
    strip.resize(narrow, 2 * h + 1);
    EXPECT_TRUE(strip.isMultiRow());
    EXPECT_EQ(strip.tabRect(1).top(), h);
    strip.resize(narrow, 2 * h);
    EXPECT_FALSE(strip.isMultiRow());
    EXPECT_EQ(strip.tabRect(1).top(), 0);

    // A click selects the tab's window; a double click asks to close it.
    QSignalSpy selected(&strip, &CTabFilelist::tabSelected);
    QSignalSpy doubled(&strip, &CTabFilelist::tabDoubleClicked);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(1).center());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<QObject *>(), &c);
    QTest::mouseDClick(&strip, Qt::LeftButton, {}, strip.tabRect(0).center());
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).value<QObject *>(), &a);
}
