#pragma once
// LynxGrid: the program's own list and grid control. A QAbstractScrollArea
// whose viewport is the client area and whose two scroll bars are the grid's
// bars; it draws into a retained image of the client area and paintEvent only
// copies that image to the screen.
//
// Sources:
//   lynxgrid.cpp      creation, rows and columns (AddColumn, AddItem, ...)
//   grid_cells.cpp    the Cell, Item and Col members, current cell, FormatString
//   grid_props.cpp    the scalar properties
//   grid_persist.cpp  stored properties (ReadProperties / WriteProperties)
//   grid_paint.cpp    painter, metrics and themes
//   grid_scroll.cpp   scroll bars
//   grid_input.cpp    current cell and selection moves
//   grid_edit.cpp     in-place editing
//
// Errors: an index outside the grid's tables raises platform::Error 9, a
// 16-bit field out of range 6, a stored value of the wrong type 13, running
// out of memory while a table grows 7, and adding, removing or reordering
// rows or columns while a sort runs 5. Members throw to their caller; no
// exception leaves an event handler of the grid.
#include "grid/gridmodel.h"
#include "platform/gfx.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>
#include <QVariant>
#include <cstdint>

#include "grid/imagelist.h"
#include "grid/grid_input_state.h" // input, editing and scroll bars
class QLineEdit;

namespace platform {
class PropertyBag;
}

class LynxGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LynxGrid(QWidget* parent = nullptr);
    ~LynxGrid() override;

    // ---- rows and columns ----
    int32_t AddColumn(const QString& Caption = QString(), float Width = 0, int32_t Alignment = 4,
                      int32_t datatype = 0, const QString& Format = QString(),
                      const QString& InputFilter = QString(), int32_t ImageAlignment = 4,
                      bool WordWrap = false, int32_t index = 0);
    int32_t AddItem(const QString& item = QString(), int32_t index = 0, bool Checked = false);
    void RemoveItem(int32_t index);
    void Clear();
    int32_t CheckedCount() const;
    int32_t SelectedCount() const;
    // Mode 1 back colour, 2 fore colour, 3 image, 4 font name, 5 bold,
    // 6 italic, 7 underline; other modes change nothing.
    void FormatCells(int32_t RowFrom, int32_t RowTo, int32_t ColFrom, int32_t ColTo, int32_t Mode,
                     const QVariant& NewValue);
    void RowCollaps(int32_t RowStart = 0, int32_t RowEnd = -1, bool bAutoSize = false, int32_t RowHeight = 0);
    void RefreshView();

    int32_t ItemCount() const { return model_.ItemCount; }
    int32_t Cols() const { return model_.LastColumn(); }
    void setCols(int32_t v);
    int32_t ColPosition(int32_t index) const;
    void setColPosition(int32_t index, int32_t v);
    int32_t CacheIncrement() const { return model_.CacheIncrement; }
    void setCacheIncrement(int32_t v);
    bool Redraw() const { return redraw_; }
    void setRedraw(bool v);

    // ---- cells (display row, display column) ----
    QString CellText(int32_t Row, int32_t Col) const;
    void setCellText(int32_t Row, int32_t Col, const QString& v);
    int32_t CellAlignment(int32_t Row, int32_t Col) const;
    void setCellAlignment(int32_t Row, int32_t Col, int32_t v);
    uint32_t CellBackColor(int32_t Row, int32_t Col) const;
    void setCellBackColor(int32_t Row, int32_t Col, uint32_t v);
    uint32_t CellForeColor(int32_t Row, int32_t Col) const;
    void setCellForeColor(int32_t Row, int32_t Col, uint32_t v);
    QString CellFontName(int32_t Row, int32_t Col) const;
    void setCellFontName(int32_t Row, int32_t Col, const QString& v);
    // An image reference: a number, or (for images given by key) the key.
    QVariant CellImage(int32_t Row, int32_t Col) const;
    void setCellImage(int32_t Row, int32_t Col, const QVariant& v);
    bool CellChecked(int32_t Row, int32_t Col) const;
    void setCellChecked(int32_t Row, int32_t Col, bool v);
    bool CellChanged(int32_t Row, int32_t Col) const;
    void setCellChanged(int32_t Row, int32_t Col, bool v);
    bool CellFontBold(int32_t Row, int32_t Col) const;
    void setCellFontBold(int32_t Row, int32_t Col, bool v);
    bool CellFontItalic(int32_t Row, int32_t Col) const;
    void setCellFontItalic(int32_t Row, int32_t Col, bool v);
    bool CellFontUnderline(int32_t Row, int32_t Col) const;
    void setCellFontUnderline(int32_t Row, int32_t Col, bool v);
    bool CellWordWrap(int32_t Row, int32_t Col) const;
    void setCellWordWrap(int32_t Row, int32_t Col, bool v);
    int32_t CellProgressValue(int32_t Row, int32_t Col) const;
    void setCellProgressValue(int32_t Row, int32_t Col, int32_t v);

    // ---- items (display row) ----
    int32_t ItemData(int32_t Row) const;
    void setItemData(int32_t Row, int32_t v);
    QString ItemTag(int32_t Row) const;
    void setItemTag(int32_t Row, const QString& v);
    bool ItemChecked(int32_t Row) const;
    void setItemChecked(int32_t Row, bool v);
    bool ItemSelected(int32_t Row) const;
    void setItemSelected(int32_t Row, bool v);
    bool ItemVisible(int32_t Row) const;
    void setItemVisible(int32_t Row, bool v);
    QVariant ItemImage(int32_t Row) const;
    void setItemImage(int32_t Row, const QVariant& v);
    void setItemBackColor(int32_t Row, uint32_t v);
    void setItemForeColor(int32_t Row, uint32_t v);
    void setItemFontBold(int32_t Row, bool v);

    // ---- columns (physical column) ----
    QString ColHeading(int32_t index) const;
    void setColHeading(int32_t index, const QString& v);
    int32_t ColAlignment(int32_t index) const;
    void setColAlignment(int32_t index, int32_t v);
    int32_t ColImageAlignment(int32_t index) const;
    void setColImageAlignment(int32_t index, int32_t v);
    QString ColFormat(int32_t index) const;
    void setColFormat(int32_t index, const QString& v);
    QString ColInputFilter(int32_t index) const;
    void setColInputFilter(int32_t index, const QString& v);
    QString ColTag(int32_t index) const;
    void setColTag(int32_t index, const QString& v);
    int32_t ColType(int32_t index) const;
    void setColType(int32_t index, int32_t v);
    bool ColVisible(int32_t index) const;
    void setColVisible(int32_t index, bool v);
    float ColWidth(int32_t index) const;
    void setColWidth(int32_t index, float v);
    bool ColWordWrap(int32_t index) const;
    void setColWordWrap(int32_t index, bool v);
    // Left edge in pixels of the column at a display position; -1 when it
    // lies left of the first column shown.
    int32_t ColLeft(int32_t index) const;

    // ---- current cell, rows and scrolling ----
    int32_t Row() const { return model_.Row; }
    void setRow(int32_t v);
    int32_t Col() const { return model_.Col; }
    void setCol(int32_t v);
    void setTopRow(int32_t v);
    float RowHeight(int32_t Row) const;
    void setRowHeight(int32_t Row, float v);
    int32_t RowHeightMin() const { return rowHeightMin_; }
    void setRowHeightMin(int32_t v);
    int32_t RowHeightMax() const { return rowHeightMax_; }
    void setRowHeightMax(int32_t v);
    int32_t RowTop(int32_t Row) const;
    int32_t ItemsVisible() const;
    int32_t MouseRow() const { return mouseRow_; }
    int32_t MouseCol() const { return mouseCol_; }
    QVariant ExpandRowImage() const;
    void setExpandRowImage(const QVariant& v);
    ::ImageList* ImageList() const { return imageList_; }
    void setImageList(::ImageList* list);
    QString FormatString() const { return formatString_; }
    void setFormatString(const QString& v);

    // ---- scalar properties ----
    bool ApplySelectionToImages() const { return applySelectionToImages_; }
    void setApplySelectionToImages(bool v);
    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t v);
    uint32_t BackColorBkg() const { return backColorBkg_; }
    void setBackColorBkg(uint32_t v);
    uint32_t BackColorEdit() const { return backColorEdit_; }
    void setBackColorEdit(uint32_t v);
    uint32_t BackColorFixed() const { return backColorFixed_; }
    void setBackColorFixed(uint32_t v);
    uint32_t BackColorSel() const { return backColorSel_; }
    void setBackColorSel(uint32_t v);
    uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(uint32_t v);
    uint32_t ForeColorEdit() const { return foreColorEdit_; }
    void setForeColorEdit(uint32_t v);
    uint32_t ForeColorFixed() const { return foreColorFixed_; }
    void setForeColorFixed(uint32_t v);
    uint32_t ForeColorHdr() const { return foreColorHdr_; }
    void setForeColorHdr(uint32_t v);
    uint32_t ForeColorSel() const { return foreColorSel_; }
    void setForeColorSel(uint32_t v);
    uint32_t ForeColorTotals() const { return foreColorTotals_; }
    void setForeColorTotals(uint32_t v);
    uint32_t GridColor() const { return gridColor_; }
    void setGridColor(uint32_t v);
    uint32_t ProgressBarColor() const { return progressBarColor_; }
    void setProgressBarColor(uint32_t v);
    bool AlphaBlendSelection() const { return alphaBlendSelection_; }
    void setAlphaBlendSelection(bool v);
    int32_t BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int32_t v);
    bool DisplayEllipsis() const { return displayEllipsis_; }
    void setDisplayEllipsis(bool v);
    uint32_t FocusRectColor() const { return focusRectColor_; }
    void setFocusRectColor(uint32_t v);
    int32_t FocusRectMode() const { return focusRectMode_; }
    void setFocusRectMode(int32_t v);
    int32_t FocusRectStyle() const { return focusRectStyle_; }
    void setFocusRectStyle(int32_t v);
    bool GridLines() const { return gridLines_; }
    void setGridLines(bool v);
    int32_t GridLineWidth() const { return gridLineWidth_; }
    void setGridLineWidth(int32_t v);
    int32_t ThemeColor() const { return themeColor_; }
    void setThemeColor(int32_t v);
    int32_t ThemeStyle() const { return themeStyle_; }
    void setThemeStyle(int32_t v);
    int32_t AllowUserResizing() const { return allowUserResizing_; }
    void setAllowUserResizing(int32_t v);
    bool AutoSizeRow() const { return autoSizeRow_; }
    void setAutoSizeRow(bool v);
    bool CheckBoxes() const { return checkBoxes_; }
    void setCheckBoxes(bool v);
    bool ColumnDrag() const { return columnDrag_; }
    void setColumnDrag(bool v);
    bool ColumnSort() const { return columnSort_; }
    void setColumnSort(bool v);
    bool Editable() const { return editable_; }
    void setEditable(bool v);
    int32_t EditTrigger() const { return editTrigger_; }
    void setEditTrigger(int32_t v);
    bool FullRowSelect() const { return fullRowSelect_; }
    void setFullRowSelect(bool v);
    bool HideSelection() const { return hideSelection_; }
    void setHideSelection(bool v);
    bool HotHeaderTracking() const { return hotHeaderTracking_; }
    void setHotHeaderTracking(bool v);
    bool MultiSelect() const { return multiSelect_; }
    void setMultiSelect(bool v);
    bool ScrollTrack() const { return scrollTrack_; }
    void setScrollTrack(bool v);
    bool TrackEdits() const { return trackEdits_; }
    void setTrackEdits(bool v);
    int32_t ScaleUnits() const { return scaleUnits_; }
    void setScaleUnits(int32_t v);
    int32_t SearchColumn() const { return searchColumn_; }
    void setSearchColumn(int32_t v);
    // The grid's font: also the font of the control surface.
    QFont Font() const { return font(); }
    void setFont(const QFont& v);

    // ---- stored properties and life cycle ----
    // First placement in a designer: every property takes its default.
    void InitProperties();
    void ReadProperties(platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag) const;

    // ---- operations shared by the grid's parts ----
    void SetCellFormat(int32_t physicalRow, int32_t physicalCol, int mode, const QVariant& value);
    static int16_t SetFlag(int16_t flags, int16_t mask, bool on) { return grid::GridModel::SetFlag(flags, mask, on); }
    void SuspendRedraw(bool restore);
    void AutoSizeRowHeight(int32_t Row);
    // Repaints when draw is true, otherwise only notes that a repaint is due.
    void DrawGrid(bool draw);
    // Shows the retained surface again when Redraw is on (no new painting).
    void RefreshIfRedraw();
    void CalcMetrics();
    void ApplyThemeColors();
    int32_t DrawHeader();
    void UpdateScrollBars();
    bool SetCurrentCell(int32_t row, int32_t col, bool scroll, bool force);
    bool SetSelectionRange(bool select, int32_t from, int32_t to);
    bool CommitEdit();
    int32_t DefaultRowHeight() const;
    int32_t MinRowHeightPx() const;
    // Left and right x of a display column; left -1 when it lies left of the
    // first column shown (right is then left as given).
    void GetColumnExtent(int32_t c, int32_t& left, int32_t& right) const;
    bool IsCheckBoxColumn(int32_t c) const;
    int32_t ScrollValue(int bar) const;
    void setScrollValue(int bar, int32_t v);
    int32_t ScrollMax(int bar) const;

    // Unit conversion between ScaleUnits and pixels.
    int32_t ScaleToPixelsX(double v) const;
    int32_t ScaleToPixelsY(double v) const;
    float PixelsToScaleX(double px) const;
    float PixelsToScaleY(double px) const;

    // Keeps painting suspended for a scope and restores it however the scope
    // ends. Only the outermost suspension restores, so nested scopes do not
    // switch painting back on early.
    class RedrawSuspension {
    public:
        explicit RedrawSuspension(LynxGrid& g) : grid_(g), owns_(!g.redrawSuspended_)
        {
            if (owns_)
                grid_.SuspendRedraw(false);
        }
        ~RedrawSuspension()
        {
            if (owns_)
                grid_.SuspendRedraw(true);
        }
        RedrawSuspension(const RedrawSuspension&) = delete;
        RedrawSuspension& operator=(const RedrawSuspension&) = delete;

    private:
        LynxGrid& grid_;
        bool owns_;
    };
    bool RedrawSuspended() const { return redrawSuspended_; }

    // Counts of the painting, scrolling and editing work the grid asked for.
    struct Trace {
        int DrawGrid = 0;         // paints
        int Refresh = 0;          // the window shown again from the surface
        int CalcMetrics = 0;
        int UpdateScrollBars = 0;
        int DrawHeader = 0;
        int SetCurrentCell = 0;
        int CommitEdit = 0;
        int RunTimeSetup = 0;     // hooks and scroll bars made at load
    };
    const Trace& trace() const { return trace_; }
    void resetTrace() { trace_ = Trace{}; }

    const grid::GridModel& Model() const { return model_; }
    bool RedrawPending() const { return redrawPending_; }
    bool ScrollBarsPending() const { return scrollBarsPending_; }
    const gfx::Surface& Surface() const { return surface_; }

signals:
    void Click();
    void DblClick();
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16& Shift);
    void MouseDown(qint16& Button, qint16& Shift, float& x, float& y);
    void MouseMove(qint16& Button, qint16& Shift, float& x, float& y);
    void MouseUp(qint16& Button, qint16& Shift, float& x, float& y);
    void CellImageClick(int32_t Row, int32_t Col);
    void ColumnClick(int32_t& Col);
    void ColumnSizeChanged(int32_t& Col, int32_t& MoveControl);
    void CustomSort(bool& Ascending, int32_t& Col, QString& Value1, QString& Value2, bool& Swap);
    void ItemCheck(int32_t& Row);
    void ItemCountChanged();
    void MouseEnter();
    void MouseLeave();
    void RowColChanged();
    void Scroll();
    void SelectionChanged();
    void SortComplete();
    void ThemeChanged();
    void EditKeyPress(int32_t Col, qint16& KeyAscii);
    void EnterCell();
    void RequestEdit(int32_t Row, int32_t Col, bool& Cancel);
    void RequestUpdate(int32_t Row, int32_t Col, QString& NewValue, bool& Cancel);
    void CellUpdated(int32_t Row, int32_t Col);

    // A stored property changed (the designer's notice), under the
    // property's name.
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    grid::FormatDefaults Defaults() const;
    void Repaint() { DrawGrid(redraw_); }
    void RefreshWindow();
    void ApplySurfaceLook();
    void ResetColumnTable();
    void ResetInputState();
    void RunTimeSetup();
    int32_t RowHeightPx(double scaleUnits) const;
    // Image references: numbers as given, keys as the negated list index.
    QVariant ImageReference(int32_t stored) const;
    bool ImageFromVariant(const QVariant& v, int32_t& stored) const;
    void SetDefaults();
    // The host window's font: the default of Font.
    QFont AmbientFont() const;
    // Reports a property change to listeners and to the host window.
    void NotifyPropertyChanged(const QString& name);

    grid::GridModel model_;
    Trace trace_;
    gfx::Surface surface_;
    QLineEdit* txtEdit_ = nullptr;
    QPointer<::ImageList> imageList_;

    // painting state
    bool redraw_ = true;
    bool redrawPending_ = false;
    bool scrollBarsPending_ = false;
    bool redrawSuspended_ = false;
    bool savedRedraw_ = true;
    bool scrollBarsCreated_ = false;
    int32_t imageListScaleMode_ = 3;
    // What the platform offers, fixed at creation: wide-character text
    // calls, visual styles (and their change notice), and whether the
    // control's window is a wide-character window (it is not, so focus
    // changes repaint).
    bool isNT_ = true;
    bool themesAvailable_ = true;
    bool unicodeWindow_ = false;
    // metrics (recomputed by CalcMetrics)
    int32_t firstColumnIndent_ = 3;

    // input state
    int32_t mouseRow_ = -1;
    int32_t mouseCol_ = -1;

    // properties
    bool applySelectionToImages_ = true;
    uint32_t backColor_ = 0x80000005u;
    uint32_t backColorBkg_ = 0x808080u;
    uint32_t backColorEdit_ = 0xC0FFFFu;
    uint32_t backColorFixed_ = 0x8000000Fu;
    uint32_t backColorSel_ = 0x8000000Du;
    uint32_t foreColor_ = 0x80000008u;
    uint32_t foreColorEdit_ = 0x80000008u;
    uint32_t foreColorFixed_ = 0x80000012u;
    uint32_t foreColorHdr_ = 0x80000008u;
    uint32_t foreColorSel_ = 0x8000000Eu;
    uint32_t foreColorTotals_ = 0xFFu;
    uint32_t gridColor_ = 0xC0C0C0u;
    uint32_t progressBarColor_ = 0xA08040u;
    bool alphaBlendSelection_ = false;
    int32_t borderStyle_ = 1;
    bool displayEllipsis_ = true;
    uint32_t focusRectColor_ = 0xFFFFu;
    int32_t focusRectMode_ = 1;
    int32_t focusRectStyle_ = 1;
    bool gridLines_ = true;
    int32_t gridLineWidth_ = 1;
    int32_t themeColor_ = 1;
    int32_t themeStyle_ = 2;
    int32_t allowUserResizing_ = 0;
    bool autoSizeRow_ = false;
    bool checkBoxes_ = false;
    bool columnDrag_ = false;
    bool columnHeaders_ = true;
    bool columnSort_ = false;
    bool editable_ = false;
    int32_t editTrigger_ = 0;
    bool fullRowSelect_ = true;
    bool hideSelection_ = true;
    bool hotHeaderTracking_ = true;
    bool multiSelect_ = false;
    bool scrollTrack_ = true;
    bool trackEdits_ = false;
    bool enabled_ = true;
    QString formatString_;
    bool locked_ = false;
    int32_t rowHeightMax_ = 0;
    int32_t rowHeightMin_ = 0;
    int32_t scaleUnits_ = 1;
    int32_t searchColumn_ = 0;
    int16_t expandRowImage_ = 0;

    // ---- input, editing and scroll bars ----
    // (grid_input*.cpp, grid_edit.cpp, grid_scroll.cpp). input_ also holds
    // the hook state that the painter reads: HasFocus, MouseInside and
    // HotHeaderCol (DrawHeader sets it to -1).
public:
    // Selects the row alone and makes the cell current, scrolled into view.
    void GotoCell(int32_t lRow, int32_t lCol);
    int32_t HitTestColumn(double x) const;
    int32_t HitTestRow(double y) const;
    void EditCell(int32_t Row, int32_t Col);
    // A host control as the editor of a physical column; MoveControl bits:
    // 1 height, 2 width, 4 left, 8 top.
    void BindControl(int32_t Col, QWidget* Ctrl, int32_t MoveControl);
    bool CanEdit() const;
    bool StartEdit();
    void PlaceEditor();
    bool Editing() const { return edit_.Editing; }
    int32_t EditRow() const { return edit_.Row; }
    int32_t EditCol() const { return edit_.Col; }
    QLineEdit* TextEditor() const { return txtEdit_; }
    bool HasFocus() const { return input_.HasFocus; }
    bool MouseInside() const { return input_.MouseInside; }
    // Scroll-bar wrapper (bar 0 horizontal, 1 vertical). ScrollMax set stores
    // the value plus the page; the position stays within the minimum and the
    // stored maximum - page + 1; a hidden bar does not move.
    int32_t ScrollMin(int bar) const;
    void setScrollMax(int bar, int32_t v);
    int32_t ScrollLargeChange(int bar) const;
    void setScrollLargeChange(int bar, int32_t v);
    int32_t ScrollSmallChange(int bar) const;
    void setScrollSmallChange(int bar, int32_t v);
    bool ScrollVisible(int bar) const;
    void setScrollVisible(int bar, bool v);
    int32_t ScrollStyle() const { return bars_[0].Style; }
    void setScrollStyle(int32_t v);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void InputSetup();
    void HandleKeyDown(qint16& KeyCode, qint16 Shift);
    void HandleKeyPress(qint16& KeyAscii);
    void HandleKeyUp(qint16& KeyCode, qint16 Shift);
    void HandleMouseDown(qint16 Button, qint16 Shift, float x, float y);
    void HandleMouseMove(qint16 Button, qint16 Shift, float x, float y);
    void HandleMouseUp(qint16 Button, qint16 Shift, float x, float y);
    void HandleClick();
    void HandleDblClick();
    void HookMouseMove();
    void HookMouseLeave();
    void AutoScroll(int32_t direction);
    // The rows a page key moves by: those in view, at least one.
    int32_t PageRows() const;
    int32_t NextRow() const;
    int32_t PreviousRow() const;
    int32_t NextColumn() const;
    int32_t PreviousColumn() const;
    // A cell of the grid as it is now: rows or columns may have gone since
    // the last mouse move named it.
    bool IsValidCell(int32_t row, int32_t col) const
    {
        return row >= 0 && col >= 0 && row < model_.ItemCount && size_t(col) < model_.ColOrder.size();
    }
    int32_t HeaderHeightPx() const;
    void ScrollAction(int bar, int action, int32_t trackPos = 0);
    void ScrollBarValueChanged(int bar, int value);
    void WheelAction(int delta, bool ctrl);
    void MirrorScrollBar(int bar);
    bool EditorKeyEvent(QKeyEvent* event);
    void EditorKeyPress(qint16& KeyAscii);
    // Pasted, dropped and input-method text: the edited column's input filter and letter
    // case, as for typed text, and no line break or other control character.
    QString EditInputFilter() const;
    QString PastedText(const QString& text) const;
    void PasteIntoEditor(bool selection);
    bool EditorEvent(QEvent* event);
    void HideEditor(bool withBound);
    void EndEditBeforeTableChange();
    // A new column table ends the header gesture under way.
    void EndHeaderGesture();
    bool BoundControlFocusLost(QObject* watched, QEvent* event);

    grid::ScrollBarModel bars_[2];
    grid::InputState input_;
    grid::EditState edit_;

    // ---- painting, sorting and searching ----
    // (grid_paint*.cpp, grid_sort*.cpp, grid_find.cpp)
public:
    // Sorts the rows by a physical column (-1 keeps the current one), then
    // the runs of equal texts by a second column. Types 0 and 1 are 1
    // ascending, 0 descending; -1 toggles the column's last direction.
    void Sort(int32_t SortCol = -1, int32_t SortType = -1, int32_t SubSort = -1, int32_t SubSortType = -1);
    // The first display row whose text in a physical column matches; -1
    // for none. SearchMode: 0 equal, 1 at or after, 2 wildcard prefix,
    // 4 same first character and at or after, 8 contains (any case).
    int32_t FindItem(const QString& SearchText, int32_t SearchCol = -1, int32_t SearchMode = 0,
                     bool MatchCase = false) const;

    // Pixel rectangle: left and top included, right and bottom excluded.
    struct PxRect {
        int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    };
    enum HeaderState : int { HeaderNormal = 1, HeaderHot = 2, HeaderPressed = 3 };
    enum AlignedKind : int { AlignedText = 0, AlignedCheckBox = 1, AlignedImage = 2 };
    // Paints one header cell of a display column into the surface (no refresh).
    void DrawHeaderCell(int32_t c, int state);
    // Where text, a check box or an image of a cell sits in a row at top.
    PxRect GetAlignedRect(int32_t Row, int32_t physicalCol, int32_t top, int kind) const;
    static uint32_t TranslateColor(uint32_t c);
    static uint32_t AlphaBlendColor(uint32_t a, uint32_t b, int weight);
    static uint32_t InvertColor(uint32_t c);
    static bool HasFlag(int16_t flags, int16_t mask) { return (flags & mask) != 0; }
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width);
    void DrawRect(const PxRect& r, uint32_t colour, bool fill);
    void DrawGradient(const PxRect& r, uint32_t colour1, uint32_t colour2, bool vertical);
    // Text in a rectangle with the classic text-drawing flags (alignment,
    // 0x10 word break, 0x20 single line, 0x40000 word ellipsis), in the
    // current paint font and text colour. An "&" is drawn as written.
    void DrawCellText(const QString& text, const PxRect& r, int flags);
    // Visual styles through the widget's QStyle ("Header" part 1, "Button"
    // part 3); false when they are not available or not in use.
    bool DrawThemePart(const QString& cls, int part, int state, const PxRect& r);

    // Metrics (CalcMetrics).
    int32_t CheckBoxSize() const { return checkBoxSize_; }
    int32_t FirstColumnIndent() const { return firstColumnIndent_; }
    int32_t RowImageX() const { return rowImageX_; }
    int32_t ImageOffsetY() const { return imageOffsetY_; }
    int32_t HeaderHeight() const { return headerHeight_; }
    int32_t TextLineHeight() const { return textLineHeight_; }
    int32_t TextFlags() const { return textFlags_; }
    // Visual styles are probed when the grid is made; tests switch them off.
    void setThemesAvailable(bool v) { themesAvailable_ = v; }

private:
    void DrawCheckBox(const PxRect& r, bool checked);
    void DrawFrameButton(const PxRect& r, int style);
    void DrawFrameCheck(const PxRect& r, bool checked);
    void DrawHeaderStyleBlue(const PxRect& r, int state, bool dark);
    void DrawHeaderStyleFlat(const PxRect& r, int state);
    void DrawSortArrow(int32_t x, int32_t y, int32_t width, int32_t lines, int32_t sortType);
    void DrawListImage(int32_t reference, int32_t x, int32_t y, bool selected);
    void DrawFocusDots(const PxRect& r);
    void SetPaintClip(const PxRect& r);
    void ClearPaintClip() { paintClipOn_ = false; }
    PxRect Clipped(const PxRect& r) const;
    // While a sort runs (the host may be asked to compare), the members that
    // add, remove or reorder rows and columns fail with error 5.
    void NotWhileSorting() const;
    void SortRange(int32_t from, int32_t to, int32_t col, int32_t direction);
    void SortCustom(int32_t from, int32_t to, int32_t col, int32_t direction);
    void SubSortRuns();

    int sorting_ = 0; // sorts running
    int32_t checkBoxSize_ = 0;
    int32_t rowImageX_ = 3;
    int32_t imageOffsetY_ = 0;
    int32_t imageWidth_ = 0;
    int32_t imageHeight_ = 0;
    int32_t headerHeight_ = 0;
    int32_t textLineHeight_ = 0;
    int32_t textFlags_ = 0x20;
    // The paint state a drawing step leaves for the next: text colour, font
    // and the cell clip.
    uint32_t paintTextColour_ = 0;
    QFont paintFont_;
    PxRect paintClip_;
    bool paintClipOn_ = false;
};
