/*
 * Lets callers edit a task's triggers through local copies of their records. Triggers fetches the
 * slots from the WorkItem and gives each to a new Trigger, which loads its copy on attach; the
 * getters and setters of the record's fields then touch nothing but that copy. Edits reach the
 * task when Update runs, either called directly or from the destructor. Typed members compare the
 * type in the copy first, so the type must be set before they are used.
 */
#include "scheduler/triggers.h"

#include "platform/error.h"
#include "platform/guard.h"

using scheduler::TASK_TRIGGER;

namespace {

const QDate kZeroDate(1899, 12, 30);

// A date of all zeros is not a valid QDate, so an unset date comes back as an invalid QDateTime
// and not as an error.
QDateTime DateOf(uint16_t y, uint16_t m, uint16_t d)
{
    const QDate date(y, m, d);
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

void SetDate(const QDateTime& value, uint16_t& y, uint16_t& m, uint16_t& d)
{
    const QDate date = value.date();
    // The record holds the year in 16 bits, so years outside 1 to 65535 are refused. The test
    // comes before the first assignment, so a refused value leaves all three fields as they were.
    if (!date.isValid() || date.year() < 1 || date.year() > 0xFFFF)
        platform::Raise(platform::ErrInvalidCall);
    y = uint16_t(date.year());
    m = uint16_t(date.month());
    d = uint16_t(date.day());
}

} // namespace

// ---- Trigger ----

Trigger::~Trigger()
{
    if (!trigger_)
        return;
    // An exception leaving a destructor would end the program, so a failed write is reported and
    // the release goes on.
    try {
        Update();
    } catch (...) {
        platform::ReportSwallowed("Trigger::~Trigger");
    }
}

void Trigger::AttachTrigger(std::shared_ptr<scheduler::TriggerSlot> trigger, std::shared_ptr<scheduler::WorkItem> item,
                            int16_t index)
{
    trigger_ = std::move(trigger);
    item_ = std::move(item);
    index_ = index;
    // The copy starts with size 0, so the size is filled in before the record is handed to the
    // slot for the first read.
    copy_.cbTriggerSize = scheduler::kTaskTriggerSize;
    trigger_->GetTrigger(copy_);
}

void Trigger::CheckType(int32_t type) const
{
    // The words in Type change meaning with the type: word 0 is an interval for a weekly trigger
    // but the week for a monthly dow one. Without this check a getter would return an unrelated
    // number.
    if (copy_.TriggerType != type)
        platform::Raise(kInvalidTriggerType, QStringLiteral("Invalid trigger type"));
}

uint16_t Trigger::Word(int32_t type, int word) const
{
    CheckType(type);
    return copy_.Type[word];
}

// A 32-bit value stored in a word: it must fit a signed 16-bit number.
void Trigger::SetWord(int32_t type, int word, int32_t value)
{
    CheckType(type);
    // Example: 32767 is stored, 32768 raises the overflow error, and -1 is stored as 0xFFFF, which
    // the getters cast through int16_t back to -1.
    if (value < -32768 || value > 32767)
        platform::Raise(platform::ErrOverflow);
    copy_.Type[word] = uint16_t(int16_t(value));
}

int16_t Trigger::Daily_Interval() const { return int16_t(Word(scheduler::TASK_TIME_TRIGGER_DAILY, 0)); }
void Trigger::setDaily_Interval(int16_t value) { SetWord(scheduler::TASK_TIME_TRIGGER_DAILY, 0, value); }
int32_t Trigger::Weekly_DaysOfTheWeek() const { return int16_t(Word(scheduler::TASK_TIME_TRIGGER_WEEKLY, 1)); }
void Trigger::setWeekly_DaysOfTheWeek(int32_t value) { SetWord(scheduler::TASK_TIME_TRIGGER_WEEKLY, 1, value); }
int16_t Trigger::Weekly_Interval() const { return int16_t(Word(scheduler::TASK_TIME_TRIGGER_WEEKLY, 0)); }
void Trigger::setWeekly_Interval(int16_t value) { SetWord(scheduler::TASK_TIME_TRIGGER_WEEKLY, 0, value); }

int32_t Trigger::MonthlyDate_Day() const
{
    CheckType(scheduler::TASK_TIME_TRIGGER_MONTHLYDATE);
    return int32_t(copy_.MonthlyDays());
}

// Takes all 32 bits without SetWord's range test, because the day mask spans two words: the 31st
// alone is 0x40000000, which puts 0 in word 0 and 0x4000 in word 1.
void Trigger::setMonthlyDate_Day(int32_t value)
{
    CheckType(scheduler::TASK_TIME_TRIGGER_MONTHLYDATE);
    copy_.setMonthlyDays(uint32_t(value));
}

int32_t Trigger::MonthlyDate_Months() const { return int16_t(Word(scheduler::TASK_TIME_TRIGGER_MONTHLYDATE, 2)); }
void Trigger::setMonthlyDate_Months(int32_t value) { SetWord(scheduler::TASK_TIME_TRIGGER_MONTHLYDATE, 2, value); }
int32_t Trigger::MonthlyDOW_DaysOfTheWeek() const { return int16_t(Word(scheduler::TASK_TIME_TRIGGER_MONTHLYDOW, 1)); }
void Trigger::setMonthlyDOW_DaysOfTheWeek(int32_t value) { SetWord(scheduler::TASK_TIME_TRIGGER_MONTHLYDOW, 1, value); }
int32_t Trigger::MonthlyDOW_Months() const { return int16_t(Word(scheduler::TASK_TIME_TRIGGER_MONTHLYDOW, 2)); }
void Trigger::setMonthlyDOW_Months(int32_t value) { SetWord(scheduler::TASK_TIME_TRIGGER_MONTHLYDOW, 2, value); }
int32_t Trigger::MonthlyDOW_Week() const { return int16_t(Word(scheduler::TASK_TIME_TRIGGER_MONTHLYDOW, 0)); }
void Trigger::setMonthlyDOW_Week(int32_t value) { SetWord(scheduler::TASK_TIME_TRIGGER_MONTHLYDOW, 0, value); }

QDateTime Trigger::BeginDay() const { return DateOf(copy_.wBeginYear, copy_.wBeginMonth, copy_.wBeginDay); }
void Trigger::setBeginDay(const QDateTime& value) { SetDate(value, copy_.wBeginYear, copy_.wBeginMonth, copy_.wBeginDay); }
QDateTime Trigger::EndDay() const { return DateOf(copy_.wEndYear, copy_.wEndMonth, copy_.wEndDay); }
void Trigger::setEndDay(const QDateTime& value) { SetDate(value, copy_.wEndYear, copy_.wEndMonth, copy_.wEndDay); }
int32_t Trigger::Duration() const { return int32_t(copy_.MinutesDuration); }
void Trigger::setDuration(int32_t value) { copy_.MinutesDuration = uint32_t(value); }
int32_t Trigger::Flags() const { return int32_t(copy_.rgFlags); }
void Trigger::setFlags(int32_t value) { copy_.rgFlags = uint32_t(value); }
int32_t Trigger::Interval() const { return int32_t(copy_.MinutesInterval); }
void Trigger::setInterval(int32_t value) { copy_.MinutesInterval = uint32_t(value); }
int16_t Trigger::RandomInterval() const { return int16_t(copy_.wRandomMinutesInterval); }
void Trigger::setRandomInterval(int16_t value) { copy_.wRandomMinutesInterval = uint16_t(value); }

QDateTime Trigger::StartTime() const
{
    const QTime t(copy_.wStartHour, copy_.wStartMinute);
    // Hour 14 and minute 35 give 14:35:00 on kZeroDate; an hour of 24 or a minute of 60 in the
    // record gives an invalid QDateTime.
    return t.isValid() ? QDateTime(kZeroDate, t) : QDateTime();
}

void Trigger::setStartTime(const QDateTime& value)
{
    const QTime t = value.time();
    if (!t.isValid())
        platform::Raise(platform::ErrInvalidCall);
    copy_.wStartHour = uint16_t(t.hour());
    copy_.wStartMinute = uint16_t(t.minute());
}

int32_t Trigger::TriggerType() const { return copy_.TriggerType; }
// Changes the type alone. The three words stay, so a weekly interval of 2 becomes a daily interval
// of 2; set the typed members again after a change of type.
void Trigger::setTriggerType(int32_t value) { copy_.TriggerType = value; }

void Trigger::Refresh()
{
    if (!trigger_)
        platform::Raise(91);
    trigger_->GetTrigger(copy_);
}

void Trigger::Update()
{
    if (!trigger_)
        platform::Raise(91);
    // Reading back after the write makes the copy show what the task now holds. If the write
    // throws, the read is skipped and the edits stay in the copy.
    trigger_->SetTrigger(copy_);
    trigger_->GetTrigger(copy_);
}

QString Trigger::Text() const
{
    if (!item_)
        platform::Raise(91);
    // Asks by the index given on attach and does not pass the copy, so edits not yet written by
    // Update play no part in the call.
    return item_->GetTriggerString(index_);
}

// ---- Triggers ----

void Triggers::AttachWorkItem(std::shared_ptr<scheduler::WorkItem> item)
{
    item_ = std::move(item);
    Update();
}

void Triggers::CheckPosition(int32_t Index) const
{
    if (Index < 1 || Index > list_.size())
        platform::Raise(platform::ErrSubscript);
}

std::shared_ptr<Trigger> Triggers::Add()
{
    if (!item_)
        platform::Raise(91);
    uint16_t index = 0;
    auto slot = item_->CreateTrigger(&index);
    auto t = std::make_shared<Trigger>();
    t->AttachTrigger(slot, item_, int16_t(index));
    // This reaches the task with the next Update, or when both the list and the caller have
    // released the trigger.
    t->setFlags(0);
    list_.append(t);
    return t;
}

std::shared_ptr<Trigger> Triggers::item(int32_t Index) const
{
    CheckPosition(Index);
    return list_[Index - 1];
}

void Triggers::Remove(int16_t Index)
{
    CheckPosition(Index);
    // The list lets go first: a Trigger that nobody else holds writes its copy back here, while
    // the task still has that trigger. Deleting first would send this write to a trigger already
    // removed.
    list_.removeAt(Index - 1);
    item_->DeleteTrigger(Index - 1);
}

void Triggers::Update()
{
    if (!item_)
        platform::Raise(91);
    // Clearing releases the old Trigger objects, and those nobody else holds write their copies
    // back now, before the records are read again. One still held by a caller lives on beside its
    // replacement and writes its own copy when released.
    list_.clear();
    const int count = item_->GetTriggerCount();
    for (int i = 0; i < count; ++i) {
        auto t = std::make_shared<Trigger>();
        t->AttachTrigger(item_->GetTrigger(i), item_, int16_t(i));
        list_.append(t);
    }
}
