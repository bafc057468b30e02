#pragma once
// An in-memory scheduler back end for tests: tasks in a map, every call
// recorded, and any call made to fail with a chosen result code.
#include "scheduler/schedulerbackend.h"

#include <QHash>
#include <QMap>
#include <QStringList>

namespace scheduler {

class FakeBackend : public SchedulerBackend {
public:
    QString GetTargetComputer() override;
    void SetTargetComputer(const QString& computer) override;
    void Delete(const QString& jobName) override;
    std::unique_ptr<WorkItemEnum> Enum() override;
    void CheckNewName(const QString& name) override;
    TaskData Load(const QString& name) override;
    void Store(const TaskData& task, const QString& fileName) override;
    QString FileOf(const QString& name) override;
    RunState State(const QString& name) override;
    void Start(const QString& name) override;
    void Stop(const QString& name) override;

    QMap<QString, TaskData> tasks;   // stored tasks by case-folded name
    QMap<QString, TaskData> copies;  // tasks saved to a named file, by file name
    QHash<QString, RunState> states; // by case-folded name
    // Calls as "Kind argument": "NewWorkItem Top", "Load Top", "Store Top",
    // "Copy Top /path", "Delete Top.job", "Enum", "Next", "State Top",
    // "Start Top", "Stop Top", "SetTargetComputer name".
    QStringList calls;
    // A call whose text is a key here fails with that result code.
    QHash<QString, int32_t> failures;
    // When not empty, Enum lists these instead of the stored tasks; the
    // call to Next numbered enumFailAt (from 0) fails.
    QStringList enumNames;
    int enumFailAt = -1;
    QString computer = QStringLiteral("\\\\fakehost");

private:
    void Call(const QString& text);
};

} // namespace scheduler
