// LynxGrid keyboard: moving the current cell, paging, selecting with Shift
// and Ctrl, row check boxes by Space, type-ahead search and the events each
// key raises.
#include "support/gridinput_fixture.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

using gridtest::EventLog;
using gridtest::GridHost;
using gridtest::GridSpec;
using gridtest::Key;

namespace {

// Sends keys to a LynxGrid hosted in a window and checks the current cell, the selection, the row
// check boxes, the scroll position and the events raised. A test builds its grid from a GridSpec,
// sets the starting cell and, where it reads events, compares the names an EventLog has gathered
// since it was made or cleared. ClockScope replaces the process-wide clock with a fake one for as
// long as it lives, so that type-ahead can be timed to the millisecond. It is declared ahead of
// the grid, which is therefore destroyed while the fake clock is still installed.
struct ClockScope {
    platform::FakeClock clock;
    ClockScope() { platform::Clock::SetInstance(&clock); }
    ~ClockScope() { platform::Clock::SetInstance(nullptr); }
};

} // namespace

TEST(GridKeys, ArrowsStepWithinTheGridAndAreAlwaysConsumed)
{
    // Without a current cell a key sets only its own direction: Up and Down give a row and leave
    // the column at -1, Left gives a column and leaves the row at -1.
    struct Case {
        int row, col;
        int key;
        int wantRow, wantCol;
    } cases[] = {
        {4, 1, Qt::Key_Down, 4, 1},  // last row: no wrap
        {0, 1, Qt::Key_Up, 0, 1},    // first row
        {2, 0, Qt::Key_Left, 2, 0},  // first column
        {2, 2, Qt::Key_Right, 2, 2}, // last column slot
        {2, 1, Qt::Key_Down, 3, 1},
        {2, 1, Qt::Key_Up, 1, 1},
        {2, 1, Qt::Key_Left, 2, 0},
        {2, 1, Qt::Key_Right, 2, 2},
        {-1, -1, Qt::Key_Up, 0, -1},  // no current cell: to the first row,
        {-1, -1, Qt::Key_Left, -1, 0}, // the first column
        {-1, -1, Qt::Key_Down, 0, -1},
    };
    for (const Case& c : cases) {
        GridHost h(GridSpec{.cols = 3, .rows = 5});
        LynxGrid& g = *h.grid();
        // A new grid has no current cell, so the cases that start at -1 need no setup.
        if (c.row >= 0) {
            g.setRow(c.row);
            g.setCol(c.col);
        }
        EventLog log(g);
        Key(&g, c.key);
        SCOPED_TRACE(testing::Message() << "from " << c.row << "," << c.col << " key " << c.key);
        EXPECT_EQ(g.Row(), c.wantRow);
        EXPECT_EQ(g.Col(), c.wantCol);
        // A consumed key raises no KeyDown event. Its absence shows that even a key that moves
        // nothing, such as Down on row 4 of 5, was taken by the grid.
        for (const QString& n : log.names) {
            EXPECT_FALSE(n.startsWith(QLatin1String("KeyDown"))) << n.toStdString();
        }
        if (c.wantRow >= 0) {
            EXPECT_TRUE(g.ItemSelected(c.wantRow));
        }
    }
}

TEST(GridKeys, UpOnAnEmptyGridSelectsNothing)
{
    GridHost h(GridSpec{.cols = 2, .rows = 0});
    LynxGrid& g = *h.grid();
    EventLog log(g);
    Key(&g, Qt::Key_Up);
    Key(&g, Qt::Key_Down);
    EXPECT_EQ(g.Row(), -1);
    EXPECT_EQ(log.count("SelectionChanged"), 0);
}

TEST(GridKeys, PageDownMovesByTheRowsInViewAndScrollsThemToTheTop)
{
    // Ten rows of minimum height in view: inner height = header + 4 + 160.
    LynxGrid probe;
    // Read from a throwaway grid, because the host's size has to be known before its own grid
    // exists.
    const int header = probe.DefaultRowHeight();
    GridHost h(GridSpec{.cols = 2, .rows = 50, .size = {300, 168 + header}});
    LynxGrid& g = *h.grid();
    ASSERT_EQ(g.ItemsVisible(), 10);
    g.setRow(3);
    Key(&g, Qt::Key_PageDown);
    // A page is the rows in view less one: 3 + 10 - 1 = 12, and the row reached becomes the top
    // one. Page Up takes the same 9 rows back to 3.
    EXPECT_EQ(g.Row(), 12);
    EXPECT_EQ(g.ScrollValue(1), 12);
    Key(&g, Qt::Key_PageUp);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.ScrollValue(1), 3);

    g.setRow(49);
    const int top = g.ScrollValue(1);
    EventLog log(g);
    Key(&g, Qt::Key_PageDown);
    EXPECT_EQ(g.Row(), 49);
    EXPECT_EQ(g.ScrollValue(1), top);
    EXPECT_EQ(log.count("KeyDown(34)"), 0); // still consumed

    Key(&g, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.ScrollValue(1), 0);
    Key(&g, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g.Row(), 49);
    EXPECT_EQ(g.HitTestRow(g.RowTop(49) + 1), 49); // in view
}

TEST(GridKeys, PagingInAGridTooSmallForOneRowKeepsTheCurrentRowInTheGrid)
{
    // Fewer than one row in view pages as one row does: the current row
    // stays where it is and never leaves -1 .. ItemCount - 1.
    LynxGrid probe;
    const int header = probe.DefaultRowHeight();
    // By the sum in the paging test, the height less header and 8 is left for rows: -8 and 2
    // pixels here, both below the 16 of one row.
    for (const int height : {header, header + 10}) {
        SCOPED_TRACE(height);
        GridHost h(GridSpec{.cols = 2, .rows = 6, .size = {300, height}});
        LynxGrid& g = *h.grid();
        ASSERT_LT(g.ItemsVisible(), 1);
        g.setRow(0);
        // With no row in view, a plain step of rows in view less one would be -1 and send Page
        // Down from row 0 to -1. Repeating the key would let such a drift add up.
        for (int i = 0; i < 3; ++i) {
            Key(&g, Qt::Key_PageDown);
            EXPECT_EQ(g.Row(), 0);
        }
        g.setRow(5);
        for (int i = 0; i < 3; ++i) {
            Key(&g, Qt::Key_PageUp);
            EXPECT_EQ(g.Row(), 5);
        }
        Key(&g, Qt::Key_PageDown);
        EXPECT_EQ(g.Row(), 5);
        EXPECT_TRUE(g.ItemSelected(5));
    }
}

TEST(GridKeys, ShiftExtendsTheSelectionOnlyWithMultiSelect)
{
    for (bool multi : {true, false}) {
        SCOPED_TRACE(multi ? "MultiSelect" : "single");
        GridHost h(GridSpec{.cols = 2, .rows = 6, .props = {{"MultiSelect", multi}}});
        LynxGrid& g = *h.grid();
        g.GotoCell(1, 0);
        Key(&g, Qt::Key_Down, Qt::ShiftModifier);
        Key(&g, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(g.Row(), 3);
        // Two steps down from row 1 select rows 1 to 3 with MultiSelect, otherwise just the row
        // reached. The plain Down that follows drops the range.
        EXPECT_EQ(g.SelectedCount(), multi ? 3 : 1);
        Key(&g, Qt::Key_Down);
        EXPECT_EQ(g.SelectedCount(), 1);
        EXPECT_TRUE(g.ItemSelected(4));
    }
}

TEST(GridKeys, ShiftHomeAndEndSelectToTheEnds)
{
    GridHost h(GridSpec{.cols = 2, .rows = 6, .props = {{"MultiSelect", true}}});
    LynxGrid& g = *h.grid();
    g.GotoCell(3, 0);
    Key(&g, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.SelectedCount(), 4);
    for (int r = 0; r <= 3; ++r)
        EXPECT_TRUE(g.ItemSelected(r)) << r;

    // From the first row only that row is selected.
    g.GotoCell(0, 0);
    Key(&g, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(g.SelectedCount(), 1);
    EXPECT_TRUE(g.ItemSelected(0));

    g.GotoCell(2, 0);
    Key(&g, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(g.Row(), 5);
    // The range runs from the row that was current, 2, to the last, 5. Row 1, selected by the
    // earlier Shift+Home, is no longer part of it.
    EXPECT_EQ(g.SelectedCount(), 4);
    EXPECT_FALSE(g.ItemSelected(1));
}

TEST(GridKeys, SpaceTogglesTheRowCheckBoxWhenThereAreCheckBoxes)
{
    {
        GridHost h(GridSpec{.cols = 2, .rows = 4, .props = {{"Checkboxes", true}}});
        LynxGrid& g = *h.grid();
        g.setRow(1);
        EventLog log(g);
        Key(&g, Qt::Key_Space, {}, QStringLiteral(" "));
        EXPECT_TRUE(g.ItemChecked(1));
        // The toggle takes the place of KeyDown alone; the character and the release of the key
        // are still reported after it.
        EXPECT_EQ(log.names, (QStringList{"ItemCheck(1)", "SelectionChanged", "KeyPress(32)", "KeyUp(32)"}));
        // A lower bound, since the trace is not reset after setRow and may include earlier
        // drawing.
        EXPECT_GE(g.trace().DrawGrid, 1);
        Key(&g, Qt::Key_Space, {}, QStringLiteral(" "));
        EXPECT_FALSE(g.ItemChecked(1));

        // Without a current row it is an ordinary key.
        g.setRow(-1);
        log.clear();
        Key(&g, Qt::Key_Space, {}, QStringLiteral(" "));
        EXPECT_EQ(log.names, (QStringList{"KeyDown(32)", "KeyPress(32)", "KeyUp(32)"}));
    }
    // A current row is not enough: without the Checkboxes property Space stays an ordinary key.
    GridHost h(GridSpec{.cols = 2, .rows = 4});
    LynxGrid& g = *h.grid();
    g.setRow(1);
    EventLog log(g);
    Key(&g, Qt::Key_Space, {}, QStringLiteral(" "));
    EXPECT_FALSE(g.ItemChecked(1));
    EXPECT_EQ(log.names, (QStringList{"KeyDown(32)", "KeyPress(32)", "KeyUp(32)"}));
}

TEST(GridKeys, CtrlASelectsEveryRowWithMultiSelect)
{
    GridHost h(GridSpec{.cols = 2, .rows = 5, .props = {{"MultiSelect", true}}});
    LynxGrid& g = *h.grid();
    EventLog log(g);
    Key(&g, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(g.SelectedCount(), 5);
    EXPECT_EQ(log.names, (QStringList{"SelectionChanged", "KeyPress(1)", "KeyUp(65)"}));
    // Selecting five rows costs one drawing, not one for each row.
    EXPECT_EQ(g.trace().DrawGrid, 1);

    GridHost single(GridSpec{.cols = 2, .rows = 5});
    EventLog log2(*single.grid());
    Key(single.grid(), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(single.grid()->SelectedCount(), 0);
    // Without MultiSelect the grid does not consume Ctrl+A, so KeyDown appears and no row is
    // selected.
    EXPECT_EQ(log2.names, (QStringList{"KeyDown(65)", "KeyPress(1)", "KeyUp(65)"}));
}

TEST(GridKeys, TypeAheadJoinsLettersWithin999Milliseconds)
{
    ClockScope clock;
    GridHost h(GridSpec{.cols = 2, .rows = 5});
    LynxGrid& g = *h.grid();
    // Each search text has its own first match: "a" finds row 1, "ab" row 2 and "b" row 3. The row
    // reached therefore tells whether the second letter was joined to the first.
    const char* names[] = {"zebra", "aardvark", "abacus", "blue", "bee"};
    for (int r = 0; r < 5; ++r)
        g.setCellText(r, 0, QString::fromLatin1(names[r]));
    EventLog log(g);

    gridtest::Type(&g, QStringLiteral("a"));
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(log.names.last(), QStringLiteral("KeyUp(65)"));
    EXPECT_TRUE(log.names.contains(QStringLiteral("KeyPress(97)")));
    clock.clock.Advance(999);
    gridtest::Type(&g, QStringLiteral("b")); // "ab"
    EXPECT_EQ(g.Row(), 2);
    // One millisecond more than the longest gap that still joins, so the search text starts
    // afresh.
    clock.clock.Advance(1000);
    gridtest::Type(&g, QStringLiteral("b")); // "b" alone
    EXPECT_EQ(g.Row(), 3);
}

TEST(GridKeys, DisabledGridNeitherSearchesNorReportsCharacters)
{
    GridHost h(GridSpec{.cols = 2, .rows = 5, .props = {{"Enabled", false}}});
    LynxGrid& g = *h.grid();
    // Row 3 would match the typed letter, so a current row of -1 shows that no search took place.
    g.setCellText(3, 0, QStringLiteral("xylophone"));
    EventLog log(g);
    gridtest::Type(&g, QStringLiteral("x"));
    EXPECT_EQ(g.Row(), -1);
    EXPECT_EQ(log.names, (QStringList{"KeyDown(88)", "KeyUp(88)"}));
}

TEST(GridKeys, EnterAndEscAreDroppedAsCharactersWithTheEnterTrigger)
{
    GridHost h(GridSpec{.cols = 2, .rows = 3, .props = {{"EditTrigger", 2}}});
    LynxGrid& g = *h.grid();
    g.setRow(0);
    g.setCol(1);
    EventLog log(g);
    // Both keys are sent with their characters; otherwise a missing KeyPress would prove nothing.
    Key(&g, Qt::Key_Return, {}, QStringLiteral("\r"));
    Key(&g, Qt::Key_Escape, {}, QStringLiteral("\x1b"));
    // Enter starts no edit (the grid is not editable), so it is reported;
    // neither key's character is.
    EXPECT_EQ(log.names, (QStringList{"KeyDown(13)", "KeyUp(13)", "KeyDown(27)", "KeyUp(27)"}));
}
