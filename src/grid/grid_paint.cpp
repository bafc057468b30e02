// LynxGrid: painter, metrics and colour themes.
//
// This first painter keeps the surface rules only: DrawGrid clears the
// retained surface to BackColorBkg and shows it, and the metrics and the
// header are counted. The full drawing of header, rows and cells replaces the
// bodies below without changing the callers.
#include "grid/lynxgrid.h"

#include "platform/text.h"

#include <QFontMetrics>

void LynxGrid::DrawGrid(bool draw)
{
    if (!draw) {
        redrawPending_ = true;
        return;
    }
    ++trace_.DrawGrid;
    surface_.Clear(backColorBkg_);
    RefreshWindow();
    redrawPending_ = false;
}

void LynxGrid::RefreshIfRedraw()
{
    if (redraw_) {
        RefreshWindow();
    } else {
        redrawPending_ = true;
        scrollBarsPending_ = true;
    }
}

void LynxGrid::RefreshWindow()
{
    ++trace_.Refresh;
    viewport()->update();
}

void LynxGrid::CalcMetrics()
{
    ++trace_.CalcMetrics;
}

int32_t LynxGrid::DrawHeader()
{
    ++trace_.DrawHeader;
    return 0;
}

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

int32_t LynxGrid::MinRowHeightPx() const
{
    return rowHeightMin_ < 1 ? 16 : ScaleToPixelsY(rowHeightMin_);
}

int32_t LynxGrid::DefaultRowHeight() const
{
    const QFontMetrics fm(font());
    const int32_t text = fm.boundingRect(QRect(0, 0, 0, 0), Qt::TextSingleLine, QStringLiteral("A")).height() + 4;
    return std::max(text, MinRowHeightPx());
}

void LynxGrid::GetColumnExtent(int32_t c, int32_t& left, int32_t& right) const
{
    const int32_t h = ScrollValue(0);
    if (c < h) {
        left = -1;
        return;
    }
    int32_t x = 0;
    for (int32_t d = h; d < c; ++d) {
        const grid::GridColumn& col = model_.Column(model_.PhysicalCol(d));
        if (col.Visible)
            x += col.WidthPx;
    }
    left = x;
    right = x + model_.Column(model_.PhysicalCol(c)).WidthPx;
    if (IsCheckBoxColumn(c))
        left = firstColumnIndent_;
}

bool LynxGrid::IsCheckBoxColumn(int32_t c) const
{
    return c == 0 && firstColumnIndent_ > 3;
}
