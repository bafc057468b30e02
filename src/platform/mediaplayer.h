#pragma once
// The media player control: a widget that plays one address (a stream, a
// playlist address or a local file) and reports what it is doing through
// play states and events.
//
// Play states (playState):
//   0 undefined (nothing loaded)   1 stopped          2 paused
//   3 playing                      4 scanning forward 5 scanning back
//   6 buffering                    7 waiting for data 8 media ended
//   9 preparing new media          10 ready (also: loading failed, see
//   lastError)                     11 reconnecting    12 last state
//
// Events are never raised from inside a property set, a method or the
// constructor: a change only schedules a notice, which is delivered from the
// event loop. A notice reports the values as they are when it is delivered
// and only what differs from what was last reported, so a quick run of
// changes (stop, then a new address) gives one PlayStateChange with the
// state the player ended in, never a stale one. A load that fails is news of
// its own: it is reported as state 10 even when the player fell back to 10
// before the last one was delivered (a reload refused at once). StatusChange
// follows every reported change of the play state or of the status text. Setting URL to ""
// while nothing is loaded changes nothing and raises nothing.
//
// The members mirror the classic player control: controls().play(),
// settings().setVolume(50), currentPlaylist().clear(), and so on.
#include <QString>
#include <QWidget>
#include <functional>

class QKeyEvent;

namespace platform {

class MediaPlayer : public QWidget {
    Q_OBJECT
public:
    enum PlayStateCode : int {
        psUndefined = 0,
        psStopped = 1,
        psPaused = 2,
        psPlaying = 3,
        psScanForward = 4,
        psScanReverse = 5,
        psBuffering = 6,
        psWaiting = 7,
        psMediaEnded = 8,
        psTransitioning = 9,
        psReady = 10,
        psReconnecting = 11,
        psLast = 12,
    };

    class Controls {
    public:
        void play();
        void pause();
        void stop();

    private:
        friend class MediaPlayer;
        explicit Controls(MediaPlayer* p) : p_(p) {}
        MediaPlayer* p_;
    };

    class Settings {
    public:
        int volume() const;               // 0 to 100
        void setVolume(int v);            // clamped to 0..100
        bool mute() const;
        void setMute(bool on);
        int playCount() const;            // plays of one address before it ends
        void setPlayCount(int n);         // values below 1 count as 1
        bool autoStart() const;           // setting URL starts playing
        void setAutoStart(bool on);
        bool invokeURLs() const;          // kept only: stream content never opens links
        void setInvokeURLs(bool on);

    private:
        friend class MediaPlayer;
        explicit Settings(MediaPlayer* p) : p_(p) {}
        MediaPlayer* p_;
    };

    class Playlist {
    public:
        // Empties the player's list: what plays is stopped and unloaded.
        void clear();

    private:
        friend class MediaPlayer;
        explicit Playlist(MediaPlayer* p) : p_(p) {}
        MediaPlayer* p_;
    };

    explicit MediaPlayer(QWidget* parent = nullptr);
    ~MediaPlayer() override;

    Controls& controls() { return controls_; }
    Settings& settings() { return settings_; }
    Playlist& currentPlaylist() { return playlist_; }

    // The address to play. Setting a non-empty one unloads what was loaded
    // and loads it (and starts it when autoStart is on); "" unloads.
    virtual QString URL() const = 0;
    virtual void setURL(const QString& url) = 0;

    int playState() const { return state_; }
    // A short text of what the player is doing ("Playing", "Buffering (40%)",
    // or the reason loading failed).
    QString status() const { return status_; }
    // Why the last load failed ("" when it did not).
    QString lastError() const { return lastError_; }

    // Stops and unloads; the player is back in state 0.
    void close();

    // Places the player in its window. In full screen the place is kept for
    // the return.
    void Move(int left, int top, int width, int height);

    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool on);
    bool stretchToFit() const { return stretchToFit_; }
    void setStretchToFit(bool on);
    // "full", "mini", "none" or "invisible".
    QString uiMode() const { return uiMode_; }
    void setUiMode(const QString& mode);
    bool enableContextMenu() const { return enableContextMenu_; }
    void setEnableContextMenu(bool on) { enableContextMenu_ = on; }
    bool enableErrorDialogs() const { return enableErrorDialogs_; }
    void setEnableErrorDialogs(bool on) { enableErrorDialogs_ = on; }

signals:
    void PlayStateChange(int NewState);
    void StatusChange();
    // Key code as the classic key codes (27 Esc, 13 Enter, 65 'A', ...) and
    // shift state (1 Shift, 2 Ctrl, 4 Alt).
    void KeyUp(int nKeyCode, int nShiftState);
    void PlaylistChange();

protected:
    // What each implementation does for the controls; the base keeps the
    // settings and calls the hooks after a value changed.
    virtual void doPlay() = 0;
    virtual void doPause() = 0;
    virtual void doStop() = 0;
    virtual void doClose() = 0;
    virtual void doClearPlaylist() = 0;
    virtual void volumeChanged() {}
    virtual void muteChanged() {}
    virtual void fullScreenChanged() {}
    virtual void stretchToFitChanged() {}
    virtual void uiModeChanged() {}

    // Implementations report their state and status through these; both
    // schedule a notice when the value changed.
    void changeState(int state);
    // A load failed: state 10, reported in the next notice whatever was
    // reported before.
    void changeStateToFailed();
    void changeStatus(const QString& text);
    void setLastError(const QString& text) { lastError_ = text; }
    // Schedules PlaylistChange.
    void notifyPlaylistChange();

    void keyReleaseEvent(QKeyEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Where the player sits in its window (kept while in full screen).
    QRect embeddedGeometry_;

private:
    void scheduleNotice();
    void deliverNotices();

    Controls controls_{this};
    Settings settings_{this};
    Playlist playlist_{this};

    int state_ = psUndefined;
    QString status_;
    QString lastError_;
    int reportedState_ = psUndefined;
    bool failedSinceReport_ = false;
    QString reportedStatus_;
    bool noticePending_ = false;
    bool playlistNoticePending_ = false;

    int volume_ = 50;
    bool mute_ = false;
    int playCount_ = 1;
    bool autoStart_ = true;
    bool invokeURLs_ = true;
    bool fullScreen_ = false;
    bool stretchToFit_ = false;
    QString uiMode_ = QStringLiteral("full");
    bool enableContextMenu_ = true;
    bool enableErrorDialogs_ = true;
};

// True for an http, https or icy address that names a host: the only
// addresses the program plays when the network handed them over (a
// downloaded playlist's stream). Local files are played only when the user
// chose them.
bool IsNetworkStreamAddress(const QString& address);

// Which player the program creates. By default the GStreamer player;
// tests install a factory that returns a fake. A null factory restores the
// default.
using MediaPlayerFactory = std::function<MediaPlayer*(QWidget* parent)>;
void SetMediaPlayerFactory(MediaPlayerFactory factory);
const MediaPlayerFactory& CurrentMediaPlayerFactory();

} // namespace platform
