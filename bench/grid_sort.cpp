// Grid sort benchmark: LynxGrid::Sort of 100,000 rows by a text column and by
// a number column holding 2, 6 and 100,000 distinct values, against two
// baselines in the same run: std::sort of the same keys (the texts, or the
// numbers already read) each paired with its row, which gives a row order as
// Sort does, and std::sort of the bare keys. Before each run the rows are put in a random order by sorting on
// a column of unique random keys (not timed). Prints medians and ratios.
//
//   bench_grid_sort [rows] [runs]
#include "grid/lynxgrid.h"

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;

    std::printf("grid sort, %d rows, %d runs, medians in ms\n", rows, runs);
    std::printf("%-8s %-9s %9s %12s %8s %12s %8s\n", "kernel", "distinct", "Sort", "std (+row)", "ratio",
                "std (bare)", "ratio");
    for (const int distinct : {2, 6, rows}) {
        std::mt19937 rng(42);
        std::vector<int> value(static_cast<size_t>(rows));
        if (distinct == rows) {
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
        g.setRedraw(false);
        for (int i = 0; i < rows; ++i) {
            const QString v = QString::number(value[size_t(i)]);
            g.AddItem(QStringLiteral("Genre ") + v + QLatin1Char('\t') + v + QLatin1Char('\t'));
        }
        g.setRedraw(true);

        for (const int col : {0, 1}) {
            std::vector<double> grid, paired, bare;
            for (int run = 0; run < runs; ++run) {
                std::shuffle(shuffleKey.begin(), shuffleKey.end(), rng);
                g.setRedraw(false);
                for (int r = 0; r < rows; ++r)
                    g.setCellText(r, 2, QString::number(shuffleKey[size_t(r)]).rightJustified(7, QLatin1Char('0')));
                g.setRedraw(true);
                g.Sort(2, 1);

                // The same keys in the same order for the baseline.
                std::vector<std::pair<QString, int>> texts;
                std::vector<std::pair<double, int>> numbers;
                texts.reserve(size_t(rows));
                numbers.reserve(size_t(rows));
                for (int r = 0; r < rows; ++r) {
                    texts.emplace_back(g.CellText(r, col), r);
                    numbers.emplace_back(texts.back().first.toDouble(), r);
                }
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
            const double a = Median(grid), b = Median(paired), c = Median(bare);
            std::printf("%-8s %-9d %9.2f %12.2f %8.2f %12.2f %8.2f\n", col == 0 ? "text" : "number", distinct, a, b,
                        a / b, c, a / c);
        }
    }
    return 0;
}
