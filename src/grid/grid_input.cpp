// LynxGrid: the current cell, the selection, hit tests and the keyboard.
#include "grid/lynxgrid.h"

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "platform/inputcodes.h"
#include "platform/text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace grid {

// Gives 0 when the key carries no character, and callers then skip the character step altogether.
int16_t CharCodeOf(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    if (m & Qt::AltModifier)
        return 0;
    const int key = e->key();
    // Ctrl with a letter gives its control code: Ctrl+A is 1, Ctrl+C is 3, Ctrl+Z is 26. Tested
    // before the text, which need not hold a usable character for these keys.
    if ((m & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return int16_t(key - Qt::Key_A + 1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0; // moves the focus
    default: break;
    }
    const QString text = e->text();
    // Just one UTF-16 unit fits in the result, so empty text, longer text and surrogate pairs give
    // 0.
    if (text.size() != 1)
        return 0;
    const QChar ch = text.at(0);
    if (ch.unicode() < 32 || ch.unicode() == 127)
        return 0;
    const int ansi = platform::AnsiCode(ch);
    // A 63 for anything but "?" is taken to mean that the code page lacks the character, and the
    // Unicode value is returned instead. Values above 32767 turn negative: U+9999 gives -26215.
    if (ansi != 63 || ch == QLatin1Char('?'))
        return int16_t(ansi);
    return int16_t(ch.unicode());
}

QChar CharOfCode(int16_t code)
{
    // Reverses CharCodeOf: the cast undoes the negative values, so -26215 is 39321 again, U+9999.
    // Codes below 256 are read through the ANSI code page and the others as Unicode.
    const auto u = uint16_t(code);
    if (u < 256)
        return platform::DecodeAnsi(QByteArray(1, char(u))).at(0);
    return QChar(u);
}

} // namespace grid

namespace {

// A letter or digit of the ANSI code page.
bool IsAnsiAlphaNumeric(qint16 code)
{
    const auto u = uint16_t(code);
    // Characters carried as Unicode values above 255 do not count, so they take no part in the
    // search by typing.
    if (u == 0 || u > 255)
        return false;
    return grid::CharOfCode(code).isLetterOrNumber();
}

} // namespace

// ---- set-up ----

void LynxGrid::InputSetup()
{
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int bar = 0; bar < 2; ++bar) {
        QScrollBar* sb = bar == 0 ? horizontalScrollBar() : verticalScrollBar();
        sb->installEventFilter(this);
        MirrorScrollBar(bar);
        // The bar's own step is replaced by the grid's scroll message before
        // the slider takes the new position.
        connect(sb, &QAbstractSlider::actionTriggered, this, [this, bar, sb](int action) {
            if (!input_.Hooked) {
                sb->setSliderPosition(bars_[bar].Pos());
                return;
            }
            int code = -1;
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub: code = 0; break;
            case QAbstractSlider::SliderSingleStepAdd: code = 1; break;
            case QAbstractSlider::SliderPageStepSub: code = 2; break;
            case QAbstractSlider::SliderPageStepAdd: code = 3; break;
            case QAbstractSlider::SliderMove: code = 5; break;
            case QAbstractSlider::SliderToMinimum: code = 6; break;
            case QAbstractSlider::SliderToMaximum: code = 7; break;
            default: break;
            }
            const QPointer<LynxGrid> self(this);
            if (code >= 0)
                platform::Guarded("LynxGrid::ScrollBarAction", [&] { ScrollAction(bar, code, sb->sliderPosition()); });
            if (self)
                sb->setSliderPosition(bars_[bar].Pos());
        });
        // Every other change of the bar's value (its context menu, code)
        // moves the rows too.
        connect(sb, &QAbstractSlider::valueChanged, this, [this, bar](int value) {
            platform::Guarded("LynxGrid::ScrollBarValueChanged", [&] { ScrollBarValueChanged(bar, value); });
        });
        connect(sb, &QAbstractSlider::sliderReleased, this, [this, bar] {
            if (!input_.Hooked)
                return;
            platform::Guarded("LynxGrid::ScrollBarReleased", [&] { ScrollAction(bar, 8); });
        });
    }
    txtEdit_->setMaxLength(std::numeric_limits<int>::max());
    txtEdit_->installEventFilter(this);
}

void LynxGrid::ResetInputState()
{
    // Rows and columns rest at -1 because 0 is a real position; the scroll direction rests at 0.
    mouseRow_ = -1;
    mouseCol_ = -1;
    input_.HeaderDownCol = -1;
    input_.DownRow = -1;
    input_.DragCol = -1;
    input_.ResizeCol = -1;
    input_.AutoScrollDirection = 0;
}

int32_t LynxGrid::HeaderHeightPx() const
{
    // The header's height from the metrics; before they are first computed,
    // the height they will give.
    return headerHeight_ > 0 ? headerHeight_ : DefaultRowHeight();
}

// ---- current cell and selection ----

bool LynxGrid::SetCurrentCell(int32_t row, int32_t col, bool scroll, bool force)
{
    ++trace_.SetCurrentCell;
    // False means nothing happened. With force, the signal and the scrolling are repeated even for
    // the cell that is already current, which GotoCell relies on.
    if (row == model_.Row && col == model_.Col && !force)
        return false;
    // Both fields are stored before the signal, so a handler that reads the current cell gets the
    // new one.
    model_.Col = col;
    model_.Row = row;
    emit RowColChanged();
    if (scroll || force) {
        // Horizontally the current column is brought into view one column
        // at a time; a step the bar does not take ends the walk.
        int32_t left = -1;
        int32_t right = 0;
        GetColumnExtent(model_.Col, left, right);
        if (left < 0) {
            // Walks left until the column starts beyond 0 or the bar is at its minimum. A start of
            // exactly 0 still takes one more step.
            while (left <= 0 && ScrollValue(0) > ScrollMin(0)) {
                const int32_t before = ScrollValue(0);
                setScrollValue(0, before - 1);
                if (ScrollValue(0) == before)
                    break;
                GetColumnExtent(model_.Col, left, right);
            }
        } else {
            const int32_t inner = viewport()->width();
            const int32_t width = model_.Column(model_.PhysicalCol(model_.Col)).WidthPx;
            // The right edge must lie inside the view, not on its border. In a view of 300, a
            // column at 250 with width 80 ends at 330; scrolling a column of 100 away moves it to
            // 150, and the walk ends at 230.
            while (inner <= left + width && ScrollValue(0) < bars_[0].MaxPos()) {
                const int32_t before = ScrollValue(0);
                setScrollValue(0, before + 1);
                if (ScrollValue(0) == before)
                    break;
                GetColumnExtent(model_.Col, left, right);
            }
        }
        if (ScrollValue(0) == ScrollMin(0))
            UpdateScrollBars();

        // Scrolls no further than needed. With top row 10 and 5 rows visible, row 17 makes 13 the
        // top row and so appears last, while row 8 becomes the top row itself.
        const int32_t v = ScrollValue(1);
        const int32_t n = ItemsVisible();
        if (model_.Row < v)
            setScrollValue(1, model_.Row);
        else if (model_.Row > v + n - 1)
            setScrollValue(1, model_.Row - n + 1);
        // Sent even if neither bar had to move.
        emit Scroll();
    }
    return true;
}

bool LynxGrid::SetSelectionRange(bool select, int32_t from, int32_t to)
{
    // Callers pass -1, -1 for all rows and -1 as the end for "to the last row". HandleKeyDown
    // takes a true result as a sign that the selection changed and needs a repaint.
    return model_.SetSelectionRange(select, from, to);
}

void LynxGrid::GotoCell(int32_t lRow, int32_t lCol)
{
    {
        // The hold ends with this block, so RefreshView runs after the selection, the current cell
        // and the row flag are all in place.
        RedrawSuspension hold(*this);
        SetSelectionRange(false, -1, -1);
        SetCurrentCell(lRow, lCol, true, true);
        grid::GridRow& row = model_.ItemRecord(lRow);
        // Set directly on the row, after the old selection is cleared; SelectionChanged is not
        // emitted here.
        row.Flags = SetFlag(row.Flags, grid::RowSelected, true);
    }
    RefreshView();
}

// ---- hit tests ----

int32_t LynxGrid::HitTestColumn(double x) const
{
    // Starts at the first column in view and returns a display position, not a stored index. The
    // sum is 64-bit so that many wide columns cannot overflow it.
    int64_t left = 0;
    for (int32_t c = ScrollValue(0); c >= 0 && size_t(c) < model_.ColOrder.size(); ++c) {
        const grid::GridColumn& col = model_.Column(model_.PhysicalCol(c));
        if (!col.Visible)
            continue;
        // A column owns its right edge but not its left. With widths 100 and 50, x = 100 hits the
        // first, 100.5 the second, and 0 hits nothing.
        if (left < x && x <= left + col.WidthPx)
            return c;
        left += col.WidthPx;
    }
    return -1;
}

int32_t LynxGrid::HitTestRow(double y) const
{
    int64_t top = 0;
    if (columnHeaders_) {
        top = HeaderHeightPx();
        // The header, its lower edge included, belongs to no row. -1 is also the answer below the
        // last row.
        if (y <= top)
            return -1;
    }
    // A scroll value below 0 is raised to 0, so the walk starts at a real row.
    for (int32_t r = std::max(ScrollValue(1), 0); r < model_.ItemCount; ++r) {
        const int32_t h = model_.ItemRecord(r).HeightPx;
        if (top < y && y <= top + h)
            return r;
        top += h;
    }
    return -1;
}

// ---- row and column steps ----

int32_t LynxGrid::PageRows() const
{
    // A grid too small for one row pages as one that shows one.
    return std::max(ItemsVisible(), 1);
}

int32_t LynxGrid::NextRow() const
{
    // From no row (-1) this gives row 0, and in an empty grid it stays at -1, because ItemCount -
    // 1 is then -1 too.
    return model_.Row == model_.ItemCount - 1 ? model_.Row : model_.Row + 1;
}

int32_t LynxGrid::PreviousRow() const
{
    // Without a current row the step goes to the first row (none when the
    // grid is empty).
    if (model_.Row < 0)
        return model_.ItemCount > 0 ? 0 : -1;
    return model_.Row == 0 ? 0 : model_.Row - 1;
}

int32_t LynxGrid::NextColumn() const
{
    return model_.Col == model_.LastColumn() ? model_.Col : model_.Col + 1;
}

int32_t LynxGrid::PreviousColumn() const
{
    // Having no current column leads to column 0, as does already being on it.
    return model_.Col <= 0 ? 0 : model_.Col - 1;
}

// ---- keyboard ----

void LynxGrid::HandleKeyDown(qint16& KeyCode, qint16 Shift)
{
    const bool shift = Shift & 1;
    const bool ctrl = Shift & 2;
    int32_t r = model_.Row;
    int32_t c = model_.Col;
    bool follow = true;
    bool consumed = false;
    bool forceRepaint = false;
    bool selectionTouched = false;
    const int32_t last = model_.ItemCount - 1;
    {
        RedrawSuspension hold(*this);
        switch (KeyCode) {
        case 13: // Enter
            follow = false;
            if ((editTrigger_ & 2) && StartEdit())
                consumed = true;
            break;
        case 27: // Esc: the edit ends and nothing is written back
            follow = false;
            if (editTrigger_ & 2) {
                HideEditor(false); // a bound control stays shown
                edit_.Editing = false;
            }
            break;
        case 113: // F2
            follow = false;
            if ((editTrigger_ & 4) && StartEdit())
                consumed = true;
            break;
        case 32: // Space
            follow = false;
            if (checkBoxes_ && model_.Row >= 0) {
                input_.KeyHandled = true;
                grid::GridRow& row = model_.ItemRecord(model_.Row);
                row.Flags = SetFlag(row.Flags, grid::RowChecked, !(row.Flags & grid::RowChecked));
                int32_t which = model_.Row;
                emit ItemCheck(which);
                consumed = true;
                forceRepaint = true;
            }
            break;
        case 65: // A
            follow = false;
            if (multiSelect_ && ctrl) {
                input_.KeyHandled = true;
                SetSelectionRange(true, -1, -1);
                emit SelectionChanged();
                consumed = true;
                forceRepaint = true;
            }
            break;
        case 38: // Up
        case 40: // Down
            if (CommitEdit()) {
                r = KeyCode == 38 ? PreviousRow() : NextRow();
                consumed = true;
                if (multiSelect_ && shift)
                    follow = false;
            }
            break;
        case 37: // Left
        case 39: // Right
            if (!edit_.Editing) {
                c = KeyCode == 37 ? PreviousColumn() : NextColumn();
                consumed = true;
            }
            break;
        case 33: // Page Up
            if (CommitEdit()) {
                if (model_.Row > 0) {
                    r = std::max(model_.Row - PageRows() + 1, 0);
                    setScrollValue(1, r);
                }
                consumed = true;
            }
            break;
        case 34: // Page Down
            if (CommitEdit()) {
                if (model_.Row < last) {
                    r = std::min(model_.Row + PageRows() - 1, last);
                    setScrollValue(1, r);
                }
                consumed = true;
            }
            break;
        case 36: // Home
            if (shift) {
                if (CommitEdit()) {
                    if (multiSelect_) {
                        SetSelectionRange(false, -1, -1);
                        // Rows 1 to the current one; row 0 is added as the
                        // new current row below. From row 0 (or none) there
                        // is nothing between.
                        if (model_.Row >= 1)
                            SetSelectionRange(true, 1, model_.Row);
                        emit SelectionChanged();
                        selectionTouched = true;
                        follow = false;
                    }
                    r = 0;
                    setScrollValue(1, ScrollMin(1));
                    consumed = true;
                }
            } else if (ctrl) {
                if (CommitEdit()) {
                    r = 0;
                    setScrollValue(1, ScrollMin(1));
                    consumed = true;
                }
            } else if (!edit_.Editing) {
                c = 0;
                setScrollValue(0, ScrollMin(0));
                consumed = true;
            }
            break;
        case 35: // End
            if (shift) {
                if (CommitEdit()) {
                    if (multiSelect_) {
                        SetSelectionRange(false, -1, -1);
                        SetSelectionRange(true, model_.Row, -1);
                        emit SelectionChanged();
                        selectionTouched = true;
                        follow = false;
                    }
                    r = last;
                    setScrollValue(1, ScrollMax(1));
                    consumed = true;
                }
            } else if (ctrl) {
                if (CommitEdit()) {
                    r = last;
                    setScrollValue(1, ScrollMax(1));
                    consumed = true;
                }
            } else if (!edit_.Editing) {
                c = model_.LastColumn();
                setScrollValue(0, ScrollMax(0));
                consumed = true;
            }
            break;
        default:
            follow = false;
            if (!edit_.Editing && (editTrigger_ & 32) && StartEdit())
                consumed = true;
            break;
        }
    }

    if (!consumed) {
        qint16 shiftArg = Shift;
        emit KeyDown(KeyCode, shiftArg);
        return;
    }
    KeyCode = 0;
    if (follow && r != model_.Row && SetSelectionRange(false, -1, -1))
        selectionTouched = true;
    if (r >= 0) {
        grid::GridRow& row = model_.ItemRecord(r);
        if (!(row.Flags & grid::RowSelected)) {
            row.Flags = SetFlag(row.Flags, grid::RowSelected, true);
            selectionTouched = true;
            emit SelectionChanged();
        }
    }
    const bool changed = SetCurrentCell(r, c, true, false);
    if (changed || selectionTouched || forceRepaint)
        Repaint();
}

void LynxGrid::HandleKeyPress(qint16& KeyAscii)
{
    if (!enabled_)
        return;
    // HandleKeyDown has already dealt with these two keys under the same bit, so the host gets no
    // KeyPress for them.
    if ((KeyAscii == 13 || KeyAscii == 27) && (editTrigger_ & 2)) {
        KeyAscii = 0;
        return;
    }
    if (!input_.KeyHandled && !edit_.Editing && IsAnsiAlphaNumeric(KeyAscii)) {
        const uint32_t now = platform::Clock::Instance().TickCount();
        // Unsigned subtraction stays right when the counter wraps: from 4294967000 to 500 is 796,
        // so the search text is still extended. After a gap above 999 a new search begins.
        if (now - input_.SearchTime > 999)
            input_.SearchText = grid::CharOfCode(KeyAscii);
        else
            input_.SearchText += grid::CharOfCode(KeyAscii);
        input_.SearchTime = now;
        // Mode 4 needs the same first letter and a text not below the one typed. Typing "be" finds
        // "Bob", as "BOB" is not below "BE". Without a match the view stays where it is.
        const int32_t found = FindItem(input_.SearchText, searchColumn_, 4, false);
        if (found >= 0)
            setTopRow(found);
    }
    emit KeyPress(KeyAscii);
}

void LynxGrid::HandleKeyUp(qint16& KeyCode, qint16 Shift)
{
    input_.KeyHandled = false;
    qint16 shiftArg = Shift;
    emit KeyUp(KeyCode, shiftArg);
}

void LynxGrid::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    const QPointer<LynxGrid> self(this);
    platform::Guarded("LynxGrid::keyPressEvent", [&] {
        qint16 code = platform::VirtualKey(event->key(), event->modifiers() & Qt::KeypadModifier);
        const qint16 shift = platform::ShiftState(event->modifiers());
        if (code != 0)
            HandleKeyDown(code, shift);
        qint16 ch = grid::CharCodeOf(event);
        if (self && ch != 0)
            HandleKeyPress(ch);
    });
}

void LynxGrid::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (event->isAutoRepeat())
        return;
    platform::Guarded("LynxGrid::keyReleaseEvent", [&] {
        qint16 code = platform::VirtualKey(event->key(), event->modifiers() & Qt::KeypadModifier);
        if (code != 0)
            HandleKeyUp(code, platform::ShiftState(event->modifiers()));
    });
}
