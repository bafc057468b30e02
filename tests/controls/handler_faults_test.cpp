// A handler connected to a control's event that fails stops at the
// control's event boundary: what stopped it is written to the debug log,
// the control goes on, and a fault that is not the program's own error
// fails the running test.
#include "controls/candybutton.h"
#include "controls/picbutton.h"
#include "controls/playbar.h"
#include "controls/slider.h"
#include "platform/ambient.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "support/skins_helpers.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QStringList>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using controls::CandyButton;
using controls::QKPicButton;
using controls::ucPlayBar;
using controls::ucSlider;
using skinstest::ClickAt;
using skinstest::DoubleClick;
using skinstest::Leave;
using skinstest::Move;
using skinstest::Press;
using skinstest::Release;

namespace {
// A 20 x 10 picture button (the window takes its picture's size).
void MakeButton(QKPicButton& button)
{
    QImage up(20, 10, QImage::Format_RGB32);
    up.fill(0xFF0000FF);
    button.setImageUp(gfx::Picture(up));
}
} // namespace

TEST(HandlerFaults, ProgramErrorsAreLoggedAtTheBoundaryAndTheControlGoesOn)
{
    QStringList log;
    platform::SetDebugLogObserver([&](const QString& t) { log << t; });
    auto raise = [] { platform::Raise(platform::ErrInvalidCall); };

    QKPicButton button;
    MakeButton(button);
    QObject::connect(&button, &QKPicButton::Click, raise);

    ucPlayBar bar;
    bar.show();
    QStringList keys;
    QObject::connect(&bar, &ucPlayBar::ButtonClick, [&](const QString& k) {
        keys << k;
        raise();
    });

    ucSlider slider;
    slider.setOrientation(0);
    slider.resize(56, 30);
    QObject::connect(&slider, &ucSlider::MouseDown, raise);

    struct Case {
        const char* where;
        std::function<void()> trigger;
    } cases[] = {
        {"QKPicButton::mouseReleaseEvent", [&] { ClickAt(&button, {5, 5}); }},
        {"ucPlayBar::PlayClick", [&] { ClickAt(bar.cmdQKPlay(), {10, 10}); }},
        {"ucPlayBar::PauseClick", [&] { ClickAt(bar.cmdQKPause(), {10, 10}); }},
        {"ucSlider::mousePressEvent", [&] { Press(&slider, {30, 5}); }},
    };
    for (const Case& c : cases) {
        log.clear();
        c.trigger();
        ASSERT_EQ(log.size(), 1) << c.where;
        EXPECT_EQ(log[0], QString::fromLatin1(c.where) + ": abandoned after error 5: Invalid procedure call or argument");
    }
    // The bar changed its buttons before telling, and took the second click.
    EXPECT_EQ(keys, QStringList({"Play", "Pause"}));
    EXPECT_TRUE(slider.Dragging());
    Release(&slider, {30, 5});
    EXPECT_FALSE(slider.Dragging());
}

TEST(HandlerFaults, CandyButtonEventsStopAtTheButtonsHandlers)
{
    QStringList log;
    platform::SetDebugLogObserver([&](const QString& t) { log << t; });
    platform::HostWindow window;
    window.resize(200, 100);
    auto* b = new CandyButton(&window);
    b->setGeometry(10, 10, 64, 22);
    b->ReadProperties(platform::PropertyBag{{"Style", 7}});
    window.show();
    auto raise = [] { platform::Raise(platform::ErrInvalidCall); };
    int clicks = 0;
    QObject::connect(b, &CandyButton::Click, [&] {
        ++clicks;
        raise();
    });
    QObject::connect(b, &CandyButton::MouseDown, raise);
    QObject::connect(b, &CandyButton::MouseEnter, raise);
    QObject::connect(b, &CandyButton::MouseLeave, raise);
    QObject::connect(b, &CandyButton::DblClick, raise);
    auto key = [&](QEvent::Type type) {
        QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(b, &e);
    };

    struct Case {
        const char* where;
        std::function<void()> trigger;
    } cases[] = {
        {"CandyButton::mousePressEvent", [&] { Press(b, {5, 5}); }},
        {"CandyButton::mouseReleaseEvent", [&] { Release(b, {5, 5}); }},
        {"CandyButton::mouseDoubleClickEvent", [&] { DoubleClick(b, {5, 5}); }},
        {"CandyButton::keyPressEvent", [&] { key(QEvent::KeyPress); }},
        {"CandyButton::keyReleaseEvent", [&] { key(QEvent::KeyRelease); }},
        {"CandyButton::mouseMoveEvent", [&] { Move(b, {20, 10}); }},
        {"CandyButton::leaveEvent", [&] { Leave(b); }},
    };
    for (const Case& c : cases) {
        log.clear();
        ASSERT_NO_THROW(c.trigger()) << c.where;
        ASSERT_EQ(log.size(), 1) << c.where;
        EXPECT_EQ(log[0], QString::fromLatin1(c.where) + ": abandoned after error 5: Invalid procedure call or argument");
    }
    platform::SetDebugLogObserver({});
    // The mouse click and the Enter key each reached the handler, and the
    // button still follows the pointer.
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(b->IsHover());
}

TEST(HandlerFaults, AFaultInAHandlerFailsTheRunningTest)
{
    QKPicButton button;
    MakeButton(button);
    QObject::connect(&button, &QKPicButton::Click, [] { throw std::logic_error("index out of range"); });
    EXPECT_NONFATAL_FAILURE(ClickAt(&button, {5, 5}),
                            "unexpected error swallowed in QKPicButton::mouseReleaseEvent: index out of range");
}
