#pragma once
// Values that defeat the three-way split on characters with which the grid's
// text kernel ranks its texts (grid_sort.cpp): the median of three is taken
// from the first, middle and last text of a range, and an adversary (the one
// of McIlroy's "A Killer Adversary for Quicksort") fixes each value only as
// the splits compare it, so that each split sends off only a few texts. The
// model below mirrors that split on ranges of 16 or more; shorter ones are
// left alone, so their entries may share a value. Used by the grid's sort
// tests and by bench/grid_sort.cpp; header only, no Qt.
#include <utility>
#include <vector>

namespace splitadversary {

// n values from 0 to at most n, for entries 0 .. n-1 in their first order.
inline std::vector<int> Values(int n)
{
    const int gas = n; // not fixed yet: above every fixed value
    std::vector<int> value(static_cast<size_t>(n), gas);
    int fixed = 0;
    int candidate = -1;
    auto less = [&](int x, int y) {
        int& vx = value[size_t(x)];
        int& vy = value[size_t(y)];
        if (vx == gas && vy == gas)
            (x == candidate ? vx : vy) = fixed++;
        if (vx == gas)
            candidate = x;
        else if (vy == gas)
            candidate = y;
        return vx < vy;
    };
    std::vector<int> items(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        items[size_t(i)] = i;
    std::vector<std::pair<size_t, size_t>> stack{{0, size_t(n)}};
    while (!stack.empty()) {
        const auto [from, to] = stack.back();
        stack.pop_back();
        if (to - from < 16)
            continue;
        const int a = items[from], b = items[from + (to - from) / 2], c = items[to - 1];
        const int lo = less(b, a) ? b : a;          // std::min(a, b)
        const int hi = less(a, b) ? b : a;          // std::max(a, b)
        const int mid = less(c, hi) ? c : hi;       // std::min(hi, c)
        const int pivot = less(lo, mid) ? mid : lo; // std::max(lo, mid)
        size_t lt = from, i = from, gt = to;
        while (i < gt) {
            if (less(items[i], pivot))
                std::swap(items[lt++], items[i++]);
            else if (less(pivot, items[i]))
                std::swap(items[i], items[--gt]);
            else
                ++i;
        }
        stack.push_back({from, lt});
        stack.push_back({gt, to});
    }
    for (int& v : value)
        if (v == gas)
            v = fixed;
    return value;
}

} // namespace splitadversary
