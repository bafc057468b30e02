/*
 * Holds rows, columns and shared cell formats in physical tables and reaches them through two
 * order maps, so moving a row or column on screen changes a map and not the records. A display
 * position goes through RowOrder or ColOrder to a physical index, and a cell goes on through
 * FormatIndex to a record in Formats that counts its users. Adding a row or column first does what
 * can fail (range checks, memory, format lookup) and then commits. Rows may hold spare records
 * past ItemCount, so ItemCount, not the table size, says how many rows exist.
 */
#include "grid/gridmodel.h"

#include "platform/error.h"
#include "platform/text.h"

#include <algorithm>

namespace grid {

using platform::ErrOverflow;
using platform::ErrSubscript;
using platform::Raise;

namespace {

// Raises an overflow error instead of wrapping: 32767 passes, 32768 does not. Some callers drop
// the result and use the call purely as a check ahead of a later plain cast.
int16_t To16(int32_t v)
{
    if (v < INT16_MIN || v > INT16_MAX)
        Raise(ErrOverflow);
    return int16_t(v);
}

// One probe serves all models in the process; it is built on first use and starts out empty.
std::function<void(Table, size_t)>& Probe()
{
    static std::function<void(Table, size_t)> probe;
    return probe;
}

// Before a table grows to the given records.
void Growing(Table table, size_t records)
{
    // Calling an empty std::function would throw, hence the test. The probe itself may throw, so
    // callers run this before they resize or reserve the table.
    if (Probe())
        Probe()(table, records);
}

} // namespace

void SetGrowthProbe(std::function<void(Table, size_t)> probe)
{
    Probe() = std::move(probe);
}

GridModel::GridModel()
{
    ResetColumns();
    Clear();
}

// ---- checked access ----

int32_t GridModel::PhysicalRow(int32_t displayRow) const
{
    // The bound is ItemCount because spare records follow the real rows. After the first AddItem
    // with CacheIncrement 10 there are 12 records but only display row 0 is accepted.
    if (displayRow < 0 || displayRow >= ItemCount)
        Raise(ErrSubscript);
    return RowOrder[size_t(displayRow)];
}

int32_t GridModel::PhysicalCol(int32_t displayCol) const
{
    if (displayCol < 0 || size_t(displayCol) >= ColOrder.size())
        Raise(ErrSubscript);
    const int32_t q = ColOrder[size_t(displayCol)];
    // The map entry is checked as well as the position, since ColOrder is a public member and its
    // content is not guaranteed by the first test.
    if (q < 0 || size_t(q) >= Columns.size())
        Raise(ErrSubscript);
    return q;
}

GridColumn& GridModel::Column(int32_t physical)
{
    if (physical < 0 || size_t(physical) >= Columns.size())
        Raise(ErrSubscript);
    return Columns[size_t(physical)];
}

const GridColumn& GridModel::Column(int32_t physical) const
{
    // The non-const overload changes nothing, so the cast merely shares its range check.
    return const_cast<GridModel*>(this)->Column(physical);
}

GridRow& GridModel::ItemRecord(int32_t displayRow)
{
    return Rows[size_t(PhysicalRow(displayRow))];
}

const GridRow& GridModel::ItemRecord(int32_t displayRow) const
{
    return Rows[size_t(PhysicalRow(displayRow))];
}

// Both positions are checked before the row is tested for cells, so a bad column raises even on a
// row that has none. Cells are stored by physical column, which is why reordering columns leaves
// them in place.
GridCell* GridModel::FindCell(int32_t displayRow, int32_t displayCol)
{
    GridRow& row = ItemRecord(displayRow);
    const int32_t q = PhysicalCol(displayCol);
    if (row.Cells.empty())
        return nullptr;
    // A row can have fewer cells than there are columns, for instance after SetColumnTable
    // installs a longer table, which does not touch the rows.
    if (size_t(q) >= row.Cells.size())
        Raise(ErrSubscript);
    return &row.Cells[size_t(q)];
}

const GridCell* GridModel::FindCell(int32_t displayRow, int32_t displayCol) const
{
    return const_cast<GridModel*>(this)->FindCell(displayRow, displayCol);
}

GridCell& GridModel::CellAt(int32_t displayRow, int32_t displayCol)
{
    GridCell* cell = FindCell(displayRow, displayCol);
    if (!cell)
        Raise(ErrSubscript);
    return *cell;
}

// A cell with index -1 raises here, so callers test for that first. The reference points into
// Formats and does not survive a growth of that table; copy the record before calling FindFormat.
const CellFormat& GridModel::FormatOf(const GridCell& cell) const
{
    if (cell.FormatIndex < 0 || size_t(cell.FormatIndex) >= Formats.size())
        Raise(ErrSubscript);
    return Formats[size_t(cell.FormatIndex)];
}

// ---- tables ----

void GridModel::ResetColumns()
{
    Columns.assign(1, GridColumn{});
    ColOrder.assign(1, 0);
    // Makes the next AddColumn fill slot 0 instead of appending a second column.
    FirstColumnFree = true;
}

void GridModel::Clear()
{
    Rows.assign(1, GridRow{});
    RowOrder.assign(1, 0);
    // Formats are replaced together with the rows because the counts belong to the cells just
    // dropped. The new record has count 0, so the first format wanted can take it. Columns stay as
    // they are.
    Formats.assign(1, CellFormat{});
    ItemCount = 0;
    Row = -1;
    Col = -1;
    SortColumn = -1;
    SubSortColumn = -1;
}

void GridModel::NewCell(GridCell& cell, const GridColumn& column, const CellFormat& wanted)
{
    cell.Alignment = To16(column.Alignment);
    // A fresh GridCell has index 0, which UseFormat would take for a counted reference to record 0
    // and decrement. Setting -1 first keeps that count right.
    cell.FormatIndex = -1;
    // The column's flag word can be copied whole because word wrap is bit 128 in both the column
    // and the cell flags.
    cell.Flags = column.Flags;
    // The three format calls of a new cell (back colour, fore colour, font
    // name, each with the grid's value) all end on the first record holding
    // the grid's values, so one assignment gives the same tables.
    AssignFormat(cell, wanted);
}

int32_t GridModel::AddColumn(const ColumnDef& def, const FormatDefaults& defaults)
{
    return Allocating([&] {
        // Everything that can fail comes before anything changes: the
        // checks, the room for the new slot and for the cells of the rows
        // that exist, and their format record.
        const int16_t colType = To16(def.DataType);
        To16(def.Alignment);
        const bool append = !FirstColumnFree;
        const size_t slotCount = Columns.size() + (append ? 1 : 0);
        if (append) {
            Growing(Table::Columns, slotCount);
            Columns.reserve(slotCount);
            ColOrder.reserve(slotCount);
        }
        // Finds the shortest row, since the cells added below start there. With 1 cell in that row
        // and 4 slots wanted, columns 1 and 2 have their alignment checked here; column 3 is the
        // new one, checked through def. Without rows the check loop does not run.
        size_t fewest = slotCount;
        for (int32_t p = 0; p < ItemCount; ++p) {
            // Reserving now means the emplace_back calls further down cannot reallocate and fail
            // halfway through the rows.
            Rows[size_t(p)].Cells.reserve(slotCount);
            fewest = std::min(fewest, Rows[size_t(p)].Cells.size());
        }
        for (size_t q = fewest; q + 1 < slotCount; ++q)
            To16(Columns[q].Alignment); // copied into the new cells
        // One lookup serves all the new cells, and no record is claimed when there are no rows.
        // The record's count rises later, in UseFormat.
        const int16_t format =
            ItemCount > 0 ? FindFormat(CellFormat{defaults.BackColor, defaults.ForeColor, 0, defaults.FontName, 0})
                          : int16_t(-1);

        int32_t s;
        if (append) {
            Columns.emplace_back();
            ColOrder.push_back(0);
            s = int32_t(Columns.size()) - 1;
        } else {
            s = 0;
            FirstColumnFree = false;
        }

        int32_t position;
        // An index of 0 or less, or one past the existing columns, puts the column last. With
        // order 0,1,2, new slot 3 and Index 1, the tail shifts right and the map becomes 0,3,1,2.
        if (def.Index >= 1 && def.Index < s) {
            std::move_backward(ColOrder.begin() + def.Index, ColOrder.begin() + s, ColOrder.begin() + s + 1);
            ColOrder[size_t(def.Index)] = s;
            position = def.Index;
        } else {
            ColOrder[size_t(s)] = s;
            position = s;
        }

        GridColumn& c = Columns[size_t(s)];
        c.Heading = def.Caption;
        c.Width = def.Width;
        c.WidthPx = def.WidthPx;
        c.Alignment = def.Alignment;
        c.ImageAlignment = def.ImageAlignment;
        c.SortType = 0;
        c.ColType = colType;
        c.Format = def.Format;
        if (!def.InputFilter.isEmpty())
            c.InputFilter = def.InputFilter;
        else if (colType == TypeNumber)
            c.InputFilter = QStringLiteral("1234567890.,-");
        else if (colType == TypeDate)
            c.InputFilter = QStringLiteral("1234567890./-");
        else
            c.InputFilter.clear();
        if (def.WordWrap)
            c.Flags = SetFlag(c.Flags, ColumnWordWrap, true);
        c.Visible = True16;

        // Rows that exist already get cells up to the new column.
        for (int32_t p = 0; p < ItemCount; ++p) {
            std::vector<GridCell>& cells = Rows[size_t(p)].Cells;
            // A row that had fallen behind gets several cells here, not just the one for the new
            // column.
            while (cells.size() < Columns.size()) {
                const GridColumn& column = Columns[cells.size()];
                GridCell& cell = cells.emplace_back();
                cell.Alignment = int16_t(column.Alignment);
                cell.FormatIndex = -1;
                cell.Flags = column.Flags;
                UseFormat(cell, format);
            }
        }
        return position;
    });
}

int32_t GridModel::AddItem(const QString& item, int32_t index, bool checked, int32_t heightPx,
                           const FormatDefaults& defaults)
{
    return Allocating([&] {
        // Everything that can fail comes before anything changes: the room
        // for the new record, the record itself and its formats.
        const int32_t n = ItemCount; // the new physical row
        const size_t count = size_t(n) + 1;
        size_t records = Rows.size();
        // Growth starts while one record is still spare, so a spare remains after the add. With
        // CacheIncrement 10 the table goes from 1 to 12 records at the first row and to 23 at the
        // twelfth.
        if (Rows.size() <= count) {
            records = count + size_t(std::max(CacheIncrement, 0)) + 1;
            Growing(Table::Rows, records);
            // Room beyond the records grows by half again at least, so
            // filling a grid row by row moves each record a bounded number
            // of times.
            if (records > Rows.capacity() || records > RowOrder.capacity()) {
                const size_t room = std::max(records, Rows.capacity() + Rows.capacity() / 2);
                // Reserving leaves the sizes alone, so a failure here does not alter the tables.
                // Should the second reserve fail after the first, the two capacities differ, which
                // is why both are tested above.
                Rows.reserve(room);
                RowOrder.reserve(room);
            }
        }

        GridRow row;
        row.HeightPx = heightPx;
        QStringList pieces;
        // The split allocates, so it is done before the commit. With a single column the text is
        // kept whole, tabs included.
        if (Columns.size() != 1 && !item.isEmpty())
            pieces = item.split(QLatin1Char('\t'));
        row.Cells.resize(Columns.size());
        const CellFormat wanted{defaults.BackColor, defaults.ForeColor, 0, defaults.FontName, 0};
        size_t built = 0;
        try {
            for (; built < Columns.size(); ++built)
                NewCell(row.Cells[built], Columns[built], wanted);
        } catch (...) {
            // Takes back the references of the finished cells, as the row that holds them is
            // discarded. The cell that failed is left out because it was not counted yet.
            for (size_t i = 0; i < built; ++i) {
                const int16_t f = row.Cells[i].FormatIndex;
                if (f >= 0 && size_t(f) < Formats.size())
                    --Formats[size_t(f)].RefCount;
            }
            throw;
        }

        // Nothing below can fail.
        if (Columns.size() == 1) {
            row.Cells[0].Text = item;
        } else {
            // Surplus pieces are dropped and cells without a piece stay empty: "a", "b", "c" in
            // two columns leaves "a" and "b".
            const size_t k = std::min(size_t(pieces.size()), row.Cells.size());
            for (size_t i = 0; i < k; ++i)
                row.Cells[i].Text = pieces[qsizetype(i)];
        }
        row.Visible = True16;
        if (checked)
            row.Flags = SetFlag(row.Flags, RowChecked, true);

        // The room was reserved above, so this does not reallocate; if no growth was needed, the
        // size stays the same.
        Rows.resize(records);
        RowOrder.resize(records, 0);
        int32_t position;
        // As in AddColumn, index 0 appends rather than inserting at the front. The record takes
        // physical slot n either way, and only the map entries from index on shift.
        if (index >= 1 && index < n) {
            std::move_backward(RowOrder.begin() + index, RowOrder.begin() + n, RowOrder.begin() + n + 1);
            RowOrder[size_t(index)] = n;
            position = index;
        } else {
            RowOrder[size_t(n)] = n;
            position = n;
        }
        Rows[size_t(n)] = std::move(row);
        ItemCount = int32_t(count);
        return position;
    });
}

GridModel::Removal GridModel::RemoveRow(int32_t index)
{
    Removal result;
    // An empty grid accepts index 0 and reports itself emptied without changing anything.
    if (ItemCount == 0) {
        if (index != 0)
            Raise(ErrSubscript);
        result.emptied = true;
        return result;
    }
    const int32_t p = PhysicalRow(index);
    GridRow& row = Rows[size_t(p)];
    result.wasSelected = (row.Flags & RowSelected) != 0;

    // The references must be released before the record is overwritten, or the formats would stay
    // in use and could not be recycled.
    for (const GridCell& cell : row.Cells) {
        if (cell.FormatIndex >= 0 && size_t(cell.FormatIndex) < Formats.size())
            --Formats[size_t(cell.FormatIndex)].RefCount;
    }

    const int32_t last = ItemCount - 1;
    std::move(Rows.begin() + p + 1, Rows.begin() + last + 1, Rows.begin() + p);
    Rows[size_t(last)] = GridRow{};

    std::move(RowOrder.begin() + index + 1, RowOrder.begin() + last + 1, RowOrder.begin() + index);
    RowOrder[size_t(last)] = 0;
    // Records after p moved down by one, so map entries above p follow. Removing display row 1
    // from order 2,0,1 gives p = 0; the map closes up to 2,1 and becomes 1,0.
    for (int32_t i = 0; i < last; ++i) {
        if (RowOrder[size_t(i)] > p)
            --RowOrder[size_t(i)];
    }

    --ItemCount;
    // Returning before the trim keeps at least one record in the tables.
    if (ItemCount == 0) {
        result.emptied = true;
        return result;
    }
    // Trims to exactly ItemCount once the spares exceed CacheIncrement: with 10, 16 records for 5
    // rows become 5, while 15 are left alone.
    if (Rows.size() - size_t(ItemCount) > size_t(std::max(CacheIncrement, 0))) {
        Rows.resize(size_t(ItemCount));
        RowOrder.resize(size_t(ItemCount));
    }
    return result;
}

// v is the highest column index, not a count, so 0 gives one slot. The model is not altered, which
// lets a caller fail here and keep its columns.
GridModel::ColumnTable GridModel::NewColumnTable(int32_t v) const
{
    if (v < 0)
        Raise(ErrSubscript);
    return Allocating([&] {
        const size_t slotCount = size_t(v) + 1;
        Growing(Table::Columns, slotCount);
        ColumnTable t;
        t.columns.resize(slotCount);
        t.order.resize(slotCount);
        for (size_t i = 0; i < slotCount; ++i)
            t.order[i] = int32_t(i);
        return t;
    });
}

// Swapping hands the old columns to the caller's table, which frees them. Since slot 0 no longer
// counts as free, the next AddColumn appends after the installed slots.
void GridModel::SetColumnTable(ColumnTable&& table) noexcept
{
    Columns.swap(table.columns);
    ColOrder.swap(table.order);
    FirstColumnFree = false;
}

void GridModel::SetColPosition(int32_t index, int32_t v)
{
    const auto n = int32_t(ColOrder.size());
    if (index < 0 || index >= n || v < 0 || v >= n)
        Raise(ErrSubscript);
    const int32_t old = ColOrder[size_t(index)];
    if (v != old) {
        ColOrder[size_t(index)] = v;
        ColOrder[size_t(v)] = old;
    }
}

// ---- formats ----

int16_t GridModel::FindFormat(const CellFormat& wanted)
{
    int32_t chosen = -1;
    int32_t firstFree = -1;
    const auto count = int32_t(Formats.size());
    // An exact match wins even if it lies behind a free record, so the whole table is scanned
    // before a free one is reused.
    for (int32_t i = 0; i < count; ++i) {
        const CellFormat& f = Formats[size_t(i)];
        if (f.BackColor == wanted.BackColor && f.ForeColor == wanted.ForeColor && f.Image == wanted.Image
            && f.FontName == wanted.FontName) {
            return int16_t(i);
        }
        if (firstFree < 0 && f.RefCount == 0)
            firstFree = i;
    }
    if (firstFree >= 0) {
        chosen = firstFree;
    } else {
        chosen = count;
        // Growing by ten from index 32758 gives 32768 records, whose highest index, 32767, still
        // fits the 16-bit FormatIndex.
        if (chosen > MaxNewFormatIndex)
            Raise(ErrOverflow);
        Allocating([&] {
            Growing(Table::Formats, size_t(chosen) + 10);
            Formats.resize(size_t(chosen) + 10);
        });
    }
    // Taken after the resize, which may have moved the records. The count stays 0, so until
    // UseFormat runs another lookup could claim this record.
    CellFormat& f = Formats[size_t(chosen)];
    f.BackColor = wanted.BackColor;
    f.ForeColor = wanted.ForeColor;
    f.Image = wanted.Image;
    f.FontName = wanted.FontName;
    return int16_t(chosen);
}

void GridModel::UseFormat(GridCell& cell, int16_t index)
{
    // Assigning the index a cell already has must not count it twice. A record whose count falls
    // to 0 keeps its values and can be matched or reused.
    if (index != cell.FormatIndex) {
        ++Formats[size_t(index)].RefCount;
        if (cell.FormatIndex >= 0 && size_t(cell.FormatIndex) < Formats.size())
            --Formats[size_t(cell.FormatIndex)].RefCount;
        cell.FormatIndex = index;
    }
}

void GridModel::SetCellFormat(int32_t physicalRow, int32_t physicalCol, int mode, const QVariant& value,
                              const FormatDefaults& defaults)
{
    if (physicalRow < 0 || physicalRow >= ItemCount)
        Raise(ErrSubscript);
    std::vector<GridCell>& cells = Rows[size_t(physicalRow)].Cells;
    if (physicalCol < 0 || size_t(physicalCol) >= cells.size())
        Raise(ErrSubscript);
    GridCell& cell = cells[size_t(physicalCol)];

    CellFormat wanted;
    if (cell.FormatIndex < 0) {
        wanted.BackColor = defaults.BackColor;
        wanted.ForeColor = defaults.ForeColor;
        wanted.Image = 0;
        wanted.FontName = defaults.FontName;
    } else {
        // A copy, because the record may be shared by other cells and because FindFormat may move
        // the table.
        wanted = FormatOf(cell);
    }
    switch (mode) {
    case FormatBackColor: wanted.BackColor = value.toUInt(); break;
    case FormatForeColor: wanted.ForeColor = value.toUInt(); break;
    case FormatImage: wanted.Image = To16(value.toInt()); break;
    case FormatFontName: wanted.FontName = value.toString(); break;
    // An unknown mode changes no value, but a cell without a record still gets one with the
    // defaults.
    default: break;
    }
    AssignFormat(cell, wanted);
}

int16_t GridModel::SetFlag(int16_t flags, int16_t mask, bool on)
{
    // Other bits are kept: flags 6 with mask 4 off gives 2.
    return on ? int16_t(flags | mask) : int16_t(flags & ~mask);
}

int32_t GridModel::CheckedCount() const
{
    int32_t n = 0;
    // Counts in physical order, as display order does not affect a total, and stops before the
    // spare records.
    for (int32_t p = 0; p < ItemCount; ++p)
        n += (Rows[size_t(p)].Flags & RowChecked) ? 1 : 0;
    return n;
}

int32_t GridModel::SelectedCount() const
{
    int32_t n = 0;
    for (int32_t p = 0; p < ItemCount; ++p)
        n += (Rows[size_t(p)].Flags & RowSelected) ? 1 : 0;
    return n;
}

bool GridModel::SetSelectionRange(bool select, int32_t from, int32_t to)
{
    // On an empty grid, only the call with both defaults is accepted; other positions fail the
    // range check below, before a row is changed.
    if (ItemCount == 0 && from == -1 && to == -1)
        return false;
    const int32_t f = from == -1 ? 0 : from;
    const int32_t t = to == -1 ? ItemCount - 1 : to;
    if (f < 0 || f >= ItemCount || t < 0 || t >= ItemCount)
        Raise(ErrSubscript);
    const int32_t step = f <= t ? 1 : -1;
    bool changed = false;
    // The end test comes after the work, so both ends are included and from == to handles one row.
    // From 3 to 1 visits 3, 2, 1.
    for (int32_t r = f;; r += step) {
        GridRow& row = Rows[size_t(RowOrder[size_t(r)])];
        if (select) {
            row.Flags = SetFlag(row.Flags, RowSelected, true);
            // Selecting reports a change even if the row was selected already, unlike clearing.
            changed = true;
        } else if (row.Flags & RowSelected) {
            row.Flags = SetFlag(row.Flags, RowSelected, false);
            changed = true;
        }
        if (r == t)
            break;
    }
    return changed;
}

} // namespace grid
