// LynxGrid: scroll bars and the run-time hooks.
//
// The bars are the scroll area's own QScrollBars: bar 0 horizontal (the first
// display column shown), bar 1 vertical (the first display row shown). This
// first version reads and moves their positions; the ranges derived from
// column widths and row heights replace UpdateScrollBars below.
#include "grid/lynxgrid.h"

#include <QScrollBar>

void LynxGrid::UpdateScrollBars()
{
    ++trace_.UpdateScrollBars;
}

int32_t LynxGrid::ScrollValue(int bar) const
{
    return bar == 0 ? horizontalScrollBar()->value() : verticalScrollBar()->value();
}

void LynxGrid::setScrollValue(int bar, int32_t v)
{
    QScrollBar* sb = bar == 0 ? horizontalScrollBar() : verticalScrollBar();
    if (sb->value() != v)
        sb->setValue(v);
}

int32_t LynxGrid::ScrollMax(int bar) const
{
    return bar == 0 ? horizontalScrollBar()->maximum() : verticalScrollBar()->maximum();
}

void LynxGrid::RunTimeSetup()
{
    ++trace_.RunTimeSetup;
    scrollBarsCreated_ = true;
}
