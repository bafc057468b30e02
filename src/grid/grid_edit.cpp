// LynxGrid: in-place editing.
#include "grid/lynxgrid.h"

// Ends an open edit; true when none was open or it ended. No edit can be
// open before the editor exists, so this only notes the call.
bool LynxGrid::CommitEdit()
{
    ++trace_.CommitEdit;
    return true;
}
