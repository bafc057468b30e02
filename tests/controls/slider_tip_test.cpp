/*
 * Checks the small window that shows a slider's value during a drag: its painted frame, its window
 * flags and fonts, its fit around the text, and its lifetime. There is one tip for all sliders: a
 * press creates or reuses it, and a release, the end of a slider or hiding the host closes it.
 * QPointer shows whether the window is really gone when the closing call returns, not merely
 * hidden or due for later deletion.
 */
#include "controls/slider.h"
#include "controls/slidertip.h"
#include "platform/gfx.h"
#include "support/skins_helpers.h"

#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

using controls::EnsureSliderTip;
using controls::ucSlider;
using controls::ucSliderTip;
using controls::ucSliderTipInstance;
using skinstest::Press;
using skinstest::Move;
using skinstest::Release;

TEST(SliderTip, FramePixels)
{
    struct Case {
        int w, h;
    };
    const Case cases[] = {{17, 16}, {30, 20}, {5, 4}};
    for (const Case& c : cases) {
        ucSliderTip* tip = EnsureSliderTip();
        tip->resize(c.w, c.h);
        tip->show();
        const gfx::Surface& s = tip->Surface();
        ASSERT_EQ(s.Width(), c.w);
        ASSERT_EQ(s.Height(), c.h);
        const uint32_t light = 0xFFFFFF, dark = 0x696969, back = 0x000000;
        // The light top and left lines stop one pixel short because the dark right and bottom
        // lines own the corners they share. At 5 x 4 the top is light for x 0 to 3 and (4, 0) is
        // dark, with 3 x 2 pixels left inside.
        for (int x = 0; x < c.w - 1; ++x)
            EXPECT_EQ(s.GetPixel(x, 0), light) << c.w << " top " << x;
        for (int y = 0; y < c.h - 1; ++y)
            EXPECT_EQ(s.GetPixel(0, y), light) << c.w << " left " << y;
        for (int y = 0; y < c.h; ++y)
            EXPECT_EQ(s.GetPixel(c.w - 1, y), dark) << c.w << " right " << y;
        for (int x = 0; x < c.w; ++x)
            EXPECT_EQ(s.GetPixel(x, c.h - 1), dark) << c.w << " bottom " << x;
        for (int y = 1; y < c.h - 1; ++y)
            for (int x = 1; x < c.w - 1; ++x)
                EXPECT_EQ(s.GetPixel(x, y), back) << c.w << " inside " << x << "," << y;
        controls::CloseSliderTip();
        EXPECT_EQ(ucSliderTipInstance(), nullptr);
    }
}

TEST(SliderTip, WindowKindFontsAndLabel)
{
    ucSliderTip* tip = EnsureSliderTip();
    EXPECT_EQ(EnsureSliderTip(), tip); // one window
    EXPECT_TRUE(tip->windowFlags() & Qt::ToolTip);
    EXPECT_TRUE(tip->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(tip->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(tip->font().bold());
    EXPECT_DOUBLE_EQ(tip->font().pointSizeF(), 8.25);
    QLabel* label = tip->lblTip();
    // This offset goes with the tip's size of label width + 4 and height + 3: 2 pixels remain on
    // the right and 2 below.
    EXPECT_EQ(label->pos(), QPoint(2, 1));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST(SliderTip, TextIsMeasuredInTheBoldFontAndTheTipFitsIt)
{
    QWidget host;
    host.resize(300, 100);
    host.show();
    auto* s = new ucSlider(&host);
    s->show();
    s->setOrientation(0);
    s->resize(216, 16); // travel 200
    s->setMax(200000);
    s->setMin(-100000);
    // The thumb's centre jumps to x 30, so its left is 30 - 8 = 22. A long negative number makes a
    // tip that is measured wrongly stand out.
    Press(s, {30, 8}); // off the thumb: -100000 + 22 / 200 * 300000 = -67000
    ucSliderTip* tip = ucSliderTipInstance();
    ASSERT_NE(tip, nullptr);
    QLabel* label = tip->lblTip();
    EXPECT_EQ(label->text(), QString::number(s->Value()));
    EXPECT_TRUE(label->text().startsWith('-'));
    EXPECT_EQ(label->width(), gfx::TextWidth(label->text(), ucSliderTip::LabelFont()));
    // Bold text is at least as wide as the window's regular font, so a width taken from the wrong
    // font could cut the text off.
    EXPECT_GE(label->width(), gfx::TextWidth(label->text(), ucSliderTip::WindowFont()));
    EXPECT_EQ(tip->size(), QSize(label->width() + 4, label->height() + 3));
    EXPECT_EQ(s->Value(), -67000);
    Release(s, {30, 8});
}

TEST(SliderTip, OneTipForAllSlidersClosedOnReleaseAndWhenASliderEnds)
{
    QWidget host;
    host.resize(300, 100);
    host.show();
    auto* a = new ucSlider(&host);
    auto* b = new ucSlider(&host);
    a->show();
    b->show();
    b->move(0, 50);
    Press(a, {8, 5});
    QPointer<ucSliderTip> first = ucSliderTipInstance();
    ASSERT_TRUE(first);
    Release(b, {8, 5}); // a release on any slider closes it
    EXPECT_TRUE(first.isNull());
    Press(b, {8, 5});
    ASSERT_NE(ucSliderTipInstance(), nullptr);
    Press(a, {8, 5});
    QPointer<ucSliderTip> shared = ucSliderTipInstance();
    // Both sliders have been pressed and share the tip, so deleting one closes it although the
    // other is still held.
    delete a; // a slider that ends closes the tip
    EXPECT_TRUE(shared.isNull());
    b->setShowValueTip(false);
    Release(b, {8, 5});
    Press(b, {8, 5});
    EXPECT_EQ(ucSliderTipInstance(), nullptr);
    Release(b, {8, 5});
}

TEST(SliderTip, HidingTheWindowMidDragEndsTheDragAndClosesTheTip)
{
    QWidget host;
    host.resize(300, 100);
    auto* s = new ucSlider(&host);
    s->setOrientation(0);
    s->setGeometry(10, 10, 56, 30);
    // The slider was made before the host is shown and so appears with it, without a show() of its
    // own.
    host.show();
    int ups = 0;
    QObject::connect(s, &ucSlider::MouseUp, [&](short&) { ++ups; });
    Press(s, {30, 5});
    QPointer<ucSliderTip> tip = ucSliderTipInstance();
    ASSERT_TRUE(tip);
    host.hide(); // the release will never reach the slider
    EXPECT_TRUE(tip.isNull());
    EXPECT_FALSE(s->Dragging());
    // Hiding ends the drag as a release would, with one MouseUp, so a host that pairs MouseDown
    // with MouseUp is not left waiting.
    EXPECT_EQ(ups, 1);
    host.show();
    const int value = s->Value();
    Move(s, {50, 5}, Qt::LeftButton); // no drag to follow
    EXPECT_EQ(s->Value(), value);
    EXPECT_EQ(ucSliderTipInstance(), nullptr);
}
