// LynxGrid: the mouse: presses, moves and releases over rows and headers,
// clicks and double clicks, column drag and resize, and the automatic
// scrolling while a selection is dragged past the top or bottom.
//
// Qt delivers a double click as press, release, double click, release; the
// double click takes the place of the second press, so the events the host
// sees are MouseDown, MouseUp, Click, DblClick, MouseUp.
#include "grid/lynxgrid.h"

#include "platform/clock.h"
#include "platform/guard.h"
#include "platform/inputcodes.h"
#include "platform/text.h"

#include <QApplication>
#include <QMouseEvent>


// ---- press ----

void LynxGrid::HandleMouseDown(qint16 Button, qint16 Shift, float x, float y)
{
    // Hit tests and selection below need a row to work on, so an empty or locked grid ignores the
    // press, and so does a call without a button.
    if (Button == 0 || locked_ || model_.ItemCount == 0)
        return;
    // A press can arrive while AutoScroll is still looping, because that loop processes events. A
    // direction of 0 fails its loop condition and ends it. A row reached by an earlier drag must
    // not be taken for this one's.
    input_.AutoScrollDirection = 0;
    input_.AutoScrollRow = -1;
    input_.RowCheckPress = false;
    // The result is a display column, or -1 when no column is hit. It has to go through
    // PhysicalCol before it can index a column record.
    const int32_t hc = HitTestColumn(x);
    input_.DownRow = HitTestRow(y);
    input_.DownX = platform::CLng(x);
    const int32_t down = input_.DownRow;

    // The other buttons select the one row under the pointer, even with multiple selection on.
    // They return before ButtonDown is set, so they cannot start a drag selection, and CommitEdit
    // is asked only when a row was really hit.
    if (Button != 1) {
        if (down >= 0 && CommitEdit()) {
            SetCurrentCell(down, hc, false, false);
            SetSelectionRange(false, -1, -1);
            SetSelectionRange(true, down, down);
            Repaint();
            emit SelectionChanged();
        }
        return;
    }

    input_.Captured = true;
    input_.ButtonDown = true;
    // Over a column edge SizingPointer is already set by HandleMouseMove. HeaderDownCol then stays
    // unset, so the release ends a resize and is not taken for a click on the header.
    if (y < HeaderHeightPx()) {
        if (!input_.SizingPointer) {
            input_.HeaderDownCol = hc;
            if (hc != -1) {
                DrawHeaderCell(hc, HeaderPressed);
                RefreshWindow();
            }
        }
        return;
    }
    // If the open edit cannot be committed, selection and current cell stay as they are and the
    // press does nothing more.
    if (down < 0 || !CommitEdit())
        return;

    // The row check box lives left of display column 0, drawn only while
    // that column is shown.
    const bool checkZone = checkBoxes_ && ScrollValue(0) == 0 && !model_.ColOrder.empty()
                           && model_.Column(model_.PhysicalCol(0)).Visible;
    if (x <= 15 && checkZone) {
        // With ButtonDown cleared, moving on with the button held neither selects rows nor
        // scrolls. RowCheckPress tells HandleMouseUp to leave the current cell alone.
        input_.ButtonDown = false;
        input_.RowCheckPress = true;
        grid::GridRow& row = model_.ItemRecord(down);
        row.Flags = SetFlag(row.Flags, grid::RowChecked, !(row.Flags & grid::RowChecked));
        int32_t which = down;
        emit ItemCheck(which);
        Repaint();
        return;
    }

    bool boxHit = false;
    if (hc >= 0 && model_.Column(model_.PhysicalCol(hc)).ColType == grid::TypeCheckBox && CanEdit()) {
        const int32_t top = RowTop(down);
        const PxRect box = GetAlignedRect(down, model_.PhysicalCol(hc), top, AlignedCheckBox);
        if (x >= box.Left && x <= box.Right && y >= box.Top && y <= box.Bottom) {
            // The hit counts for the repaint even if the host cancels the change. The cell is
            // looked up after RequestEdit has returned, so the reference is not held across the
            // host's handler.
            boxHit = true;
            bool cancel = false;
            emit RequestEdit(down, hc, cancel);
            if (!cancel) {
                grid::GridCell& cell = model_.CellAt(down, hc);
                cell.Flags = SetFlag(cell.Flags, grid::CellChecked, !(cell.Flags & grid::CellChecked));
            }
        }
    }

    // Bit 1 of the state is Shift and bit 2 is Ctrl. With both down (3) and multiple selection on,
    // the Shift branch is tested first and wins.
    const bool shift = Shift & 1;
    const bool ctrl = Shift & 2;
    // Read before the deselecting calls below, since the Ctrl branches must toggle the state the
    // row had before the press.
    const bool selected = model_.ItemRecord(down).Flags & grid::RowSelected;
    bool selectionChanged = false;
    // The range starts at the current row, which SetCurrentCell moves only further down. With row
    // 3 current, a Shift press on row 7 selects 3 to 7.
    if (multiSelect_ && shift) {
        SetSelectionRange(false, -1, -1);
        SetSelectionRange(true, model_.Row, down);
        selectionChanged = true;
    } else if (multiSelect_ && ctrl) {
        SetSelectionRange(!selected, down, down);
        selectionChanged = true;
    } else if (!multiSelect_ && ctrl) {
        // In single selection Ctrl can also take away the only selected row, which leaves the grid
        // with no selection.
        SetSelectionRange(false, -1, -1);
        SetSelectionRange(!selected, down, down);
        selectionChanged = true;
    } else if (!multiSelect_ && selected) {
        // a plain click on the selected row changes nothing
    } else {
        SetSelectionRange(false, -1, -1);
        SetSelectionRange(true, down, down);
        selectionChanged = true;
    }
    const bool changed = SetCurrentCell(down, hc, false, false);
    // A selection change shows even when the current cell stays.
    if (changed || boxHit || selectionChanged)
        Repaint();
    if (selectionChanged)
        emit SelectionChanged();
}

// ---- move ----

void LynxGrid::HandleMouseMove(qint16 Button, qint16 Shift, float x, float y)
{
    if (locked_ || model_.ItemCount == 0)
        return;
    // These two members outlive the move: HandleMouseUp, HandleClick and HandleDblClick take the
    // cell from them and do not hit test for it again.
    mouseCol_ = HitTestColumn(x);
    mouseRow_ = HitTestRow(y);
    const int32_t header = HeaderHeightPx();

    // The pressed header looks pressed only while the pointer is over it. Dragging off shows it
    // normal, coming back shows it pressed again, matching the release, which counts only on the
    // same header.
    if (input_.HeaderDownCol != -1) {
        const bool over = mouseRow_ == -1 && mouseCol_ == input_.HeaderDownCol;
        DrawHeaderCell(input_.HeaderDownCol, over ? HeaderPressed : HeaderNormal);
        RefreshWindow();
    }

    // Redrawn only when the pointer changes column or leaves the header, so moves inside one
    // header cell cost no drawing.
    if (Button == 0 && hotHeaderTracking_) {
        if (y >= header && input_.HotHeaderCol != -1) {
            DrawHeader();
            input_.HotHeaderCol = -1; // every header cell is normal again
        } else if (y < header && mouseCol_ != input_.HotHeaderCol) {
            DrawHeader();
            DrawHeaderCell(mouseCol_, HeaderHot);
            input_.HotHeaderCol = mouseCol_;
        }
    }

    // Several buttons may be held during a move, hence the bit test. A resize goes before a row
    // drag, and a column drag is possible only when the press hit no row.
    if (Button & 1) {
        if (input_.ResizeCol >= 0) {
            // ResizeLeft is the column's left edge, found while hovering. With the edge at 100 and
            // the pointer at 210 the width becomes 110. Results of 1 or less are ignored, so a
            // column cannot be dragged to nothing.
            const int32_t w = platform::CLng(x - input_.ResizeLeft);
            if (w > 1) {
                grid::GridColumn& col = model_.Column(model_.PhysicalCol(input_.ResizeCol));
                // The pixel width and the scaled width describe the same size and must change
                // together, before the repaint and the signal.
                col.WidthPx = w;
                col.Width = PixelsToScaleX(w);
                Repaint();
                int32_t which = input_.ResizeCol;
                int32_t move = col.MoveControl;
                emit ColumnSizeChanged(which, move);
                if (edit_.Editing)
                    PlaceEditor();
            }
        } else if (input_.DownRow != -1) {
            // Above the viewport the rows scroll up (1), below it they scroll down (2). AutoScroll
            // may not return until the drag is over, and it runs host handlers on the way.
            if (y < 0 && input_.ButtonDown) {
                AutoScroll(1);
                return; // the grid may be gone
            } else if (y > viewport()->height() && input_.ButtonDown) {
                AutoScroll(2);
                return;
            } else if (!(Shift & 1) && input_.ButtonDown && mouseRow_ >= 0) {
                // The first move back over the rows only stops the scrolling and keeps the
                // selection it made. Selecting by pointer resumes with the next move.
                if (input_.AutoScrollDirection != 0) {
                    input_.AutoScrollDirection = 0;
                } else {
                    input_.AutoScrollRow = -1; // the pointer's row again
                    SetSelectionRange(false, -1, -1);
                    // After a press on row 4 and a drag to row 6, multiple selection covers 4 to
                    // 6, while single selection has row 6 alone. Clearing first lets the range
                    // shrink when the pointer turns back.
                    SetSelectionRange(true, multiSelect_ ? input_.DownRow : mouseRow_, mouseRow_);
                    if (SetCurrentCell(mouseRow_, mouseCol_, false, false)) {
                        emit SelectionChanged();
                        Repaint();
                    }
                }
            }
        } else if (columnDrag_) {
            DrawHeader();
            input_.HotHeaderCol = -1; // every header cell is normal again
            // The first move with the button held turns a header press into a column drag. The
            // release is then handled as a drop, and the sort and ColumnClick branch is not
            // reached.
            if (input_.HeaderDownCol >= 0 && input_.DragCol == -1)
                input_.DragCol = input_.HeaderDownCol;
            if (input_.DragCol != -1) {
                grid::GridColumn& col = model_.Column(model_.PhysicalCol(input_.DragCol));
                col.LeftPx = platform::CLng(col.LeftPx + (x - input_.DownX));
            }
        }
    }

    if (Button == 0 && mouseRow_ == -1) {
        // Both are worked out afresh while no button is down, then kept through the press and the
        // drag that follows.
        input_.ResizeLeft = 0;
        input_.ResizeCol = -1;
        if (allowUserResizing_ == 1 || allowUserResizing_ == 4) {
            bool sizing = false;
            int64_t right = 0;
            // Starts at the first scrolled column and adds up visible widths. With widths 100 and
            // 80 and x at 178, the edge at 100 is too far off, but 180 is less than 4 pixels away:
            // column 1 is picked with ResizeLeft 100. Where two edges lie close together, the left
            // one wins.
            for (int32_t c = ScrollValue(0); c >= 0 && size_t(c) < model_.ColOrder.size(); ++c) {
                const grid::GridColumn& col = model_.Column(model_.PhysicalCol(c));
                if (!col.Visible)
                    continue;
                right += col.WidthPx;
                if (right - 4 < x && x < right + 4) {
                    input_.ResizeCol = c;
                    sizing = true;
                    break;
                }
                // Added only after the edge test has failed, so that on a hit the sum still stops
                // at the left edge of the column found.
                input_.ResizeLeft += col.WidthPx;
            }
            // The cursor is touched only when the state changes. HandleMouseDown reads the same
            // flag to tell a resize from a header press.
            if (sizing != input_.SizingPointer) {
                input_.SizingPointer = sizing;
                if (sizing)
                    viewport()->setCursor(Qt::SizeHorCursor);
                else
                    viewport()->unsetCursor();
            }
        }
    }
}

// ---- release ----

void LynxGrid::HandleMouseUp(qint16 Button, qint16 Shift, float x, float y)
{
    // Clears the gesture on leaving the function by whichever return, and after the body has read
    // the state. It is set up before the button test, so releasing another button ends the gesture
    // too. DownRow is not cleared, which is why the row drag also checks ButtonDown.
    struct EndGesture {
        grid::InputState& s;
        ~EndGesture()
        {
            s.HeaderDownCol = -1;
            s.DragCol = -1;
            s.ResizeCol = -1;
            s.ButtonDown = false;
            s.AutoScrollDirection = 0;
            s.AutoScrollRow = -1;
        }
    } end{input_};

    if (Button != 1)
        return;
    input_.Captured = false;
    const int32_t hc = HitTestColumn(x);
    const int32_t hr = HitTestRow(y);

    if (input_.DragCol >= 0) {
        if (hc >= 0) {
            // An open edit has to end before the order changes, because display columns mean other
            // physical columns afterwards.
            NotWhileSorting();
            EndEditBeforeTableChange();
            // The two columns trade places and those between stay put: dragging column 0 onto 2
            // turns the order 0, 1, 2 into 2, 1, 0. The redraw below also runs for a drop outside
            // the columns, since the drag has changed LeftPx.
            std::swap(model_.ColOrder[size_t(input_.DragCol)], model_.ColOrder[size_t(hc)]);
        }
        DrawGrid(true);
    } else if (input_.ResizeCol >= 0) {
        // The repaints during the drag leave the bars alone; their ranges are brought up to date
        // once, when the width is final.
        UpdateScrollBars();
        Repaint();
        input_.SizingPointer = false;
        viewport()->unsetCursor();
    } else if (hr == -1 && hc != -1 && hc == input_.HeaderDownCol) {
        const int32_t p = model_.PhysicalCol(hc);
        // Ctrl makes the clicked column the secondary sort key, provided there is a main one.
        // SortColumn and SubSortColumn hold physical indexes, so they survive a reordering of the
        // display columns.
        if (columnSort_ && (Shift & 2) && model_.SortColumn != -1) {
            if (model_.SubSortColumn != p)
                model_.Column(p).SortType = 0;
            model_.SubSortColumn = p;
            // The clicked column's order goes in as -1, while the other key's stored SortType is
            // passed on as it stands. The plain click below does the same with the roles reversed.
            Sort(-1, model_.Column(model_.SortColumn).SortType, -1, -1);
        } else if (columnSort_) {
            // A new main column starts with SortType 0 and drops the secondary key. Clicking the
            // present main column again keeps both.
            if (model_.SortColumn != p) {
                model_.Column(p).SortType = 0;
                model_.SubSortColumn = -1;
            }
            model_.SortColumn = p;
            const int32_t subType =
                model_.SubSortColumn != -1 ? model_.Column(model_.SubSortColumn).SortType : -1;
            Sort(-1, -1, -1, subType);
        } else {
            DrawHeader();
            input_.HotHeaderCol = -1; // every header cell is normal again
            int32_t which = input_.HeaderDownCol;
            emit ColumnClick(which);
        }
    } else if (input_.DownRow < 0) {
        DrawHeader();
        input_.HotHeaderCol = -1; // every header cell is normal again
    } else if (input_.RowCheckPress) {
        // A click on a row's check box leaves the current cell where it is.
    } else if (const int32_t row = input_.AutoScrollRow >= 0 ? input_.AutoScrollRow : mouseRow_;
               IsValidCell(row, mouseCol_)) {
        // After automatic scrolling, the row it reached rather than the
        // row under the pointer before it.
        if (SetCurrentCell(row, mouseCol_, false, false))
            Repaint();
        const grid::GridCell& cell = model_.CellAt(row, mouseCol_);
        const int32_t q = model_.PhysicalCol(mouseCol_);
        // Tests the release point, edges included, and is called only in the branches that need
        // the rectangle.
        auto inImage = [&] {
            const PxRect r = GetAlignedRect(row, q, RowTop(row), AlignedImage);
            return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
        };
        // A cell with an image of its own never reaches the row-height toggle, even when the click
        // misses that image.
        if (model_.FormatOf(cell).Image != 0) {
            if (inImage())
                emit CellImageClick(row, mouseCol_);
        } else if ((cell.Flags & grid::CellWordWrapFlag) && expandRowImage_ > 0 && inImage()) {
            // Toggles the current row: any height other than the minimum goes to the minimum, and
            // a row already there is set to -1. With a minimum of 20, a row of 60 becomes 20, and
            // the next click passes -1.
            if (RowHeight(model_.Row) != float(rowHeightMin_))
                setRowHeight(model_.Row, float(rowHeightMin_));
            else
                setRowHeight(model_.Row, -1);
        }
    }
}

// Bit 8 of editTrigger_ opens the editor on a click. mouseRow_ is -1 over the header, so a click
// there only emits the signal. The edit starts before the host hears of the click.
void LynxGrid::HandleClick()
{
    if ((editTrigger_ & 8) && mouseRow_ >= 0)
        StartEdit();
    emit Click();
}

// The same as HandleClick for bit 16. The bits are independent: a value of 24 opens the editor on
// either kind of click.
void LynxGrid::HandleDblClick()
{
    if ((editTrigger_ & 16) && mouseRow_ >= 0)
        StartEdit();
    emit DblClick();
}

// ---- automatic scrolling ----

void LynxGrid::AutoScroll(int32_t direction)
{
    // Set before the check for a running loop, because an outer loop for the other direction sees
    // the change here and ends once control returns to it.
    input_.AutoScrollDirection = direction;
    // A loop for this direction already running keeps going; none is
    // started inside it.
    const int bit = direction == 1 ? 1 : 2;
    if (input_.AutoScrollRunning & bit)
        return;
    input_.AutoScrollRunning |= bit;
    const QPointer<LynxGrid> self(this);
    // Clears this direction's bit on whichever return is taken. The QPointer turns null when the
    // grid is destroyed, and then there is no state left to touch.
    struct Running {
        QPointer<LynxGrid> grid;
        int bit;
        ~Running()
        {
            if (grid)
                grid->input_.AutoScrollRunning &= ~bit;
        }
    } running{self, bit};

    while (input_.AutoScrollDirection == direction && model_.ItemCount > 0) {
        const int32_t v = ScrollValue(1);
        if (direction == 1) {
            if (v <= ScrollMin(1))
                return;
            setScrollValue(1, v - 1);
            // Without this test a bar that refuses to move would keep the loop going for good.
            if (ScrollValue(1) == v)
                return; // the bar did not move
            const int32_t top = ScrollValue(1);
            // Multiple selection only adds the row just uncovered and leaves the current row
            // alone; HandleMouseUp later moves it to AutoScrollRow. Single selection moves the
            // current row along at once.
            if (multiSelect_) {
                SetSelectionRange(true, top, top);
            } else {
                model_.Row = top;
                SetSelectionRange(false, -1, -1);
                SetSelectionRange(true, top, top);
            }
            input_.AutoScrollRow = top;
        } else {
            if (v >= bars_[1].MaxPos())
                return;
            setScrollValue(1, v + 1);
            if (ScrollValue(1) == v)
                return;
            const int32_t top = ScrollValue(1);
            // The last row limits both the current row and the selected range near the end. With
            // the top at 10, 8 rows to a page and 15 items, the sum 17 is cut to 14.
            const int32_t last = model_.ItemCount - 1;
            // The row at the bottom of the view (the top one in a grid too
            // small for one row).
            const int32_t row = std::min(top + PageRows() - 1, last);
            if (multiSelect_) {
                SetSelectionRange(true, top, std::min(top + ItemsVisible(), last));
            } else {
                model_.Row = row;
                SetSelectionRange(false, -1, -1);
                SetSelectionRange(true, row, row);
            }
            input_.AutoScrollRow = row;
        }
        // A host handler may destroy the grid, so self is tested after each signal before a member
        // is used again.
        emit RowColChanged();
        if (!self)
            return;
        emit SelectionChanged();
        if (!self)
            return;
        Repaint();
        emit Scroll();
        if (!self)
            return;
        platform::Clock::Instance().Sleep(25);
        // Delivers the moves and releases that reset AutoScrollDirection. Without it the loop
        // would not notice the button going up and would run to the end of the rows.
        // HandleMouseMove can be entered again from here, which is what AutoScrollRunning guards
        // against.
        QCoreApplication::processEvents();
        // The grid may have been closed or cleared meanwhile.
        if (!self)
            return;
    }
}

// ---- Qt's mouse events ----

void LynxGrid::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPointer<LynxGrid> self(this);
    qint16 button = platform::MouseButtonState(event->button());
    qint16 shift = platform::ShiftState(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    // A normal press starts a new click, so a mark left by an earlier double click must not
    // suppress it.
    input_.DoubleClicked = false;
    platform::Guarded("LynxGrid::mousePressEvent", [&] { HandleMouseDown(button, shift, x, y); });
    if (!self)
        return;
    platform::Guarded("LynxGrid::MouseDown", [&] { emit MouseDown(button, shift, x, y); });
}

void LynxGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // In place of the second press: no MouseDown, the double click instead.
    event->accept();
    // Set before the button test, so the release that follows any double click finds the mark and
    // clears it.
    input_.DoubleClicked = true;
    if (event->button() != Qt::LeftButton)
        return;
    platform::Guarded("LynxGrid::mouseDoubleClickEvent", [&] { HandleDblClick(); });
}

void LynxGrid::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const QPointer<LynxGrid> self(this);
    // Uses buttons(), the set held down, because Qt reports no single button for a move.
    qint16 button = platform::MouseButtonState(event->buttons());
    qint16 shift = platform::ShiftState(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    platform::Guarded("LynxGrid::mouseMoveEvent", [&] { HandleMouseMove(button, shift, x, y); });
    if (!self)
        return;
    platform::Guarded("LynxGrid::MouseMove", [&] { emit MouseMove(button, shift, x, y); });
    if (!self)
        return;
    // Runs last, so on entering the control the host gets MouseMove before MouseEnter.
    platform::Guarded("LynxGrid::mouseMoveEvent", [&] { HookMouseMove(); });
}

void LynxGrid::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const QPointer<LynxGrid> self(this);
    qint16 button = platform::MouseButtonState(event->button());
    qint16 shift = platform::ShiftState(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    platform::Guarded("LynxGrid::mouseReleaseEvent", [&] { HandleMouseUp(button, shift, x, y); });
    if (!self)
        return;
    platform::Guarded("LynxGrid::MouseUp", [&] { emit MouseUp(button, shift, x, y); });
    if (!self)
        return;
    // A click: the left button released over the control, unless this
    // release ends a double click.
    const bool doubled = input_.DoubleClicked;
    // Cleared once read, so the mark suppresses one release only. The click itself comes after
    // MouseUp, and a release outside the viewport gives none.
    input_.DoubleClicked = false;
    if (event->button() == Qt::LeftButton && !doubled && viewport()->rect().contains(event->position().toPoint())) {
        platform::Guarded("LynxGrid::mouseReleaseEvent", [&] { HandleClick(); });
    }
}
