#pragma once
// The grid's records: columns, rows with their cells, the shared cell formats
// and the two display-order maps, with the rules by which rows and columns
// come and go. Pure data (QtCore only): events, painting and unit conversion
// belong to LynxGrid, which owns one GridModel.
//
// Index conventions: Columns, Rows and Formats are indexed physically. ColOrder
// and RowOrder map a display position to a physical index. Row members of the
// grid take display rows, Col members physical columns, Cell members display
// rows and display columns.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "platform/error.h"

namespace grid {

// Cell flag word.
constexpr int16_t CellChecked = 2;
constexpr int16_t CellChangedFlag = 8;
constexpr int16_t CellBold = 16;
constexpr int16_t CellItalic = 32;
constexpr int16_t CellUnderline = 64;
constexpr int16_t CellWordWrapFlag = 128;
// Row flag word.
constexpr int16_t RowChecked = 2;
constexpr int16_t RowSelected = 4;
// Column flag word.
constexpr int16_t ColumnWordWrap = 128;

// 16-bit Booleans as the records keep them.
constexpr int16_t True16 = -1;
constexpr int16_t False16 = 0;

enum ColumnType : int16_t {
    TypeText = 0,
    TypeNumber = 1,
    TypeDate = 2,
    TypeCheckBox = 3,
    TypeProgress = 4,
    TypeCustom = 5,
};

// Which value SetCellFormat replaces.
enum FormatMode : int {
    FormatBackColor = 1,
    FormatForeColor = 2,
    FormatImage = 3,
    FormatFontName = 4,
};

struct GridColumn {
    QPointer<QObject> EditControl; // bound editor of the host, none by default
    float Width = 0;               // in the grid's ScaleUnits
    int32_t WidthPx = 0;
    int32_t LeftPx = 0;
    int32_t Alignment = 0;
    int32_t ImageAlignment = 0;
    int32_t SortType = 0;
    int16_t ColType = 0;
    int16_t Flags = 0;
    int16_t MoveControl = 0;
    int16_t Visible = 0;
    QString Heading;
    QString Format;
    QString InputFilter;
    QString Tag;
};

struct GridCell {
    int16_t Alignment = 0;
    int16_t FormatIndex = 0; // -1: none yet
    int16_t Flags = 0;       // progress value 0..100 in a progress column
    QString Text;
};

struct GridRow {
    int32_t HeightPx = 0;
    int32_t Image = 0;
    int32_t ItemData = 0;
    int16_t Flags = 0;
    int16_t Visible = 0;
    QString Tag;
    std::vector<GridCell> Cells; // by physical column, as many as columns when added
};

struct CellFormat {
    uint32_t BackColor = 0;
    uint32_t ForeColor = 0;
    int16_t Image = 0;
    QString FontName;
    int32_t RefCount = 0; // 0: free for reuse
};

// What a cell without a format record stands for: the grid's colours and
// the name of its font.
struct FormatDefaults {
    uint32_t BackColor = 0;
    uint32_t ForeColor = 0;
    QString FontName;
};

// AddColumn's arguments; WidthPx is Width already converted by the grid.
struct ColumnDef {
    QString Caption;
    float Width = 0;
    int32_t WidthPx = 0;
    int32_t Alignment = 4;
    int32_t DataType = 0;
    QString Format;
    QString InputFilter;
    int32_t ImageAlignment = 4;
    bool WordWrap = false;
    int32_t Index = 0;
};

// Highest format index a new record may take (the table grows by ten and
// its indexes are 16-bit).
constexpr int MaxNewFormatIndex = 32758;

// Runs a step that allocates: running out of memory fails with the runtime's
// error 7, like every other failure of the grid.
template <class F>
decltype(auto) Allocating(F&& step)
{
    try {
        return step();
    } catch (const std::bad_alloc&) {
        platform::Raise(platform::ErrOutOfMemory);
    }
}

// The tables that grow.
enum class Table { Rows, Columns, Formats };
// Called before a table grows, with the records it is to hold. Tests set a
// probe that throws std::bad_alloc, standing for an allocation that fails;
// an empty function removes it.
void SetGrowthProbe(std::function<void(Table, size_t records)> probe);

class GridModel {
public:
    GridModel();

    std::vector<GridColumn> Columns;
    std::vector<GridRow> Rows;
    std::vector<CellFormat> Formats;
    std::vector<int32_t> ColOrder;
    std::vector<int32_t> RowOrder;

    int32_t ItemCount = 0;
    int32_t Row = -1;
    int32_t Col = -1;
    int32_t SortColumn = -1;
    int32_t SubSortColumn = -1;
    int32_t CacheIncrement = 10;
    bool FirstColumnFree = true;

    // ---- checked access (error 9 outside the tables) ----
    // Physical row of a display row (0..ItemCount-1).
    int32_t PhysicalRow(int32_t displayRow) const;
    // Physical column of a display column.
    int32_t PhysicalCol(int32_t displayCol) const;
    GridColumn& Column(int32_t physical);
    const GridColumn& Column(int32_t physical) const;
    GridRow& ItemRecord(int32_t displayRow);
    const GridRow& ItemRecord(int32_t displayRow) const;
    // The cell shown at (display row, display column); nullptr when the row
    // holds no cells at all; error 9 when it holds cells but none for the
    // column.
    GridCell* FindCell(int32_t displayRow, int32_t displayCol);
    const GridCell* FindCell(int32_t displayRow, int32_t displayCol) const;
    // As FindCell, but a row without cells is an error too.
    GridCell& CellAt(int32_t displayRow, int32_t displayCol);
    // The format record a cell names.
    const CellFormat& FormatOf(const GridCell& cell) const;
    int32_t LastColumn() const { return int32_t(Columns.size()) - 1; }

    // ---- tables ----
    // One blank column slot, shown at display position 0, free for AddColumn.
    void ResetColumns();
    // No rows; one blank row record and one free format record.
    void Clear();
    // Returns the display position of the new column. Rows that exist get a
    // cell for it, formatted as AddItem formats cells.
    int32_t AddColumn(const ColumnDef& def, const FormatDefaults& defaults);
    // Returns the display position of the new row.
    int32_t AddItem(const QString& item, int32_t index, bool checked, int32_t heightPx,
                    const FormatDefaults& defaults);

    struct Removal {
        bool emptied = false;      // no row left: the caller runs its Clear
        bool wasSelected = false;  // the removed row carried the selected bit
    };
    // Removes the row at a display position: its format references, its
    // record and its map entry; shrinks the spare records. The selection and
    // the current cell are the caller's.
    Removal RemoveRow(int32_t index);

    // A column table of v+1 blank slots in identity order, made apart from
    // the grid's (error 9 for a negative v, 7 without memory), and the step
    // that puts it in place, which cannot fail.
    struct ColumnTable {
        std::vector<GridColumn> columns;
        std::vector<int32_t> order;
    };
    ColumnTable NewColumnTable(int32_t v) const;
    void SetColumnTable(ColumnTable&& table) noexcept;
    // Both at once.
    void SetCols(int32_t v) { SetColumnTable(NewColumnTable(v)); }
    // Exchanges ColOrder entries so that display position index shows v.
    void SetColPosition(int32_t index, int32_t v);

    // Replaces one of a cell's four format values (by FormatMode) and points
    // the cell at the first record holding the four values, reusing a free
    // record or appending ten. value: a colour (uint32), an image (int16) or
    // a font name (text).
    void SetCellFormat(int32_t physicalRow, int32_t physicalCol, int mode, const QVariant& value,
                       const FormatDefaults& defaults);

    static int16_t SetFlag(int16_t flags, int16_t mask, bool on);

    int32_t CheckedCount() const;
    int32_t SelectedCount() const;

    // Sets or clears the selected bit of the display rows from..to (stepping
    // down when from > to); -1 for from means the first row, for to the last
    // row. Returns whether anything was selected or a selected row cleared.
    bool SetSelectionRange(bool select, int32_t from, int32_t to);

private:
    // The first record holding the wanted values, or a free or new one
    // given them (its count unchanged).
    int16_t FindFormat(const CellFormat& wanted);
    void UseFormat(GridCell& cell, int16_t index);
    void AssignFormat(GridCell& cell, const CellFormat& wanted) { UseFormat(cell, FindFormat(wanted)); }
    void NewCell(GridCell& cell, const GridColumn& column, const CellFormat& wanted);
};

} // namespace grid
