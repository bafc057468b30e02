// LynxGrid: moving the current cell and the selection.
#include "grid/lynxgrid.h"

bool LynxGrid::SetCurrentCell(int32_t row, int32_t col, bool scroll, bool force)
{
    ++trace_.SetCurrentCell;
    if (row == model_.Row && col == model_.Col && !force)
        return false;
    model_.Col = col;
    model_.Row = row;
    emit RowColChanged();
    if (scroll || force) {
        // Vertically the current row is brought into view; the horizontal
        // step through the columns comes with the scroll-bar ranges.
        const int32_t v = ScrollValue(1);
        const int32_t n = ItemsVisible();
        if (model_.Row < v)
            setScrollValue(1, model_.Row);
        else if (model_.Row > v + n - 1)
            setScrollValue(1, model_.Row - n + 1);
        emit Scroll();
    }
    return true;
}

bool LynxGrid::SetSelectionRange(bool select, int32_t from, int32_t to)
{
    return model_.SetSelectionRange(select, from, to);
}

void LynxGrid::ResetInputState()
{
    mouseRow_ = -1;
    mouseCol_ = -1;
}
