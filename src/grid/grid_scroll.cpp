// LynxGrid: scroll bars and the scroll messages.
//
// Each bar keeps its range, page and position in a ScrollBarModel with the
// rules of the classic desktop scroll bar (the stored maximum includes the
// page; the position stays within minimum .. maximum - page + 1), and the
// scroll area's own QScrollBar shows it: range minimum .. the largest
// position, page step, single step, and shown or hidden through the scroll
// bar policy. Bar 0 is horizontal (its position is the first display column
// shown), bar 1 vertical (the first display row shown). The user's actions on
// a QScrollBar come back as scroll messages (line, page, track, ends) that
// work on the model, never on the QScrollBar's own arithmetic.
#include "grid/lynxgrid.h"

#include "platform/guard.h"

#include <QAbstractSlider>
#include <QScrollBar>
#include <QWheelEvent>

namespace grid {

void ScrollBarModel::Clamp()
{
    if (max_ < min_)
        max_ = min_;
    page_ = std::clamp(page_, 0, max_ - min_ + 1);
    pos_ = std::clamp(pos_, min_, MaxPos());
}

void ScrollBarModel::SetRange(int32_t min, int32_t max)
{
    min_ = min;
    max_ = max;
    Clamp();
}

void ScrollBarModel::SetPage(int32_t page)
{
    page_ = std::max(page, 0);
    Clamp();
}

void ScrollBarModel::SetPos(int32_t pos)
{
    pos_ = pos;
    Clamp();
}

void ScrollBarModel::SetLargeChange(int32_t value)
{
    // Set together, as one call: the new page and the maximum moved with it.
    max_ = (max_ - page_) + value;
    page_ = std::max(value, 0);
    Clamp();
}

} // namespace grid

namespace {

QScrollBar* BarOf(const LynxGrid* g, int bar)
{
    return bar == 0 ? g->horizontalScrollBar() : g->verticalScrollBar();
}

// Scroll messages of the classic bar.
enum ScrollCode {
    LineUp = 0,
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Top = 6,
    Bottom = 7,
    EndScroll = 8,
    // Not a message of the classic bar: the bar's value was set by other
    // means (its own context menu, or code).
    NewValue = 100,
};

} // namespace

// ---- the wrapper ----

int32_t LynxGrid::ScrollValue(int bar) const
{
    return bars_[bar == 0 ? 0 : 1].Pos();
}

void LynxGrid::setScrollValue(int bar, int32_t v)
{
    grid::ScrollBarModel& b = bars_[bar == 0 ? 0 : 1];
    if (!b.Visible || v == b.Pos())
        return;
    b.SetPos(v);
    MirrorScrollBar(bar);
}

int32_t LynxGrid::ScrollMax(int bar) const
{
    return bars_[bar == 0 ? 0 : 1].Max();
}

void LynxGrid::setScrollMax(int bar, int32_t v)
{
    bars_[bar == 0 ? 0 : 1].SetScrollMax(v);
    MirrorScrollBar(bar);
}

int32_t LynxGrid::ScrollMin(int bar) const
{
    return bars_[bar == 0 ? 0 : 1].Min();
}

int32_t LynxGrid::ScrollLargeChange(int bar) const
{
    return bars_[bar == 0 ? 0 : 1].Page();
}

void LynxGrid::setScrollLargeChange(int bar, int32_t v)
{
    bars_[bar == 0 ? 0 : 1].SetLargeChange(v);
    MirrorScrollBar(bar);
}

int32_t LynxGrid::ScrollSmallChange(int bar) const
{
    return bars_[bar == 0 ? 0 : 1].SmallChange;
}

void LynxGrid::setScrollSmallChange(int bar, int32_t v)
{
    bars_[bar == 0 ? 0 : 1].SmallChange = v;
    MirrorScrollBar(bar);
}

bool LynxGrid::ScrollVisible(int bar) const
{
    return bars_[bar == 0 ? 0 : 1].Visible;
}

void LynxGrid::setScrollVisible(int bar, bool v)
{
    bars_[bar == 0 ? 0 : 1].Visible = v;
    const Qt::ScrollBarPolicy policy = v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (bar == 0)
        setHorizontalScrollBarPolicy(policy);
    else
        setVerticalScrollBarPolicy(policy);
}

void LynxGrid::setScrollStyle(int32_t v)
{
    // The flat look has no counterpart here; the style is only kept.
    bars_[0].Style = v;
    bars_[1].Style = v;
}

void LynxGrid::MirrorScrollBar(int bar)
{
    const grid::ScrollBarModel& b = bars_[bar == 0 ? 0 : 1];
    QScrollBar* sb = BarOf(this, bar);
    const QSignalBlocker block(sb);
    sb->setRange(b.Min(), b.MaxPos());
    sb->setPageStep(std::max(b.Page(), 1));
    sb->setSingleStep(std::max(b.SmallChange, 1));
    sb->setValue(b.Pos());
}

void LynxGrid::scrollContentsBy(int, int)
{
    // The grid paints from its own positions; the viewport never scrolls.
}

// ---- set-up at run time ----

void LynxGrid::RunTimeSetup()
{
    ++trace_.RunTimeSetup;
    scrollBarsCreated_ = true;
    input_.Hooked = true;
    for (int bar = 0; bar < 2; ++bar) {
        bars_[bar].SetLargeChange(5);
        bars_[bar].SmallChange = 1;
        MirrorScrollBar(bar);
    }
    setScrollStyle(1);
}

// ---- ranges ----

void LynxGrid::UpdateScrollBars()
{
    ++trace_.UpdateScrollBars;
    if (!scrollBarsCreated_)
        return;

    // Horizontal: by whole display columns.
    int64_t w = 0;
    for (const grid::GridColumn& c : model_.Columns)
        if (c.Visible)
            w += c.WidthPx;
    const int32_t lastSlot = model_.LastColumn();
    bool showH;
    if (viewport()->width() >= w) {
        setScrollMax(0, lastSlot);
        showH = bars_[0].Pos() > bars_[0].Min();
    } else {
        setScrollMax(0, lastSlot - 1);
        showH = true;
    }

    // Vertical: by whole rows.
    const int32_t header = HeaderHeightPx();
    const int32_t inner = viewport()->height();
    int64_t h = header;
    for (int32_t r = 0; r < model_.ItemCount; ++r)
        h += model_.ItemRecord(r).HeightPx;
    const int32_t lastRow = model_.ItemCount - 1;
    bool showV;
    if (inner >= h) {
        setScrollMax(1, lastRow);
        showV = false;
    } else {
        // The rows that fit below the header, counted from the last one up.
        int64_t used = 0;
        int32_t n = 0;
        for (int32_t r = lastRow; r >= 0; --r) {
            const int32_t rh = model_.ItemRecord(r).HeightPx;
            if (header + used + rh > inner)
                break;
            used += rh;
            ++n;
        }
        setScrollMax(1, lastRow - n);
        showV = true;
    }

    // A vertical bar that goes away first goes back to the top, so no row is
    // left above a view that can no longer scroll.
    if (!showV && bars_[1].Pos() != bars_[1].Min()) {
        bars_[1].SetPos(bars_[1].Min());
        MirrorScrollBar(1);
    }
    setScrollVisible(0, showH);
    setScrollVisible(1, showV);
}

// ---- scroll messages ----

void LynxGrid::ScrollBarValueChanged(int bar, int value)
{
    // The grid's own moves arrive here already made (or not at all: the bar
    // is mirrored with its signals blocked).
    if (value == bars_[bar].Pos())
        return;
    if (input_.Hooked)
        ScrollAction(bar, NewValue, value);
    // A bar that cannot move, or a grid not yet set up, keeps its position.
    if (value != bars_[bar].Pos())
        MirrorScrollBar(bar);
}

void LynxGrid::ScrollAction(int bar, int action, int32_t trackPos)
{
    const int32_t before0 = bars_[0].Pos();
    const int32_t before1 = bars_[1].Pos();
    grid::ScrollBarModel& b = bars_[bar == 0 ? 0 : 1];
    bool repaint = true;
    switch (action) {
    case LineUp:
        if (b.Visible)
            setScrollValue(bar, std::max(b.Pos() - b.SmallChange, b.Min()));
        break;
    case LineDown:
        if (b.Visible)
            setScrollValue(bar, std::min(b.Pos() + b.SmallChange, b.Max()));
        break;
    case PageUp: setScrollValue(bar, b.Pos() - b.Page()); break;
    case PageDown: setScrollValue(bar, b.Pos() + b.Page()); break;
    case ThumbTrack:
        setScrollValue(bar, trackPos);
        repaint = scrollTrack_;
        break;
    case Top: setScrollValue(bar, b.Min()); break;
    case Bottom: setScrollValue(bar, b.Max()); break;
    case NewValue: setScrollValue(bar, trackPos); break;
    case EndScroll:
        if (!scrollTrack_)
            DrawGrid(true);
        break;
    default: break;
    }
    if (bars_[0].Pos() != before0 || bars_[1].Pos() != before1) {
        CommitEdit();
        if (repaint)
            DrawGrid(true);
        emit Scroll();
    }
}

void LynxGrid::WheelAction(int delta, bool ctrl)
{
    // One line per notch; a turn short of a notch is kept until the rest of
    // the notch arrives, and a message of several notches still moves one
    // line. A message without distance moves nothing.
    if (delta == 0)
        return;
    if ((input_.WheelRest > 0) != (delta > 0))
        input_.WheelRest = 0;
    if (delta > -120 && delta < 120) {
        input_.WheelRest += delta;
        if (input_.WheelRest > -120 && input_.WheelRest < 120)
            return;
    }
    input_.WheelRest = 0;
    ScrollAction(ctrl ? 0 : 1, delta > 0 ? LineUp : LineDown);
}

void LynxGrid::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (!input_.Hooked)
        return;
    platform::Guarded("LynxGrid::wheelEvent",
                      [&] { WheelAction(event->angleDelta().y(), event->modifiers() & Qt::ControlModifier); });
}
