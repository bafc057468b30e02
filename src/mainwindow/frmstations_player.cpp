// The main window's embedded player: a media player the user never sees,
// driven by the play bar, which shows what the player does in its caption.
// Playlist stations are resolved through the window's downloader first.
//
// One playlist download at a time, under "PLSPLAYMAIN": stopping the player
// and every new play drop it, so a late playlist never starts a station
// the user has left.
#include "mainwindow/frmstations.h"

#include "catalogue/filedl.h"
#include "catalogue/playlist.h"
#include "catalogue/station.h"
#include "controls/placement.h"
#include "controls/playbar.h"
#include "grid/lynxgrid.h"
#include "listener/listenplayer.h"
#include "mainwindow/playerscan.h"
#include "platform/guard.h"
#include "platform/mediaplayer.h"
#include "platform/text.h"

using platform::MediaPlayer;

namespace {

const QString kPlaylistKey = QStringLiteral("PLSPLAYMAIN");

// Outside the visible area, in twips.
constexpr controls::TwipsRect kPlayerPlace = {-5000, 0, 2400, 435};

} // namespace

void FrmStations::BuildPlayer()
{
    wmp1 = listener::NewMediaPlayer(this);
    wmp1->setObjectName(QStringLiteral("wmp1"));
    controls::PlaceTwips(wmp1, kPlayerPlace);
    wmp1->hide();
    wmp1->setUiMode(QStringLiteral("mini"));
    wmp1->settings().setVolume(50);
    wmp1->settings().setAutoStart(true);
    wmp1->settings().setInvokeURLs(true);
    wmp1->setEnableContextMenu(false);
    wmp1->setEnableErrorDialogs(false);

    FileDLMain = new ::FileDL(this);

    connect(ucPlayBar1, &controls::ucPlayBar::ButtonClick, this, &FrmStations::ucPlayBar1_ButtonClick);
    connect(ucPlayBar1, &controls::ucPlayBar::Volume, this, &FrmStations::ucPlayBar1_Volume);
    connect(wmp1, &MediaPlayer::PlayStateChange, this, &FrmStations::wmp1_PlayStateChange);
    connect(FileDLMain, &::FileDL::DownloadComplete, this, &FrmStations::FileDLMain_DownloadComplete);
    connect(FileDLMain, &::FileDL::DownloadError, this, &FrmStations::FileDLMain_DownloadError);
}

void FrmStations::ucPlayBar1_ButtonClick(const QString& Key)
{
    platform::Guarded("FrmStations::ucPlayBar1_ButtonClick", [&] {
        if (Key == QLatin1String("Play")) {
            if (wmp1->playState() == MediaPlayer::psPaused)
                wmp1->controls().play();
            else if (!PlaySelectedStation())
                ucPlayBar1->SetState(QStringLiteral("Stop"));
        } else if (Key == QLatin1String("Stop")) {
            StopPlayer();
            scanning_ = false;
        } else if (Key == QLatin1String("Pause")) {
            wmp1->controls().pause();
        } else if (Key == QLatin1String("Mute")) {
            wmp1->settings().setMute(true);
        } else if (Key == QLatin1String("NoMute")) {
            wmp1->settings().setMute(false);
        }
    });
}

void FrmStations::ucPlayBar1_Volume(int Value)
{
    platform::Guarded("FrmStations::ucPlayBar1_Volume", [&] { wmp1->settings().setVolume(Value); });
}

bool FrmStations::PlaySelectedStation()
{
    const int32_t row = LynxGrid->Row();
    if (row < 0)
        return false;
    const int32_t stationIdx = LynxGrid->ItemData(row);
    const StationRecord& s = StationAt(stationIdx);
    // A playlist still on its way belongs to the station played before.
    FileDLMain->Cancel(kPlaylistKey);
    playlistPending_ = false;
    playingStation_ = stationIdx;
    CurrentStreamUrl = s.StreamURL;
    CurrentStationName = s.Name;
    wmp1->currentPlaylist().clear();
    // Its stop is still to be reported, or was already.
    emptiedForPlay_ = wmp1->playState() == MediaPlayer::psStopped;
    if (CurrentStreamUrl.isEmpty()) {
        ucPlayBar1->setCaption(QStringLiteral("Not StreamUrl Defined for: & ") + CurrentStationName);
        return false;
    }
    if (CurrentStreamUrl.toLower().contains(QLatin1String(".pls"))) {
        ucPlayBar1->setCaption(QStringLiteral("Scanning for: ") + CurrentStationName);
        RequestPlaylist(CurrentStreamUrl);
        return true;
    }
    ucPlayBar1->setCaption(QStringLiteral("Connecting to: ") + CurrentStationName);
    OpenStream(CurrentStreamUrl);
    return true;
}

void FrmStations::OpenStream(const QString& address)
{
    ++openSerial_;
    emptiedForPlay_ = false;
    openedStation_ = playingStation_;
    reportedState_ = -1;
    wmp1->setURL(address);
}

void FrmStations::StopPlayer()
{
    FileDLMain->Cancel(kPlaylistKey);
    playlistPending_ = false;
    wmp1->setURL(QString());
    ucPlayBar1->SetState(QStringLiteral("Stop"));
    ucPlayBar1->setCaption(QString());
    CurrentStationName.clear();
}

void FrmStations::RequestPlaylist(const QString& address)
{
    QString url = address;
    QString id;
    if (modStation::DirectoryStationId(address, id))
        url = modStation::DirectoryPlaylistUrl(id);
    // Set first: a download that cannot start reports at once.
    playlistPending_ = true;
    FileDLMain->BeginDownload(url, kPlaylistKey, ::FileDL::vbAsyncTypeByteArray);
}

void FrmStations::FileDLMain_DownloadComplete(const QString& Key, const QByteArray& Value, int /*FileType*/)
{
    if (Key != kPlaylistKey || !playlistPending_)
        return;
    platform::Guarded("FrmStations::FileDLMain_DownloadComplete", [&] {
        playlistPending_ = false;
        const QString u = modStation::TrimStreamAddress(modStation::ParsePls(platform::DecodeAnsi(Value)));
        // Only a network stream: a playlist from the network never opens a
        // local file (a named pipe there would hang the player).
        if (!platform::IsNetworkStreamAddress(u)) {
            const QString name = CurrentStationName;
            StopPlayer();
            ucPlayBar1->setCaption(QStringLiteral("Station is not available: ") + name);
            return;
        }
        ucPlayBar1->setToolTipText(QStringLiteral("Stream: ") + u);
        OpenStream(u);
    });
}

void FrmStations::FileDLMain_DownloadError(const QString& Key, int Code, const QString& Description)
{
    if (Key != kPlaylistKey || !playlistPending_)
        return;
    playlistPending_ = false;
    platform::Guarded("FrmStations::FileDLMain_DownloadError", [&] {
        ucPlayBar1->setCaption(QStringLiteral("PLS error: ") + QString::number(Code) + QStringLiteral(": ")
                               + Description);
    });
}

void FrmStations::wmp1_PlayStateChange(int NewState)
{
    platform::Guarded("FrmStations::wmp1_PlayStateChange", [&] {
        reportedState_ = NewState;
        const mainwindow::StateCaption c = mainwindow::PlayStateCaption(NewState, CurrentStationName);
        // The stop that emptying the player for a new play reports comes
        // after what that play showed (a playlist on its way, a station
        // without address, a playlist that could not be asked for): it
        // resets nothing. Any later stop does.
        const bool emptiedStop = c.stopPlayer && emptiedForPlay_;
        emptiedForPlay_ = false;
        if (c.stopPlayer) {
            if (!emptiedStop && !playlistPending_)
                StopPlayer();
        } else if (c.change) {
            ucPlayBar1->setCaption(c.text);
        }
    });
}
