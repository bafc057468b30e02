// The button's state machine, seen through a recording painter and the
// events it raises.
#include "controls/candybutton.h"
#include "platform/ambient.h"
#include "platform/propertybag.h"
#include "support/candy_events.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using controls::CandyButton;
using namespace candytest;

namespace {

class RecordingButton : public CandyButton {
public:
    using CandyButton::CandyButton;
    std::vector<int> painted;

protected:
    void PaintLook(int style, int state) override
    {
        painted.push_back(state);
        CandyButton::PaintLook(style, state);
    }
};

struct Fixture {
    platform::HostWindow window;
    RecordingButton* b;
    std::vector<std::string> events;

    explicit Fixture(const platform::PropertyBag& bag = platform::PropertyBag{{"Style", 7}})
    {
        window.resize(200, 100);
        b = new RecordingButton(&window);
        b->setGeometry(10, 10, 64, 22);
        b->ReadProperties(bag);
        window.show();
        QObject::connect(b, &CandyButton::Click, [this] { events.push_back("Click"); });
        QObject::connect(b, &CandyButton::DblClick, [this] { events.push_back("DblClick"); });
        QObject::connect(b, &CandyButton::MouseEnter, [this] { events.push_back("Enter"); });
        QObject::connect(b, &CandyButton::MouseLeave, [this] { events.push_back("Leave"); });
        QObject::connect(b, &CandyButton::MouseDown, [this](short btn, short sh, float x, float y) {
            events.push_back("Down " + std::to_string(btn) + " " + std::to_string(sh) + " " + std::to_string(int(x))
                             + " " + std::to_string(int(y)));
        });
        QObject::connect(b, &CandyButton::MouseUp, [this](short btn, short, float, float) {
            events.push_back("Up " + std::to_string(btn));
        });
        QObject::connect(b, &CandyButton::MouseMove, [this](short btn, short, float, float) {
            events.push_back("Move " + std::to_string(btn));
        });
        Reset();
    }
    void Reset()
    {
        b->painted.clear();
        events.clear();
    }
};

using States = std::vector<int>;
using Events = std::vector<std::string>;

} // namespace

TEST(CandyStates, FirstPaintComesFromShowOnlyAfterReading)
{
    platform::HostWindow window;
    auto* b = new RecordingButton(&window);
    b->setGeometry(0, 0, 40, 20);
    window.show();
    EXPECT_TRUE(b->painted.empty()); // not ready: nothing painted
    b->ReadProperties(platform::PropertyBag{{"Checked", true}});
    EXPECT_TRUE(b->painted.empty()); // reading does not paint
    b->resize(41, 20);
    EXPECT_EQ(b->painted, States{4}); // checked wins over normal
}

TEST(CandyStates, ClickPressAndReleaseInside)
{
    Fixture f;
    Move(f.b, {10, 10});
    EXPECT_EQ(f.events, (Events{"Move 0", "Enter"})); // the container's move handler runs first
    EXPECT_TRUE(f.b->IsHover());
    Press(f.b, {10, 10});
    Release(f.b, {10, 10});
    EXPECT_EQ(f.b->painted, (States{3, 1, 3}));
    EXPECT_EQ(f.events, (Events{"Move 0", "Enter", "Down 1 0 10 10", "Up 1", "Click"}));
    Leave(f.b);
    EXPECT_EQ(f.events.back(), "Leave");
    EXPECT_EQ(f.b->painted.back(), 2); // focused from the press
    EXPECT_FALSE(f.b->IsHover());
}

TEST(CandyStates, DragOffAndReleaseOutsideGivesNoClick)
{
    Fixture f;
    Move(f.b, {10, 10});
    Press(f.b, {10, 10});
    Move(f.b, {30, 12}, Qt::LeftButton); // still inside: no repaint
    Move(f.b, {-3, 12}, Qt::LeftButton);
    Release(f.b, {-3, 12});
    EXPECT_EQ(f.b->painted, (States{3, 1, 0, 2}));
    EXPECT_EQ(f.events, (Events{"Move 0", "Enter", "Down 1 0 10 10", "Move 1", "Move 1", "Up 1"}));
    // The leave that follows the release repaints focused and is reported.
    Leave(f.b);
    EXPECT_EQ(f.events.back(), "Leave");
    EXPECT_EQ(f.b->painted.back(), 2);
}

TEST(CandyStates, ReleaseOutsideTheRoundedShapeIsNoClick)
{
    Fixture f;
    Press(f.b, {10, 10});
    Release(f.b, {0, 0}); // the corner pixel is outside the window's shape
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "Click"), 0);
}

TEST(CandyStates, OnlyTheLeftButtonClicks)
{
    Fixture f;
    Press(f.b, {10, 10}, Qt::RightButton);
    Release(f.b, {10, 10}, Qt::RightButton);
    EXPECT_EQ(f.events, (Events{"Down 2 0 10 10", "Up 2"}));
    EXPECT_EQ(f.b->painted, (States{1, 2}));
}

TEST(CandyStates, DoubleClickRaisesOneClickAndOneDblClick)
{
    Fixture f;
    Press(f.b, {10, 10});
    Release(f.b, {10, 10});
    DoubleClick(f.b, {10, 10});
    Release(f.b, {10, 10});
    EXPECT_EQ(f.events, (Events{"Down 1 0 10 10", "Up 1", "Click", "DblClick", "Up 1"}));
    EXPECT_EQ(f.b->painted, (States{1, 2, 1, 2}));
}

TEST(CandyStates, HoverDoesNotStartWithThePrimaryButtonHeld)
{
    Fixture f;
    Move(f.b, {10, 10}, Qt::LeftButton);
    EXPECT_FALSE(f.b->IsHover());
    // A leave without a started hover is not reported.
    Leave(f.b);
    EXPECT_EQ(f.events, (Events{"Move 1"}));
    // Other buttons or keys held do start it.
    Move(f.b, {10, 10}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(f.b->IsHover());
    EXPECT_EQ(f.events.back(), "Enter");
    // The edge pixels do not count as over the button.
    Fixture g;
    Move(g.b, {0, 10});
    Move(g.b, {10, 0});
    Move(g.b, {64, 10});
    EXPECT_FALSE(g.b->IsHover());
}

TEST(CandyStates, EnterKeyPressesAndClicksOnRelease)
{
    Fixture f;
    Focus(f.b, true);
    Key(f.b, QEvent::KeyPress, Qt::Key_Return);
    Key(f.b, QEvent::KeyPress, Qt::Key_Return, true); // key repeat presses again
    Key(f.b, QEvent::KeyRelease, Qt::Key_Return, true); // but an auto-repeated release is no click
    Key(f.b, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_EQ(f.b->painted, (States{2, 1, 1, 2}));
    EXPECT_EQ(f.events, (Events{"Down 1 0 0 0", "Down 1 0 0 0", "Up 1", "Click"}));
    f.Reset();
    Key(f.b, QEvent::KeyPress, Qt::Key_Enter); // keypad Enter is Enter too
    Key(f.b, QEvent::KeyRelease, Qt::Key_Enter);
    EXPECT_EQ(f.events, (Events{"Down 1 0 0 0", "Up 1", "Click"}));
    f.Reset();
    Key(f.b, QEvent::KeyPress, Qt::Key_Space); // other keys do nothing
    Key(f.b, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_TRUE(f.events.empty());
    EXPECT_TRUE(f.b->painted.empty());
}

TEST(CandyStates, FocusPaintsFocusedUnlessHoveredOrChecked)
{
    Fixture f;
    Focus(f.b, true);
    EXPECT_TRUE(f.b->IsFocusedFlag());
    Focus(f.b, false);
    EXPECT_FALSE(f.b->IsFocusedFlag());
    Move(f.b, {10, 10});
    Focus(f.b, true); // hovered: no repaint
    Leave(f.b);       // leaving while focused paints focused
    EXPECT_EQ(f.b->painted, (States{2, 0, 3, 2}));
}

TEST(CandyStates, CheckedPaintsFourWhateverTheInput)
{
    Fixture f;
    f.b->setChecked(true);
    Move(f.b, {10, 10});
    Press(f.b, {10, 10});
    Release(f.b, {10, 10}); // checked: the release does not repaint
    Focus(f.b, false);      // nor do focus changes and the leave
    Focus(f.b, true);
    Leave(f.b);
    EXPECT_EQ(f.b->painted, (States{4, 4, 4})); // set, hover, press
    EXPECT_EQ(f.events, (Events{"Move 0", "Enter", "Down 1 0 10 10", "Up 1", "Click", "Leave"}));
    // Clearing Checked while the pointer is over the button shows hover.
    Move(f.b, {12, 10});
    f.b->painted.clear();
    f.b->setChecked(false);
    EXPECT_EQ(f.b->painted, States{3});
    f.b->setChecked(true);
    f.b->setCaption(QStringLiteral("x")); // setters repaint "normal", which is checked
    EXPECT_EQ(f.b->painted, (States{3, 4, 4}));
    f.b->setChecked(false);
    f.b->setCaption(QStringLiteral("y")); // normal, also while the pointer is over it
    EXPECT_EQ(f.b->painted, (States{3, 4, 4, 3, 0}));
}

TEST(CandyStates, DisabledButtonStillHoversButIgnoresInput)
{
    Fixture f(platform::PropertyBag{{"Style", 7}, {"Enabled", false}});
    Move(f.b, {10, 10});
    EXPECT_EQ(f.events, Events{"Enter"}); // no MouseMove while disabled
    Press(f.b, {10, 10});
    Release(f.b, {10, 10});
    DoubleClick(f.b, {10, 10});
    Release(f.b, {10, 10});
    Key(f.b, QEvent::KeyPress, Qt::Key_Return);
    Key(f.b, QEvent::KeyRelease, Qt::Key_Return);
    Focus(f.b, true); // the flag follows, the look does not
    EXPECT_TRUE(f.b->IsFocusedFlag());
    Leave(f.b);
    EXPECT_EQ(f.events, (Events{"Enter", "Leave"}));
    EXPECT_EQ(f.b->painted, (States{3, 2})); // the leave paints by the focus flag
    EXPECT_TRUE(f.b->isEnabled());
}

TEST(CandyStates, AClickThatHidesTheWindowEndsTheHover)
{
    // An OK button whose window closes on its click, the pointer still on it.
    Fixture f;
    QObject::connect(f.b, &CandyButton::Click, &f.window, &QWidget::hide);
    Move(f.b, {10, 10});
    Press(f.b, {10, 10});
    Release(f.b, {10, 10});
    EXPECT_FALSE(f.b->IsHover());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.events, (Events{"Move 0", "Enter", "Down 1 0 10 10", "Up 1", "Click", "Leave"}));
    f.window.show();
    f.Reset();
    Move(f.b, {12, 10}); // shown again, the pointer comes back
    EXPECT_EQ(f.events, (Events{"Move 0", "Enter"}));
    EXPECT_EQ(f.b->painted, States{3});
}

TEST(CandyStates, ClickHandlerMayDeleteTheButton)
{
    Fixture f;
    QPointer<CandyButton> guard(f.b);
    QObject::connect(f.b, &CandyButton::Click, f.b, [&] { delete guard.data(); });
    Press(f.b, {10, 10});
    Release(f.b, {10, 10});
    EXPECT_TRUE(guard.isNull());
}

TEST(CandyStates, MouseUpHandlerMayDeleteTheButtonBeforeTheEnterClick)
{
    Fixture f;
    QPointer<CandyButton> guard(f.b);
    QObject::connect(f.b, &CandyButton::MouseUp, f.b, [&] { delete guard.data(); });
    Key(f.b, QEvent::KeyPress, Qt::Key_Return);
    Key(guard, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "Click"), 0);
}
