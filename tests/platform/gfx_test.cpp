/*
 * Draws into small in-memory surfaces and compares the exact pixels with hand-worked values or
 * with regions. For shapes, the pixels that differ from the background are gathered into a region,
 * so one comparison catches missing and stray pixels alike. The region tests then pin down the
 * region shapes themselves, by text pictures, symmetry and set operations, since the surface tests
 * use those shapes as their yardstick. Rectangles are half-open throughout: the right column and
 * bottom row are not part of them.
 */
#include "platform/gfx.h"
#include "platform/text.h"

#include <QFont>
#include <gtest/gtest.h>

using namespace gfx;

namespace {
// Colours are 0xBBGGRR, with red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr Colour kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// The pixels of a surface that are not the background, as a region.
Region Painted(const Surface& s, Colour background)
{
    // A pixel drawn in the background colour itself counts as unpainted, so the drawing colours
    // have to differ from the background.
    return Region::FromTest(0, 0, s.Width(), s.Height(),
                            [&](int x, int y) { return s.GetPixel(x, y) != background; });
}

// Rows of a region as text ("#" inside, "." outside).
std::vector<std::string> Rows(const Region& r, int w, int h)
{
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x)
            row += r.Contains(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}
} // namespace

TEST(GfxSurface, PixelsOutsideReadWhiteAndWritesAreClipped)
{
    Surface s(4, 3, 0);
    EXPECT_EQ(s.GetPixel(0, 0), 0u);
    // One step beyond each of the four edges: valid columns are 0 to 3 and valid rows 0 to 2.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}})
        EXPECT_EQ(s.GetPixel(x, y), kWhite);
    s.SetPixel(-1, 0, kRed);
    s.SetPixel(4, 2, kRed);
    s.SetPixel(3, 2, 0x123456);
    EXPECT_EQ(s.GetPixel(3, 2), 0x123456u);
    // Only the write to the last valid corner leaves a mark; a stray write that landed on some
    // other pixel would enlarge the region.
    EXPECT_EQ(Painted(s, 0), Region::Rect(3, 2, 4, 3));
}

TEST(GfxSurface, SystemColoursAreTranslatedWhenDrawn)
{
    // The fill colour given to the constructor is translated as well as the one given to SetPixel,
    // so reading back gives plain RGB values and not the system colour's code.
    Surface s(2, 1, platform::SysColor(platform::COLOR_BTNFACE));
    EXPECT_EQ(s.GetPixel(0, 0), 0xF0F0F0u);
    s.SetPixel(1, 0, platform::SysColor(platform::COLOR_BTNSHADOW));
    EXPECT_EQ(s.GetPixel(1, 0), 0xA0A0A0u);
}

TEST(GfxSurface, FillRectExcludesTheFarEdgesAndFillBoxIncludesThem)
{
    Surface s(10, 10, 0);
    s.FillRect(2, 3, 5, 6, kRed);
    EXPECT_EQ(Painted(s, 0), Region::Rect(2, 3, 5, 6));
    s.Clear(0);
    // The corners are sorted to (2, 3) and (5, 6) and both belong to the box. It covers columns 2
    // to 5 and rows 3 to 6, which the half-open form writes as (2, 3, 6, 7).
    s.FillBox(5, 6, 2, 3, kRed); // corners in any order
    EXPECT_EQ(Painted(s, 0), Region::Rect(2, 3, 6, 7));
    s.Clear(0);
    s.FillRect(-5, -5, 20, 1, kRed); // clipped
    EXPECT_EQ(Painted(s, 0), Region::Rect(0, 0, 10, 1));
}

TEST(GfxSurface, LinesLeaveOutTheirEndPixel)
{
    // The pixel left out is the one the line runs to, so direction matters: from (5, 1) to (1, 1)
    // column 5 is drawn and column 1 is not. Adjoining lines can therefore share a corner without
    // drawing it twice.
    struct Case { int x1, y1, x2, y2; std::vector<std::pair<int, int>> pixels; } cases[] = {
        {1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {5, 1, 1, 1, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}}},
        {0, 2, 2, 0, {{0, 2}, {1, 1}}},           // a cut corner's diagonal
        {4, 4, 6, 6, {{4, 4}, {5, 5}}},
        {3, 3, 3, 3, {}},                          // empty
    };
    for (const auto& c : cases) {
        Surface s(8, 8, 0);
        s.Line(c.x1, c.y1, c.x2, c.y2, kRed);
        Region expected;
        for (auto [x, y] : c.pixels)
            expected = expected.United(Region::Rect(x, y, x + 1, y + 1));
        EXPECT_EQ(Painted(s, 0), expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST(GfxSurface, RectangleOutlineInPenAndInsideInBrush)
{
    Surface s(8, 8, 0);
    s.Rectangle(1, 1, 6, 5, kRed, kBlue);
    EXPECT_EQ(s.GetPixel(1, 1), kRed);
    EXPECT_EQ(s.GetPixel(5, 4), kRed); // last column and row are right - 1 and bottom - 1
    EXPECT_EQ(s.GetPixel(6, 4), 0u);
    EXPECT_EQ(s.GetPixel(2, 2), kBlue);
    EXPECT_EQ(s.GetPixel(4, 3), kBlue);
    EXPECT_EQ(Painted(s, 0), Region::Rect(1, 1, 6, 5));

    s.Clear(0);
    s.Rectangle(1, 1, 6, 5, kRed, NoBrush); // hollow
    // Taking the inner 3 x 2 pixels away leaves a frame one pixel wide; without a brush the inside
    // keeps what was there.
    EXPECT_EQ(Painted(s, 0), Region::Rect(1, 1, 6, 5).Subtracted(Region::Rect(2, 2, 5, 4)));
}

TEST(GfxSurface, ShapesCoverTheRegionOneColumnAndRowLarger)
{
    // The sets cover corners larger than the shape (50, 50), square corners (0, 0), and a shape
    // that runs over the surface on the left, top and right, which is why the expected region is
    // clipped.
    struct P { int l, t, r, b, ew, eh; } params[] = {
        {0, 0, 20, 10, 10, 10}, {2, 1, 17, 12, 6, 4}, {-3, -2, 30, 9, 50, 50}, {0, 0, 5, 5, 0, 0}, {1, 1, 9, 3, 3, 7},
    };
    for (const auto& p : params) {
        Surface s(24, 14, 0);
        s.RoundRect(p.l, p.t, p.r, p.b, p.ew, p.eh, NoPen, kGreen);
        const Region clip = Region::Rect(0, 0, 24, 14);
        // A region shape drops its last column and row, so one more is added to each to match the
        // drawing: (0, 0, 20, 10) paints columns 0 to 19, which the region gives for a right edge
        // of 21.
        EXPECT_EQ(Painted(s, 0), Region::RoundRect(p.l, p.t, p.r + 1, p.b + 1, p.ew, p.eh).Intersected(clip))
            << p.l << " " << p.ew;
        s.Clear(0);
        s.Ellipse(p.l, p.t, p.r, p.b, NoPen, kGreen);
        EXPECT_EQ(Painted(s, 0), Region::Ellipse(p.l, p.t, p.r + 1, p.b + 1).Intersected(clip));
        // With a pen the shape covers the same pixels.
        s.Clear(0);
        s.Ellipse(p.l, p.t, p.r, p.b, kRed, kGreen);
        EXPECT_EQ(Painted(s, 0), Region::Ellipse(p.l, p.t, p.r + 1, p.b + 1).Intersected(clip));
    }
}

TEST(GfxSurface, GradientChannelsAreTruncatedBlends)
{
    Surface s(5, 4, 0);
    // Horizontal over 5 columns from (0, 100, 255) to (255, 0, 10).
    s.GradientFill(0, 0, 5, 2, MakeRgb(0, 100, 255), MakeRgb(255, 0, 10), GradientHorizontal);
    for (int x = 0; x < 5; ++x) {
        // The weight is x / 5 and not x / 4, so the end colour is approached but not reached. At x
        // = 4 red is 255 * 4 / 5 = 204, green 100 / 5 = 20 and blue (255 + 40) / 5 = 59.
        const int r = (0 * (5 - x) + 255 * x) / 5, g = (100 * (5 - x) + 0 * x) / 5, b = (255 * (5 - x) + 10 * x) / 5;
        EXPECT_EQ(s.GetPixel(x, 0), MakeRgb(r, g, b)) << x;
        EXPECT_EQ(s.GetPixel(x, 1), MakeRgb(r, g, b)) << x;
    }
    EXPECT_EQ(s.GetPixel(4, 0), MakeRgb(204, 20, 59));
    EXPECT_EQ(s.GetPixel(0, 2), 0u); // bottom exclusive
    // Vertical over rows 2 and 3: the start colour, then halfway.
    s.GradientFill(0, 2, 5, 4, MakeRgb(10, 20, 30), MakeRgb(11, 40, 90), GradientVertical);
    EXPECT_EQ(s.GetPixel(3, 2), MakeRgb(10, 20, 30));
    // Red is (10 + 11) / 2 = 10.5, cut to 10.
    EXPECT_EQ(s.GetPixel(3, 3), MakeRgb(10, 30, 60));
}

TEST(GfxSurface, RowsAndResizeKeepWhatFits)
{
    Surface s(4, 2, 0);
    const Colour row[] = {1, 2, 3, 4, 5};
    // From column 1 of a surface four wide only 1, 2 and 3 fit; 4 and 5 are dropped and do not run
    // on into another row.
    s.SetRow(1, 1, row, 5); // clipped at the right edge
    EXPECT_EQ(s.GetPixel(1, 1), 1u);
    EXPECT_EQ(s.GetPixel(3, 1), 3u);
    // Old pixels keep their coordinates, and only the area gained is filled with the given colour.
    s.Resize(6, 3, kRed);
    EXPECT_EQ(s.GetPixel(3, 1), 3u);
    EXPECT_EQ(s.GetPixel(5, 2), kRed);
    EXPECT_EQ(s.GetPixel(0, 0), 0u);
}

TEST(GfxSurface, DisabledTextIsEmbossedInButtonColours)
{
    QFont font(QStringLiteral("DejaVu Sans"), 12);
    // The background differs from the shadow, the highlight and the text colour, so a pixel found
    // in one of them must come from the drawing.
    Surface s(60, 30, 0x123456);
    s.DrawText(4, 4, QStringLiteral("&X"), font, kRed, TextMnemonic | TextDisabled);
    bool shadow = false, highlight = false, red = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            shadow |= s.GetPixel(x, y) == 0xA0A0A0u;
            highlight |= s.GetPixel(x, y) == 0xFFFFFFu;
            red |= s.GetPixel(x, y) == kRed;
        }
    EXPECT_TRUE(shadow);
    EXPECT_TRUE(highlight);
    EXPECT_FALSE(red);
    // The mnemonic is not measured; as written it is.
    EXPECT_LT(TextExtent(QStringLiteral("&X"), font, TextMnemonic).width(),
              TextExtent(QStringLiteral("&X"), font).width());
    EXPECT_EQ(TextExtent(QStringLiteral("&X"), font).width(), TextWidth(QStringLiteral("&X"), font));
}

TEST(GfxSurface, PictureSilhouettes)
{
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(Qt::white);
    img.setPixel(0, 0, qRgb(10, 10, 10));
    img.setPixel(2, 1, qRgba(200, 0, 0, 0)); // transparent
    img.setPixel(1, 1, qRgb(0, 0, 200));
    const Picture pic(img);
    Surface s(6, 5, 0);
    s.DrawPicture(1, 1, pic, PictureMono, kGreen);
    // The silhouette takes the dark and the blue pixel, at (1, 1) and (2, 2) once shifted by the
    // offset; white and transparent pixels stay out of it.
    EXPECT_EQ(Painted(s, 0), Region::Rect(1, 1, 2, 2).United(Region::Rect(2, 2, 3, 3)));
    s.Clear(0);
    s.DrawPicture(1, 1, pic);
    EXPECT_EQ(s.GetPixel(1, 1), MakeRgb(10, 10, 10));
    EXPECT_EQ(s.GetPixel(2, 1), kWhite);
    EXPECT_EQ(s.GetPixel(3, 2), 0u); // transparent pixel shows what was there
    s.Clear(0);
    s.DrawPicture(1, 1, pic, PictureDisabled);
    EXPECT_EQ(s.GetPixel(1, 1), 0xA0A0A0u);
    // The blue pixel's shadow belongs at (2, 2), where the highlight of the dark pixel falls as
    // well, so the highlight is checked at (3, 3), which only it reaches.
    EXPECT_EQ(s.GetPixel(3, 3), 0xFFFFFFu); // highlight of (1, 1), one down and right
}

TEST(GfxRegion, RoundRectCornersAndDroppedEdges)
{
    // Columns 0 to 8 and rows 0 to 4: the last column and row of (0, 0, 10, 6)
    // are left out, and the corners are those of the 9 x 5 shape.
    const auto rows = Rows(Region::RoundRect(0, 0, 10, 6, 4, 4), 11, 7);
    const std::vector<std::string> expected = {
        ".#######...",
        "#########..",
        "#########..",
        "#########..",
        ".#######...",
        "...........",
        "...........",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(Region::RoundRect(0, 0, 10, 6, 0, 0), Region::Rect(0, 0, 9, 5));
    // One column wide, less the dropped last column, leaves nothing.
    EXPECT_TRUE(Region::RoundRect(0, 0, 1, 6, 4, 4).IsEmpty());
}

TEST(GfxRegion, EllipseIsSymmetricAndInscribed)
{
    const Region e = Region::Ellipse(0, 0, 10, 6); // columns 0 to 8, rows 0 to 4
    EXPECT_EQ(e.Bounds(), QRect(0, 0, 9, 5));
    EXPECT_FALSE(e.Contains(0, 0));
    EXPECT_TRUE(e.Contains(4, 2));
    EXPECT_TRUE(e.Contains(0, 2));
    EXPECT_TRUE(e.Contains(8, 2));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
            // With columns 0 to 8 and rows 0 to 4 the centre is (4, 2), so the mirror of x is 8 -
            // x and that of y is 4 - y.
            EXPECT_EQ(e.Contains(x, y), e.Contains(8 - x, y));
            EXPECT_EQ(e.Contains(x, y), e.Contains(x, 4 - y));
        }
    EXPECT_TRUE(Region::Ellipse(3, 3, 4, 9).IsEmpty());
}

TEST(GfxRegion, CombineContainsAndPerPixelTests)
{
    // The two squares share columns and rows 2 to 3. Pixel (3, 3) is in both, (1, 3) only in a and
    // (5, 2) only in b, which tells the operations apart.
    const Region a = Region::Rect(0, 0, 4, 4), b = Region::Rect(2, 2, 6, 6);
    EXPECT_EQ(a.Combined(b, Region::And), Region::Rect(2, 2, 4, 4));
    EXPECT_TRUE(a.Combined(b, Region::Or).Contains(5, 5));
    EXPECT_FALSE(a.Combined(b, Region::Diff).Contains(3, 3));
    EXPECT_TRUE(a.Combined(b, Region::Diff).Contains(1, 3));
    EXPECT_FALSE(a.Combined(b, Region::Xor).Contains(2, 2));
    EXPECT_TRUE(a.Combined(b, Region::Xor).Contains(5, 2));
    // Copy gives the left region and ignores the other one.
    EXPECT_EQ(a.Combined(b, Region::Copy), a);

    // A per-pixel region equals the same pixels built by union.
    const Region diamond = Region::FromTest(0, 0, 7, 7, [](int x, int y) { return std::abs(x - 3) + std::abs(y - 3) <= 2; });
    Region byUnion;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (std::abs(x - 3) + std::abs(y - 3) <= 2)
                byUnion = byUnion.United(Region::Rect(x, y, x + 1, y + 1));
    EXPECT_EQ(diamond, byUnion);
    // Repeated identical rows merge into one band and still compare equal.
    EXPECT_EQ(Region::FromTest(0, 0, 5, 5, [](int x, int) { return x != 2; }),
              Region::Rect(0, 0, 2, 5).United(Region::Rect(3, 0, 5, 5)));
}
