#pragma once
// Scheduled tasks as systemd user units. Each task is a oneshot service that
// runs the program with the task's words (and keeps the task's own fields in
// X-Quorvane-* keys, which systemd ignores) and, when its triggers give run
// times, a timer with one OnCalendar= line per calendar expression. The
// units live in $XDG_CONFIG_HOME/systemd/user (QUORVANE_SYSTEMD_UNIT_DIR
// overrides it).
//
// systemctl --user runs through a swappable runner with a time-out. Until
// the program installs the real one (main.cpp), every call is refused as if
// systemd were missing, so nothing in a test can reach the user's manager.
#include "scheduler/schedulerbackend.h"

#include <QList>
#include <QProcessEnvironment>
#include <QStringList>
#include <functional>
#include <memory>

namespace scheduler {

struct SystemctlResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QString out;
    QString err;
};

class SystemctlRunner {
public:
    virtual ~SystemctlRunner() = default;
    // Runs systemctl with these arguments; a call that takes longer than
    // timeoutMs is killed and reported as timed out.
    virtual SystemctlResult Run(const QStringList& args, int timeoutMs) = 0;
};

// A runner that starts a program (found on PATH when not absolute).
std::shared_ptr<SystemctlRunner> MakeProcessRunner(const QString& program);
std::shared_ptr<SystemctlRunner> MakeSystemctlRunner();
std::shared_ptr<SystemctlRunner> CurrentSystemctlRunner();
// nullptr restores the refusing runner.
void SetSystemctlRunner(std::shared_ptr<SystemctlRunner> runner);

// Records every call and answers it (by default: success, no output).
class FakeSystemctlRunner : public SystemctlRunner {
public:
    SystemctlResult Run(const QStringList& args, int timeoutMs) override;
    QList<QStringList> calls;
    std::function<SystemctlResult(const QStringList& args)> answer;
};

struct SystemdOptions {
    QString unitDir;
    QString executable; // what a task naming this program runs
    QString systemctlPath; // written into the clean-up lines of tasks
    QString rmPath;
    QProcessEnvironment environment; // where the display variables come from
    std::shared_ptr<SystemctlRunner> runner;
    int timeoutMs = 15000;
    // The user unit folder, the running program, the tools on PATH, this
    // process's environment and the installed runner.
    static SystemdOptions Defaults();
};

// The user unit folder the tasks are written to.
QString UnitFolder();

class SystemdBackend : public SchedulerBackend {
public:
    explicit SystemdBackend(SystemdOptions options);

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

    // The unit file paths of a task (checked to lie in the unit folder).
    QString ServicePath(const QString& name) const;
    QString TimerPath(const QString& name) const;

private:
    QString UnitPath(const QString& name, const char* suffix) const;
    SystemctlResult Systemctl(const QStringList& args);
    QString ResolveProgram(const TaskData& task) const;

    SystemdOptions o_;
};

} // namespace scheduler
