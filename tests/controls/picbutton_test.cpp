#include "controls/picbutton.h"
#include "platform/propertybag.h"
#include "support/skins_helpers.h"

#include <QImage>
#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using controls::QKPicButton;
using skinstest::ClickAt;
using skinstest::DoubleClick;
using skinstest::Leave;
using skinstest::Move;
using skinstest::Press;
using skinstest::Release;

namespace {

gfx::Picture Solid(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return gfx::Picture(img);
}

// A 20 x 10 button with four pictures told apart by their colour.
struct PicButtonTest : ::testing::Test {
    void SetUp() override
    {
        button = std::make_unique<QKPicButton>();
        button->setImageUp(up);
        button->setImageDown(down);
        button->setImageHot(hot);
        button->setImageDisabled(dis);
        // The handlers take their arguments by reference, as the signals pass them, so a handler
        // can change what the button sees next. These ones only read the button number.
        QObject::connect(button.get(), &QKPicButton::MouseDown, [this](short& b, short&, float&, float&) {
            events << QString("down %1").arg(b);
        });
        QObject::connect(button.get(), &QKPicButton::MouseMove, [this](short& b, short&, float&, float&) {
            events << QString("move %1").arg(b);
        });
        QObject::connect(button.get(), &QKPicButton::MouseUp, [this](short& b, short&, float&, float&) {
            events << QString("up %1").arg(b);
        });
        // Value is read while Click is being raised. "click 1" after a toggle therefore shows that
        // the value had already flipped before the event went out.
        QObject::connect(button.get(), &QKPicButton::Click, [this] { events << QString("click %1").arg(button->Value()); });
        QObject::connect(button.get(), &QKPicButton::DblClick, [this] { events << "dblclick"; });
    }
    // Compares with the fixture's own copies, not with the button's current holders. A picture
    // that was replaced in the button but is still on show keeps its old name, and one unknown to
    // the fixture gives "other".
    QString Shown() const
    {
        const gfx::Picture& p = button->ShownPicture();
        if (p == up)
            return "up";
        if (p == down)
            return "down";
        if (p == hot)
            return "hot";
        if (p == dis)
            return "dis";
        return p.IsNone() ? "none" : "other";
    }
    // The colours are ARGB: blue, green, red and grey. They must stay distinct, or Shown() would
    // report the first match. The common 20 x 10 size is what the tests' inside and outside points
    // rely on.
    gfx::Picture up = Solid(20, 10, 0xFF0000FF);
    gfx::Picture down = Solid(20, 10, 0xFF00FF00);
    gfx::Picture hot = Solid(20, 10, 0xFFFF0000);
    gfx::Picture dis = Solid(20, 10, 0xFF808080);
    std::unique_ptr<QKPicButton> button;
    QStringList events;
};

} // namespace

TEST(PicButton, NewInstanceDefaults)
{
    QKPicButton b;
    EXPECT_TRUE(b.Enabled());
    EXPECT_TRUE(b.ImageUp().IsNone());
    EXPECT_TRUE(b.ImageDown().IsNone());
    EXPECT_EQ(b.Style(), 0);
    EXPECT_EQ(b.Value(), 0);
    EXPECT_EQ(b.MaskColor(), 0xC0C0C0u);
    EXPECT_EQ(b.BackStyle(), 1);
    EXPECT_EQ(b.WindowBackStyle(), 1);
    EXPECT_EQ(b.WindowMaskColor(), 0xC0C0C0u);
    EXPECT_TRUE(b.MaskPicture().IsNone());
    // The size comes from ImageUp, so without a picture the button is empty.
    EXPECT_EQ(b.size(), QSize(0, 0));
    EXPECT_EQ(b.hwnd(), &b);
    platform::PropertyBag bag;
    b.WriteProperties(bag);
    // Properties at their defaults are not written, so a new instance stores nothing.
    EXPECT_TRUE(bag.IsEmpty());
}

TEST_F(PicButtonTest, ImageUpFixesTheSizeAndLaterResizesAreUndone)
{
    EXPECT_EQ(button->size(), QSize(20, 10));
    EXPECT_EQ(Shown(), "up");
    button->resize(50, 50);
    EXPECT_EQ(button->size(), QSize(20, 10));
    button->setImageUp(Solid(7, 5, 0xFF123456));
    EXPECT_EQ(button->size(), QSize(7, 5));
}

TEST_F(PicButtonTest, PushButtonPicturesAlongAPointerPath)
{
    // Each row starts from the state the row before it left, so rows cannot be reordered or
    // dropped freely. The held buttons are used for moves only; the expected picture and capture
    // are those after the step.
    struct Step {
        const char* what;
        char kind; // m move, p press, r release, l leave
        QPoint at;
        Qt::MouseButtons held;
        const char* shown;
        bool capture;
    };
    // Column 0 and row 0 count as outside while (19, 9), the last pixel, is inside. Hovering takes
    // the capture, the press from an uncaptured state does not, and the next drag move does. A
    // move with only the right button held changes neither picture nor capture.
    const Step steps[] = {
        {"hover", 'm', {5, 5}, {}, "hot", true},
        {"first column is outside", 'm', {0, 5}, {}, "up", false},
        {"back inside", 'm', {19, 9}, {}, "hot", true},
        {"first row is outside", 'm', {5, 0}, {}, "up", false},
        {"press", 'p', {5, 5}, Qt::LeftButton, "down", false},
        {"dragged out", 'm', {30, 5}, Qt::LeftButton, "up", true},
        {"dragged back", 'm', {5, 5}, Qt::LeftButton, "down", true},
        {"right button held", 'm', {30, 5}, Qt::RightButton, "down", true},
        {"release inside", 'r', {5, 5}, {}, "hot", false},
        {"hover again", 'm', {6, 6}, {}, "hot", true},
        {"leave", 'l', {}, {}, "up", false},
    };
    for (const Step& s : steps) {
        switch (s.kind) {
        case 'm': Move(button.get(), s.at, s.held); break;
        case 'p': Press(button.get(), s.at); break;
        case 'r': Release(button.get(), s.at); break;
        case 'l': Leave(button.get()); break;
        }
        EXPECT_EQ(Shown(), s.shown) << s.what;
        EXPECT_EQ(button->HasCapture(), s.capture) << s.what;
    }
    // Dragging out and back does not cancel the press: the whole path gives one click, and a push
    // button's Value stays 0.
    EXPECT_EQ(events.filter("click"), QStringList({"click 0"}));
    EXPECT_EQ(button->Value(), 0);
}

TEST_F(PicButtonTest, ToggleButtonFlipsValueOnEveryReleaseInside)
{
    button->setStyle(1);
    ClickAt(button.get(), {5, 5});
    EXPECT_EQ(button->Value(), 1);
    EXPECT_EQ(Shown(), "down");
    Move(button.get(), {6, 6});
    EXPECT_EQ(Shown(), "down"); // a toggled-on button keeps its picture on hover
    Press(button.get(), {5, 5});
    EXPECT_EQ(Shown(), "hot");
    Release(button.get(), {5, 5});
    EXPECT_EQ(button->Value(), 0);
    EXPECT_EQ(Shown(), "hot");
    // The host is not told that Value changed by a click.
    EXPECT_EQ(events, QStringList({"down 1", "up 1", "click 1", "move 0", "down 1", "up 1", "click 0"}));
}

TEST_F(PicButtonTest, PressInsideReleaseOutside)
{
    button->setStyle(1);
    Press(button.get(), {5, 5});
    Move(button.get(), {40, 40}, Qt::LeftButton);
    Release(button.get(), {40, 40});
    // The release outside still raises MouseUp, but there is no click and no toggle, and the
    // capture is given up.
    EXPECT_EQ(events, QStringList({"down 1", "move 1", "up 1"}));
    EXPECT_EQ(Shown(), "up");
    EXPECT_EQ(button->Value(), 0);
    EXPECT_FALSE(button->HasCapture());
}

TEST_F(PicButtonTest, DisabledButtonStillClicksButDoesNothingElse)
{
    button->setStyle(1);
    button->setEnabledProperty(false);
    EXPECT_EQ(Shown(), "dis");
    Move(button.get(), {5, 5});
    ClickAt(button.get(), {5, 5});
    DoubleClick(button.get(), {5, 5});
    Release(button.get(), {5, 5});
    EXPECT_EQ(events, QStringList({"click 0", "dblclick"}));
    EXPECT_EQ(Shown(), "dis");
    EXPECT_EQ(button->Value(), 0);
    EXPECT_FALSE(button->HasCapture());
}

TEST_F(PicButtonTest, ValueTwo)
{
    button->setStyle(1);
    button->setValue(2);
    EXPECT_EQ(Shown(), "up"); // other values leave the picture
    button->setEnabledProperty(true);
    EXPECT_EQ(Shown(), "up");
    Press(button.get(), {5, 5});
    EXPECT_EQ(Shown(), "hot");
    Release(button.get(), {5, 5});
    EXPECT_EQ(button->Value(), 1);
    EXPECT_EQ(Shown(), "down");

    platform::PropertyBag bag{{"Value", 2}, {"ImageUp", QVariant::fromValue(up)}};
    QKPicButton loaded;
    loaded.ReadProperties(bag);
    EXPECT_TRUE(loaded.ShownPicture().IsNone()); // loading with Value 2 shows nothing
}

TEST_F(PicButtonTest, StyleValueAndEnabledSets)
{
    QStringList changed;
    QObject::connect(button.get(), &QKPicButton::PropertyChanged, [&](const QString& n) { changed << n; });
    button->setValue(1);
    EXPECT_EQ(Shown(), "down");
    button->setStyle(5);
    EXPECT_EQ(Shown(), "up");
    EXPECT_EQ(button->Value(), 0);
    button->setEnabledProperty(false);
    button->setValue(1); // Value does not look at Enabled
    EXPECT_EQ(Shown(), "down");
    button->setEnabledProperty(true);
    EXPECT_EQ(Shown(), "down");
    button->setImageDown(hot); // holders only: the shown picture stays
    EXPECT_EQ(Shown(), "down");
    EXPECT_EQ(changed, QStringList({"Value", "Style", "Enabled", "Value", "Enabled", "ImageDown"}));
}

TEST_F(PicButtonTest, MaskColourAndBackStyleShapeTheWindow)
{
    // Up picture: a 20 x 10 mask-coloured field with a 4 x 2 block of blue.
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(0xFFC0C0C0);
    // The block covers x 2 to 5 and y 3 to 4, so (5, 4) is its last pixel and (6, 4) the first one
    // cut away.
    for (int y = 3; y < 5; ++y)
        for (int x = 2; x < 6; ++x)
            img.setPixel(x, y, 0xFF0000FF);
    const gfx::Picture masked(img);
    button->setImageUp(masked);
    EXPECT_FALSE(button->HasShape());
    button->setBackStyle(0);
    ASSERT_TRUE(button->HasShape());
    EXPECT_TRUE(button->InWindow(2, 3));
    EXPECT_TRUE(button->InWindow(5, 4));
    EXPECT_FALSE(button->InWindow(6, 4));
    EXPECT_FALSE(button->InWindow(0, 0));

    // The mask picture becomes ImageUp whichever picture is showing.
    Press(button.get(), {5, 5});
    EXPECT_EQ(Shown(), "down");
    // Mask colours hold blue in the high byte, unlike the image's ARGB pixels: 0xFF0000 here
    // matches pixels set as 0xFF0000FF. Inside and outside swap as a result.
    button->setMaskColor(0xFF0000); // blue is now the mask colour
    EXPECT_TRUE(button->MaskPicture() == masked);
    EXPECT_FALSE(button->InWindow(2, 3));
    EXPECT_TRUE(button->InWindow(0, 0));

    button->setBackStyle(1);
    EXPECT_FALSE(button->HasShape());
    EXPECT_EQ(button->WindowMaskColor(), 0xFF0000u);
}

TEST_F(PicButtonTest, StoredPropertiesRoundTrip)
{
    button->setStyle(1);
    button->setMaskColor(0x00FF00);
    button->setBackStyle(0);
    button->setEnabledProperty(false);
    platform::PropertyBag bag;
    button->WriteProperties(bag);
    EXPECT_EQ(bag.Keys(), QStringList({"Enabled", "ImageDown", "ImageHot", "ImageDisabled", "ImageUp", "Style",
                                       "MaskColor", "BackStyle"}));
    QKPicButton copy;
    copy.ReadProperties(bag);
    EXPECT_FALSE(copy.Enabled());
    EXPECT_TRUE(copy.ShownPicture() == dis);
    EXPECT_EQ(copy.Style(), 1);
    EXPECT_EQ(copy.MaskColor(), 0x00FF00u);
    EXPECT_EQ(copy.WindowBackStyle(), 0);
    EXPECT_EQ(copy.size(), QSize(20, 10));
    platform::PropertyBag again;
    copy.WriteProperties(again);
    EXPECT_EQ(again, bag);

    platform::PropertyBag on{{"Value", 1}, {"ImageUp", QVariant::fromValue(up)}, {"ImageDown", QVariant::fromValue(down)}};
    QKPicButton toggled;
    toggled.ReadProperties(on);
    EXPECT_TRUE(toggled.ShownPicture() == down);
}

TEST_F(PicButtonTest, HandlersCanChangeTheMouseUpPosition)
{
    button->setStyle(1);
    // A release inside that a handler moves outside does not toggle.
    auto c = QObject::connect(button.get(), &QKPicButton::MouseUp, [](short&, short&, float& x, float&) { x = -1; });
    ClickAt(button.get(), {5, 5});
    EXPECT_EQ(button->Value(), 0);
    EXPECT_EQ(events.filter("click"), QStringList({"click 0"})); // still a click of the window
    QObject::disconnect(c);
    events.clear();
    // A release outside that a handler moves inside toggles, and a toggle
    // always ends in a click.
    QObject::connect(button.get(), &QKPicButton::MouseUp, [](short&, short&, float& x, float& y) { x = y = 30; });
    // Positions are in twips, 15 to a pixel, so the handler's 30 means pixel (2, 2), inside the
    // button although the real release was at (60, 60).
    Press(button.get(), {5, 5});
    Release(button.get(), {60, 60});
    EXPECT_EQ(button->Value(), 1);
    EXPECT_EQ(events.filter("click"), QStringList({"click 1"}));
}

TEST_F(PicButtonTest, DoubleClickOnAToggleEndsEveryToggleInAClick)
{
    button->setStyle(1);
    Press(button.get(), {5, 5});
    Release(button.get(), {5, 5});
    // The second press arrives as a double click and raises DblClick in place of MouseDown. Its
    // release still toggles, taking Value from 1 back to 0.
    DoubleClick(button.get(), {5, 5});
    Release(button.get(), {5, 5});
    EXPECT_EQ(button->Value(), 0);
    EXPECT_EQ(events, QStringList({"down 1", "up 1", "click 1", "dblclick", "up 1", "click 0"}));

    // A push button's double click is one click.
    QKPicButton push;
    push.setImageUp(up);
    int clicks = 0;
    QObject::connect(&push, &QKPicButton::Click, [&] { ++clicks; });
    Press(&push, {5, 5});
    Release(&push, {5, 5});
    DoubleClick(&push, {5, 5});
    Release(&push, {5, 5});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PicButtonTest, CaptureIsReleasedWhenDisabledOrHidden)
{
    button->show();
    Move(button.get(), {5, 5});
    ASSERT_TRUE(button->HasCapture());
    button->setEnabledProperty(false);
    EXPECT_FALSE(button->HasCapture());
    button->setEnabledProperty(true);
    Move(button.get(), {5, 5});
    ASSERT_TRUE(button->HasCapture());
    button->hide();
    EXPECT_FALSE(button->HasCapture());
    EXPECT_EQ(Shown(), "up");
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(PicButtonTest, MouseEventArgumentsAreInTwips)
{
    float gotX = 0, gotY = 0;
    short gotShift = 0;
    QObject::connect(button.get(), &QKPicButton::MouseDown, [&](short&, short& shift, float& x, float& y) {
        gotX = x;
        gotY = y;
        gotShift = shift;
    });
    Press(button.get(), {3, 4}, Qt::LeftButton, {}, Qt::ShiftModifier | Qt::ControlModifier);
    // At 15 twips per pixel, (3, 4) becomes (45, 60). Shift counts 1 and Ctrl 2, which gives 3.
    EXPECT_FLOAT_EQ(gotX, 45);
    EXPECT_FLOAT_EQ(gotY, 60);
    EXPECT_EQ(gotShift, 3);
    Press(button.get(), {3, 4}, Qt::RightButton);
    EXPECT_EQ(events.last(), "down 2");
}
