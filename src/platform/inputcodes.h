#pragma once
// The numbers the program's events carry for keys, modifier keys and mouse
// buttons: virtual key codes (letters and digits as their capitals, F1 112,
// Esc 27, ...), the shift state (1 Shift, 2 Ctrl, 4 Alt) and the button
// state (1 left, 2 right, 4 middle).
#include <Qt>
#include <cstdint>

namespace platform {

// The virtual key code of a Qt key; keypad tells a key of the numeric keypad
// (digits 96 to 105, operators 106 to 111). 0 for keys without one.
int16_t VirtualKey(int qtKey, bool keypad = false);
int16_t ShiftState(Qt::KeyboardModifiers modifiers);
int16_t MouseButtonState(Qt::MouseButtons buttons);

} // namespace platform
