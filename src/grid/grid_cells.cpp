// LynxGrid: the Cell, Item and Col members, the current cell and row height
// members, FormatCells and FormatString.
#include "grid/imagelist.h"
#include "grid/lynxgrid.h"

#include "platform/error.h"
#include "platform/text.h"

#include <QMetaType>

using grid::CellFormat;
using grid::GridCell;
using grid::GridColumn;
using grid::GridRow;
using platform::ErrOverflow;
using platform::ErrSubscript;
using platform::ErrTypeMismatch;
using platform::Raise;

namespace {

// Checks the range before narrowing: 32767 passes, while 32768 raises ErrOverflow instead of
// wrapping to -32768.
int16_t To16(int64_t v)
{
    if (v < INT16_MIN || v > INT16_MAX)
        Raise(ErrOverflow);
    return int16_t(v);
}

int32_t To32(int64_t v)
{
    if (v < INT32_MIN || v > INT32_MAX)
        Raise(ErrOverflow);
    return int32_t(v);
}

bool IsText(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QString;
}

// A value as a whole number: Booleans are -1 and 0, fractions round half to
// even, texts must hold a number; anything else is a type mismatch.
int64_t NumberOf(const QVariant& v)
{
    // The choice goes by the type stored in the variant, not by what Qt could convert it to, so an
    // empty variant reaches the default case and raises ErrTypeMismatch.
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? -1 : 0;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // A larger unsigned value would turn negative in the cast below.
        if (u > qulonglong(INT64_MAX))
            Raise(ErrOverflow);
        return int64_t(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = platform::RoundHalfEven(v.toDouble());
        // The test is negated so that a NaN, which fails both comparisons, raises as well. The
        // bounds lie just inside the 64-bit range (about 9.22e18), which keeps the cast defined.
        if (!(d >= -9.2e18 && d <= 9.2e18))
            Raise(ErrOverflow);
        return int64_t(d);
    }
    case QMetaType::QString: {
        // Texts pass through a double, so "2.5" gives 2 and "3.5" gives 4, and whole numbers
        // beyond 2^53 may lose their last digits.
        const double d = platform::RoundHalfEven(platform::CDblText(v.toString()));
        if (!(d >= -9.2e18 && d <= 9.2e18))
            Raise(ErrOverflow);
        return int64_t(d);
    }
    default: Raise(ErrTypeMismatch);
    }
}

// A colour: a 32-bit value, signed or not (system colours are above 2^31).
uint32_t ColourOf(const QVariant& v)
{
    // Both spellings of a colour end as the same bits: -2147483633 and 2147483663 both give
    // 0x8000000F. The signed form wraps in the final cast, which is well defined for unsigned
    // types.
    const int64_t n = NumberOf(v);
    if (n < INT32_MIN || n > int64_t(UINT32_MAX))
        Raise(ErrOverflow);
    return uint32_t(n);
}

bool BooleanOf(const QVariant& v)
{
    if (IsText(v))
        return platform::CBoolText(v.toString());
    return NumberOf(v) != 0;
}

} // namespace

// ---- image references ----

QVariant LynxGrid::ImageReference(int32_t stored) const
{
    // The sign tells the two kinds of reference apart: zero and above is returned as the number
    // itself, below zero is the negated index of a keyed image. A stored 3 comes back as 3, a
    // stored -3 as the key of image 3. The second kind can't be resolved without an image list,
    // hence the error.
    if (stored >= 0)
        return QVariant(int(stored));
    if (!imageList_)
        Raise(ErrSubscript);
    return QVariant(imageList_->Key(-stored));
}

bool LynxGrid::ImageFromVariant(const QVariant& v, int32_t& stored) const
{
    if (IsText(v)) {
        // Index 0 means "not found" here, also when no list is set, so a failed lookup stores 0
        // and returns false. A key found at index 3 is stored as -3, the form ImageReference turns
        // back into the key.
        const int index = imageList_ ? imageList_->IndexOfKey(v.toString()) : 0;
        stored = -index;
        return index != 0;
    }
    // Numbers are stored with their sign, so a caller who passes -3 gets the same reference as one
    // who passes the key of image 3.
    stored = To32(NumberOf(v));
    return true;
}

// ---- cells ----

QString LynxGrid::CellText(int32_t Row, int32_t Col) const
{
    // FindCell may return null; the cell getters then answer with an empty value (no text, 0 or
    // false) instead of failing.
    const GridCell* cell = model_.FindCell(Row, Col);
    return cell ? cell->Text : QString();
}

void LynxGrid::setCellText(int32_t Row, int32_t Col, const QString& v)
{
    model_.CellAt(Row, Col).Text = v;
    // The row is sized after the text is stored, so that the new text can count. The cell is then
    // looked up again for the changed flag, so no reference is held across this call.
    AutoSizeRowHeight(Row);
    if (trackEdits_) {
        GridCell& cell = model_.CellAt(Row, Col);
        cell.Flags = SetFlag(cell.Flags, grid::CellChangedFlag, true);
    }
    Repaint();
}

int32_t LynxGrid::CellAlignment(int32_t Row, int32_t Col) const
{
    const GridCell* cell = model_.FindCell(Row, Col);
    return cell ? cell->Alignment : 0;
}

void LynxGrid::setCellAlignment(int32_t Row, int32_t Col, int32_t v)
{
    GridCell& cell = model_.CellAt(Row, Col);
    cell.Alignment = To16(v);
    Repaint();
}

uint32_t LynxGrid::CellBackColor(int32_t Row, int32_t Col) const
{
    const GridCell* cell = model_.FindCell(Row, Col);
    return cell ? model_.FormatOf(*cell).BackColor : 0;
}

void LynxGrid::setCellBackColor(int32_t Row, int32_t Col, uint32_t v)
{
    // SetCellFormat takes physical positions, so the caller's row and column are translated first.
    // The setters for text colour, font name and image do the same.
    SetCellFormat(model_.PhysicalRow(Row), model_.PhysicalCol(Col), grid::FormatBackColor, QVariant(uint(v)));
    Repaint();
}

uint32_t LynxGrid::CellForeColor(int32_t Row, int32_t Col) const
{
    const GridCell* cell = model_.FindCell(Row, Col);
    return cell ? model_.FormatOf(*cell).ForeColor : 0;
}

void LynxGrid::setCellForeColor(int32_t Row, int32_t Col, uint32_t v)
{
    SetCellFormat(model_.PhysicalRow(Row), model_.PhysicalCol(Col), grid::FormatForeColor, QVariant(uint(v)));
    Repaint();
}

QString LynxGrid::CellFontName(int32_t Row, int32_t Col) const
{
    const GridCell* cell = model_.FindCell(Row, Col);
    return cell ? model_.FormatOf(*cell).FontName : QString();
}

void LynxGrid::setCellFontName(int32_t Row, int32_t Col, const QString& v)
{
    SetCellFormat(model_.PhysicalRow(Row), model_.PhysicalCol(Col), grid::FormatFontName, QVariant(v));
    Repaint();
}

QVariant LynxGrid::CellImage(int32_t Row, int32_t Col) const
{
    const GridCell* cell = model_.FindCell(Row, Col);
    return ImageReference(cell ? model_.FormatOf(*cell).Image : 0);
}

void LynxGrid::setCellImage(int32_t Row, int32_t Col, const QVariant& v)
{
    const int32_t p = model_.PhysicalRow(Row);
    const int32_t q = model_.PhysicalCol(Col);
    int32_t stored = 0;
    ImageFromVariant(v, stored); // an unknown key stores 0
    // The 16-bit check runs before SetCellFormat, so a reference outside -32768 to 32767 raises
    // ErrOverflow and leaves the cell's format as it was.
    SetCellFormat(p, q, grid::FormatImage, QVariant(int(To16(stored))));
    Repaint();
}

namespace {

// Shared by the flag getters: a null cell reads as false, and so does a cell with none of the
// mask's bits set.
bool CellFlag(const GridCell* cell, int16_t mask)
{
    return cell && (cell->Flags & mask) != 0;
}

} // namespace

bool LynxGrid::CellChecked(int32_t Row, int32_t Col) const
{
    return CellFlag(model_.FindCell(Row, Col), grid::CellChecked);
}

void LynxGrid::setCellChecked(int32_t Row, int32_t Col, bool v)
{
    GridCell& cell = model_.CellAt(Row, Col);
    cell.Flags = SetFlag(cell.Flags, grid::CellChecked, v);
    Repaint();
}

bool LynxGrid::CellChanged(int32_t Row, int32_t Col) const
{
    return CellFlag(model_.FindCell(Row, Col), grid::CellChangedFlag);
}

void LynxGrid::setCellChanged(int32_t Row, int32_t Col, bool v)
{
    GridCell& cell = model_.CellAt(Row, Col);
    // Unlike the other flag setters this one asks for no repaint. It is also how a caller resets
    // the mark that setCellText sets while edits are tracked.
    cell.Flags = SetFlag(cell.Flags, grid::CellChangedFlag, v);
}

bool LynxGrid::CellFontBold(int32_t Row, int32_t Col) const
{
    return CellFlag(model_.FindCell(Row, Col), grid::CellBold);
}

void LynxGrid::setCellFontBold(int32_t Row, int32_t Col, bool v)
{
    GridCell& cell = model_.CellAt(Row, Col);
    cell.Flags = SetFlag(cell.Flags, grid::CellBold, v);
    Repaint();
}

bool LynxGrid::CellFontItalic(int32_t Row, int32_t Col) const
{
    return CellFlag(model_.FindCell(Row, Col), grid::CellItalic);
}

void LynxGrid::setCellFontItalic(int32_t Row, int32_t Col, bool v)
{
    GridCell& cell = model_.CellAt(Row, Col);
    cell.Flags = SetFlag(cell.Flags, grid::CellItalic, v);
    Repaint();
}

bool LynxGrid::CellFontUnderline(int32_t Row, int32_t Col) const
{
    return CellFlag(model_.FindCell(Row, Col), grid::CellUnderline);
}

void LynxGrid::setCellFontUnderline(int32_t Row, int32_t Col, bool v)
{
    GridCell& cell = model_.CellAt(Row, Col);
    cell.Flags = SetFlag(cell.Flags, grid::CellUnderline, v);
    Repaint();
}

bool LynxGrid::CellWordWrap(int32_t Row, int32_t Col) const
{
    return CellFlag(model_.FindCell(Row, Col), grid::CellWordWrapFlag);
}

void LynxGrid::setCellWordWrap(int32_t Row, int32_t Col, bool v)
{
    GridCell& cell = model_.CellAt(Row, Col);
    cell.Flags = SetFlag(cell.Flags, grid::CellWordWrapFlag, v);
    Repaint();
}

int32_t LynxGrid::CellProgressValue(int32_t Row, int32_t Col) const
{
    const GridCell* cell = model_.FindCell(Row, Col);
    // In a progress column the cell's Flags field holds the percentage itself, not flag bits. The
    // type check keeps the bits of other columns from being reported as a percentage. Columns is
    // indexed by physical column, so Col is translated first.
    if (!cell || model_.Columns[size_t(model_.PhysicalCol(Col))].ColType != grid::TypeProgress)
        return 0;
    return cell->Flags;
}

void LynxGrid::setCellProgressValue(int32_t Row, int32_t Col, int32_t v)
{
    // Narrowing comes before clamping: 150 is stored as 100 and -5 as 0, but 40000 raises
    // ErrOverflow.
    const int16_t value = To16(v);
    GridCell& cell = model_.CellAt(Row, Col);
    // In other column types Flags carries the checked, bold and similar bits, which a percentage
    // would overwrite, so the call is ignored there.
    if (model_.Columns[size_t(model_.PhysicalCol(Col))].ColType != grid::TypeProgress)
        return;
    cell.Flags = std::clamp<int16_t>(value, 0, 100);
    Repaint();
}

void LynxGrid::FormatCells(int32_t RowFrom, int32_t RowTo, int32_t ColFrom, int32_t ColTo, int32_t Mode,
                           const QVariant& NewValue)
{
    // An unknown mode is ignored without an error, and before NewValue is looked at.
    if (Mode < 1 || Mode > 7)
        return;
    uint32_t number = 0;
    QString text;
    bool flag = false;
    // NewValue is converted once, ahead of the loops, so a value of the wrong type raises before
    // the first cell is touched. Modes 1 to 3 take a number, 4 a text, 5 to 7 a Boolean.
    if (Mode <= 3)
        number = ColourOf(NewValue);
    else if (Mode == 4)
        text = NewValue.toString();
    else
        flag = BooleanOf(NewValue);

    // Both ends are included: rows 2 to 4 format three rows, and a start above its end formats
    // nothing.
    for (int32_t r = RowFrom; r <= RowTo; ++r) {
        for (int32_t c = ColFrom; c <= ColTo; ++c) {
            switch (Mode) {
            case 1: setCellBackColor(r, c, number); break;
            case 2: setCellForeColor(r, c, number); break;
            // The image number was read through ColourOf, so a negative one is now a large
            // unsigned value. The cast to int32_t restores the sign: -3 became 4294967293 and is
            // -3 again, which setCellImage stores as a keyed reference.
            case 3: setCellImage(r, c, QVariant(qlonglong(int32_t(number)))); break;
            case 4: setCellFontName(r, c, text); break;
            case 5: setCellFontBold(r, c, flag); break;
            case 6: setCellFontItalic(r, c, flag); break;
            case 7: setCellFontUnderline(r, c, flag); break;
            }
        }
    }
}

// ---- items ----

int32_t LynxGrid::ItemData(int32_t Row) const
{
    return model_.ItemRecord(Row).ItemData;
}

void LynxGrid::setItemData(int32_t Row, int32_t v)
{
    model_.ItemRecord(Row).ItemData = v;
}

QString LynxGrid::ItemTag(int32_t Row) const
{
    return model_.ItemRecord(Row).Tag;
}

void LynxGrid::setItemTag(int32_t Row, const QString& v)
{
    model_.ItemRecord(Row).Tag = v;
}

bool LynxGrid::ItemChecked(int32_t Row) const
{
    return (model_.ItemRecord(Row).Flags & grid::RowChecked) != 0;
}

void LynxGrid::setItemChecked(int32_t Row, bool v)
{
    GridRow& row = model_.ItemRecord(Row);
    row.Flags = SetFlag(row.Flags, grid::RowChecked, v);
    Repaint();
}

bool LynxGrid::ItemSelected(int32_t Row) const
{
    return (model_.ItemRecord(Row).Flags & grid::RowSelected) != 0;
}

void LynxGrid::setItemSelected(int32_t Row, bool v)
{
    GridRow& row = model_.ItemRecord(Row);
    // Changes the flag of this row alone; other selected rows and the current cell stay as they
    // are.
    row.Flags = SetFlag(row.Flags, grid::RowSelected, v);
    Repaint();
}

bool LynxGrid::ItemVisible(int32_t Row) const
{
    return model_.ItemRecord(Row).Visible != 0;
}

void LynxGrid::setItemVisible(int32_t Row, bool v)
{
    // Stored as a 16-bit Boolean; the getter treats any nonzero value as visible. The change goes
    // through RefreshIfRedraw, not the plain Repaint used for flags.
    model_.ItemRecord(Row).Visible = v ? grid::True16 : grid::False16;
    RefreshIfRedraw();
}

QVariant LynxGrid::ItemImage(int32_t Row) const
{
    return ImageReference(model_.ItemRecord(Row).Image);
}

void LynxGrid::setItemImage(int32_t Row, const QVariant& v)
{
    GridRow& row = model_.ItemRecord(Row);
    int32_t stored = 0;
    // The result is ignored, so an unknown key stores 0 and replaces the row's earlier image.
    // setExpandRowImage treats that case differently.
    ImageFromVariant(v, stored);
    row.Image = stored;
    Repaint();
}

void LynxGrid::setItemBackColor(int32_t Row, uint32_t v)
{
    // A row has no colour of its own here: the value is written into the row's cells, one for each
    // position in the column order. Cells can be recoloured one by one afterwards, and with no
    // columns nothing happens. Text colour and bold work the same way.
    for (int32_t c = 0; c < int32_t(model_.ColOrder.size()); ++c)
        setCellBackColor(Row, c, v);
}

void LynxGrid::setItemForeColor(int32_t Row, uint32_t v)
{
    for (int32_t c = 0; c < int32_t(model_.ColOrder.size()); ++c)
        setCellForeColor(Row, c, v);
}

void LynxGrid::setItemFontBold(int32_t Row, bool v)
{
    for (int32_t c = 0; c < int32_t(model_.ColOrder.size()); ++c)
        setCellFontBold(Row, c, v);
}

// ---- columns ----

QString LynxGrid::ColHeading(int32_t index) const { return model_.Column(index).Heading; }
void LynxGrid::setColHeading(int32_t index, const QString& v)
{
    model_.Column(index).Heading = v;
    Repaint();
}

int32_t LynxGrid::ColAlignment(int32_t index) const { return model_.Column(index).Alignment; }
void LynxGrid::setColAlignment(int32_t index, int32_t v)
{
    model_.Column(index).Alignment = v;
    Repaint();
}

int32_t LynxGrid::ColImageAlignment(int32_t index) const { return model_.Column(index).ImageAlignment; }
void LynxGrid::setColImageAlignment(int32_t index, int32_t v)
{
    model_.Column(index).ImageAlignment = v;
    Repaint();
}

QString LynxGrid::ColFormat(int32_t index) const { return model_.Column(index).Format; }
void LynxGrid::setColFormat(int32_t index, const QString& v)
{
    model_.Column(index).Format = v;
    Repaint();
}

QString LynxGrid::ColInputFilter(int32_t index) const { return model_.Column(index).InputFilter; }
void LynxGrid::setColInputFilter(int32_t index, const QString& v) { model_.Column(index).InputFilter = v; }

QString LynxGrid::ColTag(int32_t index) const { return model_.Column(index).Tag; }
void LynxGrid::setColTag(int32_t index, const QString& v) { model_.Column(index).Tag = v; }

int32_t LynxGrid::ColType(int32_t index) const { return model_.Column(index).ColType; }
void LynxGrid::setColType(int32_t index, int32_t v)
{
    GridColumn& c = model_.Column(index);
    c.ColType = To16(v);
}

bool LynxGrid::ColVisible(int32_t index) const { return model_.Column(index).Visible != 0; }
void LynxGrid::setColVisible(int32_t index, bool v)
{
    model_.Column(index).Visible = v ? grid::True16 : grid::False16;
    Repaint();
}

float LynxGrid::ColWidth(int32_t index) const { return model_.Column(index).Width; }
void LynxGrid::setColWidth(int32_t index, float v)
{
    GridColumn& c = model_.Column(index);
    // Converted before either field is written, so the width in scale units and the width in
    // pixels stay in step if the conversion raises.
    const int32_t px = ScaleToPixelsX(v);
    c.Width = v;
    c.WidthPx = px;
    Repaint();
}

bool LynxGrid::ColWordWrap(int32_t index) const { return (model_.Column(index).Flags & grid::ColumnWordWrap) != 0; }
void LynxGrid::setColWordWrap(int32_t index, bool v)
{
    GridColumn& c = model_.Column(index);
    c.Flags = SetFlag(c.Flags, grid::ColumnWordWrap, v);
}

int32_t LynxGrid::ColLeft(int32_t index) const
{
    int32_t left = 0;
    int32_t right = 0;
    // Only the left edge is wanted; right is there because GetColumnExtent fills in both.
    GetColumnExtent(index, left, right);
    return left;
}

// ---- current cell, rows and scrolling ----

void LynxGrid::setRow(int32_t v)
{
    // -1 is accepted along with the existing rows, so in an empty grid it is the only value that
    // doesn't raise.
    if (v < -1 || v >= model_.ItemCount)
        Raise(ErrSubscript);
    if (SetCurrentCell(v, model_.Col, true, false))
        Repaint();
}

void LynxGrid::setCol(int32_t v)
{
    // The limit is the size of the column order, so v is a position in that order and not a
    // physical column.
    if (v < -1 || v >= int32_t(model_.ColOrder.size()))
        Raise(ErrSubscript);
    if (SetCurrentCell(model_.Row, v, true, false))
        Repaint();
}

void LynxGrid::setTopRow(int32_t v)
{
    if (v < 0 || v >= model_.ItemCount)
        Raise(ErrSubscript);
    // The scroll position is capped, but the current row still becomes v. With a scroll maximum of
    // 90, setting 95 scrolls to 90 and makes row 95 current.
    setScrollValue(1, std::min(v, ScrollMax(1)));
    SetCurrentCell(v, model_.Col, true, false);
    Repaint();
}

float LynxGrid::RowHeight(int32_t Row) const
{
    return PixelsToScaleY(model_.ItemRecord(Row).HeightPx);
}

void LynxGrid::setRowHeight(int32_t Row, float v)
{
    GridRow& row = model_.ItemRecord(Row);
    // Exactly -1 asks for automatic sizing; other values are heights in scale units and are
    // converted to pixels.
    if (v == -1.0f)
        AutoSizeRowHeight(Row);
    else
        row.HeightPx = ScaleToPixelsY(v);
    // A row's height counts towards the scrolling range, so the bars are brought up to date before
    // the repaint.
    UpdateScrollBars();
    Repaint();
}

void LynxGrid::setRowHeightMin(int32_t v)
{
    rowHeightMin_ = v;
    RefreshIfRedraw();
    NotifyPropertyChanged(QStringLiteral("RowHeightMin"));
}

void LynxGrid::setRowHeightMax(int32_t v)
{
    rowHeightMax_ = v;
    RefreshIfRedraw();
    NotifyPropertyChanged(QStringLiteral("RowHeightMax"));
}

int32_t LynxGrid::RowTop(int32_t Row) const
{
    const int32_t v = ScrollValue(1);
    // Rows above the first scrolled row have no position, which -1 reports.
    if (Row < v)
        return -1;
    // The first scrolled row starts one default row height down, the same strip that ItemsVisible
    // takes off. With a default of 20, a scroll value of 2 and rows of 18 pixels, row 4 is at 20 +
    // 18 + 18 = 56. The sum is kept in 64 bits so that To32 can raise instead of the addition
    // overflowing.
    int64_t top = DefaultRowHeight();
    for (int32_t r = v; r < Row; ++r)
        top += model_.ItemRecord(r).HeightPx;
    return To32(top);
}

int32_t LynxGrid::ItemsVisible() const
{
    int32_t unit = MinRowHeightPx();
    // Guards the division below against a zero or negative minimum height.
    if (unit < 1)
        unit = 16;
    // For a viewport 200 pixels high, a default row height of 20 and border style 1 this gives
    // 176, and with a unit of 16 the result is 11. The count is an estimate from the minimum
    // height; taller rows fit fewer.
    const int32_t inner = viewport()->height() - DefaultRowHeight() - (borderStyle_ == 1 ? 4 : 0);
    return platform::CLng(double(inner) / unit);
}

QVariant LynxGrid::ExpandRowImage() const
{
    return ImageReference(expandRowImage_);
}

void LynxGrid::setExpandRowImage(const QVariant& v)
{
    int32_t stored = 0;
    // An unknown key keeps the previous image here, and a reference that doesn't fit 16 bits
    // raises before the member changes.
    if (ImageFromVariant(v, stored))
        expandRowImage_ = To16(stored);
    Repaint();
}

void LynxGrid::setImageList(::ImageList* list)
{
    // Only the pointer is kept, and null is allowed. Without a list, keyed references already
    // stored raise ErrSubscript when read, and new keys are not found.
    imageList_ = list;
    if (list)
        imageListScaleMode_ = 3; // the host windows measure images in pixels
    RefreshIfRedraw();
}

void LynxGrid::setFormatString(const QString& v)
{
    NotWhileSorting();
    // Handled apart because splitting an empty text still yields one empty part, which would
    // otherwise set up a column with an empty heading.
    if (v.isEmpty()) {
        EndEditBeforeTableChange();
        ResetColumnTable();
        Clear();
    } else {
        const QStringList parts = v.split(QLatin1Char('|'));
        const auto n = int32_t(parts.size());
        // The table only grows. With fewer parts than columns, the columns past the last part keep
        // their heading, width and visibility.
        if (int32_t(model_.Columns.size()) < n) {
            // The new table is built before the edit is ended and the old table replaced, so a
            // failure while building leaves the grid as it was.
            grid::GridModel::ColumnTable table = model_.NewColumnTable(n - 1);
            EndEditBeforeTableChange();
            model_.SetColumnTable(std::move(table));
            EndHeaderGesture();
        }
        const int32_t widthPx = ScaleToPixelsX(1000);
        for (int32_t i = 0; i < n; ++i) {
            // Part i goes to the column at position i of the column order, which need not be
            // physical column i.
            GridColumn& c = model_.Columns[size_t(model_.ColOrder[size_t(i)])];
            const QString& part = parts[i];
            // An empty part has no first character to read; the null QChar matches none of the
            // marks, so the heading becomes empty.
            const QChar lead = part.isEmpty() ? QChar() : part.at(0);
            if (lead == QLatin1Char('^')) {
                c.Heading = part.mid(1);
                c.Alignment = 5;
            } else if (lead == QLatin1Char('<')) {
                c.Heading = part.mid(1);
                c.Alignment = 4;
            } else if (lead == QLatin1Char('>')) {
                c.Heading = part.mid(1);
                c.Alignment = 6;
            } else {
                // Without a mark the column keeps its alignment. For "^Name|<City|Total" the first
                // two headings lose their mark and set an alignment, while Total changes only the
                // heading.
                c.Heading = part;
            }
            c.Width = 1000;
            c.WidthPx = widthPx;
            c.Visible = grid::True16;
        }
        model_.FirstColumnFree = false;
    }
    // Stored after the columns are set up, so an error on the way leaves the property with its old
    // text and sends no notification.
    formatString_ = v;
    RefreshIfRedraw();
    NotifyPropertyChanged(QStringLiteral("FormatString"));
}
