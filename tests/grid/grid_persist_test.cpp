// LynxGrid stored properties: defaults, key order, round trips, the load
// steps and the failure at a value of the wrong type.
#include "grid/lynxgrid.h"
#include "platform/error.h"
#include "platform/ambient.h"
#include "platform/propertybag.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using platform::PropertyBag;

namespace {

// The order is part of the check: EveryKeyRoundTripsInItsOrder compares this list with the keys of
// both the bag it loads and the bag it gets back. A new stored property needs an entry here, at
// the place where WriteProperties writes it, and one in AllChanged at the same place.
const QStringList kKeys = {
    "ApplySelectionToImages", "BackColor", "BackColorBkg", "BackColorEdit", "BackColorFixed",
    "BackColorSel", "ForeColor", "ForeColorEdit", "ForeColorFixed", "ForeColorHdr",
    "ForeColorSel", "ForeColorTotals", "GridColor", "ProgressBarColor", "AlphaBlendSelection",
    "BorderStyle", "DisplayEllipsis", "FocusRectColor", "FocusRectMode", "FocusRectStyle",
    "GridLines", "GridLineWidth", "ThemeColor", "ThemeStyle", "AllowUserResizing",
    "AutoSizeRow", "Checkboxes", "ColumnDrag", "ColumnHeaders", "ColumnSort",
    "Editable", "EditTrigger", "FullRowSelect", "HideSelection", "HotHeaderTracking",
    "MultiSelect", "Redraw", "ScrollTrack", "TrackEdits", "CacheIncrement",
    "Enabled", "FormatString", "Locked", "RowHeightMax", "RowHeightMin",
    "ScaleUnits", "SearchColumn", "Font",
};

// A value differing from the default for every key, in the key order.
// ThemeColor 4 applies no colour set, so the stored colours stay.
PropertyBag AllChanged()
{
    // A value equal to its default would not be written back, and the round trip would then lose
    // that key. BorderStyle is 0 here because its default is 1, and CacheIncrement is 25 because
    // its default is 10.
    return PropertyBag{
        {"ApplySelectionToImages", false}, {"BackColor", 0x010101u}, {"BackColorBkg", 0x020202u},
        {"BackColorEdit", 0x030303u}, {"BackColorFixed", 0x040404u}, {"BackColorSel", 0x050505u},
        {"ForeColor", 0x060606u}, {"ForeColorEdit", 0x070707u}, {"ForeColorFixed", 0x080808u},
        {"ForeColorHdr", 0x090909u}, {"ForeColorSel", 0x0A0A0Au}, {"ForeColorTotals", 0x0B0B0Bu},
        {"GridColor", 0x0C0C0Cu}, {"ProgressBarColor", 0x0D0D0Du}, {"AlphaBlendSelection", true},
        {"BorderStyle", 0}, {"DisplayEllipsis", false}, {"FocusRectColor", 0xE0A57Du},
        {"FocusRectMode", 2}, {"FocusRectStyle", 0}, {"GridLines", false}, {"GridLineWidth", 2},
        {"ThemeColor", 4}, {"ThemeStyle", 3}, {"AllowUserResizing", 1}, {"AutoSizeRow", true},
        {"Checkboxes", true}, {"ColumnDrag", true}, {"ColumnHeaders", false}, {"ColumnSort", true},
        {"Editable", true}, {"EditTrigger", 18}, {"FullRowSelect", false}, {"HideSelection", false},
        {"HotHeaderTracking", false}, {"MultiSelect", true}, {"Redraw", false}, {"ScrollTrack", false},
        {"TrackEdits", true}, {"CacheIncrement", 25}, {"Enabled", false}, {"FormatString", "^A|<B|>C"},
        {"Locked", true}, {"RowHeightMax", 400}, {"RowHeightMin", 22}, {"ScaleUnits", 3},
        {"SearchColumn", 2}, {"Font", QFont("DejaVu Sans", 13)},
    };
}

// A window as a designer or the running program shows it; it records the
// property notices its controls send.
class Host : public platform::HostWindow {
public:
    // True stands for the running program and false for a designer. The grid learns it through
    // AmbientUserMode.
    bool userMode = true;
    QStringList notices;
    bool AmbientUserMode() const override { return userMode; }
    void ControlPropertyChanged(QWidget*, const QString& name) override { notices << name; }
};

// The grid is a child widget of the host, so Qt deletes it when the host member is destroyed. The
// raw pointer must not be deleted by a test.
struct Hosted {
    Host host;
    LynxGrid* grid;
    explicit Hosted(bool userMode = true)
    {
        // Mode and font are set before the grid is built, so the grid finds the final values
        // whenever it asks its host. The font also serves as the expected default in the first
        // test.
        host.userMode = userMode;
        host.setFont(QFont("DejaVu Sans", 8));
        grid = new LynxGrid(&host);
    }
};

} // namespace

TEST(GridPersist, AnEmptyBagGivesTheDefaultsAndWritesNothing)
{
    Hosted h;
    LynxGrid& g = *h.grid;
    g.setGridColor(0x123456); // overwritten by the load
    PropertyBag empty;
    g.ReadProperties(empty);
    EXPECT_TRUE(g.ApplySelectionToImages());
    EXPECT_EQ(g.BackColor(), 0x80000005u);
    EXPECT_EQ(g.BackColorBkg(), 0x808080u);
    EXPECT_EQ(g.BackColorEdit(), 0xC0FFFFu);
    EXPECT_EQ(g.BackColorFixed(), 0x8000000Fu);
    EXPECT_EQ(g.BackColorSel(), 0x8000000Du);
    EXPECT_EQ(g.ForeColor(), 0x80000008u);
    EXPECT_EQ(g.ForeColorEdit(), 0x80000008u);
    EXPECT_EQ(g.ForeColorFixed(), 0x80000012u);
    EXPECT_EQ(g.ForeColorHdr(), 0x80000008u);
    EXPECT_EQ(g.ForeColorSel(), 0x8000000Eu);
    EXPECT_EQ(g.ForeColorTotals(), 0xFFu);
    EXPECT_EQ(g.GridColor(), 0xC0C0C0u);
    EXPECT_EQ(g.ProgressBarColor(), 0xA08040u);
    EXPECT_FALSE(g.AlphaBlendSelection());
    EXPECT_EQ(g.BorderStyle(), 1);
    EXPECT_TRUE(g.DisplayEllipsis());
    EXPECT_EQ(g.FocusRectColor(), 0xFFFFu);
    EXPECT_EQ(g.FocusRectMode(), 1);
    EXPECT_EQ(g.FocusRectStyle(), 1);
    EXPECT_TRUE(g.GridLines());
    EXPECT_EQ(g.GridLineWidth(), 1);
    EXPECT_EQ(g.ThemeColor(), 1);
    EXPECT_EQ(g.ThemeStyle(), 2);
    EXPECT_EQ(g.AllowUserResizing(), 0);
    EXPECT_FALSE(g.AutoSizeRow());
    EXPECT_FALSE(g.CheckBoxes());
    EXPECT_FALSE(g.ColumnDrag());
    EXPECT_FALSE(g.ColumnSort());
    EXPECT_FALSE(g.Editable());
    EXPECT_EQ(g.EditTrigger(), 0);
    EXPECT_TRUE(g.FullRowSelect());
    EXPECT_TRUE(g.HideSelection());
    EXPECT_TRUE(g.HotHeaderTracking());
    EXPECT_FALSE(g.MultiSelect());
    EXPECT_TRUE(g.Redraw());
    EXPECT_TRUE(g.ScrollTrack());
    EXPECT_FALSE(g.TrackEdits());
    EXPECT_EQ(g.CacheIncrement(), 10);
    EXPECT_TRUE(g.FormatString().isEmpty());
    EXPECT_EQ(g.RowHeightMax(), 0);
    EXPECT_EQ(g.RowHeightMin(), 0);
    EXPECT_EQ(g.ScaleUnits(), 1);
    EXPECT_EQ(g.SearchColumn(), 0);
    // The default font is no constant: with no stored Font the grid takes the font of its host.
    EXPECT_EQ(g.Font(), h.host.font());

    // Each value now equals its default, so nothing may be written. On failure the message lists
    // the keys that were.
    PropertyBag out;
    g.WriteProperties(out);
    EXPECT_TRUE(out.IsEmpty()) << out.Keys().join(",").toStdString();
}

TEST(GridPersist, InitPropertiesGivesTheSameDefaults)
{
    Hosted h;
    PropertyBag empty;
    h.grid->ReadProperties(empty);
    PropertyBag loaded;
    h.grid->WriteProperties(loaded);

    Hosted fresh;
    // Two properties are moved off their defaults first. If InitProperties left either alone, its
    // key would turn up in the second bag and the comparison would fail.
    fresh.grid->setMultiSelect(true);
    fresh.grid->setFont(QFont("DejaVu Sans", 20));
    fresh.grid->InitProperties();
    PropertyBag initial;
    fresh.grid->WriteProperties(initial);
    EXPECT_EQ(initial, loaded);
    EXPECT_FALSE(fresh.grid->MultiSelect());
}

TEST(GridPersist, EveryKeyRoundTripsInItsOrder)
{
    Hosted h;
    PropertyBag in = AllChanged();
    // If the table and the key list disagree, the comparisons below would blame the grid for a
    // mistake in the test data, so the test stops here.
    ASSERT_EQ(in.Keys(), kKeys);
    h.grid->ReadProperties(in);
    PropertyBag out;
    h.grid->WriteProperties(out);
    EXPECT_EQ(out.Keys(), kKeys);
    EXPECT_EQ(out, in);
    EXPECT_TRUE(h.grid->CheckBoxes());
    // The stored FormatString "^A|<B|>C" makes three columns. Cols gives the index of the last
    // one, hence 2, and the leading alignment sign is not part of the heading.
    EXPECT_EQ(h.grid->Cols(), 2);
    EXPECT_EQ(h.grid->ColHeading(2), "C");
}

TEST(GridPersist, OnlyChangedValuesAreWritten)
{
    Hosted h;
    h.grid->setCheckBoxes(true);
    h.grid->setRowHeightMin(22);
    // The setter turns -5 into 1. As 1 differs from the default of 10, the key is written, and
    // with the corrected value.
    h.grid->setCacheIncrement(-5);
    PropertyBag out;
    h.grid->WriteProperties(out);
    // Keys come out in storage order, not in the order of the setter calls: RowHeightMin was set
    // before CacheIncrement but is written after it.
    EXPECT_EQ(out.Keys(), (QStringList{"Checkboxes", "CacheIncrement", "RowHeightMin"}));
    EXPECT_TRUE(out.ReadBool("Checkboxes", false));
    EXPECT_EQ(out.ReadLong("CacheIncrement", 10), 1);

    // Read back under the same key, whatever its case.
    Hosted back;
    PropertyBag lower{{"checkboxes", true}};
    back.grid->ReadProperties(lower);
    EXPECT_TRUE(back.grid->CheckBoxes());
}

TEST(GridPersist, ColourSetOfThemeColorOverridesStoredColours)
{
    PropertyBag stored{{"BackColor", 0x111111u}, {"BackColorSel", 0x0000FFu}, {"GridColor", 0x00FF00u},
                       {"BackColorEdit", 0xFCE1CBu}};
    // Sets 1 and 2 replace the stored colours, while 4 leaves them as loaded. Each pass changes a
    // copy of the bag, so the stored values are the same for the next theme.
    for (int theme : {1, 2, 4}) {
        Hosted h;
        PropertyBag bag = stored;
        bag.WriteLong("ThemeColor", theme);
        h.grid->ReadProperties(bag);
        SCOPED_TRACE(theme);
        EXPECT_EQ(h.grid->BackColorEdit(), 0xFCE1CBu); // not in a colour set
        if (theme == 4) {
            EXPECT_EQ(h.grid->BackColor(), 0x111111u);
            EXPECT_EQ(h.grid->BackColorSel(), 0x0000FFu);
            EXPECT_EQ(h.grid->GridColor(), 0x00FF00u);
        } else {
            EXPECT_EQ(h.grid->BackColor(), 0x80000005u);
            // Set 1 brings back the plain default colours, so the stored red is lost there too.
            // Set 2 has its own selection and grid line colours but shares the window background
            // with set 1.
            EXPECT_EQ(h.grid->BackColorSel(), theme == 1 ? 0x8000000Du : 0xF1D8C9u);
            EXPECT_EQ(h.grid->GridColor(), theme == 1 ? 0xC0C0C0u : 0xEBEBEBu);
        }
    }
}

TEST(GridPersist, AValueOfTheWrongTypeStopsTheLoadAtItsKey)
{
    Hosted h;
    // These two colours differ from both the defaults and the bag, so the checks at the end can
    // tell an untouched property from one that was loaded or reset.
    h.grid->setBackColorEdit(0x445566);
    h.grid->setGridColor(0x778899);
    PropertyBag bag{{"ApplySelectionToImages", false}, {"BackColor", 0x0000FFu},
                    {"BackColorEdit", QStringLiteral("pale yellow")}, {"GridColor", 0x111111u}};
    try {
        h.grid->ReadProperties(bag);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, platform::ErrTypeMismatch);
    }
    // Loading is not undone on failure. The keys before BackColorEdit have been applied, and the
    // failing key and those after it keep their earlier values. BackColor also shows that the load
    // ended before the default ThemeColor could replace it.
    EXPECT_FALSE(h.grid->ApplySelectionToImages());
    EXPECT_EQ(h.grid->BackColor(), 0x0000FFu);
    EXPECT_EQ(h.grid->BackColorEdit(), 0x445566u);
    EXPECT_EQ(h.grid->GridColor(), 0x778899u);
}

TEST(GridPersist, LoadingReportsOnlyFormatStringAndAppliesIt)
{
    Hosted h;
    // The old column and row are there so that the empty FormatString has something to remove.
    h.grid->AddColumn("old");
    h.grid->AddItem("row");
    QStringList names;
    QObject::connect(h.grid, &LynxGrid::PropertyChanged, h.grid, [&](const QString& n) { names << n; });
    PropertyBag bag = AllChanged();
    bag.WriteString("FormatString", QString());
    // Counting starts afresh, so the single CalcMetrics below belongs to the load alone: once for
    // the whole bag, not once for each property.
    h.grid->resetTrace();
    h.grid->ReadProperties(bag);
    EXPECT_EQ(names, QStringList{"FormatString"});
    EXPECT_EQ(h.host.notices, QStringList{"FormatString"}); // the host hears it too
    // An empty FormatString resets the columns and clears the rows.
    EXPECT_EQ(h.grid->ItemCount(), 0);
    EXPECT_EQ(h.grid->Cols(), 0);
    // Cols is also 0 for a grid with one column, so only this flag shows that no column is left.
    EXPECT_TRUE(h.grid->Model().FirstColumnFree);
    EXPECT_EQ(h.grid->trace().CalcMetrics, 1);
    EXPECT_EQ(h.grid->Font(), QFont("DejaVu Sans", 13));
    // BorderStyle 0 and BackColorBkg 0x020202 from the bag must reach the widget itself, not just
    // the stored properties.
    EXPECT_EQ(h.grid->frameStyle(), int(QFrame::NoFrame));
    EXPECT_EQ(h.grid->viewport()->palette().color(QPalette::Window), QColor(0x02, 0x02, 0x02));
}

TEST(GridPersist, OnlyARunTimeLoadCreatesHooksAndScrollBars)
{
    // The two grids load the same empty bag and differ only in what the host answers for
    // AmbientUserMode. The set-up for running belongs to the load, and a designer must not trigger
    // it.
    Hosted designer(false);
    PropertyBag bag;
    designer.grid->ReadProperties(bag);
    EXPECT_EQ(designer.grid->trace().RunTimeSetup, 0);

    Hosted running;
    running.grid->ReadProperties(bag);
    EXPECT_EQ(running.grid->trace().RunTimeSetup, 1);
}

TEST(GridPersist, NegativeStoredCacheIncrementReadsAsOne)
{
    Hosted h;
    // A bag can hold a value that the setter would never have stored, so the load has to apply the
    // same lower limit of 1.
    PropertyBag bag{{"CacheIncrement", -5}};
    h.grid->ReadProperties(bag);
    EXPECT_EQ(h.grid->CacheIncrement(), 1);
}
