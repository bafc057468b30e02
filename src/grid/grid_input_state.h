#pragma once
// The grid's input, editing and scroll-bar state, kept apart from the data
// model. ScrollBarModel is pure: it holds one bar's range, page and position
// with the rules of the classic desktop scroll bar (the position stays within
// minimum .. maximum - page + 1), and the grid mirrors it onto its QScrollBar.
#include <QPointer>
#include <QString>
#include <QWidget>

class QKeyEvent;
#include <algorithm>
#include <cstdint>

namespace grid {

class ScrollBarModel {
public:
    int32_t Min() const { return min_; }
    // The stored maximum (it includes the page).
    int32_t Max() const { return max_; }
    int32_t Page() const { return page_; }
    int32_t Pos() const { return pos_; }
    // The largest position the bar allows.
    int32_t MaxPos() const { return std::max(min_, max_ - std::max(page_ - 1, 0)); }

    // The platform's set-range, set-page and set-position calls: each keeps
    // the page within the range and the position within its limits.
    void SetRange(int32_t min, int32_t max);
    void SetPage(int32_t page);
    void SetPos(int32_t pos);

    // Wrapper rules: the maximum given is stored with the page added; a new
    // page moves the stored maximum with it.
    void SetScrollMax(int32_t value) { SetRange(min_, value + page_); }
    void SetLargeChange(int32_t value);

    int32_t SmallChange = 1;
    bool Visible = false;
    int32_t Style = 0;

private:
    void Clamp();
    int32_t min_ = 0;
    int32_t max_ = 0;
    int32_t page_ = 0;
    int32_t pos_ = 0;
};

// Mouse, keyboard and window-hook state.
struct InputState {
    int32_t HeaderDownCol = -1; // header cell pressed by the left button
    int32_t DownRow = -1;       // row under the last press; -1 header or none
    int32_t DownX = 0;
    bool ButtonDown = false;    // left button down over the grid, mouse captured
    bool Captured = false;
    int32_t DragCol = -1;       // header being dragged
    int32_t ResizeCol = -1;     // column whose right border the pointer rests on
    int32_t ResizeLeft = 0;
    int32_t AutoScrollDirection = 0; // 0 none, 1 up, 2 down
    int32_t AutoScrollRow = -1;      // the row the automatic scrolling reached, until a move selects
    int AutoScrollRunning = 0;       // bit 1 up, bit 2 down: loops on the stack
    int32_t HotHeaderCol = -1;       // header cell drawn hot
    bool SizingPointer = false;      // the west-east sizing pointer is shown
    bool KeyHandled = false;
    QString SearchText;
    uint32_t SearchTime = 0;
    bool DoubleClicked = false;  // the press just handled was a double click
    bool RowCheckPress = false;  // the last press toggled a row check box
    // Window hooks.
    bool Hooked = false;
    bool HasFocus = false;
    bool MouseInside = false;
    int WheelRest = 0;           // wheel distance short of a whole notch
};

// The open in-place edit.
struct EditState {
    bool Editing = false;
    int32_t Row = -1;    // display row and column being edited
    int32_t Col = -1;
    bool BoundEdit = false;        // a bound host control edits, not the text editor
    QPointer<QWidget> Bound;       // that control
    bool BoundMoved = false;       // it was moved into the grid's container
    QPointer<QWidget> Hooked;      // the bound control whose focus loss we watch
    bool Committing = false;       // inside CommitEdit, while the host decides
};

// The character code of a key press: the ANSI code for characters
// Windows-1252 holds, else the UTF-16 unit; Ctrl with a letter gives 1 to 26,
// Backspace 8, Enter 13, Esc 27; Alt combinations, Tab and keys without text
// give no character (0).
int16_t CharCodeOf(const QKeyEvent* event);
// The character a code stands for.
QChar CharOfCode(int16_t code);

} // namespace grid
