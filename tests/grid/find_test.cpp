// FindItem in each mode, and the wildcard matcher behind mode 2.
#include "grid/grid_sort_values.h"
#include "grid/lynxgrid.h"
#include "platform/error.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<LynxGrid> Grid(const QStringList& col0, const QStringList& col1 = {})
{
    auto g = std::make_unique<LynxGrid>();
    g->setScaleUnits(3);
    g->AddColumn("A", 50);
    g->AddColumn("B", 50);
    for (int r = 0; r < col0.size(); ++r)
        g->AddItem(col0[r] + QLatin1Char('\t') + (r < col1.size() ? col1[r] : QString()));
    return g;
}

} // namespace

TEST(GridFind, ModesAndCase)
{
    auto g = Grid({"Rock FM", "rock fm", "Radio 1", "Jazz", "Jazz Radio", "ABC", "\xc3\x9f-bahn"});
    struct Case {
        const char* text;
        int mode;
        bool matchCase;
        int row;
    } cases[] = {
        {"rock fm", 0, false, 0},   // upper-cased on both sides
        {"rock fm", 0, true, 1},
        {"Rock", 0, false, -1},     // equal means the whole text
        {"JAZZ R", 1, false, 0},    // first text at or after: "ROCK FM" >= "JAZZ R"
        {"S", 1, false, 6},      // the sharp s sorts after every letter A-Z
        {"\xc3\xbf", 1, false, -1}, // upper case of y-diaeresis lies beyond Latin-1
        {"jazz", 2, false, 3},      // prefix
        {"J?zz r", 2, false, 4},    // wildcards inside the text keep their meaning
        {"jazz", 2, true, -1},      // case-sensitive with MatchCase
        {"Radio #", 2, true, 2},
        {"[QR]a", 2, false, 2},
        {"Jb", 4, false, -1},       // same first letter and at or after: "JAZZ" >= "JB" fails
        {"JA", 4, false, 3},
        {"Ja", 4, true, 3},
        {"ja", 4, true, -1},
        {"b", 8, true, 5},          // contains, any case even with MatchCase
        {"dio", 8, false, 2},
        {"ABCD", 8, false, -1},     // longer than every text that holds it
        {"SS-BAHN", 0, false, -1},  // upper case keeps the sharp s; folding would not
        {"\xc3\x9f-BAHN", 0, false, 6},
        {"ABC", 3, false, -1},      // unknown modes match nothing
        {"ABC", 16, false, -1},
        {"", 0, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g->FindItem(QString::fromUtf8(c.text), 0, c.mode, c.matchCase), c.row)
            << c.text << " mode " << c.mode << " case " << c.matchCase;
}

TEST(GridFind, SearchColumnDisplayOrderAndHiddenRows)
{
    auto g = Grid({"b", "a", "c"}, {"x2", "x1", "x3"});
    EXPECT_EQ(g->FindItem("X1", 1), 1);
    EXPECT_EQ(g->FindItem("X1"), -1); // -1 takes SearchColumn, 0 by default
    g->setSearchColumn(1);
    EXPECT_EQ(g->FindItem("X1"), 1);
    EXPECT_EQ(g->FindItem("a", -2), -1); // a negative column finds nothing

    // Rows are walked in display order; hidden rows count.
    g->Sort(0, 1);
    EXPECT_EQ(g->FindItem("x1", 1), 0);
    EXPECT_EQ(g->FindItem("b", 0, 1), 1); // first at or after "B" in sorted order
    g->setItemVisible(2, false);
    EXPECT_EQ(g->FindItem("c", 0), 2);

    try {
        g->FindItem("a", 5);
        FAIL() << "a column outside the table";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, platform::ErrSubscript);
    }
}

TEST(GridFind, WildcardMatcher)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"abc", "abc", true},
        {"abc", "ab", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"", "*", true},
        {"", "?", false},
        {"abc", "*", true},
        {"aXbYbZc", "a*b*c", true},
        {"aXbYbZ", "a*b*c", false},
        {"mississippi", "*sip*", true},
        {"mississippi", "m*iss*ppi", true},
        {"mississippi", "m*iss*ppx", false},
        {"a1", "a#", true},
        {"ax", "a#", false},
        {"b", "[a-c]", true},
        {"d", "[a-c]", false},
        {"d", "[!a-c]", true},
        {"b", "[!a-c]", false},
        {"-", "[a-]", true},
        {"*", "[*]", true},
        {"x", "[*]", false},
        {"?x", "[?]x", true},
        {"#1", "[#]#", true},
        {"[ab", "[ab", true}, // an unclosed bracket is itself
        {"ab", "a[]b", true}, // an empty list stands for nothing
        {"ABC", "abc", false},
        {"\xf0\x9f\x8e\xb5!", "?!", true}, // one character, two code units
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid::LikeMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match)
            << c.text << " like " << c.pattern;
}

TEST(GridFind, PatternsWithManyStarsStayQuick)
{
    // Backtracking only to the last star: a long text against a pattern
    // that fails late is linear in the number of stars times the text.
    const QString text(20000, QLatin1Char('a'));
    EXPECT_FALSE(grid::LikeMatch(text, QStringLiteral("*a*a*a*a*a*a*a*a*b")));
    EXPECT_TRUE(grid::LikeMatch(text + QLatin1Char('b'), QStringLiteral("*a*a*a*a*a*a*a*a*b")));
}
