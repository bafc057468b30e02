// LynxGrid: the painter, its metrics and the colour themes.
//
// DrawGrid is the only painter. It paints the whole client area into the
// retained surface (header, the rows from the vertical scroll position
// through RowOrder, the columns from the horizontal scroll position through
// ColOrder, grid lines and focus frame) and then shows the surface;
// RefreshIfRedraw shows the surface again without painting.
#include "grid/grid_paint_format.h"
#include "grid/imagelist.h"
#include "grid/lynxgrid.h"

#include "platform/error.h"
#include "platform/text.h"

#include <QFontMetrics>

using grid::CellFormat;
using grid::GridCell;
using grid::GridColumn;
using grid::GridRow;

// ---- metrics ----

void LynxGrid::CalcMetrics()
{
    ++trace_.CalcMetrics;
    // Check boxes follow the minimum row height; below 5 pixels (the default
    // of 0 included) they follow the row height a new row gets instead.
    const int32_t e = ScaleToPixelsY(rowHeightMin_);
    // A basis of 17 or more gives a 16 pixel box, 16 gives 12, and anything up to 4 gives 0.
    const int32_t basis = e >= 5 ? e : MinRowHeightPx();
    checkBoxSize_ = basis > 16 ? 16 : std::max(basis - 4, 0);
    firstColumnIndent_ = checkBoxes_ ? checkBoxSize_ + 2 : 3;
    // Taken before the image width is added below, so the row image sits right after the check box
    // and the text after both. With a 12 pixel box and 16 pixel images, the image starts at 14 and
    // the indent ends at 32.
    rowImageX_ = firstColumnIndent_;

    if (!imageList_) {
        imageOffsetY_ = 0;
        imageWidth_ = 0;
        imageHeight_ = 0;
    } else {
        imageWidth_ = imageList_->ImageWidth();
        imageHeight_ = imageList_->ImageHeight();
        // Centres the image in a row of minimum height: 24 pixels with a 16 pixel image gives 4.
        // An image taller than the row gives a negative offset.
        imageOffsetY_ = platform::CLng((MinRowHeightPx() - imageHeight_) / 2.0);
        // One row with an image is enough to widen the indent for all rows, which keeps their
        // first column aligned.
        const bool rowImages = std::any_of(model_.Rows.begin(), model_.Rows.end(),
                                           [](const GridRow& r) { return r.Image != 0; });
        if (rowImages)
            firstColumnIndent_ += imageWidth_ + 2;
    }
    headerHeight_ = DefaultRowHeight();
    textLineHeight_ = QFontMetrics(font()).height();
    textFlags_ = 0x20 | (displayEllipsis_ ? 0x40000 : 0);
}

// A minimum below 1 means none was set and gives 16 pixels; other values are scaled from the
// grid's units.
int32_t LynxGrid::MinRowHeightPx() const
{
    return rowHeightMin_ < 1 ? 16 : ScaleToPixelsY(rowHeightMin_);
}

// Text height plus 4, but at least the minimum: a 15 pixel font gives 19 with a minimum of 16, and
// 24 with a minimum of 24.
int32_t LynxGrid::DefaultRowHeight() const
{
    return std::max(QFontMetrics(font()).height() + 4, MinRowHeightPx());
}

// Adds up the visible widths from the scroll position: scrolled to column 1, with columns 1 and 2
// at 50 and 60 pixels, column 3 starts at 110. For a column scrolled off to the left, left is -1
// and right is not written, so the caller must initialise it.
void LynxGrid::GetColumnExtent(int32_t c, int32_t& left, int32_t& right) const
{
    const int32_t h = ScrollValue(0);
    if (c < h) {
        left = -1;
        return;
    }
    int32_t x = 0;
    for (int32_t d = h; d < c; ++d) {
        const GridColumn& col = model_.Column(model_.PhysicalCol(d));
        if (col.Visible)
            x += col.WidthPx;
    }
    left = x;
    right = x + model_.Column(model_.PhysicalCol(c)).WidthPx;
    if (IsCheckBoxColumn(c))
        left = firstColumnIndent_;
}

// 3 is the bare indent that CalcMetrics sets without check boxes; anything wider means a box or
// row image takes up the start of display column 0.
bool LynxGrid::IsCheckBoxColumn(int32_t c) const
{
    return c == 0 && firstColumnIndent_ > 3;
}

// Places a box or image in a cell; the caller gives the row's top, and the column's LeftPx must be
// current. The alignment splits in two: a % 4 is left, centre or right, a / 4 is top, middle or
// bottom. A 16 pixel image with alignment 5, in a column at 100 that is 80 wide and a row at 40
// that is 20 high, lands at 132, 42. Values outside the accepted set leave the corner at 0, 0.
LynxGrid::PxRect LynxGrid::GetAlignedRect(int32_t Row, int32_t physicalCol, int32_t top, int kind) const
{
    const GridColumn& col = model_.Column(physicalCol);
    const int32_t L = col.LeftPx;
    const int32_t w = col.WidthPx;
    const int32_t H = model_.ItemRecord(Row).HeightPx;
    int32_t iw = 0, ih = 0, a = col.Alignment;
    if (kind == AlignedCheckBox) {
        iw = ih = checkBoxSize_;
    } else if (kind == AlignedImage) {
        iw = imageWidth_;
        ih = imageHeight_;
        a = col.ImageAlignment;
    }
    int32_t x = 0, y = 0;
    if (a >= 0 && a <= 10 && a != 3 && a != 7) {
        switch (a % 4) {
        case 0: x = L + 1; break;
        case 1: x = L + platform::CLng(w / 2.0 - iw / 2.0); break;
        case 2: x = L + w - iw - 1; break;
        }
        switch (a / 4) {
        case 0: y = top + 2; break;
        case 1: y = top + platform::CLng(H / 2.0 - ih / 2.0); break;
        case 2: y = top + H - ih - 2; break;
        }
    }
    return {x, y, x + iw, y + ih};
}

// ---- themes ----

void LynxGrid::ApplyThemeColors()
{
    struct Set {
        uint32_t backColorSel, foreColorSel, focusRectColor, gridColor;
    };
    static const Set sets[] = {
        {0x8000000Du, 0x8000000Eu, 0x00FFFFu, 0xC0C0C0u}, // 1 system
        {0xF1D8C9u, 0x9C613Bu, 0x9C613Bu, 0xEBEBEBu},     // 2 blue
        {0x8FC5B5u, 0xE1F9F7u, 0x385D3Fu, 0xC0FFC0u},     // 3 green
    };
    // Any other theme number leaves the present colours in place, and the check also guards the
    // table index below.
    if (themeColor_ < 1 || themeColor_ > 3)
        return;
    const Set& s = sets[themeColor_ - 1];
    backColor_ = 0x80000005u;
    foreColor_ = 0x80000008u;
    backColorSel_ = s.backColorSel;
    foreColorSel_ = s.foreColorSel;
    focusRectColor_ = s.focusRectColor;
    gridColor_ = s.gridColor;
}

// ---- the painter ----

void LynxGrid::RefreshIfRedraw()
{
    if (redraw_) {
        RefreshWindow();
    } else {
        // With redraw off nothing is shown; the flags only note that painting and scroll bars are
        // owed.
        redrawPending_ = true;
        scrollBarsPending_ = true;
    }
}

// Shows what is already in the surface. update() only schedules a paint event, and Qt merges
// several calls into one, so calling this repeatedly costs little.
void LynxGrid::RefreshWindow()
{
    ++trace_.Refresh;
    viewport()->update();
}

void LynxGrid::DrawGrid(bool draw)
{
    if (!draw) {
        redrawPending_ = true;
        return;
    }
    ++trace_.DrawGrid;
    // A paint broken off in the middle of a cell may have left its clip set, which would cut this
    // one short.
    ClearPaintClip();

    const int32_t h = ScrollValue(0);
    const int32_t v = ScrollValue(1);
    const uint32_t gridColour = TranslateColor(gridColor_);
    const int32_t n = ItemsVisible();
    int32_t y = headerHeight_;

    surface_.Clear(backColorBkg_);
    const QFont gridFont = font();
    paintFont_ = gridFont;

    const int32_t W = DrawHeader();
    const int32_t lastCol = int32_t(model_.ColOrder.size()) - 1;
    // One row more than ItemsVisible is painted, for a row partly in view at the bottom: from 10
    // with 8 visible, rows 10 to 18. An empty grid gives -1, so the loop does not run.
    const int32_t last = std::min(v + n, model_.ItemCount - 1);

    for (int32_t r = std::max(v, 0); r <= last; ++r) {
        const GridRow& row = model_.ItemRecord(r);
        if (!row.Visible)
            continue;
        const int32_t H = row.HeightPx;
        // Without full-row or multi-select a selected row keeps its normal look.
        const bool highlighted = (row.Flags & grid::RowSelected) && (fullRowSelect_ || multiSelect_);
        const bool selectedImages = highlighted && applySelectionToImages_;

        if (highlighted) {
            int32_t start = 0;
            if (h == 0) {
                // The check box and row image keep the normal look.
                const int32_t s = std::min(firstColumnIndent_, model_.Column(0).WidthPx);
                DrawRect({0, y + 1, s, y + H + 1}, backColor_, true);
                start = s;
            }
            const uint32_t sel = alphaBlendSelection_ ? AlphaBlendColor(backColorSel_, backColor_, 120) : backColorSel_;
            DrawRect({start, y + 1, W, y + H + 1}, sel, true);
            paintTextColour_ = foreColorSel_;
        } else {
            DrawRect({0, y + 1, W, y + H + 1}, backColor_, true);
        }

        int32_t x = 0;
        for (int32_t c = std::max(h, 0); c <= lastCol; ++c) {
            const int32_t q = model_.ColOrder[size_t(c)];
            const GridColumn& col = model_.Column(q);
            if (!col.Visible)
                continue;
            const int32_t cw = col.WidthPx;
            // Keeps long text and images out of the neighbouring cells. It is lifted after the
            // row's last cell so that the grid line can run the full width.
            SetPaintClip({x, y, x + cw, y + H});
            // A row holding fewer cells than the columns call for raises a subscript error instead
            // of reading past its end.
            if (size_t(q) >= row.Cells.size())
                platform::Raise(platform::ErrSubscript);
            const GridCell& cell = row.Cells[size_t(q)];
            const CellFormat& f = model_.FormatOf(cell);

            // In a highlighted row the selection colours win over the cell's own; here the text
            // colour must be set again for each cell.
            if (!highlighted) {
                if (f.BackColor != backColor_)
                    DrawRect({x, y, x + cw, y + H}, f.BackColor, true);
                paintTextColour_ = f.ForeColor;
            }

            PxRect text;
            // Display column 0 is reached only when the grid is not scrolled sideways, so x is 0
            // and the fixed positions for box, row image and text hold.
            if (c == 0) {
                if (checkBoxes_)
                    DrawCheckBox({3, y, checkBoxSize_, y + H}, row.Flags & grid::RowChecked);
                if (imageOffsetY_ > 0 && row.Image != 0)
                    DrawListImage(row.Image, rowImageX_, y + imageOffsetY_, selectedImages);
                text = {firstColumnIndent_ + 3, y, x + cw - 3, y + H};
            } else {
                text = {x + 3, y, x + cw - 3, y + H};
            }

            if (col.ColType == grid::TypeCheckBox) {
                DrawCheckBox(GetAlignedRect(r, q, y, AlignedCheckBox), cell.Flags & grid::CellChecked);
            } else if (col.ColType == grid::TypeProgress) {
                // In a progress column the whole Flags value is the percentage, not a set of bits.
                // In a 102 pixel cell, 50 ends the bar at x + 50; zero or less draws none.
                const int32_t pv = cell.Flags;
                if (pv > 0)
                    DrawRect({x + 2, y + 2, x + platform::CLng((cw - 2) * pv / 100.0), y + H - 2}, progressBarColor_,
                             true);
            } else {
                QFont cellFont = gridFont;
                cellFont.setFamily(f.FontName);
                cellFont.setBold(cell.Flags & grid::CellBold);
                cellFont.setItalic(cell.Flags & grid::CellItalic);
                cellFont.setUnderline(cell.Flags & grid::CellUnderline);
                paintFont_ = cellFont;
                const QString shown = col.Format.isEmpty() ? cell.Text : grid::FormatByPattern(cell.Text, col.Format);

                int flags;
                int32_t image;
                if (cell.Flags & grid::CellWordWrapFlag) {
                    flags = cell.Alignment + 0x10;
                    // Measures the wrapped text at the column width; the expand image appears only
                    // if it needs more than one line. A row lower than two lines shows just one,
                    // so no half line is visible: with 15 pixel lines, a 20 pixel row gets a 15
                    // pixel text area.
                    const int32_t needed = QFontMetrics(cellFont)
                                               .boundingRect(QRect(0, 0, std::max(cw, 0), 0),
                                                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown)
                                               .height();
                    image = needed > textLineHeight_ ? expandRowImage_ : 0;
                    if (H < 2 * textLineHeight_)
                        text.Bottom = text.Top + textLineHeight_;
                } else {
                    flags = cell.Alignment + textFlags_;
                    image = f.Image;
                }
                if (image != 0) {
                    const PxRect ir = GetAlignedRect(r, q, y, AlignedImage);
                    if (ir.Left >= 0)
                        DrawListImage(image, ir.Left, y + imageOffsetY_, selectedImages);
                    // The text gives up the image's width on the side where the image stands.
                    // Centred images reserve nothing.
                    switch (col.ImageAlignment) {
                    case 0:
                    case 4:
                    case 8: text.Left += imageWidth_; break;
                    case 2:
                    case 6:
                    case 10: text.Right -= imageWidth_; break;
                    }
                }
                DrawCellText(shown, text, flags);
            }
            x += cw;
        }
        ClearPaintClip();
        // Drawn after the cells, because their own background starts at y and would cover the
        // line.
        if (gridLines_)
            DrawLine(0, y, W, y, gridColour, gridLineWidth_);
        y += H;
    }

    // By now y is the bottom of the last painted row, so the column lines end there and not at the
    // bottom of the window.
    if (gridLines_) {
        int32_t x = 0;
        for (int32_t c = std::max(h, 0); c <= lastCol; ++c) {
            const GridColumn& col = model_.Column(model_.ColOrder[size_t(c)]);
            if (!col.Visible)
                continue;
            DrawLine(x, headerHeight_, x, y, gridColour, gridLineWidth_);
            x += col.WidthPx;
        }
    }

    if (focusRectMode_ != 0 && model_.Row >= 0 && (!hideSelection_ || HasFocus())) {
        const int32_t t = RowTop(model_.Row);
        // A negative top means the current row is not in view, so it gets no frame.
        if (t >= 0) {
            const int32_t H = model_.ItemRecord(model_.Row).HeightPx;
            PxRect fr;
            if (focusRectMode_ == 2) {
                int32_t left = 0, right = 0;
                GetColumnExtent(model_.Col, left, right);
                fr = {left, t + 1, right, t + H};
            } else {
                fr = {firstColumnIndent_, t + 1, W, t + H};
            }
            // When the current column is scrolled off to the left, right is still the 0 it started
            // with, and this test drops the frame.
            if (fr.Right > 0) {
                if (focusRectStyle_ == 0)
                    DrawFocusDots(fr);
                else if (focusRectStyle_ == 1)
                    DrawRect(fr, focusRectColor_, false);
            }
        }
    }

    RefreshWindow();
    // The cell loop leaves the last cell's font behind; painting outside DrawGrid, such as a
    // single header cell, should find the grid's font.
    paintFont_ = gridFont;
    redrawPending_ = false;
}
