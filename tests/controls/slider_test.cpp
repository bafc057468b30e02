/*
 * Drives ucSlider through its properties, simulated mouse input, painted pixels and stored
 * properties. The fixture hooks each slider's signals to one string list, so a test can compare
 * the exact order of events and clears the list between steps. The thumb numbers come from one
 * mapping: travel is the control's length less the thumb's, and the thumb's offset divided by
 * travel, times Range, plus Min, gives the value. That value is rounded half to even and the thumb
 * then snaps to its place; a vertical slider counts from the bottom. The tip window is reached
 * through ucSliderTipInstance(), which is null while no tip is open.
 */
#include "controls/slider.h"
#include "controls/slidertip.h"
#include "platform/error.h"
#include "platform/propertybag.h"
#include "platform/text.h"
#include "support/skins_helpers.h"

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <climits>
#include <gtest/gtest.h>
#include <memory>

using controls::ucSlider;
using controls::ucSliderTipInstance;
using skinstest::Move;
using skinstest::Press;
using skinstest::Release;

namespace {

// One flat colour is enough for the layout tests, where just the picture's size counts.
gfx::Picture Solid(int w, int h, QRgb colour, int kind = gfx::Picture::Bitmap)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    return gfx::Picture(img, kind);
}

// Returns 0 when f throws nothing, so a set that is accepted by mistake shows up as 0 against the
// expected number. An exception of another type passes through and fails the test by itself.
int ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::Error& e) {
        return e.number;
    }
    return 0;
}

// Sliders live on a shown host, so resizes reach them at once.
struct SliderTest : ::testing::Test {
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(400, 300);
        host->show();
    }
    // The signals are connected before show(), so an event raised by the first layout would be
    // logged too. The host owns the slider. A child made after its parent was shown stays hidden
    // until its own show(), which the load test uses to get a slider that has not been laid out.
    ucSlider* Make(bool show = true)
    {
        auto* s = new ucSlider(host.get());
        QObject::connect(s, &ucSlider::Change, [this, s] { events << QString("Change %1").arg(s->Value()); });
        QObject::connect(s, &ucSlider::ArrivedFirst, [this] { events << "ArrivedFirst"; });
        QObject::connect(s, &ucSlider::ArrivedLast, [this] { events << "ArrivedLast"; });
        QObject::connect(s, &ucSlider::Click, [this] { events << "Click"; });
        QObject::connect(s, &ucSlider::MouseDown, [this](short&) { events << "MouseDown"; });
        QObject::connect(s, &ucSlider::MouseUp, [this](short&) { events << "MouseUp"; });
        if (show)
            s->show();
        return s;
    }
    // Horizontal, drawn rail, 16 x 16 thumb, travel 40.
    ucSlider* Horizontal40()
    {
        ucSlider* s = Make();
        // Orientation goes first: a new slider is vertical, and a vertical drawn rail forces the
        // width to the thumb's 16, so the 56 would be lost. Travel is then 56 - 16 = 40, which
        // makes one value of the default Range 4 pixels wide.
        s->setOrientation(0);
        s->resize(56, 30);
        return s;
    }
    // The play bar's volume slider: 60 x 32 rail picture, 10 x 10 thumb, 0 to 100.
    ucSlider* Volume()
    {
        ucSlider* s = Make();
        s->setOrientation(0);
        s->setSliderImage(Solid(10, 10, 0xFFFFFFFF, gfx::Picture::Icon));
        s->setRailImage(Solid(60, 32, 0xFF102040));
        // With this style the rail picture gives the control its size, so no resize is needed.
        // Travel is 60 - 10 = 50 for a Range of 100: one pixel is two values.
        s->setRailStyle(99);
        s->setMax(100);
        return s;
    }
    std::unique_ptr<QWidget> host;
    // Shared by all sliders a test makes; an entry does not tell which slider raised it.
    QStringList events;
};

} // namespace

TEST_F(SliderTest, NewInstance)
{
    ucSlider* s = Make();
    EXPECT_TRUE(s->Enabled());
    EXPECT_TRUE(s->ShowValueTip());
    EXPECT_EQ(s->Orientation(), 1);
    EXPECT_EQ(s->RailStyle(), 0);
    EXPECT_EQ(s->Min(), 0);
    EXPECT_EQ(s->Max(), 10);
    EXPECT_EQ(s->Value(), 0);
    EXPECT_EQ(s->Range(), 10);
    EXPECT_EQ(s->BackColor(), 0x8000000Fu);
    EXPECT_EQ(s->MousePointer(), 0);
    EXPECT_EQ(s->ThumbWidth(), 16);
    EXPECT_EQ(s->ThumbHeight(), 16);
    platform::PropertyBag bag;
    // Properties that hold their default are not written, so an untouched slider stores nothing.
    s->WriteProperties(bag);
    EXPECT_TRUE(bag.IsEmpty());
}

TEST_F(SliderTest, ValueEvents)
{
    ucSlider* s = Horizontal40();
    s->setValue(0);
    EXPECT_TRUE(events.isEmpty()) << "the current value raises nothing";
    s->setValue(10);
    EXPECT_EQ(events, QStringList({"Change 10", "ArrivedLast"}));
    EXPECT_FLOAT_EQ(s->ThumbLeft(), 40);
    events.clear();
    s->setValue(4);
    EXPECT_EQ(events, QStringList({"Change 4"}));
    EXPECT_FLOAT_EQ(s->ThumbLeft(), 16);
    events.clear();
    // Setting Min takes Value to the new Min even when the old Value, here 4, still lies in the
    // range. That is why Change and ArrivedFirst follow.
    s->setMin(2);
    EXPECT_EQ(events, QStringList({"Change 2", "ArrivedFirst"}));
    EXPECT_EQ(s->Range(), 8);
    EXPECT_FLOAT_EQ(s->ThumbLeft(), 0);
    events.clear();
    s->setMin(1); // Value 2 becomes 1
    EXPECT_EQ(events, QStringList({"Change 1", "ArrivedFirst"}));
    events.clear();
    s->setMin(1); // no change of Value: nothing
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SliderTest, InvalidSetsFailAndChangeNothing)
{
    ucSlider* s = Horizontal40();
    // A Value away from both ends: a refused setMin that had already moved Value to Min would
    // show.
    s->setValue(3);
    events.clear();
    struct Case {
        const char* what;
        std::function<void()> set;
        int error;
    };
    const Case cases[] = {
        {"Value below Min", [s] { s->setValue(-1); }, 380},
        {"Value above Max", [s] { s->setValue(11); }, 380},
        {"Max equal to Min", [s] { s->setMax(0); }, 380},
        {"Max below Min", [s] { s->setMax(-5); }, 380},
        {"Min equal to Max", [s] { s->setMin(10); }, 380},
        {"Min above Max", [s] { s->setMin(20); }, 380},
        {"Min whose range overflows", [s] { s->setMin(INT_MIN); }, 6},
        {"MousePointer unknown", [s] { s->setMousePointer(16); }, 380},
    };
    // The slider is shared by the cases, so a set that changed anything before failing would spoil
    // the later ones too. INT_MIN is below Max and passes the order check, but 10 - INT_MIN does
    // not fit an int, hence 6 and not 380.
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.set), c.error) << c.what;
        EXPECT_EQ(s->Min(), 0) << c.what;
        EXPECT_EQ(s->Max(), 10) << c.what;
        EXPECT_EQ(s->Value(), 3) << c.what;
        EXPECT_EQ(s->Range(), 10) << c.what;
    }
    s->setMin(-1);
    events.clear();
    // With Min at -1, INT_MAX - (-1) is one more than an int holds. With Min at 0 the same Max
    // would fit.
    EXPECT_EQ(ErrorOf([s] { s->setMax(INT_MAX); }), 6);
    EXPECT_EQ(s->Max(), 10);
    EXPECT_EQ(s->Range(), 11);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SliderTest, LoweringMaxBelowValueLeavesValueAndThumb)
{
    ucSlider* s = Horizontal40();
    s->setValue(8);
    const float left = s->ThumbLeft();
    events.clear();
    // Unlike setMin, setMax does not touch Value: it stays 8, above the new Max, and the thumb
    // stays at 32. The new Range shows in the thumb at the next change of Value, where 5 of 5 is
    // the full 40.
    s->setMax(5);
    EXPECT_EQ(s->Value(), 8);
    EXPECT_FLOAT_EQ(s->ThumbLeft(), left);
    EXPECT_TRUE(events.isEmpty());
    s->setValue(5);
    EXPECT_FLOAT_EQ(s->ThumbLeft(), 40);
}

TEST_F(SliderTest, DragSnapsToValuesHalvesToEven)
{
    ucSlider* s = Horizontal40();
    ASSERT_EQ(s->Travel(), 40);
    Press(s, {5, 5}); // on the thumb: held 5 pixels from its left
    struct Step {
        int x;
        int value;
        float left;
    };
    // The thumb's left is x - 5, held within 0 to 40, and a quarter of it is the value. x 7 gives
    // 2, so 0.5, which goes to 0; x 11 gives 6, so 1.5, which goes to 2 and snaps the thumb to 8.
    // The ends clamp: -30 gives 0 and 200 gives 40.
    const Step steps[] = {{7, 0, 0}, {11, 2, 8}, {9, 1, 4}, {-30, 0, 0}, {200, 10, 40}, {25, 5, 20}};
    for (const Step& st : steps) {
        Move(s, {st.x, 5}, Qt::LeftButton);
        EXPECT_EQ(s->Value(), st.value) << "x " << st.x;
        EXPECT_FLOAT_EQ(s->ThumbLeft(), st.left) << "x " << st.x;
    }
    Release(s, {25, 5});
    // The step to x 7 is missing since Value was 0 already. Click comes before MouseUp.
    EXPECT_EQ(events, QStringList({"MouseDown", "Change 2", "Change 1", "Change 0", "ArrivedFirst", "Change 10",
                                   "ArrivedLast", "Change 5", "Click", "MouseUp"}));
    EXPECT_FALSE(s->Dragging());
}

TEST_F(SliderTest, VolumeSliderPressOffTheThumb)
{
    ucSlider* s = Volume();
    EXPECT_EQ(s->size(), QSize(60, 32));
    EXPECT_FLOAT_EQ(s->ThumbTop(), 11);
    ASSERT_EQ(s->Travel(), 50);
    // The press is right of the thumb, so the thumb's centre jumps to it: 30 - 5 = 25, and 25 / 50
    // * 100 = 50. The value changes before MouseDown is raised, so a handler of MouseDown already
    // reads 50.
    Press(s, {30, 16});
    EXPECT_FLOAT_EQ(s->ThumbLeft(), 25);
    EXPECT_EQ(s->Value(), 50);
    EXPECT_EQ(events, QStringList({"Change 50", "MouseDown"}));
    controls::ucSliderTip* tip = ucSliderTipInstance();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->lblTip()->text(), "50");
    // Centred over the thumb, its bottom edge 2 pixels above the thumb.
    const QPoint origin = s->mapToGlobal(QPoint(0, 0));
    const int lw = tip->lblTip()->width();
    const int lh = tip->lblTip()->height();
    // The tip is the label plus 4 in width and 3 in height. QRect::bottom() is the last row
    // inside, top + height - 1, which gives 11 - 3 = 8 and leaves rows 9 and 10 free above the
    // thumb.
    EXPECT_EQ(tip->geometry(), QRect(origin.x() + 25 + (10 - lw - 4) / 2, origin.y() + 11 - lh - 5, lw + 4, lh + 3));
    EXPECT_EQ(tip->geometry().bottom(), origin.y() + 11 - 3);
    EXPECT_LE(std::abs(tip->geometry().center().x() - (origin.x() + 30)), 1);
    // Dragging updates the tip.
    Move(s, {41, 16}, Qt::LeftButton);
    // After the jump the thumb is held at its centre: 41 - 5 = 36, and 36 * 2 = 72.
    EXPECT_EQ(s->Value(), 72);
    EXPECT_EQ(tip->lblTip()->text(), "72");
    Release(s, {41, 16});
    EXPECT_EQ(ucSliderTipInstance(), nullptr);
}

TEST_F(SliderTest, DisabledPressStartsNothingButReleaseInsideClicks)
{
    ucSlider* s = Horizontal40();
    s->setEnabledProperty(false);
    Press(s, {30, 5});
    Move(s, {35, 5}, Qt::LeftButton);
    EXPECT_FALSE(s->Dragging());
    EXPECT_EQ(s->Value(), 0);
    EXPECT_EQ(ucSliderTipInstance(), nullptr);
    Release(s, {35, 5});
    // Click asks just for a release inside the control, not for a drag, while MouseUp needs a drag
    // that was started.
    EXPECT_EQ(events, QStringList({"Click"}));
}

TEST_F(SliderTest, ReleaseOutsideAfterADragRaisesMouseUpButNoClick)
{
    ucSlider* s = Horizontal40();
    Press(s, {5, 5});
    ASSERT_NE(ucSliderTipInstance(), nullptr);
    Move(s, {300, 5}, Qt::LeftButton);
    Release(s, {300, 5});
    EXPECT_EQ(events, QStringList({"MouseDown", "Change 10", "ArrivedLast", "MouseUp"}));
    EXPECT_EQ(ucSliderTipInstance(), nullptr);
    events.clear();
    // The edges: the last column is inside, one beyond is not.
    Release(s, {55, 0});
    Release(s, {56, 0});
    // The drawn rail cut the height from 30 to the thumb's 16, so row 16 is already outside. None
    // of the three releases ends a drag, so no MouseUp appears.
    Release(s, {0, 16});
    EXPECT_EQ(events, QStringList({"Click"}));
}

TEST_F(SliderTest, RightButtonPressDoesNothingAndItsReleaseEndsADrag)
{
    ucSlider* s = Horizontal40();
    Press(s, {30, 5}, Qt::RightButton);
    EXPECT_FALSE(s->Dragging());
    EXPECT_TRUE(events.isEmpty());
    Press(s, {5, 5});
    ASSERT_TRUE(s->Dragging());
    // The release is over the thumb and ends the drag, yet there is no Click: a right-button
    // release gives MouseUp alone.
    Release(s, {5, 5}, Qt::RightButton, Qt::LeftButton);
    EXPECT_FALSE(s->Dragging());
    EXPECT_EQ(events, QStringList({"MouseDown", "MouseUp"}));
    Move(s, {30, 5}, Qt::LeftButton); // no drag any more
    EXPECT_EQ(s->Value(), 0);
}

TEST_F(SliderTest, NoTravelOrNoOrientationSetsNoValue)
{
    ucSlider* s = Horizontal40();
    s->resize(16, 16); // the thumb as wide as the control
    // Travel is the divisor when a position is turned into a value, so zero travel has to leave
    // Value alone.
    ASSERT_EQ(s->Travel(), 0);
    Press(s, {12, 5});
    Move(s, {20, 5}, Qt::LeftButton);
    Release(s, {20, 5});
    EXPECT_EQ(s->Value(), 0);
    EXPECT_EQ(events.filter("Change"), QStringList());

    ucSlider* odd = Horizontal40();
    // Orientation accepts a number that is neither 0 nor 1; the mouse then sets no value.
    odd->setOrientation(2);
    Press(odd, {30, 5});
    Move(odd, {40, 5}, Qt::LeftButton);
    Release(odd, {40, 5});
    EXPECT_EQ(odd->Value(), 0);
}

TEST_F(SliderTest, VerticalSliderHasMinAtTheBottom)
{
    ucSlider* s = Make(); // vertical by default
    s->resize(30, 56);
    EXPECT_EQ(s->width(), 16); // a drawn rail takes the thumb's width
    ASSERT_EQ(s->Travel(), 40);
    EXPECT_FLOAT_EQ(s->ThumbTop(), 40);
    s->setValue(10);
    EXPECT_FLOAT_EQ(s->ThumbTop(), 0);
    // The centre at 50 would put the top at 42, which is clamped to 40. The hold stays at half the
    // thumb, 8, all the same: the next move to 30 gives top 22. A hold of 10, the distance after
    // clamping, would give 20 and the value 5.
    Press(s, {8, 50}); // off the thumb: its centre jumps to the pointer
    EXPECT_FLOAT_EQ(s->ThumbTop(), 40);
    EXPECT_EQ(s->Value(), 0);
    Move(s, {8, 30}, Qt::LeftButton); // top 22: (40 - 22) / 40 * 10 = 4.5, to 4
    EXPECT_EQ(s->Value(), 4);
    EXPECT_FLOAT_EQ(s->ThumbTop(), 24);
    controls::ucSliderTip* tip = ucSliderTipInstance();
    ASSERT_NE(tip, nullptr);
    const QPoint origin = s->mapToGlobal(QPoint(0, 0));
    const int lw = tip->lblTip()->width();
    const int lh = tip->lblTip()->height();
    // A vertical slider has its tip on the left: the tip is lw + 4 wide and starts lw + 6 before
    // the thumb, a gap of 2 pixels.
    EXPECT_EQ(tip->pos(), QPoint(origin.x() + 0 - lw - 6, origin.y() + 24 + (16 - lh - 4) / 2));
    Release(s, {8, 30});
}

TEST_F(SliderTest, LayoutSizesAndRailRectangle)
{
    struct Case {
        const char* what;
        int orientation, railStyle;
        QSize rail, thumb, start, size;
        controls::EdgeRect railRect;
        float thumbLeft, thumbTop;
    };
    // The rail runs from half a thumb inside one end to half a thumb inside the other, as 5 to 55
    // for a width of 60. Across the rail, the control takes the larger of picture and thumb, or
    // the thumb alone for a drawn rail.
    const Case cases[] = {
        {"horizontal picture rail", 0, 99, {60, 32}, {10, 10}, {100, 50}, {60, 32}, {5, 5, 55, 5}, 0, 11},
        {"horizontal rail lower than the thumb", 0, 99, {60, 6}, {10, 10}, {100, 50}, {60, 10}, {5, 5, 55, 5}, 0, 0},
        {"vertical picture rail", 1, 99, {20, 80}, {10, 10}, {100, 50}, {20, 80}, {5, 5, 5, 75}, 5, 70},
        {"horizontal drawn rail", 0, 0, {}, {10, 12}, {100, 50}, {100, 12}, {5, 6, 95, 6}, 0, 0},
        {"vertical drawn rail", 1, 2, {}, {10, 12}, {100, 50}, {10, 50}, {5, 6, 5, 44}, 0, 38},
        {"picture style without a picture", 0, 99, {}, {10, 12}, {100, 50}, {100, 12}, {5, 6, 95, 6}, 0, 0},
    };
    for (const Case& c : cases) {
        ucSlider* s = Make();
        s->setOrientation(c.orientation);
        s->resize(c.start);
        s->setSliderImage(Solid(c.thumb.width(), c.thumb.height(), 0xFFFFFFFF));
        // A default QSize is invalid, so the cases with {} get no rail picture at all.
        if (c.rail.isValid() && !c.rail.isEmpty())
            s->setRailImage(Solid(c.rail.width(), c.rail.height(), 0xFF000080));
        s->setRailStyle(c.railStyle);
        EXPECT_EQ(s->size(), c.size) << c.what;
        EXPECT_EQ(s->RailRect(), c.railRect) << c.what;
        EXPECT_FLOAT_EQ(s->ThumbLeft(), c.thumbLeft) << c.what;
        EXPECT_FLOAT_EQ(s->ThumbTop(), c.thumbTop) << c.what;
        delete s;
    }
}

TEST_F(SliderTest, DrawnRailAndThumbPixels)
{
    ucSlider* s = Horizontal40();
    s->setBackColor(0x123456);
    // The reference is kept through the changes below, so each repaint has to go to this same
    // surface.
    const gfx::Surface& px = s->Surface();
    // Thumb 16 x 16 at (0, 0): raised outer and inner borders, button face inside.
    EXPECT_EQ(px.GetPixel(0, 0), 0xE3E3E3u);   // 3-D light
    EXPECT_EQ(px.GetPixel(15, 0), 0x696969u);  // 3-D dark shadow wins the corner
    EXPECT_EQ(px.GetPixel(0, 15), 0x696969u);
    EXPECT_EQ(px.GetPixel(1, 1), 0xFFFFFFu);   // button highlight
    EXPECT_EQ(px.GetPixel(14, 14), 0xA0A0A0u); // button shadow
    EXPECT_EQ(px.GetPixel(7, 7), 0xF0F0F0u);   // button face
    EXPECT_EQ(px.GetPixel(30, 2), 0x123456u);  // background
    // The rail (8, 8)-(48, 8), sunken: a groove of four lines right of the thumb.
    EXPECT_EQ(px.GetPixel(30, 8), 0xA0A0A0u);  // outer top, button shadow
    // Top and bottom of the rail are both 8. A bottom line is drawn one pixel above its edge, so
    // the outer one falls at 7; the inner step moves the edges to 9 and 7, and its bottom line
    // falls at 6.
    EXPECT_EQ(px.GetPixel(30, 7), 0xFFFFFFu);  // outer bottom, button highlight
    EXPECT_EQ(px.GetPixel(30, 9), 0x696969u);  // inner top, dark shadow
    EXPECT_EQ(px.GetPixel(30, 6), 0xE3E3E3u);  // inner bottom, 3-D light
    // Rail style 4: no edge.
    s->setRailStyle(4);
    EXPECT_EQ(px.GetPixel(30, 8), 0x123456u);
    s->setValue(10);
    EXPECT_EQ(px.GetPixel(40, 0), 0xE3E3E3u);
    // The place the thumb left is painted over with the background.
    EXPECT_EQ(px.GetPixel(0, 0), 0x123456u);
}

TEST_F(SliderTest, StoredPropertiesRoundTripAndLoadPlacesTheThumbWithoutEvents)
{
    ucSlider* s = Volume();
    s->setValue(30);
    s->setShowValueTip(false);
    s->setBackColor(0x000000);
    platform::PropertyBag bag;
    s->WriteProperties(bag);
    EXPECT_EQ(bag.Keys(), QStringList({"BackColor", "SliderImage", "Orientation", "RailImage", "RailStyle",
                                       "ShowValueTip", "Max", "Value"}));
    events.clear();
    ucSlider* copy = Make(false); // hidden: no layout runs before the load
    // The size is set by hand because a hidden slider does not take it from the rail picture.
    copy->resize(60, 32);
    copy->ReadProperties(bag);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(copy->Value(), 30);
    EXPECT_EQ(copy->Max(), 100);
    EXPECT_EQ(copy->Range(), 100);
    EXPECT_FALSE(copy->ShowValueTip());
    // Loading places the thumb from the stored Value, 30 of 100. A layout would centre it across
    // the rail at 11; here the top is 15.4 until one runs.
    EXPECT_FLOAT_EQ(copy->ThumbLeft(), 50 * 0.3f);
    EXPECT_FLOAT_EQ(copy->ThumbTop(), 22 - 22 * 0.3f); // both formulas, whatever the orientation
    platform::PropertyBag again;
    copy->WriteProperties(again);
    EXPECT_EQ(again, bag);
    // No event at load: the next change to the loaded value raises nothing.
    copy->setValue(30);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SliderTest, DamagedDescriptionLoadsTheDefaultRange)
{
    struct Case {
        int min, max;
    };
    // Equal ends, reversed ends and a range too large for an int. Min and Max fall back together,
    // never one alone, and the stored Value is kept.
    const Case cases[] = {{5, 5}, {7, 3}, {INT_MIN, INT_MAX}};
    for (const Case& c : cases) {
        ucSlider* s = Make();
        s->ReadProperties(platform::PropertyBag{{"Min", c.min}, {"Max", c.max}, {"Value", 4}});
        EXPECT_EQ(s->Min(), 0);
        EXPECT_EQ(s->Max(), 10);
        EXPECT_EQ(s->Range(), 10);
        EXPECT_EQ(s->Value(), 4);
    }
}
