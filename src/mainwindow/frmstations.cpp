/*
 * Builds and runs the main window: command buttons, filter and search panels, the station grid and
 * the play bar. The constructor creates the controls, sizes and centres the window and then calls
 * Form_Load, which writes to those controls and so must come last. Showing and resizing both lead
 * to Form_Resize, which gives the grid the room that is left. Update brings a date from the
 * listening window into the station array and its row. Closing stores open edits before it starts
 * the application's shut-down.
 */
#include "mainwindow/frmstations.h"

#include "app/globals.h"
#include "app/modstation.h"
#include "catalogue/station.h"
#include "controls/candybutton.h"
#include "controls/gfxframe.h"
#include "controls/placement.h"
#include "controls/playbar.h"
#include "grid/imagelist.h"
#include "grid/lynxgrid.h"
#include "listener/frmlisten.h"
#include "mainwindow/stationimages.h"
#include "platform/error.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "platform/propertybag.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "skins/cskinparam.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

using controls::PlaceTwips;
using controls::TwipsRect;

namespace {

// ---- the layout, in twips ----
constexpr int kDesignWidth = 12600; // client area
constexpr int kDesignHeight = 5985;
constexpr TwipsRect kFrameX1 = {0, 0, 12615, 1035};
constexpr TwipsRect kGenrePanel = {60, 1020, 8415, 495};
// The two panels overlap slightly: this one ends at 60 + 8415 = 8475, and GFXOption starts at
// 8460. The 15 twips are one pixel at 96 dpi.
constexpr TwipsRect kOptionPanel = {8460, 1020, 4155, 495};
constexpr TwipsRect kGrid = {60, 1500, 12495, 3975};
// Grid and bar together end at 1500 + 3975 + 555 = 6030, which is 45 twips below the design
// height. These are only starting places; Form_Resize fits both into the client area.
constexpr int kPlayBarHeight = 555;

// The command buttons, inside GFXFrameX1.
struct CommandButton {
    // Says which field of FrmStations receives the button, so that one loop in BuildControls can
    // fill different members.
    controls::CandyButton* FrmStations::*member;
    const char* name;
    const char* caption;
    TwipsRect place;
    // Null for a button without a tooltip; BuildControls tests for it.
    const char* toolTip;
};
// The small buttons stand in pairs, at 180 and 540 from the top. With a height of 315 the upper
// one ends at 495, which leaves a gap of 45 twips.
const CommandButton kCommandButtons[] = {
    {&FrmStations::cmdListen, "cmdListen", "Play", {300, 240, 1515, 495}, nullptr},
    {&FrmStations::cmdRecord, "cmdRecord", "Recorder", {2070, 240, 1515, 495}, nullptr},
    {&FrmStations::cmdReplay, "cmdReplay", "Replay", {3840, 240, 1515, 495}, nullptr},
    {&FrmStations::cmdCopy, "cmdCopy", "Copy", {5580, 180, 1215, 315}, nullptr},
    {&FrmStations::cmdDel, "cmdDel", "Delete", {5580, 540, 1215, 315}, nullptr},
    {&FrmStations::cmdTrim, "cmdTrim", "Trim MP3", {6960, 180, 1215, 315}, nullptr},
    {&FrmStations::cmdLoadPls, "cmdLoadPls", "Load PLS", {6960, 540, 1215, 315}, nullptr},
    {&FrmStations::cmdInfo, "cmdInfo", "Info url", {8340, 180, 1215, 315},
     "Click: launch infoUrl in Browser. Shift+Click: Scan all stations live (shift+click again to stop). "
     "Ctrl+Click: scan and stop at first live"},
    {&FrmStations::cmdSettings, "cmdSettings", "Settings", {8340, 540, 1215, 315}, nullptr},
    {&FrmStations::cmdSkin, "cmdSkin", "Skin", {9720, 180, 1215, 315}, nullptr},
    {&FrmStations::cmdAbout, "cmdAbout", "About", {9720, 540, 1215, 315}, nullptr},
};

// Inside GFXGenre and GFXOption: the labels in front of the first two lists,
// the Filter button after the last.
constexpr TwipsRect kLblGenre = {120, 120, 480, 240};
constexpr TwipsRect kCmbGenre = {660, 60, 1575, 330};
constexpr TwipsRect kLblCategory = {2355, 120, 720, 240};
constexpr TwipsRect kCmbCategory = {3120, 60, 1740, 330};
constexpr TwipsRect kCmbType = {4965, 60, 1080, 330};
constexpr TwipsRect kCmbRating = {6150, 60, 780, 330};
constexpr TwipsRect kCmdFilter = {7065, 60, 1140, 330};
constexpr TwipsRect kLblSearch = {120, 120, 600, 240};
constexpr TwipsRect kTxtSearch = {780, 60, 2460, 330};
constexpr TwipsRect kCmdSearch = {3330, 60, 600, 330};
// The rating editor: the grid moves it over the cell and gives it the
// column's width; its height is its own.
constexpr TwipsRect kCboRating = {60, 1500, 975, 315};

// Captioned candy buttons: the glass look, Tahoma 9 pt, the caption lit in
// the button-highlight colour.
platform::PropertyBag ButtonProperties(const QString& caption)
{
    // Starts from the same look as dlglayout::Button and adds only the lit caption.
    platform::PropertyBag bag =
        controls::CandyButton::WindowButtonProperties(caption, 7, fonts::Make(QStringLiteral("Tahoma"), 9));
    bag.WriteBool(QStringLiteral("CaptionHighLite"), true);
    bag.WriteColor(QStringLiteral("CaptionHighLiteColor"), platform::SysColor(platform::COLOR_BTNHIGHLIGHT));
    return bag;
}

// The panels behind the filter lists and the search.
platform::PropertyBag WhitePanel()
{
    return platform::PropertyBag{
        {QStringLiteral("FrameStyle"), 0},
        {QStringLiteral("FillColour"), 0xFFFFFFu},
        {QStringLiteral("BackColour"), 0xE0E0E0u},
        {QStringLiteral("BorderColour"), 0xFFC0C0u},
    };
}

// Unlike dlglayout::Label, which shrinks the label to its text, this one takes the whole rectangle
// given, so a longer text needs a wider rectangle in the layout table.
QLabel* MakeLabel(QWidget* parent, const QString& text, const TwipsRect& r)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    PlaceTwips(l, r);
    return l;
}

QComboBox* MakeList(QWidget* parent, const QString& name, const TwipsRect& r)
{
    auto* c = new QComboBox(parent); // not editable: a drop-down list
    c->setObjectName(name);
    PlaceTwips(c, r);
    return c;
}

} // namespace

FrmStations::FrmStations(QWidget* parent) : platform::HostWindow(parent)
{
    setFont(fonts::DefaultFont());
    setWindowIcon(mainwindow::StationsIcon());
    // Comes before everything that touches a control: the resize below can lead to Form_Resize,
    // which uses the panels, the grid and the play bar without null tests.
    BuildControls();
    BuildPlayer();
    // Undone by UnregisterWindow in the destructor, so the two calls must stay paired.
    platform::RegisterWindow(this);

    // The designed client area, centred on the screen.
    const QRect client = platform::TwipsToPixelsRect(0, 0, kDesignWidth, kDesignHeight);
    resize(client.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out a taskbar, and its centre already includes the area's own
        // offset. At 96 dpi the client is 840 x 399 pixels; on a 1920 x 1040 area at the origin
        // the centre is 959, 519, and the window goes to 539, 320.
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(client.width() / 2, client.height() / 2));
    }
    Form_Load();
}

FrmStations::~FrmStations()
{
    platform::UnregisterWindow(this);
    // Shut-down has closed it already; a window made and dropped without one
    // (the tests) takes it along.
    if (PreloadListen)
        PreloadListen->close();
}

// Creates each panel before the controls inside it, since they take the panel as their parent, and
// makes the connections at the end, when the senders exist.
void FrmStations::BuildControls()
{
    GFXFrameX1 = controls::PlaceFramePanel(this, QStringLiteral("GFXFrameX1"),
                                           platform::PropertyBag{
                                               {QStringLiteral("FrameStyle"), 0},
                                               {QStringLiteral("ShadowOpacity"), 30},
                                               {QStringLiteral("ShadowDepth"), 4},
                                               {QStringLiteral("CornerDepth"), 5},
                                           },
                                           kFrameX1);
    for (const CommandButton& b : kCommandButtons) {
        controls::CandyButton* button = controls::PlaceCandyButton(
            GFXFrameX1, QString::fromLatin1(b.name), ButtonProperties(QString::fromLatin1(b.caption)), b.place);
        if (b.toolTip)
            button->setToolTip(platform::PlainToolTip(QString::fromLatin1(b.toolTip)));
        // Stores the button in the field that the row names: the row of cmdListen sets
        // this->cmdListen.
        this->*b.member = button;
    }

    GFXGenre = controls::PlaceFramePanel(this, QStringLiteral("GFXGenre"), WhitePanel(), kGenrePanel);
    lblGenre = MakeLabel(GFXGenre, QStringLiteral("Genre"), kLblGenre);
    cmbGenre = MakeList(GFXGenre, QStringLiteral("cmbGenre"), kCmbGenre);
    lblCategory = MakeLabel(GFXGenre, QStringLiteral("Category"), kLblCategory);
    cmbCategory = MakeList(GFXGenre, QStringLiteral("cmbCategory"), kCmbCategory);
    cmbType = MakeList(GFXGenre, QStringLiteral("cmbType"), kCmbType);
    cmbRating = MakeList(GFXGenre, QStringLiteral("cmbRating"), kCmbRating);
    cmdFilter = controls::PlaceCandyButton(GFXGenre, QStringLiteral("cmdFilter"), ButtonProperties(QStringLiteral("Filter")),
                                           kCmdFilter);
    cmdFilter->setToolTip(platform::PlainToolTip(QStringLiteral("Filter the Station List")));

    GFXOption = controls::PlaceFramePanel(this, QStringLiteral("GFXOption"), WhitePanel(), kOptionPanel);
    lblSearch = MakeLabel(GFXOption, QStringLiteral("Search"), kLblSearch);
    txtSearch = new QLineEdit(GFXOption);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    PlaceTwips(txtSearch, kTxtSearch);
    txtSearch->setToolTip(platform::PlainToolTip(QStringLiteral("Enter part of station name")));
    cmdSearch = controls::PlaceCandyButton(GFXOption, QStringLiteral("cmdSearch"), ButtonProperties(QStringLiteral(" >")),
                                           kCmdSearch);
    cmdSearch->setToolTip(platform::PlainToolTip(QStringLiteral("Search the current list")));

    // The grid with its design-time settings; SetupGrid does the rest at load.
    LynxGrid = new ::LynxGrid(this);
    // The member has the same name as its class and hides it here, which is why the type is
    // written ::LynxGrid.
    LynxGrid->setObjectName(QStringLiteral("LynxGrid"));
    PlaceTwips(LynxGrid, kGrid);
    platform::PropertyBag gridProperties{
        {QStringLiteral("ScaleUnits"), 3},
        {QStringLiteral("RowHeightMin"), 22},
        {QStringLiteral("Font"), fonts::Make(QStringLiteral("MS Sans Serif"), 8.25)},
        {QStringLiteral("BackColorBkg"), platform::SysColor(platform::COLOR_WINDOW)},
        {QStringLiteral("BackColorEdit"), 0xFCE1CBu},
        {QStringLiteral("BackColorFixed"), 0x80000000u},
    };
    LynxGrid->ReadProperties(gridProperties);
    LynxGrid->setToolTip(platform::PlainToolTip(QStringLiteral("Select Station")));

    ucPlayBar1 = new controls::ucPlayBar(this);
    ucPlayBar1->setObjectName(QStringLiteral("ucPlayBar1"));
    // Placed from the grid's own numbers, so the bar starts exactly where the grid ends, at 1500 +
    // 3975 = 5475. Form_Resize keeps the two joined in the same way.
    PlaceTwips(ucPlayBar1, kGrid.left, kGrid.top + kGrid.height, kGrid.width, kPlayBarHeight);

    ImageList1 = new ImageList(this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    mainwindow::FillStationImages(*ImageList1);

    // Created after the grid and with the same parent, so it is stacked above the grid when it is
    // moved over a cell. It stays hidden until then.
    cboRating = new QComboBox(this);
    cboRating->setObjectName(QStringLiteral("cboRating"));
    PlaceTwips(cboRating, kCboRating);
    cboRating->hide();

    connect(cmdFilter, &controls::CandyButton::Click, this, &FrmStations::cmdFilter_Click);
    connect(cmdSearch, &controls::CandyButton::Click, this, &FrmStations::cmdSearch_Click);
    // Return in the text box starts the same search as the button.
    connect(txtSearch, &QLineEdit::returnPressed, this, &FrmStations::cmdSearch_Click);
    // The grid reads the by-reference arguments back after the emit.
    connect(LynxGrid, &::LynxGrid::RequestEdit, this, &FrmStations::LynxGrid_RequestEdit, Qt::DirectConnection);
    // Naming the connection type rules out a queued call, which would run only after the emit had
    // returned.
    connect(LynxGrid, &::LynxGrid::RequestUpdate, this, &FrmStations::LynxGrid_RequestUpdate, Qt::DirectConnection);
    connect(LynxGrid, &::LynxGrid::CellUpdated, this, &FrmStations::LynxGrid_CellUpdated, Qt::DirectConnection);
    ConnectCommands();
}

void FrmStations::Form_Load()
{
    setWindowTitle(AppTitle);
    // Emptied first, so that a second load would not list the ratings twice. The entry at index 0
    // is rating 1, so index and rating differ by one.
    cboRating->clear();
    cboRating->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                         QStringLiteral("5")});
    SetSkinParam();
    SetupGrid();
    FillGrid();
    FillFilterLists();
    SelectStoredFilters();
    PreloadPlayer();
    // A playlist named on the command line (its extension anywhere after
    // the first character) is imported and played.
    if (CommandArgs.indexOf(QLatin1String(".pls"), 1, Qt::CaseInsensitive) > 0)
        PlayPlsFile(QString(CommandArgs).remove(QLatin1Char('"')));
}

// Reads the colours from SkinParam as they are at this moment, so it has to run again after each
// change of theme. cmdSkin keeps that order: first SetTheme, then its callback.
void FrmStations::SetSkinParam()
{
    // Without a theme object (start-up makes one) the design colours stay.
    if (!SkinParam)
        return;
    SkinParam->SetGFX(GFXFrameX1, false);
    setBackColor(SkinParam->BackColor());
    LynxGrid->setThemeStyle(SkinParam->LynxTheme());
    LynxGrid->setForeColorHdr(SkinParam->LynxHeaderColor());
}

void FrmStations::resizeEvent(QResizeEvent* event)
{
    platform::HostWindow::resizeEvent(event);
    platform::Guarded("FrmStations::Form_Resize", [&] { Form_Resize(); });
}

void FrmStations::showEvent(QShowEvent* event)
{
    platform::HostWindow::showEvent(event);
    // The controls of a window that was never shown take their sizes only
    // as they show, after the window's own resize: lay them out again now
    // that they have them.
    platform::Guarded("FrmStations::Form_Resize", [&] { Form_Resize(); });
}

// Works in twips from the window's present size. GFXGenre is left alone; the top frame and the
// search panel follow the width, and the grid and the play bar share what remains below. The lower
// limits keep sizes positive when the window gets very small.
void FrmStations::Form_Resize()
{
    const int clientWidth = platform::PixelsToTwipsX(width());
    const int clientHeight = platform::PixelsToTwipsY(height());

    // The frame runs 65 twips past the right edge: 12600 + 65 = 12665 at the design width.
    const int frameWidth = std::max(clientWidth + 65, 1);
    PlaceTwips(GFXFrameX1, kFrameX1.left, kFrameX1.top, frameWidth, kFrameX1.height);
    // At the design width this gives 12665 - 8460 - 105 = 4100, so the panel ends at 12560, which
    // is 40 twips inside the edge and level with the grid. A client 8000 wide would give -500, and
    // the limit of 300 applies instead.
    const int optionWidth = std::max(frameWidth - kOptionPanel.left - 105, 300);
    PlaceTwips(GFXOption, kOptionPanel.left, kOptionPanel.top, optionWidth, kOptionPanel.height);

    // The bar keeps the height it has; only its place and width change.
    const int barHeight = platform::PixelsToTwipsY(ucPlayBar1->height());
    const int w = std::max(clientWidth - kGrid.left - 40, 1);
    // The bar's height and a margin of 20 come off the bottom. At the design height with a bar of
    // 555 the grid gets 5985 - 1500 - 20 - 555 = 3910, and the bar ends at 5965.
    const int h = std::max(clientHeight - kGrid.top - 20 - barHeight, 1);
    PlaceTwips(ucPlayBar1, kGrid.left, kGrid.top + h, w, barHeight);
    PlaceTwips(LynxGrid, kGrid.left, kGrid.top, w, h);
    LynxGrid->RefreshView();
}

void FrmStations::closeEvent(QCloseEvent* event)
{
    // Closing is never refused: the program ends.
    Form_QueryUnload();
    event->accept();
}

void FrmStations::Form_QueryUnload()
{
    // Shut-down closes every window, this hidden one again: it has stored
    // its rows already.
    if (unloading_)
        return;
    // Set before the work rather than after it, because ExitApplication leads back here through
    // closeEvent while this call is still running.
    unloading_ = true;
    platform::Guarded("FrmStations::Form_QueryUnload", [&] {
        // An edit still open is a finished one: it is stored with the rest.
        LynxGrid->CommitEdit();
        // The flag is only ever raised here, so a change noted earlier survives when no row was
        // edited.
        if (StoreEditedRows() > 0)
            StationsChanged = true;
    });
    // Takes the window off the screen before shut-down begins, after the grid's edits have been
    // read.
    hide();
    platform::Guarded("FrmStations::Form_QueryUnload", [] { modStation::ExitApplication(); });
}

// Enters a new date text for station idKey and refreshes its row. Calls with another method number
// or from an older numbering are dropped silently, while a bad index in the current numbering
// raises an error.
void FrmStations::Update(int methodId, int idKey, const QString& strVal, uint32_t generation)
{
    if (methodId != 1)
        return;
    // The stations were renumbered since the listening window was opened:
    // its index names another station, or none.
    if (generation != CatalogueGeneration)
        return;
    // Station numbers run from 1 to StationCount, so 0 is refused, and with no stations every
    // number is. The generation is tested first because an outdated number may well lie outside
    // the range without being an error.
    if (idKey < 1 || idKey > StationCount)
        platform::Raise(platform::ErrSubscript);
    Stations[idKey].LastDate = strVal;
    StationsChanged = true;
    // A row's position is not the station number, so the row is found through its ItemData. If no
    // row carries the number, only the array changes and nothing is redrawn.
    for (int32_t r = 0; r < LynxGrid->ItemCount(); ++r) {
        if (LynxGrid->ItemData(r) == idKey) {
            // The row's cells change together and are drawn once, after.
            {
                ::LynxGrid::RedrawSuspension hold(*LynxGrid);
                ShowStationInRow(r, idKey);
            }
            // Stands outside the inner block, because the suspension lasts until its object is
            // destroyed at that block's end.
            LynxGrid->RefreshView();
            break;
        }
    }
}

void FrmStations::cmdFilter_Click()
{
    platform::Guarded("FrmStations::cmdFilter_Click", [&] {
        // FillGrid takes no arguments, so the choices are handed over in these variables and must
        // be set before it runs. A list without a current entry gives an empty text.
        OptGenre = cmbGenre->currentText();
        OptCategory = cmbCategory->currentText();
        OptType = cmbType->currentText();
        OptRating = cmbRating->currentText();
        FillGrid();
    });
}
