// LynxGrid: finding a row by the text of one column.
#include "grid/grid_sort_values.h"
#include "grid/lynxgrid.h"

#include "platform/error.h"

int32_t LynxGrid::FindItem(const QString& SearchText, int32_t SearchCol, int32_t SearchMode, bool MatchCase) const
{
    const int32_t col = SearchCol == -1 ? searchColumn_ : SearchCol;
    if (SearchText.isEmpty() || col < 0)
        return -1;
    if (SearchMode != 0 && SearchMode != 1 && SearchMode != 2 && SearchMode != 4 && SearchMode != 8)
        return -1;
    model_.Column(col); // a column outside the table is an error

    // Without MatchCase both sides are upper-cased (not case-folded); the
    // contains mode ignores case in any event.
    const QString s = MatchCase ? SearchText : grid::UpperCase(SearchText);
    const QString pattern = s + QLatin1Char('*');
    const QString anyCase = grid::UpperCase(SearchText);

    for (int32_t r = 0; r < model_.ItemCount; ++r) {
        const grid::GridRow& row = model_.Rows[size_t(model_.RowOrder[size_t(r)])];
        if (size_t(col) >= row.Cells.size())
            platform::Raise(platform::ErrSubscript);
        const QString& raw = row.Cells[size_t(col)].Text;
        bool match = false;
        if (SearchMode == 8) {
            match = raw.size() >= SearchText.size() && grid::UpperCase(raw).contains(anyCase);
        } else {
            const QString t = MatchCase ? raw : grid::UpperCase(raw);
            switch (SearchMode) {
            case 0: match = t == s; break;
            case 1: match = t >= s; break;
            case 2: match = grid::LikeMatch(t, pattern); break;
            case 4: match = !t.isEmpty() && t.at(0) == s.at(0) && t >= s; break;
            }
        }
        if (match)
            return r;
    }
    return -1;
}
