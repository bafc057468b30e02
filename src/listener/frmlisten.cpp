/*
 * Builds a window around one media player and carries it from an address to playing, giving up or
 * closing. Play either hands the address straight to StartPlayer or fetches a playlist first, in
 * which case FileDL_DownloadComplete calls StartPlayer with the address found in it. From then on
 * the player's status changes drive MPlayer_StatusChange, which reloads, reports a playing station
 * to the main window or gives up. RetriesLeft, LoadFailed and Closing are the state these handlers
 * share, and the title carries the progress and load failures.
 */
#include "listener/frmlisten.h"

#include "app/globals.h"
#include "catalogue/filedl.h"
#include "catalogue/playlist.h"
#include "catalogue/station.h"
#include "controls/candybutton.h"
#include "listener/listenplayer.h"
#include "listener/stationupdate.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "platform/inputcodes.h"
#include "platform/mediaplayer.h"
#include "platform/propertybag.h"
#include "platform/text.h"
#include "platform/windows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <algorithm>

namespace {

// Tags the playlist download; both download handlers drop results that carry another key.
const QString kPlaylistKey = QStringLiteral("PLSPLAY");
constexpr int kPreloadRow = -3;
constexpr int kPreloadPlayCount = 1000000000;
constexpr int kPreloadLeftTwips = -20000;
constexpr int kRetries = 5;
constexpr int kEsc = 27;

// The two square buttons: look 2, no caption, the stored colours of a new
// button.
platform::PropertyBag SquareButton()
{
    return controls::CandyButton::WindowButtonProperties(QString(), 2, fonts::Make(QStringLiteral("Tahoma"), 9));
}

} // namespace

// Generation is taken here and handed back with ARow in UpdateLastDate, so ARow must be an index
// from the catalogue as it stands when the window is made, unless the caller sets Generation too.
FrmListen::FrmListen(QWidget* parent) : platform::HostWindow(parent), Generation(CatalogueGeneration)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setBackColor(platform::RGB(1, 0, 0));
    // Qt holds back the resize event of a window that is not yet shown, so Form_Resize does not
    // run before the controls below exist.
    resize(420, 360);

    // The label lies under the player, as a windowless label would.
    lblInfo = new QLabel(QStringLiteral(" "), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setGeometry(188, 348, 53, 13);

    MPlayer = listener::NewMediaPlayer(this);
    MPlayer->setObjectName(QStringLiteral("MPlayer"));
    MPlayer->setGeometry(0, 0, 420, 360);
    MPlayer->setUiMode(QStringLiteral("full"));
    MPlayer->settings().setVolume(50);
    // With auto start on, setting an address is enough to begin playing; StartPlayer makes no
    // separate play call.
    MPlayer->settings().setAutoStart(true);
    MPlayer->settings().setInvokeURLs(true);
    MPlayer->setEnableContextMenu(false);
    MPlayer->setEnableErrorDialogs(false);
    MPlayer->setStretchToFit(false);
    MPlayer->settings().setPlayCount(1);

    cmdFullScreen = new controls::CandyButton(this);
    cmdFullScreen->setObjectName(QStringLiteral("cmdFullScreen"));
    cmdFullScreen->setGeometry(260, 328, 25, 25);
    cmdFullScreen->ReadProperties(SquareButton());
    cmdFullScreen->setToolTip(QStringLiteral("Full Screen"));

    cmdContext = new controls::CandyButton(this);
    cmdContext->setObjectName(QStringLiteral("cmdContext"));
    cmdContext->setGeometry(292, 328, 25, 25);
    cmdContext->ReadProperties(SquareButton());
    cmdContext->setToolTip(QStringLiteral("Stretch"));

    // The leading :: is needed because the member FileDL hides the class of the same name inside
    // this class.
    FileDL = new ::FileDL(this);

    connect(MPlayer, &platform::MediaPlayer::StatusChange, this, &FrmListen::MPlayer_StatusChange);
    connect(MPlayer, &platform::MediaPlayer::KeyUp, this, &FrmListen::MPlayer_KeyUp);
    connect(cmdFullScreen, &controls::CandyButton::Click, this, &FrmListen::cmdFullScreen_Click);
    connect(cmdContext, &controls::CandyButton::Click, this, &FrmListen::cmdContext_Click);
    connect(FileDL, &::FileDL::DownloadComplete, this, &FrmListen::FileDL_DownloadComplete);
    connect(FileDL, &::FileDL::DownloadError, this, &FrmListen::FileDL_DownloadError);

    platform::RegisterWindow(this);
}

FrmListen::~FrmListen() { platform::UnregisterWindow(this); }

void FrmListen::setCaption(const QString& text)
{
    // The text is kept as given, so Caption returns exactly what was set; only the copy for the
    // window title is escaped. "A[*]B" goes to Qt as "A[*][*]B" and is shown as "A[*]B".
    caption_ = text;
    // "[*]" would be taken for the modified mark.
    setWindowTitle(QString(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

// Picks one of three routes: no address, a playlist to fetch, or an address to play at once.
void FrmListen::Play()
{
    // An exception ends here and is only reported, so the caller learns nothing of it and the last
    // title set stays.
    try {
        if (StreamURL.isEmpty()) {
            setCaption(QStringLiteral("Stream missing: ") + stationName);
            MPlayer->setURL(QString());
            MPlayer->setVisible(false);
            // Flattens the hidden player to no height; StartPlayer gives it its size and
            // visibility back.
            MPlayer->Move(MPlayer->x(), MPlayer->y(), MPlayer->width(), 0);
            return;
        }
        // The lower-case copy serves the tests alone. StreamURL goes on unchanged, since the path
        // of an address may depend on case. The tests look anywhere in the text, so
        // "LIVE.PLS?id=7" takes the playlist route too.
        const QString lower = StreamURL.toLower();
        if (lower.contains(QLatin1String(".pls"))) {
            setCaption(QStringLiteral("Scanning for: ") + stationName);
            RequestPlaylist(StreamURL, kPlaylistKey);
            return;
        }
        // The ".mp3" test chooses only the wording; both cases start the player the same way.
        setCaption((lower.contains(QLatin1String(".mp3")) ? QStringLiteral("Playing: ")
                                                          : QStringLiteral("Connecting to: "))
                   + stationName);
        StartPlayer(StreamURL);
    } catch (...) {
        platform::ReportSwallowed("FrmListen::Play");
    }
}

void FrmListen::RequestPlaylist(const QString& url, const QString& key)
{
    // A station directory reference ("ssrn#" id ".pls") stands for the
    // directory's playlist of that station; any other address is fetched as
    // it is.
    QString address = url;
    QString id;
    if (modStation::DirectoryStationId(url, id))
        address = modStation::DirectoryPlaylistUrl(id);
    lblInfo->setToolTip(platform::PlainToolTip(QStringLiteral("Query: ") + address));
    FileDL->BeginDownload(address, key, ::FileDL::vbAsyncTypeByteArray);
}

// Second half of the playlist route: the bytes are decoded to text, ParsePls picks an address from
// it, and that address is trimmed and checked before it reaches the player.
void FrmListen::FileDL_DownloadComplete(const QString& Key, const QByteArray& Value, int /*FileType*/)
{
    if (Key != kPlaylistKey)
        return;
    try {
        const QString u = modStation::TrimStreamAddress(modStation::ParsePls(platform::DecodeAnsi(Value)));
        // A playlist from the network names network streams only.
        if (!platform::IsNetworkStreamAddress(u)) {
            setCaption(QStringLiteral("Station is not available: ") + stationName);
            return;
        }
        setCaption(QStringLiteral("Playing: ") + stationName);
        lblInfo->setToolTip(platform::PlainToolTip(QStringLiteral("Stream: ") + u));
        StartPlayer(u);
    } catch (...) {
        platform::ReportSwallowed("FrmListen::FileDL_DownloadComplete");
    }
}

// Only the title changes; the download is not tried again and the player is left as it was.
void FrmListen::FileDL_DownloadError(const QString& Key, int Code, const QString& Description)
{
    if (Key != kPlaylistKey)
        return;
    setCaption(QStringLiteral("PLS error: ") + QString::number(Code) + QStringLiteral(": ") + Description);
}

void FrmListen::StartPlayer(const QString& url)
{
    try {
        const int w = width() < 0 ? 1 : width();
        const int h = height() < 0 ? 1 : height();
        MPlayer->Move(0, 0, w, h);
        // Must be set before the address: the count starts at 0, and a status change arriving
        // during setURL would otherwise find no reload left and give up.
        RetriesLeft = kRetries;
        MPlayer->setVisible(true);
        MPlayer->setURL(url);
        // Preload mode: auto start has set the stream going, so it is paused at once, and the
        // window is placed far to the left.
        if (ARow == kPreloadRow) {
            MPlayer->settings().setPlayCount(kPreloadPlayCount);
            MPlayer->controls().pause();
            move(platform::TwipsToPixelsX(kPreloadLeftTwips), y());
        }
    } catch (...) {
        platform::ReportSwallowed("FrmListen::StartPlayer");
    }
}

// Runs on each status change of the player, and does nothing once the window is closing or has
// given up.
void FrmListen::MPlayer_StatusChange()
{
    if (Closing || LoadFailed)
        return;
    try {
        // Keeps the preload player paused whenever a status change finds it otherwise. The state
        // test stops a status change caused by the pause itself from pausing again.
        if (ARow == kPreloadRow && MPlayer->playState() != platform::MediaPlayer::psPaused) {
            MPlayer->settings().setPlayCount(kPreloadPlayCount);
            MPlayer->controls().pause();
        }
        // A Ready state with no reload left gives up below without loading
        // again: a player that refuses the address at once reports its next
        // Ready from inside the reload, which would never end.
        if (MPlayer->playState() == platform::MediaPlayer::psReady && RetriesLeft > 0) {
            MPlayer->setURL(StreamURL);
            --RetriesLeft;
            // Other handlers, this one included, may run in here and may
            // even close the window. When one of them gave up, its title
            // (with the address) stands.
            QPointer<FrmListen> alive(this);
            QCoreApplication::processEvents();
            // The pointer is tested first, because LoadFailed may not be read once the window is
            // deleted.
            if (!alive || LoadFailed)
                return;
        }
        if (RetriesLeft > 0) {
            if (MPlayer->playState() == platform::MediaPlayer::psPlaying)
                UpdateLastDate();
        } else {
            MPlayer->setURL(QString());
            // The title is built before StreamURL is cleared, so it can still name the address
            // that failed.
            setCaption(QStringLiteral("Unable to load ") + StreamURL);
            StreamURL.clear();
            LoadFailed = true;
        }
    } catch (...) {
        platform::ReportSwallowed("FrmListen::MPlayer_StatusChange");
    }
}

void FrmListen::UpdateLastDate()
{
    // A negative ARow covers both a window without a station and the preload window.
    if (ARow < 0 || CommandMode)
        return;
    // The cast gives null both when there is no main window and when that window is no
    // StationUpdater, so one test covers both.
    auto* target = dynamic_cast<StationUpdater*>(FrmStationsInstance.data());
    if (!target)
        return;
    // An exception from Update passes out of this method and is caught in MPlayer_StatusChange.
    target->Update(1, ARow, listener::GeneralDateText(platform::Clock::Instance().Now()), Generation);
}

void FrmListen::cmdFullScreen_Click()
{
    try {
        if (MPlayer->playState() == platform::MediaPlayer::psPlaying)
            MPlayer->setFullScreen(true);
    } catch (...) {
        platform::ReportSwallowed("FrmListen::cmdFullScreen_Click");
    }
}

void FrmListen::cmdContext_Click()
{
    try {
        // The button's checked state is the one record of the choice here; the player is set from
        // it after each toggle.
        cmdContext->setChecked(!cmdContext->Checked());
        MPlayer->setStretchToFit(cmdContext->Checked());
    } catch (...) {
        platform::ReportSwallowed("FrmListen::cmdContext_Click");
    }
}

// Keys released while the window itself has the focus. In full screen the release of any key
// leaves full screen; otherwise Esc closes. Esc in full screen therefore takes two presses to
// close the window.
void FrmListen::Form_KeyUp(int KeyCode, int /*Shift*/)
{
    try {
        if (MPlayer->fullScreen())
            MPlayer->setFullScreen(false);
        else if (KeyCode == kEsc)
            close();
    } catch (...) {
        platform::ReportSwallowed("FrmListen::Form_KeyUp");
    }
}

// Keys reported by the player. Unlike Form_KeyUp, only Esc counts here, in full screen too.
void FrmListen::MPlayer_KeyUp(int nKeyCode, int /*nShiftState*/)
{
    if (Closing || nKeyCode != kEsc)
        return;
    try {
        if (MPlayer->fullScreen())
            MPlayer->setFullScreen(false);
        else
            close();
    } catch (...) {
        platform::ReportSwallowed("FrmListen::MPlayer_KeyUp");
    }
}

void FrmListen::Form_Resize()
{
    try {
        const int w = std::max(width(), 0);
        const int h = std::max(height(), 0);
        MPlayer->Move(0, 0, w, h);
        // Keeps the buttons 32 pixels above the bottom edge and leaves their x alone: a height of
        // 360 gives 328, the constructor's position.
        cmdFullScreen->move(cmdFullScreen->x(), h - 32);
        cmdContext->move(cmdContext->x(), h - 32);
    } catch (...) {
        platform::ReportSwallowed("FrmListen::Form_Resize");
    }
}

void FrmListen::Form_QueryUnload()
{
    // Set before the player is touched: emptying the address and stopping can raise status
    // changes, which MPlayer_StatusChange might otherwise answer with a reload.
    Closing = true;
    try {
        MPlayer->setURL(QString());
        hide();
        MPlayer->controls().stop();
        MPlayer->close();
    } catch (...) {
        platform::ReportSwallowed("FrmListen::Form_QueryUnload");
    }
}

void FrmListen::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    // A held key sends repeated releases; only the real one may act, or holding Esc could leave
    // full screen and then close the window.
    if (event->isAutoRepeat())
        return;
    Form_KeyUp(platform::VirtualKey(event->key(), event->modifiers() & Qt::KeypadModifier),
               platform::ShiftState(event->modifiers()));
}

void FrmListen::resizeEvent(QResizeEvent* event)
{
    platform::HostWindow::resizeEvent(event);
    Form_Resize();
}

void FrmListen::closeEvent(QCloseEvent* event)
{
    Form_QueryUnload();
    // The close is accepted even if shutting down the player failed, and with WA_DeleteOnClose
    // that leads to the window's deletion.
    event->accept();
}
