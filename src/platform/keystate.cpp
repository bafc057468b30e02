/*
 * Follows Shift and Ctrl through an event filter on the application and answers from its flags, or
 * from the fake when one is set. The application owns the tracker, and the guarded pointer turns
 * null when it is destroyed, so a later Install can make a new one.
 */
#include "platform/keystate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <optional>

namespace KeyState {

namespace {

// X11 keysyms of the modifier keys.
constexpr quint32 kShiftL = 0xffe1;
constexpr quint32 kShiftR = 0xffe2;
constexpr quint32 kControlR = 0xffe4;

QPointer<Tracker> g_installed;
std::optional<Keys> g_fake;

} // namespace

void Tracker::Clear() { leftShift_ = rightShift_ = leftCtrl_ = false; }

// Qt may show the filter the same key event several times on its way to a widget. Flags are set,
// not counted, so repeats do no harm. The event itself is passed on.
bool Tracker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        const quint32 native = key->nativeVirtualKey();
        if (key->key() == Qt::Key_Shift) {
            // A press without a native code counts as left, while such a release clears both sides
            // so that neither stays stuck.
            if (native == kShiftR)
                rightShift_ = down;
            else if (native == kShiftL || down)
                leftShift_ = down;
            else
                leftShift_ = rightShift_ = false; // a release of a Shift whose side is not known
        } else if (key->key() == Qt::Key_Control && native != kControlR) {
            leftCtrl_ = down;
        }
        break;
    }
    case QEvent::ApplicationStateChange:
        if (static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
            Clear();
        break;
    case QEvent::ApplicationDeactivate:
        Clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void Install()
{
    if (g_installed || !QCoreApplication::instance())
        return;
    g_installed = new Tracker(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_installed);
}

bool LeftShift() { return g_fake ? g_fake->leftShift : (g_installed && g_installed->LeftShift()); }
bool RightShift() { return g_fake ? g_fake->rightShift : (g_installed && g_installed->RightShift()); }
bool LeftCtrl() { return g_fake ? g_fake->leftCtrl : (g_installed && g_installed->LeftCtrl()); }

void SetFake(const Keys& keys) { g_fake = keys; }

void ResetForTests()
{
    // Both steps are needed: without the second, keys held in the tracker would show through once
    // the fake is gone.
    g_fake.reset();
    if (g_installed)
        g_installed->Clear();
}

} // namespace KeyState
