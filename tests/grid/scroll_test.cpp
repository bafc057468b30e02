// LynxGrid scroll bars: the bar rules, the ranges from row heights and column
// widths, scroll actions, thumb tracking and the wheel.
#include "support/gridinput_fixture.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using gridtest::EventLog;
using gridtest::GridHost;
using gridtest::GridSpec;

TEST(GridScrollBarModel, StoredMaximumIncludesThePageAndLimitsThePosition)
{
    grid::ScrollBarModel b;
    b.SetLargeChange(5);
    EXPECT_EQ(b.Page(), 5);
    b.SetScrollMax(21);
    EXPECT_EQ(b.Max(), 26);
    EXPECT_EQ(b.MaxPos(), 22);
    b.SetPos(30);
    EXPECT_EQ(b.Pos(), 22);
    b.SetPos(-3);
    EXPECT_EQ(b.Pos(), 0);
    // A new page moves the stored maximum with it: the reach stays.
    b.SetPos(22);
    b.SetLargeChange(8);
    EXPECT_EQ(b.Max(), 29);
    EXPECT_EQ(b.MaxPos(), 22);
    EXPECT_EQ(b.Pos(), 22);
    // A smaller range pulls the position back in.
    b.SetScrollMax(0);
    EXPECT_EQ(b.Max(), 8);
    EXPECT_EQ(b.MaxPos(), 1);
    EXPECT_EQ(b.Pos(), 1);
}

TEST(GridScroll, VerticalRangeCountsTheRowsThatFitFromTheBottom)
{
    // 30 rows of 22 pixels under a 22-pixel header in 200 pixels: 8 rows fit
    // (22 + 8 x 22 = 198).
    GridHost h(GridSpec{.cols = 3, .rows = 30, .colWidth = 60, .rowHeightMin = 22, .size = {300, 204}});
    LynxGrid& g = *h.grid();
    ASSERT_EQ(g.DefaultRowHeight(), 22);
    ASSERT_EQ(g.viewport()->height(), 200);
    EXPECT_EQ(g.ScrollMax(1), 26);
    EXPECT_TRUE(g.ScrollVisible(1));
    EXPECT_FALSE(g.ScrollVisible(0));
    EXPECT_TRUE(g.verticalScrollBar()->isVisible());
    EXPECT_EQ(g.verticalScrollBar()->maximum(), 22);
    g.setScrollValue(1, 40);
    EXPECT_EQ(g.ScrollValue(1), 22);
    EXPECT_EQ(g.verticalScrollBar()->value(), 22);
    // Rows 22 to 29 fill the view.
    EXPECT_EQ(g.HitTestRow(22 + 8 * 22), 29);
}

TEST(GridScroll, HidingTheVerticalBarBringsTheRowsBack)
{
    GridHost h(GridSpec{.cols = 2, .rows = 40, .size = {300, 200}});
    LynxGrid& g = *h.grid();
    g.setScrollValue(1, 10);
    ASSERT_EQ(g.ScrollValue(1), 10);
    while (g.ItemCount() > 3)
        g.RemoveItem(g.ItemCount() - 1);
    g.RefreshView();
    EXPECT_FALSE(g.ScrollVisible(1));
    EXPECT_EQ(g.ScrollValue(1), 0);
    EXPECT_EQ(g.HitTestRow(g.DefaultRowHeight() + 1), 0);

    // With every row in view the wheel does nothing.
    EventLog log(g);
    gridtest::Wheel(g.viewport(), -120);
    EXPECT_EQ(g.ScrollValue(1), 0);
    EXPECT_TRUE(log.names.isEmpty());
}

TEST(GridScroll, HorizontalBarShowsWhileColumnsDoNotFitOrTheViewIsScrolled)
{
    GridHost narrow(GridSpec{.cols = 13, .rows = 3, .colWidth = 20, .size = {400, 200}});
    EXPECT_FALSE(narrow.grid()->ScrollVisible(0)); // 13 x 20 fits

    GridHost h(GridSpec{.cols = 13, .rows = 3, .colWidth = 40, .size = {300, 200}});
    LynxGrid& g = *h.grid();
    EXPECT_TRUE(g.ScrollVisible(0));
    EXPECT_EQ(g.ScrollMax(0), 12 - 1 + 5);
    g.setScrollValue(0, 99);
    EXPECT_EQ(g.ScrollValue(0), 12); // the last column slot can lead

    g.setScrollValue(0, 3);
    g.resize(800, 200);
    QApplication::processEvents();
    g.RefreshView();
    EXPECT_TRUE(g.ScrollVisible(0)); // fits now, but scrolled
    g.setScrollValue(0, 0);
    g.RefreshView();
    EXPECT_FALSE(g.ScrollVisible(0));
}

TEST(GridScroll, WheelMovesOneLinePerNotchAndCtrlScrollsColumns)
{
    GridHost h(GridSpec{.cols = 8, .rows = 40, .colWidth = 80, .size = {300, 200}});
    LynxGrid& g = *h.grid();
    EventLog log(g);
    QWidget* vp = g.viewport();

    gridtest::Wheel(vp, -120);
    EXPECT_EQ(g.ScrollValue(1), 1);
    EXPECT_EQ(log.names, QStringList{"Scroll"});
    EXPECT_EQ(g.trace().DrawGrid, 1);
    gridtest::Wheel(vp, -360); // three notches in one message
    EXPECT_EQ(g.ScrollValue(1), 2);
    gridtest::Wheel(vp, 120);
    EXPECT_EQ(g.ScrollValue(1), 1);

    log.clear();
    gridtest::Wheel(vp, 0);
    EXPECT_EQ(g.ScrollValue(1), 1);
    EXPECT_TRUE(log.names.isEmpty());

    // A fine-grained wheel moves a line once a notch's worth has turned.
    gridtest::Wheel(vp, -40);
    gridtest::Wheel(vp, -40);
    EXPECT_EQ(g.ScrollValue(1), 1);
    gridtest::Wheel(vp, -40);
    EXPECT_EQ(g.ScrollValue(1), 2);

    gridtest::Wheel(vp, -120, Qt::ControlModifier);
    EXPECT_EQ(g.ScrollValue(0), 1);
    EXPECT_EQ(g.ScrollValue(1), 2);

    // Over a bar the wheel scrolls the grid the same way.
    gridtest::Wheel(g.verticalScrollBar(), -120);
    EXPECT_EQ(g.ScrollValue(1), 3);
    gridtest::Wheel(g.horizontalScrollBar(), 120, Qt::ControlModifier);
    EXPECT_EQ(g.ScrollValue(0), 0);
}

TEST(GridScroll, BarActionsMoveByLineStepPageAndToTheEnds)
{
    GridHost h(GridSpec{.cols = 2, .rows = 40, .size = {300, 200}});
    LynxGrid& g = *h.grid();
    QScrollBar* sb = g.verticalScrollBar();
    EventLog log(g);
    const int maxPos = g.ScrollMax(1) - g.ScrollLargeChange(1) + 1;

    struct Step {
        QAbstractSlider::SliderAction action;
        int expected;
    } steps[] = {
        {QAbstractSlider::SliderSingleStepAdd, 1},
        {QAbstractSlider::SliderPageStepAdd, 6}, // the page is 5 rows
        {QAbstractSlider::SliderSingleStepSub, 5},
        {QAbstractSlider::SliderToMaximum, maxPos},
        {QAbstractSlider::SliderPageStepAdd, maxPos},
        {QAbstractSlider::SliderPageStepSub, maxPos - 5},
        {QAbstractSlider::SliderToMinimum, 0},
        {QAbstractSlider::SliderSingleStepSub, 0},
    };
    int moves = 0;
    int last = 0;
    for (const Step& s : steps) {
        sb->triggerAction(s.action);
        EXPECT_EQ(g.ScrollValue(1), s.expected) << s.action;
        EXPECT_EQ(sb->value(), s.expected);
        if (s.expected != last)
            ++moves;
        last = s.expected;
    }
    EXPECT_EQ(log.count("Scroll"), moves);
    EXPECT_EQ(g.trace().DrawGrid, moves);

    // The line step is the grid's, not the bar's.
    g.setScrollSmallChange(1, 3);
    sb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(g.ScrollValue(1), 3);
}

TEST(GridScroll, ThumbTrackingRepaintsAtEachStepOnlyWithScrollTrack)
{
    for (bool track : {true, false}) {
        SCOPED_TRACE(track ? "ScrollTrack on" : "ScrollTrack off");
        GridHost h(GridSpec{.cols = 2, .rows = 40, .size = {300, 200}});
        LynxGrid& g = *h.grid();
        g.setScrollTrack(track);
        QScrollBar* sb = g.verticalScrollBar();
        EventLog log(g);
        sb->setSliderDown(true);
        sb->setSliderPosition(4);
        sb->setSliderPosition(7);
        EXPECT_EQ(g.ScrollValue(1), 7);
        EXPECT_EQ(log.count("Scroll"), 2);
        EXPECT_EQ(g.trace().DrawGrid, track ? 2 : 0);
        sb->setSliderDown(false); // the end of the drag
        EXPECT_EQ(g.trace().DrawGrid, track ? 2 : 1);
        EXPECT_EQ(sb->value(), 7);
    }
}

TEST(GridScroll, ScrollingCommitsAnOpenEdit)
{
    GridHost h(GridSpec{.cols = 2, .rows = 40, .size = {300, 200}, .props = {{"Editable", true}}});
    LynxGrid& g = *h.grid();
    g.EditCell(0, 1);
    ASSERT_TRUE(g.Editing());
    g.TextEditor()->setText(QStringLiteral("new"));
    gridtest::Wheel(g.viewport(), -120);
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.CellText(0, 1), QStringLiteral("new"));
}

TEST(GridScroll, BarsAndWheelWaitForTheRunTimeSetUp)
{
    LynxGrid g;
    g.setScaleUnits(3);
    g.AddColumn(QStringLiteral("A"), 500);
    for (int r = 0; r < 50; ++r)
        g.AddItem(QStringLiteral("x"));
    g.resize(200, 100);
    g.RefreshView();
    EXPECT_FALSE(g.ScrollVisible(0));
    EXPECT_FALSE(g.ScrollVisible(1));
    g.setScrollValue(1, 5); // a hidden bar does not move
    EXPECT_EQ(g.ScrollValue(1), 0);
    QSignalSpy scroll(&g, &LynxGrid::Scroll);
    gridtest::Wheel(g.viewport(), -120);
    EXPECT_EQ(scroll.count(), 0);
}

TEST(GridScroll, SteppingStopsWhenAHiddenBarCannotMove)
{
    // Columns that fill the view exactly: bringing the last one into view
    // asks for a step the hidden bar cannot take.
    GridHost h(GridSpec{.cols = 3, .rows = 3, .colWidth = 80, .size = {244, 200}});
    LynxGrid& g = *h.grid();
    ASSERT_EQ(g.viewport()->width(), 240);
    ASSERT_FALSE(g.ScrollVisible(0));
    g.setRow(0);
    g.setCol(2);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.ScrollValue(0), 0);

    // Every row in view: dragging below them scrolls nothing and returns.
    ASSERT_FALSE(g.ScrollVisible(1));
    gridtest::Move(g, h.CellPoint(1, 0));
    gridtest::Press(g, h.CellPoint(1, 0));
    gridtest::Move(g, QPointF(20, g.viewport()->height() + 5), Qt::LeftButton);
    EXPECT_EQ(g.ScrollValue(1), 0);
    gridtest::Release(g, QPointF(20, g.viewport()->height() + 5));
}

TEST(GridScroll, TheRowsFollowEveryChangeOfTheBarsValue)
{
    // Changes the bar makes itself rather than through a scroll message: its
    // context menu's "Bottom", "Top" and "Scroll here", and a value set on
    // it. The rows move with the thumb, repaint and report the scroll.
    GridHost h(GridSpec{.cols = 2, .rows = 40, .size = {300, 200}});
    LynxGrid& g = *h.grid();
    QScrollBar* sb = g.verticalScrollBar();
    const int maxPos = g.ScrollMax(1) - g.ScrollLargeChange(1) + 1;
    const int firstRowY = g.DefaultRowHeight() + 1;
    EventLog log(g);

    auto fromMenu = [&](const QString& item, QPoint at) {
        QTimer::singleShot(0, sb, [item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->text() == item)
                    menu->setActiveAction(a);
            ASSERT_NE(menu->activeAction(), nullptr) << item.toStdString();
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, sb->mapToGlobal(at));
        QCoreApplication::sendEvent(sb, &e);
    };

    fromMenu(QStringLiteral("Bottom"), QPoint(5, 40));
    EXPECT_EQ(sb->value(), maxPos);
    EXPECT_EQ(g.ScrollValue(1), maxPos);
    EXPECT_EQ(g.HitTestRow(firstRowY), maxPos);
    fromMenu(QStringLiteral("Top"), QPoint(5, 40));
    EXPECT_EQ(sb->value(), 0);
    EXPECT_EQ(g.ScrollValue(1), 0);
    fromMenu(QStringLiteral("Scroll here"), QPoint(5, sb->height() * 2 / 3));
    EXPECT_GT(sb->value(), 0);
    EXPECT_EQ(g.ScrollValue(1), sb->value());
    EXPECT_EQ(g.HitTestRow(firstRowY), sb->value());
    EXPECT_EQ(log.count("Scroll"), 3);

    g.resetTrace();
    sb->setValue(7);
    EXPECT_EQ(g.ScrollValue(1), 7);
    EXPECT_EQ(log.count("Scroll"), 4);
    EXPECT_EQ(g.trace().DrawGrid, 1);
    // The grid's own moves reach the bar and report once.
    g.setTopRow(3);
    EXPECT_EQ(sb->value(), 3);
    EXPECT_EQ(log.count("Scroll"), 5);
}
