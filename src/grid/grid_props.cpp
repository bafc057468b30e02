// LynxGrid: the scalar properties. Every setter reports the change under the
// property's name; what each one does beyond storing follows the property
// table (repaint = DrawGrid with Redraw, refresh = RefreshIfRedraw).
#include "grid/lynxgrid.h"

#include "platform/ambient.h"
#include "platform/text.h"

#include <QPalette>

// Reports a change under a fixed name. The argument must be a string literal, because
// QStringLiteral builds the string at compile time.
#define GRID_NOTIFY(name) NotifyPropertyChanged(QStringLiteral(name))

// Carries BackColorBkg and BorderStyle over to the Qt widgets, which do not read the grid's
// fields. It has to run again after either field changes, as InitProperties, ReadProperties and
// the two setters do. A border style of 1 gives the sunken frame and every other value gives none.
void LynxGrid::ApplySurfaceLook()
{
    // Works on a copy of the current palette, so the other colour roles stay as they are.
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, platform::ToQColor(backColorBkg_));
    viewport()->setPalette(pal);
    if (borderStyle_ == 1) {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

// Only stores values: nothing is repainted or reported, and the surface and metrics stay as they
// were until the caller updates them. The values must match the defaults in ReadProperties and
// WriteProperties, or a new grid would differ from one loaded from an empty bag.
void LynxGrid::SetDefaults()
{
    applySelectionToImages_ = true;
    backColor_ = 0x80000005u;
    backColorBkg_ = 0x808080u;
    backColorEdit_ = 0xC0FFFFu;
    backColorFixed_ = 0x8000000Fu;
    backColorSel_ = 0x8000000Du;
    foreColor_ = 0x80000008u;
    foreColorEdit_ = 0x80000008u;
    foreColorFixed_ = 0x80000012u;
    foreColorHdr_ = 0x80000008u;
    foreColorSel_ = 0x8000000Eu;
    foreColorTotals_ = 0xFFu;
    gridColor_ = 0xC0C0C0u;
    progressBarColor_ = 0xA08040u;
    alphaBlendSelection_ = false;
    borderStyle_ = 1;
    displayEllipsis_ = true;
    focusRectColor_ = 0xFFFFu;
    focusRectMode_ = 1;
    focusRectStyle_ = 1;
    gridLines_ = true;
    gridLineWidth_ = 1;
    themeColor_ = 1;
    themeStyle_ = 2;
    allowUserResizing_ = 0;
    autoSizeRow_ = false;
    checkBoxes_ = false;
    columnDrag_ = false;
    columnHeaders_ = true;
    columnSort_ = false;
    editable_ = false;
    editTrigger_ = 0;
    fullRowSelect_ = true;
    hideSelection_ = true;
    hotHeaderTracking_ = true;
    multiSelect_ = false;
    redraw_ = true;
    scrollTrack_ = true;
    trackEdits_ = false;
    model_.CacheIncrement = 10;
    enabled_ = true;
    formatString_.clear();
    locked_ = false;
    rowHeightMax_ = 0;
    rowHeightMin_ = 0;
    scaleUnits_ = 1;
    searchColumn_ = 0;
    QWidget::setFont(AmbientFont());
}

// Asks the platform on each call instead of keeping the font, so loading and saving use the font
// that is ambient at that moment.
QFont LynxGrid::AmbientFont() const
{
    return platform::AmbientFont(this);
}

// Tells the signal's listeners first and the host second. Directly connected slots run inside the
// emit, so a slot that sets another property has that change reported to the host before this one.
void LynxGrid::NotifyPropertyChanged(const QString& name)
{
    emit PropertyChanged(name);
    // A grid without a host gets null here, and the signal is then the only report.
    if (platform::AmbientHost* host = platform::FindAmbientHost(this))
        host->ControlPropertyChanged(this, name);
}

// The defaults come first, since the surface look reads the colour and border set there and the
// metrics follow the font.
void LynxGrid::InitProperties()
{
    SetDefaults();
    ApplySurfaceLook();
    CalcMetrics();
}

// The setters share one order: store, update the display where needed, report. A listener that
// reads the property back therefore sees the new value. Equal values are not filtered out, so
// setting the same value again repaints and reports again.
void LynxGrid::setApplySelectionToImages(bool v)
{
    applySelectionToImages_ = v;
    Repaint();
    GRID_NOTIFY("ApplySelectionToImages");
}

void LynxGrid::setBackColor(uint32_t v)
{
    backColor_ = v;
    Repaint();
    GRID_NOTIFY("BackColor");
}

void LynxGrid::setBackColorBkg(uint32_t v)
{
    backColorBkg_ = v;
    // The background is painted from the viewport's palette, so the new colour must be put there
    // before the refresh.
    ApplySurfaceLook();
    RefreshIfRedraw();
    GRID_NOTIFY("BackColorBkg");
}

void LynxGrid::setBackColorEdit(uint32_t v)
{
    backColorEdit_ = v;
    GRID_NOTIFY("BackColorEdit");
}

// Nothing is redrawn here; header cells take the new colour the next time DrawHeaderCell fills
// them.
void LynxGrid::setBackColorFixed(uint32_t v)
{
    backColorFixed_ = v;
    GRID_NOTIFY("BackColorFixed");
}

void LynxGrid::setBackColorSel(uint32_t v)
{
    backColorSel_ = v;
    RefreshIfRedraw();
    GRID_NOTIFY("BackColorSel");
}

void LynxGrid::setForeColor(uint32_t v)
{
    foreColor_ = v;
    GRID_NOTIFY("ForeColor");
}

void LynxGrid::setForeColorEdit(uint32_t v)
{
    foreColorEdit_ = v;
    GRID_NOTIFY("ForeColorEdit");
}

void LynxGrid::setForeColorFixed(uint32_t v)
{
    foreColorFixed_ = v;
    GRID_NOTIFY("ForeColorFixed");
}

void LynxGrid::setForeColorHdr(uint32_t v)
{
    foreColorHdr_ = v;
    GRID_NOTIFY("ForeColorHdr");
}

void LynxGrid::setForeColorSel(uint32_t v)
{
    foreColorSel_ = v;
    RefreshIfRedraw();
    GRID_NOTIFY("ForeColorSel");
}

void LynxGrid::setForeColorTotals(uint32_t v)
{
    foreColorTotals_ = v;
    RefreshIfRedraw();
    GRID_NOTIFY("ForeColorTotals");
}

void LynxGrid::setGridColor(uint32_t v)
{
    gridColor_ = v;
    Repaint();
    GRID_NOTIFY("GridColor");
}

void LynxGrid::setProgressBarColor(uint32_t v)
{
    progressBarColor_ = v;
    Repaint();
    GRID_NOTIFY("ProgressBarColor");
}

void LynxGrid::setAlphaBlendSelection(bool v)
{
    alphaBlendSelection_ = v;
    RefreshIfRedraw();
    GRID_NOTIFY("AlphaBlendSelection");
}

void LynxGrid::setBorderStyle(int32_t v)
{
    borderStyle_ = v;
    // The frame is a Qt matter: QFrame updates itself when its style is set, so no grid repaint is
    // asked for.
    ApplySurfaceLook();
    GRID_NOTIFY("BorderStyle");
}

void LynxGrid::setDisplayEllipsis(bool v)
{
    displayEllipsis_ = v;
    RefreshIfRedraw();
    GRID_NOTIFY("DisplayEllipsis");
}

void LynxGrid::setFocusRectColor(uint32_t v)
{
    focusRectColor_ = v;
    GRID_NOTIFY("FocusRectColor");
}

void LynxGrid::setFocusRectMode(int32_t v)
{
    focusRectMode_ = v;
    RefreshIfRedraw();
    GRID_NOTIFY("FocusRectMode");
}

void LynxGrid::setFocusRectStyle(int32_t v)
{
    focusRectStyle_ = v;
    RefreshIfRedraw();
    GRID_NOTIFY("FocusRectStyle");
}

void LynxGrid::setGridLines(bool v)
{
    gridLines_ = v;
    RefreshIfRedraw();
    GRID_NOTIFY("GridLines");
}

void LynxGrid::setGridLineWidth(int32_t v)
{
    gridLineWidth_ = v;
    Repaint();
    GRID_NOTIFY("GridLineWidth");
}

void LynxGrid::setThemeColor(int32_t v)
{
    themeColor_ = v;
    // The theme colours must be worked out before the drawing that uses them. DrawGrid gets true
    // here whatever Redraw holds.
    ApplyThemeColors();
    DrawGrid(true);
    GRID_NOTIFY("ThemeColor");
}

// The value is stored unchecked. DrawHeaderCell knows 0 to 4; with any other number a header cell
// shows only its fill, arrow and heading.
void LynxGrid::setThemeStyle(int32_t v)
{
    themeStyle_ = v;
    DrawGrid(true);
    GRID_NOTIFY("ThemeStyle");
}

void LynxGrid::setAllowUserResizing(int32_t v)
{
    allowUserResizing_ = v;
    GRID_NOTIFY("AllowUserResizing");
}

void LynxGrid::setAutoSizeRow(bool v)
{
    autoSizeRow_ = v;
    Repaint();
    GRID_NOTIFY("AutoSizeRow");
}

void LynxGrid::setCheckBoxes(bool v)
{
    checkBoxes_ = v;
    RefreshIfRedraw();
    GRID_NOTIFY("CheckBoxes");
}

void LynxGrid::setColumnDrag(bool v)
{
    columnDrag_ = v;
    GRID_NOTIFY("ColumnDrag");
}

void LynxGrid::setColumnSort(bool v)
{
    columnSort_ = v;
    GRID_NOTIFY("ColumnSort");
}

void LynxGrid::setEditable(bool v)
{
    editable_ = v;
    GRID_NOTIFY("Editable");
}

void LynxGrid::setEditTrigger(int32_t v)
{
    editTrigger_ = v;
    GRID_NOTIFY("EditTrigger");
}

void LynxGrid::setFullRowSelect(bool v)
{
    fullRowSelect_ = v;
    RefreshIfRedraw();
    GRID_NOTIFY("FullRowSelect");
}

void LynxGrid::setHideSelection(bool v)
{
    hideSelection_ = v;
    RefreshIfRedraw();
    GRID_NOTIFY("HideSelection");
}

void LynxGrid::setHotHeaderTracking(bool v)
{
    hotHeaderTracking_ = v;
    // Switching on needs no drawing. Switching off relies on DrawHeader, which clears HotHeaderCol
    // and paints the cells normal.
    if (!v) {
        // The header loses a hot cell at once.
        DrawHeader();
        RefreshWindow();
    }
    GRID_NOTIFY("HotHeaderTracking");
}

void LynxGrid::setMultiSelect(bool v)
{
    multiSelect_ = v;
    // Switching off takes back the selection before the refresh; switching on leaves it as it is.
    if (!v) {
        SetSelectionRange(false, -1, -1);
        RefreshIfRedraw();
    }
    GRID_NOTIFY("MultiSelect");
}

// Read by ScrollAction: when off, dragging the thumb still moves the position, but the grid is
// drawn only when the drag ends.
void LynxGrid::setScrollTrack(bool v)
{
    scrollTrack_ = v;
    GRID_NOTIFY("ScrollTrack");
}

void LynxGrid::setTrackEdits(bool v)
{
    trackEdits_ = v;
    GRID_NOTIFY("TrackEdits");
}

void LynxGrid::setScaleUnits(int32_t v)
{
    scaleUnits_ = v;
    GRID_NOTIFY("ScaleUnits");
}

void LynxGrid::setSearchColumn(int32_t v)
{
    searchColumn_ = v;
    GRID_NOTIFY("SearchColumn");
}

void LynxGrid::setFont(const QFont& v)
{
    // The class name is needed: a plain setFont would call this method again without end.
    QWidget::setFont(v);
    GRID_NOTIFY("Font");
}
