#include "scheduler/schedulerbackend.h"

#include "platform/clock.h"
#include "platform/error.h"
#include "scheduler/systemdbackend.h"
#include "scheduler/taskproperties.h"

#include <pwd.h>
#include <unistd.h>

namespace scheduler {

namespace {
std::function<std::shared_ptr<SchedulerBackend>()>& Factory()
{
    static std::function<std::shared_ptr<SchedulerBackend>()> f;
    return f;
}

bool Has(uint32_t value, uint32_t flag) { return (value & flag) != 0; }
} // namespace

QString ResultText(int32_t code)
{
    switch (code) {
    case SCHED_S_TASK_READY: return QStringLiteral("The task is ready to run at its next scheduled time.");
    case SCHED_S_TASK_RUNNING: return QStringLiteral("The task is currently running.");
    case SCHED_S_TASK_DISABLED: return QStringLiteral("The task will not run at the scheduled times because it has been disabled.");
    case SCHED_S_TASK_HAS_NOT_RUN: return QStringLiteral("The task has not yet run.");
    case SCHED_S_TASK_NO_MORE_RUNS: return QStringLiteral("There are no more runs scheduled for this task.");
    case SCHED_S_TASK_NOT_SCHEDULED:
        return QStringLiteral("One or more of the properties that are needed to run this task on a schedule have not been set.");
    case SCHED_S_TASK_TERMINATED: return QStringLiteral("The last run of the task was terminated by the user.");
    case SCHED_S_TASK_NO_VALID_TRIGGERS:
        return QStringLiteral("Either the task has no triggers or the existing triggers are disabled or not set.");
    case SCHED_S_EVENT_TRIGGER: return QStringLiteral("Event triggers do not have set run times.");
    case SCHED_E_TRIGGER_NOT_FOUND: return QStringLiteral("Trigger not found.");
    case SCHED_E_TASK_NOT_READY: return QStringLiteral("One or more of the properties that are needed to run this task have not been set.");
    case SCHED_E_TASK_NOT_RUNNING: return QStringLiteral("There is no running instance of the task.");
    case SCHED_E_SERVICE_NOT_INSTALLED: return QStringLiteral("The Task Scheduler Service is not installed on this computer.");
    case SCHED_E_CANNOT_OPEN_TASK: return QStringLiteral("The task object could not be opened.");
    case SCHED_E_INVALID_TASK: return QStringLiteral("The object is either an invalid task object or is not a task object.");
    case SCHED_E_ACCOUNT_INFORMATION_NOT_SET:
        return QStringLiteral("No account information could be found in the Task Scheduler security database for the task indicated.");
    case SCHED_E_ACCOUNT_NAME_NOT_FOUND: return QStringLiteral("Unable to establish existence of the account specified.");
    case SCHED_E_SERVICE_NOT_RUNNING: return QStringLiteral("The Task Scheduler Service is not running.");
    case E_NOTIMPL: return QStringLiteral("Not implemented");
    case E_FAIL: return QStringLiteral("Unspecified error");
    case E_ACCESSDENIED: return QStringLiteral("Access is denied.");
    case E_INVALIDARG: return QStringLiteral("The parameter is incorrect.");
    case HR_FILE_NOT_FOUND: return QStringLiteral("The system cannot find the file specified.");
    case HR_BAD_NETPATH: return QStringLiteral("The network path was not found.");
    case HR_FILE_EXISTS: return QStringLiteral("The file exists.");
    case HR_DIRECTORY: return QStringLiteral("The directory name is invalid.");
    default: return QString();
    }
}

void RaiseResult(int32_t code, const QString& detail)
{
    QString text = ResultText(code);
    if (!detail.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QLatin1Char('(') + detail + QLatin1Char(')');
    platform::Raise(code, text);
}

int32_t TaskStatus(const TaskData& task, const RunState& state, const QDateTime& now)
{
    if (state.running)
        return SCHED_S_TASK_RUNNING;
    if (Has(task.flags, TASK_FLAG_DISABLED))
        return SCHED_S_TASK_DISABLED;
    QVector<TASK_TRIGGER> enabled;
    bool events = false;
    for (const TASK_TRIGGER& t : task.triggers) {
        if (Has(t.rgFlags, TASK_TRIGGER_FLAG_DISABLED) || !TriggerProblem(t).isEmpty())
            continue;
        enabled << t;
        events = events || t.TriggerType >= TASK_EVENT_TRIGGER_ON_IDLE;
    }
    if (enabled.isEmpty())
        return SCHED_S_TASK_NO_VALID_TRIGGERS;
    if (task.applicationName.isEmpty())
        return SCHED_S_TASK_NOT_SCHEDULED;
    if (!events && !NextRun(enabled, now).isValid())
        return SCHED_S_TASK_NO_MORE_RUNS;
    return state.lastRun.isValid() ? SCHED_S_TASK_READY : SCHED_S_TASK_HAS_NOT_RUN;
}

bool IsElapsedOneShot(const TaskData& task, const QDateTime& now)
{
    if (task.triggers.isEmpty())
        return false;
    for (const TASK_TRIGGER& t : task.triggers)
        if (t.TriggerType != TASK_TIME_TRIGGER_ONCE)
            return false;
    return !NextRun(task.triggers, now).isValid();
}

QString CurrentAccount()
{
    const passwd* pw = getpwuid(geteuid());
    if (pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(geteuid());
}

QString WithoutJob(const QString& name)
{
    return name.endsWith(QLatin1String(".job"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

// ---- SchedulerBackend ----

std::shared_ptr<WorkItem> SchedulerBackend::NewWorkItem(const QString& name)
{
    CheckNewName(name);
    TaskData data;
    data.name = name;
    return std::make_shared<WorkItem>(shared_from_this(), data);
}

std::shared_ptr<WorkItem> SchedulerBackend::Activate(const QString& jobName)
{
    return std::make_shared<WorkItem>(shared_from_this(), Load(WithoutJob(jobName)));
}

// ---- TriggerSlot ----

void TriggerSlot::GetTrigger(TASK_TRIGGER& t) const
{
    if (!attached_)
        RaiseResult(SCHED_E_TRIGGER_NOT_FOUND);
    if (t.cbTriggerSize != kTaskTriggerSize)
        RaiseResult(E_INVALIDARG, QStringLiteral("record size"));
    t = record_;
}

void TriggerSlot::SetTrigger(const TASK_TRIGGER& t)
{
    if (!attached_)
        RaiseResult(SCHED_E_TRIGGER_NOT_FOUND);
    const QString problem = TriggerProblem(t);
    if (!problem.isEmpty())
        RaiseResult(E_INVALIDARG, problem);
    record_ = t;
}

// ---- WorkItem ----

WorkItem::WorkItem(std::shared_ptr<SchedulerBackend> backend, const TaskData& d) : data(d), backend_(std::move(backend))
{
    for (const TASK_TRIGGER& t : data.triggers)
        slots_.append(std::make_shared<TriggerSlot>(t));
    data.triggers.clear();
}

std::shared_ptr<TriggerSlot> WorkItem::CreateTrigger(uint16_t* newIndex)
{
    auto slot = std::make_shared<TriggerSlot>(DefaultTrigger(platform::Clock::Instance().Now()));
    slots_.append(slot);
    if (newIndex)
        *newIndex = uint16_t(slots_.size() - 1);
    return slot;
}

std::shared_ptr<TriggerSlot> WorkItem::GetTrigger(int index) const
{
    if (index < 0 || index >= slots_.size())
        RaiseResult(SCHED_E_TRIGGER_NOT_FOUND);
    return slots_[index];
}

void WorkItem::DeleteTrigger(int index)
{
    GetTrigger(index)->Detach();
    slots_.removeAt(index);
}

QString WorkItem::GetTriggerString(int index) const { return TriggerText(GetTrigger(index)->Record()); }

TaskData WorkItem::Snapshot() const
{
    TaskData d = data;
    d.triggers.clear();
    for (const auto& s : slots_)
        d.triggers.append(s->Record());
    return d;
}

void WorkItem::Save(const QString& fileName) { backend_->Store(Snapshot(), fileName); }
QString WorkItem::GetCurFile() const { return backend_->FileOf(data.name); }

QDateTime WorkItem::GetNextRunTime() const
{
    if (Has(data.flags, TASK_FLAG_DISABLED))
        return QDateTime();
    return NextRun(Snapshot().triggers, platform::Clock::Instance().Now());
}

QDateTime WorkItem::GetMostRecentRunTime() const { return backend_->State(data.name).lastRun; }

int32_t WorkItem::GetStatus() const
{
    return TaskStatus(Snapshot(), backend_->State(data.name), platform::Clock::Instance().Now());
}

int32_t WorkItem::GetExitCode() const { return backend_->State(data.name).exitCode; }
void WorkItem::Run() { backend_->Start(data.name); }
void WorkItem::Terminate() { backend_->Stop(data.name); }

void WorkItem::SetAccountInformation(const QString& account, const QString& password)
{
    if (!password.isEmpty())
        RaiseResult(E_INVALIDARG, QStringLiteral("tasks run as the current user; no password is stored"));
    if (account != CurrentAccount())
        RaiseResult(SCHED_E_ACCOUNT_NAME_NOT_FOUND, QStringLiteral("tasks run as the current user only"));
    data.account = account;
}

QString WorkItem::GetAccountInformation() const
{
    if (data.account.isEmpty())
        RaiseResult(SCHED_E_ACCOUNT_INFORMATION_NOT_SET);
    return data.account;
}

void WorkItem::EditWorkItem(QWidget* parent) { ShowTaskProperties(*this, parent); }

// ---- opening ----

std::shared_ptr<SchedulerBackend> OpenScheduler()
{
    if (Factory())
        return Factory()();
    return std::make_shared<SystemdBackend>(SystemdOptions::Defaults());
}

void SetSchedulerFactory(std::function<std::shared_ptr<SchedulerBackend>()> factory) { Factory() = std::move(factory); }

} // namespace scheduler
