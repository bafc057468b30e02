// LynxGrid: creation, release, the row and column table members and the
// measuring of row heights.
#include "grid/lynxgrid.h"

#include "grid/imagelist.h"
#include "platform/error.h"
#include "platform/text.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

using grid::GridCell;
using grid::GridColumn;
using grid::GridRow;

namespace {

// Twips in one unit of each ScaleUnits code, horizontally and vertically.
// 1 twips, 2 points, 4 characters (120 x 240 twips), 5 inches,
// 6 millimetres, 7 centimetres; 3 (pixels) is handled apart. Any other code
// measures in twips, the grid's default unit.
double TwipsPerUnit(int32_t units, bool horizontal)
{
    // A worked case: a width of 2 in characters is 2 x 120 = 240 twips, which is 16 pixels on a
    // display with 15 twips to the pixel. The same 2 as a height is 480 twips, or 32 pixels.
    switch (units) {
    case 2: return 20.0;
    case 4: return horizontal ? 120.0 : 240.0;
    case 5: return 1440.0;
    case 6: return 1440.0 / 25.4;
    case 7: return 1440.0 / 2.54;
    default: return 1.0;
    }
}

} // namespace

LynxGrid::LynxGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the viewport before a paint, so paintEvent has to cover the whole
    // exposed rectangle itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    // The run-time text editor: borderless and hidden until an edit opens.
    txtEdit_ = new QLineEdit(viewport());
    txtEdit_->setObjectName(QStringLiteral("txtEdit"));
    txtEdit_->setFrame(false);
    txtEdit_->hide();
    InputSetup();

    ApplySurfaceLook();
    ResetColumnTable();
    Clear();
}

// The editor needs no delete: it is a child of the viewport, and Qt destroys it with its parent.
LynxGrid::~LynxGrid() = default;

void LynxGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    // Source and target are the same rectangle, because the surface shares the viewport's
    // coordinates. Content that was not drawn into the surface beforehand does not appear.
    p.drawImage(event->rect().topLeft(), surface_.Image(), event->rect());
}

void LynxGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The surface takes the new size before the window is refreshed from it. Until the scroll bars
    // have been made, a resize goes no further than this.
    surface_.Resize(viewport()->width(), viewport()->height(), backColorBkg_);
    if (scrollBarsCreated_)
        RefreshWindow();
}

// ---- units ----

int32_t LynxGrid::ScaleToPixelsX(double v) const
{
    if (scaleUnits_ == 3)
        return platform::CLng(v);
    return platform::CLng(v * TwipsPerUnit(scaleUnits_, true) / platform::TwipsPerPixelX());
}

int32_t LynxGrid::ScaleToPixelsY(double v) const
{
    if (scaleUnits_ == 3)
        return platform::CLng(v);
    return platform::CLng(v * TwipsPerUnit(scaleUnits_, false) / platform::TwipsPerPixelY());
}

float LynxGrid::PixelsToScaleX(double px) const
{
    if (scaleUnits_ == 3)
        return float(px);
    // The inverse of ScaleToPixelsX, but with fractions kept: one pixel of 15 twips is 0.75
    // points. Since the other direction yields whole pixels, a round trip need not return the
    // value it started from.
    return float(px * platform::TwipsPerPixelX() / TwipsPerUnit(scaleUnits_, true));
}

float LynxGrid::PixelsToScaleY(double px) const
{
    if (scaleUnits_ == 3)
        return float(px);
    return float(px * platform::TwipsPerPixelY() / TwipsPerUnit(scaleUnits_, false));
}

int32_t LynxGrid::RowHeightPx(double scaleUnits) const
{
    return ScaleToPixelsY(scaleUnits);
}

grid::FormatDefaults LynxGrid::Defaults() const
{
    // Built afresh at each call, so the model gets the colours and font family in force at that
    // moment.
    return grid::FormatDefaults{backColor_, foreColor_, font().family()};
}

// ---- rows and columns ----

void LynxGrid::ResetColumnTable()
{
    model_.ResetColumns();
}

int32_t LynxGrid::AddColumn(const QString& Caption, float Width, int32_t Alignment, int32_t datatype,
                            const QString& Format, const QString& InputFilter, int32_t ImageAlignment,
                            bool WordWrap, int32_t index)
{
    grid::ColumnDef def;
    def.Caption = Caption;
    def.Width = Width;
    // The caller's width is kept beside its pixel equivalent, which is worked out with the
    // ScaleUnits in force now.
    def.WidthPx = ScaleToPixelsX(Width);
    def.Alignment = Alignment;
    def.DataType = datatype;
    def.Format = Format;
    def.InputFilter = InputFilter;
    def.ImageAlignment = ImageAlignment;
    def.WordWrap = WordWrap;
    def.Index = index;
    NotWhileSorting();
    const int32_t position = model_.AddColumn(def, Defaults());
    RefreshIfRedraw();
    return position;
}

int32_t LynxGrid::AddItem(const QString& item, int32_t index, bool Checked)
{
    NotWhileSorting();
    // The fallback of 16 is already in pixels, whereas a minimum of 1 or more is in ScaleUnits and
    // has to be converted.
    const int32_t height = rowHeightMin_ < 1 ? 16 : RowHeightPx(rowHeightMin_);
    const int32_t position = model_.AddItem(item, index, Checked, height, Defaults());
    RefreshIfRedraw();
    emit ItemCountChanged();
    return position;
}

void LynxGrid::RemoveItem(int32_t index)
{
    NotWhileSorting();
    // A row that does not exist fails before the open edit is written back.
    if (model_.ItemCount > 0 || index != 0)
        model_.PhysicalRow(index);
    // The edit has to end while its row is still in the table; after the removal its row number
    // could name another row or none.
    EndEditBeforeTableChange();
    const grid::GridModel::Removal removal = model_.RemoveRow(index);
    if (removal.emptied) {
        Clear();
    } else {
        if (removal.wasSelected) {
            if (multiSelect_) {
                emit SelectionChanged();
            } else {
                // Single selection passes to the row that moved up into the gap, or to the new
                // last row. With five rows, removing row 2 selects the new row 2, while removing
                // row 4 leaves four rows and selects row 3.
                const int32_t target = index < model_.ItemCount ? index : model_.ItemCount - 1;
                GridRow& row = model_.ItemRecord(target);
                row.Flags = SetFlag(row.Flags, grid::RowSelected, true);
            }
        }
        // The current row moves only when it now lies past the last row.
        if (model_.Row >= model_.ItemCount)
            SetCurrentCell(model_.ItemCount - 1, model_.Col, true, false);
    }
    RefreshIfRedraw();
    emit ItemCountChanged();
}

void LynxGrid::Clear()
{
    NotWhileSorting();
    EndEditBeforeTableChange();
    model_.Clear();
    ResetInputState();
    DrawGrid(true);
}

int32_t LynxGrid::CheckedCount() const
{
    return model_.CheckedCount();
}

int32_t LynxGrid::SelectedCount() const
{
    return model_.SelectedCount();
}

void LynxGrid::RowCollaps(int32_t RowStart, int32_t RowEnd, bool bAutoSize, int32_t RowHeight)
{
    // RowEnd is inclusive. In an empty grid it becomes -1 here, so with RowStart at 0 the loop
    // below does not run.
    if (RowEnd == -1)
        RowEnd = model_.ItemCount - 1;

    // AutoSizeRowHeight does nothing unless autoSizeRow_ is set, so the property is overridden for
    // the length of the loop. The destructor puts the old value back even when a row raises an
    // error.
    struct AutoSizeScope {
        bool& flag;
        bool saved;
        AutoSizeScope(bool& f, bool v) : flag(f), saved(f) { flag = v; }
        ~AutoSizeScope() { flag = saved; }
    } scope(autoSizeRow_, bAutoSize);

    const int32_t h = RowHeightPx(RowHeight);
    const int32_t minPx = RowHeightPx(rowHeightMin_);
    const int32_t maxPx = RowHeightPx(rowHeightMax_);
    for (int32_t r = RowStart; r <= RowEnd; ++r) {
        if (bAutoSize) {
            AutoSizeRowHeight(r);
        } else {
            GridRow& row = model_.ItemRecord(r);
            // With limits of 20 and 40 pixels, a request of 10 gives 20, 30 stays 30 and 60 gives
            // 40. A maximum below 1 means no upper limit, and with no minimum either, a request of
            // 0 gives the row no height.
            if (minPx > h)
                row.HeightPx = minPx;
            else if (rowHeightMax_ < 1 || maxPx >= h)
                row.HeightPx = h;
            else
                row.HeightPx = maxPx;
        }
    }
}

void LynxGrid::AutoSizeRowHeight(int32_t Row)
{
    // RowCollaps switches this flag on for its own loop; other callers get a measurement only when
    // the AutoSizeRow property is set.
    if (!autoSizeRow_)
        return;
    GridRow& row = model_.ItemRecord(Row);
    const QFontMetrics fm(font());
    int32_t m = 0;
    for (int32_t q = 0; q <= model_.LastColumn(); ++q) {
        // Checked before the access, because a row's cell list is sized separately from the column
        // table.
        if (size_t(q) >= row.Cells.size())
            platform::Raise(platform::ErrSubscript);
        const GridCell& cell = row.Cells[size_t(q)];
        const int32_t width = model_.Columns[size_t(q)].WidthPx;
        int32_t bottom;
        // The column width decides where wrapped lines break, and the zero height of the rectangle
        // does not limit the result. The 2 pixels of top offset are added back, so wrapped text 45
        // pixels high counts as 47.
        if (cell.Flags & grid::CellWordWrapFlag) {
            const QRect r = fm.boundingRect(QRect(0, 2, std::max(width, 0), 0),
                                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, cell.Text);
            bottom = 2 + r.height();
        } else {
            const QRect r = fm.boundingRect(QRect(0, 0, std::max(width, 0), 0),
                                            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cell.Text);
            bottom = r.height();
        }
        m = std::max(m, bottom);
    }
    // The tallest cell is held to the same limits as a height given to RowCollaps.
    const int32_t minPx = RowHeightPx(rowHeightMin_);
    const int32_t maxPx = RowHeightPx(rowHeightMax_);
    if (minPx > m)
        row.HeightPx = minPx;
    else if (rowHeightMax_ < 1 || maxPx >= m)
        row.HeightPx = m;
    else
        row.HeightPx = maxPx;
}

void LynxGrid::RefreshView()
{
    CalcMetrics();
    UpdateScrollBars();
    // Passing true, where Repaint passes redraw_, asks for painting even while Redraw is off.
    DrawGrid(true);
}

void LynxGrid::setCols(int32_t v)
{
    NotWhileSorting();
    // The new table is built first: if that raises an error, the open edit and the present columns
    // are left as they were.
    grid::GridModel::ColumnTable table = model_.NewColumnTable(v);
    EndEditBeforeTableChange();
    model_.SetColumnTable(std::move(table));
    EndHeaderGesture();
}

void LynxGrid::EndHeaderGesture()
{
    // The columns a header press, drag or resize named are gone with the
    // table they lived in.
    input_.HeaderDownCol = -1;
    input_.DragCol = -1;
    input_.ResizeCol = -1;
}

int32_t LynxGrid::ColPosition(int32_t index) const
{
    if (index < 0 || size_t(index) >= model_.ColOrder.size())
        platform::Raise(platform::ErrSubscript);
    return model_.ColOrder[size_t(index)];
}

void LynxGrid::setColPosition(int32_t index, int32_t v)
{
    NotWhileSorting();
    const auto n = int32_t(model_.ColOrder.size());
    if (index < 0 || index >= n || v < 0 || v >= n)
        platform::Raise(platform::ErrSubscript);
    // Storing the value already held leaves an open edit alone, and a bad index has failed before
    // reaching this point.
    if (model_.ColOrder[size_t(index)] != v)
        EndEditBeforeTableChange();
    model_.SetColPosition(index, v);
    Repaint();
}

void LynxGrid::setCacheIncrement(int32_t v)
{
    // Negative values become 1, but zero is stored as given.
    model_.CacheIncrement = v < 0 ? 1 : v;
    NotifyPropertyChanged(QStringLiteral("CacheIncrement"));
}

void LynxGrid::setRedraw(bool v)
{
    redraw_ = v;
    if (v) {
        if (scrollBarsPending_)
            UpdateScrollBars();
        if (redrawPending_) {
            CalcMetrics();
            DrawGrid(true);
        }
    } else {
        // Switching off forgets work noted earlier, so switching on again catches up only on what
        // was asked for in between.
        redrawPending_ = false;
        scrollBarsPending_ = false;
    }
    NotifyPropertyChanged(QStringLiteral("Redraw"));
}

void LynxGrid::SuspendRedraw(bool restore)
{
    if (!restore) {
        // A second suspension must not save again, or it would record the false set by the first
        // and painting would stay off after the restore.
        if (!redrawSuspended_) {
            redrawSuspended_ = true;
            savedRedraw_ = redraw_;
            redraw_ = false;
        }
    } else {
        // One restore ends the suspension however many calls asked for it, which is why
        // RedrawSuspension lets only its outermost scope get here. Without an earlier suspension
        // this would overwrite redraw_ with a stale value. Unlike setRedraw, it neither catches up
        // on pending work nor reports a property change.
        redrawSuspended_ = false;
        redraw_ = savedRedraw_;
    }
}

void LynxGrid::SetCellFormat(int32_t physicalRow, int32_t physicalCol, int mode, const QVariant& value)
{
    // The indexes go to the model untranslated, so callers holding display positions must convert
    // them first.
    model_.SetCellFormat(physicalRow, physicalCol, mode, value, Defaults());
}
