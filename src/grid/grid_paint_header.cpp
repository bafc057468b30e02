// LynxGrid: the header row in its five looks (ThemeStyle 0 push buttons,
// 1 flat buttons, 2 visual styles with a flat fallback, 3 blue, 4 dark), the
// sort arrows and the headings.
#include "grid/lynxgrid.h"

namespace {

// Paints the header row cell by cell. DrawHeader walks the display columns from the scroll
// position, stores the left edge of each visible one and passes it on to DrawHeaderCell, which can
// also paint a single cell hot or pressed. That method fills the cell, lets the look chosen by
// themeStyle_ paint over the fill, then adds the sort arrow and the heading. The text colour is
// shared paint state, so a look may change it before the heading is drawn.
constexpr uint32_t White = 0xFFFFFFu;
constexpr uint32_t Black = 0x000000u;
constexpr uint32_t SysBtnFace = 0x8000000Fu;
constexpr uint32_t SysBtnShadow = 0x80000010u;

} // namespace

// Returns the summed width of the visible columns from the scroll position on. Widths of 50, 80
// (hidden) and 70 give left edges 0 and 50 and the result 120.
int32_t LynxGrid::DrawHeader()
{
    ++trace_.DrawHeader;
    input_.HotHeaderCol = -1; // every cell is drawn normal
    const int32_t h = ScrollValue(0);
    int32_t x = 0;
    for (int32_t c = std::max(h, 0); c < int32_t(model_.ColOrder.size()); ++c) {
        grid::GridColumn& col = model_.Column(model_.PhysicalCol(c));
        if (!col.Visible)
            continue;
        // Must come before DrawHeaderCell, which takes the cell's place from LeftPx.
        col.LeftPx = x;
        DrawHeaderCell(c, HeaderNormal);
        x += col.WidthPx;
    }
    return x;
}

void LynxGrid::DrawHeaderCell(int32_t c, int state)
{
    if (c < 0)
        return;
    const int32_t q = model_.PhysicalCol(c);
    const grid::GridColumn& col = model_.Column(q);
    const int32_t L = col.LeftPx;
    const int32_t w = col.WidthPx;

    paintTextColour_ = foreColorHdr_;
    paintFont_ = font();
    // One pixel wider than the column: over the next column's left edge.
    const PxRect r{L, 0, L + w + 1, headerHeight_};
    DrawRect(r, backColorFixed_, true);

    const bool hot = state == HeaderHot;
    const bool pressed = state == HeaderPressed;
    switch (themeStyle_) {
    case 0: DrawFrameButton(r, hot ? 0x1010 : pressed ? 0x210 : 0x10); break;
    case 1: DrawFrameButton(r, hot ? 0x1010 : pressed ? 0x210 : 0x4010); break;
    case 2:
        if (!DrawThemePart(QStringLiteral("Header"), 1, state, r))
            DrawHeaderStyleFlat(r, state);
        break;
    case 3: DrawHeaderStyleBlue(r, state, false); break;
    case 4: DrawHeaderStyleBlue(r, state, true); break;
    default: break; // the fill only
    }

    PxRect text{L + 3, 0, L + w - 6, headerHeight_};
    // With L 0 and w 100 the arrow starts at 88 and the text ends at 87 instead of 94. The sort
    // column is tested first, so a column that is both gets the larger arrow.
    if (w >= 9 && q == model_.SortColumn) {
        DrawSortArrow(L + w - 12, 6, 9, 5, col.SortType);
        text.Right = L + w - 13;
    } else if (w >= 9 && q == model_.SubSortColumn) {
        DrawSortArrow(L + w - 12, 6, 6, 3, col.SortType);
        text.Right = L + w - 13;
    }
    // Left and right headings are centred vertically.
    int32_t align = col.Alignment;
    if (align == 0)
        align = 4;
    else if (align == 2)
        align = 6;
    DrawCellText(col.Heading, text, align + textFlags_);
}

// Each line starts one pixel further right and is two shorter: width 9 with 5 lines gives 9, 7, 5,
// 3, 1, and width 6 with 3 lines gives 6, 4, 2.
void LynxGrid::DrawSortArrow(int32_t x, int32_t y, int32_t width, int32_t lines, int32_t sortType)
{
    // Point up for ascending (1): the widest line is the lowest.
    int32_t yy = sortType == 1 ? y + lines - 1 : y;
    const int32_t step = sortType == 1 ? -1 : 1;
    for (int32_t k = 1; k <= lines; ++k) {
        DrawLine(x, yy, x + width, yy, SysBtnShadow, 1);
        ++x;
        width -= 2;
        yy += step;
    }
}

void LynxGrid::DrawHeaderStyleBlue(const PxRect& cell, int state, bool dark)
{
    PxRect r = cell;
    uint32_t top, bottom;
    const bool normal = state != HeaderHot && state != HeaderPressed;
    if (normal) {
        top = dark ? 0x806A60u : 0xFCE1CBu;
        bottom = dark ? 0x2C1A16u : 0xE0A57Du;
    } else {
        // Stops the highlight at the column's own right edge; the extra pixel over the next column
        // keeps the plain fill.
        r.Right -= 1;
        if (state == HeaderHot) {
            top = 0xDCFFFFu;
            bottom = 0x5BC0F7u;
        } else {
            top = dark ? 0x804A40u : 0x087FE8u;
            bottom = dark ? 0x2C0A06u : 0x7CDAF7u;
        }
    }
    const int32_t L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    DrawGradient(r, top, bottom, true);
    DrawLine(L, T, R, T, 0x9C613Bu, 1);
    DrawLine(L, B - 1, R, B - 1, 0x9C613Bu, 1);
    // The cell is one pixel wider than the column, so R - 2 is the column's last pixel.
    if (normal)
        DrawLine(R - 2, T + 2, R - 2, B - 4, 0xCB8C6Au, 1);
    DrawLine(L, T + 3, L, B - 3, White, 1);
}

void LynxGrid::DrawHeaderStyleFlat(const PxRect& cell, int state)
{
    PxRect r = cell;
    if (state == HeaderHot) {
        const int32_t L = r.Left, R = r.Right, B = r.Bottom;
        DrawRect(r, 0xF3F8FAu, true);
        // The three lines widen upwards by a pixel at each end, which rounds off the lower
        // corners.
        DrawLine(L + 2, B - 1, R - 2, B - 1, 0x19B1F9u, 1);
        DrawLine(L + 1, B - 2, R - 1, B - 2, 0x47C2FCu, 1);
        DrawLine(L, B - 3, R, B - 3, 0x00A9F8u, 1);
        return;
    }
    // Pressed: the normal look in inverted colours, one pixel shorter.
    const bool pressed = state == HeaderPressed;
    auto ink = [pressed](uint32_t c) { return pressed ? InvertColor(c) : c; };
    if (pressed) {
        // Replaces the colour set by DrawHeaderCell, which draws the heading after this method
        // returns.
        paintTextColour_ = InvertColor(foreColor_);
        r.Bottom -= 1;
        DrawRect(r, Black, true);
    } else {
        DrawRect(r, SysBtnFace, true);
    }
    const int32_t L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    DrawLine(L, B - 1, R, B - 1, ink(0xB2C2C5u), 1);
    DrawLine(L, B - 2, R, B - 2, ink(0xBECFD2u), 1);
    DrawLine(L, B - 3, R, B - 3, ink(0xC8D8DCu), 1);
    DrawLine(R - 2, T + 2, R - 2, B - 4, ink(0x99A8ACu), 1);
    DrawLine(L, T + 2, L, B - 4, ink(White), 1);
}
