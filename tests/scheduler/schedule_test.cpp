// Schedule, Task, Triggers and Trigger over the in-memory back end.
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "scheduler/fakebackend.h"
#include "scheduler/schedule.h"
#include "scheduler/taskproperties.h"
#include "scheduler_tools.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace scheduler;
using qvtest::ErrorOf;

namespace {

// Puts Schedule on top of a fake back end that the test holds as well, so stored tasks, recorded
// calls and planned failures can be reached from both sides.
class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Half an hour before midnight, so a run at 00:30 belongs to the next day.
        clock.now = QDateTime(QDate(2024, 3, 5), QTime(23, 30));
        platform::Clock::SetInstance(&clock);
        // Hands out the same fake each time, so what one Schedule stores remains visible to the
        // test and to a second Schedule.
        SetSchedulerFactory([this] { return fake; });
    }
    void TearDown() override
    {
        // The factory captured `this` and must not outlive the fixture.
        SetSchedulerFactory({});
        platform::Clock::SetInstance(nullptr);
    }

    // A stored task with one trigger.
    void Store(const QString& name, uint32_t flags, const TASK_TRIGGER& t)
    {
        TaskData d;
        d.name = name;
        d.applicationName = "quorvane";
        d.flags = flags;
        d.triggers = {t};
        // Written straight into the store, so no call is recorded. The key is case-folded, which
        // is why tests look tasks up in lower case while d.name keeps its spelling.
        fake->tasks.insert(name.toCaseFolded(), d);
    }

    platform::FakeClock clock;
    std::shared_ptr<FakeBackend> fake = std::make_shared<FakeBackend>();
};


TASK_TRIGGER Once(const QDateTime& at) { return DefaultTrigger(at); }

} // namespace

TEST_F(ScheduleTest, CreateFindAndDelete)
{
    // The creator of a new task is taken from the application name, so it is set before
    // CreateTask.
    QCoreApplication::setApplicationName("Quorvane");
    Schedule s;
    EXPECT_EQ(s.Count(), 0);
    auto task = s.CreateTask("Top Music");
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(task->Name(), "Top Music");
    EXPECT_EQ(task->Creator(), "Quorvane");
    EXPECT_EQ(fake->calls, (QStringList{"NewWorkItem Top Music", "Store Top Music"}));
    EXPECT_EQ(fake->tasks.value("top music").creator, "Quorvane"); // stored at once
    EXPECT_EQ(s.Job("TOP MUSIC"), task);
    // Positions count from 1. With one task in the list, 2 is the first one outside it.
    EXPECT_EQ(s.Job(1), task);
    EXPECT_EQ(ErrorOf([&] { s.Job(2); }).number, platform::ErrSubscript);
    EXPECT_EQ(ErrorOf([&] { s.Job("Other"); }).number, platform::ErrInvalidCall);

    // The same name in another case is the same task: nothing is added.
    fake->calls.clear();
    EXPECT_EQ(ErrorOf([&] { s.CreateTask("top MUSIC"); }).number, HR_FILE_EXISTS);
    EXPECT_EQ(s.Count(), 1);
    // The scheduler refuses the name in the first step, so no Store follows and the existing task
    // is not overwritten.
    EXPECT_EQ(fake->calls, QStringList{"NewWorkItem top MUSIC"});

    // Deleting a position outside the list changes nothing; a name is found
    // in any case and deleted as "<name>.job".
    EXPECT_EQ(ErrorOf([&] { s.Delete(2); }).number, platform::ErrSubscript);
    s.Delete("top music");
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(fake->calls.last(), "Delete Top Music.job");
    EXPECT_TRUE(fake->tasks.isEmpty());
}

TEST_F(ScheduleTest, RefreshListsWhatTheSchedulerHasAndSkipsFailures)
{
    Store("A", 0, Once(clock.now.addDays(1)));
    Store("b", 0, Once(clock.now.addDays(1)));
    // Nothing is stored under "Broken", so the enumerator names it but loading it fails.
    fake->enumNames = {"A.job", "b.job", "Broken.job"};
    Schedule s;
    s.Refresh();
    ASSERT_EQ(s.Count(), 3);
    EXPECT_EQ(s.Job(1)->Name(), "A");
    EXPECT_EQ(s.Job("B")->ApplicationName(), "quorvane");
    EXPECT_EQ(s.Job("B")->Triggers().Count(), 1);
    EXPECT_TRUE(fake->calls.contains("Load b"));
    // Listed under its name, though it could not be opened.
    EXPECT_EQ(ErrorOf([&] { s.Job("broken")->ApplicationName(); }).number, 91);
    // Deleting it asks the scheduler for "<name>.job"; its failure keeps it listed.
    EXPECT_EQ(ErrorOf([&] { s.Delete("broken"); }).number, HR_FILE_NOT_FOUND);
    EXPECT_EQ(fake->calls.last(), "Delete Broken.job");
    EXPECT_EQ(s.Count(), 3);

    // The enumerator failing on its second call: the list as far as it got.
    fake->enumFailAt = 1;
    s.Refresh();
    EXPECT_EQ(s.Count(), 1);
    // Without an enumerator: an empty list, no failure.
    fake->failures["Enum"] = E_FAIL;
    s.Refresh();
    EXPECT_EQ(s.Count(), 0);
}

TEST_F(ScheduleTest, RefreshDeletesFinishedTasksThatAskForIt)
{
    Store("Done", TASK_FLAG_DELETE_WHEN_DONE, Once(clock.now.addSecs(-3600)));
    Store("Later", TASK_FLAG_DELETE_WHEN_DONE, Once(clock.now.addSecs(3600)));
    Store("Keep", 0, Once(clock.now.addSecs(-3600)));
    // Its start time is past and it asks for deletion, just like "Done"; the running state set
    // below is what saves it.
    Store("Running", TASK_FLAG_DELETE_WHEN_DONE, Once(clock.now.addSecs(-60)));
    fake->states["running"].running = true;
    Schedule s;
    s.Refresh();
    // Of four tasks one goes. "Later" still has a run ahead, "Keep" lacks the flag and "Running"
    // is not finished.
    EXPECT_EQ(s.Count(), 3);
    EXPECT_TRUE(fake->calls.contains("Delete Done.job"));
    EXPECT_FALSE(fake->tasks.contains("done"));
    EXPECT_EQ(ErrorOf([&] { s.Job("Done"); }).number, platform::ErrInvalidCall);
    for (const char* kept : {"Later", "Keep", "Running"})
        EXPECT_EQ(s.Job(kept)->Name(), kept);
}

TEST_F(ScheduleTest, TaskMembersChangeTheTaskUntilItIsSaved)
{
    Schedule s;
    auto task = s.CreateTask("T");
    task->setApplicationName("quorvane");
    task->setCommandLine("-s x -v");
    task->setFlags(9219);
    // -1 stands for no limit: it is stored as the unsigned kInfinite and read back as -1.
    task->setMaxRunTime(-1);
    task->SetIdleWait(5, -2);
    int16_t minutes = 0, deadline = 0;
    task->GetIdleWait(minutes, deadline);
    EXPECT_EQ(minutes, 5);
    EXPECT_EQ(deadline, -2);
    EXPECT_EQ(task->MaxRunTime(), -1);
    // CreateTask stored the task once, but later changes stay in the object until Save.
    EXPECT_EQ(fake->tasks.value("t").parameters, ""); // not stored yet

    // Save writes every trigger's copy back first.
    auto trigger = task->Triggers().Add();
    // The day is taken from the first value and the hour and minute from the second. 09:09, the
    // year 2000 and the 50 seconds are all dropped, which leaves 2024-03-06 00:30 as the next run.
    trigger->setBeginDay(QDateTime(QDate(2024, 3, 6), QTime(9, 9)));
    trigger->setStartTime(QDateTime(QDate(2000, 1, 1), QTime(0, 30, 50)));
    // The trigger was changed without a call to its own Update, so Save has to collect the change.
    task->Save();
    const TaskData stored = fake->tasks.value("t");
    EXPECT_EQ(stored.parameters, "-s x -v");
    EXPECT_EQ(stored.flags, 9219u);
    EXPECT_EQ(stored.maxRunTime, kInfinite);
    ASSERT_EQ(stored.triggers.size(), 1);
    EXPECT_EQ(stored.triggers[0].wBeginDay, 6);
    EXPECT_EQ(stored.triggers[0].wStartMinute, 30);
    EXPECT_EQ(task->NextRunTime(), QDateTime(QDate(2024, 3, 6), QTime(0, 30)));

    // A named file receives a copy; the task's own stays as it was.
    task->setComment("changed");
    task->Save("/tmp/copy.job");
    EXPECT_EQ(fake->calls.last(), "Copy T /tmp/copy.job");
    EXPECT_EQ(fake->copies.value("/tmp/copy.job").comment, "changed");
    EXPECT_EQ(fake->tasks.value("t").comment, "");

    // A failing scheduler call is the member's error.
    fake->failures["Store T"] = E_ACCESSDENIED;
    EXPECT_EQ(ErrorOf([&] { task->Save(); }).number, E_ACCESSDENIED);
    fake->failures["State T"] = SCHED_E_SERVICE_NOT_RUNNING;
    EXPECT_EQ(ErrorOf([&] { task->Status(); }).number, SCHED_E_SERVICE_NOT_RUNNING);
}

TEST_F(ScheduleTest, AccountIsTheCurrentUserWithoutPassword)
{
    Schedule s;
    auto task = s.CreateTask("T");
    EXPECT_EQ(ErrorOf([&] { task->GetAccountInfo(); }).number, SCHED_E_ACCOUNT_INFORMATION_NOT_SET);
    EXPECT_EQ(ErrorOf([&] { task->SetAccountInfo(CurrentAccount(), "secret"); }).number, E_INVALIDARG);
    EXPECT_EQ(ErrorOf([&] { task->SetAccountInfo("someone-else", ""); }).number, SCHED_E_ACCOUNT_NAME_NOT_FOUND);
    EXPECT_EQ(ErrorOf([&] { task->SetAccountInfo("", ""); }).number, SCHED_E_ACCOUNT_NAME_NOT_FOUND);
    // The three refused attempts must not leave a half-set account behind.
    EXPECT_EQ(ErrorOf([&] { task->GetAccountInfo(); }).number, SCHED_E_ACCOUNT_INFORMATION_NOT_SET);
    task->SetAccountInfo(CurrentAccount(), "");
    EXPECT_EQ(task->GetAccountInfo(), CurrentAccount());
    EXPECT_FALSE(CurrentAccount().isEmpty());
}

TEST_F(ScheduleTest, StatusValues)
{
    const QDateTime now = clock.now;
    // The base case, with a program and a trigger for tomorrow. Each variant below differs from
    // it, or from another variant, in one point, so the status can be put down to that point.
    TaskData ready;
    ready.name = "T";
    ready.applicationName = "quorvane";
    ready.triggers = {Once(now.addDays(1))};
    RunState ran;
    ran.lastRun = now.addDays(-1);
    RunState running;
    running.running = true;
    TaskData disabled = ready;
    disabled.flags = TASK_FLAG_DISABLED;
    TaskData noTriggers = ready;
    noTriggers.triggers.clear();
    TaskData offTrigger = ready;
    offTrigger.triggers[0].rgFlags = TASK_TRIGGER_FLAG_DISABLED;
    TaskData noProgram = ready;
    noProgram.applicationName.clear();
    TaskData passed = ready;
    passed.triggers = {Once(now.addDays(-2))};
    TaskData idle = passed;
    idle.triggers[0].TriggerType = TASK_EVENT_TRIGGER_ON_IDLE;
    // The "running" case uses the disabled task to show that running wins over disabled. The
    // "event trigger" case keeps a start time two days back, yet it does not count as out of runs,
    // since such a trigger waits for an event and not for a time.
    struct Case {
        const char* what;
        TaskData task;
        RunState state;
        int32_t status;
    } cases[] = {
        {"not yet run", ready, {}, SCHED_S_TASK_HAS_NOT_RUN},
        {"ready", ready, ran, SCHED_S_TASK_READY},
        {"running", disabled, running, SCHED_S_TASK_RUNNING},
        {"disabled", disabled, ran, SCHED_S_TASK_DISABLED},
        {"no triggers", noTriggers, {}, SCHED_S_TASK_NO_VALID_TRIGGERS},
        {"trigger disabled", offTrigger, {}, SCHED_S_TASK_NO_VALID_TRIGGERS},
        {"no program", noProgram, {}, SCHED_S_TASK_NOT_SCHEDULED},
        {"no more runs", passed, ran, SCHED_S_TASK_NO_MORE_RUNS},
        {"event trigger", idle, {}, SCHED_S_TASK_HAS_NOT_RUN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaskStatus(c.task, c.state, now), c.status) << c.what;
        EXPECT_FALSE(ResultText(c.status).isEmpty()) << c.what;
    }
    // The status text comes from the table; a code without text gives none.
    EXPECT_EQ(ResultText(SCHED_S_TASK_READY), "The task is ready to run at its next scheduled time.");
    EXPECT_EQ(ResultText(0x12345), "");

    // The same status once more, this time through a stored task and the Schedule objects.
    Store("T", 0, Once(now.addDays(1)));
    fake->states["t"] = ran;
    Schedule s;
    s.Refresh();
    EXPECT_EQ(s.Job("T")->Status(), SCHED_S_TASK_READY);
    EXPECT_EQ(s.Job("T")->StatusText(), ResultText(SCHED_S_TASK_READY));
    EXPECT_EQ(s.Job("T")->LastRunTime(), ran.lastRun);
    fake->states["t"] = RunState();
    // A task that has not run gives day zero of the automation date, 1899-12-30, instead of an
    // invalid date.
    EXPECT_EQ(s.Job("T")->LastRunTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST_F(ScheduleTest, TargetComputerIsSetThenTheListIsRebuilt)
{
    Store("A", 0, Once(clock.now.addDays(1)));
    Schedule s;
    EXPECT_EQ(s.TargetComputer(), "\\\\fakehost");
    s.setTargetComputer("\\\\other");
    // Skips the first recorded call. The computer has to be switched before the enumeration, or
    // the list would come from the old one.
    EXPECT_EQ(fake->calls.mid(1, 2), (QStringList{"SetTargetComputer \\\\other", "Enum"}));
    EXPECT_EQ(s.Count(), 1);
    fake->failures["SetTargetComputer \\\\far"] = HR_BAD_NETPATH;
    EXPECT_EQ(ErrorOf([&] { s.setTargetComputer("\\\\far"); }).number, HR_BAD_NETPATH);
}

TEST_F(ScheduleTest, PropertiesDialogShowsTheTask)
{
    Schedule s;
    auto task = s.CreateTask("Top Music_2024-03-05_23-30");
    task->setApplicationName("quorvane");
    task->setCommandLine("-w Top Music -v");
    task->setWorkingDirectory("/opt/quorvane/");
    auto t = task->Triggers().Add();
    t->setBeginDay(QDateTime(QDate(2024, 3, 6), QTime()));
    t->setStartTime(QDateTime(QDate(1899, 12, 30), QTime(0, 30)));
    // Writes the trigger into the task. The dialog reads the task, and without this it would not
    // show the new time.
    t->Update();
    QMap<QString, QString> shown;
    // Runs in place of the user while the dialog is open. The values are copied out because the
    // dialog may be gone after ShowProperties. The cast to a reference throws if another kind of
    // dialog appears.
    Dialogs::PushDialogScript([&](QDialog& d) {
        auto& p = dynamic_cast<FrmTaskProperties&>(d);
        for (const char* label : {"Name", "Command line", "Working folder", "Next run", "Status", "Triggers"})
            shown[label] = p.Shown(label);
        d.accept();
    });
    task->ShowProperties(nullptr);
    ASSERT_EQ(Dialogs::ShownDialogs().size(), 1);
    EXPECT_EQ(Dialogs::ShownDialogs()[0].className, "scheduler::FrmTaskProperties");
    EXPECT_EQ(Dialogs::ShownDialogs()[0].title, "Top Music_2024-03-05_23-30");
    EXPECT_EQ(shown["Name"], "Top Music_2024-03-05_23-30");
    // The program and its arguments are joined with one blank.
    EXPECT_EQ(shown["Command line"], "quorvane -w Top Music -v");
    EXPECT_EQ(shown["Working folder"], "/opt/quorvane/");
    EXPECT_EQ(shown["Next run"], "2024-03-06 00:30");
    EXPECT_EQ(shown["Status"], ResultText(SCHED_S_TASK_HAS_NOT_RUN));
    EXPECT_EQ(shown["Triggers"], "At 00:30 on 2024-03-06");

    // A status the scheduler cannot give shows empty; the dialog still opens.
    fake->failures["State Top Music_2024-03-05_23-30"] = SCHED_E_SERVICE_NOT_RUNNING;
    Dialogs::PushDialogScript([&](QDialog& d) { shown["Status"] = dynamic_cast<FrmTaskProperties&>(d).Shown("Status"); });
    // Edit opens the same dialog as ShowProperties, so the count of shown dialogs goes to 2.
    task->Edit(nullptr);
    EXPECT_EQ(shown["Status"], "");
    EXPECT_EQ(Dialogs::ShownDialogs().size(), 2);
}

// ---- triggers ----

TEST_F(ScheduleTest, TypedTriggerMembersBelongToOneType)
{
    Schedule s;
    auto task = s.CreateTask("T");
    EXPECT_EQ(task->Triggers().Count(), 0);
    auto t = task->Triggers().Add();
    EXPECT_EQ(t->Flags(), 0);
    EXPECT_EQ(t->TriggerType(), TASK_TIME_TRIGGER_ONCE);
    // Pairs each typed member with the one trigger type it is valid for.
    struct Member {
        int32_t type;
        std::function<void()> get, set;
    } members[] = {
        {1, [&] { t->Daily_Interval(); }, [&] { t->setDaily_Interval(2); }},
        {2, [&] { t->Weekly_DaysOfTheWeek(); }, [&] { t->setWeekly_DaysOfTheWeek(2); }},
        {2, [&] { t->Weekly_Interval(); }, [&] { t->setWeekly_Interval(2); }},
        {3, [&] { t->MonthlyDate_Day(); }, [&] { t->setMonthlyDate_Day(2); }},
        {3, [&] { t->MonthlyDate_Months(); }, [&] { t->setMonthlyDate_Months(2); }},
        {4, [&] { t->MonthlyDOW_DaysOfTheWeek(); }, [&] { t->setMonthlyDOW_DaysOfTheWeek(2); }},
        {4, [&] { t->MonthlyDOW_Months(); }, [&] { t->setMonthlyDOW_Months(2); }},
        {4, [&] { t->MonthlyDOW_Week(); }, [&] { t->setMonthlyDOW_Week(2); }},
    };
    // Five types against eight members. Type 0 has no typed members, so all eight must fail there.
    for (int32_t type : {0, 1, 2, 3, 4}) {
        t->setTriggerType(type);
        for (const Member& m : members) {
            const TASK_TRIGGER before = t->Copy();
            // 0 means that ErrorOf caught no error.
            const int expected = m.type == type ? 0 : Trigger::kInvalidTriggerType;
            EXPECT_EQ(ErrorOf(m.get).number, expected) << type;
            EXPECT_EQ(ErrorOf(m.set).number, expected) << type;
            if (expected) {
                // A refused setter must leave the whole record as it was, since the typed fields
                // share the same words.
                EXPECT_EQ(t->Copy(), before);
            }
        }
    }
    try {
        t->setTriggerType(0);
        t->Daily_Interval();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.description, "Invalid trigger type");
    }
}

TEST_F(ScheduleTest, TriggerValueRules)
{
    Schedule s;
    auto t = s.CreateTask("T")->Triggers().Add();
    t->setTriggerType(TASK_TIME_TRIGGER_MONTHLYDOW);
    t->setMonthlyDOW_DaysOfTheWeek(-1);
    // Stored as the 16-bit word 0xFFFF and widened back with its sign to -1, not to 65535.
    EXPECT_EQ(t->MonthlyDOW_DaysOfTheWeek(), -1); // the word, widened with its sign
    EXPECT_EQ(t->Copy().Type[1], 0xFFFF);
    t->setMonthlyDOW_Months(32767);
    // The range is that of a signed 16-bit value. 32768 is one above it and -32769 one below, and
    // the refused value leaves 32767 in place.
    EXPECT_EQ(ErrorOf([&] { t->setMonthlyDOW_Months(32768); }).number, platform::ErrOverflow);
    EXPECT_EQ(ErrorOf([&] { t->setMonthlyDOW_Week(-32769); }).number, platform::ErrOverflow);
    EXPECT_EQ(t->MonthlyDOW_Months(), 32767);

    t->setTriggerType(TASK_TIME_TRIGGER_MONTHLYDATE);
    // The day mask is 32 bits wide, so it may use the sign bit, while the months of the same type
    // keep the 16-bit limit.
    t->setMonthlyDate_Day(int32_t(0x80000001u)); // all 32 bits
    EXPECT_EQ(t->MonthlyDate_Day(), int32_t(0x80000001u));
    EXPECT_EQ(ErrorOf([&] { t->setMonthlyDate_Months(70000); }).number, platform::ErrOverflow);

    t->setBeginDay(QDateTime(QDate(2024, 3, 6), QTime(17, 45, 12)));
    EXPECT_EQ(t->BeginDay(), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    t->setStartTime(QDateTime(QDate(2024, 3, 6), QTime(14, 35, 50)));
    EXPECT_EQ(t->Copy().wStartHour, 14);
    EXPECT_EQ(t->Copy().wStartMinute, 35);
    // Just hour and minute are stored, so the date comes back as day zero, 1899-12-30, and the 50
    // seconds are lost.
    EXPECT_EQ(t->StartTime(), QDateTime(QDate(1899, 12, 30), QTime(14, 35)));
    t->setDuration(-1);
    EXPECT_EQ(t->Copy().MinutesDuration, 0xFFFFFFFFu);
}

TEST_F(ScheduleTest, TriggerCopyReachesTheTaskOnUpdateAndRelease)
{
    Schedule s;
    auto task = s.CreateTask("T");
    auto t = task->Triggers().Add();
    // Fetched anew on each call, because rebuilding the list replaces the objects.
    auto item = [&] { return task->Triggers().item(1); };
    t->setStartTime(QDateTime(QDate(1899, 12, 30), QTime(7, 0)));
    t->Update();
    t->setStartTime(QDateTime(QDate(1899, 12, 30), QTime(8, 0)));
    // Text() is made from the task's trigger, not from this object's copy, which already says
    // 08:00.
    EXPECT_EQ(t->Text(), "At 07:00 on " + t->BeginDay().toString("yyyy-MM-dd")); // the task still has 07:00
    // Replaces the copy with the task's record, so the 08:00 that was not written back is lost.
    t->Refresh();
    EXPECT_EQ(t->StartTime().time(), QTime(7, 0));

    // A record the task refuses leaves the task's trigger as it was.
    t->setTriggerType(9);
    EXPECT_EQ(ErrorOf([&] { t->Update(); }).number, E_INVALIDARG);
    t->Refresh();
    EXPECT_EQ(t->TriggerType(), 0);

    // Rebuilding the list releases the old objects, which write back first.
    t->setStartTime(QDateTime(QDate(1899, 12, 30), QTime(9, 15)));
    // Gives up the test's own reference. The list then holds the last one, and the rebuild below
    // really destroys the object and triggers its write-back.
    t.reset();
    task->Triggers().Update();
    EXPECT_EQ(item()->StartTime().time(), QTime(9, 15));
    EXPECT_EQ(ErrorOf([&] { task->Triggers().item(2); }).number, platform::ErrSubscript);
}

TEST_F(ScheduleTest, RemovingTriggers)
{
    Schedule s;
    auto task = s.CreateTask("T");
    Triggers& list = task->Triggers();
    list.Add();
    list.Remove(1);
    EXPECT_EQ(list.Count(), 0);
    task->Save();
    EXPECT_TRUE(fake->tasks.value("t").triggers.isEmpty());
    EXPECT_EQ(ErrorOf([&] { list.Remove(1); }).number, platform::ErrSubscript);

    // Three triggers at 01:00, 02:00 and 03:00; the first removed while a
    // caller still holds it.
    for (int h : {1, 2, 3}) {
        auto t = list.Add();
        t->setStartTime(QDateTime(QDate(1899, 12, 30), QTime(h, 0)));
        // Each time is written back at once, so the task holds 01:00, 02:00 and 03:00 before the
        // first is removed.
        t->Update();
    }
    auto held = list.item(1);
    list.Remove(1);
    EXPECT_EQ(list.Count(), 2);
    // The others keep their numbers until the list is rebuilt: the text of
    // position 1 (the task's trigger 1) describes the task's trigger 1, now 03:00.
    EXPECT_TRUE(list.item(1)->Text().startsWith("At 03:00"));
    // The removed trigger, released later, does not overwrite another one.
    held->setStartTime(QDateTime(QDate(1899, 12, 30), QTime(23, 0)));
    held.reset();
    task->Save();
    const TaskData stored = fake->tasks.value("t");
    ASSERT_EQ(stored.triggers.size(), 2);
    // 02:00 and 03:00 remain in their order after Save, although their objects still had the old
    // numbers.
    EXPECT_EQ(stored.triggers[0].wStartHour, 2);
    EXPECT_EQ(stored.triggers[1].wStartHour, 3);
}
