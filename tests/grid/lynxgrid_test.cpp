// LynxGrid members: rows, columns, cells, items, the current cell, the
// repaint rules of each member, events and property notices.
#include "grid/imagelist.h"
#include "grid/lynxgrid.h"
#include "platform/error.h"
#include "support/error_of.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPixmap>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using qvtest::ErrorOf;

namespace {

// Records the grid's events by name, in order.
struct EventLog {
    QStringList names;
    // The connected lambdas hold a pointer to this log, so it must stay at the same address for as
    // long as the grid can raise events. The tests keep it as a local beside the grid and never
    // copy it.
    explicit EventLog(LynxGrid& g)
    {
        // The signals have different parameter lists. One lambda can serve them all because Qt
        // accepts a slot that takes fewer arguments than the signal sends, so only the event name
        // is recorded and the arguments are dropped.
        auto on = [&](auto signal, const char* name) {
            // A direct connection runs the slot inside the emit. The list is therefore complete
            // and in order of raising as soon as the grid member returns, and no event loop has to
            // run before a test compares it.
            QObject::connect(&g, signal, &g, [this, name] { names << name; }, Qt::DirectConnection);
        };
        on(&LynxGrid::Click, "Click");
        on(&LynxGrid::DblClick, "DblClick");
        on(&LynxGrid::ItemCountChanged, "ItemCountChanged");
        on(&LynxGrid::MouseEnter, "MouseEnter");
        on(&LynxGrid::MouseLeave, "MouseLeave");
        on(&LynxGrid::RowColChanged, "RowColChanged");
        on(&LynxGrid::Scroll, "Scroll");
        on(&LynxGrid::SelectionChanged, "SelectionChanged");
        on(&LynxGrid::SortComplete, "SortComplete");
        on(&LynxGrid::ThemeChanged, "ThemeChanged");
        on(&LynxGrid::EnterCell, "EnterCell");
    }
};

// Property-change notices by name.
struct Notices {
    QStringList names;
    // The grid has one signal for all property changes and passes the property name as its
    // argument, so a single connection is enough here. The log again captures this and must not
    // move while the grid can emit.
    explicit Notices(LynxGrid& g)
    {
        QObject::connect(&g, &LynxGrid::PropertyChanged, &g, [this](const QString& n) { names << n; },
                         Qt::DirectConnection);
    }
};

// A grid of the given columns (pixel units) and rows, texts "r<row>c<col>".
std::unique_ptr<LynxGrid> MakeGrid(int cols, int rows)
{
    auto g = std::make_unique<LynxGrid>();
    // The unit must be set before the columns are added, because widths are converted as they are
    // given. With the default twips, 15 to a pixel, a width of 60 would become 4 pixels instead of
    // 60.
    g->setScaleUnits(3);
    for (int c = 0; c < cols; ++c)
        g->AddColumn(QStringLiteral("C%1").arg(c), 60);
    for (int r = 0; r < rows; ++r) {
        // AddItem takes one text for the whole row and splits it at tabs, one part per column. Row
        // 1 of a two-column grid is passed as r1c0, a tab and r1c1.
        QStringList texts;
        for (int c = 0; c < cols; ++c)
            texts << QStringLiteral("r%1c%2").arg(r).arg(c);
        g->AddItem(texts.join(QLatin1Char('\t')));
    }
    // Building the grid repaints and refreshes as well. Clearing the counters here lets a test
    // expect exact counts for its own calls alone.
    g->resetTrace();
    return g;
}

} // namespace

// ---- repaint, refresh or nothing, with Redraw on and off ----

TEST(LynxGrid, EachMemberRepaintsRefreshesOrDoesNothingAsItsTableSays)
{
    // None touches no paint counter. Refresh counts a refresh without drawing the grid, and
    // Repaint counts both. These two wait while Redraw is off, whereas Paint counts both at once
    // whatever Redraw says.
    enum Effect { None, Refresh, Repaint, Paint };
    struct Case {
        const char* name;
        std::function<void(LynxGrid&)> run;
        Effect effect;
    };
    // The entries run on a 3 by 3 grid, so index 1 is an inner row and column. A member that
    // redraws later must have its effect changed here too, since the loop below checks exact
    // counts, not minimums.
    const Case cases[] = {
        {"CellText", [](LynxGrid& g) { g.setCellText(1, 1, "x"); }, Repaint},
        {"CellAlignment", [](LynxGrid& g) { g.setCellAlignment(1, 1, 2); }, Repaint},
        {"CellBackColor", [](LynxGrid& g) { g.setCellBackColor(1, 1, 0xFF); }, Repaint},
        {"CellForeColor", [](LynxGrid& g) { g.setCellForeColor(1, 1, 0xFF); }, Repaint},
        {"CellFontName", [](LynxGrid& g) { g.setCellFontName(1, 1, "Arial"); }, Repaint},
        {"CellImage", [](LynxGrid& g) { g.setCellImage(1, 1, 2); }, Repaint},
        {"CellChecked", [](LynxGrid& g) { g.setCellChecked(1, 1, true); }, Repaint},
        {"CellChanged", [](LynxGrid& g) { g.setCellChanged(1, 1, true); }, None},
        {"CellFontBold", [](LynxGrid& g) { g.setCellFontBold(1, 1, true); }, Repaint},
        {"CellWordWrap", [](LynxGrid& g) { g.setCellWordWrap(1, 1, true); }, Repaint},
        {"CellProgressValue in a text column", [](LynxGrid& g) { g.setCellProgressValue(1, 1, 5); }, None},
        {"ItemData", [](LynxGrid& g) { g.setItemData(1, 5); }, None},
        {"ItemTag", [](LynxGrid& g) { g.setItemTag(1, "t"); }, None},
        {"ItemChecked", [](LynxGrid& g) { g.setItemChecked(1, true); }, Repaint},
        {"ItemSelected", [](LynxGrid& g) { g.setItemSelected(1, true); }, Repaint},
        {"ItemVisible", [](LynxGrid& g) { g.setItemVisible(1, false); }, Refresh},
        {"ItemImage", [](LynxGrid& g) { g.setItemImage(1, 3); }, Repaint},
        {"ColHeading", [](LynxGrid& g) { g.setColHeading(1, "h"); }, Repaint},
        {"ColAlignment", [](LynxGrid& g) { g.setColAlignment(1, 2); }, Repaint},
        {"ColFormat", [](LynxGrid& g) { g.setColFormat(1, "f"); }, Repaint},
        {"ColInputFilter", [](LynxGrid& g) { g.setColInputFilter(1, "<"); }, None},
        {"ColTag", [](LynxGrid& g) { g.setColTag(1, "t"); }, None},
        {"ColType", [](LynxGrid& g) { g.setColType(1, 4); }, None},
        {"ColVisible", [](LynxGrid& g) { g.setColVisible(1, false); }, Repaint},
        {"ColWidth", [](LynxGrid& g) { g.setColWidth(1, 30); }, Repaint},
        {"ColWordWrap", [](LynxGrid& g) { g.setColWordWrap(1, true); }, None},
        {"ColPosition", [](LynxGrid& g) { g.setColPosition(0, 1); }, Repaint},
        {"Cols", [](LynxGrid& g) { g.setCols(5); }, None},
        {"AddItem", [](LynxGrid& g) { g.AddItem("n"); }, Refresh},
        {"AddColumn", [](LynxGrid& g) { g.AddColumn("n"); }, Refresh},
        {"RowCollaps", [](LynxGrid& g) { g.RowCollaps(); }, None},
        {"ExpandRowImage", [](LynxGrid& g) { g.setExpandRowImage(4); }, Repaint},
        {"ImageList", [](LynxGrid& g) { g.setImageList(nullptr); }, Refresh},
        {"FormatString", [](LynxGrid& g) { g.setFormatString("a|b"); }, Refresh},
        {"RowHeightMin", [](LynxGrid& g) { g.setRowHeightMin(20); }, Refresh},
        {"RowHeightMax", [](LynxGrid& g) { g.setRowHeightMax(20); }, Refresh},
        {"ApplySelectionToImages", [](LynxGrid& g) { g.setApplySelectionToImages(false); }, Repaint},
        {"BackColor", [](LynxGrid& g) { g.setBackColor(1); }, Repaint},
        {"BackColorBkg", [](LynxGrid& g) { g.setBackColorBkg(1); }, Refresh},
        {"BackColorEdit", [](LynxGrid& g) { g.setBackColorEdit(1); }, None},
        {"BackColorFixed", [](LynxGrid& g) { g.setBackColorFixed(1); }, None},
        {"BackColorSel", [](LynxGrid& g) { g.setBackColorSel(1); }, Refresh},
        {"ForeColor", [](LynxGrid& g) { g.setForeColor(1); }, None},
        {"ForeColorHdr", [](LynxGrid& g) { g.setForeColorHdr(1); }, None},
        {"ForeColorSel", [](LynxGrid& g) { g.setForeColorSel(1); }, Refresh},
        {"ForeColorTotals", [](LynxGrid& g) { g.setForeColorTotals(1); }, Refresh},
        {"GridColor", [](LynxGrid& g) { g.setGridColor(1); }, Repaint},
        {"ProgressBarColor", [](LynxGrid& g) { g.setProgressBarColor(1); }, Repaint},
        {"AlphaBlendSelection", [](LynxGrid& g) { g.setAlphaBlendSelection(true); }, Refresh},
        {"BorderStyle", [](LynxGrid& g) { g.setBorderStyle(0); }, None},
        {"DisplayEllipsis", [](LynxGrid& g) { g.setDisplayEllipsis(false); }, Refresh},
        {"FocusRectColor", [](LynxGrid& g) { g.setFocusRectColor(1); }, None},
        {"FocusRectMode", [](LynxGrid& g) { g.setFocusRectMode(2); }, Refresh},
        {"GridLines", [](LynxGrid& g) { g.setGridLines(false); }, Refresh},
        {"GridLineWidth", [](LynxGrid& g) { g.setGridLineWidth(2); }, Repaint},
        {"ThemeColor", [](LynxGrid& g) { g.setThemeColor(2); }, Paint},
        {"ThemeStyle", [](LynxGrid& g) { g.setThemeStyle(3); }, Paint},
        {"AllowUserResizing", [](LynxGrid& g) { g.setAllowUserResizing(1); }, None},
        {"AutoSizeRow", [](LynxGrid& g) { g.setAutoSizeRow(true); }, Repaint},
        {"CheckBoxes", [](LynxGrid& g) { g.setCheckBoxes(true); }, Refresh},
        {"ColumnSort", [](LynxGrid& g) { g.setColumnSort(true); }, None},
        {"Editable", [](LynxGrid& g) { g.setEditable(true); }, None},
        {"FullRowSelect", [](LynxGrid& g) { g.setFullRowSelect(false); }, Refresh},
        {"HideSelection", [](LynxGrid& g) { g.setHideSelection(false); }, Refresh},
        {"ScrollTrack", [](LynxGrid& g) { g.setScrollTrack(false); }, None},
        {"TrackEdits", [](LynxGrid& g) { g.setTrackEdits(true); }, None},
        {"ScaleUnits", [](LynxGrid& g) { g.setScaleUnits(1); }, None},
        {"SearchColumn", [](LynxGrid& g) { g.setSearchColumn(2); }, None},
        {"Font", [](LynxGrid& g) { g.setFont(QFont("DejaVu Sans", 12)); }, None},
        {"Clear", [](LynxGrid& g) { g.Clear(); }, Paint},
        {"RefreshView", [](LynxGrid& g) { g.RefreshView(); }, Paint},
    };
    for (bool redraw : {true, false}) {
        for (const Case& c : cases) {
            // Each case gets its own grid, so neither a value set by an earlier entry nor its
            // pending flags can change the counts of the next one.
            auto g = MakeGrid(3, 3);
            // Redraw is switched before the counters are cleared, so that whatever the switch
            // itself does is not charged to the member under test.
            g->setRedraw(redraw);
            g->resetTrace();
            c.run(*g);
            const LynxGrid::Trace& t = g->trace();
            // Take a Repaint entry such as CellText. With Redraw on, paints and refreshes are both
            // true and each counter must be 1. With Redraw off both are false, the counters stay 0
            // and the work must show up as pending instead.
            const bool paints = c.effect == Paint || (redraw && c.effect == Repaint);
            // Drawing the grid always counts as a refresh too, so paints implies refreshes. The
            // reverse does not hold: a Refresh entry leaves DrawGrid at 0.
            const bool refreshes = paints || (redraw && c.effect == Refresh);
            SCOPED_TRACE(std::string(c.name) + (redraw ? " (Redraw on)" : " (Redraw off)"));
            EXPECT_EQ(t.DrawGrid, paints ? 1 : 0);
            EXPECT_EQ(t.Refresh, refreshes ? 1 : 0);
            if (!redraw) {
                // Postponed work is noted by kind. Repaint and Refresh both leave a redraw
                // pending, but only Refresh also asks for the scroll bars to be recalculated. A
                // Paint entry has already drawn and leaves nothing pending.
                EXPECT_EQ(g->RedrawPending(), c.effect == Repaint || c.effect == Refresh);
                EXPECT_EQ(g->ScrollBarsPending(), c.effect == Refresh);
            }
        }
    }
}

TEST(LynxGrid, RedrawOffCollectsWorkAndRedrawOnPaintsOnce)
{
    // The grid starts without rows so that the loop counter is also the display row of the item
    // just added, which setCellText relies on.
    auto g = MakeGrid(2, 0);
    g->setRedraw(false);
    for (int i = 0; i < 50; ++i) {
        g->AddItem("a\tb");
        g->setCellText(i, 1, "x");
    }
    EXPECT_EQ(g->trace().DrawGrid, 0);
    EXPECT_EQ(g->trace().Refresh, 0);
    EXPECT_TRUE(g->RedrawPending());
    EXPECT_TRUE(g->ScrollBarsPending());

    // The hundred postponed calls collapse into one pass: metrics, scroll bars and grid are each
    // done once, however many changes were noted.
    g->setRedraw(true);
    EXPECT_EQ(g->trace().DrawGrid, 1);
    EXPECT_EQ(g->trace().CalcMetrics, 1);
    EXPECT_EQ(g->trace().UpdateScrollBars, 1);
    EXPECT_FALSE(g->RedrawPending());

    // The pending scroll-bar work stays noted until Redraw goes off; with
    // nothing pending, turning it on paints nothing.
    g->resetTrace();
    g->setRedraw(true);
    EXPECT_EQ(g->trace().UpdateScrollBars, 1);
    EXPECT_EQ(g->trace().DrawGrid, 0);
    // Going from on to off drops the scroll-bar note. That is why the next switch to on, with no
    // change in between, updates no scroll bars, unlike the repeated switch to on just before.
    g->setRedraw(false);
    EXPECT_FALSE(g->ScrollBarsPending());
    g->resetTrace();
    g->setRedraw(true);
    EXPECT_EQ(g->trace().DrawGrid, 0);
    EXPECT_EQ(g->trace().UpdateScrollBars, 0);
}

TEST(LynxGrid, SuspendedRedrawIsRestoredWhenTheScopeFails)
{
    auto g = MakeGrid(1, 1);
    try {
        LynxGrid::RedrawSuspension outer(*g);
        EXPECT_FALSE(g->Redraw());
        {
            // Suspensions nest. When the inner one ends, Redraw must go back to the state it
            // found, which is off because of the outer one, and not simply to on.
            LynxGrid::RedrawSuspension inner(*g);
        }
        EXPECT_FALSE(g->Redraw()); // the inner scope did not switch it back on
        // Row 5 does not exist in this one-row grid, so the call throws while the outer suspension
        // is still active. Stack unwinding then runs its destructor before the catch block is
        // entered.
        g->setCellText(5, 0, "no such row");
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, platform::ErrSubscript);
    }
    EXPECT_TRUE(g->Redraw());
    EXPECT_FALSE(g->RedrawSuspended());

    // A suspension keeps a Redraw that was off.
    g->setRedraw(false);
    {
        // The scope must restore the value it found rather than switch Redraw on, or a host that
        // had turned painting off itself would see it come back after any member that uses a
        // suspension.
        LynxGrid::RedrawSuspension s(*g);
    }
    EXPECT_FALSE(g->Redraw());
}

// ---- index conventions ----

TEST(LynxGrid, CellMembersAddressDisplayRowAndDisplayColumn)
{
    auto g = MakeGrid(4, 3);
    // The new row is stored last, as physical row 3, but shown at display row 1. The display order
    // of the physical rows becomes 0, 3, 1, 2, so display and storage indexes now differ.
    g->AddItem("r3c0\tr3c1\tr3c2\tr3c3", 1); // shown second
    g->setColPosition(3, 1);                 // display 3 shows physical 1
    const uint32_t red = 0x0000FF;
    // Display cell (1, 3) resolves to physical row 3 and physical column 1. Both mappings are in
    // play, so a member that skipped either one would colour a different cell.
    g->setCellBackColor(1, 3, red);
    EXPECT_EQ(g->CellBackColor(1, 3), red);
    EXPECT_EQ(g->CellText(1, 3), "r3c1");
    const grid::GridModel& m = g->Model();
    EXPECT_EQ(m.FormatOf(m.Rows[3].Cells[1]).BackColor, red);
    // This is the cell that would have been coloured if the display indexes had been used directly
    // as storage indexes.
    EXPECT_NE(m.FormatOf(m.Rows[1].Cells[3]).BackColor, red);
    // Item members take the display row, Col members the physical column.
    g->setItemData(1, 42);
    EXPECT_EQ(m.Rows[3].ItemData, 42);
    g->setColHeading(3, "phys3");
    EXPECT_EQ(m.Columns[3].Heading, "phys3");
    // Setting a position exchanges two columns: physical 3 moved to display 1, and physical 1 took
    // over display 3. The mapping stays one to one, with no column lost or shown twice.
    EXPECT_EQ(g->ColPosition(3), 1);
    EXPECT_EQ(g->ColPosition(1), 3);
}

TEST(LynxGrid, IndexesOutsideTheTablesFailWithSubscriptOutOfRange)
{
    auto g = MakeGrid(2, 2);
    // The grid is 2 by 2, so 0 and 1 are the valid indexes and 2 is the first one past the end.
    // For Row, -1 means no current row and is accepted, which is why the lower bound is tested
    // with -2.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"CellText row", [&] { g->CellText(2, 0); }},
        {"CellText col", [&] { g->CellText(0, 2); }},
        {"setCellText", [&] { g->setCellText(-1, 0, "x"); }},
        {"ItemData", [&] { g->ItemData(2); }},
        {"ColHeading", [&] { g->ColHeading(2); }},
        {"ColWidth", [&] { g->setColWidth(-1, 3); }},
        {"ColPosition", [&] { g->ColPosition(2); }},
        {"RemoveItem", [&] { g->RemoveItem(2); }},
        {"RowHeight", [&] { g->RowHeight(2); }},
        {"FormatCells", [&] { g->FormatCells(0, 2, 0, 0, 5, true); }},
        {"Row", [&] { g->setRow(2); }},
        {"Row below -1", [&] { g->setRow(-2); }},
        {"Col", [&] { g->setCol(2); }},
        {"TopRow", [&] { g->setTopRow(2); }},
        {"TopRow negative", [&] { g->setTopRow(-1); }},
    };
    for (const auto& [name, fn] : cases)
        EXPECT_EQ(ErrorOf(fn), platform::ErrSubscript) << name;
    // Nothing was stored by the failing current-cell members; FormatCells
    // keeps the work done before its bad row.
    EXPECT_EQ(g->Row(), -1);
    EXPECT_EQ(g->Col(), -1);
    // FormatCells was asked for rows 0 to 2. It made rows 0 and 1 bold and then failed on row 2
    // without undoing them, so a caller that catches the error has to expect a partly formatted
    // range.
    EXPECT_TRUE(g->CellFontBold(1, 0));
    EXPECT_EQ(g->ItemCount(), 2);
}

// ---- rows and columns through the grid ----

TEST(LynxGrid, NewGridAndColumnSlots)
{
    LynxGrid g;
    EXPECT_EQ(g.Cols(), 0);
    EXPECT_EQ(g.ItemCount(), 0);
    EXPECT_EQ(g.Row(), -1);
    EXPECT_EQ(g.AddColumn("a"), 0);
    EXPECT_EQ(g.AddColumn("b"), 1);
    // Cols reports the highest column index, not the number of columns. Two columns give 1, and a
    // new grid already reports 0, so Cols alone cannot tell an empty grid from one with a single
    // column.
    EXPECT_EQ(g.Cols(), 1);
    // Widths in ScaleUnits (twips by default) become pixels, halves to even.
    g.AddColumn("w", 1500);
    // At 15 twips to a pixel, 1500 twips are 100 pixels.
    EXPECT_EQ(g.Model().Columns[2].WidthPx, 100);
    g.setColWidth(2, 22.5f); // 1.5 px
    EXPECT_EQ(g.Model().Columns[2].WidthPx, 2);
    // The width is returned in the caller's unit as it was given. Computed back from the 2 stored
    // pixels it would be 30, so the grid has to keep the original value beside the rounded one.
    EXPECT_FLOAT_EQ(g.ColWidth(2), 22.5f);
    g.setScaleUnits(3);
    // Column widths are not clamped: a negative value goes through to the stored pixel width.
    g.setColWidth(2, -7);
    EXPECT_EQ(g.Model().Columns[2].WidthPx, -7);
}

TEST(LynxGrid, AddItemUsesTheMinimumRowHeightAndTheGridFormats)
{
    LynxGrid g;
    g.AddColumn("a");
    g.AddItem("x");
    // Without a minimum set, a new row is 16 pixels high.
    EXPECT_EQ(g.Model().Rows[0].HeightPx, 16);
    g.setRowHeightMin(330); // twips
    g.setBackColor(0x123456);
    g.AddItem("y");
    // The minimum is converted like a column width: 330 twips at 15 to a pixel give 22 pixels.
    EXPECT_EQ(g.Model().Rows[1].HeightPx, 22);
    EXPECT_EQ(g.CellBackColor(1, 0), 0x123456u);
    EXPECT_EQ(g.CellBackColor(0, 0), 0x80000005u); // cells keep their records
    EXPECT_EQ(g.CellFontName(1, 0), g.font().family());
}

TEST(LynxGrid, ColumnAddedAfterRowsCanBeAddressedInThoseRows)
{
    auto g = MakeGrid(2, 3);
    // The rows already exist when this column arrives, so their cells for it have to be supplied
    // later. They must accept a text and show the grid's own back colour, as cells made by AddItem
    // do.
    const int32_t pos = g->AddColumn("late");
    g->setCellText(2, pos, "filled");
    EXPECT_EQ(g->CellText(2, pos), "filled");
    EXPECT_EQ(g->CellBackColor(0, pos), g->BackColor());
}

TEST(LynxGrid, RemovingTheSelectedLastRowMovesSelectionAndCurrentRow)
{
    for (bool multi : {false, true}) {
        auto g = MakeGrid(2, 4);
        g->setMultiSelect(multi);
        g->setRow(3);
        g->setItemSelected(3, true);
        // The log is attached after the row has been made current and selected, so it holds only
        // what RemoveItem raises.
        EventLog log(*g);
        g->RemoveItem(3);
        SCOPED_TRACE(multi ? "MultiSelect" : "single");
        EXPECT_EQ(g->ItemCount(), 3);
        EXPECT_EQ(g->Row(), 2);
        // With MultiSelect the selection goes away with the removed row and SelectionChanged
        // reports it. In single mode the selection passes to the new last row, and no
        // SelectionChanged is raised although a different row is now selected.
        if (multi) {
            EXPECT_FALSE(g->ItemSelected(2));
            EXPECT_EQ(log.names, (QStringList{"SelectionChanged", "RowColChanged", "Scroll", "ItemCountChanged"}));
        } else {
            EXPECT_TRUE(g->ItemSelected(2));
            EXPECT_EQ(log.names, (QStringList{"RowColChanged", "Scroll", "ItemCountChanged"}));
        }
    }
}

TEST(LynxGrid, RemoveItemMovesTheCurrentRowOnlyWhenItIsPastTheEnd)
{
    struct Case {
        int current;
        int removed;
        int expected;
    } cases[] = {
        {-1, 3, -1}, // no current row stays none
        {1, 3, 1},   // removing the last row below the current one
        {1, 0, 1},   // an earlier row: the position is kept
        {3, 3, 2},   // the current last row
    };
    for (const Case& c : cases) {
        auto g = MakeGrid(1, 4);
        if (c.current >= 0)
            g->setRow(c.current);
        // In the case {1, 0, 1} the current row keeps its number, not its item: after row 0 is
        // gone, position 1 shows what used to be row 2. Only a position past the new end is pulled
        // back, as 3 becomes 2 in the last case.
        g->RemoveItem(c.removed);
        EXPECT_EQ(g->Row(), c.expected) << c.current << " " << c.removed;
    }
}

TEST(LynxGrid, RemovingTheOnlyRowClearsAndStillReportsTheCount)
{
    auto g = MakeGrid(2, 1);
    g->setRow(0);
    g->resetTrace();
    EventLog log(*g);
    g->RemoveItem(0);
    EXPECT_EQ(g->ItemCount(), 0);
    EXPECT_EQ(g->Row(), -1);
    // Clearing removes the rows but keeps both columns, so the highest column index is still 1.
    EXPECT_EQ(g->Cols(), 1);
    // The current row drops from 0 to -1 without a RowColChanged. A host that follows the current
    // row must also watch ItemCountChanged to notice that it has gone.
    EXPECT_EQ(log.names, QStringList{"ItemCountChanged"});
    EXPECT_EQ(g->trace().DrawGrid, 1); // Clear paints
    // Index 0 on an empty grid clears again.
    g->RemoveItem(0);
    // The event comes again although the count was 0 before and after, so it does not prove that
    // the number of rows changed.
    EXPECT_EQ(log.names, (QStringList{"ItemCountChanged", "ItemCountChanged"}));
    EXPECT_EQ(ErrorOf([&] { g->RemoveItem(1); }), platform::ErrSubscript);
}

TEST(LynxGrid, CheckedAndSelectedCounts)
{
    auto g = MakeGrid(1, 0);
    g->AddItem("a", 0, true);
    // Both checked items are inserted at display row 0, so the order becomes b, a, c. The item
    // removed below is b, which leaves a as the only checked one.
    g->AddItem("b", 0, true);
    g->AddItem("c");
    g->setItemSelected(2, true);
    EXPECT_EQ(g->CheckedCount(), 2);
    EXPECT_EQ(g->SelectedCount(), 1);
    g->RemoveItem(0);
    EXPECT_EQ(g->CheckedCount(), 1);
    g->AddItem("d");
    // The new item lands at display row 2, where the selected item c stood before the removal. It
    // must start unchecked, unselected and with no data, and take nothing over from earlier
    // occupants of that row.
    EXPECT_FALSE(g->ItemChecked(2));
    EXPECT_FALSE(g->ItemSelected(2));
    EXPECT_EQ(g->ItemData(2), 0);
}

TEST(LynxGrid, FormatCellsAppliesOneChangeToARectangle)
{
    auto g = MakeGrid(3, 4);
    // The arguments are first and last row, first and last column, attribute and value. Both ends
    // are included, so this makes column 1 bold in rows 0, 1 and 2.
    g->FormatCells(0, 2, 1, 1, 5, true);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(g->CellFontBold(r, c), r <= 2 && c == 1) << r << "," << c;

    g->resetTrace();
    // Attribute 9 is not one the grid knows. It is ignored without an error and without a repaint,
    // just like a range whose end lies before its start.
    g->FormatCells(0, 3, 0, 2, 9, true);
    g->FormatCells(2, 1, 0, 2, 5, true); // reversed rows
    g->FormatCells(0, 3, 2, 0, 5, true); // reversed columns
    EXPECT_EQ(g->trace().DrawGrid, 0);
    EXPECT_EQ(g->CellFontBold(3, 0), false);

    // The attribute picks the setter: 1 back colour, 2 fore colour, 3 image, 4 font name, 5 bold,
    // 6 italic, 7 underline. The value is converted to the type that setter needs, so the text 255
    // works as a colour.
    g->FormatCells(3, 3, 0, 2, 1, QStringLiteral("255"));
    EXPECT_EQ(g->CellBackColor(3, 2), 255u);
    g->FormatCells(3, 3, 0, 0, 2, 0x80000012u);
    EXPECT_EQ(g->CellForeColor(3, 0), 0x80000012u);
    g->FormatCells(0, 0, 0, 0, 4, QStringLiteral("Arial"));
    EXPECT_EQ(g->CellFontName(0, 0), "Arial");
    g->FormatCells(0, 0, 0, 0, 7, QStringLiteral("True"));
    EXPECT_TRUE(g->CellFontUnderline(0, 0));
    g->FormatCells(0, 0, 0, 0, 6, 1);
    EXPECT_TRUE(g->CellFontItalic(0, 0));
    g->FormatCells(0, 0, 0, 0, 3, 4);
    EXPECT_EQ(g->CellImage(0, 0).toInt(), 4);
    // FormatCells repaints once per cell, not once per call. The back colour covered three cells
    // of row 3 and the five later calls one cell each, which makes 8. Large ranges are therefore
    // better formatted with Redraw off.
    EXPECT_EQ(g->trace().DrawGrid, 3 + 1 + 1 + 1 + 1 + 1);
    EXPECT_EQ(ErrorOf([&] { g->FormatCells(0, 0, 0, 0, 1, QStringLiteral("red")); }), platform::ErrTypeMismatch);
    EXPECT_EQ(ErrorOf([&] { g->FormatCells(0, 0, 0, 0, 5, QStringLiteral("maybe")); }), platform::ErrTypeMismatch);
}

TEST(LynxGrid, FlagMembersAndTheirStorage)
{
    auto g = MakeGrid(2, 2);
    g->setCellWordWrap(0, 1, true);
    EXPECT_TRUE(g->CellWordWrap(0, 1));
    g->setCellChecked(0, 1, true);
    g->setCellFontItalic(0, 1, true);
    // The exact comparison shows that wrap, checked and italic share one flag word and that
    // nothing else is set in it. Setters must change only their own bit, as the next lines check
    // by clearing checked while italic stays.
    EXPECT_EQ(g->Model().Rows[0].Cells[1].Flags,
              grid::CellWordWrapFlag | grid::CellChecked | grid::CellItalic);
    g->setCellChecked(0, 1, false);
    EXPECT_FALSE(g->CellChecked(0, 1));
    EXPECT_TRUE(g->CellFontItalic(0, 1));

    // Alignment is limited to 16 bits, whose largest value is 32767. The value is checked before
    // it is stored, so the old alignment survives the error.
    EXPECT_EQ(ErrorOf([&] { g->setCellAlignment(0, 0, 40000); }), platform::ErrOverflow);
    EXPECT_EQ(g->CellAlignment(0, 0), 4);
    EXPECT_EQ(ErrorOf([&] { g->setColType(0, -40000); }), platform::ErrOverflow);
    EXPECT_EQ(g->ColType(0), 0);

    g->setItemVisible(1, false);
    EXPECT_FALSE(g->ItemVisible(1));
    EXPECT_EQ(g->Model().Rows[1].Visible, 0);
    g->setItemVisible(1, true);
    // Row visibility is stored as -1 for true, not 1, so code that reads the field directly should
    // compare it with 0.
    EXPECT_EQ(g->Model().Rows[1].Visible, -1);
}

TEST(LynxGrid, CellTextMarksChangedOnlyWithTrackEdits)
{
    auto g = MakeGrid(2, 1);
    g->setCellText(0, 0, "a");
    EXPECT_FALSE(g->CellChanged(0, 0));
    g->setCellChanged(0, 1, true);
    // With TrackEdits off, setting a text neither sets nor clears the mark, so one that the host
    // set by hand stays.
    g->setCellText(0, 1, "b");
    EXPECT_TRUE(g->CellChanged(0, 1)); // stays as it was
    g->setTrackEdits(true);
    g->setCellText(0, 0, "c");
    EXPECT_TRUE(g->CellChanged(0, 0));
    EXPECT_EQ(g->CellText(0, 0), "c");
}

TEST(LynxGrid, ProgressValuesLiveOnlyInProgressColumns)
{
    auto g = MakeGrid(2, 1);
    g->setColType(1, grid::TypeProgress);
    struct Case {
        int set;
        int get;
    } cases[] = {{150, 100}, {-5, 0}, {37, 37}, {100, 100}};
    for (const Case& c : cases) {
        g->setCellProgressValue(0, 1, c.set);
        EXPECT_EQ(g->CellProgressValue(0, 1), c.get) << c.set;
    }
    // The progress value is the whole flag word of the cell.
    EXPECT_EQ(g->Model().Rows[0].Cells[1].Flags, 100);
    g->setCellFontBold(0, 0, true);
    g->setCellProgressValue(0, 0, 50);
    EXPECT_EQ(g->CellProgressValue(0, 0), 0);
    EXPECT_TRUE(g->CellFontBold(0, 0));
    // The 16-bit check comes before the clamping. 150 fits and is cut to 100, but 70000 does not
    // fit and fails.
    EXPECT_EQ(ErrorOf([&] { g->setCellProgressValue(0, 1, 70000); }), platform::ErrOverflow);
}

TEST(LynxGrid, ItemSettersApplyToEveryDisplayColumn)
{
    auto g = MakeGrid(4, 3);
    g->setItemBackColor(1, 0x00FF00);
    g->setItemForeColor(1, 0x0000FF);
    g->setItemFontBold(2, true);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(g->CellBackColor(1, c), 0x00FF00u);
        EXPECT_EQ(g->CellForeColor(1, c), 0x0000FFu);
        EXPECT_TRUE(g->CellFontBold(2, c));
        EXPECT_NE(g->CellBackColor(0, c), 0x00FF00u);
    }
    int used = 0;
    for (const grid::CellFormat& f : g->Model().Formats)
        used += f.RefCount > 0;
    // Cells with equal formats share one counted record. Rows 0 and 2 use the default one, and the
    // four cells of row 1 share the coloured one. The record with only the back colour changed is
    // no longer referenced, and bold is a cell flag that needs no record.
    EXPECT_EQ(used, 2);
}

TEST(LynxGrid, ImageReferencesByNumberAndByKey)
{
    ImageList list;
    // The position in this list gives the image its number, counted from 1: PLAY is 7 and NOTPLAY
    // is 8. The negative references below depend on this order.
    for (const char* key : {"MALE1", "MALE2", "MALE3", "FEMALE1", "FEMALE2", "FEMALE3", "PLAY", "NOTPLAY"})
        list.Add(QPixmap(16, 16), key);
    auto g = MakeGrid(2, 2);
    g->setImageList(&list);
    EXPECT_EQ(g->ImageList(), &list);

    g->setCellImage(0, 0, -8);
    EXPECT_EQ(g->CellImage(0, 0).toString(), "NOTPLAY");
    g->setCellImage(0, 1, QStringLiteral("play"));
    // A key is looked up without regard to case and stored as the negative image number. Reading
    // it back turns the number into the key again, spelled as in the list.
    EXPECT_EQ(g->Model().FormatOf(g->Model().Rows[0].Cells[1]).Image, -7);
    EXPECT_EQ(g->CellImage(0, 1).toString(), "PLAY");
    g->setCellImage(1, 0, 3);
    // A positive reference is plain: it comes back as the number and is not translated into a key.
    EXPECT_EQ(g->CellImage(1, 0), QVariant(3));
    g->setCellImage(1, 0, QStringLiteral("NOSUCH"));
    EXPECT_EQ(g->CellImage(1, 0), QVariant(0));
    EXPECT_EQ(ErrorOf([&] { g->setCellImage(1, 1, 40000); }), platform::ErrOverflow);

    g->setItemImage(1, QStringLiteral("FEMALE1"));
    EXPECT_EQ(g->Model().Rows[1].Image, -4);
    EXPECT_EQ(g->ItemImage(1).toString(), "FEMALE1");
    // Cell images are held in 16 bits and reject 40000, whereas a row image accepts 70000. The
    // same reference can therefore be valid for a row and fail for a cell.
    g->setItemImage(1, 70000); // 32-bit
    EXPECT_EQ(g->ItemImage(1), QVariant(70000));
    g->setItemImage(1, QStringLiteral("nothing"));
    EXPECT_EQ(g->ItemImage(1), QVariant(0));

    g->setExpandRowImage(QStringLiteral("MALE2"));
    EXPECT_EQ(g->ExpandRowImage().toString(), "MALE2");
    g->setExpandRowImage(QStringLiteral("unknown")); // leaves it unchanged
    EXPECT_EQ(g->ExpandRowImage().toString(), "MALE2");
    g->setExpandRowImage(5);
    EXPECT_EQ(g->ExpandRowImage(), QVariant(5));

    // A negative reference beyond the list cannot be turned into a key; it
    // is stored, and the repaint that draws it fails.
    EXPECT_EQ(ErrorOf([&] { g->setCellImage(1, 1, -9); }), platform::ErrSubscript);
    EXPECT_EQ(g->Model().FormatOf(g->Model().Rows[1].Cells[1]).Image, -9);
    // Reading fails for the same reason as drawing: the list has 8 images, so there is no ninth
    // key to return.
    EXPECT_EQ(ErrorOf([&] { g->CellImage(1, 1); }), platform::ErrSubscript);
}

TEST(LynxGrid, ColumnMembers)
{
    auto g = MakeGrid(3, 2);
    g->setColWordWrap(2, true);
    EXPECT_TRUE(g->ColWordWrap(2));
    EXPECT_FALSE(g->CellWordWrap(1, 2)); // existing cells keep their flag
    g->AddItem("later");
    // The column's wrap setting is only a default that AddItem copies into the cells it creates,
    // which is why the new row has it and the older rows do not.
    EXPECT_TRUE(g->CellWordWrap(2, 2));

    g->setColType(1, 1);
    EXPECT_EQ(g->ColType(1), 1);
    EXPECT_TRUE(g->ColInputFilter(1).isEmpty()); // the filter stays unchanged
    g->setColAlignment(0, 2);
    EXPECT_EQ(g->ColAlignment(0), 2);
    EXPECT_EQ(g->CellAlignment(0, 0), 4); // cells keep their own alignment
    g->setColVisible(0, false);
    EXPECT_FALSE(g->ColVisible(0));
    g->setColImageAlignment(0, 9);
    g->setColFormat(0, "0.00");
    g->setColTag(0, "tag");
    EXPECT_EQ(g->ColImageAlignment(0), 9);
    EXPECT_EQ(g->ColFormat(0), "0.00");
    EXPECT_EQ(g->ColTag(0), "tag");
}

TEST(LynxGrid, ColLeftSumsTheVisibleColumnsBeforeIt)
{
    auto g = MakeGrid(4, 1);
    g->setColWidth(0, 10);
    g->setColWidth(1, 20);
    g->setColWidth(2, 30);
    EXPECT_EQ(g->ColLeft(0), 0);
    // Widths 10, 20 and 30 lie before column 3, giving 60. Hiding the 20-wide column below brings
    // this down to 40.
    EXPECT_EQ(g->ColLeft(3), 60);
    g->setColVisible(1, false);
    EXPECT_EQ(g->ColLeft(3), 40);
    g->setColPosition(0, 2); // display 0 shows physical 2 (30 wide)
    // The sum follows the display order, not the storage order: the column now shown first is the
    // 30-wide one.
    EXPECT_EQ(g->ColLeft(1), 30);
}

TEST(LynxGrid, FormatStringDefinesTheColumns)
{
    {
        LynxGrid g;
        Notices notices(g);
        // Bars separate the columns, and a leading mark sets the alignment: ^ gives 5, < gives 4
        // and > gives 6. The mark is not part of the heading.
        g.setFormatString("^Name|<Genre|>Bit");
        EXPECT_EQ(g.Cols(), 2);
        const char* headings[] = {"Name", "Genre", "Bit"};
        const int alignments[] = {5, 4, 6};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g.ColHeading(i), headings[i]);
            EXPECT_EQ(g.ColAlignment(i), alignments[i]);
            EXPECT_FLOAT_EQ(g.ColWidth(i), 1000);
            // Each column gets 1000 twips, which is 66.67 pixels and rounds to 67.
            EXPECT_EQ(g.Model().Columns[size_t(i)].WidthPx, 67);
            EXPECT_TRUE(g.ColVisible(i));
        }
        EXPECT_EQ(g.FormatString(), "^Name|<Genre|>Bit");
        EXPECT_EQ(notices.names, QStringList{"FormatString"});
        EXPECT_FALSE(g.Model().FirstColumnFree);
    }
    {
        LynxGrid g;
        // An empty part between two bars still defines a column, with an empty heading, so the
        // positions of the later columns do not shift.
        g.setFormatString("A||B");
        EXPECT_EQ(g.Cols(), 2);
        EXPECT_TRUE(g.ColHeading(1).isEmpty());
        EXPECT_EQ(g.ColHeading(2), "B");
    }
    {
        // Fewer parts than slots: the first slots are redefined, the rest
        // and the rows stay; a part without a mark keeps the alignment.
        auto g = MakeGrid(3, 2);
        g->setColAlignment(1, 2);
        g->setFormatString("x|y");
        EXPECT_EQ(g->Cols(), 2);
        EXPECT_EQ(g->ColHeading(1), "y");
        EXPECT_EQ(g->ColAlignment(1), 2);
        EXPECT_EQ(g->ColHeading(2), "C2");
        EXPECT_EQ(g->ItemCount(), 2);
    }
    {
        // An empty text empties the grid and frees slot 0.
        auto g = MakeGrid(3, 2);
        g->setFormatString("");
        EXPECT_EQ(g->ItemCount(), 0);
        EXPECT_EQ(g->Cols(), 0);
        EXPECT_EQ(g->AddColumn("first"), 0);
        EXPECT_EQ(g->ColHeading(0), "first");
    }
}

TEST(LynxGrid, CurrentCellMembersRaiseRowColChangedAndScroll)
{
    auto g = MakeGrid(3, 5);
    EventLog log(*g);
    g->setRow(2);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->trace().DrawGrid, 1);
    g->setRow(2); // no change: no event, no repaint
    g->setCol(1);
    EXPECT_EQ(g->Col(), 1);
    // Leaving the current row is a change like any other and raises the same two events. The
    // repeated setRow(2) above added nothing, so three changes give three pairs and three paints.
    g->setRow(-1);
    EXPECT_EQ(log.names, (QStringList{"RowColChanged", "Scroll", "RowColChanged", "Scroll", "RowColChanged", "Scroll"}));
    EXPECT_EQ(g->trace().DrawGrid, 3);

    log.names.clear();
    // Setting the top row also makes it the current row, so a host that only wants to scroll still
    // gets RowColChanged.
    g->setTopRow(3);
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(log.names, (QStringList{"RowColChanged", "Scroll"}));
    EXPECT_EQ(g->trace().DrawGrid, 4);
}

TEST(LynxGrid, RowHeightsConvertAndClampAsThePropertiesSay)
{
    auto g = MakeGrid(2, 4);
    g->setRowHeight(1, 30);
    EXPECT_FLOAT_EQ(g->RowHeight(1), 30);
    EXPECT_EQ(g->trace().UpdateScrollBars, 1);
    g->setRowHeight(1, -4); // no limits
    EXPECT_EQ(g->Model().Rows[1].HeightPx, -4);

    // RowCollaps with its defaults and RowHeightMin 0 collapses every row.
    g->RowCollaps();
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(g->Model().Rows[size_t(r)].HeightPx, 0);

    // A maximum of 0 means no upper limit, as the second case shows by keeping 50. With 10 and 40
    // in force, 50 is cut to 40, and a height equal to the limit is kept.
    struct Case {
        int min, max, height, expected;
    } cases[] = {
        {10, 0, 5, 10},  // below the minimum
        {10, 0, 50, 50}, // no maximum
        {10, 40, 50, 40},
        {10, 40, 40, 40},
        {0, 40, 20, 20},
    };
    for (const Case& c : cases) {
        g->setRowHeightMin(c.min);
        g->setRowHeightMax(c.max);
        g->RowCollaps(1, 2, false, c.height);
        EXPECT_EQ(g->Model().Rows[1].HeightPx, c.expected) << c.min << " " << c.max << " " << c.height;
        EXPECT_EQ(g->Model().Rows[2].HeightPx, c.expected);
        // Row 3 lies outside the range 1 to 2 and still has the 0 from the first RowCollaps call.
        // This shows that the last row argument is included and nothing after it is touched.
        EXPECT_EQ(g->Model().Rows[3].HeightPx, 0);
    }
}

TEST(LynxGrid, AutoSizeMeasuresWrappedTextsOnlyWhileAutoSizeRowIsOn)
{
    auto g = MakeGrid(2, 2);
    g->setColWidth(1, 40);
    g->setCellWordWrap(1, 1, true);
    g->setCellText(1, 1, "several words that need more than one line");
    const int32_t before = g->Model().Rows[1].HeightPx;
    g->resetTrace();
    // A height of -1 asks for automatic sizing and is not stored, unlike other negative heights.
    // With AutoSizeRow off it leaves the height alone but still repaints.
    g->setRowHeight(1, -1);
    EXPECT_EQ(g->Model().Rows[1].HeightPx, before);
    EXPECT_EQ(g->trace().DrawGrid, 1);

    g->setAutoSizeRow(true);
    g->setRowHeight(1, -1);
    const QFontMetrics fm(g->font());
    const int32_t measured = g->Model().Rows[1].HeightPx;
    EXPECT_GT(measured, 2 * fm.height());
    // A wrapped text is measured against the column width of 40 pixels, and 2 pixels are added at
    // the top. An unwrapped text, checked below, takes the bare font height without those 2
    // pixels.
    EXPECT_EQ(measured, 2 + fm.boundingRect(QRect(0, 2, 40, 0), Qt::TextWordWrap, g->CellText(1, 1)).height());

    // A text set while AutoSizeRow is on measures the row at once.
    g->setCellWordWrap(0, 1, false);
    g->setCellText(0, 1, "one line");
    EXPECT_EQ(g->Model().Rows[0].HeightPx, fm.height());
    // The minimum wins over a short text.
    g->setRowHeightMin(100);
    g->setCellText(0, 1, "short");
    EXPECT_EQ(g->Model().Rows[0].HeightPx, 100);
}

TEST(LynxGrid, RowCollapsAutoSizeIsRestoredEvenAfterAFailure)
{
    auto g = MakeGrid(1, 3);
    g->setColWidth(0, 30);
    for (int r = 0; r < 3; ++r) {
        g->setCellWordWrap(r, 0, true);
        g->setCellText(r, 0, "words words words words");
    }
    // A last row of -1 means up to the end, so row 2 is measured too. The third argument turns
    // AutoSizeRow on for this call only, and the property must read false again afterwards.
    g->RowCollaps(0, -1, true);
    EXPECT_FALSE(g->AutoSizeRow());
    EXPECT_GT(g->Model().Rows[2].HeightPx, 16);

    g->setAutoSizeRow(true);
    // The range 0 to 5 runs past the three rows and fails at row 3. AutoSizeRow was switched off
    // for the call and has to be switched back on although the call ends with an exception.
    EXPECT_EQ(ErrorOf([&] { g->RowCollaps(0, 5, false, 3); }), platform::ErrSubscript);
    EXPECT_TRUE(g->AutoSizeRow());
    EXPECT_EQ(g->Model().Rows[2].HeightPx, 3); // rows before the bad index are done
}

TEST(LynxGrid, ItemsVisibleAndRowTop)
{
    auto g = MakeGrid(2, 30);
    g->resize(300, 260);
    g->show();
    // The viewport gets its real size only after the window is shown and its events are handled,
    // and the expected row counts below are computed from that size.
    QApplication::processEvents();
    const int inner = g->viewport()->height();
    const int header = g->DefaultRowHeight();
    // The header and 4 pixels of border are taken off before dividing by the row height. The
    // result is rounded to the nearest whole row, so a row that is only partly visible can be
    // counted. Without a border the 4 pixels are not taken off.
    EXPECT_EQ(g->ItemsVisible(), int(std::nearbyint(double(inner - header - 4) / 16)));
    g->setBorderStyle(0);
    QApplication::processEvents();
    const int inner0 = g->viewport()->height();
    EXPECT_EQ(g->ItemsVisible(), int(std::nearbyint(double(inner0 - header) / 16)));
    // A minimum height that is less than a pixel counts as 16 pixels.
    g->setScaleUnits(1);
    // 5 twips are a third of a pixel and round to 0, which could not be used as a divisor.
    g->setRowHeightMin(5); // twips
    EXPECT_EQ(g->ItemsVisible(), int(std::nearbyint(double(inner0 - g->DefaultRowHeight()) / 16)));
    g->setScaleUnits(3);
    g->setRowHeightMin(22);
    EXPECT_EQ(g->ItemsVisible(), int(std::nearbyint(double(inner0 - g->DefaultRowHeight()) / 22)));

    g->setRowHeight(0, 10);
    g->setRowHeight(1, 20);
    EXPECT_EQ(g->RowTop(0), g->DefaultRowHeight());
    // Row tops are measured from the top of the client area, so the header comes first and then
    // the heights of the rows above: 10 and 20 make 30.
    EXPECT_EQ(g->RowTop(2), g->DefaultRowHeight() + 30);
}

TEST(LynxGrid, CacheIncrementStoresNegativeValuesAsOne)
{
    LynxGrid g;
    Notices notices(g);
    g.setCacheIncrement(-5);
    EXPECT_EQ(g.CacheIncrement(), 1);
    g.setCacheIncrement(0);
    EXPECT_EQ(g.CacheIncrement(), 0);
    // Each set sends its notice even when the stored value differs from the one passed in, so the
    // host has to read the property back.
    EXPECT_EQ(notices.names, (QStringList{"CacheIncrement", "CacheIncrement"}));
}

TEST(LynxGrid, MultiSelectOffClearsTheSelectionWithoutAnEvent)
{
    auto g = MakeGrid(1, 5);
    g->setMultiSelect(true);
    for (int r : {0, 2, 4})
        g->setItemSelected(r, true);
    EventLog log(*g);
    g->resetTrace();
    g->setMultiSelect(false);
    EXPECT_EQ(g->SelectedCount(), 0);
    EXPECT_TRUE(log.names.isEmpty());
    // Dropping three selected rows costs a single refresh, and a host that follows
    // SelectionChanged is not told that they are gone.
    EXPECT_EQ(g->trace().Refresh, 1);
}

TEST(LynxGrid, HotHeaderTrackingOffRedrawsTheHeaderAtOnce)
{
    auto g = MakeGrid(2, 1);
    g->setHotHeaderTracking(true);
    EXPECT_EQ(g->trace().DrawHeader, 0);
    g->setHotHeaderTracking(false);
    // Only switching off draws the header, so that a heading still shown as hot does not stay that
    // way until the next paint.
    EXPECT_EQ(g->trace().DrawHeader, 1);
    EXPECT_EQ(g->trace().Refresh, 1);
}

TEST(LynxGrid, PropertySettersReportTheirNames)
{
    LynxGrid g;
    Notices notices(g);
    g.setCheckBoxes(true);
    g.setRedraw(false);
    g.setRedraw(true);
    g.setThemeColor(4);
    g.setEditTrigger(18);
    g.setRowHeightMin(22);
    g.setFont(QFont("DejaVu Sans", 9));
    // Data members report nothing.
    g.AddColumn("a");
    g.AddItem("x");
    g.setCellText(0, 0, "y");
    g.setColWidth(0, 10);
    // The order is that of the calls, and both Redraw changes are listed. The four data calls
    // before this line add nothing, so notices cannot be used to track changes of cells, rows or
    // columns.
    EXPECT_EQ(notices.names, (QStringList{"CheckBoxes", "Redraw", "Redraw", "ThemeColor", "EditTrigger",
                                          "RowHeightMin", "Font"}));
}

TEST(LynxGrid, ThemeColorSetsTheColourSet)
{
    LynxGrid g;
    g.setBackColor(0x111111);
    g.setGridColor(0x222222);
    // Theme colour 4 leaves the host's own colours in place, while 2 replaces them, including the
    // two set above. Colours meant to override a set like that must be assigned after the theme.
    g.setThemeColor(4);
    EXPECT_EQ(g.BackColor(), 0x111111u);
    EXPECT_EQ(g.GridColor(), 0x222222u);
    g.setThemeColor(2);
    EXPECT_EQ(g.BackColor(), 0x80000005u);
    EXPECT_EQ(g.ForeColor(), 0x80000008u);
    EXPECT_EQ(g.BackColorSel(), 0xF1D8C9u);
    EXPECT_EQ(g.ForeColorSel(), 0x9C613Bu);
    EXPECT_EQ(g.FocusRectColor(), 0x9C613Bu);
    EXPECT_EQ(g.GridColor(), 0xEBEBEBu);
}

TEST(LynxGrid, ByReferenceEventsHandBackTheHostsValue)
{
    // The events with by-reference arguments are read back by the raiser.
    LynxGrid g;
    // The direct connection matters here: the slot writes into the raiser's own variable and must
    // finish before emit returns, because the raiser reads the value on the next line.
    QObject::connect(&g, &LynxGrid::RequestEdit, &g, [](int32_t, int32_t, bool& cancel) { cancel = true; },
                     Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::RequestUpdate, &g,
                     [](int32_t, int32_t, QString& value, bool&) { value = "host"; }, Qt::DirectConnection);
    bool cancel = false;
    emit g.RequestEdit(0, 0, cancel);
    EXPECT_TRUE(cancel);
    QString value = "typed";
    bool cancel2 = false;
    emit g.RequestUpdate(0, 0, value, cancel2);
    EXPECT_EQ(value, "host");
}

TEST(LynxGrid, EnterCellIsNeverRaised)
{
    auto g = MakeGrid(3, 5);
    EventLog log(*g);
    g->setRow(1);
    g->setCol(2);
    g->setTopRow(4);
    g->AddItem("x");
    g->RemoveItem(0);
    g->Clear();
    EXPECT_FALSE(log.names.contains("EnterCell"));
    // The log must hold something, or the check above would pass even if no event had been
    // recorded at all.
    EXPECT_FALSE(log.names.isEmpty());
}

TEST(LynxGrid, TheSurfaceFollowsTheClientAreaAndClearsToTheBackground)
{
    auto g = MakeGrid(2, 3);
    g->resize(200, 150);
    g->show();
    QApplication::processEvents();
    EXPECT_EQ(g->Surface().Width(), g->viewport()->width());
    EXPECT_EQ(g->Surface().Height(), g->viewport()->height());
    g->setBackColorBkg(0x00FF00);
    g->Clear();
    // The sample is taken near the bottom edge after Clear has removed the rows, so only
    // background can be there. Clear also paints at once, so the surface is current when it is
    // read.
    EXPECT_EQ(g->Surface().GetPixel(5, g->Surface().Height() - 2), 0x00FF00u);
    // System colours are translated when drawn (right of the header).
    g->setBackColorBkg(0x80000005u);
    g->RefreshView();
    // The two columns take 120 of the 200 pixels, so a point 2 pixels from the right edge is
    // beside the header, not on it. The surface holds the translated white, not the system colour
    // number.
    EXPECT_EQ(g->Surface().GetPixel(g->Surface().Width() - 2, 0), 0xFFFFFFu);
}
