// The main window's grid: its set-up, the station records shown in rows and
// read back from them, the filling through the filters, the filter lists,
// the search and the grid's edit events.
//
// A row's ItemData is its station's index in Stations, so sorting the grid
// never loses the link; every field's column is found through ColPosition.
#include "mainwindow/frmstations.h"

#include "app/globals.h"
#include "catalogue/station.h"
#include "controls/playbar.h"
#include "grid/lynxgrid.h"
#include "mainwindow/stationfilter.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "platform/text.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

// The hourglass for the length of a scope.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Painting back on however a fill ends.
class RedrawOffScope {
public:
    explicit RedrawOffScope(LynxGrid& g) : grid_(g) { grid_.setRedraw(false); }
    ~RedrawOffScope()
    {
        platform::Guarded("FrmStations::FillGrid", [&] { grid_.setRedraw(true); });
    }
    RedrawOffScope(const RedrawOffScope&) = delete;
    RedrawOffScope& operator=(const RedrawOffScope&) = delete;

private:
    LynxGrid& grid_;
};

const char* const kGenres[] = {
    "", "TopTen", "Alternative", "Classical", "Comedy", "Country", "Dance", "Funk", "Jazz", "Metal", "Mixed", "Pop",
    "Rap", "RnB", "Rock", "Talk", "Techno", "50s", "60s", "70s", "80s", "90s", "World", "Fun", "Adult",
};
const char* const kTypes[] = {"", "MP3", "TV", "OGG", "-", "XxX"};
const char* const kRatings[] = {"", "1", "2", "3", "4", "5"};

template <size_t N>
void FillList(QComboBox* list, const char* const (&entries)[N])
{
    list->clear();
    for (const char* e : entries)
        list->addItem(QString::fromLatin1(e));
}

// The first entry equal to the text, letter case counting; -1 for none.
int EntryOf(const QComboBox* list, const QString& text)
{
    for (int k = 0; k < list->count(); ++k)
        if (list->itemText(k) == text)
            return k;
    return -1;
}

} // namespace

StationRecord& FrmStations::StationAt(int32_t i)
{
    if (i < 0 || i >= Stations.size())
        platform::Raise(platform::ErrSubscript);
    return Stations[i];
}

int32_t FrmStations::ColOf(int32_t index) const { return LynxGrid->ColPosition(index); }

void FrmStations::SetupGrid()
{
    ::LynxGrid& g = *LynxGrid;
    g.setEditTrigger(18); // Enter and double click
    g.setImageList(ImageList1);
    g.setRowHeightMin(22);
    g.AddColumn(QStringLiteral(" "), 23);
    g.AddColumn(QStringLiteral("Station"), 100);
    g.AddColumn(QStringLiteral("Genre"), 46);
    g.AddColumn(QStringLiteral("Bit"), 33);
    g.AddColumn(QStringLiteral("Type"), 33);
    g.AddColumn(QStringLiteral("Category"), 100);
    g.AddColumn(QStringLiteral("Rating"), 66);
    g.AddColumn(QStringLiteral("StreamUrl"), 200);
    g.AddColumn(QStringLiteral("Single"), 46, 5, 3); // centred check box
    g.AddColumn(QStringLiteral("LastDate"), 66);
    g.AddColumn(QStringLiteral("Sign"), 46);
    g.AddColumn(QStringLiteral("InfoUrl"), 166);
    // The grid's own width in twips, taken as pixels: the last column reaches
    // far past the visible area.
    g.AddColumn(QStringLiteral("Output"), float(platform::PixelsToTwipsX(g.width())));
    g.setFocusRectColor(0xE0A57D);
    g.BindControl(ColRating, cboRating, 14); // moved over the cell, the column's width
    g.setEditable(true);
    g.setHotHeaderTracking(false);
    g.setAllowUserResizing(1);
    g.setColumnSort(true);
    g.setRedraw(true);
}

void FrmStations::ShowStationInRow(int32_t r, int32_t i)
{
    const StationRecord& s = StationAt(i);
    ::LynxGrid& g = *LynxGrid;
    auto put = [&](int32_t col, const QString& text) { g.setCellText(r, ColOf(col), text); };
    put(ColStation, s.Name);
    put(ColGenre, s.Genre);
    put(ColBit, s.BitRate);
    put(ColType, s.Format);
    put(ColCategory, s.Category);
    put(ColOutput, s.OutputFile);
    put(ColSingle, platform::BoolText(s.SingleSong));
    // The mark follows the record both ways, so a row shown again after an
    // unchecked click never comes back checked.
    g.setCellChecked(r, ColOf(ColSingle), s.SingleSong);
    put(ColRating, QString::number(s.Rating));
    put(ColLastDate, s.LastDate);
    put(ColSign, s.CallSign);
    put(ColStreamUrl, s.StreamURL);
    put(ColInfoUrl, s.InfoUrl);
    g.setItemData(r, i);
    g.setCellImage(r, ColOf(ColPlay), -8); // "NOTPLAY"
}

void FrmStations::StoreRowInStation(int32_t r, int32_t i)
{
    StationRecord& s = StationAt(i);
    const ::LynxGrid& g = *LynxGrid;
    auto text = [&](int32_t col) { return g.CellText(r, ColOf(col)); };
    s.Name = text(ColStation);
    s.Genre = text(ColGenre);
    s.BitRate = text(ColBit);
    s.Format = text(ColType);
    s.Category = text(ColCategory);
    s.OutputFile = text(ColOutput);
    s.LastDate = text(ColLastDate);
    s.CallSign = text(ColSign);
    s.StreamURL = text(ColStreamUrl);
    s.InfoUrl = text(ColInfoUrl);
    s.SingleSong = g.CellChecked(r, ColOf(ColSingle));
    s.Rating = platform::CLng(platform::Val(text(ColRating)));
}

void FrmStations::FillGrid()
{
    ::LynxGrid& g = *LynxGrid;
    g.Clear();
    RedrawOffScope paintingOff(g);
    const mainwindow::StationFilter filter(OptGenre, OptCategory, OptType, OptRating);
    for (int32_t i = 1; i <= StationCount; ++i) {
        const StationRecord& s = Stations.at(i);
        if (s.Deleted || !filter.Passes(s))
            continue;
        ShowStationInRow(g.AddItem(), i);
    }
}

int32_t FrmStations::StoreEditedRows()
{
    WaitCursor wait;
    const ::LynxGrid& g = *LynxGrid;
    int32_t changed = 0;
    for (int32_t r = 0; r < g.ItemCount(); ++r) {
        int32_t inRow = 0;
        // Every column, the last one included.
        for (int32_t c = 0; c <= g.Cols(); ++c)
            if (g.CellChanged(r, c))
                ++inRow;
        if (inRow > 0)
            StoreRowInStation(r, g.ItemData(r));
        changed += inRow;
    }
    return changed;
}

void FrmStations::FillFilterLists()
{
    FillList(cmbGenre, kGenres);
    cmbCategory->clear();
    for (const QString& category : Categories)
        cmbCategory->addItem(category);
    FillList(cmbType, kTypes);
    FillList(cmbRating, kRatings);
}

void FrmStations::SelectStoredFilters()
{
    cmbGenre->setCurrentIndex(EntryOf(cmbGenre, OptGenre));
    cmbCategory->setCurrentIndex(EntryOf(cmbCategory, OptCategory));
    cmbType->setCurrentIndex(EntryOf(cmbType, OptType));
    cmbRating->setCurrentIndex(EntryOf(cmbRating, OptRating));
}

bool FrmStations::SelectStationRow(int32_t i)
{
    bool found = false;
    platform::Guarded("FrmStations::SelectStationRow", [&] {
        for (int32_t r = 0; r < LynxGrid->ItemCount(); ++r) {
            if (LynxGrid->ItemData(r) == i) {
                LynxGrid->GotoCell(r, ColOf(ColStation));
                found = true;
                return;
            }
        }
    });
    return found;
}

void FrmStations::cmdSearch_Click()
{
    const QString text = txtSearch->text();
    if (text.isEmpty())
        return;
    WaitCursor wait;
    platform::Guarded("FrmStations::cmdSearch_Click", [&] {
        const ::LynxGrid& g = *LynxGrid;
        const mainwindow::SearchHit hit = mainwindow::SearchRows(
            g.ItemCount(), g.Row(), text, [&](int32_t r) { return g.CellText(r, ColOf(ColStation)); },
            [&](int32_t r) { return g.CellText(r, ColOf(ColCategory)); });
        if (hit.row >= 0)
            LynxGrid->GotoCell(hit.row, ColOf(hit.col));
    });
}

// The handlers compare the column as raised: the columns are never dragged,
// so position and field column agree.
void FrmStations::LynxGrid_RequestEdit(int32_t Row, int32_t Col, bool& Cancel)
{
    platform::Guarded("FrmStations::LynxGrid_RequestEdit", [&] {
        ::LynxGrid& g = *LynxGrid;
        switch (Col) {
        case ColPlay:
            // The play symbol has no text to edit: it plays the row's
            // station in the embedded player.
            Cancel = true;
            ucPlayBar1_ButtonClick(QStringLiteral("Play"));
            ucPlayBar1->SetState(QStringLiteral("Play"));
            break;
        case ColRating: {
            const QString text = g.CellText(Row, Col);
            cboRating->setCurrentIndex(text.isEmpty() || text == QLatin1String("0") ? -1 : EntryOf(cboRating, text));
            break;
        }
        case ColSingle: {
            // A click on the check box is stored at once: the grid's own toggle
            // is cancelled and the mark, the text and the record change
            // together, so no later refill or shut-down reverts it.
            Cancel = true;
            const bool on = !g.CellChecked(Row, Col);
            g.setCellChecked(Row, Col, on);
            g.setCellText(Row, Col, platform::BoolText(on));
            g.setCellChanged(Row, Col, true);
            StoreRowInStation(Row, g.ItemData(Row));
            StationsChanged = true;
            break;
        }
        default:
            break;
        }
    });
}

void FrmStations::LynxGrid_RequestUpdate(int32_t /*Row*/, int32_t Col, QString& NewValue, bool& /*Cancel*/)
{
    if (Col == ColRating)
        NewValue = cboRating->currentText();
}

void FrmStations::LynxGrid_CellUpdated(int32_t Row, int32_t /*Col*/)
{
    platform::Guarded("FrmStations::LynxGrid_CellUpdated", [&] {
        StoreRowInStation(Row, LynxGrid->ItemData(Row));
        StationsChanged = true;
    });
}
