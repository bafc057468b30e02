#include "scheduler/triggercalc.h"

#include <algorithm>

namespace scheduler {

namespace {

const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekNames[5] = {"first", "second", "third", "fourth", "last"};
constexpr int kHorizonDays = 3653; // ten years

bool Has(uint32_t t, uint32_t flag) { return (t & flag) != 0; }

// Bit of a date's weekday, Sunday first.
uint16_t DayBit(const QDate& d) { return uint16_t(1u << (d.dayOfWeek() % 7)); }

QString Two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
QString Four(int v) { return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')); }
QString IsoDate(int y, int m, int d) { return Four(y) + QLatin1Char('-') + Two(m) + QLatin1Char('-') + Two(d); }

QDate BeginDate(const TASK_TRIGGER& t) { return QDate(t.wBeginYear, t.wBeginMonth, t.wBeginDay); }
QDate EndDate(const TASK_TRIGGER& t) { return QDate(t.wEndYear, t.wEndMonth, t.wEndDay); }

bool DayMatches(const TASK_TRIGGER& t, const QDate& day, const QDate& begin)
{
    switch (t.TriggerType) {
    case TASK_TIME_TRIGGER_ONCE:
        return day == begin;
    case TASK_TIME_TRIGGER_DAILY:
        return begin.daysTo(day) % t.Type[0] == 0;
    case TASK_TIME_TRIGGER_WEEKLY: {
        // Weeks count from the Sunday of the begin day's week.
        const QDate weekStart = begin.addDays(-(begin.dayOfWeek() % 7));
        return (t.Type[1] & DayBit(day)) && (weekStart.daysTo(day) / 7) % t.Type[0] == 0;
    }
    case TASK_TIME_TRIGGER_MONTHLYDATE:
        return (t.Type[2] & (1u << (day.month() - 1))) && (t.MonthlyDays() & (1u << (day.day() - 1)));
    case TASK_TIME_TRIGGER_MONTHLYDOW: {
        if (!(t.Type[2] & (1u << (day.month() - 1))) || !(t.Type[1] & DayBit(day)))
            return false;
        if (t.Type[0] == TASK_LAST_WEEK)
            return day.day() > day.daysInMonth() - 7;
        return (day.day() - 1) / 7 + 1 == t.Type[0];
    }
    default:
        return false;
    }
}

QString DayList(uint16_t bits, const QString& separator)
{
    QStringList names;
    for (int i = 0; i < 7; ++i)
        if (bits & (1u << i))
            names << QString::fromLatin1(kDayNames[i]);
    return names.join(separator);
}

QString MonthList(uint16_t bits, int fromMonth = 1)
{
    QStringList months;
    for (int m = fromMonth; m <= 12; ++m)
        if (bits & (1u << (m - 1)))
            months << Two(m);
    return months.join(QLatin1Char(','));
}

QString MonthDayList(uint32_t bits, int fromDay = 1, int toDay = 31)
{
    QStringList days;
    for (int d = fromDay; d <= toDay; ++d)
        if (bits & (1u << (d - 1)))
            days << Two(d);
    return days.join(QLatin1Char(','));
}

// Every value from `from` on; systemd refuses "from/1" when from is already
// the last value (a 31st, December), where it stands for that value alone.
QString From(int from, int last) { return from >= last ? Two(from) : Two(from) + QStringLiteral("/1"); }

QString DayRange(int lo, int hi) { return lo == hi ? Two(lo) : Two(lo) + QStringLiteral("..") + Two(hi); }

// One calendar expression: weekdays (may be empty), year, month and day
// (a day beginning with "~" counts from the month's end).
QString Spec(const QString& weekdays, const QString& year, const QString& month, const QString& day, const QString& time)
{
    QString s;
    if (!weekdays.isEmpty())
        s = weekdays + QLatin1Char(' ');
    s += year + QLatin1Char('-') + month;
    s += day.startsWith(QLatin1Char('~')) ? day : QLatin1Char('-') + day;
    return s + QLatin1Char(' ') + time;
}

} // namespace

TASK_TRIGGER DefaultTrigger(const QDateTime& now)
{
    TASK_TRIGGER t;
    t.cbTriggerSize = kTaskTriggerSize;
    const QDate d = now.date();
    t.wBeginYear = uint16_t(d.year());
    t.wBeginMonth = uint16_t(d.month());
    t.wBeginDay = uint16_t(d.day());
    t.wStartHour = uint16_t(now.time().hour());
    t.wStartMinute = uint16_t(now.time().minute());
    return t;
}

QString TriggerProblem(const TASK_TRIGGER& t)
{
    if (t.cbTriggerSize != kTaskTriggerSize)
        return QStringLiteral("record size");
    if (t.TriggerType < TASK_TIME_TRIGGER_ONCE || t.TriggerType > TASK_EVENT_TRIGGER_AT_LOGON)
        return QStringLiteral("trigger type");
    if (!QDate::isValid(t.wBeginYear, t.wBeginMonth, t.wBeginDay))
        return QStringLiteral("begin date");
    if (Has(t.rgFlags, TASK_TRIGGER_FLAG_HAS_END_DATE) &&
        (!QDate::isValid(t.wEndYear, t.wEndMonth, t.wEndDay) || EndDate(t) < BeginDate(t)))
        return QStringLiteral("end date");
    if (t.wStartHour > 23 || t.wStartMinute > 59)
        return QStringLiteral("start time");
    if ((t.TriggerType == TASK_TIME_TRIGGER_DAILY || t.TriggerType == TASK_TIME_TRIGGER_WEEKLY) && t.Type[0] == 0)
        return QStringLiteral("interval");
    if (t.TriggerType == TASK_TIME_TRIGGER_MONTHLYDOW && (t.Type[0] < TASK_FIRST_WEEK || t.Type[0] > TASK_LAST_WEEK))
        return QStringLiteral("week of the month");
    if (t.MinutesInterval != 0 && t.MinutesInterval >= t.MinutesDuration)
        return QStringLiteral("repetition");
    return QString();
}

QVector<QDateTime> NextRuns(const TASK_TRIGGER& t, const QDateTime& after, int count)
{
    QVector<QDateTime> runs;
    if (count <= 0 || Has(t.rgFlags, TASK_TRIGGER_FLAG_DISABLED) || t.TriggerType > TASK_TIME_TRIGGER_MONTHLYDOW ||
        !TriggerProblem(t).isEmpty())
        return runs;
    const QDate begin = BeginDate(t);
    const bool hasEnd = Has(t.rgFlags, TASK_TRIGGER_FLAG_HAS_END_DATE);
    const QDate end = EndDate(t);
    const QTime start(t.wStartHour, t.wStartMinute);
    // A repetition may run on into the days after its start.
    const qint64 back = t.MinutesInterval ? t.MinutesDuration / 1440 + 1 : 0;
    QDate day = std::max(begin, after.date().addDays(-back));
    const QDate last = after.date().addDays(kHorizonDays);
    for (; day <= last; day = day.addDays(1)) {
        if (hasEnd && day > end)
            break;
        if (t.TriggerType == TASK_TIME_TRIGGER_ONCE && day > begin)
            break;
        const QDateTime base(day, start);
        if (int(runs.size()) >= count && base > runs[count - 1])
            break;
        if (!DayMatches(t, day, begin))
            continue;
        if (t.MinutesInterval == 0) {
            if (base > after)
                runs.append(base);
        } else {
            for (uint32_t offset = 0; offset < t.MinutesDuration; offset += t.MinutesInterval) {
                const QDateTime run = base.addSecs(qint64(offset) * 60);
                if (run > after)
                    runs.append(run);
            }
            std::sort(runs.begin(), runs.end());
            runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
        }
    }
    if (int(runs.size()) > count)
        runs.resize(count);
    return runs;
}

QDateTime NextRun(const QVector<TASK_TRIGGER>& triggers, const QDateTime& after)
{
    QDateTime next;
    for (const TASK_TRIGGER& t : triggers) {
        const QVector<QDateTime> runs = NextRuns(t, after, 1);
        if (!runs.isEmpty() && (!next.isValid() || runs.front() < next))
            next = runs.front();
    }
    return next;
}

QString TriggerText(const TASK_TRIGGER& t)
{
    const QString at = QStringLiteral("At ") + Two(t.wStartHour) + QLatin1Char(':') + Two(t.wStartMinute);
    const QString starting = QStringLiteral(", starting ") + IsoDate(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
    auto months = [&] {
        QStringList names;
        for (int m = 0; m < 12; ++m)
            if (t.Type[2] & (1u << m))
                names << QString::fromLatin1(kMonthNames[m]);
        return names.size() == 12 ? QStringLiteral("every month") : names.join(QStringLiteral(", "));
    };
    QString s;
    switch (t.TriggerType) {
    case TASK_TIME_TRIGGER_ONCE:
        s = at + QStringLiteral(" on ") + IsoDate(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
        break;
    case TASK_TIME_TRIGGER_DAILY:
        s = at + (t.Type[0] == 1 ? QStringLiteral(" every day") : QStringLiteral(" every %1 days").arg(t.Type[0])) + starting;
        break;
    case TASK_TIME_TRIGGER_WEEKLY:
        s = at + QStringLiteral(" every ") + DayList(t.Type[1], QStringLiteral(", ")) +
            (t.Type[0] == 1 ? QStringLiteral(" of every week") : QStringLiteral(" of every %1 weeks").arg(t.Type[0])) + starting;
        break;
    case TASK_TIME_TRIGGER_MONTHLYDATE: {
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            if (t.MonthlyDays() & (1u << (d - 1)))
                days << QString::number(d);
        s = at + QStringLiteral(" on day ") + days.join(QStringLiteral(", ")) + QStringLiteral(" of ") + months() + starting;
        break;
    }
    case TASK_TIME_TRIGGER_MONTHLYDOW: {
        const QString week = t.Type[0] >= 1 && t.Type[0] <= 5 ? QString::fromLatin1(kWeekNames[t.Type[0] - 1])
                                                               : QString::number(t.Type[0]);
        s = at + QStringLiteral(" on the ") + week + QLatin1Char(' ') + DayList(t.Type[1], QStringLiteral(", ")) +
            QStringLiteral(" of ") + months() + starting;
        break;
    }
    case TASK_EVENT_TRIGGER_ON_IDLE: s = QStringLiteral("When the computer is idle"); break;
    case TASK_EVENT_TRIGGER_AT_SYSTEMSTART: s = QStringLiteral("At system startup"); break;
    case TASK_EVENT_TRIGGER_AT_LOGON: s = QStringLiteral("At log-on"); break;
    default: s = QStringLiteral("Unknown trigger type %1").arg(t.TriggerType); break;
    }
    if (t.MinutesInterval)
        s += QStringLiteral(", repeating every %1 minutes for %2 minutes").arg(t.MinutesInterval).arg(t.MinutesDuration);
    if (Has(t.rgFlags, TASK_TRIGGER_FLAG_HAS_END_DATE))
        s += QStringLiteral(", until ") + IsoDate(t.wEndYear, t.wEndMonth, t.wEndDay);
    if (Has(t.rgFlags, TASK_TRIGGER_FLAG_DISABLED))
        s += QStringLiteral(" (disabled)");
    return s;
}

QStringList CalendarSpecs(const TASK_TRIGGER& t, QString* reason)
{
    auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return QStringList();
    };
    if (reason)
        reason->clear();
    const QString problem = TriggerProblem(t);
    if (!problem.isEmpty())
        return fail(problem);
    if (Has(t.rgFlags, TASK_TRIGGER_FLAG_DISABLED))
        return {}; // never runs: nothing to write
    switch (t.TriggerType) {
    case TASK_EVENT_TRIGGER_ON_IDLE: return fail(QStringLiteral("idle"));
    case TASK_EVENT_TRIGGER_AT_SYSTEMSTART: return fail(QStringLiteral("system start"));
    case TASK_EVENT_TRIGGER_AT_LOGON: return fail(QStringLiteral("log-on"));
    default: break;
    }
    if (Has(t.rgFlags, TASK_TRIGGER_FLAG_HAS_END_DATE))
        return fail(QStringLiteral("end date"));
    if (t.MinutesInterval != 0 || t.MinutesDuration != 0)
        return fail(QStringLiteral("repetition"));

    const int y = t.wBeginYear, m = t.wBeginMonth, d = t.wBeginDay;
    const QString time = Two(t.wStartHour) + QLatin1Char(':') + Two(t.wStartMinute) + QStringLiteral(":00");
    if (t.TriggerType == TASK_TIME_TRIGGER_ONCE)
        return {IsoDate(y, m, d) + QLatin1Char(' ') + time};

    // The trigger's pattern: weekdays, the months and days it runs on, and
    // the same for the rest of the begin month.
    QString weekdays;
    QString months = QStringLiteral("*");
    QString days = QStringLiteral("*");
    uint16_t monthBits = 0xFFF;
    QString firstMonthDays; // days from the begin day on in the begin month; empty: none
    const int monthLength = QDate(y, m, 1).daysInMonth();
    switch (t.TriggerType) {
    case TASK_TIME_TRIGGER_DAILY:
    case TASK_TIME_TRIGGER_WEEKLY:
        if (t.Type[0] != 1)
            return fail(QStringLiteral("interval"));
        if (t.TriggerType == TASK_TIME_TRIGGER_WEEKLY) {
            if ((t.Type[1] & 0x7F) == 0)
                return {};
            weekdays = DayList(t.Type[1], QStringLiteral(","));
        }
        firstMonthDays = From(d, 31);
        break;
    case TASK_TIME_TRIGGER_MONTHLYDATE:
        monthBits = t.Type[2] & 0xFFF;
        if (monthBits == 0 || (t.MonthlyDays() & 0x7FFFFFFF) == 0)
            return {};
        months = monthBits == 0xFFF ? QStringLiteral("*") : MonthList(monthBits);
        days = MonthDayList(t.MonthlyDays());
        firstMonthDays = MonthDayList(t.MonthlyDays(), d, monthLength);
        break;
    case TASK_TIME_TRIGGER_MONTHLYDOW: {
        monthBits = t.Type[2] & 0xFFF;
        if (monthBits == 0 || (t.Type[1] & 0x7F) == 0)
            return {};
        weekdays = DayList(t.Type[1], QStringLiteral(","));
        months = monthBits == 0xFFF ? QStringLiteral("*") : MonthList(monthBits);
        int lo, hi;
        if (t.Type[0] == TASK_LAST_WEEK) {
            days = QStringLiteral("~07/1"); // the last seven days of each month
            lo = monthLength - 6;
            hi = monthLength;
        } else {
            lo = (t.Type[0] - 1) * 7 + 1;
            hi = t.Type[0] * 7;
            days = DayRange(lo, hi);
        }
        if (std::max(lo, d) <= hi)
            firstMonthDays = DayRange(std::max(lo, d), hi);
        break;
    }
    default:
        return fail(QStringLiteral("trigger type"));
    }

    // Nothing runs before the begin day: the rest of the begin month, the
    // rest of the begin year, then every later year.
    const bool everyMonth = monthBits == 0xFFF;
    QStringList specs;
    int fromMonth = m;
    if (d > 1) {
        if ((monthBits & (1u << (m - 1))) && !firstMonthDays.isEmpty())
            specs << Spec(weekdays, Four(y), Two(m), firstMonthDays, time);
        fromMonth = m + 1;
    }
    int laterYears = y + 1;
    if (fromMonth == 1) {
        laterYears = y;
    } else if (fromMonth <= 12) {
        const QString rest = everyMonth ? From(fromMonth, 12) : MonthList(monthBits, fromMonth);
        if (!rest.isEmpty())
            specs << Spec(weekdays, Four(y), rest, days, time);
    }
    specs << Spec(weekdays, Four(laterYears) + QStringLiteral("/1"), months, days, time);
    return specs;
}

} // namespace scheduler
