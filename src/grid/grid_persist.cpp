// LynxGrid: the stored properties. The keys are read and written in one
// fixed order, each with the same default both ways; a value equal to its
// default is not written.
#include "grid/lynxgrid.h"

#include "platform/ambient.h"
#include "platform/propertybag.h"

using platform::PropertyBag;

// Loads the grid's settings from a property bag and saves them again. Loading fills the fields
// directly, then applies what depends on them: the surface look, the format string, the metrics,
// the theme colours and, in user mode, the scroll bars and input. Saving passes each field with
// the default that loading would supply, so a key left out comes back as the same value.
// SetDefaults holds the same defaults a third time, and a changed default has to be changed in all
// three places.
void LynxGrid::ReadProperties(PropertyBag& bag)
{
    // Each key is assigned as soon as it is read, so a value of the wrong
    // type stops the load there and the keys before it keep their values.
    applySelectionToImages_ = bag.ReadBool("ApplySelectionToImages", true);
    // The fields are set without their setters, which would repaint and report a property change
    // for one key after another while the rest still hold old values.
    backColor_ = bag.ReadColor("BackColor", 0x80000005u);
    backColorBkg_ = bag.ReadColor("BackColorBkg", 0x808080u);
    backColorEdit_ = bag.ReadColor("BackColorEdit", 0xC0FFFFu);
    backColorFixed_ = bag.ReadColor("BackColorFixed", 0x8000000Fu);
    backColorSel_ = bag.ReadColor("BackColorSel", 0x8000000Du);
    foreColor_ = bag.ReadColor("ForeColor", 0x80000008u);
    foreColorEdit_ = bag.ReadColor("ForeColorEdit", 0x80000008u);
    foreColorFixed_ = bag.ReadColor("ForeColorFixed", 0x80000012u);
    foreColorHdr_ = bag.ReadColor("ForeColorHdr", 0x80000008u);
    foreColorSel_ = bag.ReadColor("ForeColorSel", 0x8000000Eu);
    foreColorTotals_ = bag.ReadColor("ForeColorTotals", 0xFFu);
    gridColor_ = bag.ReadColor("GridColor", 0xC0C0C0u);
    progressBarColor_ = bag.ReadColor("ProgressBarColor", 0xA08040u);
    alphaBlendSelection_ = bag.ReadBool("AlphaBlendSelection", false);
    borderStyle_ = bag.ReadLong("BorderStyle", 1);
    displayEllipsis_ = bag.ReadBool("DisplayEllipsis", true);
    focusRectColor_ = bag.ReadColor("FocusRectColor", 0xFFFFu);
    focusRectMode_ = bag.ReadLong("FocusRectMode", 1);
    focusRectStyle_ = bag.ReadLong("FocusRectStyle", 1);
    gridLines_ = bag.ReadBool("GridLines", true);
    gridLineWidth_ = bag.ReadLong("GridLineWidth", 1);
    themeColor_ = bag.ReadLong("ThemeColor", 1);
    themeStyle_ = bag.ReadLong("ThemeStyle", 2);
    allowUserResizing_ = bag.ReadLong("AllowUserResizing", 0);
    autoSizeRow_ = bag.ReadBool("AutoSizeRow", false);
    // The key is spelled with a small b here and in WriteProperties; the two spellings have to
    // stay the same for a saved value to be found again.
    checkBoxes_ = bag.ReadBool("Checkboxes", false);
    columnDrag_ = bag.ReadBool("ColumnDrag", false);
    columnHeaders_ = bag.ReadBool("ColumnHeaders", true);
    columnSort_ = bag.ReadBool("ColumnSort", false);
    editable_ = bag.ReadBool("Editable", false);
    editTrigger_ = bag.ReadLong("EditTrigger", 0);
    fullRowSelect_ = bag.ReadBool("FullRowSelect", true);
    hideSelection_ = bag.ReadBool("HideSelection", true);
    hotHeaderTracking_ = bag.ReadBool("HotHeaderTracking", true);
    multiSelect_ = bag.ReadBool("MultiSelect", false);
    redraw_ = bag.ReadBool("Redraw", true);
    scrollTrack_ = bag.ReadBool("ScrollTrack", true);
    trackEdits_ = bag.ReadBool("TrackEdits", false);
    const int32_t cache = bag.ReadLong("CacheIncrement", 10);
    // A negative increment becomes 1, while 0 is kept: -5 loads as 1, 0 as 0 and a missing key as
    // 10.
    model_.CacheIncrement = cache < 0 ? 1 : cache;
    enabled_ = bag.ReadBool("Enabled", true);
    formatString_ = bag.ReadString("FormatString", QString());
    locked_ = bag.ReadBool("Locked", false);
    rowHeightMax_ = bag.ReadLong("RowHeightMax", 0);
    rowHeightMin_ = bag.ReadLong("RowHeightMin", 0);
    scaleUnits_ = bag.ReadLong("ScaleUnits", 1);
    searchColumn_ = bag.ReadLong("SearchColumn", 0);
    // The base class call skips the grid's own setFont and so its change report. Without a stored
    // font the grid takes the ambient one.
    QWidget::setFont(bag.ReadFont("Font", AmbientFont()));

    // These steps need the loaded values: the surface look uses BackColorBkg and BorderStyle, and
    // the metrics and theme colours come after the font and ThemeColor have been set.
    ApplySurfaceLook();
    setFormatString(formatString_);
    CalcMetrics();
    ApplyThemeColors();
    // RunTimeSetup marks the scroll bars as created and the input as hooked. Until then
    // UpdateScrollBars returns early and wheel turns are accepted but move nothing, so a grid in
    // design mode does not scroll.
    if (platform::AmbientUserMode(this))
        RunTimeSetup();
}

void LynxGrid::WriteProperties(PropertyBag& bag) const
{
    bag.WriteBool("ApplySelectionToImages", applySelectionToImages_, true);
    bag.WriteColor("BackColor", backColor_, 0x80000005u);
    bag.WriteColor("BackColorBkg", backColorBkg_, 0x808080u);
    bag.WriteColor("BackColorEdit", backColorEdit_, 0xC0FFFFu);
    bag.WriteColor("BackColorFixed", backColorFixed_, 0x8000000Fu);
    bag.WriteColor("BackColorSel", backColorSel_, 0x8000000Du);
    bag.WriteColor("ForeColor", foreColor_, 0x80000008u);
    bag.WriteColor("ForeColorEdit", foreColorEdit_, 0x80000008u);
    bag.WriteColor("ForeColorFixed", foreColorFixed_, 0x80000012u);
    bag.WriteColor("ForeColorHdr", foreColorHdr_, 0x80000008u);
    bag.WriteColor("ForeColorSel", foreColorSel_, 0x8000000Eu);
    bag.WriteColor("ForeColorTotals", foreColorTotals_, 0xFFu);
    bag.WriteColor("GridColor", gridColor_, 0xC0C0C0u);
    bag.WriteColor("ProgressBarColor", progressBarColor_, 0xA08040u);
    bag.WriteBool("AlphaBlendSelection", alphaBlendSelection_, false);
    bag.WriteLong("BorderStyle", borderStyle_, 1);
    bag.WriteBool("DisplayEllipsis", displayEllipsis_, true);
    bag.WriteColor("FocusRectColor", focusRectColor_, 0xFFFFu);
    bag.WriteLong("FocusRectMode", focusRectMode_, 1);
    bag.WriteLong("FocusRectStyle", focusRectStyle_, 1);
    bag.WriteBool("GridLines", gridLines_, true);
    // An example of why both defaults must agree: if 2 stood here and 1 in ReadProperties, a width
    // of 2 would be left out on saving and come back as 1.
    bag.WriteLong("GridLineWidth", gridLineWidth_, 1);
    bag.WriteLong("ThemeColor", themeColor_, 1);
    bag.WriteLong("ThemeStyle", themeStyle_, 2);
    bag.WriteLong("AllowUserResizing", allowUserResizing_, 0);
    bag.WriteBool("AutoSizeRow", autoSizeRow_, false);
    bag.WriteBool("Checkboxes", checkBoxes_, false);
    bag.WriteBool("ColumnDrag", columnDrag_, false);
    bag.WriteBool("ColumnHeaders", columnHeaders_, true);
    bag.WriteBool("ColumnSort", columnSort_, false);
    bag.WriteBool("Editable", editable_, false);
    bag.WriteLong("EditTrigger", editTrigger_, 0);
    bag.WriteBool("FullRowSelect", fullRowSelect_, true);
    bag.WriteBool("HideSelection", hideSelection_, true);
    bag.WriteBool("HotHeaderTracking", hotHeaderTracking_, true);
    bag.WriteBool("MultiSelect", multiSelect_, false);
    bag.WriteBool("Redraw", redraw_, true);
    bag.WriteBool("ScrollTrack", scrollTrack_, true);
    bag.WriteBool("TrackEdits", trackEdits_, false);
    // Saves the value after the correction made on loading, so a stored -5 is written back as 1.
    bag.WriteLong("CacheIncrement", model_.CacheIncrement, 10);
    bag.WriteBool("Enabled", enabled_, true);
    bag.WriteString("FormatString", formatString_, QString());
    bag.WriteBool("Locked", locked_, false);
    bag.WriteLong("RowHeightMax", rowHeightMax_, 0);
    bag.WriteLong("RowHeightMin", rowHeightMin_, 0);
    bag.WriteLong("ScaleUnits", scaleUnits_, 1);
    bag.WriteLong("SearchColumn", searchColumn_, 0);
    // The default is the ambient font at the time of saving. A grid that uses it stores no font,
    // and takes whatever font is ambient when it is loaded next.
    bag.WriteFont("Font", font(), AmbientFont());
}
