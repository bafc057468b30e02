#pragma once
// The grid's quicksort on display positions, with its exact order.
//
// The order is that of one fixed quicksort: the pivot is the middle entry
// (rounded half to even), it is swapped to the front, every later entry that
// belongs before it is swapped into a growing left block, the pivot is
// swapped to the block's end, and both sides are sorted the same way. Entries
// equal to the pivot stay on its right, so a column with many equal values
// makes the plain loop quadratic.
//
// QuickSortRanks gives exactly that order in O(n log n) for such columns.
// The keys are integer ranks read once per row. Once a pass over a range
// comes out one-sided, the range carries its smallest and largest rank with
// their counts; a later pass whose outcome they tell (no entry belongs before
// the pivot, or every entry does) is done in O(1) with the swaps the plain
// loop would have made. Every other pass runs the plain loop, which also
// yields the counts of both sides.
#include <cstdint>
#include <utility>
#include <vector>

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
inline void QuickSortRanks(int32_t* order, int32_t* keys, int32_t from, int32_t to, bool ascending,
                           int32_t lone = NoLoneRank)
{
    if (from >= to)
        return;
    const int32_t base = from;
    auto key = [&](int32_t pos) -> int32_t& { return keys[pos - base]; };
    auto swapAt = [&](int32_t a, int32_t b) {
        std::swap(order[a], order[b]);
        std::swap(keys[a - base], keys[b - base]);
    };

    struct Stats {
        int32_t min = 0, max = 0;
        int32_t nMin = 0, nMax = 0; // 0: not known
        void Add(int32_t k)
        {
            if (nMin == 0 && nMax == 0) {
                min = max = k;
                nMin = nMax = 1;
                return;
            }
            if (k < min) {
                min = k;
                nMin = 1;
            } else if (k == min) {
                ++nMin;
            }
            if (k > max) {
                max = k;
                nMax = 1;
            } else if (k == max) {
                ++nMax;
            }
        }
        // One entry of rank k leaves the range; an extreme that loses its
        // last entry becomes unknown.
        void Remove(int32_t k)
        {
            if (nMin > 0 && k == min)
                --nMin;
            if (nMax > 0 && k == max)
                --nMax;
        }
    };
    // A range carries its counts once a pass over it came out one-sided
    // (nothing before the pivot, or everything): ranges that split well never
    // pay for them.
    struct Range {
        int32_t from, to;
        bool counted;
        Stats stats;
    };
    auto count = [&](int32_t a, int32_t b) {
        Stats st;
        for (int32_t i = a; i <= b; ++i)
            st.Add(key(i));
        return st;
    };

    std::vector<Range> stack;
    stack.push_back({from, to, false, Stats{}});

    while (!stack.empty()) {
        Range r = stack.back();
        stack.pop_back();
        int32_t a = r.from;
        int32_t b = r.to;
        bool counted = r.counted;
        Stats st = r.stats;
        while (a < b) {
            swapAt(a, Middle(a, b));
            const int32_t pf = key(a);
            const int32_t pg = pf == lone ? pf + 1 : pf;

            if (counted) {
                // The smallest and largest rank among the other entries,
                // when the counts tell them.
                const bool minKnown = st.nMin > 0 && !(pf == st.min && st.nMin == 1);
                const bool maxKnown = st.nMax > 0 && !(pf == st.max && st.nMax == 1);
                bool noneBefore, allBefore;
                if (ascending) {
                    noneBefore = minKnown && st.min >= pg;
                    allBefore = maxKnown && st.max < pg;
                } else {
                    noneBefore = maxKnown && st.max <= pg;
                    allBefore = minKnown && st.min > pg;
                }
                if (noneBefore) {
                    // The loop moves nothing and the pivot stays first.
                    st.Remove(pf);
                    ++a;
                    continue;
                }
                if (allBefore) {
                    // Each entry is swapped with itself; the pivot goes last.
                    swapAt(a, b);
                    st.Remove(pf);
                    --b;
                    continue;
                }
            }

            // The plain loop.
            Stats left, right;
            int32_t last = a;
            if (counted) {
                for (int32_t j = a + 1; j <= b; ++j) {
                    const int32_t v = key(j);
                    if (ascending ? v < pg : v > pg) {
                        ++last;
                        swapAt(last, j);
                        left.Add(v);
                    } else {
                        right.Add(v);
                    }
                }
            } else {
                for (int32_t j = a + 1; j <= b; ++j) {
                    const int32_t v = key(j);
                    if (ascending ? v < pg : v > pg) {
                        ++last;
                        swapAt(last, j);
                    }
                }
            }
            swapAt(a, last);

            if (!counted && (last == a || last == b)) {
                // One-sided: what remains is likely to be so again.
                if (last == a)
                    ++a;
                else
                    --b;
                counted = true;
                st = count(a, b);
                continue;
            }
            // The two sides are independent: keep the smaller at hand and
            // the larger on the stack, so the stack stays short.
            Range l{a, last - 1, counted, left};
            Range g{last + 1, b, counted, right};
            if (l.to - l.from > g.to - g.from)
                std::swap(l, g);
            if (g.from < g.to)
                stack.push_back(g);
            a = l.from;
            b = l.to;
            st = l.stats;
        }
    }
}

} // namespace grid::sortcore
