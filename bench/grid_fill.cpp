// Grid fill benchmark: 100,000 rows x 13 columns through AddItem and the
// cell setters (painting off, as the main window fills), and RemoveItem from
// the middle, each run on a new grid, against a baseline that builds the
// same texts into a std::vector<QString> in the same run. Prints medians and
// ratios.
//
//   bench_grid_fill [rows] [runs]
#include "grid/lynxgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCols = 13;

// The number row * 13 + col differs for each cell, so no two cells share a text: row 2, column 1
// gives "Station 27", and a column with an empty prefix holds the bare number.
QString CellTextFor(int row, int col)
{
    static const char* const prefixes[kCols] = {"", "Station ", "Genre ", "", "MP3 ", "Category ", "",
                                                "http://127.0.0.1:8000/stream/", "False", "2024-01-",
                                                "Sign ", "http://example.invalid/info/", "./%STATION%_"};
    return QLatin1String(prefixes[col]) + QString::number(row * kCols + col);
}

// Takes a copy so that sorting leaves the caller's run order alone. An even count averages the two
// middle values. v must hold at least one value, which main ensures with runs >= 1.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Baseline(int rows, size_t& sink)
{
    QElapsedTimer t;
    t.start();
    std::vector<QString> texts;
    texts.reserve(size_t(rows) * kCols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kCols; ++c)
            texts.push_back(CellTextFor(r, c));
    // Read before the return frees the texts, so destroying them is not counted.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sink += texts.size();
    return ms;
}

void AddColumns(LynxGrid& g)
{
    g.setScaleUnits(3);
    for (int c = 0; c < kCols; ++c)
        g.AddColumn(QStringLiteral("C%1").arg(c), 60);
}

double Fill(LynxGrid& g, int rows)
{
    QElapsedTimer t;
    t.start();
    // Inside the timing: from the second run on, clearing the rows left by the previous run counts
    // too.
    g.Clear();
    g.setRedraw(false);
    for (int r = 0; r < rows; ++r) {
        const int32_t row = g.AddItem();
        for (int c = 0; c < kCols; ++c)
            g.setCellText(row, c, CellTextFor(r, c));
        g.setItemData(row, r + 1);
    }
    g.setRedraw(true);
    return double(t.nsecsElapsed()) / 1e6;
}

// Reads the row count afresh for each removal, so the index follows the shrinking grid: 100,000
// rows give 50,000, then 99,999 give 49,999. The count must not exceed the rows present.
double RemoveMiddle(LynxGrid& g, int count)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i)
        g.RemoveItem(g.ItemCount() / 2);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const int removals = 1000;

    std::vector<double> base, fill, remove, ratioFill, ratioRemove;
    size_t sink = 0;
    for (int i = 0; i < runs; ++i) {
        // A new grid each run: the first fill of a grid is the one the main
        // window's start-up pays for, tables growing from nothing.
        LynxGrid grid;
        AddColumns(grid);
        const double b = Baseline(rows, sink);
        const double f = Fill(grid, rows);
        const double rm = RemoveMiddle(grid, std::min(removals, rows));
        base.push_back(b);
        fill.push_back(f);
        remove.push_back(rm);
        ratioFill.push_back(f / b);
        ratioRemove.push_back(rm / b);
    }
    std::printf("grid fill: %d rows x %d columns, %d runs (sink %zu)\n", rows, kCols, runs, sink);
    std::printf("  baseline (texts into std::vector<QString>): median %.1f ms\n", Median(base));
    std::printf("  fill (AddItem + 13 x CellText + ItemData):   median %.1f ms, ratio median %.2f (goal <= 5)\n",
                Median(fill), Median(ratioFill));
    std::printf("  RemoveItem x %d from the middle:           median %.1f ms (%.1f us each), ratio median %.2f\n",
                std::min(removals, rows), Median(remove), Median(remove) * 1000 / std::min(removals, rows),
                Median(ratioRemove));
    return 0;
}
