// The rows: backgrounds, selection (plain and blended), cell colours, grid
// lines, progress cells, check boxes, images, word-wrapped cells, the focus
// frame, hidden rows and columns, and what an empty grid shows.
#include "support/gridpaint_grid.h"

#include "grid/imagelist.h"
#include "platform/text.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <gtest/gtest.h>

using qvtest::PaintGrid;
using qvtest::RowY;

namespace {

uint32_t Px(const LynxGrid& g, int x, int y) { return g.Surface().GetPixel(x, y); }
constexpr uint32_t White = 0xFFFFFFu;
constexpr uint32_t GridGrey = 0xC0C0C0u;
constexpr uint32_t Highlight = 0xFF9933u; // system colour 13
constexpr uint32_t Bkg = 0x808080u;

} // namespace

TEST(GridPaintRows, AnEmptyGridShowsTheHeaderAndTheBackgroundBelow)
{
    auto g = PaintGrid({60, 60}, 0);
    const int B = g->HeaderHeight();
    EXPECT_EQ(qvtest::InkCount(*g, 0, B, g->Surface().Width(), g->Surface().Height(), Bkg), 0);
    EXPECT_NE(Px(*g, 30, B / 2), Bkg);
    EXPECT_EQ(Px(*g, 200, B / 2), Bkg); // right of the last column
}

TEST(GridPaintRows, RowsGridLinesAndWhatFollowsTheLastRow)
{
    auto g = PaintGrid({60, 60, 60}, 3);
    const int y0 = RowY(*g, 0), y3 = RowY(*g, 3);
    // Each row fills from one below its top to its bottom; its grid line is
    // its top row of pixels.
    EXPECT_EQ(Px(*g, 30, y0), GridGrey);
    EXPECT_EQ(Px(*g, 30, y0 + 1), White);
    EXPECT_EQ(Px(*g, 30, RowY(*g, 1)), GridGrey);
    EXPECT_EQ(Px(*g, 179, y0), GridGrey);
    EXPECT_EQ(Px(*g, 180, y0), Bkg);
    // Vertical lines at the left edge of every column, down to the last row.
    for (int x : {0, 60, 120})
        EXPECT_EQ(Px(*g, x, y0 + 5), GridGrey) << x;
    EXPECT_EQ(Px(*g, 180, y0 + 5), Bkg);
    EXPECT_EQ(Px(*g, 60, y3 - 1), GridGrey);
    EXPECT_EQ(Px(*g, 60, y3), White); // the last row's bottom pixel row
    EXPECT_EQ(Px(*g, 60, y3 + 1), Bkg);
    EXPECT_EQ(Px(*g, 60, y0 - 1), Px(*g, 61, y0 - 1)); // not into the header

    // Wider lines cover rows around their place; no lines at all when off.
    g->setGridLineWidth(3);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 30, RowY(*g, 1) - 1), GridGrey);
    EXPECT_EQ(Px(*g, 30, RowY(*g, 1) + 1), GridGrey);
    EXPECT_EQ(Px(*g, 30, RowY(*g, 1) + 2), White);
    EXPECT_EQ(Px(*g, 61, y0 + 5), GridGrey);
    g->setGridLines(false);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 30, RowY(*g, 1)), White);
    EXPECT_EQ(Px(*g, 60, y0 + 5), White);
}

TEST(GridPaintRows, SelectedRowsPlainAndBlended)
{
    auto g = PaintGrid({60, 60}, 3);
    g->setItemSelected(1, true);
    g->RefreshView();
    const int y = RowY(*g, 1);
    // The strip left of the first column's content keeps the back colour.
    EXPECT_EQ(Px(*g, 1, y + 5), White);
    EXPECT_EQ(Px(*g, 2, y + 5), White);
    EXPECT_EQ(Px(*g, 3, y + 5), Highlight);
    EXPECT_EQ(Px(*g, 100, y + 5), Highlight);
    EXPECT_EQ(Px(*g, 100, y + 15), Highlight); // down to the next row's line
    EXPECT_EQ(Px(*g, 100, RowY(*g, 0) + 5), White);

    g->setBackColorSel(0xFF0000);
    g->setAlphaBlendSelection(true);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 100, y + 5), 0xFF8787u);
    EXPECT_EQ(LynxGrid::AlphaBlendColor(0xFF0000, 0xFFFFFF, 120), 0xFF8787u);

    // Neither full-row nor multiple selection: no highlight.
    g->setFullRowSelect(false);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 100, y + 5), White);
    g->setMultiSelect(true);
    g->setItemSelected(1, true);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 100, y + 5), 0xFF8787u);
}

TEST(GridPaintRows, CellColoursAndTheirFormats)
{
    auto g = PaintGrid({60, 60}, 2);
    g->setCellBackColor(0, 1, 0x0000FF);
    g->RefreshView();
    const int y = RowY(*g, 0);
    EXPECT_EQ(Px(*g, 61, y + 1), 0x0000FFu);
    EXPECT_EQ(Px(*g, 119, y + 15), 0x0000FFu);
    EXPECT_EQ(Px(*g, 30, y + 5), White);
    EXPECT_EQ(Px(*g, 60, y + 5), GridGrey); // the lines come after the cells
    // A highlighted row shows the selection over the cell's own colour.
    g->setItemSelected(0, true);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 61, y + 5), Highlight);
    // System colours in a format are translated.
    g->setCellBackColor(1, 0, 0x8000000F);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 30, RowY(*g, 1) + 5), 0xF0F0F0u);
}

TEST(GridPaintRows, ProgressCellsFillTheirShareAndShowNoText)
{
    struct Case {
        int value, right; // fill from x 2 to right (excluded); 0: none
    } cases[] = {{50, 50}, {100, 100}, {1, 0}, {0, 0}, {-5, 0}, {25, 25}};
    for (const Case& c : cases) {
        auto g = PaintGrid({102}, 1);
        g->setColType(0, 4);
        g->setCellText(0, 0, QStringLiteral("WWWWWWWW"));
        g->setCellProgressValue(0, 0, c.value);
        g->RefreshView();
        const int y = RowY(*g, 0), H = 16;
        SCOPED_TRACE(c.value);
        if (c.right > 2) {
            EXPECT_EQ(Px(*g, 2, y + 2), 0xA08040u);
            EXPECT_EQ(Px(*g, c.right - 1, y + H - 3), 0xA08040u);
            EXPECT_EQ(Px(*g, c.right, y + 5), White);
            EXPECT_EQ(Px(*g, 1, y + 5), White);
            EXPECT_EQ(Px(*g, 5, y + 1), White);
            EXPECT_EQ(Px(*g, 5, y + H - 2), White);
        } else {
            EXPECT_EQ(qvtest::InkCount(*g, 1, y + 1, 101, y + H, White), 0);
        }
    }
}

TEST(GridPaintRows, FlatCheckBoxesForRowsAndCells)
{
    auto g = PaintGrid({60, 60}, 2, 22);
    g->setThemeStyle(0); // frame-control check boxes
    g->setCheckBoxes(true);
    g->setColType(1, 3);
    g->setCellText(0, 1, QStringLiteral("WWWWWWWW"));
    g->setItemChecked(1, true);
    g->setCellChecked(1, 1, true);
    g->RefreshView();
    EXPECT_EQ(g->CheckBoxSize(), 16);
    EXPECT_EQ(g->FirstColumnIndent(), 18);

    // Row box in (3, y, 16, y + 22): a 13-pixel square centred in it.
    const int y0 = RowY(*g, 0), y1 = RowY(*g, 1);
    EXPECT_EQ(Px(*g, 3, y0 + 4), 0xA0A0A0u);
    EXPECT_EQ(Px(*g, 15, y0 + 16), 0xA0A0A0u);
    EXPECT_EQ(Px(*g, 16, y0 + 10), White);
    EXPECT_EQ(qvtest::InkCount(*g, 4, y0 + 5, 15, y0 + 16, White), 0); // unchecked
    EXPECT_EQ(Px(*g, 12, y1 + 7), 0x000000u);                           // the check mark
    EXPECT_EQ(Px(*g, 6, y1 + 9), 0x000000u);
    EXPECT_EQ(Px(*g, 5, y1 + 7), White);

    // Cell box: left-middle alignment, (61, y + 3) and 16 pixels square.
    EXPECT_EQ(Px(*g, 61, y0 + 3), 0xA0A0A0u);
    EXPECT_EQ(Px(*g, 76, y0 + 18), 0xA0A0A0u);
    EXPECT_EQ(Px(*g, 77, y0 + 10), White);
    EXPECT_EQ(qvtest::InkCount(*g, 78, y0 + 1, 120, y0 + 22, White), 0); // no text
    EXPECT_EQ(Px(*g, 61 + 4 + 6, y1 + 3 + 4), 0x000000u);

    // Centred alignment moves the cell box, never the row box.
    g->setColAlignment(1, 5);
    g->setColAlignment(0, 5);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 82, y0 + 3), 0xA0A0A0u);
    EXPECT_EQ(Px(*g, 3, y0 + 4), 0xA0A0A0u);
}

TEST(GridPaintRows, ThemedCheckBoxesComeFromTheStyle)
{
    auto g = PaintGrid({60, 60}, 1, 22);
    g->setColType(1, 3);
    g->setCellChecked(0, 1, true);
    g->RefreshView(); // ThemeStyle 2 with visual styles
    const int y = RowY(*g, 0);
    QImage ref(16, 16, QImage::Format_RGB32);
    ref.fill(Qt::white);
    {
        QPainter p(&ref);
        QStyleOptionButton opt;
        opt.initFrom(g.get());
        opt.rect = QRect(0, 0, 16, 16);
        opt.state = QStyle::State_Enabled | QStyle::State_On;
        g->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, g.get());
    }
    int differ = 0;
    for (int yy = 0; yy < 16; ++yy)
        for (int xx = 0; xx < 16; ++xx)
            if (Px(*g, 61 + xx, y + 3 + yy) != gfx::FromQRgb(ref.pixel(xx, yy)))
                ++differ;
    EXPECT_EQ(differ, 0);
    g->setThemesAvailable(false);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 61, y + 3), 0xA0A0A0u);
}

TEST(GridPaintRows, RowAndCellImages)
{
    ImageList list;
    list.Add(qvtest::Solid(0x0000FF), QStringLiteral("RED"));
    list.Add(qvtest::Solid(0x00FF00), QStringLiteral("GREEN"));
    auto g = PaintGrid({60, 60}, 2, 22);
    g->setImageList(&list);
    g->setItemImage(0, QStringLiteral("RED"));
    g->setCellImage(0, 1, 2);
    g->RefreshView();
    EXPECT_EQ(g->ImageOffsetY(), 3);
    EXPECT_EQ(g->FirstColumnIndent(), 3 + 16 + 2);
    const int y = RowY(*g, 0);
    EXPECT_EQ(Px(*g, 3, y + 3), 0x0000FFu);
    EXPECT_EQ(Px(*g, 18, y + 18), 0x0000FFu);
    EXPECT_EQ(Px(*g, 19, y + 10), White);
    // Cell image: image alignment 4, at (L + 1, y + ImageOffsetY).
    EXPECT_EQ(Px(*g, 61, y + 3), 0x00FF00u);
    EXPECT_EQ(Px(*g, 76, y + 18), 0x00FF00u);

    // Selected with ApplySelectionToImages: blended half with the highlight.
    g->setItemSelected(0, true);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 10, y + 10), platform::RGB((0xFF + 0x33) / 2, (0x00 + 0x99) / 2, (0x00 + 0xFF) / 2));
    g->setApplySelectionToImages(false);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 10, y + 10), 0x0000FFu);

    // Rows of the minimum height 16 leave no room: no row image, cell
    // images still.
    auto low = PaintGrid({60, 60}, 1, 16);
    low->setImageList(&list);
    low->setItemImage(0, 1);
    low->setCellImage(0, 1, 2);
    low->RefreshView();
    EXPECT_EQ(low->ImageOffsetY(), 0);
    const int ly = RowY(*low, 0);
    EXPECT_EQ(Px(*low, 8, ly + 8), White);
    EXPECT_EQ(Px(*low, 61, ly + 1), 0x00FF00u);
}

TEST(GridPaintRows, WrappedCellsShowTheExpandImageWhenTheyNeedMoreLines)
{
    ImageList list;
    list.Add(qvtest::Solid(0x0000FF));
    auto g = PaintGrid({60, 60}, 2);
    g->setImageList(&list);
    g->setExpandRowImage(1);
    g->setCellWordWrap(0, 1, true);
    g->setCellWordWrap(1, 1, true);
    g->setCellText(0, 1, QStringLiteral("many words that do not fit on one line"));
    g->setCellText(1, 1, QStringLiteral(" "));
    g->RefreshView();
    EXPECT_EQ(Px(*g, 65, RowY(*g, 0) + 8), 0x0000FFu);
    EXPECT_EQ(Px(*g, 65, RowY(*g, 1) + 8), White);
    EXPECT_TRUE(g->CellWordWrap(0, 1));
}

TEST(GridPaintRows, CheckBoxAndProgressColumnsNeverShowText)
{
    auto g = PaintGrid({80, 80}, 1);
    g->setColType(0, 4);
    g->setColType(1, 3);
    g->setThemeStyle(0);
    g->setColAlignment(1, 2); // box at the right
    g->setCellText(0, 0, QStringLiteral("WWWWWWWW"));
    g->setCellText(0, 1, QStringLiteral("WWWWWWWW"));
    g->RefreshView();
    const int y = RowY(*g, 0);
    EXPECT_EQ(qvtest::InkCount(*g, 1, y + 1, 80, y + 16, White), 0);
    EXPECT_EQ(qvtest::InkCount(*g, 81, y + 1, 140, y + 16, White), 0);
}

TEST(GridPaintRows, CellTextIsDrawnAsWrittenInItsRectangle)
{
    auto g = PaintGrid({150, 150}, 1);
    g->setCellText(0, 0, QStringLiteral("Rock&Roll"));
    g->setCellText(0, 1, QStringLiteral("RockRoll"));
    g->RefreshView();
    const int y = RowY(*g, 0);
    const auto with = qvtest::InkSpan(*g, 1, y + 1, 150, y + 16, White);
    const auto without = qvtest::InkSpan(*g, 151, y + 1, 300, y + 16, White);
    ASSERT_GE(with.first, 0);
    EXPECT_GT(with.second - with.first, without.second - without.first);
    EXPECT_GE(with.first, 6); // FirstColumnIndent + 3
    EXPECT_GE(without.first, 153);

    // Right alignment ends 3 pixels inside the cell; the text is clipped to it.
    g->setCellAlignment(0, 1, 6);
    g->setCellText(0, 1, QStringLiteral("right"));
    g->setCellText(0, 0, QString(300, QLatin1Char('W')));
    g->setDisplayEllipsis(false);
    g->RefreshView();
    const auto right = qvtest::InkSpan(*g, 151, y + 1, 300, y + 16, White);
    EXPECT_LE(right.second, 296);
    EXPECT_GE(right.second, 290);
    EXPECT_LE(qvtest::InkSpan(*g, 1, y + 1, 150, y + 16, White).second, 146);
}

TEST(GridPaintRows, FocusFrameModesAndStyles)
{
    auto g = PaintGrid({60, 60, 60}, 3);
    g->setHideSelection(false);
    g->setRow(1);
    g->setCol(1);
    g->RefreshView();
    const int t = RowY(*g, 1), H = 16;
    const uint32_t yellow = 0x00FFFFu;
    // Mode 1: from FirstColumnIndent to the header's width.
    EXPECT_EQ(Px(*g, 3, t + 1), yellow);
    EXPECT_EQ(Px(*g, 179, t + H - 1), yellow);
    EXPECT_EQ(Px(*g, 3, t + 8), yellow);
    EXPECT_EQ(Px(*g, 2, t + 8), White);
    EXPECT_EQ(Px(*g, 100, t + 8), White);

    // Mode 2: the current column's extent.
    g->setFocusRectMode(2);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 60, t + 1), yellow);
    EXPECT_EQ(Px(*g, 119, t + 8), yellow);
    EXPECT_EQ(Px(*g, 30, t + 1), White);

    // Style 0: the dotted frame, every other pixel inverted.
    g->setFocusRectStyle(0);
    g->RefreshView();
    for (int x = 61; x < 70; ++x)
        EXPECT_EQ(Px(*g, x, t + 1), ((x + t + 1) % 2 == 0) ? 0x000000u : White) << x;
    // Other styles draw nothing; mode 0 neither.
    g->setFocusRectStyle(2);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 70, t + 1), White);
    g->setFocusRectStyle(1);
    g->setFocusRectMode(0);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 70, t + 1), White);

    // HideSelection: only while the grid has the focus.
    g->setFocusRectMode(1);
    g->clearFocus();
    g->setHideSelection(true);
    g->RefreshView();
    EXPECT_FALSE(g->HasFocus());
    EXPECT_EQ(Px(*g, 3, t + 1), White);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(g.get(), &in);
    ASSERT_TRUE(g->HasFocus());
    EXPECT_EQ(Px(*g, 3, t + 1), yellow);
}

TEST(GridPaintRows, ScrolledColumnsStartAtTheLeftWithoutRowBoxesOrImages)
{
    ImageList list;
    list.Add(qvtest::Solid(0x0000FF));
    auto g = PaintGrid({150, 150, 150, 150, 150}, 2, 22);
    g->setImageList(&list);
    g->setThemeStyle(0); // flat check boxes
    g->setCheckBoxes(true);
    g->setItemImage(0, 1);
    g->setCellBackColor(0, 2, 0x00FF00);
    g->setHideSelection(false);
    g->setRow(0);
    g->setCol(0);
    g->setFocusRectMode(2);
    g->RefreshView();
    const int y = RowY(*g, 0);
    ASSERT_EQ(Px(*g, 3, y + 4), 0xA0A0A0u); // the row box, before scrolling
    ASSERT_EQ(Px(*g, 25, y + 10), 0x0000FFu);  // the row image, from x 18

    ASSERT_TRUE(g->ScrollVisible(0));
    g->setScrollValue(0, 2);
    ASSERT_EQ(g->ScrollValue(0), 2);
    g->DrawGrid(true);
    EXPECT_EQ(g->Model().Columns[2].LeftPx, 0);
    EXPECT_EQ(Px(*g, 30, y + 5), 0x00FF00u);   // display column 2 at x = 0
    EXPECT_EQ(Px(*g, 3, y + 4), 0x00FF00u);    // no row box
    EXPECT_EQ(Px(*g, 25, y + 10), 0x00FF00u);  // no row image
    EXPECT_EQ(Px(*g, 150, y + 5), GridGrey);
    // The current column lies left of the first one shown: no focus frame.
    EXPECT_EQ(qvtest::InkCount(*g, 151, y + 1, 299, y + 21, White), 0);
    int left = 0, right = 0;
    g->GetColumnExtent(0, left, right);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(g->ColLeft(3), 150);
}

TEST(GridPaintRows, HiddenRowsAndColumnsTakeNoRoom)
{
    auto g = PaintGrid({60, 60, 60}, 3);
    g->setCellBackColor(2, 0, 0x0000FF);
    g->setItemVisible(1, false);
    g->setColVisible(1, false);
    g->setCellBackColor(0, 2, 0x00FF00);
    g->RefreshView();
    // Row 2 is painted where row 1 would be; column 2 where column 1 would be.
    EXPECT_EQ(Px(*g, 30, RowY(*g, 1) + 5), 0x0000FFu);
    EXPECT_EQ(Px(*g, 90, RowY(*g, 0) + 5), 0x00FF00u);
    EXPECT_EQ(Px(*g, 130, RowY(*g, 0) + 5), Bkg);
    EXPECT_EQ(Px(*g, 30, RowY(*g, 2) + 5), Bkg);
}

TEST(GridPaintRows, DrawGridWithoutDrawingOnlyNotesTheRepaint)
{
    auto g = PaintGrid({60}, 1);
    g->setCellBackColor(0, 0, 0x0000FF);
    g->RefreshView();
    const int y = RowY(*g, 0);
    g->setRedraw(false);
    g->setCellBackColor(0, 0, 0x00FF00);
    EXPECT_TRUE(g->RedrawPending());
    EXPECT_EQ(Px(*g, 30, y + 5), 0x0000FFu);
    g->setRedraw(true);
    EXPECT_EQ(Px(*g, 30, y + 5), 0x00FF00u);
    EXPECT_FALSE(g->RedrawPending());
}
