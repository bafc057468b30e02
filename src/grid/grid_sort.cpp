// LynxGrid: sorting. Sorting permutes RowOrder only; rows keep their records.
//
// The text, number, date and check-box kernels read each row's value once,
// turn the values into integer ranks and sort the ranks with the quicksort of
// grid_sort_core.h, which keeps the exact order of the grid's quicksort. The
// custom kernel asks the host on every comparison and runs the plain loop.
#include "grid/grid_sort_core.h"
#include "grid/grid_sort_values.h"
#include "grid/lynxgrid.h"

#include "platform/error.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

using grid::GridCell;
using grid::GridColumn;
using grid::GridRow;

namespace {

// Texts by character code, as QString's own ordering but without its
// general-purpose dispatch.
inline bool TextLess(QStringView a, QStringView b)
{
    const QChar* p = a.data();
    const QChar* q = b.data();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] != q[i])
            return p[i].unicode() < q[i].unicode();
    return a.size() < b.size();
}

// Texts sorted by character code with a three-way radix quicksort: each
// pass splits on the character at one depth, so long shared beginnings are
// read once rather than at every comparison. The pivot is the median of
// three characters, which texts can be chosen to defeat (each split then
// sends off only a few of them): a range split more than twice log2 of its
// size times at one depth is sorted by comparisons from that depth instead.
struct TextItem {
    const char16_t* p;
    int32_t len;
    int32_t index;
    QStringView view() const { return QStringView(p, len); }
    // The character at depth d plus one; 0 past the end (shorter first).
    int32_t At(int32_t d) const { return d < len ? int32_t(p[d]) + 1 : 0; }
};

void SortTexts(std::vector<TextItem>& items)
{
    struct Span {
        size_t from, to; // half-open
        int32_t depth;
        int32_t splits; // left at this depth
    };
    const auto splitsFor = [](size_t n) {
        int32_t log2 = 0;
        for (; n > 1; n >>= 1)
            ++log2;
        return 2 * log2;
    };
    std::vector<Span> stack{{0, items.size(), 0, splitsFor(items.size())}};
    while (!stack.empty()) {
        Span s = stack.back();
        stack.pop_back();
        while (s.to - s.from > 1) {
            if (s.to - s.from < 16) {
                // Short runs: insertion sort on what follows the depth.
                for (size_t i = s.from + 1; i < s.to; ++i) {
                    const TextItem x = items[i];
                    size_t j = i;
                    while (j > s.from && TextLess(x.view().mid(s.depth), items[j - 1].view().mid(s.depth))) {
                        items[j] = items[j - 1];
                        --j;
                    }
                    items[j] = x;
                }
                break;
            }
            if (s.splits <= 0) {
                const int32_t d = s.depth;
                std::sort(items.begin() + std::ptrdiff_t(s.from), items.begin() + std::ptrdiff_t(s.to),
                          [d](const TextItem& x, const TextItem& y) { return TextLess(x.view().mid(d), y.view().mid(d)); });
                break;
            }
            // Pivot: the median of three characters.
            const size_t mid = s.from + (s.to - s.from) / 2;
            int32_t a = items[s.from].At(s.depth), b = items[mid].At(s.depth), c = items[s.to - 1].At(s.depth);
            const int32_t pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
            size_t lt = s.from, i = s.from, gt = s.to;
            while (i < gt) {
                const int32_t ch = items[i].At(s.depth);
                if (ch < pivot)
                    std::swap(items[lt++], items[i++]);
                else if (ch > pivot)
                    std::swap(items[i], items[--gt]);
                else
                    ++i;
            }
            if (lt - s.from > 1)
                stack.push_back({s.from, lt, s.depth, s.splits - 1});
            if (s.to - gt > 1)
                stack.push_back({gt, s.to, s.depth, s.splits - 1});
            if (pivot == 0)
                break; // the equal part ended together: all alike
            s = {lt, gt, s.depth + 1, splitsFor(gt - lt)};
        }
    }
}

// Dense ranks of texts in character-code order. A column with few distinct
// texts (judged from its first rows) sorts only its distinct texts.
std::vector<int32_t> TextRanks(const std::vector<QStringView>& texts)
{
    const size_t n = texts.size();
    std::vector<int32_t> rank(n);
    const size_t sample = std::min<size_t>(n, 1024);
    QSet<QStringView> seen;
    for (size_t i = 0; i < sample; ++i)
        seen.insert(texts[i]);
    if (size_t(seen.size()) * 4 <= sample) {
        QHash<QStringView, int32_t> ids;
        std::vector<QStringView> distinct;
        std::vector<int32_t> id(n);
        for (size_t i = 0; i < n; ++i) {
            const auto it = ids.constFind(texts[i]);
            if (it != ids.cend()) {
                id[i] = *it;
            } else {
                id[i] = int32_t(distinct.size());
                ids.insert(texts[i], id[i]);
                distinct.push_back(texts[i]);
            }
        }
        std::vector<int32_t> byText(distinct.size());
        std::iota(byText.begin(), byText.end(), 0);
        std::sort(byText.begin(), byText.end(),
                  [&](int32_t a, int32_t b) { return TextLess(distinct[size_t(a)], distinct[size_t(b)]); });
        std::vector<int32_t> distinctRank(distinct.size());
        for (size_t k = 0; k < byText.size(); ++k)
            distinctRank[size_t(byText[k])] = int32_t(k);
        for (size_t i = 0; i < n; ++i)
            rank[i] = distinctRank[size_t(id[i])];
        return rank;
    }
    std::vector<TextItem> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = {texts[i].utf16(), int32_t(texts[i].size()), int32_t(i)};
    SortTexts(sorted);
    int32_t r = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0 && TextLess(sorted[k - 1].view(), sorted[k].view()))
            ++r;
        rank[size_t(sorted[k].index)] = r;
    }
    return rank;
}

// Dense ranks of values that sort as plain numbers. With few distinct values
// (judged from the first ones) only those are sorted and each value looks up
// its rank; otherwise the values are sorted with their positions.
std::vector<int32_t> ValueRanks(const std::vector<double>& v)
{
    const size_t n = v.size();
    std::vector<int32_t> rank(n);
    std::vector<double> sample(v.begin(), v.begin() + std::ptrdiff_t(std::min<size_t>(n, 1024)));
    std::sort(sample.begin(), sample.end());
    const size_t sampled = sample.size();
    sample.erase(std::unique(sample.begin(), sample.end()), sample.end());
    if (sample.size() <= 16) {
        // A handful of values: each finds its own among the few met so far
        // (a longer list than the sample promised ends this way).
        std::vector<double> seen;
        bool few = true;
        for (size_t i = 0; i < n && few; ++i) {
            const auto it = std::find(seen.begin(), seen.end(), v[i]);
            if (it != seen.end()) {
                rank[i] = int32_t(it - seen.begin());
            } else if (seen.size() < 64) {
                rank[i] = int32_t(seen.size());
                seen.push_back(v[i]);
            } else {
                few = false;
            }
        }
        if (few) {
            std::vector<int32_t> order(seen.size());
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return seen[size_t(a)] < seen[size_t(b)]; });
            std::vector<int32_t> byValue(seen.size());
            for (size_t k = 0; k < order.size(); ++k)
                byValue[size_t(order[k])] = int32_t(k);
            for (size_t i = 0; i < n; ++i)
                rank[i] = byValue[size_t(rank[i])];
            return rank;
        }
    }
    if (sample.size() * 4 <= sampled) {
        std::vector<double> distinct = v;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (size_t i = 0; i < n; ++i)
            rank[i] = int32_t(std::lower_bound(distinct.begin(), distinct.end(), v[i]) - distinct.begin());
        return rank;
    }
    std::vector<std::pair<double, int32_t>> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = {v[i], int32_t(i)};
    std::sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    int32_t r = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0 && sorted[k - 1].first < sorted[k].first)
            ++r;
        rank[size_t(sorted[k].second)] = r;
    }
    return rank;
}

const GridCell& CellOf(const grid::GridModel& m, int32_t displayRow, int32_t physicalCol)
{
    const GridRow& row = m.Rows[size_t(m.RowOrder[size_t(displayRow)])];
    if (physicalCol < 0 || size_t(physicalCol) >= row.Cells.size())
        platform::Raise(platform::ErrSubscript);
    return row.Cells[size_t(physicalCol)];
}

} // namespace

void LynxGrid::NotWhileSorting() const
{
    if (sorting_ > 0)
        platform::Raise(platform::ErrInvalidCall);
}

void LynxGrid::Sort(int32_t SortCol, int32_t SortType, int32_t SubSort, int32_t SubSortType)
{
    // A host asked to compare custom values may call back into the grid:
    // nothing may add, remove or reorder rows or columns under the sort.
    NotWhileSorting();
    if (!CommitEdit())
        return;
    if (SortCol != -1)
        model_.SortColumn = SortCol;
    if (SubSort != -1)
        model_.SubSortColumn = SubSort;
    if (model_.SortColumn == -1 && model_.SubSortColumn != -1) {
        model_.SortColumn = model_.SubSortColumn;
        model_.SubSortColumn = -1;
    } else if (model_.SortColumn == model_.SubSortColumn) {
        model_.SubSortColumn = -1;
    }

    auto toggled = [](int32_t given, int32_t stored) { return given != -1 ? given : (stored == 0 ? 1 : 0); };
    GridColumn& primary = model_.Column(model_.SortColumn);
    primary.SortType = toggled(SortType, primary.SortType);
    if (model_.SubSortColumn != -1) {
        GridColumn& secondary = model_.Column(model_.SubSortColumn);
        secondary.SortType = toggled(SubSortType, secondary.SortType);
    }

    const int32_t current = model_.Row >= 0 ? model_.PhysicalRow(model_.Row) : -1;

    {
        struct Sorting {
            int& depth;
            explicit Sorting(int& d) : depth(d) { ++depth; }
            ~Sorting() { --depth; }
        } sorting(sorting_);
        grid::Allocating([&] {
            SortRange(0, model_.ItemCount - 1, model_.SortColumn, primary.SortType);
            SubSortRuns();
        });
    }

    if (current >= 0) {
        const auto begin = model_.RowOrder.begin();
        model_.Row = int32_t(std::find(begin, begin + model_.ItemCount, current) - begin);
    }
    DrawGrid(true);
    emit SortComplete();
}

void LynxGrid::SortRange(int32_t from, int32_t to, int32_t col, int32_t direction)
{
    if (from >= to)
        return;
    const int16_t type = model_.Column(col).ColType;
    if (type == grid::TypeCustom) {
        SortCustom(from, to, col, direction);
        return;
    }

    const int32_t n = to - from + 1;
    std::vector<const GridCell*> cells(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        cells[size_t(i)] = &CellOf(model_, from + i, col);

    if (type == grid::TypeCheckBox) {
        // Checked counts as -1, unchecked as 0.
        std::vector<int32_t> keys(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            keys[size_t(i)] = (cells[size_t(i)]->Flags & grid::CellChecked) ? -1 : 0;
        grid::sortcore::QuickSortRanks(model_.RowOrder.data(), keys.data(), from, to, direction == 1);
        return;
    }

    // Dense ranks 0, 1, 2 ... of the values; for dates the texts that are
    // not dates share the lowest rank.
    std::vector<int32_t> ranks;
    std::vector<char> isDate;
    switch (type) {
    case grid::TypeNumber: {
        std::vector<double> v(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            v[size_t(i)] = grid::LeadingNumber(cells[size_t(i)]->Text);
        ranks = ValueRanks(v);
        break;
    }
    case grid::TypeDate: {
        const grid::DateReader reader;
        std::vector<double> v(static_cast<size_t>(n));
        isDate.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            isDate[size_t(i)] = reader.Read(cells[size_t(i)]->Text, v[size_t(i)]);
            if (!isDate[size_t(i)])
                v[size_t(i)] = -std::numeric_limits<double>::infinity();
        }
        ranks = ValueRanks(v);
        break;
    }
    default: {
        std::vector<QStringView> texts(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            texts[size_t(i)] = cells[size_t(i)]->Text;
        ranks = TextRanks(texts);
        break;
    }
    }

    const bool ascending = direction == 1;
    if (*std::max_element(ranks.begin(), ranks.end()) == n - 1) {
        // No two values alike: every sort gives the same order, each row
        // goes straight to the place of its rank. (With dates, at most one
        // text is not a date, and it is the smallest.)
        std::vector<int32_t> placed(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            const int32_t r = ranks[size_t(i)];
            placed[size_t(ascending ? r : n - 1 - r)] = model_.RowOrder[size_t(from + i)];
        }
        std::copy(placed.begin(), placed.end(), model_.RowOrder.begin() + from);
        return;
    }

    int32_t lone = grid::sortcore::NoLoneRank;
    if (type == grid::TypeDate) {
        // Texts that are not dates get rank 0 (1 as the pivot), dates 2 on.
        for (int32_t i = 0; i < n; ++i)
            ranks[size_t(i)] = isDate[size_t(i)] ? ranks[size_t(i)] + 2 : 0;
        lone = 0;
    }
    grid::sortcore::QuickSortRanks(model_.RowOrder.data(), ranks.data(), from, to, ascending, lone);
}

void LynxGrid::SortCustom(int32_t from, int32_t to, int32_t col, int32_t direction)
{
    // The plain loop: the host's answer is asked afresh for every pair, in
    // the order of the recursive quicksort (left side first).
    std::vector<int32_t>& order = model_.RowOrder;
    auto belongsBefore = [&](int32_t j, int32_t pivotPos) {
        bool ascending = direction == 1;
        int32_t column = col;
        QString value1 = CellOf(model_, j, col).Text;
        QString value2 = CellOf(model_, pivotPos, col).Text;
        bool swap = false;
        emit CustomSort(ascending, column, value1, value2, swap);
        return swap;
    };
    std::vector<std::pair<int32_t, int32_t>> stack{{from, to}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (a >= b)
            continue;
        std::swap(order[size_t(a)], order[size_t(grid::sortcore::Middle(a, b))]);
        int32_t last = a;
        for (int32_t j = a + 1; j <= b; ++j) {
            if (belongsBefore(j, a)) {
                ++last;
                std::swap(order[size_t(last)], order[size_t(j)]);
            }
        }
        std::swap(order[size_t(a)], order[size_t(last)]);
        stack.push_back({last + 1, b});
        stack.push_back({a, last - 1});
    }
}

void LynxGrid::SubSortRuns()
{
    if (model_.SubSortColumn == -1)
        return;
    const int32_t primary = model_.SortColumn;
    const int32_t secondary = model_.SubSortColumn;
    // In a check-box column the rows are ordered by their check marks, not
    // by their texts: a run also ends where the mark changes.
    const bool byMark = model_.Column(primary).ColType == grid::TypeCheckBox;
    const int32_t n = model_.ItemCount;
    int32_t start = 0;
    for (int32_t r = 1; r <= n; ++r) {
        bool ends = r == n;
        if (!ends) {
            const GridCell& a = CellOf(model_, r - 1, primary);
            const GridCell& b = CellOf(model_, r, primary);
            ends = a.Text != b.Text
                || (byMark && (a.Flags & grid::CellChecked) != (b.Flags & grid::CellChecked));
        }
        if (ends) {
            if (r - start >= 2)
                SortRange(start, r - 1, secondary, model_.Column(secondary).SortType);
            start = r;
        }
    }
}
