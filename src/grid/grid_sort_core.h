#pragma once
// The grid's quicksort on display positions, with its exact order.
//
// The order is that of one fixed quicksort: the pivot is the middle entry
// (rounded half to even), it is swapped to the front, every later entry that
// belongs before it is swapped into a growing left block, the pivot is
// swapped to the block's end, and both sides are sorted the same way. Entries
// equal to the pivot stay on its right, so a column with many equal values,
// or one arranged so that each pivot is the smallest entry left, makes the
// plain loop quadratic.
//
// QuickSortRanks gives exactly that order on integer ranks read once per row,
// in O(n log n) for the columns that defeat the plain loop (grid_sort_core.cpp
// says how).
#include <cstdint>

namespace grid::sortcore {

// (from + to) / 2 rounded half to even; from and to are not negative.
inline int32_t Middle(int32_t from, int32_t to)
{
    const int64_t s = int64_t(from) + int64_t(to);
    const int64_t f = s / 2;
    if (s % 2 == 0 || f % 2 == 0)
        return int32_t(f);
    return int32_t(f + 1);
}

// Keys: for an entry v as the one tested, its rank f(v); for the pivot p,
// g(p) = f(p), except that the rank `lone` (if any) is taken as lone + 1 when
// it is the pivot's. Ascending, v belongs before p when f(v) < g(p);
// descending when f(v) > g(p). (Dates use lone for the texts that are not
// dates: as the tested entry they belong before every pivot, as the pivot
// after none; see the grid's date sort.)
constexpr int32_t NoLoneRank = INT32_MIN;

// Sorts order[from..to] (positions in the display order) with keys[i - from]
// the rank of the entry at position i; keys are permuted along with order.
// Allocates its working memory before it moves any entry.
void QuickSortRanks(int32_t* order, int32_t* keys, int32_t from, int32_t to, bool ascending,
                    int32_t lone = NoLoneRank);

} // namespace grid::sortcore
