#pragma once
// Grids for pixel tests of the painter: loaded at run time from an empty
// description (the stored defaults, window hooks, scroll bars), shown
// offscreen, in pixel units, with empty headings and cells.
#include "grid/lynxgrid.h"

#include <QImage>
#include <QStringList>
#include <memory>

namespace qvtest {

// A shown grid of the given column widths and rows (cells empty), 400 x 300.
std::unique_ptr<LynxGrid> PaintGrid(const std::vector<int>& widths, int rows, int rowHeightMin = 0);

// The y of a display row's top (its grid line); rows 0.. with the header
// above; every row of the grid's own height.
int RowY(const LynxGrid& g, int row);

// Pixels of the surface that differ from colour inside (l, t, r, b).
int InkCount(const LynxGrid& g, int l, int t, int r, int b, uint32_t background);
// Leftmost and rightmost columns with ink in (l, t, r, b); -1 when none.
std::pair<int, int> InkSpan(const LynxGrid& g, int l, int t, int r, int b, uint32_t background);

// A solid picture for image lists.
QPixmap Solid(uint32_t bgr, int w = 16, int h = 16);

} // namespace qvtest
