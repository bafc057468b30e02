#pragma once
// The triggers of one scheduled task. A Trigger keeps a working copy of its
// record: its properties read and write the copy only, Update writes the
// copy to the task and reads it back, Refresh reads it again, and the copy
// is written back when the Trigger is released. Triggers lists a task's
// triggers from position 1.
//
// Every failing call of the task fails the member that made it, with the
// task's result code as the error number.
#include "scheduler/schedulerbackend.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>

class Trigger {
public:
    Trigger() = default;
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;
    ~Trigger(); // writes the copy back

    // The error of a typed member used on a trigger of another type.
    static constexpr int32_t kInvalidTriggerType = -2147221503;

    // ---- typed members (one trigger type each) ----
    int16_t Daily_Interval() const;
    void setDaily_Interval(int16_t value);
    int32_t Weekly_DaysOfTheWeek() const;
    void setWeekly_DaysOfTheWeek(int32_t value);
    int16_t Weekly_Interval() const;
    void setWeekly_Interval(int16_t value);
    int32_t MonthlyDate_Day() const;
    void setMonthlyDate_Day(int32_t value);
    int32_t MonthlyDate_Months() const;
    void setMonthlyDate_Months(int32_t value);
    int32_t MonthlyDOW_DaysOfTheWeek() const;
    void setMonthlyDOW_DaysOfTheWeek(int32_t value);
    int32_t MonthlyDOW_Months() const;
    void setMonthlyDOW_Months(int32_t value);
    int32_t MonthlyDOW_Week() const;
    void setMonthlyDOW_Week(int32_t value);

    // ---- any type ----
    // The begin and end day (time of day 0).
    QDateTime BeginDay() const;
    void setBeginDay(const QDateTime& value);
    int32_t Duration() const;
    void setDuration(int32_t value);
    QDateTime EndDay() const;
    void setEndDay(const QDateTime& value);
    int32_t Flags() const;
    void setFlags(int32_t value);
    int32_t Interval() const;
    void setInterval(int32_t value);
    int16_t RandomInterval() const;
    void setRandomInterval(int16_t value);
    void Refresh();
    // The hour and minute, on the zero date (30 December 1899); setting it
    // drops the seconds.
    QDateTime StartTime() const;
    void setStartTime(const QDateTime& value);
    // The task's description of the trigger.
    QString Text() const;
    int32_t TriggerType() const;
    void setTriggerType(int32_t value);
    void Update();

    // ---- for Triggers ----
    void AttachTrigger(std::shared_ptr<scheduler::TriggerSlot> trigger, std::shared_ptr<scheduler::WorkItem> item, int16_t index);
    const scheduler::TASK_TRIGGER& Copy() const { return copy_; }

private:
    void CheckType(int32_t type) const;
    uint16_t Word(int32_t type, int word) const;
    void SetWord(int32_t type, int word, int32_t value);

    std::shared_ptr<scheduler::TriggerSlot> trigger_;
    std::shared_ptr<scheduler::WorkItem> item_;
    int16_t index_ = 0;
    scheduler::TASK_TRIGGER copy_;
};

class Triggers {
public:
    using List = QVector<std::shared_ptr<Trigger>>;

    // A new trigger of the task (flags 0 in its copy), appended and returned.
    std::shared_ptr<Trigger> Add();
    int32_t Count() const { return int32_t(list_.size()); }
    // The trigger at position Index (from 1).
    std::shared_ptr<Trigger> item(int32_t Index) const;
    List::const_iterator begin() const { return list_.begin(); }
    List::const_iterator end() const { return list_.end(); }
    // Removes position Index from the list, then the task's trigger Index - 1.
    // The triggers after it keep their numbers until the list is rebuilt.
    void Remove(int16_t Index);
    // Rebuilds the list from the task's triggers.
    void Update();

    void AttachWorkItem(std::shared_ptr<scheduler::WorkItem> item);

private:
    void CheckPosition(int32_t Index) const;

    std::shared_ptr<scheduler::WorkItem> item_;
    List list_;
};
