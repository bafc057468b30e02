/*
 * Builds a shown, refreshed grid and reads pixels back from its surface, so tests can count or
 * locate whatever differs from a background colour. PaintGrid comes first, RowY turns a display
 * row into a y for the rectangle, and InkCount and InkSpan scan that rectangle.
 */
#include "support/gridpaint_grid.h"

#include "platform/propertybag.h"
#include "platform/text.h"

#include <QApplication>
#include <QPixmap>

namespace qvtest {

std::unique_ptr<LynxGrid> PaintGrid(const std::vector<int>& widths, int rows, int rowHeightMin)
{
    auto g = std::make_unique<LynxGrid>();
    // Loaded at run time with every stored default: hooks and scroll bars.
    platform::PropertyBag bag;
    g->ReadProperties(bag);
    // The units are set before any height or width, so that those numbers are taken as pixels.
    g->setScaleUnits(3);
    g->setRowHeightMin(rowHeightMin);
    for (int w : widths)
        g->AddColumn(QString(), float(w));
    for (int r = 0; r < rows; ++r)
        g->AddItem();
    g->resize(400, 300);
    g->show();
    QApplication::processEvents();
    g->RefreshView();
    return g;
}

int RowY(const LynxGrid& g, int row)
{
    // Scrolling is not considered. Passing the row count gives the bottom edge of the last row.
    int y = g.HeaderHeight();
    for (int r = 0; r < row; ++r)
        y += g.Model().Rows[size_t(g.Model().RowOrder[size_t(r)])].HeightPx;
    return y;
}

int InkCount(const LynxGrid& g, int l, int t, int r, int b, uint32_t background)
{
    const uint32_t bg = platform::TranslateColor(background);
    int n = 0;
    // The right and bottom edges are exclusive.
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if (g.Surface().GetPixel(x, y) != bg)
                ++n;
    return n;
}

std::pair<int, int> InkSpan(const LynxGrid& g, int l, int t, int r, int b, uint32_t background)
{
    const uint32_t bg = platform::TranslateColor(background);
    int first = -1, last = -1;
    for (int x = l; x < r; ++x)
        for (int y = t; y < b; ++y)
            if (g.Surface().GetPixel(x, y) != bg) {
                if (first < 0)
                    first = x;
                last = x;
                // Leaves just the inner loop: one inked pixel settles a column, and the scan moves
                // on so that last can still grow.
                break;
            }
    return {first, last};
}

QPixmap Solid(uint32_t bgr, int w, int h)
{
    QPixmap p(w, h);
    p.fill(platform::ToQColor(bgr));
    return p;
}

} // namespace qvtest
