// The main window's embedded player and liveness scan with the fake player
// and a scripted clock; playlists come from a loopback HTTP server through
// the window's own downloader.
#include "mainwindow_fixture.h"

#include "app/globals.h"
#include "app/modstation.h"
#include "catalogue/filedl.h"
#include "controls/picbutton.h"
#include "controls/playbar.h"
#include "platform/clock.h"
#include "support/fake_mediaplayer.h"
#include "support/http_fixture.h"
#include "support/skins_helpers.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QMap>
#include <QTcpServer>
#include <QThread>
#include <functional>

using mwtest::MainWindowTest;
using mwtest::ScriptedClock;
using mwtest::StationLine;
using platform::MediaPlayer;
using qvtest::FakeMediaPlayer;
using qvtest::HttpFixture;
using C = FrmStations::GridColumn;

namespace {

// Runs several rounds because handling one event can post another, such as a state report that
// leads to a change in the bar; a single round could leave the later one waiting.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Puts the main window on a fake player, a scripted clock and a loopback HTTP server. SetUp()
// installs them before a test calls Open(), and the helpers that reach the player, the bar or the
// grid need that window to exist.
class Player : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        FakeMediaPlayer::Install();
        modStation::InitWmpStateNames();
        platform::Clock::SetInstance(&clock);
        ASSERT_TRUE(http.start());
    }
    void TearDown() override
    {
        // The window goes first, while the clock is still installed. The clock is a member of this
        // fixture, so the global pointer to it has to be reset before the fixture itself is
        // destroyed.
        MainWindowTest::TearDown();
        platform::Clock::SetInstance(nullptr);
        // The environment belongs to the whole process, so the variable is removed after each test
        // here, whether or not that test set it.
        qunsetenv("QUORVANE_DIRECTORY_HOST");
    }

    // The cast gives null for any other kind of player, so this holds only for a window opened
    // after FakeMediaPlayer::Install().
    FakeMediaPlayer& Fake() const { return *qobject_cast<FakeMediaPlayer*>(window->wmp1); }
    controls::ucPlayBar& Bar() const { return *window->ucPlayBar1; }
    QString Caption() const { return Bar().Caption(); }
    // The bar's buttons in their playing places (Pause shown, Stop enabled).
    bool BarPlaying() const
    {
        return Bar().cmdQKPause()->x() == controls::ucPlayBar::ShownLeft() && Bar().cmdQKStop()->Enabled();
    }
    // A click on one of the bar's buttons.
    void Click(controls::QKPicButton* button) const { skinstest::ClickAt(button, {10, 10}); }
    // The user picks a row and presses the bar's Play.
    void PlayRow(int32_t row)
    {
        // The row has to be current before the click, because the bar's Play carries no row of its
        // own.
        Grid().GotoCell(row, C::ColStation);
        Click(Bar().cmdQKPlay());
    }
    void Report(int state)
    {
        Fake().SetPlayState(state);
        Settle();
    }
    QString Pls(const QString& stream, const QString& title = QStringLiteral("(#1 - 3/10) Radio")) const
    {
        // Both values go into one arg() call, which fills the places in a single pass; a percent
        // sequence inside the stream address is therefore not taken for a place to fill.
        return QStringLiteral("[playlist]\r\nNumberOfEntries=1\r\nFile1=%1\r\nTitle1=%2\r\nLength1=-1\r\nVersion=2\r\n")
            .arg(stream, title);
    }
    // The URLs the player was given, empties left out.
    QStringList Opened() const
    {
        // Works on a copy, so the player's own history keeps the empty entries that come from
        // emptying it.
        QStringList urls = Fake().urlHistory;
        urls.removeAll(QString());
        return urls;
    }
    // A row's item data is the index of its station in Stations, so this reads the catalogue's
    // rating and not the text the grid shows.
    int32_t RatingOf(int32_t row) const { return Stations[Grid().ItemData(row)].Rating; }

    ScriptedClock clock;
    HttpFixture http;
};

} // namespace

TEST_F(Player, EachReportedStateShowsInThePlayBar)
{
    Load({{.name = "Alpha", .stream = "http://127.0.0.1:9/a"}});
    FrmStations& w = Open();
    EXPECT_TRUE(w.wmp1->isHidden());
    EXPECT_EQ(w.wmp1->uiMode(), "mini");
    EXPECT_EQ(w.wmp1->settings().volume(), 50);
    EXPECT_TRUE(w.wmp1->settings().autoStart());
    EXPECT_FALSE(w.wmp1->enableErrorDialogs());

    PlayRow(0);
    EXPECT_EQ(Caption(), "Connecting to: Alpha");
    EXPECT_EQ(Opened(), QStringList{"http://127.0.0.1:9/a"});
    EXPECT_TRUE(BarPlaying());
    // The rows run in order on one player and build on each other. State 1 clears the station
    // name, so the 3 after it leaves the caption alone and the 7 after that shows its text with
    // nothing in front, although both gave Alpha's name earlier.
    const struct {
        int state;
        QString caption; // "-": unchanged
    } cases[] = {
        {2, "Paused: Alpha"},
        {3, "Playing: Alpha"},
        {7, "Alpha ... Waiting for streaming data 7"},
        {10, "-"},
        {13, "Alpha ...  13"},
        {16, "-"},
        {1, ""}, // StopPlayer: the name goes too
        {3, "-"},
        {7, " ... Waiting for streaming data 7"},
    };
    for (const auto& c : cases) {
        // A known text is put in before each report, so that a state which must not touch the
        // caption can be told from one that sets the same caption again.
        Bar().setCaption("before");
        Report(c.state);
        EXPECT_EQ(Caption(), c.caption == "-" ? QString("before") : c.caption) << c.state;
    }
    EXPECT_FALSE(BarPlaying());
    EXPECT_TRUE(w.CurrentStationName.isEmpty());
    EXPECT_EQ(w.wmp1->URL(), QString());
}

TEST_F(Player, TheBarsCommandsDriveThePlayerAndPlayResumesWhatIsPaused)
{
    Load({{.name = "Alpha", .stream = "http://127.0.0.1:9/a"}, {.name = "Beta", .stream = "http://127.0.0.1:9/b"}});
    FrmStations& w = Open();
    PlayRow(0);
    Report(MediaPlayer::psPlaying);
    Click(Bar().cmdQKPause());
    Settle();
    EXPECT_EQ(Caption(), "Paused: Alpha");
    // Another row is current, yet Play goes on with the paused station.
    PlayRow(1);
    Settle();
    // One play call and still a single opened address show that the paused stream was resumed, not
    // opened anew, and that Beta's row was passed over.
    EXPECT_EQ(Fake().playCalls, 1);
    EXPECT_EQ(Opened(), QStringList{"http://127.0.0.1:9/a"});
    EXPECT_EQ(Caption(), "Playing: Alpha");

    Click(Bar().cmdQKMute());
    EXPECT_TRUE(w.wmp1->settings().mute());
    Click(Bar().cmdQKMute());
    EXPECT_FALSE(w.wmp1->settings().mute());
    emit Bar().Volume(30);
    EXPECT_EQ(w.wmp1->settings().volume(), 30);
    emit Bar().ButtonClick("stop"); // keys compare exactly
    EXPECT_EQ(w.wmp1->URL(), "http://127.0.0.1:9/a");

    Click(Bar().cmdQKStop());
    EXPECT_EQ(w.wmp1->URL(), QString());
    EXPECT_EQ(Caption(), QString());
    EXPECT_FALSE(BarPlaying());
}

TEST_F(Player, WithoutARowOrAnAddressNothingPlays)
{
    Load({{.name = "Alpha", .stream = ""}});
    Open();
    ASSERT_EQ(Grid().Row(), -1);
    Bar().setCaption("kept");
    Click(Bar().cmdQKPlay());
    EXPECT_EQ(Caption(), "kept");
    EXPECT_FALSE(BarPlaying()) << "the bar's own Play click is taken back";

    PlayRow(0);
    EXPECT_EQ(Caption(), "Not StreamUrl Defined for: & Alpha");
    EXPECT_FALSE(BarPlaying());
    EXPECT_TRUE(Opened().isEmpty());
}

TEST_F(Player, TheStopOfEmptyingThePlayerLeavesTheFailureCaption)
{
    // Played after a station that plays: emptying the player reports a stop
    // after the failure is shown.
    const struct {
        QString stream;
        QString caption; // its start
    } cases[] = {
        {"", "Not StreamUrl Defined for: & Beta"},
        {"ftp://127.0.0.1/x.pls", "PLS error: 5: "},
    };
    for (const auto& c : cases) {
        Load({{.name = "Alpha", .stream = "http://127.0.0.1:9/a"}, {.name = "Beta", .stream = c.stream}});
        if (!window)
            Open();
        // The window is opened in the first pass only. Later passes load a new catalogue under it,
        // so the grid must be filled again before its rows stand for the new stations.
        window->FillGrid();
        PlayRow(0);
        Report(MediaPlayer::psPlaying);
        PlayRow(1);
        // Playing Beta empties the player while Alpha is on, and the stop this causes may arrive
        // only with the next events. They are let through before the caption is checked, since
        // that stop is what could wipe the failure text.
        Settle();
        EXPECT_TRUE(Caption().startsWith(c.caption)) << Caption().toStdString();
        EXPECT_EQ(window->wmp1->playState(), MediaPlayer::psStopped);
        // A later stop resets the bar.
        Report(MediaPlayer::psPlaying);
        Report(MediaPlayer::psStopped);
        EXPECT_EQ(Caption(), QString());
        EXPECT_FALSE(BarPlaying());
    }
}

TEST_F(Player, ThePlaySymbolPlaysItsRowsStation)
{
    Load({{.name = "Alpha", .stream = "http://127.0.0.1:9/a"}, {.name = "Beta", .stream = "http://127.0.0.1:9/b"}});
    Open();
    LynxGrid& g = Grid();
    // A double click on the symbol, as the user does.
    const QPointF symbol = mwtest::CellPoint(g, 1, C::ColPlay);
    gridtest::Click(g, symbol);
    // The sequence is a full click, then the double click event, then its release. Neither this
    // nor Enter further down may open the cell editor, and each must play the station of its own
    // row: Beta in row 1, then Alpha in row 0.
    gridtest::Mouse(g.viewport(), QEvent::MouseButtonDblClick, symbol, Qt::LeftButton, Qt::LeftButton);
    gridtest::Release(g, symbol);
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(Opened(), QStringList{"http://127.0.0.1:9/b"});
    EXPECT_EQ(Caption(), "Connecting to: Beta");
    EXPECT_TRUE(BarPlaying());
    // Enter on it.
    g.GotoCell(0, C::ColPlay);
    gridtest::Key(&g, Qt::Key_Return, {}, QStringLiteral("\r"));
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(Opened().last(), "http://127.0.0.1:9/a");
}

TEST_F(Player, ADirectoryStationPlaysTheStreamItsPlaylistPicks)
{
    // Directory references are sent to the loopback server through this variable, so it has to be
    // set before the directory station is played.
    qputenv("QUORVANE_DIRECTORY_HOST", http.hostPort().toLatin1());
    // The second entry is the expected pick: its title says 100 of 500, the first one's 480 of
    // 500. Line ends are mixed on purpose of the check below, as File2 ends in CR LF and the
    // address must come out without the CR.
    const QByteArray list = "[playlist]\nNumberOfEntries=2\n"
                            "File1=http://127.0.0.1:9/full\nTitle1=(#1 - 480/500) Dir FM\nLength1=-1\n"
                            "File2=http://127.0.0.1:9/second\r\nTitle2=(#2 - 100/500) Dir FM\nLength2=-1\nVersion=2\n";
    http.route("/sbin/shoutcast-playlist.pls", HttpFixture::Ok(list, "audio/x-scpls"));
    http.route("/lists/ssrn", HttpFixture::Ok(Pls("http://127.0.0.1:9/own").toLatin1()));
    Load({{.name = "Alpha", .stream = "http://127.0.0.1:9/a"},
          {.name = "Dir FM", .stream = "SSRN#47 11.pls"},
          {.name = "Own", .stream = http.url("/lists/ssrn#5.pls")}});
    FrmStations& w = Open();
    PlayRow(0);
    Report(MediaPlayer::psPlaying);

    // Emptying the player for the playlist reports a stop while the list
    // is on its way: the bar keeps the station.
    PlayRow(1);
    EXPECT_EQ(Caption(), "Scanning for: Dir FM");
    ASSERT_TRUE(qvtest::WaitFor([&] { return Opened().size() == 2; }));
    // From SSRN#47 11.pls the prefix and the ending are dropped, and the space left in 47 11 is
    // percent-encoded, which gives rn=47%2011.
    EXPECT_EQ(http.requests().last().target, "/sbin/shoutcast-playlist.pls?rn=47%2011&file=filename.pls");
    EXPECT_EQ(Opened().last(), "http://127.0.0.1:9/second");
    EXPECT_EQ(Bar().ToolTipText(), "Stream: http://127.0.0.1:9/second");
    EXPECT_TRUE(BarPlaying());
    Report(MediaPlayer::psPlaying);
    EXPECT_EQ(Caption(), "Playing: Dir FM");
    // The window keeps the address as the catalogue has it, not the stream that the playlist led
    // to.
    EXPECT_EQ(w.CurrentStreamUrl, "SSRN#47 11.pls");

    // "ssrn#" inside an address is no directory reference.
    PlayRow(2);
    ASSERT_TRUE(qvtest::WaitFor([&] { return Opened().size() == 3; }));
    // The part from # on is a URL fragment, which is not sent to a server, so the request asks for
    // /lists/ssrn alone.
    EXPECT_EQ(http.requests().last().target, "/lists/ssrn");
    EXPECT_EQ(Opened().last(), "http://127.0.0.1:9/own");
}

TEST_F(Player, ALatePlaylistNeverPlays)
{
    HttpFixture::Route slow = HttpFixture::Ok(Pls("http://127.0.0.1:9/late").toLatin1());
    slow.delayMs = 150;
    http.route("/slow.pls", slow);
    Load({{.name = "Slow", .stream = http.url("/slow.pls")}, {.name = "Beta", .stream = "http://127.0.0.1:9/b"}});
    Open();
    // Stopped while the list is on its way.
    PlayRow(0);
    // Waiting for the request to reach the server makes sure that the download is under way when
    // Stop is clicked; the reply is held back for 150 ms.
    ASSERT_TRUE(qvtest::WaitFor([&] { return http.requests().size() == 1; }));
    Click(Bar().cmdQKStop());
    // Another station played while it is on its way.
    PlayRow(0);
    ASSERT_TRUE(qvtest::WaitFor([&] { return http.requests().size() == 2; }));
    PlayRow(1);
    // 400 ms is well beyond the 150 ms delay, so a late list has had time to arrive and would show
    // up in Opened() if it were played.
    qvtest::Pump(400);
    EXPECT_EQ(Opened(), QStringList{"http://127.0.0.1:9/b"});
    EXPECT_EQ(window->CurrentStationName, "Beta");
}

TEST_F(Player, PlaylistsThatFailEndWithTheirCaption)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port was free a moment ago and has no listener after close(), so connecting to it is
    // refused. It is read before close(), because a closed server reports port 0.
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x.pls").arg(closed.serverPort());
    closed.close();
    http.route("/page.pls", HttpFixture::Ok("<html><body>Not a playlist</body></html>", "text/html"));
    // This list and the next are well formed but name a local path and a file URL. Both must end
    // as not available, with nothing handed to the player.
    http.route("/local.pls", HttpFixture::Ok(Pls("/tmp/fifo").toLatin1()));
    http.route("/file.pls", HttpFixture::Ok(Pls("file:///etc/passwd").toLatin1()));
    HttpFixture::Route stall;
    stall.noReply = true;
    http.route("/stall.pls", stall);
    const struct {
        QString address;
        QString caption; // its start
    } cases[] = {
        {http.url("/missing.pls"), "PLS error: 0: "},
        {refused, "PLS error: 0: "},
        {http.url("/stall.pls"), "PLS error: 0: Download timed out"},
        {"ftp://127.0.0.1/x.pls", "PLS error: 5: "},
        {http.url("/page.pls"), "Station is not available: Bad FM"},
        {http.url("/local.pls"), "Station is not available: Bad FM"},
        {http.url("/file.pls"), "Station is not available: Bad FM"},
    };
    for (const auto& c : cases) {
        Load({{.name = "Bad FM", .stream = c.address}});
        if (!window)
            Open();
        window->FillGrid();
        // Shortens the wait for the route that never replies, so that its time-out comes within
        // the wait below.
        window->FileDLMain->setStallTimeoutMs(300);
        PlayRow(0);
        ASSERT_TRUE(qvtest::WaitFor([&] { return !Caption().startsWith("Scanning for: "); }))
            << c.address.toStdString();
        EXPECT_TRUE(Caption().startsWith(c.caption)) << Caption().toStdString() << " / " << c.address.toStdString();
        EXPECT_TRUE(Opened().isEmpty()) << c.address.toStdString();
    }
}

// ---- the scan ----

TEST_F(Player, AScanRatesEachStationFromWhatThePlayerReportsForIt)
{
    http.route("/e.pls", HttpFixture::Ok(Pls("http://127.0.0.1:9/e").toLatin1()));
    // F has no address and G's playlist is missing: nothing answers for
    // them, whatever the emptied player says.
    Load({{.name = "A", .rating = 5, .stream = "http://127.0.0.1:9/a"},
          {.name = "B", .stream = "http://127.0.0.1:9/b"},
          {.name = "C", .stream = "http://127.0.0.1:9/c"},
          {.name = "D", .stream = "http://127.0.0.1:9/d"},
          {.name = "F", .rating = 3, .stream = ""},
          {.name = "G", .stream = http.url("/g.pls")},
          {.name = "E", .stream = http.url("/e.pls")}});
    FrmStations& w = Open();
    StationsChanged = false;
    // What each stream does once the player has it; D never answers.
    const QMap<QString, int> answers = {{"http://127.0.0.1:9/a", 3}, {"http://127.0.0.1:9/b", 6},
                                        {"http://127.0.0.1:9/c", 1}, {"http://127.0.0.1:9/e", 3}};
    // Runs inside each wait of the scan and answers by the address the player holds. For F and G
    // that address is not in the map, and neither is D's, so no state is set for them.
    clock.onSleep = [&] {
        if (answers.contains(Fake().URL()))
            Fake().SetPlayState(answers.value(Fake().URL()));
        QThread::msleep(1); // the playlist's server answers meanwhile
    };
    w.ScanStations(false);
    EXPECT_FALSE(w.Scanning());
    // In row order: A reports 3 and gets 4, B 6 and gets 3, C 1 and gets 2. D, F and G give no
    // answer and get 1, and E plays through its playlist and gets 4. The old 5 of A and 3 of F are
    // overwritten.
    EXPECT_EQ(Column(C::ColRating), (QStringList{"4", "3", "2", "1", "1", "1", "4"}));
    for (int32_t r = 0; r < 7; ++r)
        EXPECT_EQ(QString::number(RatingOf(r)), Column(C::ColRating)[r]);
    EXPECT_TRUE(StationsChanged);
    EXPECT_EQ(Grid().Row(), 6);
    EXPECT_TRUE(Grid().ItemSelected(6));
    EXPECT_FALSE(Grid().ItemSelected(5));
    EXPECT_EQ(w.wmp1->URL(), "http://127.0.0.1:9/e") << "the last station plays on";
}

TEST_F(Player, AScanFromRowFiveStoppingAtTheFirstLiveStationKeepsScanningSet)
{
    QList<StationLine> lines;
    // A rating of 5 is none that the scan gives, so a 5 left afterwards marks a row it did not
    // rate.
    for (int i = 0; i < 8; ++i)
        lines.append({.name = QString("S%1").arg(i), .rating = 5, .stream = QString("http://127.0.0.1:9/%1").arg(i)});
    Load(lines);
    FrmStations& w = Open();
    Grid().GotoCell(5, C::ColStation);
    clock.onSleep = [&] {
        if (Fake().URL().endsWith("/6"))
            Fake().SetPlayState(MediaPlayer::psBuffering);
    };
    w.ScanStations(true);
    EXPECT_EQ(Column(C::ColRating), (QStringList{"5", "5", "5", "5", "5", "1", "3", "5"}));
    // Row 5 gives no answer and uses up all 101 polls, ending with rating 1. Row 6 reports
    // buffering during its first wait and gets 3, which ends the scan, so row 7 is not opened.
    EXPECT_EQ(clock.sleeps, 101 + 1);
    EXPECT_TRUE(w.Scanning());
    EXPECT_EQ(w.wmp1->URL(), "http://127.0.0.1:9/6");
    EXPECT_EQ(Opened().size(), 2);

    w.StopScan();
    EXPECT_FALSE(w.Scanning());
    EXPECT_EQ(w.wmp1->URL(), QString());
    EXPECT_FALSE(BarPlaying());
}

TEST_F(Player, AScanOverAnEmptyGridPlaysNothing)
{
    Load({});
    FrmStations& w = Open();
    w.ScanStations(false);
    EXPECT_FALSE(w.Scanning());
    EXPECT_TRUE(Fake().urlHistory.isEmpty());
    EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(Player, AStopOrChangedRowsDuringAPollEndTheScanWithoutRatingTheRow)
{
    // The refill sets the genre to Jazz, which A and B have and C, left at Pop, has not, so the
    // grid shrinks from three rows to two. Deleting row 2 also changes the count while the scan is
    // on row 1.
    const struct {
        const char* what;
        std::function<void(FrmStations&)> act;
    } cases[] = {
        {"Stop", [](FrmStations& w) { emit w.ucPlayBar1->ButtonClick("Stop"); }},
        {"row deleted", [](FrmStations& w) { w.LynxGrid->RemoveItem(2); }},
        {"refilled", [](FrmStations& w) {
             OptGenre = "Jazz";
             w.FillGrid();
         }},
    };
    for (const auto& c : cases) {
        // Loading again brings the ratings back to 0; otherwise the 4 that A got in one pass would
        // already be there in the next.
        Load({{.name = "A", .genre = "Jazz", .stream = "http://127.0.0.1:9/a"},
              {.name = "B", .genre = "Jazz", .stream = "http://127.0.0.1:9/b"},
              {.name = "C", .stream = "http://127.0.0.1:9/c"}});
        OptGenre.clear();
        delete window.data();
        FrmStations& w = Open();
        // The count must start at 0 for the trigger to fall on B: A answers in wait 1, B's waits
        // start at 2, and the change comes in wait 10, long before B's polls run out.
        clock.sleeps = 0;
        clock.onSleep = [&] {
            if (Fake().URL().endsWith("/a"))
                Fake().SetPlayState(MediaPlayer::psPlaying);
            else if (Fake().URL().endsWith("/b") && clock.sleeps == 10)
                c.act(w);
        };
        w.ScanStations(false);
        EXPECT_FALSE(w.Scanning()) << c.what;
        // The catalogue index starts at 1 here, so Stations[1] is A, rated before the change, and
        // Stations[2] is B, left at its loaded 0.
        EXPECT_EQ(Stations[1].Rating, 4) << c.what;
        EXPECT_EQ(Stations[2].Rating, 0) << c.what;
        EXPECT_FALSE(Fake().urlHistory.contains("http://127.0.0.1:9/c")) << c.what;
    }
}

TEST_F(Player, AnErrorEndsTheScanCleanly)
{
    Load({{.name = "A", .stream = "http://127.0.0.1:9/a"},
          {.name = "B", .stream = "http://127.0.0.1:9/b"},
          {.name = "C", .stream = "http://127.0.0.1:9/c"}});
    FrmStations& w = Open();
    Grid().setItemData(0, 999); // a row naming no station
    // The error comes at row 0 before a stream is opened. It must end the whole scan, not just
    // skip the row, so B and C keep their 0 and the scanning state is cleared.
    w.ScanStations(false);
    EXPECT_FALSE(w.Scanning());
    EXPECT_TRUE(Opened().isEmpty());
    EXPECT_EQ(Column(C::ColRating), (QStringList{"0", "0", "0"}));
}
