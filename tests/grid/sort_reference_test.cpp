// The grid's sort against a literal implementation of its quicksort: the
// recursive loop, testing each pair afresh with the kernel's rule, on many
// random grids with heavy ties, in both directions, for every kernel.
#include "grid/grid_sort_core.h"
#include "grid/grid_sort_values.h"
#include "grid/lynxgrid.h"
#include "platform/text.h"

#include <QDate>
#include <QLocale>
#include <memory>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

namespace {

// The grid's quicksort, word for word. before(row, pivotRow) on row records.
void Reference(std::vector<int32_t>& order, int32_t from, int32_t to,
               const std::function<bool(int32_t, int32_t)>& before)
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

        std::vector<int32_t> order(static_cast<size_t>(from + n));
        std::iota(order.begin(), order.end(), 0);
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
        ASSERT_EQ(order, expected) << "round " << round << " n " << n << " distinct " << distinct;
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
