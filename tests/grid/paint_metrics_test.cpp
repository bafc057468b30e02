// Metrics, placement rectangles, colour arithmetic, the colour sets of
// ThemeColor and display patterns.
#include "support/gridpaint_grid.h"

#include "grid/grid_paint_format.h"
#include "grid/imagelist.h"
#include "platform/text.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <gtest/gtest.h>

using qvtest::PaintGrid;

// Each case checks sizes that follow from the row height. The check box is the row height less 4,
// capped at 16 and never below 0: 22 gives 16, 10 gives 6, 3 gives 0. The indent is 3 with neither
// boxes nor a row image, the box plus 2 with boxes, and 18 more for a 16-pixel row image with its
// gap: 18 + 16 + 2 = 36.
TEST(GridPaintMetrics, CheckBoxSizeIndentAndImageOffset)
{
    // Declared ahead of the loop, so the list outlives every grid that is handed its address.
    ImageList list;
    list.Add(qvtest::Solid(0));
    struct Case {
        int rowHeightMin;
        bool checkBoxes, images, rowImage;
        int checkBox, indent, offset;
    } cases[] = {
        {22, false, false, false, 16, 3, 0},  {22, true, false, false, 16, 18, 0},
        {16, true, false, false, 12, 14, 0},  {10, true, false, false, 6, 8, 0},
        {5, true, false, false, 1, 3, 0},     {0, true, false, false, 12, 14, 0}, // 0: a new row's 16
        {3, true, false, false, 0, 2, 0},     {22, false, true, false, 16, 3, 3},
        {22, false, true, true, 16, 21, 3},   {22, true, true, true, 16, 36, 3},
        {16, false, true, true, 12, 21, 0},   {0, false, true, false, 12, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowHeightMin << " " << c.checkBoxes << c.images << c.rowImage);
        // A new grid for each case keeps the check boxes and images of one case out of the next.
        auto g = PaintGrid({60}, 2, c.rowHeightMin);
        g->setCheckBoxes(c.checkBoxes);
        if (c.images)
            g->setImageList(&list);
        // Only the second of the two rows gets an image, which is enough to widen the indent of
        // the whole first column. Image numbers start at 1.
        if (c.rowImage)
            g->setItemImage(1, 1);
        // The setters alone need not bring the cached metrics up to date, so they are recomputed
        // before being read.
        g->CalcMetrics();
        EXPECT_EQ(g->CheckBoxSize(), c.checkBox);
        EXPECT_EQ(g->FirstColumnIndent(), c.indent);
        EXPECT_EQ(g->RowImageX(), c.checkBoxes ? c.checkBox + 2 : 3);
        EXPECT_EQ(g->ImageOffsetY(), c.offset);
        // The answer follows the indent, not the CheckBoxes setting: a row image alone makes it
        // true (indent 21), while boxes on rows 5 or 3 high leave it false (indents 3 and 2).
        EXPECT_EQ(g->IsCheckBoxColumn(0), c.indent > 3);
        EXPECT_FALSE(g->IsCheckBoxColumn(1));
    }
}

TEST(GridPaintMetrics, HeaderAndTextHeights)
{
    auto g = PaintGrid({60}, 0);
    const int text = QFontMetrics(g->font()).height();
    EXPECT_EQ(g->TextLineHeight(), text);
    EXPECT_EQ(g->HeaderHeight(), std::max(text + 4, 16));
    EXPECT_EQ(g->MinRowHeightPx(), 16);
    g->setRowHeightMin(40);
    // The minimum and the default row height follow the property at once, while the header height
    // is a stored value that stays as it was until the metrics are computed again.
    EXPECT_EQ(g->MinRowHeightPx(), 40);
    EXPECT_EQ(g->DefaultRowHeight(), std::max(text + 4, 40));
    EXPECT_EQ(g->HeaderHeight(), std::max(text + 4, 16)); // until the next CalcMetrics
    g->RefreshView();
    EXPECT_EQ(g->HeaderHeight(), g->DefaultRowHeight());

    EXPECT_EQ(g->TextFlags(), 0x40020);
    g->setDisplayEllipsis(false);
    // TextFlags is also a result of CalcMetrics; with the ellipsis off the 0x40000 bit goes and
    // 0x20 stays.
    g->CalcMetrics();
    EXPECT_EQ(g->TextFlags(), 0x20);

    // Twips: 330 twips are 22 pixels at 15 twips a pixel.
    g->setScaleUnits(1);
    g->setRowHeightMin(330);
    g->CalcMetrics();
    EXPECT_EQ(g->MinRowHeightPx(), 22);
    EXPECT_EQ(g->CheckBoxSize(), 16);
}

// Boxes and images keep 1 pixel from the left and right cell edges and 2 from the top and bottom.
// Middle alignment halves the spare height: (22 - 16) / 2 = 3 for the box, (22 - 8) / 2 = 7 for
// the image.
TEST(GridPaintMetrics, AlignedRectanglesForEveryAlignment)
{
    ImageList list;
    // Width and height differ from each other and from the check box, so swapped or mixed-up sizes
    // show in the results.
    list.setImageSize(10, 8);
    list.Add(qvtest::Solid(0, 10, 8));
    // The odd width of 51 puts the centre on a half pixel. Halves round to the even number, which
    // is why the box moves up to 18 and the image down to 20.
    auto g = PaintGrid({30, 51}, 1, 22);
    g->setImageList(&list);
    g->RefreshView(); // LeftPx of column 1 is 30
    ASSERT_EQ(g->Model().Columns[1].LeftPx, 30);
    const int top = 100, H = 22;
    struct Case {
        int align, x, y; // check box (16 x 16)
        int ix, iy;      // image (10 x 8)
    } cases[] = {
        {0, 31, top + 2, 31, top + 2},
        {1, 30 + 18, top + 2, 30 + 20, top + 2},        // 25.5 - 8 = 17.5 -> 18; 25.5 - 5 = 20.5 -> 20
        {2, 30 + 51 - 16 - 1, top + 2, 30 + 51 - 10 - 1, top + 2},
        {4, 31, top + 3, 31, top + 7},
        {5, 48, top + 3, 50, top + 7},
        {6, 64, top + 3, 70, top + 7},
        {8, 31, top + H - 18, 31, top + H - 10},
        {9, 48, top + H - 18, 50, top + H - 10},
        {10, 64, top + H - 18, 70, top + H - 10},
        {3, 0, 0, 0, 0},
        {7, 0, 0, 0, 0},
        {11, 0, 0, 0, 0},
    };
    // Alignments 3, 7 and 11 match no position: the origin stays at 0, 0 without the column's left
    // or the row's top added, yet the rectangle keeps its full size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        g->setColAlignment(1, c.align);
        g->setColImageAlignment(1, c.align);
        // The row's top is passed in by the caller, so 100 works although no row is painted there.
        const LynxGrid::PxRect box = g->GetAlignedRect(0, 1, top, LynxGrid::AlignedCheckBox);
        EXPECT_EQ(box.Left, c.x);
        EXPECT_EQ(box.Top, c.y);
        EXPECT_EQ(box.Right, c.x + 16);
        EXPECT_EQ(box.Bottom, c.y + 16);
        const LynxGrid::PxRect img = g->GetAlignedRect(0, 1, top, LynxGrid::AlignedImage);
        EXPECT_EQ(img.Left, c.ix);
        EXPECT_EQ(img.Top, c.iy);
        EXPECT_EQ(img.Right, c.ix + 10);
        EXPECT_EQ(img.Bottom, c.iy + 8);
        // For text only an empty width is expected, whatever the alignment.
        const LynxGrid::PxRect text = g->GetAlignedRect(0, 1, top, LynxGrid::AlignedText);
        EXPECT_EQ(text.Right - text.Left, 0);
    }
}

TEST(GridPaintMetrics, ColumnExtentStartsAfterTheRowCheckBox)
{
    auto g = PaintGrid({60, 40}, 1, 22);
    int left = 0, right = 0;
    g->GetColumnExtent(0, left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 60);
    g->setCheckBoxes(true);
    g->CalcMetrics();
    g->GetColumnExtent(0, left, right);
    // The box takes 16 + 2 pixels from the first column's left side only; its right edge and the
    // other columns stay put. Without boxes the extent starts at 0, not at the indent of 3.
    EXPECT_EQ(left, 18);
    EXPECT_EQ(right, 60);
    g->GetColumnExtent(1, left, right);
    EXPECT_EQ(left, 60);
    EXPECT_EQ(right, 100);
}

TEST(GridPaintMetrics, ColourArithmetic)
{
    // A value with the top bit set names a system colour and is looked up; a plain colour passes
    // through unchanged.
    EXPECT_EQ(LynxGrid::TranslateColor(0x8000000F), 0xF0F0F0u);
    EXPECT_EQ(LynxGrid::TranslateColor(0x123456), 0x123456u);
    // The system colour is translated first, here to white, and only then inverted.
    EXPECT_EQ(LynxGrid::InvertColor(0x80000005), 0x000000u);
    EXPECT_EQ(LynxGrid::InvertColor(0x102030), 0xEFDFCFu);
    // (255 - w) * b / 255 + w * a / 255 per channel, halves to even.
    EXPECT_EQ(LynxGrid::AlphaBlendColor(0xFF0000, 0xFFFFFF, 120), 0xFF8787u);
    // Weight 255 gives the first colour alone and weight 0 the second.
    EXPECT_EQ(LynxGrid::AlphaBlendColor(0x0000FF, 0x000000, 255), 0x0000FFu);
    EXPECT_EQ(LynxGrid::AlphaBlendColor(0x0000FF, 0x000000, 0), 0x000000u);
    EXPECT_EQ(LynxGrid::AlphaBlendColor(0x000001, 0x000000, 128), 0x000001u); // 128/255 rounds to 1
    // 127/255 is just under one half and rounds to 0, so this and the line above pin the rounding
    // point.
    EXPECT_EQ(LynxGrid::AlphaBlendColor(0x000001, 0x000000, 127), 0x000000u);
    // System colours are translated first: highlight 0xFF9933 over white.
    EXPECT_EQ(LynxGrid::AlphaBlendColor(0x8000000D, 0x80000005, 120), 0xFFCF9Fu);
}

TEST(GridPaintMetrics, ThemeColorSetsTheSixColours)
{
    struct Set {
        int theme;
        uint32_t sel, selText, focus, grid;
    } sets[] = {
        {1, 0x8000000D, 0x8000000E, 0x00FFFF, 0xC0C0C0},
        {2, 0xF1D8C9, 0x9C613B, 0x9C613B, 0xEBEBEB},
        {3, 0x8FC5B5, 0xE1F9F7, 0x385D3F, 0xC0FFC0},
    };
    for (const Set& s : sets) {
        auto g = PaintGrid({60}, 2);
        // Values that no set contains, so the checks below fail unless the theme really replaces
        // both colours.
        g->setBackColor(0x111111);
        g->setForeColor(0x222222);
        g->setThemeColor(s.theme);
        SCOPED_TRACE(s.theme);
        EXPECT_EQ(g->BackColor(), 0x80000005u);
        EXPECT_EQ(g->ForeColor(), 0x80000008u);
        EXPECT_EQ(g->BackColorSel(), s.sel);
        EXPECT_EQ(g->ForeColorSel(), s.selText);
        EXPECT_EQ(g->FocusRectColor(), s.focus);
        EXPECT_EQ(g->GridColor(), s.grid);
        // Painted at once.
        EXPECT_EQ(g->Surface().GetPixel(30, qvtest::RowY(*g, 1)), s.grid);
    }
    // Theme 4 has no colour set: the number is stored, but colours chosen earlier survive.
    auto other = PaintGrid({60}, 1);
    other->setGridColor(0x0000FF);
    other->setBackColorSel(0x00FF00);
    other->setThemeColor(4);
    EXPECT_EQ(other->GridColor(), 0x0000FFu);
    EXPECT_EQ(other->BackColorSel(), 0x00FF00u);
    EXPECT_EQ(other->ThemeColor(), 4);
}

// In number patterns a trailing comma divides by 1000 before rounding: 12345678 becomes 12345.678,
// then 12,346. A second section takes negatives without their sign, so -3.5 shows as (3.5), and a
// third takes zero. Text that is not a number, or not a date under a date pattern, comes back
// unchanged.
TEST(GridPaintMetrics, DisplayPatterns)
{
    // In date patterns "mm" means minutes after an hour and months elsewhere, while "nn" is
    // minutes. "y" is the day of the year: 31 + 29 + 5 = 65 for 5 March 2024.
    struct Case {
        const char* text;
        const char* pattern;
        const char* shown;
    } cases[] = {
        {"1234.5", "0.00", "1234.50"},
        {"1234.5", "#,##0.00", "1,234.50"},
        {"1234567", "#,##0", "1,234,567"},
        {"0.5", "0%", "50%"},
        {"0.256", "0.0%", "25.6%"},
        {"-3.5", "0.0", "-3.5"},
        {"-3.5", "0.0;(0.0)", "(3.5)"},
        {"0", "0.0;-0.0;\"zero\"", "zero"},
        {"7", "000", "007"},
        {"7", "#.##", "7."},
        {"7.126", "0.##", "7.13"},
        {"7.1", "0.##", "7.1"},
        {"12345678", "#,##0,", "12,346"},
        {"12345", "0,", "12"},
        {"1234", "0.00E+00", "1.23E+03"},
        {"0.00012", "0.0E-0", "1.2E-4"},
        {"42", "\"#\"0", "#42"},
        {"5551234", "000-0000", "555-1234"},
        {"abc", "0.00", "abc"},
        {"1234.5", "Fixed", "1234.50"},
        {"1234.5", "Standard", "1,234.50"},
        {"0.5", "Percent", "50.00%"},
        {"2024-03-05", "yyyy/mm/dd", "2024/03/05"},
        {"2024-03-05", "d-m-yy", "5-3-24"},
        {"2024-03-05 14:07:09", "hh:nn:ss", "14:07:09"},
        {"2024-03-05 14:07:09", "h:mm AM/PM", "2:07 PM"},
        {"2024-03-05 00:30", "hh:nn a/p", "12:30 a"},
        {"2024-03-05", "q", "1"},
        {"2024-03-05", "y", "65"},
        {"2024-03-05", "w", "3"},      // a Tuesday; Sunday is 1
        {"2024-01-06", "ww", "1"},     // Saturday of the week holding 1 January
        {"2024-01-07", "ww", "2"},     // the next Sunday starts week 2
        {"2024-12-31", "ww", "53"},
        {"45356", "yyyy-mm-dd", "2024-03-05"}, // a day number
        {"never", "yyyy", "never"},
        {"Rock", ">", "ROCK"},
        {"Rock", "<", "rock"},
        {"Rock", "@@", "Rock"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid::FormatByPattern(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)),
                  QString::fromUtf8(c.shown))
            << c.text << " as " << c.pattern;
    // Names and the short date depend on the system's locale, so the expected text is taken from
    // it instead of being written out.
    const QLocale l = QLocale::system();
    EXPECT_EQ(grid::FormatByPattern("2024-03-05", "mmmm"), l.monthName(3, QLocale::LongFormat));
    // Qt counts weekdays from Monday as 1, so Tuesday is 2 here but 3 for the "w" pattern, which
    // counts from Sunday.
    EXPECT_EQ(grid::FormatByPattern("2024-03-05", "dddd"), l.dayName(2, QLocale::LongFormat));
    EXPECT_EQ(grid::FormatByPattern("2024-03-05", "Short Date"), l.toString(QDate(2024, 3, 5), QLocale::ShortFormat));
}

TEST(GridPaintMetrics, ColumnPatternsShapeTheShownTextOnly)
{
    auto g = qvtest::PaintGrid({150}, 1);
    g->setCellText(0, 0, QStringLiteral("1"));
    g->RefreshView();
    const int y = qvtest::RowY(*g, 0);
    // The area starts one pixel inside the cell on both axes, since the grid lines would otherwise
    // count as ink.
    const auto plain = qvtest::InkSpan(*g, 1, y + 1, 150, y + 16, 0xFFFFFF);
    // No RefreshView follows, so setting the format has to repaint by itself. The cell then shows
    // 000001.000, which is wider than 1, while the stored text stays the same.
    g->setColFormat(0, QStringLiteral("000000.000"));
    const auto shaped = qvtest::InkSpan(*g, 1, y + 1, 150, y + 16, 0xFFFFFF);
    EXPECT_GT(shaped.second - shaped.first, plain.second - plain.first);
    EXPECT_EQ(g->CellText(0, 0), QStringLiteral("1"));
}
