#pragma once
// The media player on GStreamer's playbin.
//
// It plays http, https and icy addresses and local files (a path or a file:
// URL); any other scheme ends in state 10 with lastError set. An address holding
// ".pls" (any case) is a playlist: the player fetches it (or reads the local
// file; at most kMaxPlaylistBytes either way), decodes it as ANSI text, asks
// its playlist reader for the stream address and plays that. A playlist
// fetched over the network may only name network streams
// (IsNetworkStreamAddress).
//
// Buffering pauses the pipeline and reports state 6 until the buffer is
// full again. The end of the media reports 8, then 1, or starts the address
// again while playCount lasts. Errors stop the pipeline and report 10 with
// the error's text in lastError.
//
// The audio sink is the GStreamer bin described by QUORVANE_GST_AUDIO_SINK
// (default "autoaudiosink"); the video sink the one described by
// QUORVANE_GST_VIDEO_SINK, or by default an appsink whose frames are
// painted into this widget. uiMode "full" or "mini" shows a small control
// strip (play/pause, stop, volume) at the bottom left.
#include "platform/mediaplayer.h"

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QPointer>
#include <atomic>
#include <functional>

struct _GstElement;
struct _GstMessage;
struct _GstBus;
struct _GstAppSink;
using GstElement = _GstElement;
using GstMessage = _GstMessage;
using GstBus = _GstBus;
using GstAppSink = _GstAppSink;

class QNetworkAccessManager;
class QNetworkReply;
class QSlider;
class QToolButton;

namespace platform {

class GstMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    // Picks the stream address out of a playlist's text ("" when none).
    using PlaylistReader = std::function<QString(const QString& text)>;

    static constexpr qint64 kMaxPlaylistBytes = 64 * 1024;
    static constexpr int kPlaylistTimeoutMs = 15000;
    static constexpr int kStripHeight = 32;

    explicit GstMediaPlayer(QWidget* parent = nullptr, PlaylistReader reader = {});
    ~GstMediaPlayer() override;

    QString URL() const override { return url_; }
    void setURL(const QString& url) override;

    // The address handed to playbin for the current load (the playlist's
    // stream for a playlist address); "" when none.
    QString resolvedAddress() const { return resolved_; }
    // The last video frame shown and the number of frames received.
    QImage currentFrame() const { return frame_; }
    int framesReceived() const { return framesReceived_; }
    // The pipeline itself, for tests that check what reached it.
    GstElement* playbin() const { return playbin_; }

    // The playbin uri for an address: "" when the address is neither a
    // network stream (IsNetworkStreamAddress) nor a local file (a pipe, a
    // device or a folder is none). allowLocal false admits network streams
    // only.
    static QString PlayableUri(const QString& address, bool allowLocal = true);

protected:
    void doPlay() override;
    void doPause() override;
    void doStop() override;
    void doClose() override;
    void doClearPlaylist() override;
    void volumeChanged() override;
    void muteChanged() override;
    void fullScreenChanged() override;
    void stretchToFitChanged() override;
    void uiModeChanged() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Target { None, Playing, Paused, Stopped };

    void load();                        // starts loading url_
    void openResolved(const QString& address, bool allowLocal);
    void fetchPlaylist(const QString& address);
    void playlistArrived(const QByteArray& bytes, bool remote);
    void fail(const QString& text);
    void unloadPipeline();              // playbin to NULL, bus emptied
    void cancelPlaylist();
    void applyTarget();
    void settle();                      // reports 3 or 2 once the pipeline got there
    void afterEnd(quint64 generation);

    void processBus();
    void handleMessage(GstMessage* msg);
    void frameArrived();
    void updateStrip();
    QRect videoRect() const;

    static int onSample(GstAppSink* sink, GstMediaPlayer* self, bool preroll);

    PlaylistReader reader_;
    GstElement* playbin_ = nullptr;
    GstBus* bus_ = nullptr;
    QString url_;
    QString resolved_;
    Target target_ = Target::None;
    bool pipelineActive_ = false;       // playbin above NULL for the current load
    bool buffering_ = false;
    int plays_ = 0;
    quint64 generation_ = 0;            // bumped on every load and unload
    QPointer<QNetworkReply> playlistReply_;
    QNetworkAccessManager* nam_ = nullptr;

    std::atomic<bool> busWake_{false};
    std::atomic<bool> framePending_{false};
    QMutex frameMutex_;
    QImage incoming_;                   // guarded by frameMutex_
    QImage frame_;
    int framesReceived_ = 0;


    QWidget* strip_ = nullptr;
    QToolButton* playPause_ = nullptr;
    QToolButton* stopButton_ = nullptr;
    QSlider* volumeSlider_ = nullptr;
};

} // namespace platform
