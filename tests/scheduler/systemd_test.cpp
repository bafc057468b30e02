// Scheduled tasks as systemd user units, written to the test's own unit
// folder; systemctl is a fake that records its calls. No test here reaches
// a running systemd.
#include "platform/clock.h"
#include "platform/error.h"
#include "scheduler/schedule.h"
#include "scheduler/systemdbackend.h"
#include "scheduler/unitfile.h"
#include "support/testenv.h"
#include "scheduler_tools.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

using namespace scheduler;
using qvtest::ErrorOf;

namespace {

// Fixture that runs the real SystemdBackend against a fixed clock, a unit folder of the test's own
// and a fake systemctl. Tests act through Schedule and Task, then look at two results: the unit
// files on disk, by way of Service() and Timer(), and the recorded systemctl calls, by way of
// Calls().
class SystemdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Half an hour before midnight, so a task set one hour ahead starts at 00:30 on
        // 2024-03-06. Code that moved only the time and not the date would show in the expected
        // texts.
        clock.now = QDateTime(QDate(2024, 3, 5), QTime(23, 30));
        platform::Clock::SetInstance(&clock);
        options.unitDir = UnitFolder();
        options.executable = "/opt/quorvane/bin/quorvane";
        options.systemctlPath = "/usr/bin/systemctl";
        options.rmPath = "/usr/bin/rm";
        options.environment.insert("DISPLAY", ":0");
        options.environment.insert("XAUTHORITY", "/home/u/.Xauthority");
        options.runner = runner;
        // The factory copies options each time it is called, not here, so a test can still change
        // the executable or the runner before a backend is made. It captures this, so it must not
        // stay installed after the fixture is gone.
        SetSchedulerFactory([this] { return std::make_shared<SystemdBackend>(options); });
    }
    void TearDown() override
    {
        // The factory and the clock instance are global and both refer to members of this fixture.
        // Left in place they would dangle once the test object is destroyed.
        SetSchedulerFactory({});
        platform::Clock::SetInstance(nullptr);
    }

    // Runs really exist for systemd-analyze verify.
    void UseRealProgram() { options.executable = QCoreApplication::applicationFilePath(); }
    // The bare file name that tasks give as their application. It follows options.executable, so
    // after UseRealProgram() it names the test binary, and UseRealProgram() has to run before a
    // task is filled in.
    QString Program() const { return QFileInfo(options.executable).fileName(); }

    // A task the way the recording window makes one.
    std::shared_ptr<Task> Recording(Schedule& s, const QString& station, const QString& name)
    {
        // CreateTask already writes a service file and reloads systemd, before there is a trigger.
        // The Save() at the end writes the units again, now with a timer, which is why a recording
        // causes two daemon-reload calls.
        auto task = s.CreateTask(name);
        task->setApplicationName(Program());
        task->setCreator("Quorvane");
        // The station goes in without quotes, so "Top Music" becomes the two arguments "Top" and
        // "Music". Tests that compare the command join the words with blanks again.
        task->setCommandLine("-s .\\%STATION%_%DATE%_%TIME%.mp3 -a http://127.0.0.1:8000/live -w " + station + " -n -t 90 -v");
        task->setComment("Recording from " + station);
        task->setWorkingDirectory(qvtest::ProgramFolder() + "/");
        task->setFlags(9219);
        auto t = task->Triggers().Add();
        // One value serves both setters: the begin day takes its date, 2024-03-06, and the start
        // time its clock time, 00:30.
        const QDateTime at = clock.now.addSecs(3600);
        t->setBeginDay(at);
        t->setStartTime(at);
        t->setTriggerType(TASK_TIME_TRIGGER_ONCE);
        task->SetAccountInfo(CurrentAccount(), "");
        task->Save();
        return task;
    }

    // A backend made on the spot from the current options maps the task name to its path. The text
    // comes from disk, not from any state held by the Schedule under test.
    QString Service(const QString& name) const { return Read(SystemdBackend(options).ServicePath(name)); }
    QString Timer(const QString& name) const { return Read(SystemdBackend(options).TimerPath(name)); }
    static QString Read(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives a visible marker instead of an empty string, so a
        // failed comparison shows that the file was absent and not merely empty.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    }
    // The calls since the last look, each as one line without "--user".
    QStringList Calls()
    {
        // Reading the calls also clears them, so each look covers what happened since the one
        // before. A test that does not care about earlier calls has to call this once to drop
        // them. Arguments are joined with blanks, so the borders between arguments are not visible
        // in the result.
        QStringList lines;
        for (const QStringList& c : runner->calls) {
            EXPECT_EQ(c.value(0), "--user");
            lines << c.mid(1).join(' ');
        }
        runner->calls.clear();
        return lines;
    }

    platform::FakeClock clock;
    // Shared with options.runner, so a new answer set here in the middle of a test also reaches
    // backends that already exist.
    std::shared_ptr<FakeSystemctlRunner> runner = std::make_shared<FakeSystemctlRunner>();
    SystemdOptions options;
};


// The result of a systemctl that did start and came to an end. A default SystemctlResult stands
// for one that never started, so started has to be set here even for failing exit codes.
SystemctlResult Answer(int exitCode, const QString& out = QString(), const QString& err = QString())
{
    SystemctlResult r;
    r.started = true;
    r.exitCode = exitCode;
    r.out = out;
    r.err = err;
    return r;
}

// The file name form of "Top Music_2024-03-05_23-30": lower case, with blanks and hyphens written
// as systemd's \x20 and \x2d escapes. The hyphen after the prefix stays plain. The doubled
// backslashes belong to the C++ literal; the name on disk has single ones.
const char* const kUnitName = "quorvane-top\\x20music_2024\\x2d03\\x2d05_23\\x2d30";

} // namespace

TEST_F(SystemdTest, RecordingTaskUnits)
{
    Schedule s;
    Recording(s, "Top Music", "Top Music_2024-03-05_23-30");
    const QString dir = options.unitDir + "/";
    const QString unitName = QString::fromLatin1(kUnitName);
    // Inside the quoted words of an Exec line systemd reads backslash as an escape and % as a
    // specifier, so both appear doubled there. The unit name contains no %, so below only its
    // backslashes are doubled.
    const QString quotedDir = QString(dir).replace("\\", "\\\\").replace("%", "%%");
    const QString wd = qvtest::ProgramFolder() + "/";
    // The X- keys, which systemd ignores, carry the task's own fields for reading back; the
    // [Service] part is what systemd runs. A oneshot service counts as starting for as long as its
    // program runs, so the run limit is a start timeout: 259200000 ms is 72 hours. The two
    // ExecStopPost lines disable the timer first and then delete both files, and their leading "-"
    // lets a failure pass.
    EXPECT_EQ(Service("Top Music_2024-03-05_23-30").toStdString(),
              ("# A scheduled task of Quorvane.\n"
               "\n[Unit]\n"
               "Description=Recording from Top Music\n"
               "X-Quorvane-Name=Top Music_2024-03-05_23-30\n"
               "X-Quorvane-ApplicationName=quorvane\n"
               "X-Quorvane-Creator=Quorvane\n"
               "X-Quorvane-Comment=Recording from Top Music\n"
               "X-Quorvane-Account=" + CurrentAccount() + "\n"
               "X-Quorvane-Flags=9219\n"
               "X-Quorvane-Priority=32\n"
               "X-Quorvane-ErrorRetry=0 0\n"
               "X-Quorvane-IdleWait=10 60\n"
               "X-Quorvane-Trigger=type=0 begin=2024-03-06 end=0000-00-00 start=00:30 duration=0 interval=0 flags=0 data=0,0,0 random=0\n"
               "\n[Service]\n"
               "Type=oneshot\n"
               "ExecStart=\"/opt/quorvane/bin/quorvane\" \"-s\" \".\\\\%%STATION%%_%%DATE%%_%%TIME%%.mp3\" \"-a\" "
               "\"http://127.0.0.1:8000/live\" \"-w\" \"Top\" \"Music\" \"-n\" \"-t\" \"90\" \"-v\"\n"
               "WorkingDirectory=" + wd + "\n"
               "Environment=\"DISPLAY=:0\"\n"
               "Environment=\"XAUTHORITY=/home/u/.Xauthority\"\n"
               "Environment=\"QT_QPA_PLATFORM=xcb;offscreen\"\n"
               "TimeoutStartSec=259200000ms\n"
               "ExecStopPost=-\"/usr/bin/systemctl\" \"--user\" \"--no-reload\" \"disable\" \"" +
               QString(unitName).replace("\\", "\\\\") + ".timer\"\n"
               "ExecStopPost=-\"/usr/bin/rm\" \"-f\" \"--\" \"" + quotedDir + QString(unitName).replace("\\", "\\\\") +
               ".timer\" \"" + quotedDir + QString(unitName).replace("\\", "\\\\") + ".service\"\n")
                  .toStdString());
    // A single run is one full date and time. AccuracySec=1s replaces systemd's default of a
    // minute, by which a start could be late, and Persistent=false means that a run missed while
    // the timer was inactive is not made up later.
    EXPECT_EQ(Timer("Top Music_2024-03-05_23-30").toStdString(),
              "# A scheduled task of Quorvane.\n"
              "\n[Unit]\nDescription=Recording from Top Music\n"
              "\n[Timer]\nOnCalendar=2024-03-06 00:30:00\nAccuracySec=1s\nPersistent=false\n"
              "\n[Install]\nWantedBy=timers.target\n");
    // Service() asks the backend for the path, so it would follow any naming scheme. This pins the
    // real name on disk.
    EXPECT_TRUE(QFileInfo::exists(dir + unitName + ".service"));
    // Created (no triggers yet: no timer), then saved with its trigger.
    EXPECT_EQ(Calls(), (QStringList{"daemon-reload", "daemon-reload", "enable --now " + unitName + ".timer"}));
}

TEST_F(SystemdTest, EveryTriggerFormIsWrittenExactly)
{
    // A begin date needs up to three expressions: the rest of its month, the rest of its year and
    // the years after. For "monthly by date", bits 0 and 30 are days 1 and 31, and 0x804 is March
    // and December. The day mask is stored as two 16-bit halves, 1 and 16384. March 2024 gets only
    // day 31, because day 1 lies before the 6th. For "last Sat", March can name days 25..31, while
    // later months count the last seven days from their end with ~07/1.
    struct Case {
        const char* what;
        std::function<void(Trigger&)> set;
        QString trigger;
        QStringList calendar;
    } cases[] = {
        {"daily", [](Trigger& t) { t.setTriggerType(1); t.setDaily_Interval(1); },
         "type=1 begin=2024-03-06 end=0000-00-00 start=14:35 duration=0 interval=0 flags=0 data=1,0,0 random=0",
         {"2024-03-06/1 14:35:00", "2024-04/1-* 14:35:00", "2025/1-*-* 14:35:00"}},
        {"weekly", [](Trigger& t) { t.setTriggerType(2); t.setWeekly_Interval(1); t.setWeekly_DaysOfTheWeek(0x22); },
         "type=2 begin=2024-03-06 end=0000-00-00 start=14:35 duration=0 interval=0 flags=0 data=1,34,0 random=0",
         {"Mon,Fri 2024-03-06/1 14:35:00", "Mon,Fri 2024-04/1-* 14:35:00", "Mon,Fri 2025/1-*-* 14:35:00"}},
        {"monthly by date", [](Trigger& t) { t.setTriggerType(3); t.setMonthlyDate_Day(0x40000001); t.setMonthlyDate_Months(0x804); },
         "type=3 begin=2024-03-06 end=0000-00-00 start=14:35 duration=0 interval=0 flags=0 data=1,16384,2052 random=0",
         {"2024-03-31 14:35:00", "2024-12-01,31 14:35:00", "2025/1-03,12-01,31 14:35:00"}},
        {"third Wed", [](Trigger& t) { t.setTriggerType(4); t.setMonthlyDOW_Week(3); t.setMonthlyDOW_DaysOfTheWeek(0x8); t.setMonthlyDOW_Months(0xFFF); },
         "type=4 begin=2024-03-06 end=0000-00-00 start=14:35 duration=0 interval=0 flags=0 data=3,8,4095 random=0",
         {"Wed 2024-03-15..21 14:35:00", "Wed 2024-04/1-15..21 14:35:00", "Wed 2025/1-*-15..21 14:35:00"}},
        {"last Sat", [](Trigger& t) { t.setTriggerType(4); t.setMonthlyDOW_Week(5); t.setMonthlyDOW_DaysOfTheWeek(0x40); t.setMonthlyDOW_Months(0xFFF); },
         "type=4 begin=2024-03-06 end=0000-00-00 start=14:35 duration=0 interval=0 flags=0 data=5,64,4095 random=0",
         {"Sat 2024-03-25..31 14:35:00", "Sat 2024-04/1~07/1 14:35:00", "Sat 2025/1-*~07/1 14:35:00"}},
    };
    UseRealProgram();
    Schedule s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto task = s.CreateTask(c.what);
        task->setApplicationName(Program());
        auto t = task->Triggers().Add();
        t->setBeginDay(QDateTime(QDate(2024, 3, 6), QTime()));
        // Only the clock time counts here. The date 1899-12-30 is the zero day of OLE dates and
        // must not disturb the begin day set above.
        t->setStartTime(QDateTime(QDate(1899, 12, 30), QTime(14, 35)));
        c.set(*t);
        task->Save();
        const unit::UnitFile service = unit::UnitFile::Parse(Service(c.what));
        const unit::UnitFile timer = unit::UnitFile::Parse(Timer(c.what));
        EXPECT_EQ(service.Values("Unit", "X-Quorvane-Trigger"), QStringList{c.trigger});
        EXPECT_EQ(timer.Values("Timer", "OnCalendar").join(" | ").toStdString(), c.calendar.join(" | ").toStdString());
        EXPECT_FALSE(service.Has("Service", "ExecStopPost")); // not to be deleted when done
        // The text checks above run everywhere; only this extra check depends on the installed
        // tool. The skip therefore comes after the loop, when every case has already been
        // compared.
        if (!qvtest::SystemdAnalyze().isEmpty()) {
            QString output;
            SystemdBackend b(options);
            EXPECT_TRUE(qvtest::VerifyUnits({b.ServicePath(c.what), b.TimerPath(c.what)}, &output)) << output.toStdString();
        }
    }
    if (qvtest::SystemdAnalyze().isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed: units not verified";
}

TEST_F(SystemdTest, HostileStationNames)
{
    UseRealProgram();
    // Each name tries another way to break a unit file or its path: shell syntax and %, a line
    // break that would start a second ExecStart, a climb out of the folder, a backslash at the
    // end, control characters and quotes. The 300 symbols take 900 bytes in UTF-8, more than the
    // 255 a file name can usually have, so the full name has to be kept inside the file.
    const QStringList stations = {
        "$(rm -rf ~) 100% \"Hits\"",
        "Line\nExecStart=/bin/sh -c evil\rX",
        "../../../../tmp/escape",
        "back\\slash\\",
        "tab\tand 'quotes' ; | & > <",
        QString(300, QChar(0x263A)),
        "Ünïcødé Ràdiø",
        QString::fromUtf8("\u00a0Radio\u2028"), // blanks that are not ASCII
    };
    // ExecStart is itself an allowed key, so an extra ExecStart line made from a station name
    // would pass this list. The count of ExecStart values further down catches that case.
    const QStringList allowedKeys = {"Description", "Type", "ExecStart", "WorkingDirectory", "Environment", "TimeoutStartSec",
                                     "ExecStopPost", "OnCalendar", "AccuracySec", "Persistent", "WantedBy"};
    Schedule s;
    for (const QString& station : stations) {
        SCOPED_TRACE(station.left(40).toStdString());
        const QString name = station + "_2024-03-05_23-30";
        Recording(s, station, name);
        SystemdBackend b(options);
        for (const QString& path : {b.ServicePath(name), b.TimerPath(name)}) {
            EXPECT_EQ(QFileInfo(path).path(), options.unitDir);
            const QString text = Read(path);
            for (const QString& line : text.split('\n')) {
                // The text is already split at line feeds, so any control character found here,
                // such as a tab or a carriage return, was written raw instead of escaped.
                for (const QChar c : line)
                    EXPECT_FALSE(c.unicode() < 0x20 || c.unicode() == 0x7F) << line.toStdString();
                if (line.isEmpty() || line.startsWith('#') || line.startsWith('['))
                    continue;
                const QString key = line.section('=', 0, 0);
                EXPECT_TRUE(allowedKeys.contains(key) || key.startsWith("X-Quorvane-")) << line.toStdString();
                // A backslash at the end of a line makes systemd join the next line to it, which
                // would swallow the following key.
                EXPECT_FALSE(line.endsWith('\\')) << line.toStdString();
            }
        }
        const unit::UnitFile service = unit::UnitFile::Parse(Service(name));
        ASSERT_EQ(service.Values("Service", "ExecStart").size(), 1);
        QStringList words;
        ASSERT_TRUE(unit::SplitWords(service.Value("Service", "ExecStart"), &words, true));
        EXPECT_EQ(words.value(0), options.executable);
        // Joining with single blanks must give back the exact command, so tabs, line breaks and
        // Unicode blanks have to stay inside their words, and quote marks have to survive as
        // ordinary characters.
        EXPECT_EQ(words.mid(1).join(' '), "-s .\\%STATION%_%DATE%_%TIME%.mp3 -a http://127.0.0.1:8000/live -w " + station + " -n -t 90 -v");
        if (!qvtest::SystemdAnalyze().isEmpty()) {
            QString output;
            EXPECT_TRUE(qvtest::VerifyUnits({b.ServicePath(name), b.TimerPath(name)}, &output)) << output.toStdString();
        }
    }
    // Nothing was written outside the unit folder.
    QDirIterator it(qvtest::Home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_TRUE(path.startsWith(options.unitDir + "/quorvane-")) << path.toStdString();
    }
    // Read back, every name and command comes back as it was.
    Schedule again;
    // A new Schedule knows the tasks only from the files. An equal count also shows that no two of
    // these names ended up in the same file.
    again.Refresh();
    ASSERT_EQ(again.Count(), stations.size());
    for (const QString& station : stations) {
        auto task = again.Job(station + "_2024-03-05_23-30");
        EXPECT_EQ(task->Name(), station + "_2024-03-05_23-30");
        EXPECT_EQ(task->Comment(), "Recording from " + station);
        EXPECT_TRUE(task->CommandLine().contains(" -w " + station + " -n"));
    }
    // Names that differ only in letter case are one task.
    EXPECT_EQ(ErrorOf([&] { s.CreateTask(QString("ÜNÏCØDÉ RÀDIØ_2024-03-05_23-30")); }).number, HR_FILE_EXISTS);
}

TEST_F(SystemdTest, TasksReadBackWhole)
{
    TaskData d;
    d.name = "Everything %n \\ \"quoted\"\n";
    d.applicationName = "quorvane";
    // Double blanks, %h, $HOME and quote marks must come back letter for letter, neither expanded
    // nor tidied up.
    d.parameters = "-w  two  blanks %h $HOME \"q\" -v";
    d.comment = " comment\twith tab ";
    d.creator = "Someone";
    d.workingDirectory = "/opt/100% quorvane/";
    d.account = CurrentAccount();
    d.flags = TASK_FLAG_INTERACTIVE | TASK_FLAG_RUN_IF_CONNECTED_TO_INTERNET;
    d.priority = 0x40;
    d.maxRunTime = 5000;
    d.errorRetryCount = 3;
    d.errorRetryInterval = 65535;
    d.idleMinutes = 0;
    d.idleDeadline = 7;
    TASK_TRIGGER once = DefaultTrigger(QDateTime(QDate(2024, 3, 6), QTime(0, 30)));
    TASK_TRIGGER monthly = DefaultTrigger(QDateTime(QDate(2024, 3, 6), QTime(23, 59)));
    monthly.TriggerType = TASK_TIME_TRIGGER_MONTHLYDATE;
    // Days 1 to 31 need only bits 0 to 30, and the twelve months only 12 of the 16 bits set below.
    // The surplus bits must be read back too, so the stored trigger is the raw value and not one
    // worked out from the calendar lines.
    monthly.setMonthlyDays(0xFFFFFFFF);
    monthly.Type[2] = 0xFFFF;
    TASK_TRIGGER off = once;
    // A disabled trigger is still part of the task and has to be stored and read back with its
    // other fields.
    off.rgFlags = TASK_TRIGGER_FLAG_DISABLED;
    off.wRandomMinutesInterval = 17;
    d.triggers = {once, monthly, off};

    SystemdBackend b(options);
    // Zero and kInfinite are the special limits beside an ordinary one. Each round stores over the
    // same task, so an old limit left behind would show as a difference.
    for (uint32_t maxRun : {5000u, 0u, kInfinite}) {
        d.maxRunTime = maxRun;
        b.Store(d, QString());
        EXPECT_EQ(b.Load(d.name), d) << maxRun;
    }
    // A copy saved to a named file is that file only: nothing takes effect.
    runner->calls.clear();
    const QString copy = qvtest::Home() + "/copy.service";
    d.comment = "the copy";
    // The second argument names the file to write; an empty one, as above, means the task's own
    // units. The copy carries the same task name, yet loading by that name below must still give
    // the old comment.
    b.Store(d, copy);
    EXPECT_TRUE(runner->calls.isEmpty());
    EXPECT_TRUE(Read(copy).contains("X-Quorvane-Comment=the copy\n"));
    EXPECT_EQ(b.Load(d.name).comment, " comment\twith tab ");

    // Damaged files are not tasks.
    QFile damaged(b.ServicePath(d.name));
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    // The x makes the flags unreadable as a number. Loading has to fail then, rather than go on
    // with some default flags.
    const QByteArray text = damaged.readAll().replace("X-Quorvane-Flags=", "X-Quorvane-Flags=x");
    damaged.close();
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(text);
    damaged.close();
    EXPECT_EQ(ErrorOf([&] { b.Load(d.name); }).number, SCHED_E_INVALID_TASK);
    EXPECT_EQ(ErrorOf([&] { b.Load("missing"); }).number, HR_FILE_NOT_FOUND);
}

TEST_F(SystemdTest, SystemctlCallsThroughATasksLife)
{
    Schedule s;
    auto task = s.CreateTask("T");
    EXPECT_EQ(Calls(), QStringList{"daemon-reload"});
    task->setApplicationName("quorvane");
    auto t = task->Triggers().Add();
    t->setBeginDay(clock.now.addDays(1));
    task->Save();
    // The reload comes before enable, because systemd must have read the new timer file before it
    // can start it.
    EXPECT_EQ(Calls(), (QStringList{"daemon-reload", "enable --now quorvane-t.timer"}));

    task->setFlags(TASK_FLAG_DISABLED);
    task->Save();
    EXPECT_EQ(Calls(), (QStringList{"daemon-reload", "disable --now quorvane-t.timer"}));
    EXPECT_TRUE(QFileInfo::exists(options.unitDir + "/quorvane-t.timer"));

    // No run times left: the timer is switched off before its file goes.
    task->setFlags(0);
    task->Triggers().Remove(1);
    task->Save();
    EXPECT_EQ(Calls(), (QStringList{"disable --now quorvane-t.timer", "daemon-reload"}));
    EXPECT_FALSE(QFileInfo::exists(options.unitDir + "/quorvane-t.timer"));

    // Run() starts the service directly and needs no timer. Starting a oneshot service normally
    // waits until its program ends, so without --no-block the call would last as long as the
    // recording.
    task->Run();
    EXPECT_EQ(Calls(), QStringList{"start --no-block quorvane-t.service"});

    runner->answer = [](const QStringList&) {
        // A oneshot service is "activating" while its program runs, so this state, and not
        // "active", has to count as running.
        return Answer(0, "ActiveState=activating\nExecMainStartTimestamp=@1709681400\nExecMainStatus=0\n");
    };
    EXPECT_EQ(task->Status(), SCHED_S_TASK_RUNNING);
    EXPECT_EQ(task->LastRunTime(), QDateTime::fromSecsSinceEpoch(1709681400));
    EXPECT_EQ(Calls().value(0), "show --timestamp=unix --property=ActiveState,ExecMainStartTimestamp,ExecMainStatus quorvane-t.service");
    task->Terminate();
    // Index 1, because one call comes before the stop. With an inactive unit, further down,
    // Terminate() reports that the task is not running.
    EXPECT_EQ(Calls().value(1), "stop quorvane-t.service");

    // An empty start time means no known run, which is reported as the zero date 1899-12-30. The
    // exit code is still taken from ExecMainStatus.
    runner->answer = [](const QStringList&) { return Answer(0, "ActiveState=inactive\nExecMainStartTimestamp=\nExecMainStatus=3\n"); };
    EXPECT_EQ(task->ExitCode(), 3);
    EXPECT_EQ(task->LastRunTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(ErrorOf([&] { task->Terminate(); }).number, SCHED_E_TASK_NOT_RUNNING);
    runner->answer = {};
    Calls();

    // The lower-case name finds the task created as "T". Its timer went earlier, so there is
    // nothing to disable and a reload is enough.
    s.Delete("t");
    EXPECT_EQ(Calls(), QStringList{"daemon-reload"});
    EXPECT_FALSE(QFileInfo::exists(options.unitDir + "/quorvane-t.service"));
    EXPECT_EQ(ErrorOf([&] { s.Job("T"); }).number, platform::ErrInvalidCall);
}

TEST_F(SystemdTest, OneShotTasksDeleteThemselvesWhenDone)
{
    Schedule s;
    // Makes a task with one trigger per hour given, all on the next day, and returns the number of
    // its ExecStopPost lines: 2 when the service removes itself after its run, 0 when it does not.
    auto make = [&](const QString& name, uint32_t flags, QVector<int> hours, int32_t type = 0) {
        auto task = s.CreateTask(name);
        task->setApplicationName("quorvane");
        task->setFlags(int32_t(flags));
        for (int h : hours) {
            auto t = task->Triggers().Add();
            t->setBeginDay(clock.now.addDays(1));
            t->setStartTime(QDateTime(QDate(1899, 12, 30), QTime(h, 0)));
            t->setTriggerType(type);
            if (type == TASK_TIME_TRIGGER_DAILY)
                t->setDaily_Interval(1);
        }
        task->Save();
        return int(unit::UnitFile::Parse(Service(name)).Values("Service", "ExecStopPost").size());
    };
    EXPECT_EQ(make("one", TASK_FLAG_DELETE_WHEN_DONE, {1}), 2);
    EXPECT_EQ(make("same time twice", TASK_FLAG_DELETE_WHEN_DONE, {1, 1}), 2);
    // Removal after the 01:00 run would take the 02:00 run with it, so the service gets no such
    // lines. Two triggers at the same time, as above, make only one run and keep them.
    EXPECT_EQ(make("two", TASK_FLAG_DELETE_WHEN_DONE, {1, 2}), 0);
    EXPECT_EQ(make("daily", TASK_FLAG_DELETE_WHEN_DONE, {1}, TASK_TIME_TRIGGER_DAILY), 0);
    EXPECT_EQ(make("kept", 0, {1}), 0);

    // Once both runs of "two" have passed, the next listing deletes it.
    clock.now = clock.now.addDays(2);
    runner->answer = [](const QStringList& args) {
        return Answer(0, args.contains("show") ? "ActiveState=inactive\n" : QString());
    };
    s.Refresh();
    // Five tasks were made. The three with the delete flag and no run left are gone, including the
    // two whose own removal commands never ran under the fake. "daily" still has runs ahead, and
    // "kept" is past but lacks the flag.
    EXPECT_EQ(s.Count(), 2);
    EXPECT_FALSE(QFileInfo::exists(SystemdBackend(options).ServicePath("two")));
    EXPECT_EQ(s.Job("kept")->Name(), "kept");
    EXPECT_EQ(s.Job("daily")->Name(), "daily");
}

TEST_F(SystemdTest, FailuresAreTheSchedulersErrors)
{
    Schedule s;
    auto task = s.CreateTask("T");
    task->setApplicationName("quorvane");
    auto t = task->Triggers().Add();
    t->setBeginDay(clock.now.addDays(1));
    const QString before = Service("T");
    Calls();

    // Triggers without an exact calendar form are refused, not run at other times.
    struct Refused {
        const char* reason;
        // The rows change the same trigger one after another, so their order matters: "end date"
        // first clears the repetition and "idle" clears the end date flag. Otherwise the earlier
        // reason could be reported again. An interval of two days is refused because day steps in
        // a calendar expression start afresh each month.
        std::function<void()> set;
    } refused[] = {
        {"interval", [&] { t->setTriggerType(1); t->setDaily_Interval(2); }},
        {"repetition", [&] { t->setTriggerType(0); t->setDuration(60); t->setInterval(10); }},
        {"end date", [&] { t->setDuration(0); t->setInterval(0); t->setEndDay(clock.now.addDays(9)); t->setFlags(TASK_TRIGGER_FLAG_HAS_END_DATE); }},
        {"idle", [&] { t->setFlags(0); t->setTriggerType(TASK_EVENT_TRIGGER_ON_IDLE); }},
    };
    for (const Refused& r : refused) {
        r.set();
        const platform::Error e = ErrorOf([&] { task->Save(); });
        EXPECT_EQ(e.number, E_INVALIDARG) << r.reason;
        EXPECT_TRUE(e.description.contains(QString("trigger 1 has no exact calendar form: ") + r.reason)) << e.description.toStdString();
    }
    // Refusal comes before any write or systemctl call, so the stored task remains as it was.
    EXPECT_EQ(Service("T"), before);
    EXPECT_TRUE(Calls().isEmpty());

    // The trigger is valid again, so the errors that follow come from the program and the folder.
    // Each field is put right before the next one is made wrong.
    t->setTriggerType(0);
    task->setApplicationName("");
    EXPECT_EQ(ErrorOf([&] { task->Save(); }).number, SCHED_E_TASK_NOT_READY);
    task->setApplicationName("no-such-program-anywhere");
    EXPECT_EQ(ErrorOf([&] { task->Save(); }).number, HR_FILE_NOT_FOUND);
    task->setApplicationName("quorvane.exe"); // this program, as it is known elsewhere
    task->setWorkingDirectory("relative/folder");
    EXPECT_EQ(ErrorOf([&] { task->Save(); }).number, HR_DIRECTORY);
    task->setWorkingDirectory("/ends/in\\");
    EXPECT_EQ(ErrorOf([&] { task->Save(); }).number, HR_DIRECTORY);
    task->setWorkingDirectory("");

    // A missing or failing systemd is the scheduler service not running.
    struct Broken {
        const char* what;
        SystemctlResult answer;
        // The last two rows both end with exit code 1. Only the error text separates a manager
        // that cannot be reached from one that answered and refused.
        int32_t code;
    } broken[] = {
        {"not started", SystemctlResult{}, SCHED_E_SERVICE_NOT_RUNNING},
        {"timed out", [] { SystemctlResult r = Answer(-1); r.timedOut = true; return r; }(), SCHED_E_SERVICE_NOT_RUNNING},
        {"no bus", Answer(1, "", "Failed to connect to bus: No medium found\n"), SCHED_E_SERVICE_NOT_RUNNING},
        {"refused", Answer(1, "", "Failed to enable unit: Unit file quorvane-t.timer is masked.\n"), E_FAIL},
    };
    for (const Broken& b : broken) {
        runner->answer = [answer = b.answer](const QStringList&) { return answer; };
        const platform::Error e = ErrorOf([&] { task->Save(); });
        EXPECT_EQ(e.number, b.code) << b.what;
        // The fake gives the same answer to every call, so saving stops at its first one, the
        // reload, and the message has to name that command.
        EXPECT_TRUE(e.description.contains("systemctl --user daemon-reload")) << e.description.toStdString();
    }
    EXPECT_TRUE(ErrorOf([&] { task->Save(); }).description.contains("is masked"));

    // The runner the program has before it installs the real one refuses.
    options.runner = nullptr;
    // With no runner in the options, the backend falls back to this global one. TearDown() does
    // not reset it, so the test has to clear it again at the end.
    SetSystemctlRunner(nullptr);
    Schedule unreachable;
    EXPECT_EQ(ErrorOf([&] { unreachable.CreateTask("U"); }).number, SCHED_E_SERVICE_NOT_RUNNING);
    // It left nothing behind: the name is free once systemd answers.
    EXPECT_FALSE(QFileInfo::exists(SystemdBackend(options).ServicePath("U")));
    SetSystemctlRunner(runner);
    runner->answer = nullptr;
    EXPECT_EQ(Schedule().CreateTask("U")->Name(), "U");
    SetSystemctlRunner(nullptr);

    // Only this computer's tasks.
    EXPECT_EQ(ErrorOf([&] { s.setTargetComputer("\\\\elsewhere"); }).number, HR_BAD_NETPATH);
    // An empty name selects this computer, and reading it back gives a name with the two leading
    // backslashes.
    s.setTargetComputer("");
    EXPECT_TRUE(s.TargetComputer().startsWith("\\\\"));
}

TEST(SystemctlRunner, RunsAProgramAndStopsItAtTheTimeOut)
{
    // Real programs here, not the fake. The sleep would last 30 seconds, so returning after 200 ms
    // shows that the runner gave up waiting. A timed-out program still counts as started, unlike
    // the unknown program at the end.
    const SystemctlResult slow = MakeProcessRunner("sleep")->Run({"30"}, 200);
    EXPECT_TRUE(slow.started);
    EXPECT_TRUE(slow.timedOut);
    const SystemctlResult out = MakeProcessRunner("echo")->Run({"out"}, 5000);
    EXPECT_FALSE(out.timedOut);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_EQ(out.out, "out\n");
    const SystemctlResult failed = MakeProcessRunner("cat")->Run({"/no/such/file"}, 5000);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains("/no/such/file"));
    EXPECT_FALSE(MakeProcessRunner("no-such-program-anywhere")->Run({}, 1000).started);
}
