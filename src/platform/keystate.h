#pragma once
// Whether the left Shift, the right Shift and the left Ctrl key are held,
// asked by click handlers at the moment of the click.
//
// The real answer comes from an application-wide event filter that follows
// key presses and releases by their native key codes (X11 keysyms), which
// tell the left key from the right one. Where a key event carries no native
// code (offscreen platform, synthetic events) the side cannot be told and a
// Shift or Ctrl counts as the left one. Everything held is forgotten when
// the application stops being the active one, because the releases go to
// another program then. Until Install runs, no key counts as held.
//
// Tests set a fake instead; it answers until ResetForTests.
#include <QObject>

namespace KeyState {

bool LeftShift();
bool RightShift();
bool LeftCtrl();

// Installs the event filter on the application (once; later calls do
// nothing). Needs the application object.
void Install();

// The filter itself; Install puts one on the application. Public so tests
// can feed one events of their own.
class Tracker : public QObject {
public:
    explicit Tracker(QObject* parent = nullptr) : QObject(parent) {}
    bool LeftShift() const { return leftShift_; }
    bool RightShift() const { return rightShift_; }
    bool LeftCtrl() const { return leftCtrl_; }
    void Clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool leftShift_ = false;
    bool rightShift_ = false;
    bool leftCtrl_ = false;
};

// ---- faking (tests) ----
struct Keys {
    bool leftShift = false;
    bool rightShift = false;
    bool leftCtrl = false;
};
// From now on the answers are these keys.
void SetFake(const Keys& keys);
// Real answers again, and nothing held in the installed filter.
void ResetForTests();

} // namespace KeyState
