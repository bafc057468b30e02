#pragma once
// The task scheduler classes: Schedule lists, creates, finds and deletes the
// user's scheduled tasks; Task is one of them, with its program, words,
// account, flags, times and triggers. The scheduler underneath is the one
// OpenScheduler gives (systemd user units in the program).
//
// A Task's properties change the task in memory; Save stores it. Every
// member fails with the error of the scheduler call that failed (its result
// code is the error number) and changes nothing more; only Refresh skips
// failing steps.
#include "scheduler/schedulerbackend.h"
#include "scheduler/triggers.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>

class QWidget;

class Task {
public:
    Task();

    QString ApplicationName() const;
    void setApplicationName(const QString& value);
    // The words given to the program.
    QString CommandLine() const;
    void setCommandLine(const QString& value);
    QString Comment() const;
    void setComment(const QString& value);
    QString Creator() const;
    void setCreator(const QString& value);
    // The task's properties dialog, owned by Parent.
    void Edit(QWidget* Parent);
    int16_t ErrorRetryCount() const;
    void setErrorRetryCount(int16_t value);
    int16_t ErrorRetryInterval() const;
    void setErrorRetryInterval(int16_t value);
    int32_t ExitCode() const;
    // The file the task is stored in.
    QString FileName() const;
    int32_t Flags() const;
    void setFlags(int32_t value);
    QString GetAccountInfo() const;
    void GetIdleWait(int16_t& Minutes, int16_t& DeadlineMinutes) const;
    void SetIdleWait(int16_t Minutes, int16_t DeadlineMinutes);
    // The last and next run; the zero date (30 December 1899) when there is none.
    QDateTime LastRunTime() const;
    int32_t MaxRunTime() const;
    void setMaxRunTime(int32_t value);
    QString Name() const { return name_; }
    QDateTime NextRunTime() const;
    int32_t Priority() const;
    void setPriority(int32_t value);
    void Run();
    // Stores the task (FileName empty), or writes a copy of it to FileName
    // only. Every trigger is written back first.
    void Save(const QString& FileName = QString());
    // Only the current user with an empty password is accepted: scheduled
    // tasks run as the user who made them, and no password is stored.
    void SetAccountInfo(const QString& Account, const QString& PassWord);
    void ShowProperties(QWidget* ParenthWnd);
    int32_t Status() const;
    QString StatusText() const;
    void Terminate();
    ::Triggers& Triggers();
    QString WorkingDirectory() const;
    void setWorkingDirectory(const QString& value);

    // ---- for Schedule ----
    void AttachTask(std::shared_ptr<scheduler::WorkItem> item);
    void SetTaskName(const QString& name) { name_ = name; }

private:
    scheduler::WorkItem& Item() const;

    std::shared_ptr<scheduler::WorkItem> item_;
    QString name_;
    std::unique_ptr<::Triggers> triggers_;
};

class Schedule {
public:
    using List = QVector<std::shared_ptr<Task>>;

    // Opens the scheduler; fails when it cannot be opened.
    Schedule();

    int32_t Count() const { return int32_t(tasks_.size()); }
    // A new task of that name, stored at once (with no triggers yet) and
    // added to the list.
    std::shared_ptr<Task> CreateTask(const QString& Name);
    // Index is a position (from 1) or a task name, in any letter case.
    void Delete(int32_t Index);
    void Delete(const QString& Index);
    std::shared_ptr<Task> Job(int32_t Index) const;
    std::shared_ptr<Task> Job(const QString& Index) const;
    List::const_iterator begin() const { return tasks_.begin(); }
    List::const_iterator end() const { return tasks_.end(); }
    // Lists the scheduler's tasks again. Finished one-shot tasks that are to
    // be deleted when done are deleted instead of listed.
    void Refresh();
    QString TargetComputer() const;
    void setTargetComputer(const QString& value);

private:
    int Find(const QString& name) const;
    void DeleteAt(int position);

    std::shared_ptr<scheduler::SchedulerBackend> scheduler_;
    List tasks_;
};
