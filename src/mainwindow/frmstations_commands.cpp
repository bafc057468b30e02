// The main window's command buttons and the two roads out of it: Record
// fills and shows a recording window from the current row, Listen and
// Replay open a listening window. Also the hidden preload listening window
// and a playlist named on the command line.
//
// Modifier keys are asked of KeyState at the moment of the click. Each
// Record and Listen (or Replay) click reads what it needs at once and hands
// it to a 100 ms one-shot timer of its own, so two quick clicks open two
// windows, each on what its own click read. The dialogs themselves are in
// dialogcommands.*, the trim tool's command line in trimcommand.*.
#include "mainwindow/frmstations.h"

#include "app/globals.h"
#include "app/modconst.h"
#include "catalogue/playlist.h"
#include "catalogue/station.h"
#include "controls/candybutton.h"
#include "grid/lynxgrid.h"
#include "listener/frmlisten.h"
#include "mainwindow/dialogcommands.h"
#include "mainwindow/trimcommand.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/folders.h"
#include "platform/guard.h"
#include "platform/keystate.h"
#include "platform/shell.h"
#include "recorder/frmqv.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <functional>

namespace {

constexpr int kOneShotMs = 100;
constexpr int kPreloadRow = -3;

// A 100 ms one-shot timer for one click, a child of owner named name; it
// switches itself off when it fires, runs fire under the guard and goes.
void StartOneShot(QObject* owner, const QString& name, const char* where, std::function<void()> fire)
{
    auto* timer = new QTimer(owner);
    timer->setObjectName(name);
    timer->setSingleShot(true);
    timer->setInterval(kOneShotMs);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, where, fire = std::move(fire)] {
        timer->stop();
        timer->deleteLater();
        platform::Guarded(where, fire);
    });
    timer->start();
}

// The recording chosen in the open dialog, which starts with an empty file
// name in folder; an empty text when cancelled.
QString ChooseFile(QWidget* parent, const QString& folder)
{
    Dialogs::FileDialogOptions options;
    options.initialDir = folder;
    return Dialogs::ShowOpen(options, parent);
}

} // namespace

void FrmStations::ConnectCommands()
{
    using controls::CandyButton;
    const std::pair<CandyButton*, void (FrmStations::*)()> buttons[] = {
        {cmdCopy, &FrmStations::cmdCopy_Click},         {cmdDel, &FrmStations::cmdDel_Click},
        {cmdInfo, &FrmStations::cmdInfo_Click},         {cmdTrim, &FrmStations::cmdTrim_Click},
        {cmdReplay, &FrmStations::cmdReplay_Click},     {cmdLoadPls, &FrmStations::cmdLoadPls_Click},
        {cmdSettings, &FrmStations::cmdSettings_Click}, {cmdSkin, &FrmStations::cmdSkin_Click},
        {cmdAbout, &FrmStations::cmdAbout_Click},       {cmdRecord, &FrmStations::cmdRecord_Click},
        {cmdListen, &FrmStations::cmdListen_Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &CandyButton::Click, this, handler);
}

// ---- Copy and Delete ----

void FrmStations::cmdCopy_Click()
{
    platform::Guarded("FrmStations::cmdCopy_Click", [&] {
        if (KeyState::LeftShift())
            ImportPlsFolder();
        else
            CopyCurrentRow();
    });
}

void FrmStations::CopyCurrentRow()
{
    ::LynxGrid& g = *LynxGrid;
    const int32_t r = g.Row();
    if (r < 0)
        return;
    ::LynxGrid::RedrawSuspension hold(g);
    // The copy takes the row's cells as they stand, edits not yet stored
    // included; the station it was copied from keeps its record.
    ++StationCount;
    Stations.resize(StationCount + 1);
    const int32_t i = StationCount;
    StoreRowInStation(r, i);
    const int32_t row = g.AddItem();
    ShowStationInRow(row, i);
    g.GotoCell(row, ColOf(ColPlay));
    StationsChanged = true;
}

void FrmStations::cmdDel_Click()
{
    platform::Guarded("FrmStations::cmdDel_Click", [&] {
        if (KeyState::RightShift())
            DeleteAllStations();
        else
            DeleteCurrentStation();
    });
}

void FrmStations::DeleteAllStations()
{
    if (Dialogs::MsgBox(QStringLiteral("Do you want to Delete ALL stations?"), Dialogs::vbYesNo | Dialogs::vbExclamation,
                        AppTitle, this)
        != Dialogs::vbYes)
        return;
    Stations.resize(1); // the blank element 0 stays
    StationCount = 0;
    // Every station index handed out before (listening windows) is void now.
    ++CatalogueGeneration;
    StationsChanged = true;
    FillGrid();
}

void FrmStations::DeleteCurrentStation()
{
    ::LynxGrid& g = *LynxGrid;
    const int32_t r = g.Row();
    if (r < 0)
        return;
    const int32_t i = g.ItemData(r);
    if (i < 1 || i > StationCount)
        platform::Raise(platform::ErrSubscript);
    if (Dialogs::MsgBox(QStringLiteral("Do you wish to delete the Station: ") + Stations[i].Name,
                        Dialogs::vbYesNo | Dialogs::vbExclamation, AppTitle, this)
        != Dialogs::vbYes)
        return;
    Stations[i].Deleted = true;
    StationsChanged = true;
    g.RemoveItem(r);
    g.RefreshView();
}

// ---- Info url, Trim MP3, Replay, Load PLS ----

void FrmStations::cmdInfo_Click()
{
    platform::Guarded("FrmStations::cmdInfo_Click", [&] {
        // Left Shift: scan every row from the current one; left Ctrl: scan
        // up to the first live station. Either stops a running scan.
        const bool shift = KeyState::LeftShift();
        if (shift || KeyState::LeftCtrl()) {
            if (Scanning())
                StopScan();
            else
                ScanStations(!shift);
            return;
        }
        OpenInfoUrl();
    });
}

void FrmStations::OpenInfoUrl()
{
    const int32_t r = LynxGrid->Row();
    if (r < 0)
        return;
    // The shell opens web addresses (http, https) only.
    const QString url = LynxGrid->CellText(r, ColOf(ColInfoUrl));
    if (url.size() > 1)
        Shell::OpenUrl(url);
}

void FrmStations::cmdTrim_Click()
{
    platform::Guarded("FrmStations::cmdTrim_Click", [&] {
        dialogFolder_ = modConst::RecordingsFolder();
        const QString path = ChooseFile(this, dialogFolder_);
        if (path.isEmpty())
            return;
        dialogFolder_ = QFileInfo(path).path();
        // A tool that cannot be started is passed over.
        trimtool::Run(path);
    });
}

void FrmStations::cmdReplay_Click()
{
    platform::Guarded("FrmStations::cmdReplay_Click", [&] {
        dialogFolder_ = modConst::RecordingsFolder();
        const QString path = ChooseFile(this, dialogFolder_);
        if (path.isEmpty())
            return;
        dialogFolder_ = QFileInfo(path).path();
        // A recording belongs to no station: its window never reports.
        ListenOrder order;
        order.url = path;
        order.station = -1;
        order.generation = CatalogueGeneration;
        order.name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        StartOneShot(this, QStringLiteral("TimerListen"), "FrmStations::TimerListen_Timer",
                     [this, order] { TimerListen_Timer(order); });
    });
}

void FrmStations::cmdLoadPls_Click()
{
    platform::Guarded("FrmStations::cmdLoadPls_Click", [&] { ImportPlsFolder(); });
}

void FrmStations::ImportPlsFolder()
{
    const QString path = ChooseFile(this, dialogFolder_);
    if (path.isEmpty())
        return;
    const QString folder = QFileInfo(path).path();
    dialogFolder_ = folder;
    // An edit still open is stored while its row's index still names its
    // station: the refill after the import would commit it under the new
    // numbering, into whichever station moved up to that index.
    LynxGrid->CommitEdit();
    // Saves and reloads the station file itself (the stations are numbered
    // afresh); a failure stops it without a message.
    const uint32_t generation = CatalogueGeneration;
    modStation::ImportPlaylistFolders(folder);
    // The rows still name their stations by the old numbers: they go before
    // the clicks that waited for the import are handled, or such a click
    // would store its row into whichever station took that number.
    if (CatalogueGeneration != generation)
        LynxGrid->Clear();
    QPointer<FrmStations> alive(this);
    QCoreApplication::processEvents();
    if (alive)
        FillGrid();
}

// ---- the dialogs ----

void FrmStations::cmdSettings_Click()
{
    platform::Guarded("FrmStations::cmdSettings_Click", [&] { MainDialogs::cmdSettings(windowIcon()); });
}

void FrmStations::cmdSkin_Click()
{
    platform::Guarded("FrmStations::cmdSkin_Click",
                      [&] { MainDialogs::cmdSkin(windowIcon(), [this] { SetSkinParam(); }); });
}

void FrmStations::cmdAbout_Click()
{
    platform::Guarded("FrmStations::cmdAbout_Click", [&] { MainDialogs::cmdAbout(windowIcon()); });
}

// ---- the record road ----

void FrmStations::cmdRecord_Click()
{
    platform::Guarded("FrmStations::cmdRecord_Click", [&] {
        const ::LynxGrid& g = *LynxGrid;
        const int32_t r = g.Row();
        if (r < 0) {
            Dialogs::MsgBox(QStringLiteral("Select a Station in the list below to Record."), Dialogs::vbInformation,
                            AppTitle, this);
            return;
        }
        StoreRowInStation(r, g.ItemData(r));
        RecordOrder order;
        order.output = g.CellText(r, ColOf(ColOutput));
        order.station = g.CellText(r, ColOf(ColStation));
        order.stream = g.CellText(r, ColOf(ColStreamUrl));
        order.single = g.CellChecked(r, ColOf(ColSingle));
        StartOneShot(this, QStringLiteral("TimerRecord"), "FrmStations::TimerRecord_Timer",
                     [this, order] { TimerRecord_Timer(order); });
    });
}

void FrmStations::TimerRecord_Timer(const RecordOrder& order)
{
    if (order.stream.isEmpty())
        return;
    auto* w = new FrmQV();
    w->txtSave->setText(order.output);
    w->LblStation->setText(order.station);
    w->txtStream->setText(order.stream);
    if (order.single)
        w->chkSingleSong->setChecked(true);
    w->show();
}

// ---- the listen road ----

void FrmStations::cmdListen_Click()
{
    platform::Guarded("FrmStations::cmdListen_Click", [&] {
        const ::LynxGrid& g = *LynxGrid;
        const int32_t r = g.Row();
        if (r < 0) {
            Dialogs::MsgBox(QStringLiteral("Select a Station in the list below to Listen."), Dialogs::vbInformation,
                            AppTitle, this);
            return;
        }
        const int32_t i = g.ItemData(r);
        if (i < 1)
            return;
        StoreRowInStation(r, i);
        ListenOrder order;
        order.url = g.CellText(r, ColOf(ColStreamUrl));
        order.station = i;
        order.generation = CatalogueGeneration;
        order.name = g.CellText(r, ColOf(ColStation));
        StartOneShot(this, QStringLiteral("TimerListen"), "FrmStations::TimerListen_Timer",
                     [this, order] { TimerListen_Timer(order); });
    });
}

void FrmStations::TimerListen_Timer(const ListenOrder& order)
{
    if (order.url.isEmpty())
        return;
    auto* w = new FrmListen();
    w->ARow = order.station;
    w->Generation = order.generation;
    w->StreamURL = order.url;
    w->stationName = order.name;
    w->show();
    w->Play();
}

void FrmStations::PreloadPlayer()
{
    platform::Guarded("FrmStations::PreloadPlayer", [&] {
        auto* w = new FrmListen();
        PreloadListen = w;
        w->ARow = kPreloadRow;
        w->StreamURL = platform::ProgramFolder() + QStringLiteral("/miniQV.avi");
        w->setCaption(QStringLiteral("cap dummy"));
        w->Play();
    });
}

// ---- a playlist from the command line ----

void FrmStations::PlayPlsFile(const QString& path)
{
    platform::Guarded("FrmStations::PlayPlsFile", [&] {
        // "/" and "\" both separate; a bare file name is in the current folder.
        const QString p = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const qsizetype cut = p.lastIndexOf(QLatin1Char('/'));
        const QString folder = cut < 0 ? QDir::currentPath() : p.left(cut);
        const QString file = p.mid(cut + 1);
        const int32_t i = modStation::AddPlsStation(file, folder, QString());
        QPointer<FrmStations> alive(this);
        QCoreApplication::processEvents();
        if (!alive)
            return;
        FillGrid();
        SelectStationRow(i);
        ucPlayBar1_ButtonClick(QStringLiteral("Stop"));
        ucPlayBar1_ButtonClick(QStringLiteral("Play"));
    });
}
