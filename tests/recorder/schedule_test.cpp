// The recording window's Schedule button: the task it makes, the questions
// it asks, and the scheduled command run as systemd would run it.
#include "app/globals.h"
#include "controls/candybutton.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/shell.h"
#include "recorder/frmqv.h"
#include "scheduler/schedulerbackend.h"
#include "scheduler/systemdbackend.h"
#include "scheduler/taskproperties.h"
#include "scheduler/unitfile.h"
#include "support/testenv.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Runs the Schedule button against a fake systemctl and a fixed clock, so that unit files are
// really written but no timer is started on the machine. Tests queue their answers before the
// click, then parse the unit files and look at the dialogs shown.
class ScheduleButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppTitle = "Quorvane";
        // Half past eleven at night makes the hour added by the button cross midnight, so the date
        // has to change as well.
        clock.now = QDateTime(QDate(2024, 3, 5), QTime(23, 30));
        platform::Clock::SetInstance(&clock);
        scheduler::SetSystemctlRunner(runner);
    }
    void TearDown() override
    {
        // These settings are global to the process. They are undone here because a test can leave
        // early through a failed ASSERT.
        scheduler::SetSystemctlRunner(nullptr);
        platform::SetExecutablePathOverride(QString());
        platform::Clock::SetInstance(nullptr);
    }

    // The unit file of a task, parsed.
    static scheduler::unit::UnitFile Unit(const QString& taskName, const char* suffix)
    {
        QFile f(scheduler::UnitFolder() + "/" + scheduler::unit::UnitBaseName(taskName) + suffix);
        // ASSERT cannot be used in a function that returns a value. After a failed open the parsed
        // text is empty, and the caller's checks fail too.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        return scheduler::unit::UnitFile::Parse(QString::fromUtf8(f.readAll()));
    }

    static QStringList ExecStart(const scheduler::unit::UnitFile& service)
    {
        QStringList words;
        EXPECT_TRUE(scheduler::unit::SplitWords(service.Value("Service", "ExecStart"), &words, true));
        return words;
    }

    platform::FakeClock clock;
    // Shared with the scheduler, so a test can change the answers and read the recorded calls
    // while the scheduler is using the same object.
    std::shared_ptr<scheduler::FakeSystemctlRunner> runner = std::make_shared<scheduler::FakeSystemctlRunner>();
};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST_F(ScheduleButton, CreatesAOneShotTaskAnHourAhead)
{
    FrmQV w;
    w.LblStation->setText("Top Music");
    w.txtStream->setText("http://127.0.0.1:8000/live");
    w.chkSingleSong->setChecked(true);
    w.optBreak[0]->setChecked(true);
    w.txtBreak[0]->setText("90");
    QString shownTriggers;
    // The script runs while the properties dialog is open, so it has to be queued before the
    // click. The cast throws if a different dialog appears, and accept() lets the click go on.
    Dialogs::PushDialogScript([&](QDialog& d) {
        shownTriggers = dynamic_cast<scheduler::FrmTaskProperties&>(d).Shown("Triggers");
        d.accept();
    });
    Dialogs::PushAnswer(Dialogs::vbNo);
    w.cmdSchedule->Click();

    // Scheduled at 23:30 on 5 March: the task runs at 00:30 on 6 March.
    const QString name = "Top Music_2024-03-05_23-30";
    const auto service = Unit(name, ".service");
    EXPECT_EQ(Unit(name, ".timer").Values("Timer", "OnCalendar"), QStringList{"2024-03-06 00:30:00"});
    EXPECT_EQ(shownTriggers, "At 00:30 on 2024-03-06");
    // The station is passed as separate words after -w, so "Top Music" takes up two arguments. The
    // reader has to join them up to the next switch.
    EXPECT_EQ(ExecStart(service), (QStringList{platform::ExecutablePath(), "-s", ".\\%STATION%_%DATE%_%TIME%.mp3", "-a",
                                              "http://127.0.0.1:8000/live", "-w", "Top", "Music", "-n", "-t", "90", "-v"}));
    EXPECT_EQ(service.Value("Service", "WorkingDirectory"), qvtest::ProgramFolder() + "/");
    EXPECT_EQ(service.Value("Unit", "X-Quorvane-Name"), name);
    EXPECT_EQ(service.Value("Unit", "X-Quorvane-ApplicationName"), QFileInfo(platform::ExecutablePath()).fileName() + ".exe");
    EXPECT_EQ(service.Value("Unit", "X-Quorvane-Creator"), "Quorvane");
    EXPECT_EQ(service.Value("Unit", "X-Quorvane-Comment"), "Recording from Top Music");
    EXPECT_EQ(service.Value("Unit", "X-Quorvane-Flags"), "9219");
    EXPECT_EQ(service.Value("Unit", "X-Quorvane-Account"), scheduler::CurrentAccount());
    EXPECT_EQ(service.Values("Service", "ExecStopPost").size(), 2); // deleted when done

    ASSERT_EQ(Dialogs::ShownDialogs().size(), 1);
    ASSERT_EQ(Dialogs::ShownBoxes().size(), 1);
    EXPECT_EQ(Dialogs::ShownBoxes()[0].text, "Do you wish open Task Scheduler?");
    EXPECT_EQ(Dialogs::ShownBoxes()[0].buttons, Dialogs::vbYesNo);
    EXPECT_EQ(Dialogs::ShownBoxes()[0].title, "Quorvane");
    EXPECT_TRUE(Shell::Calls().isEmpty());
}

TEST_F(ScheduleButton, YesOpensTheUnitFolder)
{
    FrmQV w;
    Dialogs::PushAnswer(Dialogs::vbYes);
    w.cmdSchedule_Click();
    ASSERT_EQ(Shell::Calls().size(), 1);
    EXPECT_EQ(Shell::Calls()[0].kind, "folder");
    // canonicalFilePath() resolves links and is empty for a path that does not exist, so this also
    // needs the unit folder to be there.
    EXPECT_EQ(Shell::Calls()[0].target, QFileInfo(scheduler::UnitFolder()).canonicalFilePath());
    // Only folders open that way.
    EXPECT_FALSE(Shell::OpenFolder(qvtest::Home() + "/missing"));
    // A file that exists is refused like a missing or a relative path, and a refused call leaves
    // no entry in Calls().
    EXPECT_FALSE(Shell::OpenFolder(QV_TEST_BIN_DIR "/quorvane"));
    EXPECT_FALSE(Shell::OpenFolder("relative"));
    EXPECT_EQ(Shell::Calls().size(), 1);
}

TEST_F(ScheduleButton, FailuresBeforeAndAfterTheTaskExists)
{
    FrmQV w;
    // Without systemd the task cannot be made: the click ends quietly.
    scheduler::SetSystemctlRunner(nullptr);
    w.cmdSchedule_Click();
    EXPECT_TRUE(Dialogs::ShownDialogs().isEmpty());
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());

    // Once it exists, a failing step (here the timer's start) is skipped and
    // the properties and the question still follow.
    clock.now = clock.now.addSecs(60);
    scheduler::SetSystemctlRunner(runner);
    // The fake systemctl always starts, but returns 1 for calls that contain "enable" and 0 for
    // the others.
    runner->answer = [](const QStringList& args) {
        scheduler::SystemctlResult r;
        r.started = true;
        r.exitCode = args.contains("enable") ? 1 : 0;
        r.err = "Failed to enable unit";
        return r;
    };
    Dialogs::PushAnswer(Dialogs::vbNo);
    w.cmdSchedule_Click();
    EXPECT_EQ(Dialogs::ShownDialogs().size(), 1);
    EXPECT_EQ(Dialogs::ShownBoxes().size(), 1);
    // Shows that the failing step was really attempted. value(1) yields an empty string for a call
    // with fewer arguments, where an index would be out of range.
    EXPECT_TRUE(std::any_of(runner->calls.begin(), runner->calls.end(), [](const QStringList& c) { return c.value(1) == "enable"; }));
}

// The command a scheduled recording runs, started the way its service would
// start it, records the stream exactly; a hostile station name stays text.
// The display it was scheduled on is gone: it draws offscreen instead.
TEST_F(ScheduleButton, ScheduledCommandRecords)
{
    // This is the socket of X display :97. If a server listened there, the recording would find a
    // display and the offscreen case would not be tested.
    if (QFileInfo::exists("/tmp/.X11-unix/X97"))
        GTEST_SKIP() << "display :97 exists here";
    const QString program = QStringLiteral(QV_TEST_BIN_DIR "/quorvane");
    const QString tool = QStringLiteral(QV_TEST_BIN_DIR "/../tools/icy_server_main");
    if (!QFileInfo(tool).isExecutable())
        GTEST_SKIP() << "icy_server_main is not built";
    const QString sent = qvtest::Home() + "/sent.bin";
    QProcess server;
    // The 1,200,000 bytes asked for exceed the limit of one megabyte, 1,048,576 bytes, so the
    // recording has to end through its own limit. The server leaves what it sent in a file for the
    // comparison at the end.
    server.start(tool, {"--metaint", "8192", "--bitrate", "128", "--title-every", "40", "--bytes", "1200000", "--expect", sent,
                        "--connections", "1"});
    ASSERT_TRUE(server.waitForStarted(5000));
    ASSERT_TRUE(server.waitForReadyRead(10000));
    // The server announces its port in its first line, as "port N". The address below takes the
    // number from the sixth character on.
    const QByteArray first = server.readLine().trimmed();
    ASSERT_TRUE(first.startsWith("port ")) << first.constData();

    // Makes the unit start the built program; the path of the running process would be that of the
    // test.
    platform::SetExecutablePathOverride(program);
    // The session the recording is scheduled from.
    const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY"), qpa = qgetenv("QT_QPA_PLATFORM");
    qputenv("DISPLAY", ":97");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("QT_QPA_PLATFORM");
    // A destructor restores the variables even when an ASSERT leaves the test early. A null value
    // means the variable was not set, which differs from being set to nothing.
    struct Restore {
        QByteArray display, wayland, qpa;
        ~Restore()
        {
            for (auto [name, value] : {std::pair{"DISPLAY", display}, {"WAYLAND_DISPLAY", wayland}, {"QT_QPA_PLATFORM", qpa}}) {
                if (value.isNull())
                    qunsetenv(name);
                else
                    qputenv(name, value);
            }
        }
    } restore{display, wayland, qpa};
    FrmQV w;
    // Holds characters with a meaning to a shell or to systemd: $, %, quotes and blanks. All of
    // them must come back from the unit file as plain text.
    const QString station = "$(rm -rf ~) 100% \"Hits\"";
    w.LblStation->setText(station);
    w.txtSave->setText("./%STATION%.mp3");
    w.txtStream->setText("http://127.0.0.1:" + QString::fromLatin1(first.mid(5)) + "/");
    w.optBreak[1]->setChecked(true);
    w.txtBreak[1]->setText("1");
    Dialogs::PushAnswer(Dialogs::vbNo);
    w.cmdSchedule_Click();

    const auto service = Unit(station + "_2024-03-05_23-30", ".service");
    const QStringList words = ExecStart(service);
    ASSERT_GE(words.size(), 2);
    EXPECT_EQ(words[0], program);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so that the value checked further down can only come from the unit's own Environment
    // lines, which are laid over this base.
    env.remove("QT_QPA_PLATFORM");
    env.insert("HOME", qvtest::Home());
    env.insert("XDG_DATA_HOME", qvtest::DataHome());
    env.insert("XDG_CONFIG_HOME", qvtest::ConfigHome());
    env.insert("QUORVANE_POWER_LOG", qvtest::Home() + "/power.log");
    for (const QString& value : service.Values("Service", "Environment")) {
        QStringList entry;
        ASSERT_TRUE(scheduler::unit::SplitWords(value, &entry, false));
        ASSERT_EQ(entry.size(), 1);
        // Splits at the first equals sign only, so a value that contains others stays whole.
        env.insert(entry[0].section('=', 0, 0), entry[0].section('=', 1));
    }
    EXPECT_EQ(env.value("DISPLAY"), ":97");
    // Qt tries the platforms in this order. Nothing answers on :97, so xcb fails and offscreen is
    // used.
    EXPECT_EQ(env.value("QT_QPA_PLATFORM"), "xcb;offscreen");

    QProcess run;
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(service.Value("Service", "WorkingDirectory"));
    // The words go to the program directly, with no shell between, so "$(rm" is never run as a
    // command.
    run.start(words[0], words.mid(1));
    ASSERT_TRUE(run.waitForStarted(5000));
    ASSERT_TRUE(qvtest::WaitFor([&] { return run.state() == QProcess::NotRunning; }, 30000)) << "the recording did not end";
    EXPECT_EQ(run.exitCode(), 0);
    server.waitForFinished(5000);
    if (server.state() != QProcess::NotRunning)
        server.kill();

    // The station name ends at the first word that looks like a switch.
    const QByteArray file = ReadAll(qvtest::DataHome() + "/PelmoQuorvane/Rec/$(rm.mp3");
    EXPECT_GE(file.size(), 1043333); // 99.5 % of one megabyte
    // The recording stops before the stream does, so it has to equal the beginning of what was
    // sent.
    EXPECT_EQ(file, ReadAll(sent).left(file.size()));
    EXPECT_FALSE(QFile::exists(qvtest::Home() + "/power.log"));
}
