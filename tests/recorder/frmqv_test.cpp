#include "app/globals.h"
#include "app/modconst.h"
#include "app/modstation.h"
#include "controls/candybutton.h"
#include "controls/gfxframe.h"
#include "controls/progressbar.h"
#include "platform/dialogs.h"
#include "platform/power.h"
#include "platform/shell.h"
#include "platform/terminator.h"
#include "platform/text.h"
#include "listener/frmlisten.h"
#include "recorder/frmqv.h"
#include "recorder/streamclient.h"
#include "support/icy_server.h"
#include "support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Expected geometry is written in twips and the whole sum is converted once, because converting
// the parts one by one could round differently.
int Px(int twips) { return platform::TwipsToPixelsX(twips); }

// Gives the caller a view of the fake whose calls list it checks later. The raw pointer is taken
// before the move, since the unique_ptr gives up the object there; the caller must not delete it.
platform::FakePowerService* InstallFakePower()
{
    auto fake = std::make_unique<platform::FakePowerService>();
    auto* raw = fake.get();
    platform::SetPowerService(std::move(fake));
    return raw;
}

// An unopenable file gives "<missing>" and not an empty array, so a comparison can tell a file
// that was never written from one that is empty.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(RecordingWindow, LoadsWithItsDefaults)
{
    // Set before the constructor runs, as the check below expects the window to be titled with it
    // from the start.
    AppTitle = "Quorvane";
    FrmQV w;
    EXPECT_EQ(w.windowTitle(), "Quorvane");
    EXPECT_EQ(w.txtSave->text(), ".\\%STATION%_%DATE%_%TIME%.mp3");
    EXPECT_EQ(w.txtBreak[0]->text(), "60");
    EXPECT_EQ(w.txtBreak[1]->text(), "100");
    EXPECT_FALSE(w.optBreak[0]->isChecked());
    EXPECT_EQ(w.LblStation->text(), "Top Music");
    EXPECT_EQ(w.lbStream->text(), "[Waiting for ICE Header]");
    EXPECT_EQ(w.lbGenre->text(), "[Unknown]");
    EXPECT_EQ(w.lbStore->text(), "0 KB");
    EXPECT_EQ(w.lbTime->text(), "0:00");
    EXPECT_TRUE(w.lblWaitScan->isHidden());
    EXPECT_FALSE(w.lbValid->isHidden());
    EXPECT_TRUE(w.lbInvalid->isHidden());
    EXPECT_EQ(w.cmdRecord->Caption(), "Record");
    EXPECT_FALSE(w.MonitorShown);
    EXPECT_EQ(w.width(), Px(120 + 6615 + 180));
    // The statistics timer runs even in an idle window, while the monitor's timer waits until its
    // panel is shown.
    EXPECT_TRUE(w.tmrStats.isActive());
    EXPECT_FALSE(w.tmrUpdate.isActive());
    EXPECT_TRUE(w.cmdStations->Enabled());
}

// Toggles the monitor twice to prove that width, panel position and timer all return to their
// starting state. A timer left running after the second click would keep updating a panel nobody
// sees.
TEST(RecordingWindow, MonitorPanelWidensAndNarrowsTheWindow)
{
    FrmQV w;
    w.cmdMonitor_Click();
    EXPECT_TRUE(w.MonitorShown);
    EXPECT_TRUE(w.cmdMonitor->Checked());
    EXPECT_EQ(w.width(), Px(5235 + w.MonitorLeft + 180));
    EXPECT_EQ(w.GFXMonitor->x(), Px(6840));
    EXPECT_TRUE(w.tmrUpdate.isActive());
    w.cmdMonitor_Click();
    EXPECT_FALSE(w.MonitorShown);
    EXPECT_EQ(w.width(), Px(120 + 6615 + 180));
    // The panel is put away by moving it past the left edge, so a negative x is what marks it as
    // closed.
    EXPECT_LT(w.GFXMonitor->x(), 0);
    EXPECT_FALSE(w.tmrUpdate.isActive());
    w.btShow_Click();
    // The caption names what the next click will show. The first click switches to the header, so
    // the button then offers the metadata.
    EXPECT_EQ(w.btShow->Caption(), "Show Metadata");
    w.btShow_Click();
    EXPECT_EQ(w.btShow->Caption(), "Show Header");
}

// Minutes do not roll over into hours: 7265 seconds is 121 * 60 + 5, shown as "121:05". Seconds
// are padded to two digits, minutes are not.
TEST(RecordingWindow, MakeTime)
{
    struct { int s; const char* t; } cases[] = {{0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {125, "2:05"}, {7265, "121:05"}};
    for (const auto& c : cases)
        EXPECT_EQ(FrmQV::MakeTime(c.s), c.t) << c.s;
}

// At 128 kbit/s a second of audio is 16,000 bytes. A 60-minute limit is 3600 seconds, so 3582
// seconds is exactly 99.5 % and rounds up, while 3581 is 99.47 % and stays at 99. For megabytes,
// 100 MB is 104,857,600 bytes and 99.5 % of that is 104,333,312, so one byte less gives 99.
TEST(RecordingWindow, StopPercentageAndLabels)
{
    struct Case {
        int option; // -1 none, 0 minutes, 1 megabytes
        QString limit;
        int bitrate;
        double audio;
        int percent;
    } cases[] = {
        {0, "60", 128, 3582.0 * 16000, 100},   // 99.5 % rounds to 100
        {0, "60", 128, 3581.0 * 16000, 99},
        {0, "600", 128, 35820.0 * 16000, 100},
        {-1, "100", 128, 104333312, 100},      // the megabyte limit applies without a selection
        {-1, "100", 128, 104333311, 99},
        {1, "abc", 128, 1e9, 0},               // a limit that does not convert stops nothing
        {0, "", 128, 1e9, 0},
        {0, "0", 128, 1e9, 0},
        {1, "-5", 128, 1e9, 0},
        {0, "60", 0, 1e9, 0},                  // no bit rate: the duration does not move
    };
    for (const auto& c : cases) {
        FrmQV w;
        if (c.option >= 0)
            w.optBreak[c.option]->setChecked(true);
        // Rows with option -1 and option 1 both write to the megabyte box, which lets the -1 rows
        // show that this limit counts with neither button checked.
        w.txtBreak[c.option == 0 ? 0 : 1]->setText(c.limit);
        auto& f = w.Client().Framer();
        // The framer's counters are set by hand in place of a stream, and the tick is then called
        // directly, so the result depends on these two values and the limit alone.
        f.StreamBitrate = c.bitrate;
        f.AudioBytes = c.audio;
        w.tmrStats_Timer();
        SCOPED_TRACE(c.limit.toStdString() + " " + std::to_string(c.audio));
        EXPECT_EQ(w.Bar->Text(), QString::number(c.percent) + "%");
        // The bar's value runs down from 100 while its text counts up: at 99 % the value is 1.
        EXPECT_EQ(w.Bar->Value(), 100 - c.percent);
    }
}

TEST(RecordingWindow, SizeTextOnlyWhileTheFilterPasses)
{
    FrmQV w;
    auto& f = w.Client().Framer();
    f.StreamBitrate = 128;
    f.MetaBlocks = 7;
    f.AudioBytes = 12800; // 12.5 KB
    f.RecordEnabled = true;
    w.tmrStats_Timer();
    EXPECT_EQ(w.lbStore->text(), "12.5 KB");
    EXPECT_EQ(w.lbTime->text(), "0:01"); // 12800 / 16000 = 0.8 s
    EXPECT_EQ(w.lbBitrate->text(), "128");
    EXPECT_EQ(w.lbPackets->text(), "7");
    f.RecordEnabled = false; // the filter rejects the title: the size text stays
    f.AudioBytes = 2.5 * 1024 * 1024;
    w.tmrStats_Timer();
    EXPECT_EQ(w.lbStore->text(), "12.5 KB");
    f.RecordEnabled = true;
    w.tmrStats_Timer();
    EXPECT_EQ(w.lbStore->text(), "2.5 MB");
}

// Uses click(), the path a user takes; checking one box must clear the other in both directions.
TEST(RecordingWindow, PowerBoxesExcludeEachOther)
{
    FrmQV w;
    w.ChkHibernate->click();
    EXPECT_TRUE(w.ChkHibernate->isChecked());
    w.ChkShutDown->click();
    EXPECT_TRUE(w.ChkShutDown->isChecked());
    EXPECT_FALSE(w.ChkHibernate->isChecked());
    w.ChkHibernate->click();
    EXPECT_FALSE(w.ChkShutDown->isChecked());
}

// Both labels are clicked, yet a single shell call is expected: the web address is opened and the
// file: address never reaches the shell. An empty address must also remove the underline and the
// stored target, or the label would still look like a link.
TEST(RecordingWindow, LinksOpenOnlyWebAddresses)
{
    FrmQV w;
    w.SetHyperlinkA("https://radio.example/");
    EXPECT_EQ(w.lbStream->Tag, "https://radio.example/");
    EXPECT_TRUE(w.lbStream->font().underline());
    EXPECT_EQ(w.lbStream->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    emit w.lbStream->Click();
    w.SetHyperlinkB("file:///etc/passwd");
    emit w.lbSong->Click();
    w.SetHyperlinkB("");
    EXPECT_TRUE(w.lbSong->Tag.isEmpty());
    EXPECT_FALSE(w.lbSong->font().underline());
    // Fatal on purpose, since the next line indexes the first entry.
    ASSERT_EQ(Shell::Calls().size(), 1);
    EXPECT_EQ(Shell::Calls()[0].target, "https://radio.example/");
}

TEST(RecordingWindow, SaveButtonTakesTheChosenFile)
{
    FrmQV w;
    // One path is queued for two clicks. The first click uses it up, and the second finds nothing
    // queued, which counts as a cancelled dialog.
    Dialogs::PushPath("/tmp/x/rec.mp3");
    w.btSave_Click();
    EXPECT_EQ(w.txtSave->text(), "/tmp/x/rec.mp3");
    ASSERT_EQ(Dialogs::ShownFileDialogs().size(), 1);
    EXPECT_TRUE(Dialogs::ShownFileDialogs()[0].save);
    EXPECT_EQ(Dialogs::ShownFileDialogs()[0].options.title, "Stream Save Location");
    w.btSave_Click(); // cancelled: unchanged
    EXPECT_EQ(w.txtSave->text(), "/tmp/x/rec.mp3");
}

TEST(RecordingWindow, CommandLineFillsTheWindowAndStartsLater)
{
    // Both globals must be in place before the window is built, because the constructor is what
    // applies them.
    CommandMode = true;
    CommandArgs = "-s ./%STATION%.mp3 -a http://127.0.0.1:9/live -w Top Music -n -xh -b 5 -m -v";
    FrmQV w;
    EXPECT_EQ(w.txtSave->text(), "./%STATION%.mp3");
    EXPECT_EQ(w.txtStream->text(), "http://127.0.0.1:9/live");
    // The station name is two words without quotes in the arguments, so a value has to run on to
    // the next option and not stop at the first space.
    EXPECT_EQ(w.LblStation->text(), "Top Music");
    EXPECT_TRUE(w.chkSingleSong->isChecked());
    EXPECT_TRUE(w.ChkHibernate->isChecked());
    EXPECT_TRUE(w.optBreak[1]->isChecked());
    EXPECT_EQ(w.txtBreak[1]->text(), "5");
    EXPECT_TRUE(w.MonitorShown);
    EXPECT_FALSE(w.cmdStations->Enabled());
    // Construction merely arms the timer; recording does not begin inside the constructor. The
    // test ends before the 3000 ms are up, so nothing connects to the address given.
    EXPECT_TRUE(w.tmrLaunch.isActive());
    EXPECT_EQ(w.tmrLaunch.interval(), 3000);
    EXPECT_TRUE(w.windowState() & Qt::WindowMinimized);
}

// An argument string with no usable option must neither arm the launch timer nor overwrite the
// default save name.
TEST(RecordingWindow, ShortCommandLineLeavesTheWindowIdle)
{
    CommandMode = true;
    CommandArgs = "-";
    FrmQV w;
    EXPECT_FALSE(w.tmrLaunch.isActive());
    EXPECT_EQ(w.txtSave->text(), ".\\%STATION%_%DATE%_%TIME%.mp3");
}

namespace {
// Records a local stream in a window until the stop limit ends it.
struct LimitRun {
    // The destructor's body runs before the members are destroyed, so the window goes away while
    // the server and the stream still exist.
    qvtest::IcyServer server;
    // With 1000 audio bytes per interval and 1000 bytes a second at 8 kbit/s, one interval is one
    // second of audio, which is why interval counts can be read as seconds.
    qvtest::IcyStream stream{1000};
    // The window may delete itself when a run ends. QPointer turns null at that moment, so tests
    // can wait for it and the destructor cannot delete the window twice.
    QPointer<FrmQV> w;

    // With intervals > 0 the stream of that many seconds comes at once and
    // the server closes it.
    void Start(bool shutDown, bool hibernate, int intervals = 0)
    {
        // A failed ASSERT returns from Start and not from the test that called it.
        ASSERT_TRUE(server.start());
        // 8 kbit/s: 1000 bytes a second; a one-minute limit is 60,000 bytes.
        stream.Header(8).Intervals(intervals > 0 ? intervals : 90, "StreamTitle='One';");
        // The default stream holds 90 intervals, 90,000 bytes, and so runs past the 60,000-byte
        // limit. It is sent in pieces, which lets the window's ticks see the amount grow; the
        // other form arrives whole and is closed by the server.
        if (intervals > 0)
            server.setScript(qvtest::IcyServer::Script().Send(stream.wire).Close());
        else
            server.setScript(qvtest::IcyServer::Script().Send(stream.wire, 4000, 5));
        w = new FrmQV();
        w->txtStream->setText(server.url("/live"));
        w->txtSave->setText("./limit.mp3");
        w->LblStation->setText("Limit");
        // Limit and power boxes are set before the recording starts. Callers pass at most one of
        // the two flags as true, since checking one box clears the other.
        w->optBreak[0]->setChecked(true);
        w->txtBreak[0]->setText("1");
        w->ChkShutDown->setChecked(shutDown);
        w->ChkHibernate->setChecked(hibernate);
        w->show();
        w->cmdRecord_Click();
    }
    // Needed for runs that leave the window open, such as hibernating ones; after a shutdown the
    // pointer is already null and there is nothing to delete.
    ~LimitRun()
    {
        if (w)
            delete w.data();
    }
};
} // namespace

TEST(RecordingWindow, LimitWithShutDownPowersOffAndCloses)
{
    auto* power = InstallFakePower();
    LimitRun run;
    run.Start(true, false);
    // A null pointer shows that the window has not just closed but has been deleted.
    ASSERT_TRUE(qvtest::WaitFor([&] { return run.w.isNull(); }, 10000));
    // The order matters: the privilege is raised before the exit call and dropped again after it.
    EXPECT_EQ(power->calls, (QStringList{"privilege on", "exit 12 0", "privilege off"}));
    const QByteArray file = ReadAll(modConst::RecordingsFolder() + "limit.mp3");
    // Stopped at the first tick from 99.5 % of the limit on.
    EXPECT_GE(file.size(), 59700);
    // The exact size depends on when the tick falls, so the file is compared with the equally long
    // start of the audio. Lost, repeated or foreign bytes, such as metadata, would still show up.
    EXPECT_EQ(file, run.stream.audio.left(file.size()));
}

// Unlike a shutdown, hibernating leaves the window in place, so it must be back in its idle state
// and ready to record again.
TEST(RecordingWindow, LimitWithHibernateStaysOpenAndIdle)
{
    auto* power = InstallFakePower();
    LimitRun run;
    run.Start(false, true);
    ASSERT_TRUE(qvtest::WaitFor([&] { return !power->calls.isEmpty(); }, 10000));
    EXPECT_EQ(power->calls, QStringList{"suspend 1 1 0"});
    ASSERT_FALSE(run.w.isNull());
    EXPECT_FALSE(run.w->IsRecording());
    EXPECT_EQ(run.w->cmdRecord->Caption(), "Record");
    EXPECT_TRUE(run.w->txtSave->isEnabled());
}

TEST(RecordingWindow, ReusedWindowStartsItsLimitFromZero)
{
    auto* power = InstallFakePower();
    LimitRun run;
    run.Start(false, true); // hibernate: the window stays for a second recording
    ASSERT_TRUE(qvtest::WaitFor([&] { return !power->calls.isEmpty(); }, 10000));
    ASSERT_FALSE(run.w.isNull());
    // The stop may come from 59,700 bytes on, which is 59.7 seconds and reaches 60 once rounded.
    // The check also proves that there is an old duration for the second recording to inherit.
    EXPECT_GE(run.w->StreamSeconds, 60);

    // The next stream announces no bit rate: it has no duration, so the
    // one-minute limit cannot come, least of all from the last recording's.
    qvtest::IcyStream quiet(1000);
    quiet.Header(0).Intervals(40, "StreamTitle='Two';");
    run.server.setScript(qvtest::IcyServer::Script().Send(quiet.wire, 4000, 5));
    run.w->txtSave->setText("./second.mp3");
    run.w->cmdRecord_Click();
    // A tick straight after the click, before the new stream has had time to deliver: a duration
    // left from the first recording would trigger the limit here.
    run.w->tmrStats_Timer();
    // 30,000 of the 40,000 bytes are awaited, so the next tick runs with plenty of audio received
    // and the connection still delivering.
    ASSERT_TRUE(qvtest::WaitFor([&] { return run.w->Client().Framer().AudioBytes >= 30000; }, 10000));
    run.w->tmrStats_Timer();
    EXPECT_TRUE(run.w->IsRecording());
    // Still the one call from the first recording; a second entry would mean the limit fired
    // again.
    EXPECT_EQ(power->calls.size(), 1);
    EXPECT_EQ(run.w->lbTime->text(), "0:00");
    EXPECT_EQ(run.w->lbBitrate->text(), "0");
    EXPECT_EQ(run.w->Bar->Text(), "0%");
}

// Ends the stream once by an orderly close and once by a reset. The label text tells the two
// apart, but both must return the window to idle and keep what was received.
TEST(RecordingWindow, EndOfTheStreamStopsTheRecording)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "dropped" : "closed");
        qvtest::IcyServer server;
        ASSERT_TRUE(server.start());
        qvtest::IcyStream stream(1000);
        // The 300 extra bytes leave the last interval unfinished, with no metadata block after
        // them, so the recorder cannot count on a full interval before writing.
        stream.Header().Intervals(6, "StreamTitle='Last';").Tail(qvtest::IcyStream::Audio(300, 9));
        // The pause gives the window time to read everything before the connection ends, since a
        // reset can discard data that has arrived but was not yet read.
        auto script = qvtest::IcyServer::Script().Send(stream.wire, 1500, 5).Pause(100);
        server.setScript(reset ? script.Abort() : script.Close());
        FrmQV w;
        w.txtStream->setText(server.url("/"));
        w.txtSave->setText("./end.mp3");
        w.cmdRecord_Click();
        ASSERT_TRUE(qvtest::WaitFor([&] { return !w.IsRecording(); }));
        EXPECT_EQ(w.lbStream->text(), reset ? "Connection to Radio Station lost." : "Radio Station closed the connection.");
        EXPECT_EQ(w.cmdRecord->Caption(), "Record");
        EXPECT_TRUE(w.txtSave->isEnabled());
        EXPECT_EQ(ReadAll(modConst::RecordingsFolder() + "end.mp3"), stream.audio);
    }
}

// A refused action must not pass unnoticed: a normal window stays open and shows the reason, while
// a command-line run ends with exit code 1. The refused shutdown still has to drop the privilege
// it raised.
TEST(RecordingWindow, RefusedPowerActionIsShown)
{
    struct Case {
        bool shutDown;
        bool commandMode;
        QStringList calls;
        QString text;
    } cases[] = {
        {true, false, {"privilege on", "exit 12 0", "privilege off"}, "The system refused to shut down."},
        {false, false, {"suspend 1 1 0"}, "The system refused to hibernate."},
        {true, true, {"privilege on", "exit 12 0", "privilege off"}, "The system refused to shut down."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.commandMode ? " (command line)" : ""));
        // A new fake for each case starts with an empty calls list, so the wait below cannot be
        // satisfied by the previous case.
        auto* power = InstallFakePower();
        power->exitResult = false;
        power->suspendResult = false;
        CommandMode = c.commandMode;
        // The wait further down looks for a count above zero, so an end recorded earlier must not
        // remain.
        platform::ResetTerminator();
        LimitRun run;
        run.Start(c.shutDown, !c.shutDown);
        ASSERT_TRUE(qvtest::WaitFor([&] { return !power->calls.isEmpty(); }, 10000));
        EXPECT_EQ(power->calls, c.calls);
        if (c.commandMode) {
            // The run ends all the same, as a failure.
            ASSERT_TRUE(qvtest::WaitFor([&] { return platform::EndProcessCount() > 0; }));
            EXPECT_EQ(platform::ExitCode(), 1);
            continue;
        }
        ASSERT_FALSE(run.w.isNull());
        EXPECT_TRUE(run.w->isVisible());
        EXPECT_EQ(run.w->lbStream->text(), c.text);
        EXPECT_FALSE(run.w->IsRecording());
    }
    // CommandMode is a global and would otherwise carry over into windows built later.
    CommandMode = false;
}

// The whole stream arrives at once and the server closes, so the end can come before any tick has
// compared the amount with the limit. The end of the stream must therefore check it too: 90
// seconds is past the one-minute limit and counts as success with a shutdown, 30 seconds is not
// and exits with 1.
TEST(RecordingWindow, StreamThatEndsPastTheLimitWasStoppedByIt)
{
    struct Case {
        int seconds; // of audio the station sends before it closes
        QStringList calls;
        int exitCode;
    } cases[] = {
        {90, {"privilege on", "exit 12 0", "privilege off"}, 0},
        {30, {}, 1}, // short of the limit: no power action, a failed run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto* power = InstallFakePower();
        modStation::ResetForTests(); // the program may end again
        CommandMode = true;
        platform::ResetTerminator();
        LimitRun run;
        run.Start(true, false, c.seconds);
        ASSERT_TRUE(qvtest::WaitFor([&] { return platform::EndProcessCount() > 0; }, 10000));
        EXPECT_EQ(power->calls, c.calls);
        EXPECT_EQ(platform::ExitCode(), c.exitCode);
        // All the audio received is kept, even the part past the limit: the 90-second case expects
        // 90,000 bytes and not 60,000.
        EXPECT_EQ(ReadAll(modConst::RecordingsFolder() + "limit.mp3"), run.stream.audio);
    }
    CommandMode = false;
}

// With neither power box checked, reaching the limit in command mode still has to end the program.
TEST(RecordingWindow, CommandModeWindowEndsTheProgramAfterTheLimit)
{
    InstallFakePower();
    CommandMode = true;
    LimitRun run;
    run.Start(false, false);
    ASSERT_TRUE(qvtest::WaitFor([&] { return platform::EndProcessCount() > 0; }, 10000));
    // Either outcome will do: the window may be deleted already or just hidden when the process
    // end is recorded.
    EXPECT_TRUE(run.w.isNull() || !run.w->isVisible());
}

// setChecked() emits toggled but not clicked, so the exclusion has to hold without a click. The
// command line and other code set the boxes this way.
TEST(RecordingWindow, PowerBoxesSetFromCodeExcludeEachOtherToo)
{
    FrmQV w;
    w.ChkShutDown->setChecked(true);
    w.ChkHibernate->setChecked(true);
    EXPECT_FALSE(w.ChkShutDown->isChecked());
}

TEST(RecordingWindow, ListenButtonOpensAListeningWindowOnTheStream)
{
    FrmQV w;
    w.txtStream->setText("http://127.0.0.1:9/listen");
    w.LblStation->setText("Night Jazz");
    w.cmdListen_Click();
    // The click only starts a timer and the listening window opens later, hence the wait for a
    // visible one.
    EXPECT_TRUE(w.TimerListen.isActive());
    ASSERT_TRUE(qvtest::WaitFor([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<FrmListen*>(top) && top->isVisible())
                return true;
        return false;
    }));
    FrmListen* listen = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<FrmListen*>(top))
            listen = l;
    ASSERT_NE(listen, nullptr);
    EXPECT_EQ(listen->StreamURL, "http://127.0.0.1:9/listen");
    EXPECT_EQ(listen->stationName, "Night Jazz");
    EXPECT_EQ(listen->ARow, -1);
    // The timer must stop once it has fired, or it would go on opening windows.
    EXPECT_FALSE(w.TimerListen.isActive());
    listen->close();
}

// Follows one recording from the overwrite question to the finished file. Three intervals of 2000
// bytes give 6000 bytes of audio, which is the amount waited for before the labels are read.
TEST(RecordingWindow, RecordingFillsLabelsAndMonitorAndAsksBeforeOverwriting)
{
    qvtest::IcyServer server;
    ASSERT_TRUE(server.start());
    qvtest::IcyStream stream(2000);
    stream.Header(64, "Monitor FM", "Ambient", "http://monitor.example/");
    stream.Intervals(3, "StreamTitle='Calm';StreamUrl='http://monitor.example/calm';");
    // In pieces: the arrival that completes the header frames nothing.
    server.setScript(qvtest::IcyServer::Script().Send(stream.wire, 500, 5));

    QDir().mkpath(modConst::RecordingsFolder());
    QFile existing(modConst::RecordingsFolder() + "mon.mp3");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();

    FrmQV w;
    w.txtStream->setText(server.url("/"));
    w.txtSave->setText("./mon.mp3");
    w.cmdMonitor_Click();
    // Queued before the click because the question is asked and answered inside it. Refusing must
    // leave both the idle state and the old file's content as they were.
    Dialogs::PushAnswer(Dialogs::vbNo); // keep the old file: back to idle
    w.cmdRecord_Click();
    ASSERT_EQ(Dialogs::ShownBoxes().size(), 1);
    EXPECT_EQ(Dialogs::ShownBoxes()[0].text, "Warning! This file already exists. Overwrite it?");
    EXPECT_EQ(Dialogs::ShownBoxes()[0].icon(), Dialogs::vbExclamation);
    EXPECT_FALSE(w.IsRecording());
    EXPECT_EQ(ReadAll(modConst::RecordingsFolder() + "mon.mp3"), "old");

    Dialogs::PushAnswer(Dialogs::vbYes);
    w.cmdRecord_Click();
    EXPECT_TRUE(w.IsRecording());
    EXPECT_EQ(w.cmdRecord->Caption(), "Stop");
    EXPECT_FALSE(w.txtSave->isEnabled());
    ASSERT_TRUE(qvtest::WaitFor([&] { return w.Client().Framer().MetaBlocks >= 1 && w.Client().Framer().AudioBytes >= 6000; }));
    // Both ticks are called by hand so that the labels reflect the framer at this moment and not
    // at the last timer event.
    w.tmrStats_Timer();
    w.tmrUpdate_Timer();
    EXPECT_EQ(w.lbStream->text(), "Monitor FM");
    EXPECT_EQ(w.lbStream->Tag, "http://monitor.example/");
    EXPECT_EQ(w.lbSong->text(), "Calm");
    EXPECT_EQ(w.lbSong->Tag, "http://monitor.example/calm");
    EXPECT_EQ(w.lbGenre->text(), "Ambient");
    EXPECT_EQ(w.lbBitrate->text(), "64");
    // The count is 1 although three intervals were sent, all under the same title.
    EXPECT_EQ(w.lbPackets->text(), "1");
    EXPECT_EQ(w.txtMeta->toPlainText(), "StreamTitle='Calm';StreamUrl='http://monitor.example/calm';");
    EXPECT_EQ(w.lbSyncStat->text(), "0 bytes have been discarded in 0 resyncs. ");
    // Only the end of the text is fixed; the amount in front of it depends on how much has
    // arrived.
    EXPECT_TRUE(w.lbDCache->text().endsWith(" bytes / 64000 bytes"));
    EXPECT_FALSE(w.lbValid->isHidden());
    w.btShow_Click();
    w.tmrUpdate_Timer();
    EXPECT_TRUE(w.txtMeta->toPlainText().startsWith("HTTP/1.0 200 OK") || w.txtMeta->toPlainText().startsWith("ICY 200 OK"));
    w.cmdRecord_Click();
    EXPECT_FALSE(w.IsRecording());
    EXPECT_TRUE(w.txtSave->isEnabled());
    // Equality with the audio proves two things: nothing of "old" remains, and headers and
    // metadata were kept out of the file.
    EXPECT_EQ(ReadAll(modConst::RecordingsFolder() + "mon.mp3"), stream.audio);
}

TEST(RecordingWindow, SongAndFilterSignShowAsTheTitlesCome)
{
    qvtest::IcyServer server;
    ASSERT_TRUE(server.start());
    qvtest::IcyStream first(1000), second(1000);
    // Only the first stream gets a header. The second is bare intervals, so its bytes continue the
    // first on the same connection.
    first.Header().Intervals(2, "StreamTitle='Jazz Hour';");
    second.Intervals(2, "StreamTitle='Remix Hour';");
    // The arrival that completes the header frames nothing, so the header
    // comes alone; the second title comes well after the first.
    const qsizetype head = first.wire.indexOf("\r\n\r\n") + 4;
    server.setScript(qvtest::IcyServer::Script()
                         .Send(first.wire.left(head))
                         .Pause(50)
                         .Send(first.wire.mid(head))
                         .Pause(300)
                         .Send(second.wire));
    FrmQV w;
    w.txtStream->setText(server.url("/"));
    w.txtSave->setText("./filter.mp3");
    // "Remix Hour" contains "mix" and "Jazz Hour" does not, so the waiting sign must show for the
    // first title and vanish with the second.
    w.txtScanSong->setText("mix");
    w.cmdRecord_Click();
    auto& f = w.Client().Framer();
    // Read as soon as each block is framed, without any timer in between.
    ASSERT_TRUE(qvtest::WaitFor([&] { return f.MetaBlocks >= 1; }));
    EXPECT_EQ(w.lbSong->text(), "Jazz Hour");
    EXPECT_FALSE(w.lblWaitScan->isHidden());
    ASSERT_TRUE(qvtest::WaitFor([&] { return f.Song() == "Remix Hour"; }));
    EXPECT_EQ(w.lbSong->text(), "Remix Hour");
    EXPECT_TRUE(w.lblWaitScan->isHidden());
    w.cmdRecord_Click(); // the toggle clears the song
    EXPECT_EQ(w.lbSong->text(), "");
}

TEST(RecordingWindow, TwoWindowsOnOneFileNameKeepBothRecordings)
{
    qvtest::IcyServer server;
    ASSERT_TRUE(server.start());
    qvtest::IcyStream first(1000), second(1000);
    first.Header(8).Intervals(30, "StreamTitle='First';");
    // A different seed keeps the two recordings' audio apart, so bytes that landed in the wrong
    // file would fail the comparison.
    second.nextSeed = 500;
    second.Header(8).Intervals(10, "StreamTitle='Second';");
    server.setRoute("/first", qvtest::IcyServer::Script().Send(first.wire, 1001, 10).Close());
    server.setRoute("/second", qvtest::IcyServer::Script().Send(second.wire, 1001, 10).Close());
    FrmQV a, b;
    a.txtStream->setText(server.url("/first"));
    b.txtStream->setText(server.url("/second"));
    a.txtSave->setText("./same.mp3");
    b.txtSave->setText("./same.mp3");
    a.cmdRecord_Click();
    // 5000 of 30,000 bytes are in, so the first window is certain to have its file open and in use
    // when the second one starts.
    ASSERT_TRUE(qvtest::WaitFor([&] { return a.Client().Framer().AudioBytes >= 5000; }));
    // The first window's file is in use: the second one neither asks to
    // replace it nor writes into it.
    b.cmdRecord_Click();
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
    ASSERT_TRUE(qvtest::WaitFor([&] { return !a.IsRecording() && !b.IsRecording(); }));
    EXPECT_EQ(ReadAll(modConst::RecordingsFolder() + "same.mp3"), first.audio);
    // The second recording moves to a numbered name, and each file must hold its own stream in
    // full.
    EXPECT_EQ(ReadAll(modConst::RecordingsFolder() + "same (2).mp3"), second.audio);

    // Once it is closed, the name is asked about as ever.
    Dialogs::PushAnswer(Dialogs::vbNo);
    b.txtStream->setText(server.url("/first"));
    b.cmdRecord_Click();
    ASSERT_EQ(Dialogs::ShownBoxes().size(), 1);
    EXPECT_FALSE(b.IsRecording());
}
