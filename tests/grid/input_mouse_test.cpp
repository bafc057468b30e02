// LynxGrid mouse: event orders, selection by clicks, row and cell check
// boxes, header clicks, column drag and resize, automatic scrolling, and the
// window hooks (enter, leave, focus, theme).
#include "support/gridinput_fixture.h"

#include "grid/imagelist.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/guard.h"

#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using gridtest::EventLog;
using gridtest::GridHost;
using gridtest::GridSpec;
using gridtest::Move;
using gridtest::Press;
using gridtest::Release;

namespace {

// Drives a LynxGrid with mouse events at points that GridHost works out for a cell, row -1 being
// the header, and checks selection, check boxes, sorting, column order and width, scrolling and
// the events raised. A press starts a gesture whose state the grid keeps until the release, so
// drags, resizes and automatic scrolling are sent as press, moves with the button held, and
// release. Automatic scrolling runs inside the handling of a single move; tests that interfere
// with it queue an event or a zero timer beforehand. ClockScope installs a fake clock meanwhile,
// and has to outlive the grid that uses it.
struct ClockScope {
    platform::FakeClock clock;
    ClockScope() { platform::Clock::SetInstance(&clock); }
    ~ClockScope() { platform::Clock::SetInstance(nullptr); }
};

// Used to filter the log, so that tests of the button events' order do not depend on others, such
// as SelectionChanged, that come between them.
const QStringList kMouse{"MouseDown", "MouseUp", "Click", "DblClick"};

} // namespace

TEST(GridMouse, ClickAndDoubleClickRaiseTheirEventsInTheClassicOrder)
{
    GridHost h(GridSpec{.cols = 3, .rows = 5});
    LynxGrid& g = *h.grid();
    EventLog log(g);
    gridtest::Click(g, h.CellPoint(1, 1));
    EXPECT_EQ(log.only(kMouse), (QStringList{"MouseDown", "MouseUp", "Click"}));

    // Through the window system, as a user's double click arrives.
    log.clear();
    // The event goes to the host's window and not to the viewport, so the point has to be in the
    // host's coordinates.
    const QPoint at = g.viewport()->mapTo(h.host(), h.CellPoint(2, 1).toPoint());
    QTest::mouseDClick(h.host()->windowHandle(), Qt::LeftButton, {}, at);
    // The second press raises DblClick in place of MouseDown, and its release raises MouseUp
    // without another Click.
    EXPECT_EQ(log.only(kMouse), (QStringList{"MouseDown", "MouseUp", "Click", "DblClick", "MouseUp"}));
    EXPECT_EQ(g.Row(), 2);
}

TEST(GridMouse, ClickSelectsTheRowAndCtrlAndShiftChangeTheSelection)
{
    GridHost h(GridSpec{.cols = 3, .rows = 6});
    LynxGrid& g = *h.grid();
    EventLog log(g);
    gridtest::Click(g, h.CellPoint(2, 1));
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.SelectedCount(), 1);
    EXPECT_EQ(log.count("SelectionChanged"), 1);

    // A plain click on the selected row changes no selection.
    log.clear();
    gridtest::Click(g, h.CellPoint(2, 2));
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(log.count("SelectionChanged"), 0);

    // Ctrl+click on it without MultiSelect leaves no row selected, and shows.
    log.clear();
    // The clicks before have drawn the grid too; the reset makes the count below that of the
    // Ctrl+click alone.
    g.resetTrace();
    gridtest::Click(g, h.CellPoint(2, 2), Qt::ControlModifier);
    EXPECT_EQ(g.SelectedCount(), 0);
    EXPECT_EQ(log.count("SelectionChanged"), 1);
    EXPECT_EQ(g.trace().DrawGrid, 1);

    // A right click selects and makes the row current as well.
    gridtest::Move(g, h.CellPoint(4, 0));
    Press(g, h.CellPoint(4, 0), Qt::RightButton);
    Release(g, h.CellPoint(4, 0), Qt::RightButton);
    EXPECT_EQ(g.Row(), 4);
    EXPECT_TRUE(g.ItemSelected(4));
    EXPECT_EQ(g.SelectedCount(), 1);
}

TEST(GridMouse, MultiSelectCtrlTogglesAndShiftSelectsFromTheCurrentRow)
{
    GridHost h(GridSpec{.cols = 2, .rows = 8, .props = {{"MultiSelect", true}}});
    LynxGrid& g = *h.grid();
    gridtest::Click(g, h.CellPoint(1, 0));
    gridtest::Click(g, h.CellPoint(4, 0), Qt::ControlModifier);
    // Rows 1 and 4. The second Ctrl+click on row 4 takes it out again and leaves row 1.
    EXPECT_EQ(g.SelectedCount(), 2);
    gridtest::Click(g, h.CellPoint(4, 0), Qt::ControlModifier);
    EXPECT_EQ(g.SelectedCount(), 1);
    EXPECT_FALSE(g.ItemSelected(4));
    // The plain click makes row 1 the start of the range, so Shift+click on row 5 selects rows 1
    // to 5, five in all.
    gridtest::Click(g, h.CellPoint(1, 0));
    gridtest::Click(g, h.CellPoint(5, 0), Qt::ShiftModifier);
    EXPECT_EQ(g.SelectedCount(), 5);
    EXPECT_EQ(g.Row(), 5);
}

TEST(GridMouse, RowCheckBoxZoneTogglesOnlyWhileColumnZeroIsShown)
{
    GridHost h(GridSpec{.cols = 8, .rows = 4, .colWidth = 80, .rowHeightMin = 22,
                        .props = {{"Checkboxes", true}}});
    LynxGrid& g = *h.grid();
    // Gives the grid a current and selected row, which the click on another row's check box must
    // leave alone.
    g.GotoCell(0, 0);
    EventLog log(g);
    gridtest::Click(g, QPointF(8, h.CellPoint(2, 0).y()));
    EXPECT_TRUE(g.ItemChecked(2));
    EXPECT_TRUE(log.names.contains(QStringLiteral("ItemCheck(2)")));
    EXPECT_EQ(g.Row(), 0); // current row and selection stay
    EXPECT_TRUE(g.ItemSelected(0));
    EXPECT_FALSE(g.ItemSelected(2));

    // Scrolled right, the same place is an ordinary cell.
    ASSERT_TRUE(g.ScrollVisible(0));
    // Column 2 becomes the first one shown, so x = 8, the check box zone a moment ago, now lies in
    // column 2. The eight columns of 80 pixels are there to make this scrolling possible.
    g.setScrollValue(0, 2);
    gridtest::Click(g, QPointF(8, h.CellPoint(3, 2).y()));
    EXPECT_FALSE(g.ItemChecked(3));
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 2);
}

TEST(GridMouse, CheckBoxCellAsksTheHostBeforeToggling)
{
    GridHost h(GridSpec{.cols = 3, .rows = 4, .colWidth = 80, .rowHeightMin = 22, .props = {{"Editable", true}}});
    LynxGrid& g = *h.grid();
    g.setColType(1, 3);
    bool cancel = false;
    // The handler answers through the reference, so it has to run before the signal returns, hence
    // the direct connection. It reads cancel at each call, which lets the test change the answer
    // between clicks.
    QObject::connect(&g, &LynxGrid::RequestEdit, &g, [&](int32_t, int32_t, bool& c) { c = cancel; },
                     Qt::DirectConnection);
    EventLog log(g);
    // The box sits at the left of the cell, in the middle of the row.
    const QPointF inBox(80 + 6, h.CellPoint(1, 1).y());
    gridtest::Click(g, inBox);
    EXPECT_TRUE(g.CellChecked(1, 1));
    // A toggle by click changes the check state but does not mark the cell as changed.
    EXPECT_FALSE(g.CellChanged(1, 1));
    EXPECT_TRUE(log.names.contains(QStringLiteral("RequestEdit(1,1)")));
    cancel = true;
    gridtest::Click(g, inBox);
    // Had the refused click toggled, the box would now be clear, as the first click had set it.
    EXPECT_TRUE(g.CellChecked(1, 1));

    // Outside the box the click only selects.
    log.clear();
    gridtest::Click(g, QPointF(80 + 60, h.CellPoint(2, 1).y()));
    EXPECT_EQ(g.Row(), 2);
    EXPECT_FALSE(g.CellChecked(2, 1));
    EXPECT_EQ(log.names.filter(QStringLiteral("RequestEdit")).size(), 0);
}

TEST(GridMouse, HeaderClickSortsOrReportsTheColumn)
{
    {
        GridHost h(GridSpec{.cols = 3, .rows = 4});
        LynxGrid& g = *h.grid();
        EventLog log(g);
        gridtest::Click(g, h.CellPoint(-1, 1));
        EXPECT_TRUE(log.names.contains(QStringLiteral("ColumnClick(1)")));
        // Without ColumnSort a header click is only reported; -1 means that no column is sorted.
        EXPECT_EQ(g.Model().SortColumn, -1);
    }
    GridHost h(GridSpec{.cols = 3, .rows = 4, .props = {{"ColumnSort", true}}});
    LynxGrid& g = *h.grid();
    // Column 1 gets d, c, b, a, the reverse of ascending order, so the first sort has to move
    // rows. Column 2 gets a, b, a, b.
    for (int r = 0; r < 4; ++r) {
        g.setCellText(r, 1, QString(QChar('d' - r)));
        g.setCellText(r, 2, QString(QChar('a' + r % 2)));
    }
    EventLog log(g);
    gridtest::Click(g, h.CellPoint(-1, 1));
    EXPECT_EQ(g.Model().SortColumn, 1);
    // SortType 1 puts "a" first. The next click on the same header turns it to 0, with "d" first.
    EXPECT_EQ(g.Model().Columns[1].SortType, 1);
    EXPECT_EQ(g.CellText(0, 1), QStringLiteral("a"));
    EXPECT_EQ(log.count("SortComplete"), 1);
    gridtest::Click(g, h.CellPoint(-1, 1));
    EXPECT_EQ(g.Model().Columns[1].SortType, 0);
    EXPECT_EQ(g.CellText(0, 1), QStringLiteral("d"));
    // Ctrl+click: a second sort inside the first; the first keeps its way.
    gridtest::Click(g, h.CellPoint(-1, 2), Qt::ControlModifier);
    EXPECT_EQ(g.Model().SortColumn, 1);
    EXPECT_EQ(g.Model().SubSortColumn, 2);
    EXPECT_EQ(g.Model().Columns[1].SortType, 0);
    EXPECT_EQ(g.Model().Columns[2].SortType, 1);
    // A click on another header starts over with that column alone.
    gridtest::Click(g, h.CellPoint(-1, 0));
    EXPECT_EQ(g.Model().SortColumn, 0);
    // The plain click drops the inner sort as well as the outer one.
    EXPECT_EQ(g.Model().SubSortColumn, -1);
    // With ColumnSort on, none of the four header clicks is reported as ColumnClick: each one
    // sorts instead.
    EXPECT_EQ(log.names.filter(QStringLiteral("ColumnClick")).size(), 0);
}

TEST(GridMouse, DraggingAHeaderExchangesTwoDisplayPositions)
{
    GridHost h(GridSpec{.cols = 4, .rows = 3, .colWidth = 60,
                        .props = {{"ColumnDrag", true}, {"ColumnSort", true}}});
    LynxGrid& g = *h.grid();
    EventLog log(g);
    const QPointF from = h.CellPoint(-1, 1);
    const QPointF to = h.CellPoint(-1, 3);
    Move(g, from);
    Press(g, from);
    // The first move with the button held turns the press into a drag; the next one takes it to
    // the target.
    Move(g, from + QPointF(1, 0), Qt::LeftButton);
    Move(g, to, Qt::LeftButton);
    Release(g, to);
    // The two positions are exchanged and the columns between them do not shift: column 1 goes to
    // 3, column 3 to 1, and column 2 stays.
    EXPECT_EQ(g.ColPosition(1), 3);
    EXPECT_EQ(g.ColPosition(2), 2);
    EXPECT_EQ(g.ColPosition(3), 1);
    // The release is over a header of a sortable grid, yet it ends the drag and does not count as
    // a click.
    EXPECT_EQ(log.count("SortComplete"), 0);

    // Moved a single pixel, the press is a drag already: no sort.
    Move(g, from);
    Press(g, from);
    Move(g, from + QPointF(1, 0), Qt::LeftButton);
    Release(g, from + QPointF(1, 0));
    EXPECT_EQ(log.count("SortComplete"), 0);
    EXPECT_EQ(g.Model().SortColumn, -1);
}

TEST(GridMouse, ADragWhoseColumnsWereSetUpAnewMovesNoColumn)
{
    // The host replaces the column table while a header is dragged: the
    // release exchanges nothing, whether the dragged position still exists
    // (then it is another column) or not (then it lies past the table).
    for (int cols : {3, 1}) {
        SCOPED_TRACE(cols);
        GridHost h(GridSpec{.cols = 4, .rows = 3, .colWidth = 60, .props = {{"ColumnDrag", true}}});
        LynxGrid& g = *h.grid();
        const QPointF from = h.CellPoint(-1, 3);
        Move(g, from);
        Press(g, from);
        Move(g, from + QPointF(-5, 0), Qt::LeftButton);
        // The loops here run to cols inclusive: setCols(3) leaves positions 0 to 3, so the dragged
        // 3 still exists, while setCols(1) leaves 0 and 1.
        g.setCols(cols);
        // The new columns need a width and have to be visible, or the release at x = 30 would not
        // fall in the middle of the first one.
        for (int c = 0; c <= cols; ++c) {
            g.setColWidth(c, 60);
            g.setColVisible(c, true);
        }
        Release(g, QPointF(30, from.y()));
        // Every column still at its own position means that no exchange happened; one between the
        // dragged position and the first would show here.
        for (int c = 0; c <= cols; ++c)
            EXPECT_EQ(g.ColPosition(c), c);
    }
}

TEST(GridMouse, BordersResizeColumnsOnlyWhereResizingIsAllowed)
{
    for (int mode : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        GridHost h(GridSpec{.cols = 3, .rows = 3, .colWidth = 80, .props = {{"AllowUserResizing", mode}}});
        LynxGrid& g = *h.grid();
        const double y = h.CellPoint(-1, 0).y();
        const bool allowed = mode == 1 || mode == 4;
        // The border between the first two columns is at x = 80. It can be gripped from 3 pixels
        // on either side, so 77 and 83 count and 84 does not.
        for (double x : {77.0, 80.0, 83.0}) {
            Move(g, QPointF(x, y));
            EXPECT_EQ(g.viewport()->cursor().shape() == Qt::SizeHorCursor, allowed) << x;
        }
        Move(g, QPointF(84, y));
        EXPECT_NE(g.viewport()->cursor().shape(), Qt::SizeHorCursor);
    }

    GridHost h(GridSpec{.cols = 3, .rows = 3, .colWidth = 80, .props = {{"AllowUserResizing", 1}}});
    LynxGrid& g = *h.grid();
    EventLog log(g);
    const double y = h.CellPoint(-1, 0).y();
    Move(g, QPointF(160, y)); // the right border of display column 1
    Press(g, QPointF(160, y));
    Move(g, QPointF(185, y), Qt::LeftButton);
    Move(g, QPointF(210, y), Qt::LeftButton);
    // The width is the pointer's x less the column's left edge: 185 - 80 = 105 after the first
    // move, 210 - 80 = 130 after the second. Each of them raised ColumnSizeChanged.
    EXPECT_EQ(g.Model().Columns[1].WidthPx, 130);
    EXPECT_EQ(log.count("ColumnSizeChanged(1)"), 2);
    Move(g, QPointF(81, y), Qt::LeftButton); // 1 pixel wide: never set
    EXPECT_EQ(g.Model().Columns[1].WidthPx, 130);
    Release(g, QPointF(81, y));
    // x = 81 is within reach of the border at 80, yet the release puts the normal cursor back.
    EXPECT_NE(g.viewport()->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_FLOAT_EQ(g.ColWidth(1), 130);
    // The release lies over a header but belongs to the resize, so no column click is reported.
    EXPECT_EQ(log.names.filter(QStringLiteral("ColumnClick")).size(), 0);
}

TEST(GridMouse, HoldingTheButtonBelowTheRowsScrollsToTheLastRow)
{
    ClockScope clock;
    GridHost h(GridSpec{.cols = 2, .rows = 30});
    LynxGrid& g = *h.grid();
    // A scroll bar's highest reachable value is its maximum less one page plus one.
    const int maxPos = g.ScrollMax(1) - g.ScrollLargeChange(1) + 1;
    EventLog log(g);
    Move(g, h.CellPoint(2, 0));
    Press(g, h.CellPoint(2, 0));
    const uint32_t before = clock.clock.TickCount();
    Move(g, QPointF(20, g.viewport()->height() + 10), Qt::LeftButton);
    EXPECT_EQ(g.ScrollValue(1), maxPos);
    // The current row follows the bottom of the view: the top row plus the rows in view less one,
    // never past row 29.
    EXPECT_EQ(g.Row(), std::min(maxPos + g.ItemsVisible() - 1, 29));
    EXPECT_EQ(g.SelectedCount(), 1);
    // Scrolling goes one row at a time, with one Scroll event and a wait of 25 milliseconds for
    // each. Twenty steps, for instance, would take 500 milliseconds on the fake clock.
    EXPECT_EQ(log.count("Scroll"), maxPos);
    EXPECT_EQ(clock.clock.TickCount() - before, uint32_t(25 * maxPos));
    Release(g, QPointF(20, g.viewport()->height() + 10));

    // Back up past the top.
    Press(g, h.CellPoint(29, 0));
    // Above the viewport the scrolling runs the other way, up to the first row.
    Move(g, QPointF(20, -5), Qt::LeftButton);
    EXPECT_EQ(g.ScrollValue(1), 0);
    EXPECT_EQ(g.Row(), 0);
    Release(g, QPointF(20, -5));
}

TEST(GridMouse, ReleasingAfterAutomaticScrollingKeepsTheRowItReached)
{
    // The release makes current the row the scrolling reached, which is
    // selected, not the row under the pointer before the scrolling.
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "MultiSelect" : "single");
        ClockScope clock;
        GridHost h(GridSpec{.cols = 2, .rows = 30, .props = {{"MultiSelect", multi}}});
        LynxGrid& g = *h.grid();
        const QPointF below(20, g.viewport()->height() + 10);
        Move(g, h.CellPoint(2, 0));
        Press(g, h.CellPoint(2, 0));
        Move(g, below, Qt::LeftButton);
        // Worked out before the release, from the scroll position the move left behind, so the
        // release can be checked against it.
        const int reached = std::min(g.ScrollValue(1) + g.ItemsVisible() - 1, 29);
        ASSERT_EQ(reached, 29);
        Release(g, below);
        EXPECT_EQ(g.Row(), reached);
        EXPECT_TRUE(g.ItemSelected(g.Row()));
        EXPECT_EQ(g.SelectedCount(), multi ? 29 : 1); // rows 1 to 29 went by the top
        EXPECT_EQ(g.HitTestRow(g.RowTop(g.Row()) + 1), g.Row()); // in view
    }
}

TEST(GridMouse, AReleaseOverARowRemovedMeanwhileLeavesTheCurrentRowInTheGrid)
{
    // The host removes rows while the button is held (a key, a timer): the
    // release finds no row under the last move and makes none current.
    GridHost h(GridSpec{.cols = 2, .rows = 5});
    LynxGrid& g = *h.grid();
    QStringList logged;
    // The observer refers to a local list, so it has to be removed before the test ends.
    platform::SetDebugLogObserver([&](const QString& line) { logged << line; });
    const QPointF at = h.CellPoint(4, 1);
    Move(g, at);
    Press(g, at);
    ASSERT_EQ(g.Row(), 4);
    g.RemoveItem(4);
    g.RemoveItem(3);
    // Made after the removals, so that it holds only the events of the release.
    EventLog log(g);
    Release(g, at);
    // Rows 0 to 2 are left and the last of them is current. The point of the old row 4 now lies
    // below the rows, and releasing there changes nothing.
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(log.count("RowColChanged"), 0);
    platform::SetDebugLogObserver({});
    EXPECT_EQ(logged, QStringList()); // no error on the way
}

TEST(GridMouse, AMoveBackOverTheRowsEndsTheAutomaticScrolling)
{
    ClockScope clock;
    GridHost h(GridSpec{.cols = 2, .rows = 30});
    LynxGrid& g = *h.grid();
    Move(g, h.CellPoint(2, 0));
    Press(g, h.CellPoint(2, 0));
    const QPointF over = h.CellPoint(3, 0);
    // The move waits in the queue until the scrolling handles pending events between its steps. It
    // reports the left button as held, like a real drag. The queue takes ownership of the event,
    // which is why it is allocated with new.
    QCoreApplication::postEvent(g.viewport(), new QMouseEvent(QEvent::MouseMove, over, g.viewport()->mapToGlobal(over),
                                                               Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    Move(g, QPointF(20, g.viewport()->height() + 10), Qt::LeftButton);
    // One step was made before the queued move was seen; without that move the scrolling would
    // have gone on to the last row.
    EXPECT_EQ(g.ScrollValue(1), 1);
    Release(g, over);
}

TEST(GridMouse, AutomaticScrollingSurvivesTheGridBeingClearedOrClosedInside)
{
    ClockScope clock;
    {
        GridHost h(GridSpec{.cols = 2, .rows = 30});
        LynxGrid& g = *h.grid();
        Move(g, h.CellPoint(2, 0));
        Press(g, h.CellPoint(2, 0));
        // A zero timer does not fire here but when the scrolling handles events, that is, in the
        // middle of the move sent next.
        QTimer::singleShot(0, &g, [&g] { g.Clear(); });
        Move(g, QPointF(20, g.viewport()->height() + 10), Qt::LeftButton);
        EXPECT_EQ(g.ItemCount(), 0);
        // The scrolling stops after its first step, as no rows are left to scroll to.
        EXPECT_EQ(g.ScrollValue(1), 1);
    }
    GridHost h(GridSpec{.cols = 2, .rows = 30});
    // Becomes null when the grid is deleted, which is how the test learns of it without touching
    // the grid.
    QPointer<LynxGrid> g = h.grid();
    QWidget* vp = g->viewport();
    Move(*g, h.CellPoint(2, 0));
    Press(*g, h.CellPoint(2, 0));
    // The host is the timer's context because it outlives the grid that the timer deletes.
    QTimer::singleShot(0, h.host(), [g] { delete g.data(); });
    // Sent to the viewport itself, which is destroyed with the grid during this call. Neither may
    // be used afterwards.
    gridtest::Mouse(vp, QEvent::MouseMove, QPointF(20, vp->height() + 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(g.isNull());
}

TEST(GridMouse, GotoCellScrollsTheRowIntoViewAndSelectsItAlone)
{
    GridHost h(GridSpec{.cols = 2, .rows = 40});
    LynxGrid& g = *h.grid();
    // Rows selected beforehand show that GotoCell clears the old selection and does not just add
    // row 30.
    g.setItemSelected(0, true);
    g.setItemSelected(1, true);
    g.resetTrace();
    EventLog log(g);
    const int n = g.ItemsVisible();
    g.GotoCell(30, 1);
    EXPECT_EQ(g.Row(), 30);
    // Coming from above, the view scrolls only as far as needed: row 30 becomes the last one in
    // view, so the top row is 30 - n + 1.
    EXPECT_EQ(g.ScrollValue(1), 30 - n + 1);
    EXPECT_EQ(g.SelectedCount(), 1);
    EXPECT_TRUE(g.ItemSelected(30));
    // The selection changes without a SelectionChanged event, and RowColChanged comes ahead of
    // Scroll.
    EXPECT_EQ(log.names, (QStringList{"RowColChanged", "Scroll"}));
    EXPECT_EQ(g.trace().DrawGrid, 1);
}

TEST(GridMouse, ReleaseOverACellImageOrTheExpandImage)
{
    // The grid is given a pointer to this list, so the list is declared first and outlives it.
    ImageList images;
    QPixmap pic(16, 16);
    pic.fill(Qt::red);
    images.Add(pic);
    GridHost h(GridSpec{.cols = 3, .rows = 4, .colWidth = 100, .rowHeightMin = 22});
    LynxGrid& g = *h.grid();
    g.setImageList(&images);
    g.RefreshView();
    g.setCellImage(1, 1, 1);
    EventLog log(g);
    const double mid = h.CellPoint(1, 1).y();
    // Column 1 begins at x = 100, so 108 falls on the image, which is 16 pixels wide. 160 is in
    // the same cell but beside it.
    gridtest::Click(g, QPointF(100 + 8, mid)); // the image sits left in the middle
    EXPECT_TRUE(log.names.contains(QStringLiteral("CellImageClick(1,1)")));
    log.clear();
    gridtest::Click(g, QPointF(100 + 60, mid));
    EXPECT_EQ(log.names.filter(QStringLiteral("CellImageClick")).size(), 0);

    // The expand image of a wrapped cell toggles the row's height.
    g.setAutoSizeRow(true);
    g.setExpandRowImage(1);
    g.setCellWordWrap(2, 2, true);
    g.setCellText(2, 2, QStringLiteral("a text long enough to wrap onto more lines in a narrow column"));
    // Sets the row back to the minimum height, so that the wrapped text does not fit and the first
    // click has something to expand.
    g.setRowHeight(2, 22);
    const QPointF expand(200 + 8, h.CellPoint(2, 2).y());
    gridtest::Click(g, expand);
    EXPECT_GT(g.RowHeight(2), 22);
    // The point is worked out again because the row has grown since the first click.
    gridtest::Click(g, QPointF(200 + 8, h.CellPoint(2, 2).y()));
    EXPECT_FLOAT_EQ(g.RowHeight(2), 22);
}

TEST(GridHooks, EnterLeaveFocusAndThemeNotices)
{
    GridHost h(GridSpec{.cols = 2, .rows = 3});
    LynxGrid& g = *h.grid();
    EventLog log(g);
    Move(g, h.CellPoint(0, 0));
    Move(g, h.CellPoint(1, 0));
    // MouseEnter follows the first MouseMove and is not repeated while the pointer stays inside.
    EXPECT_EQ(log.names, (QStringList{"MouseMove", "MouseEnter", "MouseMove"}));
    EXPECT_TRUE(g.MouseInside());

    log.clear();
    g.resetTrace();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(g.viewport(), &leave);
    // The second notice finds the pointer already outside: one MouseLeave and one header drawing
    // serve for both.
    QApplication::sendEvent(g.viewport(), &leave);
    EXPECT_EQ(log.names, QStringList{"MouseLeave"});
    EXPECT_EQ(g.trace().DrawHeader, 1);
    EXPECT_FALSE(g.MouseInside());

    g.clearFocus();
    QApplication::processEvents();
    // Focus has to be really gone, or setFocus would change nothing and no drawing would follow.
    ASSERT_FALSE(g.HasFocus());
    g.resetTrace();
    g.setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(g.HasFocus());
    EXPECT_EQ(g.trace().DrawGrid, 1);
    g.clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(g.HasFocus());
    // The trace is not reset again, so the counts add up: gaining focus, losing it and the theme
    // change draw once each.
    EXPECT_EQ(g.trace().DrawGrid, 2);

    log.clear();
    QEvent theme(QEvent::ThemeChange);
    QApplication::sendEvent(&g, &theme);
    EXPECT_EQ(log.names, QStringList{"ThemeChanged"});
    EXPECT_EQ(g.trace().DrawGrid, 3);
}

TEST(GridMouse, LockedOrEmptyGridOnlyReportsTheMouse)
{
    GridHost h(GridSpec{.cols = 2, .rows = 3, .props = {{"Locked", true}}});
    LynxGrid& g = *h.grid();
    EventLog log(g);
    gridtest::Click(g, h.CellPoint(1, 0));
    EXPECT_EQ(g.Row(), -1);
    EXPECT_EQ(g.SelectedCount(), 0);
    // A locked grid does not even note the row under the pointer, though the button events are
    // raised as usual.
    EXPECT_EQ(g.MouseRow(), -1);
    EXPECT_EQ(log.only(kMouse), (QStringList{"MouseDown", "MouseUp", "Click"}));
}

TEST(GridMouse, HeaderCellsShowHotAndPressedLooksUnderThePointer)
{
    GridHost h(GridSpec{.cols = 3, .rows = 3, .colWidth = 80, .props = {{"ThemeStyle", 3}}});
    LynxGrid& g = *h.grid();
    g.RefreshView();
    const QPoint probe = h.CellPoint(-1, 1).toPoint();
    // Reads one pixel of header 1 from the grid's own drawing surface, so the three looks have to
    // differ in that pixel.
    auto look = [&] { return g.Surface().Image().pixel(probe); };
    const QRgb normal = look();

    Move(g, h.CellPoint(-1, 1));
    const QRgb hot = look();
    EXPECT_NE(hot, normal);
    Move(g, h.CellPoint(1, 1)); // down over the rows
    EXPECT_EQ(look(), normal);
    Move(g, h.CellPoint(-1, 1));
    EXPECT_EQ(look(), hot);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(g.viewport(), &leave);
    EXPECT_EQ(look(), normal);

    // Pressed while the pointer stays on it, normal when it moves off.
    Move(g, h.CellPoint(-1, 1));
    Press(g, h.CellPoint(-1, 1));
    const QRgb pressed = look();
    EXPECT_NE(pressed, normal);
    EXPECT_NE(pressed, hot);
    // ColumnDrag is not set, so moving off with the button held starts no drag. The header only
    // loses its pressed look, and regains it when the pointer returns.
    Move(g, h.CellPoint(-1, 2), Qt::LeftButton);
    EXPECT_EQ(look(), normal);
    Move(g, h.CellPoint(-1, 1), Qt::LeftButton);
    EXPECT_EQ(look(), pressed);
    Release(g, h.CellPoint(-1, 1));
}

TEST(GridHooks, AnErrorInAnEventIsLoggedAndTheGridGoesOn)
{
    // A host handler that fails inside one of the grid's events: the event
    // is abandoned at the grid's boundary, which writes the place and the
    // error to the debug log, and the next event works as before.
    GridHost h(GridSpec{.cols = 2, .rows = 30});
    LynxGrid& g = *h.grid();
    QStringList logged;
    platform::SetDebugLogObserver([&](const QString& line) { logged << line; });
    // The handlers connected below run directly, so the error is raised while the grid is still
    // inside its own event.
    auto fail = [] { platform::Raise(platform::ErrTypeMismatch); };
    QObject::connect(&g, &LynxGrid::KeyDown, &g, [&](qint16&, qint16&) { fail(); }, Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::MouseDown, &g, [&](qint16&, qint16&, float&, float&) { fail(); },
                     Qt::DirectConnection);
    QObject::connect(&g, &LynxGrid::Scroll, &g, [&] { fail(); }, Qt::DirectConnection);

    gridtest::Key(&g, Qt::Key_F5);        // not the grid's: raised as KeyDown
    Press(g, h.CellPoint(2, 0));          // selects, then MouseDown
    Release(g, h.CellPoint(2, 0));
    g.verticalScrollBar()->setValue(1);   // the rows move, then Scroll
    platform::SetDebugLogObserver({});
    // Removes the failing handlers, which were connected with the grid as both sender and
    // receiver, so that the last key is handled without them.
    QObject::disconnect(&g, nullptr, &g, nullptr);

    const QString error = QStringLiteral("abandoned after error 13: Type mismatch");
    // One entry for each of the three failed events; the filters below check that each names the
    // place where it was stopped.
    EXPECT_EQ(logged.filter(error).size(), 3) << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(logged.filter(QStringLiteral("LynxGrid::keyPressEvent")).size(), 1);
    EXPECT_EQ(logged.filter(QStringLiteral("LynxGrid::MouseDown")).size(), 1);
    EXPECT_EQ(logged.filter(QStringLiteral("LynxGrid::ScrollBarValueChanged")).size(), 1);
    // What the grid did before raising the events is kept: the press had made row 2 current and
    // the rows had scrolled by one.
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.ScrollValue(1), 1);
    gridtest::Key(&g, Qt::Key_Down);
    EXPECT_EQ(g.Row(), 3);
}
