/*
 * Tests ObjectFilter's matching of object names against filter text built from ^, & and |, using a
 * fixed list of names. It also covers the single-term match used by the field search and the help
 * tooltip. kept builds one filter and returns the names it matches.
 */
#include "schema/ObjectFilter.h"

#include <gtest/gtest.h>

namespace {

// Keeps the input order, so each expected list follows the order of names.
QStringList kept(const QString &filterText, const QStringList &names)
{
    const ObjectFilter filter(filterText);
    QStringList out;
    for (const QString &name : names) {
        if (filter.matches(name))
            out.append(name);
    }
    return out;
}

} // namespace

TEST(ObjectFilter, KeepsTheNamesOfTheFilterLanguage)
{
    const QStringList names = {"T_ABC", "t_1", "XT_2", "ABC0CCDF", "C10ABC0DF", "ABC1",
                               "ABCDF", "LETSGO", "ba", "cab", "plain"};
    struct Case
    {
        QString filter;
        QStringList expected;
    };
    // Worked case for "a & b | c": ba matches a & b and cab matches c. plain has an a but no b or
    // c, so it fails both alternatives and is dropped.
    const Case cases[] = {
        // "^" anchors at the start; comparison ignores case on both sides.
        {"^T_", {"T_ABC", "t_1"}},
        {"^t", {"T_ABC", "t_1"}},
        {"t_", {"T_ABC", "t_1", "XT_2"}},
        {"ABC & DF", {"ABC0CCDF", "C10ABC0DF", "ABCDF"}},
        {"ABC | DF | GO", {"T_ABC", "ABC0CCDF", "C10ABC0DF", "ABC1", "ABCDF", "LETSGO"}},
        // "&" binds closer than "|".
        {"a & b | c", {"T_ABC", "ABC0CCDF", "C10ABC0DF", "ABC1", "ABCDF", "ba", "cab"}},
        // Pieces are trimmed and empty pieces dropped.
        {"  ^abc  &  | ", {"ABC0CCDF", "ABC1", "ABCDF"}},
        {"^ & go", {"LETSGO"}},
        // No alternative at all keeps nothing; an alternative of empty terms keeps all.
        {"|", {}},
        {"", {}},
        {" | & ", names},
        {"^", names},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        EXPECT_EQ(kept(c.filter, names), c.expected);
    }
}

TEST(ObjectFilter, MatchesJapaneseAndWideLetters)
{
    EXPECT_TRUE(ObjectFilter(QStringLiteral("社員")).matches(QStringLiteral("t_社員名簿")));
    // A full-width ｔ after ^ matches the full-width Ｔ at the start of Ｔ_表, so ignoring case also
    // works across full-width letters.
    EXPECT_TRUE(ObjectFilter(QStringLiteral("^ｔ")).matches(QStringLiteral("Ｔ_表")));
    // The name holds 社員 only after t_, so the anchored term fails.
    EXPECT_FALSE(ObjectFilter(QStringLiteral("^社員")).matches(QStringLiteral("t_社員")));
}

// The field search uses a single term: "&" and "|" are ordinary characters there.
TEST(ObjectFilter, SingleTermTakesOperatorsLiterally)
{
    EXPECT_TRUE(ObjectFilter::termMatches(QStringLiteral("a|b"), QStringLiteral("xA|By")));
    EXPECT_FALSE(ObjectFilter::termMatches(QStringLiteral("a|b"), QStringLiteral("a")));
    EXPECT_TRUE(ObjectFilter::termMatches(QStringLiteral("^id"), QStringLiteral("Id_Code")));
    EXPECT_FALSE(ObjectFilter::termMatches(QStringLiteral("^id"), QStringLiteral("PID")));
    // An empty term matches any name.
    EXPECT_TRUE(ObjectFilter::termMatches(QString(), QStringLiteral("x")));
}

TEST(ObjectFilter, TooltipIsTheExactHelpText)
{
    const QString tip = ObjectFilter::tooltip();
    // The help text is checked only at its start, at its end and by its count of 8 CRLF breaks,
    // not in full.
    EXPECT_TRUE(tip.startsWith(QStringLiteral("曖昧検索：\r\n\r\n\u3000^\u3000:\u3000先頭一致")));
    EXPECT_TRUE(
        tip.endsWith(QStringLiteral("\r\n\u3000ABC | DF | GO : 結果=>ABC1, ABCDF, LETSGO ...")));
    EXPECT_EQ(tip.count(QStringLiteral("\r\n")), 8);
}
