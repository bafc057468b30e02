// Pixels of the painted looks, at points that do not depend on how an
// ellipse or a glyph is rasterised.
#include "controls/candybutton.h"
#include "platform/ambient.h"
#include "platform/propertybag.h"
#include "platform/text.h"

#include <gtest/gtest.h>

using controls::CandyButton;
using platform::PropertyBag;
using platform::RGB;

namespace {

class Button : public CandyButton {
public:
    using CandyButton::CandyButton;
    using CandyButton::PaintState;
    uint32_t At(int x, int y) const { return Surface().GetPixel(x, y); }
};

constexpr uint32_t kBack = 0x336699; // the window's background
constexpr uint32_t kFace = 0xF0F0F0; // a cleared button surface

struct Fixture {
    platform::HostWindow window;
    Button* b;
    Fixture(int style, int w, int h, PropertyBag bag = PropertyBag())
    {
        window.setBackColor(kBack);
        window.resize(200, 100);
        b = new Button(&window);
        b->setGeometry(5, 5, w, h);
        bag.WriteLong("Style", style);
        if (!bag.Contains("Caption"))
            bag.WriteString("Caption", QString());
        b->ReadProperties(bag);
        window.show();
    }
    Button& operator*() { return *b; }
};

// An independent BlendColors: c1 + ((c2 - c1) * p) / 100 per channel, p in 0..100.
uint32_t Mix(uint32_t c1, uint32_t c2, int p)
{
    p = std::clamp(p, 0, 100);
    auto ch = [&](int shift) {
        const int a = int((c1 >> shift) & 0xFF), z = int((c2 >> shift) & 0xFF);
        return a + ((z - a) * p) / 100;
    };
    return RGB(ch(0), ch(8), ch(16));
}

bool Reddish(uint32_t c)
{
    return platform::RedOf(c) > 150 && platform::GreenOf(c) < 100 && platform::BlueOf(c) < 100;
}

} // namespace

// ---- fixed-palette looks

TEST(CandyLook0, NormalBodyGradientsAndFrame)
{
    Fixture f(0, 75, 23); // w1 = 74, h1 = 22
    Button& b = *f;
    EXPECT_EQ(b.At(30, 10), RGB(245, 244, 242)); // white to (236, 235, 230) over 19 steps, step 10
    EXPECT_EQ(b.At(30, 18), RGB(236, 235, 230)); // bottom band starts at row 18
    EXPECT_EQ(b.At(30, 19), RGB(229, 226, 219));
    EXPECT_EQ(b.At(30, 20), RGB(221, 217, 208));
    EXPECT_EQ(b.At(30, 21), RGB(214, 208, 197));
    EXPECT_EQ(b.At(73, 10), RGB(245, 244, 242)); // up to the column before w1
    // frame
    const uint32_t edge = RGB(0, 60, 116), diag = RGB(37, 87, 131), corner = RGB(122, 149, 168);
    for (auto [x, y] : {std::pair{30, 0}, {30, 22}, {0, 10}, {74, 10}, {2, 0}, {71, 0}, {74, 19}, {3, 22}, {0, 3}})
        EXPECT_EQ(b.At(x, y), edge) << x << "," << y;
    for (auto [x, y] : {std::pair{1, 1}, {0, 2}, {72, 0}, {73, 1}, {74, 20}, {73, 21}, {2, 22}, {1, 21}})
        EXPECT_EQ(b.At(x, y), diag) << x << "," << y;
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {73, 0}, {74, 1}, {74, 21}, {73, 22}, {1, 22}, {0, 21}})
        EXPECT_EQ(b.At(x, y), corner) << x << "," << y;
    // the four corners show the window's background
    for (auto [x, y] : {std::pair{0, 0}, {74, 0}, {0, 22}, {74, 22}})
        EXPECT_EQ(b.At(x, y), kBack) << x << "," << y;
    EXPECT_FALSE(b.HasShape());
}

TEST(CandyLook0, PressedPaintsAFifthBottomRow)
{
    Fixture f(0, 75, 23);
    Button& b = *f;
    b.PaintState(1);
    EXPECT_EQ(b.At(30, 1), RGB(209, 204, 193));
    EXPECT_EQ(b.At(30, 2), RGB(216, 212, 202));
    EXPECT_EQ(b.At(30, 4), RGB(228, 228, 220)); // second gradient, already 4 of 16 steps in
    EXPECT_EQ(b.At(30, 18), RGB(226, 226, 218));
    EXPECT_EQ(b.At(0, 22), RGB(247, 246, 245)); // the frame leaves (0, h1) to the fifth row
    EXPECT_EQ(b.At(74, 22), kBack);              // lines end before w1
    EXPECT_EQ(b.At(0, 0), kBack);
    EXPECT_EQ(b.At(30, 0), RGB(0, 60, 116));
}

TEST(CandyLook0, RingsByState)
{
    struct Ring { int state; uint32_t c1, c2, c3, c4, mid; } rings[] = {
        {2, RGB(206, 231, 255), RGB(188, 212, 246), RGB(137, 173, 228), RGB(105, 130, 238), RGB(165, 194, 238)},
        {3, RGB(255, 240, 202), RGB(253, 216, 137), RGB(248, 178, 48), RGB(229, 151, 0), RGB(251, 199, 97)},
    };
    for (const auto& r : rings) {
        Fixture f(0, 75, 23);
        Button& b = *f;
        b.PaintState(r.state);
        EXPECT_EQ(b.At(30, 1), r.c1) << r.state;
        EXPECT_EQ(b.At(30, 2), r.c2) << r.state;
        EXPECT_EQ(b.At(30, 20), r.c3) << r.state;
        EXPECT_EQ(b.At(30, 21), r.c4) << r.state;
        // rows 3 to h1 - 3: two pixels on each side, in the gradient c2 to c3 over h1 rows
        for (int x : {1, 2, 72, 73})
            EXPECT_EQ(b.At(x, 10), r.mid) << r.state << " x " << x;
        EXPECT_EQ(b.At(3, 10), RGB(245, 244, 242));
        EXPECT_EQ(b.At(71, 10), RGB(245, 244, 242));
        EXPECT_EQ(b.At(0, 10), RGB(0, 60, 116)); // the frame covers column 0
    }
    // A checked look-0 button looks like a normal one.
    Fixture normal(0, 75, 23), checked(0, 75, 23);
    (*checked).PaintState(4);
    EXPECT_EQ((*normal).Surface().Image(), (*checked).Surface().Image());
}

TEST(CandyLook8, ShadowFrameWithMarkedCornersAndCheckedRing)
{
    Fixture f(8, 75, 23);
    Button& b = *f;
    b.PaintState(4);
    EXPECT_EQ(b.At(30, 1), RGB(202, 250, 166));
    EXPECT_EQ(b.At(30, 2), RGB(186, 240, 140));
    EXPECT_EQ(b.At(30, 20), RGB(135, 220, 128));
    EXPECT_EQ(b.At(30, 21), RGB(95, 220, 115));
    const uint32_t shadow = 0xA0A0A0, mark = RGB(122, 149, 168);
    for (auto [x, y] : {std::pair{30, 0}, {0, 10}, {74, 10}, {30, 22}, {1, 1}, {1, 0}, {74, 1}, {73, 22}, {0, 21}})
        EXPECT_EQ(b.At(x, y), shadow) << x << "," << y;
    for (auto [x, y] : {std::pair{0, 1}, {73, 0}, {74, 21}, {1, 22}})
        EXPECT_EQ(b.At(x, y), mark) << x << "," << y;
    b.PaintState(0);
    EXPECT_EQ(b.At(30, 1), RGB(254, 254, 254)); // no ring: body row 1, step 1 of 19
}

TEST(CandyLook1, BodyOnlyWhenPressedHoveredOrChecked)
{
    Fixture f(1, 75, 23);
    Button& b = *f;
    for (int state : {0, 2}) {
        b.PaintState(state);
        const QImage& img = b.Surface().Image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(b.At(x, y), kBack) << state << " at " << x << "," << y;
    }
    b.PaintState(3);
    EXPECT_EQ(b.At(30, 1), RGB(254, 254, 253));
    EXPECT_EQ(b.At(30, 10), RGB(243, 243, 236));
    EXPECT_EQ(b.At(30, 21), RGB(215, 210, 198));
    EXPECT_EQ(b.At(30, 0), RGB(206, 206, 195));
    EXPECT_EQ(b.At(1, 1), RGB(216, 216, 205));
    EXPECT_EQ(b.At(1, 0), RGB(232, 232, 221));
    b.PaintState(1);
    EXPECT_EQ(b.At(30, 10), RGB(227, 226, 219));
    EXPECT_EQ(b.At(0, 10), RGB(157, 157, 146));
    b.PaintState(4);
    EXPECT_EQ(b.At(30, 10), 0xFFFFFFu);
    EXPECT_EQ(b.At(1, 1), RGB(152, 175, 190)); // the frame's diagonal over the white box
    EXPECT_EQ(b.At(74, 10), RGB(122, 152, 175));
}

namespace {
// A container without a background colour.
class BareHost : public QWidget, public platform::AmbientHost {
public:
    bool HasAmbientBackColor() const override { return false; }
    uint32_t AmbientBackColor() const override { return 0; }
    QFont AmbientFont() const override { return font(); }
};
} // namespace

TEST(CandyLook1, WithoutContainerBackgroundTheSurfaceStaysCleared)
{
    BareHost host;
    host.resize(100, 40);
    auto* b = new Button(&host);
    b->setGeometry(0, 0, 75, 23);
    b->ReadProperties(PropertyBag{{"Style", 1}, {"Caption", QString()}});
    host.show();
    EXPECT_EQ(b->At(30, 10), kFace);
    EXPECT_EQ(b->At(0, 0), kFace);
    b->PaintState(3);
    EXPECT_EQ(b->At(74, 22), kFace); // outside body and frame
    EXPECT_EQ(b->At(30, 10), RGB(243, 243, 236));
}

// ---- glass looks

TEST(CandyGlass, Look7ParametersAt64By22)
{
    Fixture f(7, 64, 22);
    EXPECT_EQ((*f).Radius(), 6);
    const auto P = (*f).GlassParamsFor(7);
    EXPECT_EQ(P.BlendStart, 0);
    EXPECT_EQ(P.BlendStep, 50);
    EXPECT_EQ(P.HiLeft, 3);
    EXPECT_EQ(P.HiTop, 2);
    EXPECT_EQ(P.HiRadius, 3);
    EXPECT_EQ(P.HiBottom, 7);
    EXPECT_EQ(P.HiRight, 58);
    EXPECT_EQ(P.GlowWidthPct, 60);
    EXPECT_EQ(P.GlowHeightPct, 60);
    EXPECT_EQ(P.GlowCenterX, 32);
    EXPECT_EQ(P.GlowCenterY, 11);
    EXPECT_EQ(P.GlowStep, 100);
}

TEST(CandyGlass, ParametersOfTheOtherLooks)
{
    Fixture f(3, 60, 25);
    EXPECT_EQ((*f).GlassParamsFor(3).GlowHeightPct, 72); // 100 - 700 / 25
    (*f).resize(60, 40);
    EXPECT_EQ((*f).GlassParamsFor(3).GlowHeightPct, 80); // 83, limited
    EXPECT_EQ((*f).GlassParamsFor(3).HiRight, 60 + 24);
    (*f).setStyle(2);
    (*f).resize(30, 30); // r = min(30 / 2 + 1, 15) = 15
    const auto P2 = (*f).GlassParamsFor(2);
    EXPECT_EQ(P2.HiLeft, 7);
    EXPECT_EQ(P2.HiRadius, 7);
    EXPECT_EQ(P2.HiBottom, 16); // round(16.5), halves to even
    EXPECT_EQ(P2.GlowCenterY, 30);
    (*f).setStyle(5);
    const auto P5 = (*f).GlassParamsFor(5); // r = 15
    EXPECT_EQ(P5.HiLeft, -8);
    EXPECT_EQ(P5.HiTop, -15);
    EXPECT_EQ(P5.HiRadius, 15);
    EXPECT_EQ(P5.HiBottom, 16);
    (*f).setStyle(4);
    EXPECT_EQ((*f).GlassParamsFor(4).HiLeft, 15 / 3 - 1);
    EXPECT_EQ((*f).GlassParamsFor(4).HiBottom, 15);
}

TEST(CandyGlass, Look7HighlightGlowAndRing)
{
    Fixture f(7, 64, 22);
    Button& b = *f;
    const uint32_t body = 0xE99950, bright = 0xFFEDB0;
    // highlight lines: white toward the body, 50 * y / 6 percent, in rows 2
    // to 5 (the region (3, 2)-(58, 7) leaves out its last row)
    EXPECT_EQ(b.At(10, 2), Mix(0xFFFFFF, body, 16));
    EXPECT_EQ(b.At(10, 3), Mix(0xFFFFFF, body, 25));
    EXPECT_EQ(b.At(32, 5), Mix(0xFFFFFF, body, 41));
    EXPECT_EQ(b.At(54, 3), Mix(0xFFFFFF, body, 25));
    EXPECT_NE(b.At(32, 6), Mix(0xFFFFFF, body, 50)); // below the highlight area: glow
    EXPECT_NE(b.At(32, 8), Mix(0xFFFFFF, body, 66));
    // the ring follows the shape one pixel wide, in the body colour at brightness 0
    EXPECT_EQ(b.At(1, 11), body);
    EXPECT_EQ(b.At(63, 11), body);
    EXPECT_EQ(b.At(32, 1), body);
    EXPECT_EQ(b.At(32, 21), body);
    // the innermost glow ellipse is all the way to bright
    EXPECT_EQ(b.At(32, 11), bright);
    EXPECT_EQ(b.At(31, 10), bright);
    // brightening toward the centre along the middle row
    auto distance = [&](uint32_t c) {
        return std::abs(platform::RedOf(c) - platform::RedOf(bright)) + std::abs(platform::GreenOf(c) - platform::GreenOf(bright))
            + std::abs(platform::BlueOf(c) - platform::BlueOf(bright));
    };
    for (int x = 3; x < 32; ++x)
        EXPECT_GE(distance(b.At(x, 11)), distance(b.At(x + 1, 11))) << x;
    EXPECT_EQ(b.At(2, 11), b.At(62, 11)); // mirrored
}

TEST(CandyGlass, BodyColourByStateAndDisabledColours)
{
    PropertyBag colours{{"ColorButtonUp", 0x000080u}, {"ColorButtonHover", 0x0000A0u},
                        {"ColorButtonDown", 0x0000F0u}, {"ColorBright", 0x0000FFu}};
    Fixture f(7, 64, 22, colours);
    Button& b = *f;
    struct { int state; uint32_t body; } cases[] = {{0, 0x80}, {2, 0x80}, {1, 0xF0}, {4, 0xF0}, {3, 0xA0}};
    for (const auto& c : cases) {
        b.PaintState(c.state);
        EXPECT_EQ(b.At(1, 11), c.body) << c.state;
        EXPECT_EQ(b.At(32, 11), 0x0000FFu) << c.state;
    }
    b.PaintState(5); // no such state: no body, only the cleared surface
    EXPECT_EQ(b.At(1, 11), kFace);
    b.setEnabledProperty(false);
    EXPECT_EQ(b.At(1, 11), 0xB0C0C0u);
    EXPECT_EQ(b.At(32, 11), 0xFFFFFFu);
    EXPECT_EQ(b.At(10, 3), Mix(0xFFFFFF, 0xB0C0C0, 25));
}

TEST(CandyGlass, BorderBrightnessLightensOrDarkensTheRing)
{
    Fixture f(7, 64, 22);
    Button& b = *f;
    b.setBorderBrightness(-100);
    EXPECT_EQ(b.At(1, 11), 0u);
    b.setBorderBrightness(100);
    EXPECT_EQ(b.At(1, 11), 0xFFFFFFu);
    b.setBorderBrightness(40);
    EXPECT_EQ(b.At(1, 11), Mix(0xE99950, 0xFFFFFF, 40));
    b.setBorderBrightness(-40);
    EXPECT_EQ(b.At(1, 11), Mix(0xE99950, 0, 40));

    // A stored value above 100 is written back as 100 by the first paint;
    // a stored value below -100 is used clamped but kept.
    Fixture high(7, 64, 22, PropertyBag{{"BorderBrightness", 250}});
    EXPECT_EQ((*high).BorderBrightness(), 100);
    EXPECT_EQ((*high).At(1, 11), 0xFFFFFFu);
    Fixture low(7, 64, 22, PropertyBag{{"BorderBrightness", -250}});
    EXPECT_EQ((*low).BorderBrightness(), -250);
    EXPECT_EQ((*low).At(1, 11), 0u);
}

TEST(CandyGlass, Look2SquareButton)
{
    Fixture f(2, 30, 30);
    Button& b = *f;
    const uint32_t body = 0xE99950, bright = 0xFFEDB0;
    EXPECT_EQ(b.Radius(), 15);
    EXPECT_EQ(b.At(15, 5), Mix(0xFFFFFF, body, 50 * 5 / 15));
    EXPECT_EQ(b.At(15, 2), Mix(0xFFFFFF, body, 50 * 2 / 15));
    EXPECT_EQ(b.At(15, 1), body); // the inner shape loses its first row: ring
    EXPECT_EQ(b.At(15, 28), bright); // the glow sits on the bottom edge
    EXPECT_EQ(b.At(15, 29), body);   // last row: the ring
    EXPECT_EQ(b.At(1, 15), body);
    EXPECT_TRUE(b.Shape().Contains(15, 29));
    EXPECT_FALSE(b.Shape().Contains(0, 15));
    EXPECT_FALSE(b.Shape().Contains(2, 2));
}

TEST(CandyGlass, TinySizesPaintWithoutDividingByZero)
{
    for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {1, 5}, {3, 0}, {0, 0}})
        for (int style = 0; style <= 9; ++style) {
            Fixture f(style, w, h);
            for (int state = 0; state <= 4; ++state)
                (*f).PaintState(state);
        }
}

// ---- the pill

TEST(CandyLook6, PillEdgeCrescentAndBody)
{
    Fixture f(6, 64, 22); // w = 63, h = 21, r = 7
    Button& b = *f;
    const uint32_t body = 0xE99950, bright = 0xFFEDB0;
    EXPECT_EQ(b.Radius(), 7);
    EXPECT_EQ(b.At(32, 1), Mix(0, body, 50));                 // edge, at half brightness
    EXPECT_EQ(b.At(32, 0), kFace);                            // outside the pill: nothing set
    EXPECT_EQ(b.At(32, 3), Mix(0xFFFFFF, body, 30 * 3 / 7)); // crescent
    EXPECT_EQ(b.At(32, 11), Mix(body, bright, 4));            // middle row: |(22 - 21) * 100 / 21|
    EXPECT_EQ(b.At(32, 19), Mix(body, bright, 80));           // |(38 - 21) * 100 / 21|
    EXPECT_EQ(b.At(32, 20), Mix(0, body, 50));                // last row: edge
    EXPECT_EQ(b.At(10, 11), b.At(53, 11));                    // mirrored at w - i
    b.PaintState(3);
    EXPECT_EQ(b.At(32, 1), Mix(0, 0xFFC090, 50)); // hover colour for body and edge
    b.setEnabledProperty(false);                          // look 6 ignores Enabled
    EXPECT_EQ(b.At(32, 1), Mix(0, body, 50));
}

// ---- caption and picture

TEST(CandyCaption, HighLiteColourOnlyWhenHovered)
{
    PropertyBag bag{{"Caption", QStringLiteral("HHHH")}, {"CaptionHighLite", true}, {"CaptionHighLiteColor", 0x0000FFu},
                    {"ForeColor", 0x000000u}};
    Fixture f(1, 75, 23, bag);
    Button& b = *f;
    auto reddish = [&] {
        int n = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 75; ++x)
                n += Reddish(b.At(x, y));
        return n;
    };
    EXPECT_EQ(reddish(), 0);
    b.PaintState(3);
    EXPECT_GT(reddish(), 4);
    b.PaintState(2);
    EXPECT_EQ(reddish(), 0);
}

TEST(CandyCaption, PictureAtTheLeftOfAnUnshapedButton)
{
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(qRgb(255, 0, 0));
    PropertyBag bag{{"Picture", QVariant::fromValue(gfx::Picture(img))}, {"PictureAlignment", 2},
                    {"IconHighLite", true}, {"IconHighLiteColor", 0x00FF00u}};
    Fixture f(0, 75, 23, bag);
    Button& b = *f;
    EXPECT_EQ(b.Radius(), 0);
    // x = 8 (no shape yet), y = (23 - 4) / 2 + 1 = 10
    EXPECT_EQ(b.At(8, 10), 0x0000FFu);
    EXPECT_EQ(b.At(11, 13), 0x0000FFu);
    EXPECT_NE(b.At(7, 10), 0x0000FFu);
    EXPECT_NE(b.At(12, 13), 0x0000FFu);
    b.PaintState(1); // pressed: one pixel right and down
    EXPECT_NE(b.At(8, 10), 0x0000FFu);
    EXPECT_EQ(b.At(12, 14), 0x0000FFu);
    b.PaintState(3); // hovered with IconHighLite: a silhouette in the highlight colour
    EXPECT_EQ(b.At(8, 10), 0x00FF00u);
    b.setPictureAlignment(3); // right: round(W - 8 - pw)
    EXPECT_EQ(b.At(63, 10), 0x0000FFu);
    EXPECT_NE(b.At(62, 10), 0x0000FFu);
    b.setEnabledProperty(false); // disabled: embossed
    EXPECT_EQ(b.At(63, 10), 0xA0A0A0u);
}

TEST(CandyCaption, Style9PaintsOnlyTheCaption)
{
    Fixture f(9, 40, 20);
    Button& b = *f;
    EXPECT_FALSE(b.HasShape());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(b.At(x, y), kFace);
}
