// The GStreamer player against a loopback HTTP server and files made in the
// test; audio goes to "fakesink sync=true" (the test environment's sink).
#include "platform/mediaplayer_gst.h"
#include "support/http_fixture.h"
#include "support/listener_media.h"
#include "support/testenv.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gst/audio/streamvolume.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::GstMediaPlayer;
using platform::MediaPlayer;
using qvtest::HttpFixture;

namespace {

// The stream address on the third line of a playlist, as it stands (CR and
// all): the player must clean it itself.
QString ThirdLineValue(const QString& text) { return text.section(u'\n', 2, 2).section(u'=', 1); }

// Encoded at the first call and shared by the tests after that. An empty result means the encoder
// failed, which SetUp reports before a test body runs.
const QByteArray& Tone()
{
    static const QByteArray mp3 = qvtest::MakeMp3(1000);
    return mp3;
}

// With no Content-Length and an endless body the tone has no end, so a player on this route stays
// in its playing state until it is paused, stopped or emptied.
HttpFixture::Route LiveStream()
{
    HttpFixture::Route r = HttpFixture::Ok(Tone(), "audio/mpeg");
    r.contentLength = false;
    r.endless = true;
    return r;
}

// Waits until the player plays or gives up (state 10).
bool Plays(const MediaPlayer& p, int timeoutMs = 10000)
{
    // Stopping at psReady too makes a failed start show at once instead of after the whole
    // timeout. The return value then tells the two outcomes apart, and a timeout counts as not
    // playing.
    qvtest::WaitFor([&] { return p.playState() == MediaPlayer::psPlaying || p.playState() == MediaPlayer::psReady; },
                    timeoutMs);
    return p.playState() == MediaPlayer::psPlaying;
}

// Every play state reported, in order.
struct StateLog {
    explicit StateLog(MediaPlayer& p)
    {
        // The handler keeps the address of this object, so a StateLog has to stay where it was
        // constructed and must not be copied or moved.
        QObject::connect(&p, &MediaPlayer::PlayStateChange, &p, [this](int s) { states << s; });
    }
    // Some tests compare these with plain numbers: 1 is stopped, 2 paused, 3 playing, 8 media
    // ended and 10 ready.
    QList<int> states;
};

class GstPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so a missing encoder
        // shows as this message and not as a row of playback timeouts.
        ASSERT_FALSE(Tone().isEmpty()) << "cannot make the MP3 (lamemp3enc missing?)";
        ASSERT_TRUE(http.start());
        http.route("/stream", LiveStream());
    }
    HttpFixture http;
};

} // namespace

TEST_F(GstPlayer, PlaysALiveStreamAndStops)
{
    GstMediaPlayer player;
    StateLog log(player);
    QSignalSpy status(&player, &MediaPlayer::StatusChange);
    player.setURL(http.url(QStringLiteral("/stream")));
    // The state property changes inside setURL, while the matching signal waits for the event
    // loop; no events have been processed yet, so the log is still empty.
    EXPECT_EQ(player.playState(), MediaPlayer::psTransitioning);
    EXPECT_TRUE(log.states.isEmpty()) << "events are queued, never raised by the set";
    EXPECT_EQ(status.count(), 0);

    ASSERT_TRUE(Plays(player)) << player.status().toStdString();
    // The property can run ahead of the queued signal, so the log needs a wait of its own even
    // though the player already plays.
    ASSERT_TRUE(qvtest::WaitFor([&] { return !log.states.isEmpty() && log.states.last() == 3; }));
    EXPECT_EQ(log.states.first(), MediaPlayer::psTransitioning);
    EXPECT_EQ(player.status(), QStringLiteral("Playing"));
    EXPECT_GE(status.count(), 2);
    EXPECT_EQ(player.resolvedAddress(), http.url(QStringLiteral("/stream")));
    // One request only: an address that is no playlist goes straight to playback without being
    // fetched first.
    EXPECT_EQ(http.requests().size(), 1);

    player.controls().pause();
    ASSERT_TRUE(qvtest::WaitFor([&] { return player.playState() == MediaPlayer::psPaused; }));
    player.controls().play();
    ASSERT_TRUE(Plays(player)) << player.status().toStdString();
    player.controls().stop();
    // Stopping also takes effect within the call, and its signal follows through the event loop,
    // hence the second wait below. The address survives the stop.
    EXPECT_EQ(player.playState(), MediaPlayer::psStopped);
    EXPECT_EQ(player.URL(), http.url(QStringLiteral("/stream")));
    ASSERT_TRUE(qvtest::WaitFor([&] { return log.states.last() == MediaPlayer::psStopped; }));
}

TEST_F(GstPlayer, AClosedPortEndsInReadyWithTheReason)
{
    // Listening on port 0 makes the system pick a free port. Once the probe is closed nobody
    // listens there, so a connection to it is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();

    GstMediaPlayer player;
    player.setURL(QStringLiteral("http://127.0.0.1:%1/stream").arg(port));
    ASSERT_TRUE(qvtest::WaitFor([&] { return player.playState() == MediaPlayer::psReady; }, 15000));
    EXPECT_FALSE(player.lastError().isEmpty());
    // After a failure the status text is the error itself, so a window that shows the status shows
    // the reason.
    EXPECT_EQ(player.status(), player.lastError());
    EXPECT_EQ(player.URL(), QStringLiteral("http://127.0.0.1:%1/stream").arg(port)) << "the address is kept";
}

TEST_F(GstPlayer, VolumeAndMuteReachPlaybin)
{
    GstMediaPlayer player;
    ASSERT_NE(player.playbin(), nullptr);
    // Read from the pipeline element and not from the settings object, so the test shows that a
    // setting really arrives there.
    auto linear = [&] {
        return gst_stream_volume_get_volume(GST_STREAM_VOLUME(player.playbin()), GST_STREAM_VOLUME_FORMAT_LINEAR);
    };
    auto muted = [&] {
        // g_object_get writes a whole gboolean, which is an int, so the variable must have that
        // type; a C++ bool would be too small for it.
        gboolean m = FALSE;
        g_object_get(player.playbin(), "mute", &m, nullptr);
        return bool(m);
    };
    EXPECT_NEAR(linear(), 0.125, 1e-6) << "volume 50 on the cubic scale";
    // Values outside 0 to 100 are clamped before they are used. The gain is the cube of the
    // fraction: 20 gives 0.2 * 0.2 * 0.2 = 0.008.
    struct { int set; int kept; double gain; } cases[] = {{100, 100, 1.0}, {20, 20, 0.008}, {0, 0, 0.0},
                                                         {150, 100, 1.0}, {-5, 0, 0.0}};
    for (const auto& c : cases) {
        player.settings().setVolume(c.set);
        EXPECT_EQ(player.settings().volume(), c.kept) << c.set;
        EXPECT_NEAR(linear(), c.gain, 1e-6) << c.set;
    }
    player.settings().setMute(true);
    EXPECT_TRUE(muted());
    player.settings().setMute(false);
    EXPECT_FALSE(muted());
}

TEST_F(GstPlayer, ResolvesAPlaylistAddressItself)
{
    const QByteArray stream = http.url(QStringLiteral("/stream")).toUtf8();
    // The third line reaches the player as a blank, the address, another blank and a CR, so it
    // would not be usable without trimming.
    http.route("/list.PLS", HttpFixture::Ok("[playlist]\r\nNumberOfEntries=1\r\nFile1= " + stream
                                                + " \r\nTitle1=Tone\r\nLength1=-1\r\nVersion=2\r\n",
                                            "audio/x-scpls"));
    GstMediaPlayer player(nullptr, ThirdLineValue);
    // The capital letters and the query test how a playlist is recognised: neither the letter case
    // of the ending nor "?x=1" behind it may hide it.
    const QString address = http.url(QStringLiteral("/list.PLS?x=1"));
    player.setURL(address);
    ASSERT_TRUE(Plays(player)) << player.status().toStdString();
    EXPECT_EQ(player.resolvedAddress(), QString::fromUtf8(stream)) << "blanks and CR trimmed";
    EXPECT_EQ(player.URL(), address) << "the player keeps the playlist address";
    // The playlist comes first and the stream second; the server sees the path without the query.
    ASSERT_EQ(http.requests().size(), 2);
    EXPECT_EQ(http.requests()[0].path(), "/list.PLS");
    EXPECT_EQ(http.requests()[1].path(), "/stream");
}

TEST_F(GstPlayer, APlaylistThatFailsEndsInReady)
{
    QTemporaryDir dir;
    struct { const char* body; const char* why; } cases[] = {
        {"[playlist]\nNumberOfEntries=1\nFile1=file:///etc/hosts\nTitle1=x\nLength1=-1\nVersion=2\n",
         "a downloaded playlist may not name a local file"},
        {"[playlist]\nNumberOfEntries=1\nFile1=rtsp://127.0.0.1/x\nTitle1=x\nLength1=-1\nVersion=2\n",
         "nor another scheme"},
        {"[playlist]\nNumberOfEntries=1\nFile1=\nTitle1=x\n", "nor nothing"},
    };
    for (const auto& c : cases) {
        // The same path gets a new body for each case, and a new player is made each time so that
        // no error or address is left from the case before.
        http.route("/bad.pls", HttpFixture::Ok(c.body));
        GstMediaPlayer player(nullptr, ThirdLineValue);
        player.setURL(http.url(QStringLiteral("/bad.pls")));
        EXPECT_TRUE(qvtest::WaitFor([&] { return player.playState() == MediaPlayer::psReady; }, 5000)) << c.why;
        EXPECT_FALSE(player.lastError().isEmpty()) << c.why;
        // The resolved address is set only for an entry that was accepted, so it stays empty when
        // the entry is refused.
        EXPECT_TRUE(player.resolvedAddress().isEmpty()) << c.why;
    }
    // Ten bytes over the limit. The exact message is compared because a body of plain "x" has no
    // third line and would fail even if its size were ignored.
    http.route("/big.pls", HttpFixture::Ok(QByteArray(GstMediaPlayer::kMaxPlaylistBytes + 10, 'x')));
    GstMediaPlayer player(nullptr, ThirdLineValue);
    player.setURL(http.url(QStringLiteral("/big.pls")));
    EXPECT_TRUE(qvtest::WaitFor([&] { return player.playState() == MediaPlayer::psReady; }, 5000));
    EXPECT_EQ(player.lastError(), QStringLiteral("The playlist is too large"));
}

TEST_F(GstPlayer, TheEndOfMediaReportsEndedThenStopsOrPlaysAgain)
{
    http.route("/short.mp3", HttpFixture::Ok(qvtest::MakeMp3(300), "audio/mpeg"));
    for (int count : {1, 2}) {
        http.clearRequests();
        GstMediaPlayer player;
        StateLog log(player);
        // Set before the address, because setting the address already starts playback.
        player.settings().setPlayCount(count);
        player.setURL(http.url(QStringLiteral("/short.mp3")));
        ASSERT_TRUE(qvtest::WaitFor([&] { return !log.states.isEmpty() && log.states.last() == 1; }, 15000))
            << count;
        // A play count of 2 means two plays in all, not two repeats: playing and ended are each
        // reported twice, and stopped comes only after the last end.
        EXPECT_EQ(log.states.count(MediaPlayer::psMediaEnded), count);
        EXPECT_EQ(log.states.count(MediaPlayer::psPlaying), count);
        const int ended = log.states.lastIndexOf(MediaPlayer::psMediaEnded);
        EXPECT_EQ(ended, log.states.size() - 2) << "8 comes just before 1";
        // Each pass fetches the file again, so the number of requests equals the play count.
        EXPECT_EQ(http.requests().size(), count);
    }
}

TEST_F(GstPlayer, OnlyNetworkStreamsAndLocalFilesArePlayable)
{
    struct { QString in; bool allowLocal; QString out; } cases[] = {
        {QStringLiteral("http://127.0.0.1:8000/a b"), true, QStringLiteral("http://127.0.0.1:8000/a%20b")},
        {QStringLiteral("HTTPS://example.org/s"), true, QStringLiteral("https://example.org/s")},
        {QStringLiteral("icy://127.0.0.1:8000/live"), false, QStringLiteral("icy://127.0.0.1:8000/live")},
        {QStringLiteral("icy:///live"), true, QString()},
        {QStringLiteral("/tmp/a b.mp3"), true, QStringLiteral("file:///tmp/a%20b.mp3")},
        {QStringLiteral("file:///tmp/x.avi"), true, QStringLiteral("file:///tmp/x.avi")},
        {QStringLiteral("/tmp/x.mp3"), false, QString()},
        {QStringLiteral("file:///tmp/x.mp3"), false, QString()},
        {QStringLiteral("file://otherhost/x.mp3"), true, QString()},
        {QStringLiteral("rtsp://127.0.0.1/x"), true, QString()},
        {QStringLiteral("ftp://127.0.0.1/x.mp3"), true, QString()},
        {QStringLiteral("fd://0"), true, QString()},
        {QStringLiteral("http:///nohost"), true, QString()},
        {QString(), true, QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GstMediaPlayer::PlayableUri(c.in, c.allowLocal), c.out) << c.in.toStdString();
        // What the windows accept from a downloaded playlist is what the
        // player plays from the network.
        EXPECT_EQ(platform::IsNetworkStreamAddress(c.in), !GstMediaPlayer::PlayableUri(c.in, false).isEmpty())
            << c.in.toStdString();
    }
    // A raw line break sent along in an HTTP request would end the request line and turn the rest
    // of the address into a header.
    const QString crlf = GstMediaPlayer::PlayableUri(QStringLiteral("http://127.0.0.1/a\r\nHost: x"));
    EXPECT_FALSE(crlf.contains(u'\r') || crlf.contains(u'\n')) << crlf.toStdString();

    GstMediaPlayer player;
    player.setURL(QStringLiteral("rtsp://127.0.0.1/x"));
    // No wait is needed: an unsupported address is refused inside setURL, before any network or
    // pipeline work.
    EXPECT_EQ(player.playState(), MediaPlayer::psReady);
    EXPECT_EQ(player.lastError(), QStringLiteral("Unsupported address"));
}

// A named pipe where a file is expected: opening it for reading waits for a
// writer on the interface thread. A playlist on the command line can name
// one, so the player must refuse it without opening it. A helper looks for
// a reader all along and lets one go, so a player that does open the pipe
// fails the test instead of hanging it.
TEST_F(GstPlayer, ANamedPipeIsRefusedUnopened)
{
    QTemporaryDir dir;
    // The two endings cover both ways a local file can be read: as media and as a playlist.
    for (const char* name : {"pipe.mp3", "pipe.pls"}) {
        const QString fifo = dir.filePath(QString::fromLatin1(name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Both flags are shared between the test and the helper thread, so they are atomic.
        std::atomic<bool> done{false};
        std::atomic<bool> opened{false};
        std::thread watch([&] {
            while (!done) {
                // Without O_NONBLOCK this open would itself wait for a reader. With it, the call
                // fails at once while no one reads; when it succeeds, the close that follows gives
                // the reader its end of file.
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) { // only succeeds while someone reads
                    opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        GstMediaPlayer player(nullptr, ThirdLineValue);
        player.setURL(fifo);
        // From the start of the thread to its join only non-fatal checks may be used: a fatal one
        // would return from the test, and destroying a thread that was not joined ends the whole
        // process.
        EXPECT_TRUE(qvtest::WaitFor([&] { return player.playState() == MediaPlayer::psReady; }, 5000)) << name;
        // Gives a late open time to happen; the helper looks about every 20 milliseconds, so it
        // gets several more tries.
        qvtest::Pump(200);
        // Must come before the join, or the helper would loop on and the join would not return.
        done = true;
        watch.join();
        EXPECT_FALSE(opened) << name << ": the player opened the pipe";
        EXPECT_FALSE(player.lastError().isEmpty()) << name;
    }
}

TEST_F(GstPlayer, EmptyingNothingRaisesNothing)
{
    GstMediaPlayer player;
    QSignalSpy states(&player, &MediaPlayer::PlayStateChange);
    QSignalSpy status(&player, &MediaPlayer::StatusChange);
    QSignalSpy list(&player, &MediaPlayer::PlaylistChange);
    player.setURL(QString());
    player.currentPlaylist().clear();
    player.controls().play();
    player.controls().pause();
    player.controls().stop();
    // Signals are queued, so the counts mean something only after the event loop has had its turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(states.count() + status.count() + list.count(), 0);
    EXPECT_EQ(player.playState(), MediaPlayer::psUndefined);

    // Loaded, then emptied: one stop.
    player.setURL(http.url(QStringLiteral("/stream")));
    player.setURL(QString());
    QCoreApplication::processEvents();
    ASSERT_EQ(states.count(), 1) << "a quick run of changes gives one notice";
    // The notice carries the state at the time it is delivered: the transition begun by the first
    // call is already over, and only the stop is seen.
    EXPECT_EQ(states[0][0].toInt(), MediaPlayer::psStopped);
    EXPECT_EQ(list.count(), 1);
}

TEST_F(GstPlayer, PaintsVideoFramesIntoItsWidget)
{
    QTemporaryDir dir;
    const QString avi = dir.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(qvtest::MakeAvi(avi, 30, 160, 120));
    // The variable is taken away just while the player is constructed and put back right after, so
    // the players of later tests get the test sink again.
    const QByteArray savedSink = qgetenv("QUORVANE_GST_VIDEO_SINK");
    qunsetenv("QUORVANE_GST_VIDEO_SINK"); // the player's own appsink
    GstMediaPlayer player;
    qputenv("QUORVANE_GST_VIDEO_SINK", savedSink);
    // 272 rows are 240 for the picture and 32 for the control strip. The 160 x 120 clip then fills
    // the picture area at exactly twice its size, with no black bars.
    player.resize(320, 272);
    player.show();
    player.setURL(avi);
    ASSERT_TRUE(qvtest::WaitFor([&] { return player.framesReceived() > 2; }, 10000))
        << player.status().toStdString();
    EXPECT_EQ(player.currentFrame().size(), QSize(160, 120));
    // The picture fills the area above the control strip (320 x 240, the
    // frame's shape), so its middle is not the black background.
    const QImage shot = player.grab().toImage();
    // The mask drops the alpha byte, so only the colour is compared with black.
    EXPECT_NE(shot.pixel(160, 120) & 0xFFFFFF, 0u);
    EXPECT_EQ(shot.pixel(300, 250) & 0xFFFFFF, 0x202020u) << "the strip";

    // Paused at once, a clip shows its first picture and reports 2.
    player.setURL(avi);
    // Pause comes before the clip has had time to load, so the request must be kept until there is
    // a picture to stop on.
    player.controls().pause();
    ASSERT_TRUE(qvtest::WaitFor([&] { return player.playState() == MediaPlayer::psPaused; }, 10000));
    // The picture may arrive a little after the state changes, so it gets a wait of its own.
    EXPECT_TRUE(qvtest::WaitFor([&] { return !player.currentFrame().isNull(); }));
}

TEST_F(GstPlayer, FullScreenTakesTheScreenAndGivesThePlaceBack)
{
    QWidget window;
    window.resize(420, 360);
    // The window owns the player and deletes it, so the test does not.
    auto* player = new GstMediaPlayer(&window);
    player->Move(0, 0, 420, 360);
    window.show();
    QSignalSpy keys(player, &MediaPlayer::KeyUp);

    player->setFullScreen(true);
    EXPECT_TRUE(player->isWindow());
    EXPECT_TRUE(player->isFullScreen());
    // It becomes a top-level window but keeps its parent, and with that its owner and the place to
    // return to.
    EXPECT_EQ(player->parentWidget(), &window);
    // In full screen a move is only remembered. The last check shows it applied on the way back:
    // the player returns to 200 x 100, not to its earlier 420 x 360.
    player->Move(0, 0, 200, 100); // the window resized meanwhile
    EXPECT_TRUE(player->isFullScreen());

    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::ShiftModifier);
    // sendEvent delivers at once, so the signal can be counted without running the event loop.
    QCoreApplication::sendEvent(player, &esc);
    ASSERT_EQ(keys.count(), 1);
    // The signal carries key code 27 for Escape, not Qt's own much larger key value, and 1 for the
    // Shift key.
    EXPECT_EQ(keys[0][0].toInt(), 27);
    EXPECT_EQ(keys[0][1].toInt(), 1);

    player->setFullScreen(false);
    EXPECT_FALSE(player->isWindow());
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(player->geometry(), QRect(0, 0, 200, 100));
}
