// Trigger maths: run times, the record check, the text, and the calendar
// expressions systemd runs, checked against systemd's own calendar.
#include "scheduler/triggercalc.h"
#include "scheduler_tools.h"

#include <gtest/gtest.h>

using namespace scheduler;

namespace {

// A trigger of a type beginning on a day at a time.
TASK_TRIGGER Make(int32_t type, QDate begin, int hour, int minute, uint16_t w0 = 0, uint16_t w1 = 0, uint16_t w2 = 0)
{
    TASK_TRIGGER t = DefaultTrigger(QDateTime(begin, QTime(hour, minute)));
    t.TriggerType = type;
    t.Type[0] = w0;
    t.Type[1] = w1;
    t.Type[2] = w2;
    return t;
}

TASK_TRIGGER MonthlyDate(QDate begin, int hour, int minute, uint32_t days, uint16_t months)
{
    TASK_TRIGGER t = Make(TASK_TIME_TRIGGER_MONTHLYDATE, begin, hour, minute, 0, 0, months);
    t.setMonthlyDays(days);
    return t;
}

QDateTime At(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

constexpr uint16_t kSun = 0x1, kMon = 0x2, kTue = 0x4, kThu = 0x10, kFri = 0x20;
constexpr uint16_t kAllMonths = 0xFFF;

} // namespace

TEST(TriggerCalc, NextRuns)
{
    const QDateTime after = At(2024, 3, 5, 14, 7); // a Tuesday
    const QDate mar1(2024, 3, 1);
    TASK_TRIGGER endDated = Make(TASK_TIME_TRIGGER_DAILY, mar1, 14, 35, 1);
    endDated.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE;
    endDated.wEndYear = 2024, endDated.wEndMonth = 3, endDated.wEndDay = 6;
    TASK_TRIGGER repeating = Make(TASK_TIME_TRIGGER_DAILY, mar1, 10, 0, 1);
    repeating.MinutesInterval = 60;
    repeating.MinutesDuration = 180;
    TASK_TRIGGER disabled = Make(TASK_TIME_TRIGGER_DAILY, mar1, 14, 35, 1);
    disabled.rgFlags = TASK_TRIGGER_FLAG_DISABLED;

    struct Case {
        const char* what;
        TASK_TRIGGER t;
        QVector<QDateTime> runs;
    } cases[] = {
        {"once", Make(TASK_TIME_TRIGGER_ONCE, QDate(2024, 3, 6), 0, 30), {At(2024, 3, 6, 0, 30)}},
        {"once, passed", Make(TASK_TIME_TRIGGER_ONCE, QDate(2024, 3, 5), 14, 0), {}},
        {"daily", Make(TASK_TIME_TRIGGER_DAILY, mar1, 14, 35, 1), {At(2024, 3, 5, 14, 35), At(2024, 3, 6, 14, 35), At(2024, 3, 7, 14, 35)}},
        {"every third day", Make(TASK_TIME_TRIGGER_DAILY, mar1, 9, 0, 3), {At(2024, 3, 7, 9, 0), At(2024, 3, 10, 9, 0), At(2024, 3, 13, 9, 0)}},
        {"daily, begins later", Make(TASK_TIME_TRIGGER_DAILY, QDate(2024, 4, 10), 8, 0, 1), {At(2024, 4, 10, 8, 0), At(2024, 4, 11, 8, 0), At(2024, 4, 12, 8, 0)}},
        {"Mon and Fri", Make(TASK_TIME_TRIGGER_WEEKLY, mar1, 8, 0, 1, kMon | kFri), {At(2024, 3, 8, 8, 0), At(2024, 3, 11, 8, 0), At(2024, 3, 15, 8, 0)}},
        // Weeks count from the Sunday before the begin day (25 February).
        {"every other Mon", Make(TASK_TIME_TRIGGER_WEEKLY, mar1, 8, 0, 2, kMon), {At(2024, 3, 11, 8, 0), At(2024, 3, 25, 8, 0), At(2024, 4, 8, 8, 0)}},
        {"1st, 15th, 31st", MonthlyDate(mar1, 6, 0, 1u | (1u << 14) | (1u << 30), kAllMonths),
         {At(2024, 3, 15, 6, 0), At(2024, 3, 31, 6, 0), At(2024, 4, 1, 6, 0)}},
        {"second Tue", Make(TASK_TIME_TRIGGER_MONTHLYDOW, mar1, 20, 0, TASK_SECOND_WEEK, kTue, kAllMonths),
         {At(2024, 3, 12, 20, 0), At(2024, 4, 9, 20, 0), At(2024, 5, 14, 20, 0)}},
        {"last Fri of February", Make(TASK_TIME_TRIGGER_MONTHLYDOW, QDate(2024, 1, 1), 20, 0, TASK_LAST_WEEK, kFri, 0x2),
         {At(2025, 2, 28, 20, 0), At(2026, 2, 27, 20, 0), At(2027, 2, 26, 20, 0)}},
        {"end date", endDated, {At(2024, 3, 5, 14, 35), At(2024, 3, 6, 14, 35)}},
        {"repetition", repeating, {At(2024, 3, 6, 10, 0), At(2024, 3, 6, 11, 0), At(2024, 3, 6, 12, 0)}},
        {"disabled", disabled, {}},
        {"idle", Make(TASK_EVENT_TRIGGER_ON_IDLE, mar1, 0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NextRuns(c.t, after, 3), c.runs);
    }

    // A repetition that runs past midnight goes on into the next day.
    TASK_TRIGGER late = Make(TASK_TIME_TRIGGER_DAILY, mar1, 23, 30, 1);
    late.MinutesInterval = 30;
    late.MinutesDuration = 120;
    EXPECT_EQ(NextRuns(late, At(2024, 3, 6, 0, 10), 3),
              (QVector<QDateTime>{At(2024, 3, 6, 0, 30), At(2024, 3, 6, 1, 0), At(2024, 3, 6, 23, 30)}));

    // Over several triggers, the earliest run.
    EXPECT_EQ(NextRun({Make(TASK_TIME_TRIGGER_ONCE, QDate(2024, 3, 9), 1, 0), Make(TASK_TIME_TRIGGER_DAILY, mar1, 14, 35, 1)}, after),
              At(2024, 3, 5, 14, 35));
    EXPECT_FALSE(NextRun({disabled}, after).isValid());
}

TEST(TriggerCalc, RecordCheck)
{
    const TASK_TRIGGER good = Make(TASK_TIME_TRIGGER_DAILY, QDate(2024, 2, 29), 23, 59, 1);
    EXPECT_EQ(TriggerProblem(good), "");
    struct Case {
        const char* problem;
        std::function<void(TASK_TRIGGER&)> change;
    } cases[] = {
        {"record size", [](TASK_TRIGGER& t) { t.cbTriggerSize = 40; }},
        {"trigger type", [](TASK_TRIGGER& t) { t.TriggerType = 8; }},
        {"begin date", [](TASK_TRIGGER& t) { t.wBeginDay = 30; }},
        {"start time", [](TASK_TRIGGER& t) { t.wStartMinute = 60; }},
        {"interval", [](TASK_TRIGGER& t) { t.Type[0] = 0; }},
        {"end date", [](TASK_TRIGGER& t) { t.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE; t.wEndYear = 2024; t.wEndMonth = 2; t.wEndDay = 28; }},
        {"repetition", [](TASK_TRIGGER& t) { t.MinutesInterval = 60; t.MinutesDuration = 60; }},
        {"week of the month", [](TASK_TRIGGER& t) { t.TriggerType = TASK_TIME_TRIGGER_MONTHLYDOW; t.Type[0] = 6; }},
    };
    for (const Case& c : cases) {
        TASK_TRIGGER t = good;
        c.change(t);
        EXPECT_EQ(TriggerProblem(t), c.problem);
        EXPECT_TRUE(NextRuns(t, At(2024, 1, 1, 0, 0), 1).isEmpty()) << c.problem;
    }
}

TEST(TriggerCalc, Text)
{
    EXPECT_EQ(TriggerText(Make(TASK_TIME_TRIGGER_ONCE, QDate(2024, 3, 6), 0, 30)), "At 00:30 on 2024-03-06");
    EXPECT_EQ(TriggerText(Make(TASK_TIME_TRIGGER_WEEKLY, QDate(2024, 3, 6), 14, 35, 2, kMon | kThu)),
              "At 14:35 every Mon, Thu of every 2 weeks, starting 2024-03-06");
    TASK_TRIGGER t = Make(TASK_TIME_TRIGGER_MONTHLYDOW, QDate(2024, 3, 6), 7, 5, TASK_LAST_WEEK, kSun, 0x801);
    t.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE | TASK_TRIGGER_FLAG_DISABLED;
    t.wEndYear = 2025, t.wEndMonth = 1, t.wEndDay = 2;
    EXPECT_EQ(TriggerText(t), "At 07:05 on the last Sun of Jan, Dec, starting 2024-03-06, until 2025-01-02 (disabled)");
    EXPECT_EQ(TriggerText(MonthlyDate(QDate(2024, 3, 6), 7, 5, 0x4001, kAllMonths)),
              "At 07:05 on day 1, 15 of every month, starting 2024-03-06");
}

TEST(TriggerCalc, CalendarForms)
{
    const QDate mar6(2024, 3, 6);
    struct Case {
        const char* what;
        TASK_TRIGGER t;
        QStringList specs;
    } cases[] = {
        {"once", Make(TASK_TIME_TRIGGER_ONCE, mar6, 0, 30), {"2024-03-06 00:30:00"}},
        {"daily from a day in the year",
         Make(TASK_TIME_TRIGGER_DAILY, mar6, 14, 35, 1),
         {"2024-03-06/1 14:35:00", "2024-04/1-* 14:35:00", "2025/1-*-* 14:35:00"}},
        {"daily from new year", Make(TASK_TIME_TRIGGER_DAILY, QDate(2024, 1, 1), 14, 35, 1), {"2024/1-*-* 14:35:00"}},
        {"daily from 1 December", Make(TASK_TIME_TRIGGER_DAILY, QDate(2024, 12, 1), 8, 0, 1), {"2024-12-* 08:00:00", "2025/1-*-* 08:00:00"}},
        {"daily from 31 December", Make(TASK_TIME_TRIGGER_DAILY, QDate(2024, 12, 31), 8, 0, 1), {"2024-12-31 08:00:00", "2025/1-*-* 08:00:00"}},
        {"weekly", Make(TASK_TIME_TRIGGER_WEEKLY, mar6, 8, 0, 1, kMon | kThu),
         {"Mon,Thu 2024-03-06/1 08:00:00", "Mon,Thu 2024-04/1-* 08:00:00", "Mon,Thu 2025/1-*-* 08:00:00"}},
        {"monthly by date", MonthlyDate(mar6, 6, 0, 1u | (1u << 14), 0x21),
         {"2024-06-01,15 06:00:00", "2025/1-01,06-01,15 06:00:00"}},
        {"last Fri", Make(TASK_TIME_TRIGGER_MONTHLYDOW, QDate(2024, 3, 26), 20, 0, TASK_LAST_WEEK, kFri, kAllMonths),
         {"Fri 2024-03-26..31 20:00:00", "Fri 2024-04/1~07/1 20:00:00", "Fri 2025/1-*~07/1 20:00:00"}},
        {"first Mon", Make(TASK_TIME_TRIGGER_MONTHLYDOW, mar6, 20, 0, TASK_FIRST_WEEK, kMon, kAllMonths),
         {"Mon 2024-03-06..07 20:00:00", "Mon 2024-04/1-01..07 20:00:00", "Mon 2025/1-*-01..07 20:00:00"}},
        {"weekly without days", Make(TASK_TIME_TRIGGER_WEEKLY, mar6, 8, 0, 1, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString reason = "unset";
        EXPECT_EQ(CalendarSpecs(c.t, &reason).join(" | ").toStdString(), c.specs.join(" | ").toStdString());
        EXPECT_EQ(reason, "");
    }

    TASK_TRIGGER endDated = Make(TASK_TIME_TRIGGER_DAILY, mar6, 8, 0, 1);
    endDated.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE;
    endDated.wEndYear = 2025, endDated.wEndMonth = 1, endDated.wEndDay = 1;
    TASK_TRIGGER repeating = Make(TASK_TIME_TRIGGER_DAILY, mar6, 8, 0, 1);
    repeating.MinutesInterval = 10;
    repeating.MinutesDuration = 60;
    struct Refused {
        TASK_TRIGGER t;
        const char* reason;
    } refused[] = {
        {Make(TASK_TIME_TRIGGER_DAILY, mar6, 8, 0, 2), "interval"},
        {Make(TASK_TIME_TRIGGER_WEEKLY, mar6, 8, 0, 3, kMon), "interval"},
        {repeating, "repetition"},
        {endDated, "end date"},
        {Make(TASK_EVENT_TRIGGER_ON_IDLE, mar6, 8, 0), "idle"},
        {Make(TASK_EVENT_TRIGGER_AT_SYSTEMSTART, mar6, 8, 0), "system start"},
        {Make(TASK_EVENT_TRIGGER_AT_LOGON, mar6, 8, 0), "log-on"},
        {Make(TASK_TIME_TRIGGER_ONCE, QDate(2024, 2, 30), 8, 0), "begin date"},
    };
    for (const Refused& r : refused) {
        QString reason;
        EXPECT_TRUE(CalendarSpecs(r.t, &reason).isEmpty()) << r.reason;
        EXPECT_EQ(reason, r.reason);
    }
}

// The expressions written for a trigger run at the very times the
// program's own calculator gives.
TEST(TriggerCalc, CalendarMatchesSystemd)
{
    if (qvtest::SystemdAnalyze().isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed: calendar expressions not checked against systemd";
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    TASK_TRIGGER past = Make(TASK_TIME_TRIGGER_DAILY, today.addYears(-3), 10, 15, 1);
    struct Case {
        const char* what;
        TASK_TRIGGER t;
    } cases[] = {
        {"once", Make(TASK_TIME_TRIGGER_ONCE, today.addDays(3), 10, 15)},
        {"daily, begun long ago", past},
        {"daily, begins in 9 days", Make(TASK_TIME_TRIGGER_DAILY, today.addDays(9), 10, 15, 1)},
        {"weekly", Make(TASK_TIME_TRIGGER_WEEKLY, today.addDays(2), 10, 15, 1, kMon | kThu | kSun)},
        {"monthly 1st, 15th, 31st", MonthlyDate(today.addDays(5), 10, 15, 1u | (1u << 14) | (1u << 30), kAllMonths)},
        {"monthly, some months", MonthlyDate(today.addDays(40), 10, 15, (1u << 27) | (1u << 29), 0x0806)},
        {"second Tue", Make(TASK_TIME_TRIGGER_MONTHLYDOW, today.addDays(2), 10, 15, TASK_SECOND_WEEK, kTue, kAllMonths)},
        {"last Sun and Fri", Make(TASK_TIME_TRIGGER_MONTHLYDOW, today.addDays(20), 10, 15, TASK_LAST_WEEK, kSun | kFri, 0x0555)},
        {"fourth Thu of February", Make(TASK_TIME_TRIGGER_MONTHLYDOW, today.addDays(1), 10, 15, TASK_FOURTH_WEEK, kThu, 0x2)},
        // Begun on a 31st, in late November or on 1 December: the rest of
        // the month or year is one value, which systemd takes without "/1".
        {"daily from a 31st", Make(TASK_TIME_TRIGGER_DAILY, QDate(today.year() + 1, 1, 31), 10, 15, 1)},
        {"weekly from 27 November", Make(TASK_TIME_TRIGGER_WEEKLY, QDate(today.year() + 1, 11, 27), 10, 15, 1, kSun | kThu)},
        {"fourth Tue from 27 November", Make(TASK_TIME_TRIGGER_MONTHLYDOW, QDate(today.year() + 1, 11, 27), 10, 15, TASK_FOURTH_WEEK, kTue, kAllMonths)},
        {"daily from 1 December", Make(TASK_TIME_TRIGGER_DAILY, QDate(today.year() + 1, 12, 1), 10, 15, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString reason;
        const QStringList specs = CalendarSpecs(c.t, &reason);
        ASSERT_EQ(reason, "");
        const int count = c.t.TriggerType == TASK_TIME_TRIGGER_ONCE ? 1 : 8;
        QString output;
        const QVector<QDateTime> systemd = qvtest::SystemdCalendarRuns(specs, count, &output);
        EXPECT_EQ(NextRuns(c.t, now, count), systemd) << specs.join(" | ").toStdString() << "\n" << output.toStdString();
    }
}
