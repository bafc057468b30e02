// LynxGrid sorting: the orders of each kernel, directions and toggles, the
// current row, sub-sorting of runs, the host's comparisons and failures.
#include "grid/lynxgrid.h"
#include "platform/error.h"
#include "support/error_of.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>

using qvtest::ErrorOf;

namespace {

// A grid with one column per type and one row per text list; ItemData is the
// row's number in the list.
std::unique_ptr<LynxGrid> MakeGrid(const std::vector<int>& types, const std::vector<QStringList>& rows)
{
    // The columns must exist before the rows are added, since each row arrives as one
    // tab-separated text with one part per column.
    auto g = std::make_unique<LynxGrid>();
    g->setScaleUnits(3);
    for (size_t c = 0; c < types.size(); ++c)
        g->AddColumn(QStringLiteral("C%1").arg(c), 60, 4, types[c]);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int32_t row = g->AddItem(rows[r].join(QLatin1Char('\t')));
        // The number is stored on the row that AddItem returned, and it moves with that record in
        // a sort. Rows with identical texts can then still be told apart.
        g->setItemData(row, int32_t(r));
    }
    return g;
}

// Wraps each text in a row of its own, so ItemData is the text's index in the list. An empty list
// gives a grid with a column and no rows.
std::unique_ptr<LynxGrid> OneColumn(int type, const QStringList& texts)
{
    std::vector<QStringList> rows;
    for (const QString& t : texts)
        rows.push_back({t});
    return MakeGrid({type}, rows);
}

// Reads the texts from top to bottom as the grid now orders them, so a call after Sort shows the
// sorted order.
QStringList Column(const LynxGrid& g, int col)
{
    QStringList out;
    for (int r = 0; r < g.ItemCount(); ++r)
        out << g.CellText(r, col);
    return out;
}

// Gives the starting index of the record now at each position, which is the permutation the sorts
// have applied.
std::vector<int> Data(const LynxGrid& g)
{
    std::vector<int> out;
    for (int r = 0; r < g.ItemCount(); ++r)
        out.push_back(g.ItemData(r));
    return out;
}

// Uses the short format of the machine's locale, so the expected texts do not tie the test to one
// order of day and month.
QString ShortDate(int y, int m, int d)
{
    return QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat);
}

} // namespace

TEST(GridSort, TextsCompareByCharacterCode)
{
    auto g = OneColumn(0, {"b", "B", "a"});
    g->Sort(0, 1);
    // The codes are B = 66, a = 97 and b = 98, so the capital comes first. An order that ignored
    // case would put "a" on top.
    EXPECT_EQ(Column(*g, 0), QStringList({"B", "a", "b"}));
    g->Sort(0, 0);
    EXPECT_EQ(Column(*g, 0), QStringList({"b", "a", "B"}));
}

TEST(GridSort, NumbersByTheirLeadingNumber)
{
    auto g = OneColumn(1, {"10", "9", "x", "2.5"});
    g->Sort(0, 1);
    // As texts, "10" would come before "2.5" and "9". "x" has no leading number and sorts below
    // 2.5.
    EXPECT_EQ(Column(*g, 0), QStringList({"x", "2.5", "9", "10"}));
    g->Sort(0, 0);
    EXPECT_EQ(Column(*g, 0), QStringList({"10", "9", "2.5", "x"}));
}

TEST(GridSort, TextsThatAreNotDatesGoFirstAscendingAndLastDescending)
{
    const QString d1 = ShortDate(2021, 1, 5), d2 = ShortDate(2023, 7, 1), d3 = ShortDate(2024, 2, 29);
    auto g = OneColumn(2, {d2, "never", d3, "", d1});
    g->Sort(0, 1);
    QStringList asc = Column(*g, 0);
    EXPECT_EQ(asc.mid(2), QStringList({d1, d2, d3}));
    // Only membership is checked for the two texts that are not dates. Ascending, such a text goes
    // before any pivot, even another of its kind, so their mutual order depends on the pivots.
    EXPECT_TRUE(asc.mid(0, 2).contains("never") && asc.mid(0, 2).contains(""));
    g->Sort(0, 0);
    QStringList desc = Column(*g, 0);
    EXPECT_EQ(desc.mid(0, 3), QStringList({d3, d2, d1}));
    EXPECT_TRUE(desc.mid(3).contains("never") && desc.mid(3).contains(""));
}

TEST(GridSort, DatesWithTimesSortByTheMoment)
{
    auto g = OneColumn(2, {"2024-03-05 13:45", "2024-03-05 09:00", "2024-03-04 23:59:59", "12:00"});
    g->Sort(0, 1);
    // The two texts of 5 March differ only in their time, and 23:59:59 on the day before still
    // precedes both. The time without a day comes first.
    EXPECT_EQ(Column(*g, 0), QStringList({"12:00", "2024-03-04 23:59:59", "2024-03-05 09:00", "2024-03-05 13:45"}));
}

TEST(GridSort, CheckBoxColumnAscendingPutsCheckedRowsFirst)
{
    auto g = OneColumn(3, {"", "", "", ""});
    g->setCellChecked(1, 0, true);
    g->setCellChecked(3, 0, true);
    g->Sort(0, 1);
    // A checked cell counts as -1 and an unchecked one as 0, so ascending order puts the two
    // checked rows at positions 0 and 1.
    EXPECT_TRUE(g->CellChecked(0, 0));
    EXPECT_TRUE(g->CellChecked(1, 0));
    EXPECT_FALSE(g->CellChecked(2, 0));
    g->Sort(0, 0);
    EXPECT_FALSE(g->CellChecked(0, 0));
    EXPECT_TRUE(g->CellChecked(3, 0));
}

TEST(GridSort, FiveEqualRowsComeOutInTheOrderThePivotRuleGives)
{
    // Pivots 2, 2, 3, 4 of the ranges 0..4, 1..4, 2..4, 3..4: not stable.
    for (int dir : {1, 0}) {
        auto g = OneColumn(0, {"x", "x", "x", "x", "x"});
        g->Sort(0, dir);
        // With equal texts no row goes before the pivot, so only the pivot swaps move rows: 0 1 2
        // 3 4 becomes 2 1 0 3 4, then 2 0 1 3 4, 2 0 3 1 4 and 2 0 3 4 1.
        EXPECT_EQ(Data(*g), (std::vector<int>{2, 0, 3, 4, 1})) << dir;
    }
}

TEST(GridSort, TogglingReversesAndANewColumnStartsAscending)
{
    auto g = MakeGrid({0, 0}, {{"b", "1"}, {"c", "3"}, {"a", "2"}});
    g->Sort(0); // SortType 0 from AddColumn toggles to 1
    EXPECT_EQ(g->Model().Columns[0].SortType, 1);
    EXPECT_EQ(Column(*g, 0), QStringList({"a", "b", "c"}));
    g->Sort(0);
    EXPECT_EQ(Column(*g, 0), QStringList({"c", "b", "a"}));
    g->Sort(-1); // keeps column 0
    EXPECT_EQ(Column(*g, 0), QStringList({"a", "b", "c"}));
    // Column 1 has not been sorted yet, so its toggle gives ascending whatever direction column 0
    // had last.
    g->Sort(1);
    EXPECT_EQ(Column(*g, 1), QStringList({"1", "2", "3"}));
    EXPECT_EQ(g->Model().SortColumn, 1);
}

TEST(GridSort, TheCurrentRowFollowsItsRecord)
{
    auto g = OneColumn(0, {"d", "b", "a", "c"});
    g->setRow(1); // "b", ItemData 1
    g->Sort(0, 1);
    // "b" is second both before and after this sort, so the index alone proves little; the
    // ItemData check shows it is the same record. The next sort moves "a" from position 0 to 3.
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->ItemData(g->Row()), 1);
    g->setRow(0); // "a"
    g->Sort(0, 0);
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->ItemData(g->Row()), 2);

    auto none = OneColumn(0, {"b", "a"});
    none->Sort(0, 1);
    // With no current row there is no record to follow, and Row stays -1.
    EXPECT_EQ(none->Row(), -1);
}

TEST(GridSort, OnlyRunsOfEqualPrimaryTextsAreSortedByTheSecondColumn)
{
    // Already in primary order, secondary texts reversed within each run.
    auto g = MakeGrid({0, 0}, {{"A", "9"}, {"B", "2"}, {"B", "1"}, {"C", "5"}, {"C", "4"}});
    g->Sort(0, 1, 1, 1);
    EXPECT_EQ(Column(*g, 0), QStringList({"A", "B", "B", "C", "C"}));
    // "9" stays on top although it is the largest, because the A run has one row. The C run
    // reaches the last row, so it must be sorted without a change of text to end it.
    EXPECT_EQ(Column(*g, 1), QStringList({"9", "1", "2", "4", "5"}));
    EXPECT_EQ(g->Model().SubSortColumn, 1);

    auto first = MakeGrid({0, 0}, {{"B", "2"}, {"B", "1"}, {"C", "0"}});
    // Here the first run starts at row 0 and the last run is a single row.
    first->Sort(0, 1, 1, 1);
    EXPECT_EQ(Column(*first, 1), QStringList({"1", "2", "0"}));

    // The secondary direction toggles on its own.
    first->Sort(-1, 1, -1, -1);
    // The -1 arguments keep columns 0 and 1 and toggle only the secondary direction, so the B run
    // turns to 2, 1 while C stays last.
    EXPECT_EQ(Column(*first, 1), QStringList({"2", "1", "0"}));
}

TEST(GridSort, RunsInACheckBoxColumnEndWhereTheMarkChanges)
{
    // All texts of the check-box column are empty; without the check on the
    // mark the sub-sort would mix checked and unchecked rows.
    auto g = MakeGrid({3, 0}, {{"", "d"}, {"", "a"}, {"", "c"}, {"", "b"}});
    g->setCellChecked(0, 0, true);
    g->setCellChecked(3, 0, true);
    g->Sort(0, 1, 1, 1);
    EXPECT_TRUE(g->CellChecked(0, 0));
    EXPECT_TRUE(g->CellChecked(1, 0));
    EXPECT_FALSE(g->CellChecked(2, 0));
    EXPECT_FALSE(g->CellChecked(3, 0));
    // The checked run holds d and b, the unchecked one a and c, and each is sorted by itself. A
    // single run of four would give a, b, c, d.
    EXPECT_EQ(Column(*g, 1), QStringList({"b", "d", "a", "c"}));
}

TEST(GridSort, ColumnsGivenTwiceOrOnlyAsSecondBecomeThePrimary)
{
    auto g = MakeGrid({0, 0, 0, 0}, {{"", "", "", "b"}, {"", "", "", "a"}});
    g->Sort(3, 1, 3, 1);
    EXPECT_EQ(g->Model().SortColumn, 3);
    // A second column equal to the primary is dropped, and -1 records that there is no sub-sort.
    EXPECT_EQ(g->Model().SubSortColumn, -1);
    EXPECT_EQ(Column(*g, 3), QStringList({"a", "b"}));

    // Clear removes the rows but keeps the columns and their SortType, on which the toggle below
    // depends.
    g->Clear();
    g->AddItem("\t\t\tz");
    g->AddItem("\t\t\ty");
    g->Sort(-1, -1, 3, 1);
    EXPECT_EQ(g->Model().SortColumn, 3);
    EXPECT_EQ(g->Model().SubSortColumn, -1);
    // The primary's direction comes from SortType (-1: toggled from the
    // ascending sort above), not from SubSortType.
    EXPECT_EQ(Column(*g, 3), QStringList({"z", "y"}));
}

TEST(GridSort, TheHostComparesCustomColumns)
{
    auto g = OneColumn(5, {"3", "1", "2"});
    int calls = 0;
    QObject::connect(
        g.get(), &LynxGrid::CustomSort, g.get(),
        [&](bool& asc, int32_t& col, QString& v1, QString& v2, bool& swap) {
            ++calls;
            EXPECT_EQ(col, 0);
            // v1 is the row being tested and v2 the pivot; setting swap says that v1 belongs
            // before v2. The connection is direct because the sort needs the answer, written
            // through the reference, before it goes on.
            swap = asc ? v1.toInt() < v2.toInt() : v1.toInt() > v2.toInt();
        },
        Qt::DirectConnection);
    g->Sort(0, 1);
    EXPECT_EQ(Column(*g, 0), QStringList({"1", "2", "3"}));
    // Text order would also give 1, 2, 3, so the count shows that the handler was really asked.
    EXPECT_GT(calls, 0);
    g->Sort(0, 0);
    EXPECT_EQ(Column(*g, 0), QStringList({"3", "2", "1"}));

    // A host that never swaps: every pass keeps the pivot first.
    auto quiet = OneColumn(5, {"a", "b", "c", "d", "e"});
    quiet->Sort(0, 1);
    EXPECT_EQ(Data(*quiet), (std::vector<int>{2, 0, 3, 4, 1}));
}

TEST(GridSort, CompletionRepaintAndEmptyGrid)
{
    auto g = OneColumn(0, {});
    int complete = 0;
    QObject::connect(g.get(), &LynxGrid::SortComplete, g.get(), [&] { ++complete; }, Qt::DirectConnection);
    g->setRedraw(false);
    // Clears the counts left from building the grid, so the one DrawGrid below belongs to the
    // sort.
    g->resetTrace();
    g->Sort(0, 1);
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(g->trace().DrawGrid, 1); // the sort paints even with Redraw off
}

TEST(GridSort, AColumnOutsideTheTableFailsBeforeAnyRowMoves)
{
    auto g = MakeGrid({0, 0}, {{"b", "x"}, {"a", "y"}});
    int complete = 0;
    QObject::connect(g.get(), &LynxGrid::SortComplete, g.get(), [&] { ++complete; }, Qt::DirectConnection);
    EXPECT_EQ(ErrorOf([&] { g->Sort(7, 1); }), platform::ErrSubscript);
    // Column 0 is valid and would put "a" first, but the bad second column must be rejected before
    // the primary sort starts.
    EXPECT_EQ(ErrorOf([&] { g->Sort(0, 1, 9, 1); }), platform::ErrSubscript);
    EXPECT_EQ(Column(*g, 0), QStringList({"b", "a"}));
    EXPECT_EQ(complete, 0);

    // No column chosen at all is outside the table too.
    auto fresh = OneColumn(0, {"a"});
    EXPECT_EQ(ErrorOf([&] { fresh->Sort(); }), platform::ErrSubscript);
}

TEST(GridSort, LongTextsWithLongSharedBeginnings)
{
    // Texts thousands of characters long that differ only near their ends,
    // with ties, in a column too varied to sort by its distinct texts alone.
    const QString stem(5000, QLatin1Char('s'));
    QStringList texts;
    // The number repeats after 30 rows, and so does the "x" rule, as 30 is a multiple of 3. Rows 1
    // and 31 both end in 7, for example, giving 30 distinct texts and 10 tied pairs.
    for (int i = 0; i < 40; ++i)
        texts << stem + QString::number((i * 7) % 30) + (i % 3 ? QString() : QStringLiteral("x"));
    auto g = OneColumn(0, texts);
    g->Sort(0, 1);
    const QStringList got = Column(*g, 0);
    QStringList expected = texts;
    // Tied texts are identical, so the two sorts may order them differently and the lists still
    // match.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
}

TEST(GridSort, AHostAskedToCompareCannotChangeRowsOrColumns)
{
    // From inside a comparison, every member that adds, removes or reorders
    // rows or columns is refused with error 5 and changes nothing; the sort
    // goes on over the rows it started with and the current row follows its
    // record. Once the sort is over, the members work again.
    const std::pair<const char*, std::function<void(LynxGrid&)>> cases[] = {
        {"Clear", [](LynxGrid& g) { g.Clear(); }},
        {"RemoveItem", [](LynxGrid& g) { g.RemoveItem(g.ItemCount() - 1); }},
        {"AddItem", [](LynxGrid& g) { g.AddItem(QStringLiteral("0\tz")); }},
        {"AddColumn", [](LynxGrid& g) { g.AddColumn(QStringLiteral("new")); }},
        {"Cols", [](LynxGrid& g) { g.setCols(0); }},
        {"ColPosition", [](LynxGrid& g) { g.setColPosition(0, 1); }},
        {"FormatString", [](LynxGrid& g) { g.setFormatString(QString()); }},
        {"Sort", [](LynxGrid& g) { g.Sort(1, 1); }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        auto g = MakeGrid({5, 0}, {{"3", "c"}, {"1", "a"}, {"5", "e"}, {"2", "b"}, {"4", "d"}});
        g->setRow(4); // "4", the last row
        std::vector<int> refused;
        QObject::connect(
            g.get(), &LynxGrid::CustomSort, g.get(),
            [&, act = act](bool& asc, int32_t&, QString& v1, QString& v2, bool& swap) {
                refused.push_back(ErrorOf([&] { act(*g); }));
                swap = asc ? v1 < v2 : v1 > v2;
            },
            Qt::DirectConnection);
        g->Sort(0, 1);
        ASSERT_FALSE(refused.empty());
        EXPECT_TRUE(std::all_of(refused.begin(), refused.end(), [](int e) { return e == platform::ErrInvalidCall; }));
        EXPECT_EQ(Column(*g, 0), QStringList({"1", "2", "3", "4", "5"}));
        EXPECT_EQ(Column(*g, 1), QStringList({"a", "b", "c", "d", "e"}));
        EXPECT_EQ(g->Cols(), 1);
        EXPECT_EQ(g->ColPosition(0), 0);
        EXPECT_EQ(g->Row(), 3);
        EXPECT_EQ(g->ItemData(g->Row()), 4);

        QObject::disconnect(g.get(), &LynxGrid::CustomSort, nullptr, nullptr);
        act(*g);
    }

    // A host that lets the refusal through ends the sort with it; the rows
    // stay whole.
    auto g = MakeGrid({5}, {{"3"}, {"1"}, {"2"}});
    QObject::connect(
        g.get(), &LynxGrid::CustomSort, g.get(), [&](bool&, int32_t&, QString&, QString&, bool&) { g->Clear(); },
        Qt::DirectConnection);
    EXPECT_EQ(ErrorOf([&] { g->Sort(0, 1); }), platform::ErrInvalidCall);
    EXPECT_EQ(g->ItemCount(), 3);
    std::vector<int> data = Data(*g);
    std::sort(data.begin(), data.end());
    EXPECT_EQ(data, (std::vector<int>{0, 1, 2}));
    QObject::disconnect(g.get(), &LynxGrid::CustomSort, nullptr, nullptr);

    // When the sort is complete the host may change the rows again.
    QObject::connect(g.get(), &LynxGrid::SortComplete, g.get(), [&] { g->Clear(); }, Qt::DirectConnection);
    g->Sort(0, 1);
    EXPECT_EQ(g->ItemCount(), 0);
}
