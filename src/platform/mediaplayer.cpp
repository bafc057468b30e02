/*
 * Holds the settings and the reported state that player implementations share. The facades forward
 * to the player: commands go to its virtual methods, and a changed volume or mute value is stored
 * first and then announced through a hook. State and status changes go through scheduleNotice to
 * deliverNotices, which runs later from the event loop and compares the current values with those
 * last reported.
 */
#include "platform/mediaplayer.h"
#include "platform/inputcodes.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QUrl>
#include <algorithm>

namespace platform {

// ---- facades ----

void MediaPlayer::Controls::play() { p_->doPlay(); }
void MediaPlayer::Controls::pause() { p_->doPause(); }
void MediaPlayer::Controls::stop() { p_->doStop(); }

int MediaPlayer::Settings::volume() const { return p_->volume_; }
void MediaPlayer::Settings::setVolume(int v)
{
    // Clamping comes before the comparison: 120 becomes 100, and at volume 100 that is no change,
    // so the hook is not called.
    v = std::clamp(v, 0, 100);
    if (v == p_->volume_)
        return;
    p_->volume_ = v;
    p_->volumeChanged();
}
bool MediaPlayer::Settings::mute() const { return p_->mute_; }
void MediaPlayer::Settings::setMute(bool on)
{
    if (on == p_->mute_)
        return;
    p_->mute_ = on;
    p_->muteChanged();
}
int MediaPlayer::Settings::playCount() const { return p_->playCount_; }
void MediaPlayer::Settings::setPlayCount(int n) { p_->playCount_ = std::max(n, 1); }
bool MediaPlayer::Settings::autoStart() const { return p_->autoStart_; }
void MediaPlayer::Settings::setAutoStart(bool on) { p_->autoStart_ = on; }
bool MediaPlayer::Settings::invokeURLs() const { return p_->invokeURLs_; }
void MediaPlayer::Settings::setInvokeURLs(bool on) { p_->invokeURLs_ = on; }

void MediaPlayer::Playlist::clear() { p_->doClearPlaylist(); }

// ---- player ----

MediaPlayer::MediaPlayer(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::close() { doClose(); }

void MediaPlayer::Move(int left, int top, int width, int height)
{
    // A negative size is stored as 0. In full screen just the stored place changes, and the
    // implementation can apply it on the way back.
    embeddedGeometry_ = QRect(left, top, std::max(width, 0), std::max(height, 0));
    if (!fullScreen_)
        setGeometry(embeddedGeometry_);
}

void MediaPlayer::setFullScreen(bool on)
{
    if (on == fullScreen_)
        return;
    // The hook runs after the flag has changed, so fullScreen() already gives the new value inside
    // it.
    fullScreen_ = on;
    fullScreenChanged();
}

void MediaPlayer::setStretchToFit(bool on)
{
    if (on == stretchToFit_)
        return;
    stretchToFit_ = on;
    stretchToFitChanged();
}

void MediaPlayer::setUiMode(const QString& mode)
{
    if (mode == uiMode_)
        return;
    uiMode_ = mode;
    uiModeChanged();
}

void MediaPlayer::changeState(int state)
{
    if (state == state_)
        return;
    state_ = state;
    scheduleNotice();
}

void MediaPlayer::changeStateToFailed()
{
    // The flag is needed because the state alone may show no change: reported 10, then 9 and 10
    // again before the notice, would otherwise pass unseen.
    failedSinceReport_ = true;
    state_ = psReady;
    scheduleNotice();
}

void MediaPlayer::changeStatus(const QString& text)
{
    if (text == status_)
        return;
    status_ = text;
    scheduleNotice();
}

void MediaPlayer::scheduleNotice()
{
    // One queued notice covers all changes made until it runs.
    if (noticePending_)
        return;
    noticePending_ = true;
    QMetaObject::invokeMethod(this, &MediaPlayer::deliverNotices, Qt::QueuedConnection);
}

void MediaPlayer::deliverNotices()
{
    // Cleared before the signals go out, so that a change made by a handler can schedule a notice
    // of its own.
    noticePending_ = false;
    // Handlers may change the player again and process events; what they
    // change is reported by the notice they schedule.
    const bool stateChanged = state_ != reportedState_ || (failedSinceReport_ && state_ == psReady);
    failedSinceReport_ = false;
    const bool statusChanged = status_ != reportedStatus_;
    // The reported values are stored before the first signal. A nested delivery from a handler's
    // event loop then compares with what is being reported now and does not repeat it.
    reportedState_ = state_;
    reportedStatus_ = status_;
    const int state = state_;
    if (stateChanged)
        emit PlayStateChange(state);
    if (stateChanged || statusChanged)
        emit StatusChange();
}

void MediaPlayer::notifyPlaylistChange()
{
    if (playlistNoticePending_)
        return;
    playlistNoticePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            playlistNoticePending_ = false;
            emit PlaylistChange();
        },
        Qt::QueuedConnection);
}

void MediaPlayer::keyPressEvent(QKeyEvent* event)
{
    // Keys stop here; the player reports releases only.
    event->accept();
}

void MediaPlayer::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (event->isAutoRepeat())
        return;
    emit KeyUp(VirtualKey(event->key(), event->modifiers() & Qt::KeypadModifier), ShiftState(event->modifiers()));
}

// ---- addresses ----

bool IsNetworkStreamAddress(const QString& address)
{
    if (address.isEmpty())
        return false;
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    const bool network =
        scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("icy");
    return network && url.isValid() && !url.host().isEmpty();
}

// ---- factory ----

namespace {
MediaPlayerFactory& Factory()
{
    // Built on first use, so it can be reached before other globals are set up.
    static MediaPlayerFactory f;
    return f;
}
} // namespace

void SetMediaPlayerFactory(MediaPlayerFactory factory) { Factory() = std::move(factory); }
const MediaPlayerFactory& CurrentMediaPlayerFactory() { return Factory(); }

} // namespace platform
