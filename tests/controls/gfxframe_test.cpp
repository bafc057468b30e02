// The frame panel: property rules, the shadowed square and rounded frames
// on the retained surface, corner smoothing, stored properties and its use
// as a container.
#include "controls/gfxframe.h"
#include "platform/ambient.h"
#include "platform/error.h"
#include "platform/propertybag.h"
#include "platform/text.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using controls::GFXFrameX;
using platform::RGB;

namespace {

uint32_t Grey(int g) { return RGB(g, g, g); }

class ProbeFrame : public GFXFrameX {
public:
    using GFXFrameX::BlendStep;
    using GFXFrameX::GFXFrameX;
    using GFXFrameX::SmoothShadowCorners;
    int paints = 0;

protected:
    void DrawFrame() override
    {
        ++paints;
        GFXFrameX::DrawFrame();
    }
};

// A host window and a panel of 60 x 40 pixels on it, with its own
// background colour.
struct FrameFixture : ::testing::Test {
    platform::HostWindow host;
    ProbeFrame* frame = nullptr;
    static constexpr int W = 60, H = 40;

    void SetUp() override
    {
        frame = new ProbeFrame(&host);
        frame->setObjectName(QStringLiteral("GFX1"));
        frame->setGeometry(0, 0, W, H);
    }
    uint32_t At(int x, int y) const { return frame->Surface().GetPixel(x, y); }
    // Square frame with shadow on a background of its own.
    void Square(uint32_t bg, int16_t opacity, int16_t depth)
    {
        frame->setBackColourIs(1);
        frame->setBackColour(bg);
        frame->setFillColour(RGB(10, 20, 30));
        frame->setBorderColour(RGB(200, 0, 0));
        frame->setShadowOpacity(opacity);
        frame->setShadowDepth(depth);
        frame->setShowShadow(true);
        frame->setFrameStyle(1);
    }
};

} // namespace

TEST_F(FrameFixture, SettersClampNotifyAndRepaint)
{
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<int()> get;
        int expected;
    };
    const Case cases[] = {
        {"ShadowDepth", [&] { frame->setShadowDepth(1); }, [&] { return int(frame->ShadowDepth()); }, 2},
        {"ShadowDepth", [&] { frame->setShadowDepth(-7); }, [&] { return int(frame->ShadowDepth()); }, 2},
        {"ShadowDepth", [&] { frame->setShadowDepth(40); }, [&] { return int(frame->ShadowDepth()); }, 40},
        {"ShadowDepth", [&] { frame->setShadowDepth(41); }, [&] { return int(frame->ShadowDepth()); }, 50},
        {"ShadowDepth", [&] { frame->setShadowDepth(45); }, [&] { return int(frame->ShadowDepth()); }, 50},
        {"ShadowDepth", [&] { frame->setShadowDepth(300); }, [&] { return int(frame->ShadowDepth()); }, 50},
        {"ShadowOpacity", [&] { frame->setShadowOpacity(-5); }, [&] { return int(frame->ShadowOpacity()); }, 0},
        {"ShadowOpacity", [&] { frame->setShadowOpacity(150); }, [&] { return int(frame->ShadowOpacity()); }, 100},
        {"ShadowOpacity", [&] { frame->setShadowOpacity(30); }, [&] { return int(frame->ShadowOpacity()); }, 30},
        {"CornerDepth", [&] { frame->setCornerDepth(-1); }, [&] { return int(frame->CornerDepth()); }, 0},
        {"CornerDepth", [&] { frame->setCornerDepth(60); }, [&] { return int(frame->CornerDepth()); }, 50},
        {"CornerDepth", [&] { frame->setCornerDepth(12); }, [&] { return int(frame->CornerDepth()); }, 12},
        {"FrameStyle", [&] { frame->setFrameStyle(-9); }, [&] { return int(frame->FrameStyle()); }, -9},
        {"BackColourIs", [&] { frame->setBackColourIs(7); }, [&] { return int(frame->BackColourIs()); }, 7},
        {"ShowShadow", [&] { frame->setShowShadow(false); }, [&] { return int(frame->ShowShadow()); }, 0},
        {"FillColour", [&] { frame->setFillColour(0x123456); }, [&] { return int(frame->FillColour()); }, 0x123456},
        {"BackColour", [&] { frame->setBackColour(0x654321); }, [&] { return int(frame->BackColour()); }, 0x654321},
        {"BorderColour", [&] { frame->setBorderColour(0x0000FF); }, [&] { return int(frame->BorderColour()); },
         0x0000FF},
    };
    for (const Case& c : cases) {
        QSignalSpy spy(frame, &GFXFrameX::PropertyChanged);
        const int before = frame->paints;
        c.set();
        EXPECT_EQ(c.get(), c.expected) << c.name;
        ASSERT_EQ(spy.count(), 1) << c.name;
        EXPECT_EQ(spy.at(0).at(0).toString(), QString::fromLatin1(c.name));
        EXPECT_EQ(frame->paints, before + 1) << c.name;
    }
    const int before = frame->paints;
    frame->Refresh();
    EXPECT_EQ(frame->paints, before + 1);
}

TEST_F(FrameFixture, BlendStepTruncatesBeforeMultiplying)
{
    EXPECT_EQ(ProbeFrame::BlendStep(0, Grey(224), 100, 70), Grey(140));
    EXPECT_EQ(ProbeFrame::BlendStep(0, Grey(224), 100, 0), Grey(0));
    // Each channel on its own: 10 - (-240 / 7) * 3, 200 - (200 / 7) * 3, 50 - (-40 / 7) * 3.
    EXPECT_EQ(ProbeFrame::BlendStep(RGB(10, 200, 50), RGB(250, 0, 90), 7, 3), RGB(112, 116, 65));
}

TEST_F(FrameFixture, SquareShadowStepsFromShadowColourToBackground)
{
    // Background 224, opacity 30, depth 4: shadow 140 and outlines 140, 161,
    // 182, 203, 224; the innermost lies under the frame.
    Square(Grey(224), 30, 4);
    const int SD = 4;
    const uint32_t steps[] = {Grey(140), Grey(161), Grey(182), Grey(203), Grey(224)};
    for (int i = 1; i <= SD; ++i) {
        EXPECT_EQ(At(W - SD - 1 + i, H / 2), steps[i]) << "right, step " << i;
        EXPECT_EQ(At(W / 2, H - SD - 1 + i), steps[i]) << "bottom, step " << i;
    }
    // The frame: border on its edges, fill inside, from (0, 0) to (W - SD, H - SD).
    EXPECT_EQ(At(0, 0), RGB(200, 0, 0));
    EXPECT_EQ(At(W - SD - 1, H / 2), RGB(200, 0, 0));
    EXPECT_EQ(At(W / 2, H - SD - 1), RGB(200, 0, 0));
    EXPECT_EQ(At(W / 2, H / 2), RGB(10, 20, 30));
    // The shadow is offset: beside the frame's top right corner the
    // background shows; each outline starts 2 * SD - i from the top.
    EXPECT_EQ(At(W - 1, SD - 1), Grey(224));
    EXPECT_EQ(At(W - 2, 2 * SD - 3), Grey(203));
    EXPECT_EQ(At(W - SD, 2 * SD - 1), Grey(161)); // step 1's corner
    EXPECT_EQ(At(W - SD, 2 * SD - 2), Grey(182)); // above it: step 2's top row
    EXPECT_EQ(At(W - SD, 2 * SD - 3), Grey(203));
    EXPECT_EQ(At(SD - 1, H - 1), Grey(224));
    // The whole shadow reaches the control's edge.
    EXPECT_EQ(At(W - 1, H - 1), Grey(224));
}

TEST_F(FrameFixture, ShadowColourAtTheOpacityLimitsAndTruncatedSteps)
{
    struct Case {
        int16_t opacity, depth;
        uint32_t bg, stepOne, outermost;
    };
    const Case cases[] = {
        {100, 4, Grey(224), Grey(56), Grey(224)},  // black shadow: 0 + 56 * i
        {0, 4, Grey(224), Grey(206), Grey(224)},   // opacity 0 still gives grey 200
        {50, 5, Grey(224), Grey(124), Grey(220)},  // 100 + 24 * i: the last step falls 4 short
        {50, 5, RGB(224, 100, 0), RGB(124, 60, 0), RGB(220, 100, 0)},
    };
    for (const Case& c : cases) {
        Square(c.bg, c.opacity, c.depth);
        EXPECT_EQ(At(W - c.depth, H / 2), c.stepOne) << c.opacity;
        EXPECT_EQ(At(W - 1, H / 2), c.outermost) << c.opacity;
    }
}

TEST_F(FrameFixture, BlendTakesTheLowBytesOfASystemColour)
{
    // The container's button face (system colour 15) clears as its screen
    // colour, but the blend reads the value's low bytes: RGB(15, 0, 0).
    frame->setShadowOpacity(50);
    frame->setShadowDepth(5);
    frame->setBackColourIs(0);
    EXPECT_EQ(At(W - 1, H / 2), RGB(15, 0, 0));
    EXPECT_EQ(At(W - 1, 0), 0xF0F0F0u);
}

TEST_F(FrameFixture, WithoutShadowTheFrameFillsTheControl)
{
    Square(Grey(224), 30, 4);
    frame->setShowShadow(false);
    EXPECT_EQ(At(W - 1, H / 2), RGB(200, 0, 0));
    EXPECT_EQ(At(W / 2, H - 1), RGB(200, 0, 0));
    EXPECT_EQ(At(W - 2, H / 2), RGB(10, 20, 30));

    // Rounded without shadow: exactly the rounded rectangle on the
    // background, no smoothing.
    frame->setCornerDepth(12);
    frame->setFrameStyle(0);
    gfx::Surface ref(W, H);
    ref.Clear(Grey(224));
    ref.RoundRect(0, 0, W, H, 12, 12, RGB(200, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(frame->Surface().Image(), ref.Image());
    EXPECT_EQ(At(0, 0), Grey(224));
}

TEST_F(FrameFixture, OtherStylesShowOnlyTheBackground)
{
    Square(Grey(224), 30, 4);
    for (int32_t style : {2, -1, 99}) {
        frame->setFrameStyle(style);
        gfx::Surface ref(W, H);
        ref.Clear(Grey(224));
        EXPECT_EQ(frame->Surface().Image(), ref.Image()) << style;
    }
}

TEST_F(FrameFixture, RoundedShadowIsSmoothedOnlyInTheThreeCornerBoxes)
{
    const int SD = 4, CD = 12;
    Square(Grey(224), 30, SD);
    frame->setCornerDepth(CD);
    frame->setFrameStyle(0);

    // The same drawing without smoothing.
    gfx::Surface ref(W, H);
    ref.Clear(Grey(224));
    for (int i = 0; i <= SD; ++i)
        ref.RoundRect(2 * SD - i, 2 * SD - i, W - SD + i, H - SD + i, CD, CD,
                      ProbeFrame::BlendStep(Grey(140), Grey(224), SD, i), gfx::NoBrush);
    // The pixels the frame's rounded rectangle covers.
    gfx::Region frameRegion = gfx::Region::RoundRect(0, 0, W - SD + 1, H - SD + 1, CD, CD);
    ref.RoundRect(0, 0, W - SD, H - SD, CD, CD, RGB(200, 0, 0), RGB(10, 20, 30));

    auto inBox = [&](int x, int y) {
        const bool right = x >= W - 2 * CD && x <= W - 3;
        return (right && y >= H - 2 * CD && y <= H - 3) || (right && y >= SD && y <= 4 * SD)
            || (x >= SD && x <= 4 * SD && y >= H - 2 * CD && y <= H - 3);
    };
    int smoothed = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const uint32_t got = At(x, y), want = ref.GetPixel(x, y);
            if (!inBox(x, y) || frameRegion.Contains(x, y) || want != Grey(224)) {
                ASSERT_EQ(got, want) << x << "," << y;
                continue;
            }
            // A background pixel in a box became a grey between shadow and background.
            const int g = platform::RedOf(got);
            EXPECT_EQ(got, Grey(g));
            EXPECT_GE(g, 140);
            EXPECT_LE(g, 224);
            smoothed += got != want;
        }
    }
    EXPECT_GT(smoothed, 0);
    // The straight parts carry the same steps as the square shadow.
    EXPECT_EQ(At(W - 1, H / 2), Grey(224));
    EXPECT_EQ(At(W - SD, H / 2), Grey(161));
    // Corner depth 0: square corners, and the boxes are empty.
    frame->setCornerDepth(0);
    EXPECT_EQ(At(0, 0), RGB(200, 0, 0));
}

TEST_F(FrameFixture, SmoothingAveragesNeighboursInWalkOrder)
{
    // Boxes for 60 x 40, depth 2, corners 5: x 50..57 / y 30..37,
    // x 50..57 / y 2..8, x 2..8 / y 30..37.
    frame->setShadowDepth(2);
    frame->setCornerDepth(5);
    gfx::Surface& s = frame->Surface();
    const uint32_t bg = RGB(1, 2, 3);
    s.Clear(RGB(100, 40, 8));
    s.SetPixel(52, 32, bg); // four equal neighbours
    s.SetPixel(54, 33, bg); // walked first (y inner, ascending) ...
    s.SetPixel(54, 34, bg); // ... so its result is a neighbour here
    s.SetPixel(5, 5, bg);   // outside every box: untouched
    s.SetPixel(3, 31, bg);  // neighbours summing to a half
    s.SetPixel(3, 30, RGB(102, 42, 10));
    s.SetPixel(55, 4, RGB(100, 40, 8) + 1); // not the background: untouched
    frame->SmoothShadowCorners(bg);

    EXPECT_EQ(s.GetPixel(52, 32), RGB(100, 40, 8));
    // (100 * 3 + 1) / 4 = 75.25, (40 * 3 + 2) / 4 = 30.5, (8 * 3 + 3) / 4 = 6.75
    EXPECT_EQ(s.GetPixel(54, 33), RGB(75, 30, 7));
    // (100 * 3 + 75) / 4 = 93.75, (120 + 30) / 4 = 37.5, (24 + 7) / 4 = 7.75
    EXPECT_EQ(s.GetPixel(54, 34), RGB(94, 38, 8));
    EXPECT_EQ(s.GetPixel(5, 5), bg);
    // (300 + 102) / 4 = 100.5, (120 + 42) / 4 = 40.5, (24 + 10) / 4 = 8.5: halves to even.
    EXPECT_EQ(s.GetPixel(3, 31), RGB(100, 40, 8));
    EXPECT_EQ(s.GetPixel(55, 4), RGB(100, 40, 8) + 1);
}

TEST_F(FrameFixture, BackgroundFollowsTheContainerUnlessItsOwnIsChosen)
{
    host.setBackColor(RGB(0, 0, 120));
    frame->setFrameStyle(2);
    EXPECT_EQ(At(W / 2, H / 2), RGB(0, 0, 120));
    const int before = frame->paints;
    host.setBackColor(RGB(0, 120, 0)); // an ambient change repaints
    EXPECT_EQ(frame->paints, before + 1);
    EXPECT_EQ(At(W / 2, H / 2), RGB(0, 120, 0));
    frame->setBackColour(RGB(9, 9, 9));
    EXPECT_EQ(At(W / 2, H / 2), RGB(0, 120, 0));
    frame->setBackColourIs(1);
    EXPECT_EQ(At(W / 2, H / 2), RGB(9, 9, 9));
    EXPECT_EQ(frame->SurfaceColour(), RGB(9, 9, 9));
}

TEST_F(FrameFixture, ResizeRepaintsAtTheNewSize)
{
    Square(Grey(224), 30, 4);
    host.show(); // a hidden widget hears of its resize when it is shown
    frame->resize(80, 50);
    EXPECT_EQ(At(80 - 4, 25), Grey(161));
    EXPECT_EQ(At(80 - 5, 25), RGB(200, 0, 0));
}

TEST_F(FrameFixture, NewInstanceTakesDefaultsWithoutPaintOrNotice)
{
    host.setBackColor(RGB(5, 6, 7));
    auto* fresh = new ProbeFrame(&host);
    QSignalSpy spy(fresh, &GFXFrameX::PropertyChanged);
    fresh->setShadowOpacity(10);
    spy.clear();
    const int before = fresh->paints;
    fresh->InitProperties();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(fresh->paints, before);
    EXPECT_EQ(fresh->FrameStyle(), 1);
    EXPECT_EQ(fresh->ShadowOpacity(), 50);
    EXPECT_TRUE(fresh->ShowShadow());
    EXPECT_EQ(fresh->ShadowDepth(), 5);
    EXPECT_EQ(fresh->FillColour(), RGB(5, 6, 7));
    EXPECT_EQ(fresh->BackColour(), RGB(5, 6, 7));
    EXPECT_EQ(fresh->BackColourIs(), 0);
    EXPECT_EQ(fresh->BorderColour(), 0u);
    EXPECT_EQ(fresh->CornerDepth(), 10);
}

TEST_F(FrameFixture, StoredPropertiesRoundTripAndSkipDefaults)
{
    host.setBackColor(RGB(5, 6, 7));
    platform::PropertyBag empty;
    frame->InitProperties();
    frame->WriteProperties(empty);
    EXPECT_TRUE(empty.IsEmpty()) << empty.Keys().join(',').toStdString();

    frame->setFrameStyle(0);
    frame->setShadowOpacity(30);
    frame->setShowShadow(false);
    frame->setShadowDepth(8);
    frame->setFillColour(RGB(1, 1, 1));
    frame->setBackColour(RGB(2, 2, 2));
    frame->setBackColourIs(1);
    frame->setBorderColour(RGB(3, 3, 3));
    frame->setCornerDepth(20);
    platform::PropertyBag bag;
    frame->WriteProperties(bag);
    EXPECT_EQ(bag.Keys(), (QStringList{"FrameStyle", "ShadowOpacity", "ShowShadow", "ShadowDepth", "FillColour",
                                       "BackColour", "BackColourIs", "BorderColour", "CornerDepth"}));

    auto* copy = new ProbeFrame(&host);
    copy->resize(W, H);
    copy->ReadProperties(bag);
    platform::PropertyBag again;
    copy->WriteProperties(again);
    EXPECT_EQ(again, bag);
    EXPECT_EQ(copy->Surface().Image(), frame->Surface().Image());
}

TEST_F(FrameFixture, ReadingStoresValuesAsReadAndRepaintsOnce)
{
    host.setBackColor(RGB(5, 6, 7));
    QSignalSpy spy(frame, &GFXFrameX::PropertyChanged);
    const int before = frame->paints;
    frame->ReadProperties(platform::PropertyBag{
        {"shadowdepth", 45}, {"SHADOWOPACITY", 150}, {"CornerDepth", 70}, {"BackColourIs", 1}, {"BackColour", 0xE0E0E0u}});
    EXPECT_EQ(frame->paints, before + 1);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(frame->ShadowDepth(), 45);
    EXPECT_EQ(frame->ShadowOpacity(), 150);
    EXPECT_EQ(frame->CornerDepth(), 70);
    // Missing keys read as their defaults, the colours as the container's.
    EXPECT_EQ(frame->FrameStyle(), 1);
    EXPECT_EQ(frame->FillColour(), RGB(5, 6, 7));
    EXPECT_EQ(frame->BorderColour(), 0u);
    // A shadow as deep as the panel leaves only the background.
    EXPECT_EQ(At(W / 2, H / 2), 0xE0E0E0u);
    // An opacity above 100 would make the shadow darker than black: it is black.
    frame->ReadProperties(platform::PropertyBag{
        {"ShadowDepth", 4}, {"ShadowOpacity", 150}, {"BackColourIs", 1}, {"BackColour", Grey(224)}});
    EXPECT_EQ(At(W - 4, H / 2), Grey(56));

    // A depth below 1 would divide by zero: it reads as 2.
    for (int stored : {0, -3}) {
        frame->ReadProperties(platform::PropertyBag{{"ShadowDepth", stored}});
        EXPECT_EQ(frame->ShadowDepth(), 2) << stored;
    }
    frame->ReadProperties(platform::PropertyBag{{"ShadowDepth", 1}});
    EXPECT_EQ(frame->ShadowDepth(), 1);
}

TEST_F(FrameFixture, CoordinateOverflowFailsThePaintAndKeepsWhatWasDrawn)
{
    frame->setBackColourIs(1);
    frame->setBackColour(RGB(50, 60, 70));
    try {
        frame->ReadProperties(platform::PropertyBag{{"ShadowDepth", 20000}, {"BackColourIs", 1},
                                                    {"BackColour", RGB(50, 60, 70)}});
        ADD_FAILURE() << "no overflow";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, platform::ErrOverflow);
    }
    EXPECT_EQ(frame->ShadowDepth(), 20000);
    try {
        frame->Refresh();
        ADD_FAILURE() << "no overflow";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, platform::ErrOverflow);
    }
    gfx::Surface ref(W, H);
    ref.Clear(RGB(50, 60, 70));
    EXPECT_EQ(frame->Surface().Image(), ref.Image());
    EXPECT_NO_THROW(frame->resize(W + 1, H));
    EXPECT_NO_THROW(host.setBackColor(1));
}

TEST_F(FrameFixture, ChildrenArePlacedInTwipsAndShownAbovePanel)
{
    host.resize(200, 100);
    frame->move(20, 10);
    Square(Grey(224), 30, 4);
    auto* child = new QWidget;
    child->setAutoFillBackground(true);
    QPalette pal = child->palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    child->setPalette(pal);
    frame->PlaceChild(child, 150, 300, 450, 150); // 10, 20, 30 x 10 pixels
    EXPECT_EQ(child->parentWidget(), frame);
    EXPECT_EQ(child->geometry(), QRect(10, 20, 30, 10));
    host.show();
    const QImage shown = host.grab().toImage();
    EXPECT_EQ(shown.pixel(20 + 15, 10 + 25) & 0xFFFFFF, 0xFF0000u);     // the child
    EXPECT_EQ(shown.pixel(20 + 5, 10 + 5) & 0xFFFFFF, 0x0A141Eu);       // the panel's fill
    // The child's controls find the window as their host.
    auto* inner = new ProbeFrame(frame);
    EXPECT_EQ(inner->Host(), &host);
}
