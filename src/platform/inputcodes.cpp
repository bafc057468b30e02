/*
 * Translates Qt's key, modifier and mouse button values into the small numbers the program's
 * events carry. The three functions keep no state, so a result depends on the arguments alone.
 * Input without a code gives 0, or adds no bit to a mask.
 */
#include "platform/inputcodes.h"

namespace platform {

int16_t VirtualKey(int key, bool keypad)
{
    // The keypad test must come before the plain digit range, which would also match: 7 on the
    // keypad gives 96 + 7 = 103, while 7 on the main row gives 55.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return int16_t(96 + (key - Qt::Key_0));
    // Qt numbers letters and digits by their ASCII capitals, so the value is already the code
    // (Key_A is 65).
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return int16_t(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return int16_t(key);
    // Qt numbers the function keys in one run, so F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return int16_t(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: return 0;
    }
}

int16_t ShiftState(Qt::KeyboardModifiers modifiers)
{
    // Each modifier has its own bit, so combinations add up: Shift with Alt gives 1 + 4 = 5.
    int16_t s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= 1;
    if (modifiers & Qt::ControlModifier)
        s |= 2;
    if (modifiers & Qt::AltModifier)
        s |= 4;
    return s;
}

int16_t MouseButtonState(Qt::MouseButtons buttons)
{
    // Left and middle held together give 1 + 4 = 5; other buttons add nothing.
    int16_t b = 0;
    if (buttons & Qt::LeftButton)
        b |= 1;
    if (buttons & Qt::RightButton)
        b |= 2;
    if (buttons & Qt::MiddleButton)
        b |= 4;
    return b;
}

} // namespace platform
