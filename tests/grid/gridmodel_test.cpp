// The grid's records on their own: columns, rows, display maps, shared formats.
#include "grid/gridmodel.h"
#include "platform/error.h"
#include "support/error_of.h"

#include <gtest/gtest.h>

using namespace grid;

using qvtest::ErrorOf;

namespace {

// Passed to nearly every AddColumn and AddItem call, so all cells made with it share one format
// record. A test that needs a second record changes a cell afterwards or passes other defaults.
const FormatDefaults kDefaults{0x80000005u, 0x80000008u, QStringLiteral("Tahoma")};

// Index 0 makes AddColumn append, so columns built with the default arguments keep display order
// equal to physical order.
ColumnDef Def(const QString& caption, int32_t index = 0, int32_t type = 0, const QString& filter = {})
{
    ColumnDef s;
    s.Caption = caption;
    s.Index = index;
    s.DataType = type;
    s.InputFilter = filter;
    return s;
}

// The columns are added before any row exists, so no cell holds a format yet. Reference counts in
// the tests therefore start at rows times columns.
GridModel WithColumns(int n)
{
    GridModel m;
    for (int i = 0; i < n; ++i)
        m.AddColumn(Def(QString::number(i)), kDefaults);
    return m;
}

// Display order of the rows as the texts of their first cells.
QStringList Shown(const GridModel& m)
{
    QStringList out;
    // The loop ends at ItemCount, not at Rows.size(): the table keeps spare records behind the
    // rows, and those have no Cells[0] to read.
    for (int r = 0; r < m.ItemCount; ++r)
        out << m.Rows[size_t(m.RowOrder[size_t(r)])].Cells[0].Text;
    return out;
}

int UsedFormats(const GridModel& m)
{
    // Formats.size() says nothing about use, because the table grows in steps and freed records
    // stay in it with a count of zero.
    int n = 0;
    for (const CellFormat& f : m.Formats)
        n += f.RefCount > 0 ? 1 : 0;
    return n;
}

} // namespace

// An empty model already owns one blank row record and one column slot. Rows.size() is therefore
// not the row count, and LastColumn() is 0 both for no column and for one; FirstColumnFree tells
// those two apart.
TEST(GridModel, NewModelHasOneFreeColumnSlotAndNoRows)
{
    GridModel m;
    EXPECT_EQ(m.LastColumn(), 0);
    EXPECT_TRUE(m.FirstColumnFree);
    EXPECT_EQ(m.ItemCount, 0);
    EXPECT_EQ(m.Rows.size(), 1u);
    EXPECT_EQ(m.RowOrder, std::vector<int32_t>{0});
    EXPECT_EQ(m.Row, -1);
    EXPECT_EQ(m.Col, -1);
    EXPECT_EQ(m.SortColumn, -1);
    EXPECT_EQ(m.SubSortColumn, -1);
}

TEST(GridModel, AddColumnFillsSlotZeroThenAppends)
{
    GridModel m;
    ColumnDef a = Def("A");
    a.Alignment = 0;
    // The first column takes the slot that already exists, so LastColumn() stays 0; only the
    // second call lengthens the table.
    EXPECT_EQ(m.AddColumn(a, kDefaults), 0);
    EXPECT_FALSE(m.FirstColumnFree);
    EXPECT_EQ(m.AddColumn(a, kDefaults), 1);
    EXPECT_EQ(m.LastColumn(), 1);
    EXPECT_EQ(m.Columns[0].Heading, "A");
    EXPECT_EQ(m.Columns[1].Alignment, 0);
    EXPECT_EQ(m.Columns[1].Visible, True16);
    EXPECT_EQ(m.Columns[1].SortType, 0);
}

TEST(GridModel, AddColumnAtDisplayPositionShiftsTheOrder)
{
    GridModel m = WithColumns(3);
    // The new column is physical 3, but the result is its display position. Entries from position
    // 1 on move one to the right, so {0, 1, 2} becomes {0, 3, 1, 2}.
    EXPECT_EQ(m.AddColumn(Def("new", 1), kDefaults), 1);
    EXPECT_EQ(m.ColOrder, (std::vector<int32_t>{0, 3, 1, 2}));
    // An index at or past the new slot appends.
    EXPECT_EQ(m.AddColumn(Def("end", 9), kDefaults), 4);
    EXPECT_EQ(m.ColOrder.back(), 4);
}

// Types 1 and 2 get a default set of characters only when the given filter is empty; the last case
// shows that a caller's own filter wins over the default.
TEST(GridModel, AddColumnInputFilterDefaultsByType)
{
    struct Case {
        int type;
        QString given;
        QString expected;
    } cases[] = {
        {0, "", ""},
        {1, "", "1234567890.,-"},
        {2, "", "1234567890./-"},
        {3, "", ""},
        {1, "<", "<"},
    };
    for (const Case& c : cases) {
        GridModel m;
        m.AddColumn(Def("x", 0, c.type, c.given), kDefaults);
        EXPECT_EQ(m.Columns[0].InputFilter, c.expected) << "type " << c.type;
        EXPECT_EQ(m.Columns[0].ColType, c.type);
    }
}

// Column and cell keep word wrap under separate flag constants, so AddItem has to translate one
// into the other. Alignment is copied as it is.
TEST(GridModel, AddColumnWithWordWrapSetsTheColumnFlagCopiedIntoNewCells)
{
    GridModel m;
    ColumnDef s = Def("w");
    s.WordWrap = true;
    s.Alignment = 6;
    m.AddColumn(s, kDefaults);
    m.AddItem("t", 0, false, 16, kDefaults);
    EXPECT_EQ(m.Columns[0].Flags, ColumnWordWrap);
    EXPECT_EQ(m.Rows[0].Cells[0].Flags, CellWordWrapFlag);
    EXPECT_EQ(m.Rows[0].Cells[0].Alignment, 6);
}

// 70000 does not fit a signed 16-bit type. The check must come before the table grows, or
// LastColumn() would be 1 after the failure.
TEST(GridModel, AddColumnOutOfSixteenBitsFailsWithOverflowAndAddsNothing)
{
    GridModel m = WithColumns(1);
    ColumnDef s = Def("x", 0, 70000);
    EXPECT_EQ(ErrorOf([&] { m.AddColumn(s, kDefaults); }), platform::ErrOverflow);
    EXPECT_EQ(m.LastColumn(), 0);
}

// Every existing row must gain a cell when a column is added, or reading the new column in old
// rows would go past their cells.
TEST(GridModel, ColumnAddedAfterRowsGivesThemTheNewCell)
{
    GridModel m = WithColumns(2);
    m.AddItem("a\tb", 0, false, 16, kDefaults);
    m.AddItem("c\td", 0, false, 16, kDefaults);
    m.AddColumn(Def("third"), kDefaults);
    for (int p = 0; p < 2; ++p) {
        ASSERT_EQ(m.Rows[size_t(p)].Cells.size(), 3u);
        EXPECT_EQ(m.Rows[size_t(p)].Cells[2].FormatIndex, 0);
        EXPECT_TRUE(m.Rows[size_t(p)].Cells[2].Text.isEmpty());
    }
    // Two rows of three cells, each counted once: the late cells share record 0 because they were
    // made with the same defaults.
    EXPECT_EQ(m.Formats[0].RefCount, 6);
    EXPECT_EQ(m.CellAt(1, 2).Text, "");
}

// Surplus texts are dropped and missing ones leave empty cells. With a single column nothing is
// split, so the tabs stay in the text. A leading tab leaves the first cell empty.
TEST(GridModel, AddItemSplitsTheTextAtTabsByPhysicalColumn)
{
    struct Case {
        int columns;
        QString item;
        QStringList cells;
    } cases[] = {
        {2, "a\tb\tc", {"a", "b"}},
        {1, "a\tb\tc", {"a\tb\tc"}},
        {3, "a", {"a", "", ""}},
        {3, "", {"", "", ""}},
        {3, "\tb", {"", "b", ""}},
    };
    for (const Case& c : cases) {
        GridModel m = WithColumns(c.columns);
        m.AddItem(c.item, 0, false, 16, kDefaults);
        QStringList got;
        for (const GridCell& cell : m.Rows[0].Cells)
            got << cell.Text;
        EXPECT_EQ(got, c.cells) << c.item.toStdString();
    }
}

TEST(GridModel, AddItemTextsFollowPhysicalColumnsNotTheDisplayOrder)
{
    GridModel m = WithColumns(3);
    // The call exchanges two entries, so the order becomes {2, 1, 0}. Rows[0].Cells is indexed
    // physically, while CellAt goes through this order, which is why the two disagree below.
    m.SetColPosition(0, 2); // display 0 shows physical 2
    m.AddItem("a\tb\tc", 0, false, 16, kDefaults);
    EXPECT_EQ(m.Rows[0].Cells[0].Text, "a");
    EXPECT_EQ(m.CellAt(0, 0).Text, "c");
    EXPECT_EQ(m.CellAt(0, 2).Text, "a");
}

// Index 0 means append, not first place, and the result is the display position of the new row.
TEST(GridModel, AddItemIndexZeroAppendsAndIndexOneShowsSecond)
{
    GridModel m = WithColumns(1);
    EXPECT_EQ(m.AddItem("r0", 0, false, 16, kDefaults), 0);
    EXPECT_EQ(m.AddItem("r1", 0, false, 16, kDefaults), 1);
    EXPECT_EQ(m.AddItem("r2", 0, false, 16, kDefaults), 2);
    // The record goes to physical 3 and only the map changes, from {0, 1, 2} to {0, 3, 1, 2}.
    // Existing records do not move.
    EXPECT_EQ(m.AddItem("new", 1, false, 16, kDefaults), 1);
    EXPECT_EQ(Shown(m), (QStringList{"r0", "new", "r1", "r2"}));
    // The record itself is appended physically.
    EXPECT_EQ(m.Rows[3].Cells[0].Text, "new");
    // A negative index appends like 0 does; four rows were there, so the new one is at position 4.
    EXPECT_EQ(m.AddItem("neg", -4, false, 16, kDefaults), 4);
}

TEST(GridModel, AddItemSetsHeightVisibleCheckedAndFormats)
{
    GridModel m = WithColumns(2);
    m.AddItem("x", 0, true, 22, kDefaults);
    const GridRow& row = m.Rows[0];
    EXPECT_EQ(row.HeightPx, 22);
    EXPECT_EQ(row.Visible, True16);
    EXPECT_EQ(row.Flags, RowChecked);
    for (const GridCell& c : row.Cells)
        EXPECT_EQ(c.FormatIndex, 0);
    EXPECT_EQ(m.Formats[0].BackColor, kDefaults.BackColor);
    EXPECT_EQ(m.Formats[0].ForeColor, kDefaults.ForeColor);
    EXPECT_EQ(m.Formats[0].FontName, kDefaults.FontName);
    // One row with two cells in equal formats gives a single record counted twice.
    EXPECT_EQ(m.Formats[0].RefCount, 2);
    EXPECT_EQ(m.CheckedCount(), 1);
}

// Growth happens when the new row would use up the last spare record, and the new size is the new
// row count plus one plus CacheIncrement. Rows 1, 12 and 23 thus give 12, 23 and 34 records.
TEST(GridModel, RowTableGrowsByCacheIncrementWhenFull)
{
    GridModel m = WithColumns(1);
    std::vector<int> grewAt;
    for (int i = 1; i <= 30; ++i) {
        const size_t before = m.Rows.size();
        m.AddItem(QString::number(i), 0, false, 16, kDefaults);
        if (m.Rows.size() != before)
            grewAt.push_back(i);
        // The display map has to grow together with the records, since both are indexed up to the
        // same size.
        EXPECT_EQ(m.RowOrder.size(), m.Rows.size());
    }
    EXPECT_EQ(grewAt, (std::vector<int>{1, 12, 23}));
    EXPECT_EQ(m.Rows.size(), 34u);

    GridModel z = WithColumns(1);
    // Without an increment every added row grows the table by one, and one spare record still
    // remains behind the rows.
    z.CacheIncrement = 0;
    for (int i = 1; i <= 5; ++i) {
        z.AddItem("x", 0, false, 16, kDefaults);
        EXPECT_EQ(z.Rows.size(), size_t(i) + 1);
    }
}

// Removal compares the spare records with CacheIncrement, which is 10 here. The gap between
// growing and shrinking keeps alternate adds and removals from resizing the table each time.
TEST(GridModel, RowTableShrinksOnlyPastCacheIncrementAndThenToTheExactCount)
{
    GridModel m = WithColumns(1);
    for (int i = 0; i < 23; ++i)
        m.AddItem(QString::number(i), 0, false, 16, kDefaults);
    ASSERT_EQ(m.Rows.size(), 34u); // 23 rows, 11 spare
    // Already more than 10 spare: the first removal shrinks to the row count.
    m.RemoveRow(0);
    EXPECT_EQ(m.ItemCount, 22);
    EXPECT_EQ(m.Rows.size(), 22u);
    EXPECT_EQ(m.RowOrder.size(), 22u);
    // Then ten removals leave at most 10 spare and keep the table.
    for (int i = 0; i < 10; ++i)
        m.RemoveRow(0);
    EXPECT_EQ(m.Rows.size(), 22u);
    // This leaves 11 rows in 22 records. Eleven spare is more than 10, so the table is cut to 11,
    // without the extra record that adding a row leaves.
    m.RemoveRow(0);
    EXPECT_EQ(m.Rows.size(), 11u);
}

// Removing a row closes the gap in the records, so each map entry above the removed physical index
// must drop by one, wherever it stands in display order.
TEST(GridModel, RemoveRowRenumbersTheDisplayMap)
{
    GridModel m = WithColumns(1);
    for (const char* t : {"a", "b", "c", "d"})
        m.AddItem(t, 0, false, 16, kDefaults);
    // As a sort would leave it: d, b, a, c
    m.RowOrder[0] = 3;
    m.RowOrder[1] = 1;
    m.RowOrder[2] = 0;
    m.RowOrder[3] = 2;
    // The map {3, 1, 0, 2} loses its entry 1, giving {3, 0, 2}; then 3 becomes 2 and 2 becomes 1,
    // which leaves {2, 0, 1}.
    m.RemoveRow(1); // b, physical 1
    EXPECT_EQ(Shown(m), (QStringList{"d", "a", "c"}));
    // Only the first three entries belong to rows. What the map holds past ItemCount has no
    // meaning.
    EXPECT_EQ((std::vector<int32_t>(m.RowOrder.begin(), m.RowOrder.begin() + 3)),
              (std::vector<int32_t>{2, 0, 1}));
    // The freed record is blank.
    EXPECT_TRUE(m.Rows[3].Cells.empty());
    EXPECT_EQ(m.Rows[3].Visible, 0);
}

TEST(GridModel, RemoveRowReleasesFormatsAndLeavesBlankRecordsForNewRows)
{
    GridModel m = WithColumns(3);
    m.AddItem("a", 0, true, 16, kDefaults);
    m.AddItem("b", 0, true, 16, kDefaults);
    m.Rows[1].ItemData = 77;
    m.Rows[1].Flags |= RowSelected;
    m.Rows[1].Tag = "tag";
    EXPECT_EQ(m.Formats[0].RefCount, 6);
    // The result carries the selection state because the record itself is gone after the call.
    // Three cells give up their format, so the count falls from 6 to 3.
    const GridModel::Removal r = m.RemoveRow(1);
    EXPECT_TRUE(r.wasSelected);
    EXPECT_FALSE(r.emptied);
    EXPECT_EQ(m.Formats[0].RefCount, 3);
    EXPECT_EQ(m.CheckedCount(), 1);

    m.AddItem("c", 0, false, 16, kDefaults);
    // The new row lands at physical 1 again and must show none of the data, flags or tag that the
    // removed row had there.
    EXPECT_EQ(m.Rows[1].ItemData, 0);
    EXPECT_EQ(m.Rows[1].Flags, 0);
    EXPECT_TRUE(m.Rows[1].Tag.isEmpty());
    EXPECT_EQ(m.SelectedCount(), 0);
}

TEST(GridModel, RemoveRowEdgesOfTheTable)
{
    GridModel m = WithColumns(1);
    // Empty grid: index 0 asks for a clear, anything else is out of range.
    EXPECT_TRUE(m.RemoveRow(0).emptied);
    EXPECT_EQ(ErrorOf([&] { m.RemoveRow(1); }), platform::ErrSubscript);
    m.AddItem("only", 0, false, 16, kDefaults);
    // Record 1 exists as a spare, so the limit must be ItemCount and not the table size. A failed
    // call leaves the row in place.
    EXPECT_EQ(ErrorOf([&] { m.RemoveRow(1); }), platform::ErrSubscript);
    EXPECT_EQ(ErrorOf([&] { m.RemoveRow(-1); }), platform::ErrSubscript);
    EXPECT_EQ(m.ItemCount, 1);
    EXPECT_TRUE(m.RemoveRow(0).emptied);
    EXPECT_EQ(m.ItemCount, 0);
}

// A format is shared by value: changing one cell looks for an equal record, then for a free one,
// and only then appends. The counts must add up to the number of cells throughout.
TEST(GridModel, SharedFormatsCountTheirCellsAndFreeRecordsAreReused)
{
    GridModel m = WithColumns(10);
    for (int i = 0; i < 10; ++i)
        m.AddItem("", 0, false, 16, kDefaults);
    ASSERT_EQ(m.Formats[0].RefCount, 100);

    const uint32_t red = 0x0000FF;
    m.SetCellFormat(4, 7, FormatBackColor, red, kDefaults);
    EXPECT_EQ(UsedFormats(m), 2);
    EXPECT_EQ(m.Formats[0].RefCount, 99);
    EXPECT_EQ(m.Formats[1].RefCount, 1);
    EXPECT_EQ(m.Formats[1].BackColor, red);
    EXPECT_EQ(m.Formats.size(), 11u); // appended: grows by ten
    EXPECT_EQ(m.Rows[4].Cells[7].FormatIndex, 1);

    // The cell now equals the default format again, so it rejoins record 0. Record 1 stays in the
    // table, unused, with a count of zero.
    m.SetCellFormat(4, 7, FormatBackColor, kDefaults.BackColor, kDefaults);
    EXPECT_EQ(UsedFormats(m), 1);
    EXPECT_EQ(m.Formats[0].RefCount, 100);
    EXPECT_EQ(m.Formats[1].RefCount, 0);

    // The next new combination takes the freed record 1, not a new one.
    m.SetCellFormat(0, 0, FormatFontName, QStringLiteral("Arial"), kDefaults);
    EXPECT_EQ(m.Rows[0].Cells[0].FormatIndex, 1);
    EXPECT_EQ(m.Formats[1].FontName, "Arial");
    // Record 1 last held the red background, so reusing it has to overwrite every field and not
    // just the font name that was set.
    EXPECT_EQ(m.Formats[1].BackColor, kDefaults.BackColor);
    EXPECT_EQ(m.Formats.size(), 11u);

    // Font names compare exactly.
    m.SetCellFormat(0, 1, FormatFontName, QStringLiteral("arial"), kDefaults);
    EXPECT_EQ(m.Rows[0].Cells[1].FormatIndex, 2);
    // The cell's own FormatIndex is used to find the record, so the check does not depend on which
    // one was chosen.
    m.SetCellFormat(0, 2, FormatImage, 5, kDefaults);
    EXPECT_EQ(m.Formats[size_t(m.Rows[0].Cells[2].FormatIndex)].Image, 5);
    int total = 0;
    for (const CellFormat& f : m.Formats)
        total += f.RefCount;
    EXPECT_EQ(total, 100);
}

TEST(GridModel, FormatTableFullFailsWithOverflowAndTheCellKeepsItsFormat)
{
    GridModel m = WithColumns(1);
    m.AddItem("", 0, false, 16, kDefaults);
    // Every record in use with its own colour; the next one would need an
    // index past the 16-bit limit.
    m.Formats.resize(size_t(MaxNewFormatIndex) + 1);
    // Each record needs a count above zero, or it would be reused, and a colour of its own that
    // differs from 0xABCDEF, or it would be shared.
    for (size_t i = 1; i < m.Formats.size(); ++i) {
        m.Formats[i].BackColor = uint32_t(i);
        m.Formats[i].RefCount = 1;
    }
    EXPECT_EQ(ErrorOf([&] { m.SetCellFormat(0, 0, FormatBackColor, 0xABCDEFu, kDefaults); }),
              platform::ErrOverflow);
    EXPECT_EQ(m.Rows[0].Cells[0].FormatIndex, 0);
    // Record 0 is used by this one cell alone, yet it is not taken over: the new record must be
    // found before the old one is released, so a failure leaves the cell's format intact.
    EXPECT_EQ(m.Formats[0].RefCount, 1);

    // One record less and the last allowed index is still appended.
    m.Formats.resize(size_t(MaxNewFormatIndex));
    m.SetCellFormat(0, 0, FormatBackColor, 0xABCDEFu, kDefaults);
    EXPECT_EQ(m.Rows[0].Cells[0].FormatIndex, MaxNewFormatIndex);
    // The append grows the table by ten here too, from MaxNewFormatIndex records, and the first
    // added one has the highest allowed index.
    EXPECT_EQ(m.Formats.size(), size_t(MaxNewFormatIndex) + 10);
}

TEST(GridModel, SetCellFormatImageOutOfSixteenBitsStoresNothing)
{
    GridModel m = WithColumns(1);
    m.AddItem("", 0, false, 16, kDefaults);
    // 40000 is above the signed 16-bit maximum of 32767, and the check runs before the cell
    // changes its record.
    EXPECT_EQ(ErrorOf([&] { m.SetCellFormat(0, 0, FormatImage, 40000, kDefaults); }), platform::ErrOverflow);
    EXPECT_EQ(m.Rows[0].Cells[0].FormatIndex, 0);
    EXPECT_EQ(ErrorOf([&] { m.SetCellFormat(1, 0, FormatImage, 1, kDefaults); }), platform::ErrSubscript);
    EXPECT_EQ(ErrorOf([&] { m.SetCellFormat(0, 1, FormatImage, 1, kDefaults); }), platform::ErrSubscript);
}

TEST(GridModel, CountsAndSelectionRangesNeverTouchSpareRecords)
{
    GridModel m = WithColumns(1);
    for (int i = 0; i < 3; ++i)
        m.AddItem(QString::number(i), 0, false, 16, kDefaults);
    // The pair -1, -1 stands for all rows. The return value tells whether any row changed, not
    // whether the range was valid.
    EXPECT_TRUE(m.SetSelectionRange(true, -1, -1));
    EXPECT_EQ(m.SelectedCount(), 3);
    for (size_t p = 3; p < m.Rows.size(); ++p)
        EXPECT_EQ(m.Rows[p].Flags, 0) << p;

    // The ends may come in either order. Rows 2 and 1 lose their selection and row 0 keeps it.
    EXPECT_TRUE(m.SetSelectionRange(false, 2, 1)); // stepping down
    EXPECT_EQ(m.SelectedCount(), 1);
    EXPECT_FALSE(m.SetSelectionRange(false, 1, 2)); // nothing selected there
    EXPECT_TRUE(m.SetSelectionRange(true, 1, 1));
    EXPECT_EQ(ErrorOf([&] { m.SetSelectionRange(true, 0, 3); }), platform::ErrSubscript);

    GridModel empty = WithColumns(1);
    // With no rows the whole-grid form is not an error; it changes nothing, although one blank
    // record exists.
    EXPECT_FALSE(empty.SetSelectionRange(true, -1, -1));
}

TEST(GridModel, SelectionRangeFollowsTheDisplayOrder)
{
    GridModel m = WithColumns(1);
    for (int i = 0; i < 3; ++i)
        m.AddItem(QString::number(i), 0, false, 16, kDefaults);
    // The map becomes {2, 1, 0}, so display row 0 is the record at physical 2.
    m.RowOrder[0] = 2;
    m.RowOrder[2] = 0;
    m.SetSelectionRange(true, 0, 0);
    EXPECT_EQ(m.Rows[2].Flags, RowSelected);
    EXPECT_EQ(m.Rows[0].Flags, 0);
}

TEST(GridModel, ColsReplacesTheColumnTableAndColPositionExchanges)
{
    GridModel m = WithColumns(2);
    // The argument is the last column index, so this makes four blank columns, 0 to 3. They count
    // as used, which is why the next AddColumn gets 4 instead of filling slot 0.
    m.SetCols(3);
    EXPECT_EQ(m.LastColumn(), 3);
    EXPECT_FALSE(m.FirstColumnFree);
    EXPECT_EQ(m.ColOrder, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(m.Columns[0].Heading.isEmpty());
    EXPECT_EQ(m.AddColumn(Def("next"), kDefaults), 4);

    // The second argument is the physical column to show at display 1. Where it stood, at display
    // 3, the displaced column 1 goes, so each column stays in the map exactly once.
    m.SetColPosition(1, 3);
    EXPECT_EQ(m.ColOrder, (std::vector<int32_t>{0, 3, 2, 1, 4}));
    m.SetColPosition(1, 3); // same value: nothing
    EXPECT_EQ(m.ColOrder, (std::vector<int32_t>{0, 3, 2, 1, 4}));
    EXPECT_EQ(ErrorOf([&] { m.SetColPosition(5, 0); }), platform::ErrSubscript);
    EXPECT_EQ(ErrorOf([&] { m.SetColPosition(0, 5); }), platform::ErrSubscript);
    EXPECT_EQ(ErrorOf([&] { m.SetCols(-1); }), platform::ErrSubscript);
    EXPECT_EQ(m.LastColumn(), 4);
}

TEST(GridModel, CellAccessChecksEveryIndex)
{
    GridModel m = WithColumns(2);
    m.AddItem("a\tb", 0, false, 16, kDefaults);
    EXPECT_EQ(m.CellAt(0, 1).Text, "b");
    EXPECT_EQ(ErrorOf([&] { m.CellAt(1, 0); }), platform::ErrSubscript); // a spare record
    EXPECT_EQ(ErrorOf([&] { m.CellAt(-1, 0); }), platform::ErrSubscript);
    EXPECT_EQ(ErrorOf([&] { m.CellAt(0, 2); }), platform::ErrSubscript);
    // Columns made by Cols after the row have no cell in it.
    m.SetCols(4);
    // Display column 3 is valid for the column table but the row still has two cells, so the cell
    // index must be checked against the row as well.
    EXPECT_EQ(ErrorOf([&] { m.CellAt(0, 3); }), platform::ErrSubscript);
    // A record without any cells reads as nothing.
    m.Rows[0].Cells.clear();
    // FindCell answers a record without cells with a null pointer where CellAt fails, so its
    // result has to be tested before use.
    EXPECT_EQ(m.FindCell(0, 3), nullptr);
}

TEST(GridModel, ClearKeepsColumnsAndEmptiesRowsAndFormats)
{
    GridModel m = WithColumns(2);
    m.AddItem("a", 0, false, 16, kDefaults);
    m.SetCellFormat(0, 0, FormatBackColor, 0xFFu, kDefaults);
    m.Row = 0;
    m.Col = 1;
    m.SortColumn = 1;
    m.SubSortColumn = 0;
    // Row, Col and the sort columns refer to what is being emptied, so they go back to -1 along
    // with it, while the columns survive.
    m.Clear();
    EXPECT_EQ(m.ItemCount, 0);
    EXPECT_EQ(m.Rows.size(), 1u);
    EXPECT_EQ(m.Formats.size(), 1u);
    EXPECT_EQ(m.Formats[0].RefCount, 0);
    EXPECT_EQ(m.Row, -1);
    EXPECT_EQ(m.Col, -1);
    EXPECT_EQ(m.SortColumn, -1);
    EXPECT_EQ(m.SubSortColumn, -1);
    EXPECT_EQ(m.LastColumn(), 1);
    // The blank record is reused by the next row.
    m.AddItem("b", 0, false, 16, kDefaults);
    EXPECT_EQ(m.Rows[0].Cells[0].FormatIndex, 0);
    // Record 0 had a count of zero after Clear, so the new row's two cells take it and the count
    // starts again from there.
    EXPECT_EQ(m.Formats[0].RefCount, 2);
}

namespace {

// Makes every growth of one table fail, as an allocation that finds no
// memory would, while it lives.
struct FailingGrowth {
    explicit FailingGrowth(Table table)
    {
        // The table is captured by value because the probe is called long after the constructor's
        // parameter is gone. Growth of the other tables goes through.
        SetGrowthProbe([table](Table which, size_t) {
            if (which == table)
                throw std::bad_alloc();
        });
    }
    // The probe is global state; left in place it would make growth fail in later blocks and tests
    // too. The destructor clears it even when a block is left early.
    ~FailingGrowth() { SetGrowthProbe({}); }
};

} // namespace

// Each operation has to do its allocations before it changes anything visible, or undo them, and
// turn std::bad_alloc into the out-of-memory error.
TEST(GridModel, AFailedGrowthFailsWithOutOfMemoryAndChangesNothing)
{
    GridModel m = WithColumns(2);
    for (int i = 0; i < 11; ++i)
        m.AddItem(QStringLiteral("r%1\tx").arg(i), 0, false, 16, kDefaults);
    // Eleven rows leave a single spare record. Without this exact state AddItem would not grow the
    // row table and the probe would never fire.
    ASSERT_EQ(m.Rows.size(), 12u); // the 12th row grows the table
    const QStringList shown = Shown(m);
    const std::vector<CellFormat> formats = m.Formats;

    auto unchanged = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(m.ItemCount, 11);
        EXPECT_EQ(m.Rows.size(), 12u);
        EXPECT_EQ(m.RowOrder.size(), 12u);
        EXPECT_EQ(Shown(m), shown);
        // This is the spare record the new row would have taken, so a half-filled row would show
        // here.
        EXPECT_TRUE(m.Rows[11].Cells.empty());
        // This must stop the lambda on a mismatch, since the loop below indexes both tables by the
        // saved size.
        ASSERT_EQ(m.Formats.size(), formats.size());
        for (size_t i = 0; i < formats.size(); ++i)
            EXPECT_EQ(m.Formats[i].RefCount, formats[i].RefCount) << i;
        EXPECT_EQ(m.Columns.size(), 2u);
        EXPECT_EQ(m.ColOrder.size(), 2u);
        for (int r = 0; r < m.ItemCount; ++r)
            EXPECT_EQ(m.Rows[size_t(r)].Cells.size(), 2u);
    };
    {
        FailingGrowth fail(Table::Rows);
        EXPECT_EQ(ErrorOf([&] { m.AddItem(QStringLiteral("new\ty"), 1, true, 16, kDefaults); }), platform::ErrOutOfMemory);
        unchanged("row table");
    }
    {
        FailingGrowth fail(Table::Columns);
        EXPECT_EQ(ErrorOf([&] { m.AddColumn(Def("c"), kDefaults); }), platform::ErrOutOfMemory);
        EXPECT_EQ(ErrorOf([&] { m.NewColumnTable(5); }), platform::ErrOutOfMemory);
        EXPECT_EQ(ErrorOf([&] { m.SetCols(5); }), platform::ErrOutOfMemory);
        unchanged("column table");
    }
    {
        // Cells in new colours need a new format record; an existing column
        // gets cells for the rows in them.
        FailingGrowth fail(Table::Formats);
        // Only the background differs from kDefaults, which is enough that no existing record
        // matches. The table holds one record, in use, so it has to grow.
        const FormatDefaults red{0xFFu, 0x80000008u, QStringLiteral("Tahoma")};
        // This twelfth row would need a larger row table as well, and that growth is allowed, yet
        // the table must still have 12 records after the failure.
        EXPECT_EQ(ErrorOf([&] { m.AddItem(QStringLiteral("red"), 0, false, 16, red); }), platform::ErrOutOfMemory);
        EXPECT_EQ(ErrorOf([&] { m.AddColumn(Def("c"), red); }), platform::ErrOutOfMemory);
        unchanged("format table");
    }

    // With memory again, the same calls work.
    EXPECT_EQ(m.AddItem(QStringLiteral("new\ty"), 1, true, 16, kDefaults), 1);
    EXPECT_EQ(m.ItemCount, 12);
    EXPECT_EQ(Shown(m)[1], QStringLiteral("new"));
    // Twelve rows, plus one, plus the increment of 10: the same size as if no call had failed
    // before.
    EXPECT_EQ(m.Rows.size(), 23u);
    EXPECT_EQ(m.AddColumn(Def("c"), kDefaults), 2);
    EXPECT_EQ(m.Rows[0].Cells.size(), 3u);
}
