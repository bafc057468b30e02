// The grid's sort against a literal implementation of its quicksort: the
// recursive loop, testing each pair afresh with the kernel's rule, on many
// random grids with heavy ties, in both directions, for every kernel.
#include "grid/grid_sort_core.h"
#include "grid/grid_sort_values.h"
#include "grid/lynxgrid.h"
#include "platform/text.h"
#include "support/split_adversary.h"

#include <QDate>
#include <QLocale>
#include <memory>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>

namespace {

// The grid's quicksort, word for word. before(row, pivotRow) on row records.
template <class Before>
void Reference(std::vector<int32_t>& order, int32_t from, int32_t to, const Before& before)
{
    if (from >= to)
        return;
    const int32_t m = int32_t(platform::RoundHalfEven((from + to) / 2.0));
    std::swap(order[size_t(from)], order[size_t(m)]);
    int32_t last = from;
    for (int32_t j = from + 1; j <= to; ++j) {
        if (before(order[size_t(j)], order[size_t(from)])) {
            ++last;
            std::swap(order[size_t(last)], order[size_t(j)]);
        }
    }
    std::swap(order[size_t(from)], order[size_t(last)]);
    Reference(order, from, last - 1, before);
    Reference(order, last + 1, to, before);
}

struct RowValues {
    QString text;
    bool checked = false;
};

// The kernel rules, read from the texts at every comparison.
std::function<bool(int32_t, int32_t)> Rule(int type, bool ascending, const std::vector<RowValues>& rows)
{
    switch (type) {
    case 1:
        return [&rows, ascending](int32_t v, int32_t p) {
            const double a = platform::Val(rows[size_t(v)].text), b = platform::Val(rows[size_t(p)].text);
            return ascending ? a < b : a > b;
        };
    case 2: {
        // The texts are read as dates once; the rule below is the kernel's.
        auto dates = std::make_shared<std::vector<std::pair<bool, double>>>();
        for (const RowValues& r : rows) {
            double v = 0;
            const bool ok = grid::ReadDate(r.text, v);
            dates->push_back({ok, v});
        }
        return [dates, ascending](int32_t v, int32_t p) {
            const auto [da, a] = (*dates)[size_t(v)];
            const auto [db, b] = (*dates)[size_t(p)];
            if (ascending) {
                if (!da)
                    return true;
                return db && a < b;
            }
            if (!da)
                return false;
            return !db || a > b;
        };
    }
    case 3:
        return [&rows, ascending](int32_t v, int32_t p) {
            const int a = rows[size_t(v)].checked ? -1 : 0, b = rows[size_t(p)].checked ? -1 : 0;
            return ascending ? a < b : a > b;
        };
    default:
        return [&rows, ascending](int32_t v, int32_t p) {
            return ascending ? rows[size_t(v)].text < rows[size_t(p)].text
                             : rows[size_t(v)].text > rows[size_t(p)].text;
        };
    }
}

// Random texts for a column type, drawn from a small pool so that ties are
// common; the pool size varies per grid.
QString RandomText(int type, std::mt19937& rng, int pool)
{
    const int k = int(rng() % unsigned(pool));
    switch (type) {
    case 1: {
        static const char* const forms[] = {"%1", "-%1", "%1.5", " %1x", "x%1", "&H%1", "%1e1"};
        return k % 8 == 7 ? QString() : QString::fromLatin1(forms[k % 8]).arg(pool > 100 ? k : k % 5);
    }
    case 2: {
        if (k % 4 == 0 && (pool < 100 || k == 0))
            return k % 8 ? QStringLiteral("n/a") : QString();
        const QDate d = QDate(2020, 1, 1).addDays(pool > 100 ? k : k % 6);
        if (k % 3 == 0)
            return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:00").arg(k % 24);
        return QLocale::system().toString(d, QLocale::ShortFormat);
    }
    default: {
        static const char* const words[] = {"a", "B", "b", "", "ab", "A", "a ", "\xc3\xa9"};
        return QString::fromUtf8(words[k % 8]) + (k >= 8 ? QString::number(k / 8) : QString());
    }
    }
}

// QuickSortRanks on the records from..from+n-1 with rank[i] the rank of
// record from+i, against the literal loop on the same ranks. The records
// start in a random order, or (unshuffled) each at its own position.
void ExpectLiteralOrder(const std::vector<int32_t>& rank, int32_t from, bool ascending, int32_t lone,
                        std::mt19937& rng, const std::string& what, bool shuffled = true)
{
    const auto n = int32_t(rank.size());
    std::vector<int32_t> order(static_cast<size_t>(from + n));
    std::iota(order.begin(), order.end(), 0);
    if (shuffled)
        std::shuffle(order.begin() + from, order.end(), rng);
    std::vector<int32_t> expected = order;
    // rank of the row record at a position: records from..from+n-1.
    auto rankOf = [&](int32_t record) { return rank[size_t(record - from)]; };
    Reference(expected, from, from + n - 1, [&](int32_t v, int32_t p) {
        const int32_t f = rankOf(v);
        const int32_t g = rankOf(p) == lone ? lone + 1 : rankOf(p);
        return ascending ? f < g : f > g;
    });

    std::vector<int32_t> keys(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        keys[size_t(i)] = rankOf(order[size_t(from + i)]);
    grid::sortcore::QuickSortRanks(order.data(), keys.data(), from, from + n - 1, ascending, lone);
    ASSERT_EQ(order, expected) << what << " n " << n << (ascending ? " ascending" : " descending");
    for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(keys[size_t(i)], rankOf(order[size_t(from + i)])) << what << ": keys travel with their entries";
}

} // namespace

TEST(GridSortReference, EveryKernelGivesTheLiteralOrderOnRandomGrids)
{
    std::mt19937 rng(20241219);
    const int types[] = {0, 1, 2, 3};
    for (int round = 0; round < 120; ++round) {
        const int n = round < 20 ? round : int(rng() % 160) + 1;
        // Mostly small pools (many ties); some grids with a few ties, some
        // nearly all distinct.
        const int pool = round % 5 == 4 ? 100000 : round % 5 == 3 ? 60 : 1 + int(rng() % 12);
        LynxGrid g;
        g.setScaleUnits(3);
        for (int t : types)
            g.AddColumn(QString(), 50, 4, t);
        std::vector<RowValues> values[4];
        for (int r = 0; r < n; ++r) {
            QStringList texts;
            for (int t : types)
                texts << RandomText(t, rng, pool);
            g.AddItem(texts.join(QLatin1Char('\t')));
            const bool checked = rng() % 3 == 0;
            g.setCellChecked(r, 3, checked);
            for (int c = 0; c < 4; ++c)
                values[c].push_back({texts[c], c == 3 && checked});
        }
        // A chain of sorts: each starts from the order the previous one left.
        for (int step = 0; step < 8; ++step) {
            const int col = int(rng() % 4);
            const int dir = int(rng() % 2);
            std::vector<int32_t> expected(g.Model().RowOrder.begin(), g.Model().RowOrder.begin() + n);
            Reference(expected, 0, n - 1, Rule(col, dir == 1, values[col]));
            g.Sort(col, dir);
            const std::vector<int32_t> got(g.Model().RowOrder.begin(), g.Model().RowOrder.begin() + n);
            ASSERT_EQ(got, expected) << "round " << round << " column " << col << " direction " << dir;
        }
    }
}


TEST(GridSortReference, TheFastLoopMatchesTheLiteralLoopOnRanks)
{
    // Straight on the rank arrays, including the lone rank of the date
    // kernel, ranges that do not start at 0 and sizes up to a few thousand.
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        const int n = round < 30 ? round + 1 : int(rng() % (round < 380 ? 300 : 3000)) + 1;
        const int distinct = 1 + int(rng() % (round % 3 == 0 ? 3 : 40));
        const bool ascending = rng() % 2;
        const bool withLone = rng() % 2;
        const int32_t from = int32_t(rng() % 5);
        std::vector<int32_t> rank(static_cast<size_t>(n));
        for (auto& k : rank) {
            k = int32_t(rng() % unsigned(distinct));
            if (withLone)
                k = k == 0 ? 0 : k + 1; // 0 is the lone rank, 1 is never used
        }
        const int32_t lone = withLone ? 0 : grid::sortcore::NoLoneRank;
        ExpectLiteralOrder(rank, from, ascending, lone, rng, "round " + std::to_string(round));
    }
}

// Ranks for records 0..n-1, in that order at the start, that make the first
// `passes` passes of the literal loop, ascending, leave `aside` entries (or,
// mixed, 0 to `aside` of them) on one side of the pivot: before it (below
// true) or after it. Each pass takes the middle entry of what is left and
// gives it and the entries put aside fresh keys; the entries never given a
// key get keys beyond all those, above them (below true) or under them:
// distinct ones, or one value they share. With aside 0 each pivot is thus
// the smallest, or the largest, entry left.
std::vector<int32_t> LopsidedRanks(int n, int passes, int aside, bool below, bool mixed, bool shared,
                                   std::mt19937& rng)
{
    const int32_t unset = below ? INT32_MAX : INT32_MIN;
    std::vector<int32_t> key(static_cast<size_t>(n), unset);
    std::vector<int32_t> at(static_cast<size_t>(n)); // record at each position
    std::iota(at.begin(), at.end(), 0);
    const int32_t step = below ? 1 : -1; // the pivot's key beyond its aside entries'
    int32_t next = 0;
    int32_t a = 0;
    int32_t b = n - 1;
    for (int pass = 0; pass < passes && b - a > aside; ++pass) {
        std::swap(at[size_t(a)], at[size_t(grid::sortcore::Middle(a, b))]);
        std::vector<int32_t> others(static_cast<size_t>(b - a));
        std::iota(others.begin(), others.end(), a + 1);
        std::shuffle(others.begin(), others.end(), rng);
        const int count = mixed ? int(rng() % unsigned(aside + 1)) : aside;
        for (int i = 0; i < count; ++i) {
            key[size_t(at[size_t(others[size_t(i)])])] = next;
            next += step;
        }
        const int32_t pivot = key[size_t(at[size_t(a)])] = next;
        next += step;
        int32_t last = a;
        for (int32_t j = a + 1; j <= b; ++j) {
            if (key[size_t(at[size_t(j)])] < pivot) {
                ++last;
                std::swap(at[size_t(last)], at[size_t(j)]);
            }
        }
        std::swap(at[size_t(a)], at[size_t(last)]);
        // The entries without a key go on; the aside ones are sorted apart.
        if (below)
            a = last + 1;
        else
            b = last - 1;
    }
    for (int32_t& k : key) {
        if (k == unset) {
            k = next;
            if (!shared)
                next += step;
        }
    }
    const int32_t low = *std::min_element(key.begin(), key.end());
    for (int32_t& k : key)
        k -= low;
    return key;
}

TEST(GridSortReference, LopsidedPassesGiveTheLiteralOrder)
{
    // Columns that make the plain loop quadratic: pass after pass sends none
    // or a few entries to one side, before or after the pivot, in both
    // directions (descending on the mirrored ranks), with and without the
    // lone rank; some thousands of rows, as the tree takes such passes only
    // in ranges that large. Then columns where one value holds nearly every
    // row, the others below it, above it or both.
    std::mt19937 rng(29);
    struct Chain {
        int n, passes, aside;
        bool below, mixed, shared;
    } chains[] = {
        {3000, 600, 0, true, false, true},   {3000, 600, 0, false, false, false}, {5000, 150, 1, true, false, false},
        {5000, 150, 1, false, false, false}, {7000, 150, 2, true, true, false},   {7000, 150, 2, false, true, false},
        {9000, 100, 3, true, false, false},  {9000, 100, 3, false, false, false}, {4500, 100, 1, true, true, true},
    };
    for (const Chain& c : chains) {
        const std::vector<int32_t> rank = LopsidedRanks(c.n, c.passes, c.aside, c.below, c.mixed, c.shared, rng);
        const int32_t top = *std::max_element(rank.begin(), rank.end());
        std::vector<int32_t> mirrored = rank;
        for (int32_t& k : mirrored)
            k = top - k;
        std::vector<int32_t> withLone = rank;
        for (int32_t& k : withLone)
            k = k == 0 ? 0 : k + 1;
        const std::string what = "chain n " + std::to_string(c.n) + " aside " + std::to_string(c.aside)
                                 + (c.below ? " below" : " above");
        ExpectLiteralOrder(rank, 3, true, grid::sortcore::NoLoneRank, rng, what, false);
        ExpectLiteralOrder(mirrored, 0, false, grid::sortcore::NoLoneRank, rng, what + " mirrored", false);
        ExpectLiteralOrder(withLone, 1, c.below, 0, rng, what + " lone", false);
    }

    for (int round = 0; round < 12; ++round) {
        const int n = 400 + int(rng() % 1600);
        const double share = round % 3 == 0 ? 0.9 : round % 3 == 1 ? 0.97 : 0.995;
        const int32_t common = 1000;
        std::vector<int32_t> rank(static_cast<size_t>(n), common);
        for (int32_t& k : rank) {
            if (double(rng() % 100000) / 100000.0 < share)
                continue;
            const int32_t v = int32_t(rng() % 200);
            k = round % 4 == 0 ? v : round % 4 == 1 ? common + 1 + v : round % 4 == 2 ? (v % 2 ? v : common + 1 + v) : v % 3;
        }
        ExpectLiteralOrder(rank, int32_t(round % 3), round % 2 == 0, round % 5 == 0 ? common : grid::sortcore::NoLoneRank,
                           rng, "dominant round " + std::to_string(round));
    }
}

TEST(GridSortReference, LongRunsOfEqualKeysSortInOneGo)
{
    // 200,000 entries with two values: quadratic in the plain loop, a
    // moment here. The result must be ordered and a permutation.
    const int32_t n = 200000;
    std::mt19937 rng(3);
    std::vector<int32_t> order(static_cast<size_t>(n)), keys(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::vector<int32_t> rankOf(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        keys[size_t(i)] = rankOf[size_t(i)] = int32_t(rng() % 2);
    grid::sortcore::QuickSortRanks(order.data(), keys.data(), 0, n - 1, true);
    for (int32_t i = 1; i < n; ++i)
        ASSERT_LE(rankOf[size_t(order[size_t(i - 1)])], rankOf[size_t(order[size_t(i)])]);
    std::vector<int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(sorted[size_t(i)], i);

    // All equal, and all texts that are not dates (every entry belongs
    // before a pivot of its own kind): both degenerate passes.
    std::vector<int32_t> same(static_cast<size_t>(n), 0);
    grid::sortcore::QuickSortRanks(order.data(), same.data(), 0, n - 1, false);
    std::fill(same.begin(), same.end(), 0);
    grid::sortcore::QuickSortRanks(order.data(), same.data(), 0, n - 1, true, 0);
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> check = order;
    std::sort(check.begin(), check.end());
    EXPECT_EQ(check, sorted);
}

TEST(GridSortReference, TextsThatDefeatTheCharacterSplitGiveTheLiteralOrder)
{
    // Splits that each send off only a few texts end in a sort by
    // comparisons: here after a first character all texts share, and with
    // texts that only a character beyond the crafted one tells apart.
    const int n = 3000;
    const std::vector<int> crafted = splitadversary::Values(n);
    LynxGrid g;
    g.setScaleUnits(3);
    g.AddColumn(QString(), 50, 4, 0);
    std::vector<RowValues> values;
    for (int r = 0; r < n; ++r) {
        const QString text = QStringLiteral("x") + QChar(char16_t(0x100 + crafted[size_t(r)]))
                             + (r % 3 ? QStringLiteral("b") : QString());
        g.AddItem(text);
        values.push_back({text, false});
    }
    for (int dir : {1, 0}) {
        std::vector<int32_t> expected(g.Model().RowOrder.begin(), g.Model().RowOrder.begin() + n);
        Reference(expected, 0, n - 1, Rule(0, dir == 1, values));
        g.Sort(0, dir);
        const std::vector<int32_t> got(g.Model().RowOrder.begin(), g.Model().RowOrder.begin() + n);
        ASSERT_EQ(got, expected) << dir;
    }
}

TEST(GridSortReference, ColumnsWhoseFirstRowsHoldFewValues)
{
    // The first rows suggest a handful of values; later rows bring many. The
    // order must not depend on which way the values were ranked.
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        std::mt19937 rng(11 + unsigned(type));
        LynxGrid g;
        g.setScaleUnits(3);
        g.AddColumn(QString(), 50, 4, type);
        std::vector<RowValues> values;
        for (int r = 0; r < 1300; ++r) {
            const int k = r < 1100 ? int(rng() % 3) : 100 + int(rng() % 400);
            const QString text = type == 2 ? QDate(2020, 1, 1).addDays(k).toString(QStringLiteral("yyyy-MM-dd"))
                                           : QString::number(k);
            g.AddItem(text);
            values.push_back({text, false});
        }
        for (int dir : {1, 0}) {
            std::vector<int32_t> expected(g.Model().RowOrder.begin(), g.Model().RowOrder.begin() + 1300);
            Reference(expected, 0, 1299, Rule(type, dir == 1, values));
            g.Sort(0, dir);
            const std::vector<int32_t> got(g.Model().RowOrder.begin(), g.Model().RowOrder.begin() + 1300);
            ASSERT_EQ(got, expected) << dir;
        }
    }
}
