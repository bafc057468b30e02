// LynxGrid: the window hooks: focus, the mouse entering and leaving, the
// theme-change notice, the wheel over the scroll bars, keys typed into the
// text editor (the grid sees them first) and a bound editor's focus loss.
//
// The hooks work once the stored properties have been read at run time; each
// runs after the widget's own handling of the same event.
#include "grid/lynxgrid.h"

#include "platform/guard.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

void LynxGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (!input_.Hooked)
        return;
    platform::Guarded("LynxGrid::focusInEvent", [&] {
        if (enabled_ && !input_.HasFocus) {
            input_.HasFocus = true;
            if (!unicodeWindow_)
                DrawGrid(true);
        }
    });
}

void LynxGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (!input_.Hooked)
        return;
    platform::Guarded("LynxGrid::focusOutEvent", [&] {
        if (enabled_ && input_.HasFocus) {
            input_.HasFocus = false;
            if (!unicodeWindow_)
                DrawGrid(true);
        }
    });
}

void LynxGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() != QEvent::ThemeChange || !input_.Hooked || !themesAvailable_)
        return;
    platform::Guarded("LynxGrid::changeEvent", [&] { DrawGrid(true); });
    platform::Guarded("LynxGrid::ThemeChanged", [&] { emit ThemeChanged(); });
}

bool LynxGrid::viewportEvent(QEvent* event)
{
    const bool result = QAbstractScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Leave)
        platform::Guarded("LynxGrid::viewportEvent", [&] { HookMouseLeave(); });
    return result;
}

void LynxGrid::HookMouseMove()
{
    if (!input_.Hooked || input_.MouseInside)
        return;
    // Qt reports the leave by itself: no request is needed.
    input_.MouseInside = true;
    emit MouseEnter();
}

void LynxGrid::HookMouseLeave()
{
    if (!input_.Hooked || !input_.MouseInside)
        return;
    input_.MouseInside = false;
    DrawHeader();
    input_.HotHeaderCol = -1; // every header cell is normal again
    RefreshWindow();
    emit MouseLeave();
}

bool LynxGrid::BoundControlFocusLost(QObject* watched, QEvent* event)
{
    if (watched != edit_.Hooked.data() || event->type() != QEvent::FocusOut)
        return false;
    // Opening the control's own list takes the focus into the list: that is
    // still the edit.
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
        return false;
    if (!input_.MouseInside)
        CommitEdit();
    return false;
}

bool LynxGrid::eventFilter(QObject* watched, QEvent* event)
{
    try {
        if (watched == txtEdit_)
            return EditorEvent(event);
        if (watched == horizontalScrollBar() || watched == verticalScrollBar()) {
            if (event->type() == QEvent::Wheel) {
                // The wheel over a bar scrolls the grid as over the rows.
                auto* we = static_cast<QWheelEvent*>(event);
                we->accept();
                if (input_.Hooked)
                    WheelAction(we->angleDelta().y(), we->modifiers() & Qt::ControlModifier);
                return true;
            }
            return false;
        }
        if (edit_.Hooked && watched == edit_.Hooked.data())
            return BoundControlFocusLost(watched, event);
    } catch (...) {
        platform::ReportSwallowed("LynxGrid::eventFilter");
        return false;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
