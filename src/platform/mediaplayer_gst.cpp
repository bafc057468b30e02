/*
 * Plays one address through a GStreamer playbin and draws its video and a control strip in the
 * widget. A load either goes straight to openResolved or first fetches a playlist, whose reader
 * supplies the address. target_ holds what is wanted, applyTarget asks the pipeline for it, and
 * settle reports what has been reached. GStreamer's threads leave messages on the bus and a frame
 * behind a mutex, then queue a call; the rest happens on the widget's thread. generation_ changes
 * with each unload or replay, so that a late end of media can be recognised as outdated.
 */
#include "platform/mediaplayer_gst.h"

#include "platform/guard.h"
#include "platform/text.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QSlider>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>
#include <QUrl>
#include <QtGlobal>

#include <gst/app/gstappsink.h>
#include <gst/audio/streamvolume.h>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace platform {

namespace {

// Starts GStreamer once; false when it cannot be started.
bool EnsureGst()
{
    // The start is tried once and its result kept, so after a failure later calls return false
    // without trying again.
    static const bool ok = [] {
        GError* err = nullptr;
        const bool started = gst_init_check(nullptr, nullptr, &err);
        if (err) {
            qWarning("GStreamer: %s", err->message);
            g_error_free(err);
        }
        return started;
    }();
    return ok;
}

// A sink bin from the description in an environment variable, else from the
// fallback description.
GstElement* MakeSink(const char* variable, const char* fallback)
{
    // A variable holding just blanks counts as unset.
    QByteArray desc = qgetenv(variable).trimmed();
    if (desc.isEmpty())
        desc = fallback;
    GError* err = nullptr;
    // TRUE gives the bin outer pads for its unlinked inner ones, so playbin can link to it. An
    // error may come together with a usable bin, which is why the bin itself decides about the
    // fallback below.
    GstElement* bin = gst_parse_bin_from_description(desc.constData(), TRUE, &err);
    if (err) {
        qWarning("GStreamer sink \"%s\": %s", desc.constData(), err->message);
        g_error_free(err);
        err = nullptr;
    }
    if (!bin && desc != fallback) {
        bin = gst_parse_bin_from_description(fallback, TRUE, &err);
        if (err)
            g_error_free(err);
    }
    return bin;
}

bool IsPlaylistAddress(const QString& address)
{
    // The text may stand anywhere and in any case, so "LIST.PLS?id=1" counts as a playlist too.
    return address.toLower().contains(QLatin1String(".pls"));
}

// Empty for a pipe, a device or a folder: reading one would wait on the
// interface thread or never end.
QString LocalFileUri(const QString& path)
{
    // A missing path still gives an address, and the failure shows when it is opened. Full
    // encoding keeps a "#" or "%" in a file name from being read as part of the address syntax.
    const QFileInfo fi(path);
    if (fi.exists() && !fi.isFile())
        return QString();
    return QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded);
}

bool IsFileUri(const QString& uri) { return uri.startsWith(QLatin1String("file:")); }

// The strip's glyphs, light on its dark ground.
enum class Glyph { Play, Pause, Stop };
QIcon GlyphIcon(Glyph g)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 230, 230));
    switch (g) {
    case Glyph::Play: {
        const QPointF tri[3] = {{4, 2}, {14, 8}, {4, 14}};
        p.drawPolygon(tri, 3);
        break;
    }
    case Glyph::Pause:
        p.drawRect(QRectF(3, 2, 4, 12));
        p.drawRect(QRectF(9, 2, 4, 12));
        break;
    case Glyph::Stop:
        p.drawRect(QRectF(3, 3, 10, 10));
        break;
    }
    return QIcon(pm);
}

} // namespace

// Decides what may be played and returns it as an encoded address, or empty when refused. Network
// streams pass whatever allowLocal says; a path or file address needs allowLocal. So
// "/music/a.ogg" gives a file address when the user chose it, and nothing when a downloaded
// playlist named it.
QString GstMediaPlayer::PlayableUri(const QString& address, bool allowLocal)
{
    if (address.isEmpty())
        return QString();
    if (address.startsWith(u'/'))
        return allowLocal ? LocalFileUri(address) : QString();
    const QUrl url(address, QUrl::TolerantMode);
    if (IsNetworkStreamAddress(address))
        return QString::fromLatin1(url.toEncoded());
    const QString scheme = url.scheme().toLower();
    // An http or https address arriving here has already failed the network test, for instance for
    // want of a host.
    if (!allowLocal || scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return QString();
    if (scheme == QLatin1String("file")) {
        // A file address may name no host or "localhost"; one that names another machine is
        // refused.
        if (!url.isValid() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
            return QString();
        const QString path = url.toLocalFile();
        return path.isEmpty() ? QString() : LocalFileUri(path);
    }
    if (scheme.isEmpty())
        return LocalFileUri(address); // a relative path
    return QString();
}

GstMediaPlayer::GstMediaPlayer(QWidget* parent, PlaylistReader reader)
    : MediaPlayer(parent), reader_(std::move(reader))
{
    // paintEvent fills the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    strip_ = new QWidget(this);
    strip_->setAutoFillBackground(true);
    QPalette pal = strip_->palette();
    pal.setColor(QPalette::Window, QColor(32, 32, 32));
    strip_->setPalette(pal);
    playPause_ = new QToolButton(strip_);
    // The strip's controls take no focus on a click, so keys keep going to the player, which
    // reports their release.
    playPause_->setFocusPolicy(Qt::NoFocus);
    playPause_->setAutoRaise(true);
    playPause_->setGeometry(4, 4, 24, 24);
    stopButton_ = new QToolButton(strip_);
    stopButton_->setFocusPolicy(Qt::NoFocus);
    stopButton_->setAutoRaise(true);
    stopButton_->setGeometry(30, 4, 24, 24);
    stopButton_->setIcon(GlyphIcon(Glyph::Stop));
    volumeSlider_ = new QSlider(Qt::Horizontal, strip_);
    volumeSlider_->setFocusPolicy(Qt::NoFocus);
    volumeSlider_->setRange(0, 100);
    volumeSlider_->setGeometry(60, 6, 110, 20);
    // Set before the signal is connected, so this first value does not come back as a volume
    // change.
    volumeSlider_->setValue(settings().volume());
    connect(playPause_, &QToolButton::clicked, this, [this] {
        if (playState() == psPlaying || playState() == psBuffering)
            controls().pause();
        else
            controls().play();
    });
    connect(stopButton_, &QToolButton::clicked, this, [this] { controls().stop(); });
    connect(volumeSlider_, &QSlider::valueChanged, this, [this](int v) { settings().setVolume(v); });
    // The strip follows the delivered notice, so its button changes when listeners hear of the new
    // state.
    connect(this, &MediaPlayer::PlayStateChange, this, [this] { updateStrip(); });
    updateStrip();

    // Without GStreamer or playbin the widget still exists and keeps its settings; load() then
    // fails with a message.
    if (!EnsureGst())
        return;
    playbin_ = gst_element_factory_make("playbin", nullptr);
    if (!playbin_)
        return;
    // Takes over the floating reference of the new element; the destructor gives it back.
    gst_object_ref_sink(playbin_);

    if (GstElement* audio = MakeSink("QUORVANE_GST_AUDIO_SINK", "autoaudiosink"))
        g_object_set(playbin_, "audio-sink", audio, nullptr);

    GstElement* video = nullptr;
    // A sink named by the variable takes the place of the appsink, and then no frames reach
    // frame_.
    if (!qEnvironmentVariableIsEmpty("QUORVANE_GST_VIDEO_SINK")) {
        video = MakeSink("QUORVANE_GST_VIDEO_SINK", "fakesink");
    } else if ((video = gst_element_factory_make("appsink", nullptr))) {
        // Both formats match the memory layout of QImage::Format_RGB32, whose 32-bit pixels have
        // blue in the lowest byte: B, G, R, x in memory on a little-endian machine.
        GstCaps* caps = gst_caps_from_string(G_BYTE_ORDER == G_LITTLE_ENDIAN ? "video/x-raw,format=BGRx"
                                                                             : "video/x-raw,format=xRGB");
        // At most one frame waits in the sink and an older one is dropped, so a slow reader does
        // not hold up playback.
        g_object_set(video, "caps", caps, "max-buffers", 1, "drop", TRUE, "sync", TRUE, nullptr);
        gst_caps_unref(caps);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_preroll = [](GstAppSink* sink, gpointer self) -> GstFlowReturn {
            return GstFlowReturn(onSample(sink, static_cast<GstMediaPlayer*>(self), true));
        };
        callbacks.new_sample = [](GstAppSink* sink, gpointer self) -> GstFlowReturn {
            return GstFlowReturn(onSample(sink, static_cast<GstMediaPlayer*>(self), false));
        };
        // The callbacks run on GStreamer threads and hold a plain pointer to this object, so the
        // pipeline must be stopped before the object goes away.
        gst_app_sink_set_callbacks(GST_APP_SINK(video), &callbacks, this, nullptr);
    }
    if (video)
        g_object_set(playbin_, "video-sink", video, nullptr);

    bus_ = gst_element_get_bus(playbin_);
    // Messages wait on the bus; the player reads them on its own thread.
    gst_bus_set_sync_handler(
        bus_,
        [](GstBus*, GstMessage*, gpointer data) -> GstBusSyncReply {
            auto* self = static_cast<GstMediaPlayer*>(data);
            // The first message queues a processBus call and later ones find the flag set. Ten
            // messages in a burst thus cost one call.
            if (!self->busWake_.exchange(true))
                QMetaObject::invokeMethod(self, [self] { self->processBus(); }, Qt::QueuedConnection);
            return GST_BUS_PASS;
        },
        this, nullptr);
    // The base calls its hooks on a change only, so the starting volume and mute are handed to
    // playbin here.
    volumeChanged();
    muteChanged();
}

// Stopping the pipeline comes before the release of the bus and playbin: it ends the streaming
// threads, whose callbacks use this object. The sync handler also points here and is removed
// before the bus reference is dropped.
GstMediaPlayer::~GstMediaPlayer()
{
    cancelPlaylist();
    if (playbin_)
        gst_element_set_state(playbin_, GST_STATE_NULL);
    if (bus_) {
        gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
        gst_bus_set_flushing(bus_, TRUE);
        gst_object_unref(bus_);
    }
    if (playbin_)
        gst_object_unref(playbin_);
}

// ---- loading ----

void GstMediaPlayer::setURL(const QString& url)
{
    if (url.isEmpty()) {
        // Nothing is loaded or loading, so there is nothing to report.
        if (url_.isEmpty() && !pipelineActive_ && !playlistReply_)
            return;
        unloadPipeline();
        cancelPlaylist();
        url_.clear();
        resolved_.clear();
        target_ = Target::None;
        notifyPlaylistChange();
        changeState(psStopped);
        changeStatus(QStringLiteral("Stopped"));
        return;
    }
    // The new address is not compared with the old one: setting the same address again reloads it.
    unloadPipeline();
    cancelPlaylist();
    url_ = url;
    resolved_.clear();
    plays_ = 0;
    setLastError(QString());
    notifyPlaylistChange();
    // Without autoStart the address is just remembered. A later doPlay finds nothing underway and
    // calls load().
    if (!settings().autoStart()) {
        target_ = Target::Stopped;
        changeState(psReady);
        changeStatus(QStringLiteral("Ready"));
        return;
    }
    target_ = Target::Playing;
    load();
}

void GstMediaPlayer::load()
{
    // Starts url_ from the beginning; the caller has set url_ and target_. Any failure within this
    // call moves the state from 9 to 10 before a notice can go out, so listeners hear of the 10
    // alone.
    buffering_ = false;
    resolved_.clear();
    setLastError(QString());
    changeState(psTransitioning);
    changeStatus(QStringLiteral("Connecting"));
    if (!playbin_) {
        fail(QStringLiteral("The GStreamer player is not available"));
        return;
    }
    // This address came through setURL, so local files are allowed.
    if (IsPlaylistAddress(url_))
        fetchPlaylist(url_);
    else
        openResolved(url_, true);
}

void GstMediaPlayer::openResolved(const QString& address, bool allowLocal)
{
    const QString uri = PlayableUri(address, allowLocal);
    if (uri.isEmpty()) {
        fail(QStringLiteral("Unsupported address"));
        return;
    }
    // playbin takes up a new uri when it starts from a stopped state, so the old run is ended
    // first.
    unloadPipeline();
    resolved_ = address;
    g_object_set(playbin_, "uri", uri.toUtf8().constData(), nullptr);
    pipelineActive_ = true;
    // target_ may have turned to Paused while the playlist was downloading; the pipeline then goes
    // to paused without playing.
    applyTarget();
}

void GstMediaPlayer::applyTarget()
{
    if (!pipelineActive_)
        return;
    const GstState want = target_ == Target::Paused ? GST_STATE_PAUSED : GST_STATE_PLAYING;
    // A change usually completes later on another thread and does not count as a failure here.
    // settle() is called again when bus messages tell of progress.
    if (gst_element_set_state(playbin_, want) == GST_STATE_CHANGE_FAILURE) {
        // Reading the bus now lets the error message call fail() with its own text, which also
        // clears pipelineActive_. The general text below is for the case that no such message was
        // waiting.
        processBus(); // the error message that says why
        if (pipelineActive_)
            fail(QStringLiteral("Unable to play the address"));
        return;
    }
    settle();
}

void GstMediaPlayer::settle()
{
    if (!pipelineActive_)
        return;
    GstState current = GST_STATE_VOID_PENDING, pending = GST_STATE_VOID_PENDING;
    // A timeout of zero asks for the present state without waiting, which keeps the interface
    // responsive. States in between report nothing, so the last reported one stands until the
    // target is reached.
    gst_element_get_state(playbin_, &current, &pending, 0);
    if (target_ == Target::Playing && !buffering_ && current == GST_STATE_PLAYING) {
        changeState(psPlaying);
        changeStatus(QStringLiteral("Playing"));
    } else if (target_ == Target::Paused && current == GST_STATE_PAUSED && pending == GST_STATE_VOID_PENDING) {
        changeState(psPaused);
        changeStatus(QStringLiteral("Paused"));
    }
}

void GstMediaPlayer::fetchPlaylist(const QString& address)
{
    const QString uri = PlayableUri(address, true);
    if (uri.isEmpty()) {
        fail(QStringLiteral("Unsupported address"));
        return;
    }
    if (IsFileUri(uri)) {
        QFile f(QUrl(uri).toLocalFile());
        if (!f.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("Unable to read the playlist"));
            return;
        }
        // Reading one byte past the limit tells a playlist of exactly the allowed size, which
        // passes, from a larger one.
        const QByteArray bytes = f.read(kMaxPlaylistBytes + 1);
        if (bytes.size() > kMaxPlaylistBytes) {
            fail(QStringLiteral("The playlist is too large"));
            return;
        }
        playlistArrived(bytes, false);
        return;
    }
    if (!nam_)
        nam_ = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl::fromEncoded(uri.toLatin1())};
    request.setTransferTimeout(kPlaylistTimeoutMs);
    // Redirects may not lead from https back to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = nam_->get(request);
    // Marks this download as the current one. The handlers compare their own reply with it and
    // ignore one that has been replaced or cancelled.
    playlistReply_ = reply;
    auto tooLarge = [this, reply] {
        try {
            if (reply != playlistReply_)
                return;
            // The announced length is 0 when the server sends none, so the bytes received are
            // checked as well. Nothing is read before the end, so bytesAvailable() counts the
            // whole body so far.
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > kMaxPlaylistBytes || reply->bytesAvailable() > kMaxPlaylistBytes) {
                cancelPlaylist();
                fail(QStringLiteral("The playlist is too large"));
            }
        } catch (...) {
            platform::ReportSwallowed("GstMediaPlayer::fetchPlaylist");
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, tooLarge);
    connect(reply, &QNetworkReply::readyRead, this, tooLarge);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        try {
            // Comes before the comparison, so the reply is released on every path through this
            // handler.
            reply->deleteLater();
            if (reply != playlistReply_)
                return;
            // Cleared before the result is used, since fail() would otherwise cancel a reply that
            // has already finished.
            playlistReply_ = nullptr;
            if (reply->error() != QNetworkReply::NoError) {
                fail(QStringLiteral("Playlist download failed: ") + reply->errorString());
                return;
            }
            const QByteArray bytes = reply->read(kMaxPlaylistBytes + 1);
            if (bytes.size() > kMaxPlaylistBytes) {
                fail(QStringLiteral("The playlist is too large"));
                return;
            }
            playlistArrived(bytes, true);
        } catch (...) {
            platform::ReportSwallowed("GstMediaPlayer::fetchPlaylist");
        }
    });
}

void GstMediaPlayer::playlistArrived(const QByteArray& bytes, bool remote)
{
    QString address;
    // A reader that throws, gives blanks or is not set ends the same way: with an empty address
    // and a failed load.
    try {
        if (reader_)
            address = TrimBlanksAndCrLf(reader_(DecodeAnsi(bytes)));
    } catch (...) {
        platform::ReportSwallowed("GstMediaPlayer::playlistArrived");
        address.clear();
    }
    if (address.isEmpty()) {
        fail(QStringLiteral("The playlist holds no stream address"));
        return;
    }
    // A downloaded playlist can lead to network streams only, while a local one may name local
    // files too. The address goes straight to the pipeline, so a playlist inside a playlist is not
    // followed.
    openResolved(address, !remote);
}

void GstMediaPlayer::cancelPlaylist()
{
    if (!playlistReply_)
        return;
    QNetworkReply* reply = playlistReply_;
    // The pointer is cleared and the signals are cut before abort(), because abort() emits
    // finished at once and would run the handler. Deletion waits for the event loop, as this can
    // be called from one of the reply's own signals.
    playlistReply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

// Ends the current run but leaves url_ and target_ to the caller. It can be called with nothing
// loaded.
void GstMediaPlayer::unloadPipeline()
{
    ++generation_;
    // Going to NULL waits for the streaming threads to stop, so none of them can store another
    // frame after incoming_ is cleared below.
    if (playbin_ && pipelineActive_)
        gst_element_set_state(playbin_, GST_STATE_NULL);
    pipelineActive_ = false;
    buffering_ = false;
    if (bus_) {
        // What the old pipeline said is no longer news.
        gst_bus_set_flushing(bus_, TRUE);
        // Flushing dropped the waiting messages and refuses new ones; it is switched off again so
        // the next run can report.
        gst_bus_set_flushing(bus_, FALSE);
    }
    {
        QMutexLocker lock(&frameMutex_);
        incoming_ = QImage();
    }
    if (!frame_.isNull()) {
        frame_ = QImage();
        update();
    }
}

// Common end of every failed load. The pipeline goes first, so its remaining messages cannot
// replace the reason given here. With target_ at Stopped and url_ kept, a later play tries the
// address again.
void GstMediaPlayer::fail(const QString& text)
{
    cancelPlaylist();
    unloadPipeline();
    target_ = Target::Stopped;
    setLastError(text);
    changeStateToFailed();
    changeStatus(text);
}

void GstMediaPlayer::afterEnd(quint64 generation)
{
    // A stop, a new address or a replay since the end of media has raised generation_, and this
    // call is then out of date.
    if (generation != generation_ || !pipelineActive_)
        return;
    // plays_ counts finished rounds. With a play count of 2, the first end gives 1 < 2 and plays
    // again; the second gives 2 and stops.
    if (plays_ < settings().playCount()) {
        // Once more from the start (a stream connects again).
        gst_element_set_state(playbin_, GST_STATE_READY);
        ++generation_;
        buffering_ = false;
        // Messages left from the finished round are dropped, so they are not taken for those of
        // the new one.
        gst_bus_set_flushing(bus_, TRUE);
        gst_bus_set_flushing(bus_, FALSE);
        changeState(psTransitioning);
        changeStatus(QStringLiteral("Connecting"));
        applyTarget();
        return;
    }
    unloadPipeline();
    target_ = Target::Stopped;
    changeState(psStopped);
    changeStatus(QStringLiteral("Stopped"));
}

// ---- controls ----

void GstMediaPlayer::doPlay()
{
    if (url_.isEmpty())
        return;
    const bool underway = pipelineActive_ || playlistReply_;
    if (underway && target_ == Target::Playing)
        return;
    // Resuming keeps the position. While buffering, just the state is reported, and the pipeline
    // starts when the buffer is full. During a playlist download applyTarget does nothing, and
    // openResolved later uses the new target.
    if (underway && target_ == Target::Paused) {
        target_ = Target::Playing;
        if (buffering_)
            changeState(psBuffering);
        else
            applyTarget();
        return;
    }
    // Stopped, failed or not yet started: load from the beginning with a fresh count of rounds.
    target_ = Target::Playing;
    plays_ = 0;
    load();
}

void GstMediaPlayer::doPause()
{
    if (url_.isEmpty() || !(pipelineActive_ || playlistReply_) || target_ == Target::Paused)
        return;
    // During a playlist download this is all that happens; the stream then opens paused.
    target_ = Target::Paused;
    if (pipelineActive_) {
        if (gst_element_set_state(playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
            processBus();
            if (pipelineActive_)
                fail(QStringLiteral("Unable to pause"));
            return;
        }
        settle();
    }
}

// The address is kept, so play can load it again. Without one there is no state change.
void GstMediaPlayer::doStop()
{
    if (url_.isEmpty())
        return;
    unloadPipeline();
    cancelPlaylist();
    target_ = Target::Stopped;
    changeState(psStopped);
    changeStatus(QStringLiteral("Stopped"));
}

void GstMediaPlayer::doClose()
{
    // Full screen is left first, so the widget is back in its window before the player is emptied.
    if (fullScreen())
        setFullScreen(false);
    unloadPipeline();
    cancelPlaylist();
    // Read before url_ is cleared: PlaylistChange goes out only if there was an address to remove.
    const bool hadUrl = !url_.isEmpty();
    url_.clear();
    resolved_.clear();
    target_ = Target::None;
    if (hadUrl)
        notifyPlaylistChange();
    changeState(psUndefined);
    changeStatus(QString());
}

// Ends in the stopped state, unlike doClose, which goes back to undefined.
void GstMediaPlayer::doClearPlaylist() { setURL(QString()); }

// ---- settings ----

void GstMediaPlayer::volumeChanged()
{
    if (volumeSlider_) {
        // Blocked so that moving the slider here does not call setVolume again through
        // valueChanged.
        QSignalBlocker block(volumeSlider_);
        volumeSlider_->setValue(settings().volume());
    }
    // The cubic scale fits the ear better than a linear one: volume 50 becomes 0.5, which is a
    // linear gain of 0.125.
    if (playbin_)
        gst_stream_volume_set_volume(GST_STREAM_VOLUME(playbin_), GST_STREAM_VOLUME_FORMAT_CUBIC,
                                     settings().volume() / 100.0);
}

void GstMediaPlayer::muteChanged()
{
    if (playbin_)
        g_object_set(playbin_, "mute", gboolean(settings().mute()), nullptr);
}

void GstMediaPlayer::fullScreenChanged()
{
    // The widget becomes a window of its own, and a child again after.
    if (fullScreen()) {
        // Taken while the widget is still a child, as geometry() will soon describe the full
        // screen. A Move made meanwhile replaces it, and the return uses the newer place.
        embeddedGeometry_ = geometry();
        setWindowFlag(Qt::Window, true);
        showFullScreen();
        activateWindow();
        setFocus();
    } else {
        setWindowFlag(Qt::Window, false);
        setGeometry(embeddedGeometry_);
        // Changing the window flag hides the widget, so it has to be shown again.
        show();
        if (QWidget* w = window())
            w->activateWindow();
        setFocus();
    }
}

void GstMediaPlayer::stretchToFitChanged() { update(); }

void GstMediaPlayer::uiModeChanged()
{
    updateStrip();
    update();
}

// ---- bus and frames ----

void GstMediaPlayer::processBus()
{
    // Cleared before the bus is emptied. A message that arrives during the loop can then queue
    // another call; clearing afterwards could leave one waiting unread.
    busWake_ = false;
    if (!bus_)
        return;
    while (GstMessage* msg = gst_bus_pop(bus_)) {
        // Guarded one by one, so an exception neither skips the unref nor keeps the next message
        // from being handled.
        platform::Guarded("GstMediaPlayer::processBus", [&] { handleMessage(msg); });
        gst_message_unref(msg);
    }
}

void GstMediaPlayer::handleMessage(GstMessage* msg)
{
    // A message can still be at hand after the run it belongs to has ended.
    if (!pipelineActive_)
        return;
    switch (GST_MESSAGE_TYPE(msg)) {
    case GST_MESSAGE_ERROR: {
        GError* err = nullptr;
        gchar* debug = nullptr;
        // The error and the debug text now belong to the caller and are freed below, before fail()
        // is called.
        gst_message_parse_error(msg, &err, &debug);
        const QString text = err ? QString::fromUtf8(err->message) : QStringLiteral("Playback error");
        if (err)
            g_error_free(err);
        g_free(debug);
        fail(text);
        break;
    }
    case GST_MESSAGE_EOS: {
        ++plays_;
        changeState(psMediaEnded);
        changeStatus(QStringLiteral("Media ended"));
        // Kept with the queued call, so that afterEnd can tell whether this round is still the
        // current one.
        const quint64 generation = generation_;
        // After the notice of the end has gone out.
        QMetaObject::invokeMethod(this, [this, generation] { afterEnd(generation); }, Qt::QueuedConnection);
        break;
    }
    case GST_MESSAGE_BUFFERING: {
        gint percent = 100;
        gst_message_parse_buffering(msg, &percent);
        if (percent < 100) {
            changeStatus(QStringLiteral("Buffering (%1%)").arg(percent));
            // The pipeline is paused once, at the first level below 100, and target_ stays
            // Playing. That difference lets the full buffer start it again; if the user paused
            // meanwhile, it stays paused.
            if (!buffering_) {
                buffering_ = true;
                if (target_ == Target::Playing)
                    gst_element_set_state(playbin_, GST_STATE_PAUSED);
            }
            if (target_ == Target::Playing)
                changeState(psBuffering);
        } else if (buffering_) {
            buffering_ = false;
            if (target_ == Target::Playing)
                gst_element_set_state(playbin_, GST_STATE_PLAYING);
            settle();
        }
        break;
    }
    case GST_MESSAGE_STATE_CHANGED:
        // Elements inside playbin post their state changes too; only those of playbin itself tell
        // how far the whole has come.
        if (GST_MESSAGE_SRC(msg) == GST_OBJECT(playbin_))
            settle();
        break;
    case GST_MESSAGE_ASYNC_DONE:
        settle();
        break;
    case GST_MESSAGE_CLOCK_LOST:
        if (target_ == Target::Playing && !buffering_) {
            // Passing through paused makes the pipeline choose a new clock.
            gst_element_set_state(playbin_, GST_STATE_PAUSED);
            gst_element_set_state(playbin_, GST_STATE_PLAYING);
        }
        break;
    default:
        break;
    }
}

// Runs on a GStreamer thread, so it touches just the locked image and the pending flag and leaves
// the rest to frameArrived.
int GstMediaPlayer::onSample(GstAppSink* sink, GstMediaPlayer* self, bool preroll)
{
    GstSample* sample = preroll ? gst_app_sink_pull_preroll(sink) : gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    try {
        GstCaps* caps = gst_sample_get_caps(sample);
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstVideoInfo info;
        GstVideoFrame frame;
        if (caps && buffer && gst_video_info_from_caps(&info, caps)
            && gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
            // The view borrows the mapped buffer, so the pixels are copied before the unmap.
            const QImage view(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                              GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                              GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
            QImage copy = view.copy();
            gst_video_frame_unmap(&frame);
            {
                QMutexLocker lock(&self->frameMutex_);
                // A frame not yet collected is replaced, so a busy interface skips frames and does
                // not queue them up.
                self->incoming_ = std::move(copy);
            }
            if (!self->framePending_.exchange(true))
                QMetaObject::invokeMethod(self, [self] { self->frameArrived(); }, Qt::QueuedConnection);
        }
    } catch (...) {
        platform::ReportSwallowed("GstMediaPlayer::onSample");
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void GstMediaPlayer::frameArrived()
{
    // Cleared before the image is taken, so a frame stored later queues its own call. If this call
    // already took that frame, the next one finds a null image and returns.
    framePending_ = false;
    QImage img;
    {
        QMutexLocker lock(&frameMutex_);
        img = std::move(incoming_);
        incoming_ = QImage();
    }
    if (img.isNull() || !pipelineActive_)
        return;
    frame_ = std::move(img);
    ++framesReceived_;
    update();
}

// ---- drawing ----

void GstMediaPlayer::updateStrip()
{
    if (!strip_)
        return;
    const bool shown = uiMode() == QLatin1String("full") || uiMode() == QLatin1String("mini");
    strip_->setVisible(shown);
    strip_->setGeometry(0, height() - kStripHeight, width(), kStripHeight);
    // Buffering counts as going, in line with the click handler, where the button then pauses.
    const bool going = playState() == psPlaying || playState() == psBuffering;
    playPause_->setIcon(GlyphIcon(going ? Glyph::Pause : Glyph::Play));
    playPause_->setToolTip(going ? QStringLiteral("Pause") : QStringLiteral("Play"));
    stopButton_->setToolTip(QStringLiteral("Stop"));
    volumeSlider_->setToolTip(QStringLiteral("Volume"));
}

QRect GstMediaPlayer::videoRect() const
{
    QRect r = rect();
    // Asks whether the strip would show with the player, so the answer also holds while the player
    // itself is hidden.
    if (strip_ && strip_->isVisibleTo(this))
        r.setBottom(r.bottom() - kStripHeight);
    return r;
}

void GstMediaPlayer::resizeEvent(QResizeEvent* event)
{
    MediaPlayer::resizeEvent(event);
    updateStrip();
}

void GstMediaPlayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (frame_.isNull())
        return;
    const QRect area = videoRect();
    if (area.width() <= 0 || area.height() <= 0)
        return;
    QRect target = area;
    if (!stretchToFit()) {
        // Keeps the proportions and leaves black bars: a 640 by 480 frame in an area of 400 by 200
        // is drawn 266 by 200, centred.
        const QSize size = frame_.size().scaled(area.size(), Qt::KeepAspectRatio);
        target = QRect(QPoint(0, 0), size);
        target.moveCenter(area.center());
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, frame_);
}

} // namespace platform
