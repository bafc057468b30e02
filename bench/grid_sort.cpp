// Grid sort benchmark: LynxGrid::Sort of 100,000 rows by a text column and by
// a number column, against baselines in the same run on the same keys in the
// same order (the texts, or the numbers already read): std::stable_sort and
// std::sort of the keys each paired with its row, which give a row order as
// Sort does, and std::sort of the bare keys. Prints medians and ratios.
//
// The columns: 2, 6 and 100,000 distinct values in a random order (before
// each run the rows are shuffled by sorting on a column of unique random
// keys, not timed), and a crafted column: 80 % one value and 20 % distinct
// smaller keys placed so that the middle entry of each range the quicksort
// takes is the only smallest key left. The rows are put back in their first
// order before each run of the crafted column. Last, texts of one character
// each for 60,000 rows (at most the rows given), chosen to defeat the split
// on characters with which the text kernel ranks its texts
// (tests/support/split_adversary.h), with their values as numbers.
//
//   bench_grid_sort [rows] [runs]
#include "grid/grid_sort_core.h"
#include "grid/lynxgrid.h"
#include "../tests/support/split_adversary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Values for rows in their first order: distinct keys 0 .. rows/5 - 1 where
// the quicksort takes its pivots, the common value rows/5 everywhere else.
std::vector<int> CraftedValues(int rows)
{
    const int distinct = rows / 5;
    std::vector<int> value(static_cast<size_t>(rows), distinct);
    std::vector<int> at(static_cast<size_t>(rows)); // row shown at each position
    for (int i = 0; i < rows; ++i)
        at[size_t(i)] = i;
    // Each pass over from..rows-1 takes its middle entry as the pivot; with
    // nothing smaller left, the pass only swaps it to the front.
    for (int from = 0; from < distinct; ++from) {
        const int m = grid::sortcore::Middle(from, rows - 1);
        value[size_t(at[size_t(m)])] = from;
        std::swap(at[size_t(from)], at[size_t(m)]);
    }
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;

    std::printf("grid sort, %d rows, %d runs, medians in ms\n", rows, runs);
    std::printf("%-8s %-9s %9s %12s %8s %12s %8s %12s %8s\n", "kernel", "distinct", "Sort", "stable(+row)", "ratio",
                "std (+row)", "ratio", "std (bare)", "ratio");
    const int crafted = -1;
    const int craftedCharacters = -2;
    for (const int distinct : {2, 6, rows, crafted, craftedCharacters}) {
        std::mt19937 rng(42);
        std::vector<int> value(static_cast<size_t>(rows));
        const bool firstOrder = distinct == crafted || distinct == craftedCharacters;
        if (distinct == craftedCharacters) {
            value = splitadversary::Values(std::min(rows, 60000));
        } else if (distinct == crafted) {
            value = CraftedValues(rows);
        } else if (distinct == rows) {
            for (int i = 0; i < rows; ++i)
                value[size_t(i)] = i;
            std::shuffle(value.begin(), value.end(), rng);
        } else {
            for (int& v : value)
                v = int(rng() % unsigned(distinct));
        }
        std::vector<int> shuffleKey(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i)
            shuffleKey[size_t(i)] = i;

        LynxGrid g;
        g.setScaleUnits(3);
        g.AddColumn(QStringLiteral("Text"), 80, 4, 0);
        g.AddColumn(QStringLiteral("Number"), 80, 4, 1);
        g.AddColumn(QStringLiteral("Shuffle"), 80, 4, 0);
        g.AddColumn(QStringLiteral("First"), 80, 4, 0);
        g.setRedraw(false);
        const int count = int(value.size());
        for (int i = 0; i < count; ++i) {
            const QString v = QString::number(value[size_t(i)]);
            // The crafted texts keep the order of their numbers.
            QString text = QStringLiteral("Genre ") + (distinct == crafted ? v.rightJustified(7, QLatin1Char('0')) : v);
            if (distinct == craftedCharacters)
                text = QChar(char16_t(0x100 + value[size_t(i)]));
            g.AddItem(text + QLatin1Char('\t') + v + QLatin1Char('\t') + QLatin1Char('\t')
                      + QString::number(i).rightJustified(7, QLatin1Char('0')));
        }
        g.setRedraw(true);

        for (const int col : {0, 1}) {
            std::vector<double> grid, stable, paired, bare;
            for (int run = 0; run < runs; ++run) {
                if (firstOrder) {
                    g.Sort(3, 1); // the first order again
                } else {
                    std::shuffle(shuffleKey.begin(), shuffleKey.end(), rng);
                    g.setRedraw(false);
                    for (int r = 0; r < count; ++r)
                        g.setCellText(r, 2, QString::number(shuffleKey[size_t(r)]).rightJustified(7, QLatin1Char('0')));
                    g.setRedraw(true);
                    g.Sort(2, 1);
                }

                // The same keys in the same order for the baselines.
                std::vector<std::pair<QString, int>> texts;
                std::vector<std::pair<double, int>> numbers;
                texts.reserve(size_t(rows));
                numbers.reserve(size_t(rows));
                for (int r = 0; r < count; ++r) {
                    texts.emplace_back(g.CellText(r, col), r);
                    numbers.emplace_back(texts.back().first.toDouble(), r);
                }
                auto stableTexts = texts;
                auto stableNumbers = numbers;
                std::vector<QString> bareTexts;
                std::vector<double> bareNumbers;
                for (const auto& t : texts)
                    bareTexts.push_back(t.first);
                for (const auto& n : numbers)
                    bareNumbers.push_back(n.first);

                QElapsedTimer t;
                t.start();
                g.Sort(col, 1);
                grid.push_back(Ms(t));

                t.restart();
                if (col == 0)
                    std::stable_sort(stableTexts.begin(), stableTexts.end(),
                                     [](const auto& x, const auto& y) { return x.first < y.first; });
                else
                    std::stable_sort(stableNumbers.begin(), stableNumbers.end(),
                                     [](const auto& x, const auto& y) { return x.first < y.first; });
                stable.push_back(Ms(t));

                t.restart();
                if (col == 0)
                    std::sort(texts.begin(), texts.end());
                else
                    std::sort(numbers.begin(), numbers.end());
                paired.push_back(Ms(t));

                t.restart();
                if (col == 0)
                    std::sort(bareTexts.begin(), bareTexts.end());
                else
                    std::sort(bareNumbers.begin(), bareNumbers.end());
                bare.push_back(Ms(t));
            }
            const double a = Median(grid), s = Median(stable), b = Median(paired), c = Median(bare);
            char label[16];
            if (distinct == craftedCharacters)
                std::snprintf(label, sizeof label, "crafted%d", count / 1000);
            else if (distinct == crafted)
                std::snprintf(label, sizeof label, "crafted");
            else
                std::snprintf(label, sizeof label, "%d", distinct);
            std::printf("%-8s %-9s %9.2f %12.2f %8.2f %12.2f %8.2f %12.2f %8.2f\n", col == 0 ? "text" : "number",
                        label, a, s, a / s, b, a / b, c, a / c);
        }
    }
    return 0;
}
