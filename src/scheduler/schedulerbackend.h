#pragma once
// What the task scheduler classes stand on: the scheduler's result codes and
// status values, a work item (one task in memory, with its triggers) and the
// back end that stores, lists, runs and deletes work items.
//
// The back end here is an interface with two implementations: systemd user
// units (systemdbackend.h, the real one) and an in-memory fake for tests
// (fakebackend.h). The work item is the same for both: its fields change in
// memory only, and nothing reaches the back end before Save.
#include "scheduler/triggercalc.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace scheduler {

// ---- result codes (the published values) ----
enum ResultCodes : int32_t {
    SCHED_S_TASK_READY = 0x00041300,
    SCHED_S_TASK_RUNNING = 0x00041301,
    SCHED_S_TASK_DISABLED = 0x00041302,
    SCHED_S_TASK_HAS_NOT_RUN = 0x00041303,
    SCHED_S_TASK_NO_MORE_RUNS = 0x00041304,
    SCHED_S_TASK_NOT_SCHEDULED = 0x00041305,
    SCHED_S_TASK_TERMINATED = 0x00041306,
    SCHED_S_TASK_NO_VALID_TRIGGERS = 0x00041307,
    SCHED_S_EVENT_TRIGGER = 0x00041308,
    SCHED_E_TRIGGER_NOT_FOUND = int32_t(0x80041309),
    SCHED_E_TASK_NOT_READY = int32_t(0x8004130A),
    SCHED_E_TASK_NOT_RUNNING = int32_t(0x8004130B),
    SCHED_E_SERVICE_NOT_INSTALLED = int32_t(0x8004130C),
    SCHED_E_CANNOT_OPEN_TASK = int32_t(0x8004130D),
    SCHED_E_INVALID_TASK = int32_t(0x8004130E),
    SCHED_E_ACCOUNT_INFORMATION_NOT_SET = int32_t(0x8004130F),
    SCHED_E_ACCOUNT_NAME_NOT_FOUND = int32_t(0x80041310),
    SCHED_E_SERVICE_NOT_RUNNING = int32_t(0x80041315),
    E_NOTIMPL = int32_t(0x80004001),
    E_FAIL = int32_t(0x80004005),
    E_ACCESSDENIED = int32_t(0x80070005),
    E_INVALIDARG = int32_t(0x80070057),
    HR_FILE_NOT_FOUND = int32_t(0x80070002),
    HR_BAD_NETPATH = int32_t(0x80070035),
    HR_FILE_EXISTS = int32_t(0x80070050),
    HR_DIRECTORY = int32_t(0x8007010B),
};

// The system's text of a result code; empty for codes it has no text for.
QString ResultText(int32_t code);
// Fails with the code as the error number and its text (and the detail, in
// brackets) as the description.
[[noreturn]] void RaiseResult(int32_t code, const QString& detail = QString());

// ---- task flags ----
enum TaskFlags : uint32_t {
    TASK_FLAG_INTERACTIVE = 0x1,
    TASK_FLAG_DELETE_WHEN_DONE = 0x2,
    TASK_FLAG_DISABLED = 0x4,
    TASK_FLAG_START_ONLY_IF_IDLE = 0x10,
    TASK_FLAG_KILL_ON_IDLE_END = 0x20,
    TASK_FLAG_DONT_START_IF_ON_BATTERIES = 0x40,
    TASK_FLAG_KILL_IF_GOING_ON_BATTERIES = 0x80,
    TASK_FLAG_RUN_ONLY_IF_DOCKED = 0x100,
    TASK_FLAG_HIDDEN = 0x200,
    TASK_FLAG_RUN_IF_CONNECTED_TO_INTERNET = 0x400,
    TASK_FLAG_RESTART_ON_IDLE_RESUME = 0x800,
    TASK_FLAG_SYSTEM_REQUIRED = 0x1000,
    TASK_FLAG_RUN_ONLY_IF_LOGGED_ON = 0x2000,
};
constexpr uint32_t kNormalPriority = 0x20;
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// The stored form of a task.
struct TaskData {
    QString name; // the readable name, without ".job"
    QString applicationName;
    QString parameters;
    QString comment;
    QString creator;
    QString workingDirectory;
    QString account; // empty: not set
    uint32_t flags = 0;
    uint32_t priority = kNormalPriority;
    uint32_t maxRunTime = 259200000; // milliseconds (72 hours)
    uint16_t errorRetryCount = 0;
    uint16_t errorRetryInterval = 0;
    uint16_t idleMinutes = 10;
    uint16_t idleDeadline = 60;
    QVector<TASK_TRIGGER> triggers;
    bool operator==(const TaskData&) const = default;
};

// What the back end knows of a task's runs.
struct RunState {
    bool running = false;
    QDateTime lastRun; // invalid: never ran
    int32_t exitCode = 0;
};

// The status value of a task: running, disabled, without usable triggers,
// not ready (no program), without further runs, not yet run, or ready.
int32_t TaskStatus(const TaskData& task, const RunState& state, const QDateTime& now);
// True for a task whose every trigger runs once and none of them again
// after `now` (its work is done when it carries "delete when done").
bool IsElapsedOneShot(const TaskData& task, const QDateTime& now);

// The account scheduled tasks run as: the current user, as the system knows
// it (not from the environment).
QString CurrentAccount();

// The name without a final ".job" (any case).
QString WithoutJob(const QString& name);

// Lists work item names ("<name>.job") one at a time; false when there are
// no more. Fails with the back end's error.
class WorkItemEnum {
public:
    virtual ~WorkItemEnum() = default;
    virtual bool Next(QString* jobName) = 0;
};

class WorkItem;

class SchedulerBackend : public std::enable_shared_from_this<SchedulerBackend> {
public:
    virtual ~SchedulerBackend() = default;

    virtual QString GetTargetComputer() = 0;
    virtual void SetTargetComputer(const QString& computer) = 0;
    // A new work item in memory; fails when the name is not usable or a
    // task of that name (in any letter case) exists.
    std::shared_ptr<WorkItem> NewWorkItem(const QString& name);
    // The stored work item ("<name>.job" or "<name>").
    std::shared_ptr<WorkItem> Activate(const QString& jobName);
    virtual void Delete(const QString& jobName) = 0;
    virtual std::unique_ptr<WorkItemEnum> Enum() = 0;

    // ---- for work items ----
    virtual void CheckNewName(const QString& name) = 0;
    virtual TaskData Load(const QString& name) = 0;
    // Writes the task (fileName empty: to its own file, which takes effect;
    // else a copy of the task's file to that path only).
    virtual void Store(const TaskData& task, const QString& fileName) = 0;
    virtual QString FileOf(const QString& name) = 0;
    virtual RunState State(const QString& name) = 0;
    virtual void Start(const QString& name) = 0;
    virtual void Stop(const QString& name) = 0;
};

// One trigger of a work item, as the work item hands it out. It stays bound
// to its trigger when other triggers are deleted; once its own trigger is
// deleted, reading and writing it fail.
class TriggerSlot {
public:
    explicit TriggerSlot(const TASK_TRIGGER& t) : record_(t) {}
    // Fills t (whose size field must be set) with the trigger.
    void GetTrigger(TASK_TRIGGER& t) const;
    // Checks t and makes it the trigger.
    void SetTrigger(const TASK_TRIGGER& t);
    const TASK_TRIGGER& Record() const { return record_; }
    void Detach() { attached_ = false; }

private:
    TASK_TRIGGER record_;
    bool attached_ = true;
};

// One task in memory: its fields (read and written directly), its triggers
// and the calls that reach the back end.
class WorkItem {
public:
    WorkItem(std::shared_ptr<SchedulerBackend> backend, const TaskData& data);

    TaskData data; // every field but the triggers, which live in the slots

    std::shared_ptr<TriggerSlot> CreateTrigger(uint16_t* newIndex);
    std::shared_ptr<TriggerSlot> GetTrigger(int index) const;
    void DeleteTrigger(int index);
    int GetTriggerCount() const { return int(slots_.size()); }
    QString GetTriggerString(int index) const;

    // The task as it would be stored now.
    TaskData Snapshot() const;
    void Save(const QString& fileName);
    QString GetCurFile() const;
    QDateTime GetNextRunTime() const; // invalid: none
    QDateTime GetMostRecentRunTime() const;
    int32_t GetStatus() const;
    int32_t GetExitCode() const;
    void Run();
    void Terminate();
    // Only the current user, with an empty password: no password is stored.
    void SetAccountInformation(const QString& account, const QString& password);
    QString GetAccountInformation() const;
    // The task's read-only properties dialog, owned by parent.
    void EditWorkItem(QWidget* parent);

private:
    std::shared_ptr<SchedulerBackend> backend_;
    QVector<std::shared_ptr<TriggerSlot>> slots_;
};

// ---- the scheduler the classes open ----
// A new scheduler object: the installed factory's, else systemd user units.
std::shared_ptr<SchedulerBackend> OpenScheduler();
// Tests install a factory (a fake, or systemd units with a fake runner); an
// empty function restores the default.
void SetSchedulerFactory(std::function<std::shared_ptr<SchedulerBackend>()> factory);

} // namespace scheduler
