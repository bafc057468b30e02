/*
 * Builds Qt events and hands them to sendEvent, which returns after the widget has handled them,
 * so a test can check the reaction in its next line. No state is kept between calls: the caller
 * sends each step of a gesture, such as Press, Move with the held button, then Release.
 */
#pragma once
// Synthetic input for drawn-control tests: events are sent straight to the
// widget, so no window manager or pointer position is involved.
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace candytest {

// The position is in widget coordinates. Following Qt, button is the one that changed and buttons
// are those held after the event.
inline void Mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    Mouse(w, QEvent::MouseButtonPress, pos, b, b);
}
inline void Release(QWidget* w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    // The released button no longer counts as held.
    Mouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}
inline void DoubleClick(QWidget* w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    Mouse(w, QEvent::MouseButtonDblClick, pos, b, b);
}
inline void Move(QWidget* w, QPointF pos, Qt::MouseButtons held = Qt::NoButton,
                 Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Mouse(w, QEvent::MouseMove, pos, Qt::NoButton, held, mods);
}
inline void Leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}
inline void Key(QWidget* w, QEvent::Type type, int key, bool autoRepeat = false)
{
    // Return is the one key that carries text here; other keys arrive with an empty text.
    QKeyEvent e(type, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}
// Sends just the event; the widget's hasFocus() doesn't change.
inline void Focus(QWidget* w, bool in)
{
    QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(w, &e);
}

} // namespace candytest
