// The listening window with the fake player; playlists come from a loopback
// HTTP server through the window's own downloader.
#include "listener/frmlisten.h"

#include "app/globals.h"
#include "catalogue/station.h"
#include "controls/candybutton.h"
#include "listener/listenplayer.h"
#include "listener/stationupdate.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/text.h"
#include "support/fake_mediaplayer.h"
#include "support/http_fixture.h"
#include "support/listener_media.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

// Drives the listening window by setting ARow, StreamURL and stationName, calling Play, and then
// reading the caption, the tool tip, the geometry and the addresses its player was given. In the
// first fixture a fake player is moved from state to state by hand, and queued notices are run
// before each look at the result. Reports to the main window land in a recorder reached through
// the global FrmStationsInstance. The second fixture leaves the real player in place and so waits
// for results. The printer stands in the global namespace beside QString, where googletest finds
// it by argument lookup and can show readable text on failure.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using platform::MediaPlayer;
using qvtest::FakeMediaPlayer;
using qvtest::HttpFixture;

namespace {

// Stands in for the main window: records every report.
class FakeStations : public QWidget, public StationUpdater {
public:
    // Filled by position in Update, so the field order has to follow the parameter order there.
    // Two neighbouring fields are plain int, and swapping them would still compile.
    struct Call {
        int methodId;
        int idKey;
        QString strVal;
        uint32_t generation;
    };
    // Records first and raises afterwards, so a report that fails still counts as a call. The flag
    // goes down before Raise, which limits the failure to one report even when Raise leaves by an
    // exception.
    void Update(int methodId, int idKey, const QString& strVal, uint32_t generation) override
    {
        calls.append({methodId, idKey, strVal, generation});
        if (failNext) {
            failNext = false;
            platform::Raise(platform::ErrSubscript);
        }
    }
    QList<Call> calls;
    bool failNext = false;
};

// Parses the rich text of a tool tip back to what a reader sees, so the tests can compare
// addresses without knowing how they were escaped.
QString ShownText(const QString& toolTip) { return QTextDocumentFragment::fromHtml(toolTip).toPlainText(); }

// Several passes give events posted by earlier handlers a chance to run as well. The number is
// fixed and nothing is waited for, so results that depend on the network need WaitFor instead.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class Listen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before Open, because the window already owns its player once it is
        // constructed.
        FakeMediaPlayer::Install();
        ASSERT_TRUE(http.start());
        CommandMode = false;
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so a test whose window has already gone ends here
        // without trouble.
        delete window.data();
        CommandMode = false;
        FrmStationsInstance = nullptr;
        // The environment belongs to the whole process; left set, it would send a later test to
        // this test's server.
        qunsetenv("QUORVANE_DIRECTORY_HOST");
    }

    // Neither plays nor shows the window, which leaves room to change fields, size or globals
    // first. The pointer is simply overwritten, so a test that opens several windows deletes each
    // one before the next. The default row 2 counts as a station row; the tests use negative rows
    // for windows without one.
    FrmListen* Open(const QString& url, int row = 2, const QString& name = QStringLiteral("Radio One"))
    {
        window = new FrmListen;
        window->ARow = row;
        window->StreamURL = url;
        window->stationName = name;
        return window;
    }
    // Yields null if the window holds some other kind of player.
    FakeMediaPlayer* Player() { return qobject_cast<FakeMediaPlayer*>(window->MPlayer); }
    // Moves the player to a state and lets its notice through.
    void Report(int state)
    {
        Player()->SetPlayState(state);
        Settle();
    }
    QString Tip() { return ShownText(window->lblInfo->toolTip()); }

    HttpFixture http;
    // Guarded pointer, since the window deletes itself on close: it turns null at that moment, and
    // the closing tests check just that.
    QPointer<FrmListen> window;
};

// Lines end in CR LF, so a value cut at the LF alone would keep a CR and differ from the expected
// address.
const QByteArray kPlaylist = "[playlist]\r\nNumberOfEntries=1\r\nFile1=http://127.0.0.1:9/live\r\n"
                             "Title1=(#1 - 3/10) Radio One\r\nLength1=-1\r\nVersion=2\r\n";

} // namespace

// Play is not called, so these values are what construction alone sets up.
TEST_F(Listen, LaysOutThePlayerAndTheTwoButtons)
{
    Open(QStringLiteral("http://x/s"));
    EXPECT_EQ(window->size(), QSize(420, 360));
    EXPECT_TRUE(window->Caption().isEmpty());
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window->MPlayer->geometry(), QRect(0, 0, 420, 360));
    // The top of both buttons is 360 - 32 = 328, the same distance from the bottom that the resize
    // test checks for other sizes.
    EXPECT_EQ(window->cmdFullScreen->geometry(), QRect(260, 328, 25, 25));
    EXPECT_EQ(window->cmdContext->geometry(), QRect(292, 328, 25, 25));
    EXPECT_EQ(window->lblInfo->geometry(), QRect(188, 348, 53, 13));
    EXPECT_EQ(window->cmdFullScreen->toolTip(), QStringLiteral("Full Screen"));
    EXPECT_EQ(window->cmdContext->toolTip(), QStringLiteral("Stretch"));
    EXPECT_EQ(window->cmdFullScreen->Style(), 2);
    EXPECT_TRUE(window->cmdFullScreen->Caption().isEmpty());
    MediaPlayer& p = *window->MPlayer;
    EXPECT_EQ(p.uiMode(), QStringLiteral("full"));
    EXPECT_EQ(p.settings().volume(), 50);
    EXPECT_TRUE(p.settings().autoStart());
    EXPECT_FALSE(p.enableContextMenu());
    EXPECT_FALSE(p.enableErrorDialogs());
    EXPECT_FALSE(p.stretchToFit());
    EXPECT_EQ(p.settings().playCount(), 1);
}

TEST_F(Listen, PlayNamesWhatItDoesInTheTitle)
{
    // The table pins how an address is classed. ".pls" counts in any case and anywhere in the
    // address, so "/LIST.PLS?sid=1" and even "/x.plsx/more" are downloaded first. An mp3 is
    // recognised in front of a query too, while an avi falls into the general "Connecting to: "
    // case.
    struct { QString url; QString title; bool download; } cases[] = {
        {QString(), QStringLiteral("Stream missing: "), false},
        {http.url(QStringLiteral("/a.pls")), QStringLiteral("Scanning for: "), true},
        {http.url(QStringLiteral("/LIST.PLS?sid=1")), QStringLiteral("Scanning for: "), true},
        {http.url(QStringLiteral("/x.plsx/more")), QStringLiteral("Scanning for: "), true},
        {QStringLiteral("/music/Song.MP3"), QStringLiteral("Playing: "), false},
        {QStringLiteral("http://127.0.0.1:9/a.mp3?x=1"), QStringLiteral("Playing: "), false},
        {QStringLiteral("http://127.0.0.1:9/live"), QStringLiteral("Connecting to: "), false},
        {QStringLiteral("/music/clip.avi"), QStringLiteral("Connecting to: "), false},
    };
    for (const auto& c : cases) {
        // The wait further down expects exactly one request, so those of the previous round must
        // be gone.
        http.clearRequests();
        Open(c.url, 2, QStringLiteral("<b>Radio</b> [*] & Co"));
        window->Play();
        const QString name = QStringLiteral("<b>Radio</b> [*] & Co");
        EXPECT_EQ(window->Caption(), c.title + name) << c.url.toStdString();
        // Qt reads "[*]" in a window title as the place for its modified mark, and a doubled one
        // as the literal text. Caption therefore gives the name as it was set, while windowTitle
        // holds the doubled form.
        EXPECT_EQ(window->windowTitle(), c.title + QStringLiteral("<b>Radio</b> [*][*] & Co"));
        FakeMediaPlayer* p = Player();
        if (c.url.isEmpty()) {
            // An empty address is still handed to the player once, so the history holds one empty
            // string instead of being empty.
            EXPECT_EQ(p->urlHistory, QStringList{QString()});
            // The window is never shown here, so isVisible would be false in every case;
            // isVisibleTo asks whether the player would appear once its window does.
            EXPECT_FALSE(p->isVisibleTo(window));
            EXPECT_EQ(p->height(), 0);
        } else if (c.download) {
            EXPECT_TRUE(p->urlHistory.isEmpty()) << "the player waits for the playlist";
            EXPECT_EQ(Tip(), QStringLiteral("Query: ") + c.url);
            // Waiting for the request before the window is deleted keeps it in this round;
            // arriving later, it could be counted in the next one.
            ASSERT_TRUE(qvtest::WaitFor([&] { return http.requests().size() == 1; }));
        } else {
            EXPECT_EQ(p->urlHistory, QStringList{c.url});
            EXPECT_TRUE(p->isVisibleTo(window));
            EXPECT_EQ(p->geometry(), QRect(0, 0, 420, 360));
            EXPECT_EQ(p->pauseCalls, 0);
        }
        delete window.data();
    }
    // Markup, an entity and a double blank all have to come through the tool tip as literal text.
    EXPECT_EQ(ShownText(platform::PlainToolTip(QStringLiteral("a <b>b</b>  &amp;"))),
              QStringLiteral("a <b>b</b>  &amp;"));
}

TEST_F(Listen, ADirectoryReferenceIsFetchedFromTheDirectory)
{
    // Must be set before Play, which builds the directory address from it.
    qputenv("QUORVANE_DIRECTORY_HOST", http.hostPort().toLatin1());
    http.route("/sbin/shoutcast-playlist.pls", HttpFixture::Ok(kPlaylist, "audio/x-scpls"));
    Open(QStringLiteral("SSRN#4711.pls"));
    window->Play();
    // The number between the mark and the extension becomes the rn value: "SSRN#4711.pls" gives
    // rn=4711. The file value is the same fixed name whatever the reference.
    const QString directory = QStringLiteral("http://%1/sbin/shoutcast-playlist.pls?rn=4711&file=filename.pls")
                                  .arg(http.hostPort());
    EXPECT_EQ(Tip(), QStringLiteral("Query: ") + directory);
    ASSERT_TRUE(qvtest::WaitFor([&] { return !Player()->urlHistory.isEmpty(); }));
    EXPECT_EQ(http.requests()[0].target, "/sbin/shoutcast-playlist.pls?rn=4711&file=filename.pls");
    EXPECT_EQ(Player()->urlHistory, QStringList{QStringLiteral("http://127.0.0.1:9/live")});
    // The resolved address goes to the tool tip and the downloader only; StreamURL keeps the
    // reference as it was given.
    EXPECT_EQ(window->StreamURL, QStringLiteral("SSRN#4711.pls"));
}

TEST_F(Listen, AnAddressThatOnlyHoldsADirectoryMarkIsFetchedAsItIs)
{
    // Only an address that starts with the mark is a directory reference; a
    // playlist whose own address holds it somewhere is fetched from there.
    // ("#" starts the address's fragment, which is never sent).
    http.route("/lists/ssrn", HttpFixture::Ok(kPlaylist, "audio/x-scpls"));
    const QString url = http.url(QStringLiteral("/lists/ssrn#4711.pls"));
    Open(url);
    window->Play();
    EXPECT_EQ(Tip(), QStringLiteral("Query: ") + url);
    ASSERT_TRUE(qvtest::WaitFor([&] { return !Player()->urlHistory.isEmpty(); }));
    // The server sees the path up to the "#", which is why the route has no extension. The window
    // still takes the address for a playlist, since it looks at the whole text.
    EXPECT_EQ(http.requests()[0].target, "/lists/ssrn");
    EXPECT_EQ(Player()->urlHistory, QStringList{QStringLiteral("http://127.0.0.1:9/live")});
}

// Two addresses are in play: the player and the tool tip get the stream found in the playlist,
// while StreamURL goes on holding the playlist. A reload uses StreamURL, so the player then
// receives the list address itself.
TEST_F(Listen, APlaylistStartsThePlayerOnItsStreamAndReloadsThePlaylist)
{
    http.route("/list.pls", HttpFixture::Ok(kPlaylist));
    const QString list = http.url(QStringLiteral("/list.pls"));
    Open(list);
    window->Play();
    ASSERT_TRUE(qvtest::WaitFor([&] { return !Player()->urlHistory.isEmpty(); }));
    EXPECT_EQ(window->Caption(), QStringLiteral("Playing: Radio One"));
    EXPECT_EQ(Tip(), QStringLiteral("Stream: http://127.0.0.1:9/live")) << "CR trimmed";
    EXPECT_EQ(Player()->urlHistory.last(), QStringLiteral("http://127.0.0.1:9/live"));
    EXPECT_EQ(window->StreamURL, list);
    Settle();
    Report(MediaPlayer::psReady);
    EXPECT_EQ(Player()->urlHistory.last(), list) << "a Ready state reloads the playlist address";
}

TEST_F(Listen, PlaylistsThatGiveNothingSayWhy)
{
    http.route("/empty.pls", HttpFixture::Ok("[playlist]\nNumberOfEntries=0\n"));
    Open(http.url(QStringLiteral("/empty.pls")));
    window->Play();
    // The caption starts out as "Scanning for: ", so this prefix cannot match before the download
    // has been dealt with. The player is no use as a signal, because it is given nothing.
    ASSERT_TRUE(qvtest::WaitFor([&] { return window->Caption().startsWith(QLatin1String("Station")); }));
    EXPECT_EQ(window->Caption(), QStringLiteral("Station is not available: Radio One"));
    EXPECT_TRUE(Player()->urlHistory.isEmpty());
    delete window.data();

    // A playlist that names a local file (a named pipe would freeze the
    // player) or another scheme offers nothing playable.
    for (const QByteArray& local : {QByteArray("/tmp/fifo"), QByteArray("file:///etc/passwd"), QByteArray("fd://0")}) {
        // Setting the route again replaces the playlist behind the same path for each round.
        http.route("/local.pls", HttpFixture::Ok("[playlist]\nNumberOfEntries=1\nFile1=" + local
                                                 + "\nTitle1=x\nLength1=-1\nVersion=2\n"));
        Open(http.url(QStringLiteral("/local.pls")));
        window->Play();
        ASSERT_TRUE(qvtest::WaitFor([&] { return window->Caption().startsWith(QLatin1String("Station")); }));
        EXPECT_EQ(window->Caption(), QStringLiteral("Station is not available: Radio One"));
        EXPECT_TRUE(Player()->urlHistory.isEmpty()) << local.toStdString();
        delete window.data();
    }

    Open(http.url(QStringLiteral("/missing.pls")));
    window->Play();
    ASSERT_TRUE(qvtest::WaitFor([&] { return window->Caption().startsWith(QLatin1String("PLS error: ")); }));
    // No route exists for this path, so the download fails. The caption carries the error number,
    // here 0, in front of the text.
    EXPECT_TRUE(window->Caption().startsWith(QLatin1String("PLS error: 0: "))) << window->Caption().toStdString();
    EXPECT_TRUE(Player()->urlHistory.isEmpty());

    // Another window's key is none of this window's business.
    window->setCaption(QStringLiteral("unchanged"));
    // The body is a good playlist that would start the player if the key were accepted. Together
    // with the lower-case key below it shows that the key must match in full and in case.
    window->FileDL_DownloadComplete(QStringLiteral("PLSPLAYMAIN"), kPlaylist, 2);
    window->FileDL_DownloadError(QStringLiteral("plsplay"), 1, QStringLiteral("x"));
    EXPECT_EQ(window->Caption(), QStringLiteral("unchanged"));
    EXPECT_TRUE(Player()->urlHistory.isEmpty());
}

// Play hands over the address once, and each of the first four Ready states hands it over again,
// so the history grows from 1 to 5 entries. The fifth Ready state assigns an empty address
// instead, clears StreamURL and changes the caption.
TEST_F(Listen, TheFifthReadyStateGivesUp)
{
    FakeStations stations;
    FrmStationsInstance = &stations;
    const QString url = QStringLiteral("http://127.0.0.1:9/live");
    Open(url);
    window->Play();
    Settle();
    for (int i = 1; i <= 4; ++i) {
        Report(MediaPlayer::psReady);
        EXPECT_EQ(Player()->urlHistory.size(), 1 + i);
        EXPECT_EQ(Player()->urlHistory.last(), url);
        EXPECT_EQ(window->Caption(), QStringLiteral("Connecting to: Radio One"));
    }
    Report(MediaPlayer::psReady);
    EXPECT_EQ(window->Caption(), QStringLiteral("Unable to load ") + url);
    EXPECT_TRUE(window->StreamURL.isEmpty());
    EXPECT_EQ(Player()->urlHistory.last(), QString());
    EXPECT_EQ(Player()->URL(), QString());

    // Later status changes are ignored.
    const int urls = Player()->urlHistory.size();
    Report(MediaPlayer::psPlaying);
    Report(MediaPlayer::psReady);
    EXPECT_EQ(Player()->urlHistory.size(), urls);
    // Not even the Playing state after giving up leads to a report, although the window has a
    // station row.
    EXPECT_TRUE(stations.calls.isEmpty());
}

TEST_F(Listen, AStatusChangeBeforeThePlayerStartedGivesUpAtOnce)
{
    // Builds the route in place with a delay of 300 ms, so the status change below arrives while
    // the playlist is still on its way.
    http.route("/slow.pls", [] {
        HttpFixture::Route r = HttpFixture::Ok(kPlaylist);
        r.delayMs = 300;
        return r;
    }());
    Open(http.url(QStringLiteral("/slow.pls")));
    window->Play();
    Report(MediaPlayer::psStopped);
    EXPECT_EQ(window->Caption(), QStringLiteral("Unable to load ") + http.url(QStringLiteral("/slow.pls")));
    // The playlist still starts the player, but nothing more happens.
    ASSERT_TRUE(qvtest::WaitFor([&] { return Player()->urlHistory.size() == 2; }));
    // The two entries are the empty address from giving up and then the stream from the late
    // playlist.
    EXPECT_EQ(Player()->urlHistory.last(), QStringLiteral("http://127.0.0.1:9/live"));
    Report(MediaPlayer::psReady);
    EXPECT_EQ(Player()->urlHistory.size(), 2);
}

TEST_F(Listen, PlayingReportsTheDateToTheMainWindowForARowOnly)
{
    platform::FakeClock clock;
    // With the clock faked, the expected date text can be built from clock.now and compared
    // exactly.
    platform::Clock::SetInstance(&clock);
    FakeStations stations;
    FrmStationsInstance = &stations;

    Open(QStringLiteral("http://127.0.0.1:9/live"), 7);
    const uint32_t opened = CatalogueGeneration;
    // The increment comes after Open and before Play, so a report carrying the old number proves
    // that the window took its generation before it played.
    ++CatalogueGeneration; // a reload while it plays: the report keeps its own generation
    window->Play();
    Report(MediaPlayer::psPlaying);
    ASSERT_EQ(stations.calls.size(), 1);
    EXPECT_EQ(stations.calls[0].methodId, 1);
    EXPECT_EQ(stations.calls[0].idKey, 7);
    EXPECT_EQ(stations.calls[0].generation, opened);
    EXPECT_EQ(stations.calls[0].strVal, listener::GeneralDateText(clock.now));
    EXPECT_TRUE(stations.calls[0].strVal.contains(QLatin1String("07:09"))) << stations.calls[0].strVal.toStdString();
    // Every status change while playing reports again; a failing report
    // ends that handling quietly.
    stations.failNext = true;
    Player()->SetStatus(QStringLiteral("Buffering (50%)"));
    Settle();
    Player()->SetStatus(QStringLiteral("Playing"));
    Settle();
    // The first call came from the Playing state, the second was recorded and then failed, and the
    // third shows that the failure did not stop later reports.
    EXPECT_EQ(stations.calls.size(), 3);
    Report(MediaPlayer::psPaused);
    EXPECT_EQ(stations.calls.size(), 3);
    delete window.data();

    // No row, or the command line: never.
    for (bool commandMode : {false, true}) {
        CommandMode = commandMode;
        // Each round leaves one reason on its own: row -1 outside command mode, then the valid row
        // 3 inside it. Either must be enough to suppress the report.
        Open(QStringLiteral("http://127.0.0.1:9/live"), commandMode ? 3 : -1);
        window->Play();
        Report(MediaPlayer::psPlaying);
        Player()->SetStatus(QStringLiteral("x"));
        Settle();
        delete window.data();
    }
    EXPECT_EQ(stations.calls.size(), 3);
    // The clock is a local object, so it has to be unhooked before it goes out of scope.
    platform::Clock::SetInstance(nullptr);
}

// Row -3 selects the preload behaviour: Play starts the clip, pauses it at once and moves the
// window off the screen, and later state changes pause it again.
TEST_F(Listen, ThePreloadWindowStaysPausedAndOffScreen)
{
    Open(QStringLiteral("/program/miniQV.avi"), -3);
    window->setCaption(QStringLiteral("cap dummy"));
    window->Play();
    FakeMediaPlayer* p = Player();
    EXPECT_EQ(p->urlHistory, QStringList{QStringLiteral("/program/miniQV.avi")});
    EXPECT_EQ(p->settings().playCount(), 1000000000);
    EXPECT_EQ(p->pauseCalls, 1);
    EXPECT_EQ(window->x(), platform::TwipsToPixelsX(-20000));
    // At 15 twips to a pixel, -20000 / 15 is -1333.33, which is cut towards zero.
    EXPECT_EQ(window->x(), -1333);
    Settle();
    EXPECT_EQ(p->pauseCalls, 1) << "already paused";
    // Lowered by hand, so the later check shows that the state change sets the large count again
    // and is not just seeing the old value.
    p->settings().setPlayCount(1);
    Report(MediaPlayer::psPlaying);
    EXPECT_EQ(p->pauseCalls, 2);
    EXPECT_EQ(p->playState(), MediaPlayer::psPaused);
    EXPECT_EQ(p->settings().playCount(), 1000000000);
    Report(MediaPlayer::psTransitioning);
    EXPECT_EQ(p->pauseCalls, 3);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Caption(), QStringLiteral("Connecting to: Radio One"));
}

TEST_F(Listen, FullScreenOnlyWhilePlayingAndEscLeavesItFirst)
{
    Open(QStringLiteral("http://127.0.0.1:9/live"));
    window->show();
    window->Play();
    FakeMediaPlayer* p = Player();
    for (int state : {MediaPlayer::psTransitioning, MediaPlayer::psPaused, MediaPlayer::psBuffering}) {
        Report(state);
        // Raises the button's signal directly, so no mouse event or position is involved.
        emit window->cmdFullScreen->Click();
        EXPECT_FALSE(p->fullScreen()) << state;
    }
    Report(MediaPlayer::psPlaying);
    emit window->cmdFullScreen->Click();
    EXPECT_TRUE(p->fullScreen());

    p->RaiseKeyUp('A');
    EXPECT_TRUE(p->fullScreen()) << "only Esc counts in the player";
    // 27 is the key code of Esc. The first one only leaves full screen, and the window stays open.
    p->RaiseKeyUp(27);
    EXPECT_FALSE(p->fullScreen());
    EXPECT_TRUE(window->isVisible());

    // In the window any key leaves full screen; Esc then closes.
    p->setFullScreen(true);
    QKeyEvent a(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &a);
    EXPECT_FALSE(p->fullScreen());
    // The same key again, now outside full screen, has to do nothing.
    QCoreApplication::sendEvent(window, &a);
    EXPECT_TRUE(window->isVisible());

    // With full screen already left, Esc in the player closes the window. The objects live on
    // until their deferred delete is delivered, so p can still be read below.
    p->RaiseKeyUp(27);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(p->urlHistory.last(), QString());
    EXPECT_EQ(p->stopCalls, 1);
    EXPECT_EQ(p->closeCalls, 1);
    // Closing: the player is heard no more.
    const int urls = p->urlHistory.size();
    p->RaiseKeyUp(27);
    p->SetPlayState(MediaPlayer::psReady);
    // Delivers only the queued calls posted to the player. Running all events could release the
    // window, and p with it, before the two checks.
    QCoreApplication::sendPostedEvents(p, QEvent::MetaCall);
    EXPECT_EQ(p->stopCalls, 1);
    EXPECT_EQ(p->urlHistory.size(), urls) << "no reload";
    // Deferred deletes are delivered by hand, since no event loop is running here that would do
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window is released when it closes";
}

TEST_F(Listen, EscInTheWindowCloses)
{
    Open(QStringLiteral("http://127.0.0.1:9/live"));
    window->show();
    window->Play();
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &esc);
    EXPECT_FALSE(window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(Listen, StretchFollowsTheLatchedButton)
{
    Open(QStringLiteral("http://127.0.0.1:9/live"));
    // Each signal flips the latch, and the stretch setting has to equal the button's checked state
    // after both.
    emit window->cmdContext->Click();
    EXPECT_TRUE(window->cmdContext->Checked());
    EXPECT_TRUE(window->MPlayer->stretchToFit());
    emit window->cmdContext->Click();
    EXPECT_FALSE(window->cmdContext->Checked());
    EXPECT_FALSE(window->MPlayer->stretchToFit());
}

TEST_F(Listen, StartingInAnEmptyWindowGivesThePlayerNoArea)
{
    Open(QStringLiteral("http://127.0.0.1:9/live"));
    // A hidden widget gets its resize event only when it is shown, so the zero area below must
    // come from Play itself.
    window->resize(0, 0);
    ASSERT_EQ(window->size(), QSize(0, 0));
    window->Play();
    EXPECT_EQ(window->MPlayer->geometry(), QRect(0, 0, 0, 0));
}

TEST_F(Listen, ResizeKeepsTheButtons32PixelsAboveTheBottom)
{
    Open(QStringLiteral("http://127.0.0.1:9/live"));
    // Shown so that each resize is delivered at once and the layout code runs.
    window->show();
    // The top is the height less 32: 500 gives 468 and 200 gives 168. There is no lower limit, so
    // a height of 10 gives -22 and the buttons lie above the window. The label does not move at
    // all.
    struct { QSize size; int top; } cases[] = {{{600, 500}, 468}, {{300, 200}, 168}, {{40, 10}, -22}};
    for (const auto& c : cases) {
        window->resize(c.size);
        Settle();
        ASSERT_EQ(window->size(), c.size);
        EXPECT_EQ(window->MPlayer->geometry(), QRect(QPoint(0, 0), c.size));
        EXPECT_EQ(window->cmdFullScreen->pos(), QPoint(260, c.top));
        EXPECT_EQ(window->cmdContext->pos(), QPoint(292, c.top));
        EXPECT_EQ(window->lblInfo->pos(), QPoint(188, 348));
    }
}

// ---- with the GStreamer player ----

namespace {

// Installs no fake, so the window builds its real player. The recorder is a member here and
// therefore outlives the window, which TearDown deletes first.
class ListenReal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(http.start());
        // Put together at run time, because the stream address contains the port the server
        // received on starting.
        const QByteArray list = "[playlist]\nNumberOfEntries=1\nFile1=" + http.url(QStringLiteral("/stream")).toUtf8()
                                + "\r\nTitle1=Tone\r\nLength1=-1\r\nVersion=2\r\n";
        http.route("/list.pls", HttpFixture::Ok(list, "audio/x-scpls"));
        FrmStationsInstance = &stations;
    }
    void TearDown() override
    {
        delete window.data();
        FrmStationsInstance = nullptr;
    }
    HttpFixture http;
    FakeStations stations;
    QPointer<FrmListen> window;
};

} // namespace

TEST_F(ListenReal, PlaysTheStreamOfAPlaylistAndReportsIt)
{
    const QByteArray mp3 = qvtest::MakeMp3(1000);
    ASSERT_FALSE(mp3.isEmpty());
    HttpFixture::Route live = HttpFixture::Ok(mp3, "audio/mpeg");
    // Without a length and without an end, the answer behaves like a live station and cannot
    // finish before the checks.
    live.contentLength = false;
    live.endless = true;
    http.route("/stream", live);

    window = new FrmListen;
    // Makes sure the real player is in use; with a fake left over, the test would wait for a state
    // nobody sets.
    ASSERT_EQ(qobject_cast<FakeMediaPlayer*>(window->MPlayer), nullptr);
    window->ARow = 5;
    window->StreamURL = http.url(QStringLiteral("/list.pls"));
    window->stationName = QStringLiteral("Tone FM");
    window->show();
    window->Play();
    ASSERT_TRUE(qvtest::WaitFor([&] { return !stations.calls.isEmpty(); }, 10000)) << window->Caption().toStdString();
    EXPECT_EQ(window->MPlayer->playState(), MediaPlayer::psPlaying);
    EXPECT_EQ(window->Caption(), QStringLiteral("Playing: Tone FM"));
    EXPECT_EQ(stations.calls[0].idKey, 5);
    window->close();
    // The window is closed but not yet released, so its player can still be asked.
    EXPECT_EQ(window->MPlayer->playState(), MediaPlayer::psUndefined);
}

TEST_F(ListenReal, AStreamThatNeverPlaysIsReloadedFromThePlaylistUntilTheWindowGivesUp)
{
    // The playlist loads and its stream does not, so the player keeps falling back until the Ready
    // limit is reached.
    http.route("/stream", HttpFixture::Status(404));
    window = new FrmListen;
    window->ARow = 5;
    const QString list = http.url(QStringLiteral("/list.pls"));
    window->StreamURL = list;
    window->stationName = QStringLiteral("Tone FM");
    window->Play();
    ASSERT_TRUE(qvtest::WaitFor([&] { return window->Caption().startsWith(QLatin1String("Unable")); }, 20000))
        << window->Caption().toStdString();
    EXPECT_EQ(window->Caption(), QStringLiteral("Unable to load ") + list);
    int lists = 0;
    for (const auto& r : http.requests())
        lists += r.path() == "/list.pls";
    // One download plus four reloads makes 5. It is a lower bound, as the player may ask for an
    // address more than once per load.
    EXPECT_GE(lists, 5) << "the downloader once, then the player on each reload";
    EXPECT_TRUE(stations.calls.isEmpty());
    EXPECT_EQ(window->MPlayer->URL(), QString());
}

TEST_F(ListenReal, AnAddressThePlayerRefusesAtOnceStillEndsInUnableToLoad)
{
    // The player falls back to Ready inside the reload itself; each of those
    // is a Ready state of its own.
    for (const QString& url : {QStringLiteral("mms://127.0.0.1:9/live"), QStringLiteral("/tmp")}) {
        window = new FrmListen;
        window->ARow = 5;
        window->StreamURL = url;
        window->stationName = QStringLiteral("Old FM");
        window->Play();
        ASSERT_TRUE(qvtest::WaitFor([&] { return window->Caption().startsWith(QLatin1String("Unable")); }, 5000))
            << url.toStdString() << ": " << window->Caption().toStdString();
        // Compared with the loop's own url, because the window's StreamURL is empty by now.
        EXPECT_EQ(window->Caption(), QStringLiteral("Unable to load ") + url);
        EXPECT_TRUE(window->StreamURL.isEmpty());
        EXPECT_EQ(window->MPlayer->URL(), QString());
        delete window.data();
    }
    EXPECT_TRUE(stations.calls.isEmpty());
}
