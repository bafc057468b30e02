#pragma once
// Trigger maths for scheduled tasks: the trigger record with its published
// field layout and values, the record's check, its run times, its text, and
// the systemd calendar expressions that run it at exactly those times.
//
// Pure logic on QtCore: nothing here knows files, processes or systemd's
// manager. The back ends store records; the wrapper classes edit them.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

namespace scheduler {

// Trigger types.
enum TriggerTypes : int32_t {
    TASK_TIME_TRIGGER_ONCE = 0,
    TASK_TIME_TRIGGER_DAILY = 1,
    TASK_TIME_TRIGGER_WEEKLY = 2,
    TASK_TIME_TRIGGER_MONTHLYDATE = 3,
    TASK_TIME_TRIGGER_MONTHLYDOW = 4,
    TASK_EVENT_TRIGGER_ON_IDLE = 5,
    TASK_EVENT_TRIGGER_AT_SYSTEMSTART = 6,
    TASK_EVENT_TRIGGER_AT_LOGON = 7,
};

// Trigger flags.
enum TriggerFlags : uint32_t {
    TASK_TRIGGER_FLAG_HAS_END_DATE = 0x1,
    TASK_TRIGGER_FLAG_KILL_AT_DURATION_END = 0x2,
    TASK_TRIGGER_FLAG_DISABLED = 0x4,
};

// Days of the week (bit 0 Sunday ... bit 6 Saturday), months (bit 0 January
// ... bit 11 December), days of the month (bit 0 the 1st ... bit 30 the 31st)
// and the week of the month (1 to 4, 5 the last week).
enum WeekOfMonth : uint16_t { TASK_FIRST_WEEK = 1, TASK_SECOND_WEEK = 2, TASK_THIRD_WEEK = 3, TASK_FOURTH_WEEK = 4, TASK_LAST_WEEK = 5 };

// The trigger record. Type-specific part, three words:
//   daily:        word 0 interval in days
//   weekly:       word 0 interval in weeks, word 1 days of the week
//   monthly date: words 0 and 1 the days of the month (one double word), word 2 months
//   monthly dow:  word 0 which week, word 1 days of the week, word 2 months
struct TASK_TRIGGER {
    uint16_t cbTriggerSize = 0;
    uint16_t Reserved1 = 0;
    uint16_t wBeginYear = 0, wBeginMonth = 0, wBeginDay = 0;
    uint16_t wEndYear = 0, wEndMonth = 0, wEndDay = 0;
    uint16_t wStartHour = 0, wStartMinute = 0;
    uint32_t MinutesDuration = 0;
    uint32_t MinutesInterval = 0;
    uint32_t rgFlags = 0;
    int32_t TriggerType = TASK_TIME_TRIGGER_ONCE;
    uint16_t Type[3] = {0, 0, 0};
    uint16_t Reserved2 = 0;
    uint16_t wRandomMinutesInterval = 0;

    uint32_t MonthlyDays() const { return uint32_t(Type[0]) | (uint32_t(Type[1]) << 16); }
    void setMonthlyDays(uint32_t days)
    {
        Type[0] = uint16_t(days & 0xFFFF);
        Type[1] = uint16_t(days >> 16);
    }
    bool operator==(const TASK_TRIGGER&) const = default;
};

// The size of the record as the size field must give it.
constexpr uint16_t kTaskTriggerSize = 48;

// A new trigger: once, at the given moment's date, hour and minute, flags 0.
TASK_TRIGGER DefaultTrigger(const QDateTime& now);

// Why a record is not a valid trigger (bad size, type, date, time, week, or
// a zero interval); an empty text when it is valid.
QString TriggerProblem(const TASK_TRIGGER& t);

// The trigger's run times after `after` (strictly later), in order, at most
// `count`, looked for up to ten years ahead. A disabled trigger and the
// event triggers have none.
QVector<QDateTime> NextRuns(const TASK_TRIGGER& t, const QDateTime& after, int count);
// The first run time after `after` over several triggers; invalid when none.
QDateTime NextRun(const QVector<TASK_TRIGGER>& triggers, const QDateTime& after);

// The trigger in words, e.g. "At 00:30 on 2024-03-06" or
// "At 14:35 every Mon, Wed of every week, starting 2024-03-06".
QString TriggerText(const TASK_TRIGGER& t);

// The systemd calendar expressions whose union is exactly the trigger's run
// times (none for a disabled trigger or empty day sets). When the trigger has
// no exact calendar form, `reason` says why ("interval", "repetition",
// "end date", "idle", ...) and the result is empty.
QStringList CalendarSpecs(const TASK_TRIGGER& t, QString* reason);

} // namespace scheduler
