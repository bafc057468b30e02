/*
 * Feeds made-up key events to the tracker that remembers which Shift and Ctrl keys are down, and
 * compares its answers as short strings. The tracker works as an event filter, first on a plain
 * object, then on the application, and finally through the global functions. Those share state
 * across the program, so the last test ends by resetting it.
 */
#include "platform/keystate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr quint32 kNoCode = 0;
constexpr quint32 kShiftL = 0xffe1, kShiftR = 0xffe2, kControlL = 0xffe3, kControlR = 0xffe4;

struct KeyStep {
    bool press;
    Qt::Key key;
    quint32 native;
};

void Send(QObject* to, const KeyStep& s)
{
    // The code travels as the native virtual key; scan code and native modifiers stay 0, so the
    // side can be told only from that one value.
    QKeyEvent e(s.press ? QEvent::KeyPress : QEvent::KeyRelease, s.key, Qt::NoModifier, 0, s.native, 0);
    QCoreApplication::sendEvent(to, &e);
}

// Packs three answers into one string so that a failure shows them together: false, true, true
// gives "-RC".
std::string Held(bool leftShift, bool rightShift, bool leftCtrl)
{
    return std::string(leftShift ? "L" : "-") + (rightShift ? "R" : "-") + (leftCtrl ? "C" : "-");
}

} // namespace

TEST(KeyState, NativeCodesTellLeftFromRightAndAnUnknownSideIsLeft)
{
    struct Case {
        const char* name;
        std::vector<KeyStep> steps;
        const char* held; // left Shift, right Shift, left Ctrl
    };
    // An unknown side is treated unevenly: a press without a code counts as left, but a release
    // without one clears both sides, so no Shift stays stuck down.
    const Case cases[] = {
        {"left shift", {{true, Qt::Key_Shift, kShiftL}}, "L--"},
        {"right shift", {{true, Qt::Key_Shift, kShiftR}}, "-R-"},
        {"shift without a code", {{true, Qt::Key_Shift, kNoCode}}, "L--"},
        {"right shift released", {{true, Qt::Key_Shift, kShiftR}, {false, Qt::Key_Shift, kShiftR}}, "---"},
        {"both, left released",
         {{true, Qt::Key_Shift, kShiftL}, {true, Qt::Key_Shift, kShiftR}, {false, Qt::Key_Shift, kShiftL}},
         "-R-"},
        {"release of unknown side lets both go",
         {{true, Qt::Key_Shift, kShiftL}, {true, Qt::Key_Shift, kShiftR}, {false, Qt::Key_Shift, kNoCode}},
         "---"},
        {"left ctrl", {{true, Qt::Key_Control, kControlL}}, "--C"},
        {"right ctrl is not the left one", {{true, Qt::Key_Control, kControlR}}, "---"},
        {"ctrl without a code", {{true, Qt::Key_Control, kNoCode}}, "--C"},
        {"right ctrl released while left held",
         {{true, Qt::Key_Control, kControlL}, {true, Qt::Key_Control, kControlR}, {false, Qt::Key_Control, kControlR}},
         "--C"},
        {"other keys change nothing", {{true, Qt::Key_A, 0x61}, {true, Qt::Key_Alt, 0xffe9}}, "---"},
    };
    for (const Case& c : cases) {
        // A new target and tracker for each case keep held keys from leaking into the next one.
        QObject target;
        KeyState::Tracker tracker;
        target.installEventFilter(&tracker);
        for (const KeyStep& s : c.steps)
            Send(&target, s);
        EXPECT_EQ(Held(tracker.LeftShift(), tracker.RightShift(), tracker.LeftCtrl()), c.held) << c.name;
    }
}

TEST(KeyState, KeysHeldWhenTheApplicationGoesInactiveAreLetGo)
{
    for (const QEvent::Type type : {QEvent::ApplicationStateChange, QEvent::ApplicationDeactivate}) {
        KeyState::Tracker tracker;
        // A filter on the application object sees events sent to other objects too, which is why
        // keys sent to the widget reach this tracker.
        qApp->installEventFilter(&tracker);
        QWidget w;
        Send(&w, {true, Qt::Key_Shift, kShiftR});
        Send(&w, {true, Qt::Key_Control, kControlL});
        ASSERT_EQ(Held(tracker.LeftShift(), tracker.RightShift(), tracker.LeftCtrl()), "-RC");
        if (type == QEvent::ApplicationStateChange) {
            // Becoming active is the same event type as going inactive, so the tracker must look
            // at the state it carries and not clear on the type alone.
            QApplicationStateChangeEvent active(Qt::ApplicationActive);
            QCoreApplication::sendEvent(qApp, &active);
            EXPECT_EQ(Held(tracker.LeftShift(), tracker.RightShift(), tracker.LeftCtrl()), "-RC") << "still ours";
            QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
            QCoreApplication::sendEvent(qApp, &inactive);
        } else {
            QEvent deactivate(QEvent::ApplicationDeactivate);
            QCoreApplication::sendEvent(qApp, &deactivate);
        }
        EXPECT_EQ(Held(tracker.LeftShift(), tracker.RightShift(), tracker.LeftCtrl()), "---") << type;
        qApp->removeEventFilter(&tracker);
    }
}

TEST(KeyState, InstalledFilterAnswersForTheWholeApplicationAndTheFakeOverridesIt)
{
    // Before the filter is installed the global query must answer false.
    EXPECT_FALSE(KeyState::RightShift());
    KeyState::Install();
    QWidget w;
    Send(&w, {true, Qt::Key_Shift, kShiftR});
    EXPECT_TRUE(KeyState::RightShift());
    EXPECT_FALSE(KeyState::LeftShift());

    // Right Shift is still held from the event above, so "L-C" shows that the fake replaces the
    // tracked keys; merging the two would give "LRC".
    KeyState::SetFake({true, false, true});
    EXPECT_EQ(Held(KeyState::LeftShift(), KeyState::RightShift(), KeyState::LeftCtrl()), "L-C");

    // The reset has to drop the tracked keys as well as the fake, otherwise the held right Shift
    // would show again as "-R-".
    KeyState::ResetForTests();
    EXPECT_EQ(Held(KeyState::LeftShift(), KeyState::RightShift(), KeyState::LeftCtrl()), "---");
}
