/*
 * Presents the scheduler's tasks as a list reached by position from 1 or by name, ignoring case. A
 * Task wraps one shared work item: its property setters change the item's data in memory, and Save
 * passes the item on for storing. Schedule keeps the list in tasks_, which is empty until Refresh
 * fills it or CreateTask adds to it. Creating and deleting go to the scheduler first and touch the
 * list only afterwards, so an error raised there leaves the list as it was. Refresh runs its
 * scheduler calls through Guarded instead and keeps what it could read.
 */
#include "scheduler/schedule.h"

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/guard.h"

#include <QCoreApplication>

namespace {
// Day zero of the OLE automation date. Run times that are not valid are returned as this date, so
// callers test for it and not for an invalid QDateTime.
const QDateTime kZeroDate(QDate(1899, 12, 30), QTime(0, 0));

QDateTime OrZero(const QDateTime& d) { return d.isValid() ? d : kZeroDate; }
} // namespace

// ---- Task ----

Task::Task() : triggers_(std::make_unique<::Triggers>()) {}

scheduler::WorkItem& Task::Item() const
{
    // The property accessors below go through here, so a Task that was never attached raises error
    // 91 instead of following a null pointer.
    if (!item_)
        platform::Raise(91);
    return *item_;
}

void Task::AttachTask(std::shared_ptr<scheduler::WorkItem> item)
{
    item_ = std::move(item);
    // A fresh collection keeps triggers of an earlier item from mixing with the new one.
    // References obtained from Triggers() before this call are no longer valid.
    triggers_ = std::make_unique<::Triggers>();
    triggers_->AttachWorkItem(item_);
}

QString Task::ApplicationName() const { return Item().data.applicationName; }
void Task::setApplicationName(const QString& value) { Item().data.applicationName = value; }
QString Task::CommandLine() const { return Item().data.parameters; }
void Task::setCommandLine(const QString& value) { Item().data.parameters = value; }
QString Task::Comment() const { return Item().data.comment; }
void Task::setComment(const QString& value) { Item().data.comment = value; }
QString Task::Creator() const { return Item().data.creator; }
void Task::setCreator(const QString& value) { Item().data.creator = value; }
void Task::Edit(QWidget* Parent) { Item().EditWorkItem(Parent); }
// The item holds unsigned 16-bit values and the casts keep the bits: a stored 40000 reads as
// -25536, and writing -25536 stores 40000 again. The other signed properties convert in the same
// way.
int16_t Task::ErrorRetryCount() const { return int16_t(Item().data.errorRetryCount); }
void Task::setErrorRetryCount(int16_t value) { Item().data.errorRetryCount = uint16_t(value); }
int16_t Task::ErrorRetryInterval() const { return int16_t(Item().data.errorRetryInterval); }
void Task::setErrorRetryInterval(int16_t value) { Item().data.errorRetryInterval = uint16_t(value); }
int32_t Task::ExitCode() const { return Item().GetExitCode(); }
QString Task::FileName() const { return Item().GetCurFile(); }
int32_t Task::Flags() const { return int32_t(Item().data.flags); }
void Task::setFlags(int32_t value) { Item().data.flags = uint32_t(value); }
QString Task::GetAccountInfo() const { return Item().GetAccountInformation(); }

void Task::GetIdleWait(int16_t& Minutes, int16_t& DeadlineMinutes) const
{
    const scheduler::TaskData& d = Item().data;
    Minutes = int16_t(d.idleMinutes);
    DeadlineMinutes = int16_t(d.idleDeadline);
}

void Task::SetIdleWait(int16_t Minutes, int16_t DeadlineMinutes)
{
    scheduler::TaskData& d = Item().data;
    d.idleMinutes = uint16_t(Minutes);
    d.idleDeadline = uint16_t(DeadlineMinutes);
}

QDateTime Task::LastRunTime() const { return OrZero(Item().GetMostRecentRunTime()); }
int32_t Task::MaxRunTime() const { return int32_t(Item().data.maxRunTime); }
void Task::setMaxRunTime(int32_t value) { Item().data.maxRunTime = uint32_t(value); }
QDateTime Task::NextRunTime() const { return OrZero(Item().GetNextRunTime()); }
int32_t Task::Priority() const { return int32_t(Item().data.priority); }
void Task::setPriority(int32_t value) { Item().data.priority = uint32_t(value); }
void Task::Run() { Item().Run(); }

void Task::Save(const QString& FileName)
{
    scheduler::WorkItem& item = Item();
    // Each trigger is updated before the save, so that whatever Update changes in the item is
    // included. Item() comes first, so an unattached task raises before any trigger is touched.
    for (const auto& t : *triggers_)
        t->Update();
    item.Save(FileName);
}

void Task::SetAccountInfo(const QString& Account, const QString& PassWord) { Item().SetAccountInformation(Account, PassWord); }
void Task::ShowProperties(QWidget* ParenthWnd) { Item().EditWorkItem(ParenthWnd); }
int32_t Task::Status() const { return Item().GetStatus(); }
QString Task::StatusText() const { return scheduler::ResultText(Status()); }
void Task::Terminate() { Item().Terminate(); }
::Triggers& Task::Triggers() { return *triggers_; }
QString Task::WorkingDirectory() const { return Item().data.workingDirectory; }
void Task::setWorkingDirectory(const QString& value) { Item().data.workingDirectory = value; }

// ---- Schedule ----

Schedule::Schedule() : scheduler_(scheduler::OpenScheduler())
{
    // Without a scheduler no Schedule can be constructed, so the other methods use scheduler_
    // without a check.
    if (!scheduler_)
        scheduler::RaiseResult(scheduler::SCHED_E_SERVICE_NOT_INSTALLED);
}

int Schedule::Find(const QString& name) const
{
    // Returns the position from 0, or -1 when no name matches; the public index overloads count
    // from 1.
    for (int i = 0; i < tasks_.size(); ++i)
        if (tasks_[i]->Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::shared_ptr<Task> Schedule::CreateTask(const QString& Name)
{
    auto task = std::make_shared<Task>();
    // Attaching has to come before the setters and Save, which need an item. NewWorkItem, or Save,
    // may raise, and the half-made task is then dropped without reaching the list.
    task->AttachTask(scheduler_->NewWorkItem(Name));
    task->SetTaskName(Name);
    task->setCreator(QCoreApplication::applicationName());
    task->Save(QString());
    if (Find(Name) >= 0)
        platform::Raise(457, QStringLiteral("This key is already associated with an element of this collection"));
    tasks_.append(task);
    return task;
}

void Schedule::DeleteAt(int position)
{
    // The list holds bare names, the scheduler expects the file form: "Top" is deleted as
    // "Top.job". If this raises, the task stays in the list.
    scheduler_->Delete(tasks_[position]->Name() + QStringLiteral(".job"));
    tasks_.removeAt(position);
}

void Schedule::Delete(int32_t Index)
{
    // With three tasks, 1 to 3 are accepted and 1 means tasks_[0]; 0 and 4 raise the subscript
    // error. An unknown name raises ErrInvalidCall instead.
    if (Index < 1 || Index > tasks_.size())
        platform::Raise(platform::ErrSubscript);
    DeleteAt(Index - 1);
}

void Schedule::Delete(const QString& Index)
{
    const int position = Find(Index);
    if (position < 0)
        platform::Raise(platform::ErrInvalidCall);
    DeleteAt(position);
}

std::shared_ptr<Task> Schedule::Job(int32_t Index) const
{
    if (Index < 1 || Index > tasks_.size())
        platform::Raise(platform::ErrSubscript);
    return tasks_[Index - 1];
}

std::shared_ptr<Task> Schedule::Job(const QString& Index) const
{
    const int position = Find(Index);
    if (position < 0)
        platform::Raise(platform::ErrInvalidCall);
    return tasks_[position];
}

void Schedule::Refresh()
{
    // Cleared before the enumeration, so a failing Enum leaves an empty list and not the old one.
    // Task pointers already handed out stay alive through their shared ownership.
    tasks_.clear();
    std::unique_ptr<scheduler::WorkItemEnum> items;
    if (!platform::Guarded("Schedule::Refresh", [&] { items = scheduler_->Enum(); }))
        return;
    // Read once, so that every task of this pass is measured against the same moment.
    const QDateTime now = platform::Clock::Instance().Now();
    while (true) {
        QString job;
        bool more = false;
        // A failing Next ends the pass just as the end of the list does; the tasks read up to then
        // are kept.
        if (!platform::Guarded("Schedule::Refresh", [&] { more = items->Next(&job); }) || !more)
            return;
        auto task = std::make_shared<Task>();
        std::shared_ptr<scheduler::WorkItem> item;
        // The result is not checked: when Activate fails, item stays null and the task is still
        // listed by name, but its item properties raise error 91.
        platform::Guarded("Schedule::Refresh", [&] {
            item = scheduler_->Activate(job);
            task->AttachTask(item);
        });
        // Cuts the four characters of the ending: "Top.job" becomes "Top".
        const QString name = job.left(job.size() - 4);
        task->SetTaskName(name);
        bool done = false;
        if (item && (item->data.flags & scheduler::TASK_FLAG_DELETE_WHEN_DONE)) {
            platform::Guarded("Schedule::Refresh", [&] {
                // A one-shot task marked for deletion goes once its time has passed, but not while
                // it is running. done is set after the deletion, so a task that could not be
                // deleted remains in the list.
                if (scheduler::IsElapsedOneShot(item->Snapshot(), now) && !scheduler_->State(name).running) {
                    scheduler_->Delete(job);
                    done = true;
                }
            });
        }
        // Of names that differ only in case, the first one listed is kept.
        if (!done && Find(name) < 0)
            tasks_.append(task);
    }
}

QString Schedule::TargetComputer() const { return scheduler_->GetTargetComputer(); }

void Schedule::setTargetComputer(const QString& value)
{
    scheduler_->SetTargetComputer(value);
    // The list still describes the previous computer and is read again. If the switch raises, this
    // is not reached and the old list remains.
    Refresh();
}
