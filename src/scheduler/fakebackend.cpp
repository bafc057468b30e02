/*
 * Stands in for a real scheduler by keeping tasks, copies and run states in public containers that
 * a test can fill and inspect. The operations first pass their text to Call, which records it and
 * raises the error planned for it, so a planned failure leaves the stored data unchanged. FileOf
 * is neither recorded nor made to fail, and Next has its own failure counter.
 */
#include "scheduler/fakebackend.h"

namespace scheduler {

namespace {
// Works on its own list of names, so tasks may be deleted while the enumeration is running.
class FakeEnum : public WorkItemEnum {
public:
    FakeEnum(FakeBackend& owner, QStringList names) : owner_(owner), names_(std::move(names)) {}
    bool Next(QString* jobName) override
    {
        owner_.calls << QStringLiteral("Next");
        // Counts from 0 within this enumerator: with enumFailAt 2, two calls pass and the third
        // raises. The default -1 never matches. A failing call takes no name off the list.
        if (calls_++ == owner_.enumFailAt)
            RaiseResult(E_FAIL, QStringLiteral("enumeration"));
        if (names_.isEmpty())
            return false;
        *jobName = names_.takeFirst();
        return true;
    }

private:
    FakeBackend& owner_;
    QStringList names_;
    int calls_ = 0;
};
} // namespace

void FakeBackend::Call(const QString& text)
{
    calls << text;
    const auto it = failures.constFind(text);
    if (it != failures.constEnd())
        RaiseResult(*it, text);
}

QString FakeBackend::GetTargetComputer()
{
    Call(QStringLiteral("GetTargetComputer"));
    return computer;
}

void FakeBackend::SetTargetComputer(const QString& name)
{
    Call(QStringLiteral("SetTargetComputer ") + name);
    computer = name;
}

void FakeBackend::Delete(const QString& jobName)
{
    Call(QStringLiteral("Delete ") + jobName);
    // Names arrive as "Top.job" while the map key is "top", so the ending goes before the case is
    // folded.
    if (!tasks.remove(WithoutJob(jobName).toCaseFolded()))
        RaiseResult(HR_FILE_NOT_FOUND, jobName);
}

std::unique_ptr<WorkItemEnum> FakeBackend::Enum()
{
    Call(QStringLiteral("Enum"));
    QStringList names = enumNames;
    if (names.isEmpty())
        for (const TaskData& t : tasks)
            names << t.name + QStringLiteral(".job");
    return std::make_unique<FakeEnum>(*this, names);
}

void FakeBackend::CheckNewName(const QString& name)
{
    Call(QStringLiteral("NewWorkItem ") + name);
    if (name.isEmpty())
        RaiseResult(E_INVALIDARG, QStringLiteral("empty task name"));
    // Only checks; the name is not reserved, and the task appears in the map with Store.
    if (tasks.contains(name.toCaseFolded()))
        RaiseResult(HR_FILE_EXISTS, name);
}

TaskData FakeBackend::Load(const QString& name)
{
    Call(QStringLiteral("Load ") + name);
    const auto it = tasks.constFind(name.toCaseFolded());
    if (it == tasks.constEnd())
        RaiseResult(HR_FILE_NOT_FOUND, name);
    return *it;
}

void FakeBackend::Store(const TaskData& task, const QString& fileName)
{
    // A named file receives a copy and leaves the stored tasks alone. Its key is the file name as
    // given, without case folding.
    if (!fileName.isEmpty()) {
        Call(QStringLiteral("Copy ") + task.name + QLatin1Char(' ') + fileName);
        copies.insert(fileName, task);
        return;
    }
    Call(QStringLiteral("Store ") + task.name);
    tasks.insert(task.name.toCaseFolded(), task);
}

QString FakeBackend::FileOf(const QString& name) { return QStringLiteral("/fake/") + name + QStringLiteral(".job"); }

RunState FakeBackend::State(const QString& name)
{
    Call(QStringLiteral("State ") + name);
    // An unknown name gives a default RunState and adds no entry.
    return states.value(name.toCaseFolded());
}

void FakeBackend::Start(const QString& name)
{
    Call(QStringLiteral("Start ") + name);
    // Creates the entry when there is none; whether a task of that name is stored is not checked.
    states[name.toCaseFolded()].running = true;
}

void FakeBackend::Stop(const QString& name)
{
    Call(QStringLiteral("Stop ") + name);
    RunState& s = states[name.toCaseFolded()];
    if (!s.running)
        RaiseResult(SCHED_E_TASK_NOT_RUNNING);
    s.running = false;
}

} // namespace scheduler
