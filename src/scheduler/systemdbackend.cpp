#include "scheduler/systemdbackend.h"

#include "platform/error.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "scheduler/unitfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

namespace scheduler {

namespace {

using unit::UnitFile;

const QString kUnit = QStringLiteral("Unit");
const QString kService = QStringLiteral("Service");
const QString kTimer = QStringLiteral("Timer");
const QString kInstall = QStringLiteral("Install");
const QString kX = QStringLiteral("X-Quorvane-");
const QStringList kComment = {QStringLiteral("A scheduled task of Quorvane.")};

// ---- runners ----

class RefusingRunner : public SystemctlRunner {
public:
    SystemctlResult Run(const QStringList&, int) override
    {
        SystemctlResult r;
        r.err = QStringLiteral("systemctl is not available to this program");
        return r;
    }
};

class ProcessRunner : public SystemctlRunner {
public:
    explicit ProcessRunner(QString program) : program_(std::move(program)) {}
    SystemctlResult Run(const QStringList& args, int timeoutMs) override
    {
        SystemctlResult r;
        const QString program = QDir::isAbsolutePath(program_) ? program_ : QStandardPaths::findExecutable(program_);
        if (program.isEmpty()) {
            r.err = program_ + QStringLiteral(" was not found");
            return r;
        }
        QProcess p;
        p.start(program, args);
        if (!p.waitForStarted(timeoutMs)) {
            r.err = p.errorString();
            return r;
        }
        r.started = true;
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(1000);
            r.timedOut = true;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

private:
    QString program_;
};

std::shared_ptr<SystemctlRunner>& Runner()
{
    static std::shared_ptr<SystemctlRunner> r = std::make_shared<RefusingRunner>();
    return r;
}

// ---- values ----

bool IsBadPathText(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return s.endsWith(QLatin1Char('\\')) || s != s.trimmed();
}

QString TwoNumbers(uint32_t a, uint32_t b) { return QStringLiteral("%1 %2").arg(a).arg(b); }

bool ReadNumber(const QString& text, uint32_t max, uint32_t& out)
{
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok);
    if (!ok || v > max)
        return false;
    out = uint32_t(v);
    return true;
}

bool ReadTwoNumbers(const QString& text, uint32_t max, uint32_t& a, uint32_t& b)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    return parts.size() == 2 && ReadNumber(parts[0], max, a) && ReadNumber(parts[1], max, b);
}

QString RawDate(uint16_t y, uint16_t m, uint16_t d)
{
    return QStringLiteral("%1-%2-%3").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

bool ReadRawDate(const QString& text, uint16_t& y, uint16_t& m, uint16_t& d)
{
    const QStringList p = text.split(QLatin1Char('-'));
    uint32_t a, b, c;
    if (p.size() != 3 || !ReadNumber(p[0], 0xFFFF, a) || !ReadNumber(p[1], 0xFFFF, b) || !ReadNumber(p[2], 0xFFFF, c))
        return false;
    y = uint16_t(a);
    m = uint16_t(b);
    d = uint16_t(c);
    return true;
}

QString TriggerValue(const TASK_TRIGGER& t)
{
    return QStringLiteral("type=%1 begin=%2 end=%3 start=%4:%5 duration=%6 interval=%7 flags=%8 data=%9,%10,%11 random=%12")
        .arg(t.TriggerType)
        .arg(RawDate(t.wBeginYear, t.wBeginMonth, t.wBeginDay), RawDate(t.wEndYear, t.wEndMonth, t.wEndDay))
        .arg(t.wStartHour, 2, 10, QLatin1Char('0'))
        .arg(t.wStartMinute, 2, 10, QLatin1Char('0'))
        .arg(t.MinutesDuration)
        .arg(t.MinutesInterval)
        .arg(t.rgFlags)
        .arg(t.Type[0])
        .arg(t.Type[1])
        .arg(t.Type[2])
        .arg(t.wRandomMinutesInterval);
}

bool ReadTrigger(const QString& value, TASK_TRIGGER& t)
{
    QHash<QString, QString> f;
    for (const QString& part : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return false;
        f.insert(part.left(eq), part.mid(eq + 1));
    }
    t = TASK_TRIGGER();
    t.cbTriggerSize = kTaskTriggerSize;
    bool typeOk = false;
    t.TriggerType = f.value(QStringLiteral("type")).toInt(&typeOk);
    const QStringList start = f.value(QStringLiteral("start")).split(QLatin1Char(':'));
    const QStringList data = f.value(QStringLiteral("data")).split(QLatin1Char(','));
    uint32_t h, mi, w0, w1, w2, random;
    if (!typeOk || start.size() != 2 || data.size() != 3 ||
        !ReadRawDate(f.value(QStringLiteral("begin")), t.wBeginYear, t.wBeginMonth, t.wBeginDay) ||
        !ReadRawDate(f.value(QStringLiteral("end")), t.wEndYear, t.wEndMonth, t.wEndDay) ||
        !ReadNumber(start[0], 0xFFFF, h) || !ReadNumber(start[1], 0xFFFF, mi) ||
        !ReadNumber(f.value(QStringLiteral("duration")), kInfinite, t.MinutesDuration) ||
        !ReadNumber(f.value(QStringLiteral("interval")), kInfinite, t.MinutesInterval) ||
        !ReadNumber(f.value(QStringLiteral("flags")), kInfinite, t.rgFlags) || !ReadNumber(data[0], 0xFFFF, w0) ||
        !ReadNumber(data[1], 0xFFFF, w1) || !ReadNumber(data[2], 0xFFFF, w2) ||
        !ReadNumber(f.value(QStringLiteral("random")), 0xFFFF, random))
        return false;
    t.wStartHour = uint16_t(h);
    t.wStartMinute = uint16_t(mi);
    t.Type[0] = uint16_t(w0);
    t.Type[1] = uint16_t(w1);
    t.Type[2] = uint16_t(w2);
    t.wRandomMinutesInterval = uint16_t(random);
    return true;
}

// The moments of the task's enabled triggers, when every one of them runs
// once: a task with exactly one such moment is done after its run.
bool RunsOnceOnly(const TaskData& task)
{
    QList<QDateTime> moments;
    for (const TASK_TRIGGER& t : task.triggers) {
        if (t.rgFlags & TASK_TRIGGER_FLAG_DISABLED)
            continue;
        if (t.TriggerType != TASK_TIME_TRIGGER_ONCE)
            return false;
        const QDateTime m(QDate(t.wBeginYear, t.wBeginMonth, t.wBeginDay), QTime(t.wStartHour, t.wStartMinute));
        if (!moments.contains(m))
            moments << m;
    }
    return moments.size() == 1;
}

// Display variables for a task that may show its window, and the platforms
// Qt tries in turn: the session's, then drawing offscreen when no display
// can be reached.
QStringList EnvironmentEntries(const TaskData& task, const QProcessEnvironment& env)
{
    QStringList entries;
    QStringList platforms;
    if (task.flags & TASK_FLAG_INTERACTIVE) {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"}) {
            const QString value = env.value(QString::fromLatin1(name));
            if (!value.isEmpty())
                entries << QString::fromLatin1(name) + QLatin1Char('=') + value;
        }
        platforms = env.value(QStringLiteral("QT_QPA_PLATFORM")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (!env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
            platforms << QStringLiteral("wayland");
        if (!env.value(QStringLiteral("DISPLAY")).isEmpty())
            platforms << QStringLiteral("xcb");
    }
    platforms << QStringLiteral("offscreen");
    platforms.removeDuplicates();
    entries << QStringLiteral("QT_QPA_PLATFORM=") + platforms.join(QLatin1Char(';'));
    return entries;
}

QString ExecLine(const QStringList& words)
{
    QStringList quoted;
    for (const QString& w : words)
        quoted << unit::QuoteWord(w, true);
    return quoted.join(QLatin1Char(' '));
}

void WriteFile(const QString& path, const QString& text)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        RaiseResult(E_ACCESSDENIED, path);
}

void RemoveFile(const QString& path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        RaiseResult(E_ACCESSDENIED, path);
}

class ListEnum : public WorkItemEnum {
public:
    explicit ListEnum(QStringList names) : names_(std::move(names)) {}
    bool Next(QString* jobName) override
    {
        if (names_.isEmpty())
            return false;
        *jobName = names_.takeFirst();
        return true;
    }

private:
    QStringList names_;
};

} // namespace

// ---- runners ----

std::shared_ptr<SystemctlRunner> MakeProcessRunner(const QString& program) { return std::make_shared<ProcessRunner>(program); }
std::shared_ptr<SystemctlRunner> MakeSystemctlRunner() { return MakeProcessRunner(QStringLiteral("systemctl")); }
std::shared_ptr<SystemctlRunner> CurrentSystemctlRunner() { return Runner(); }
void SetSystemctlRunner(std::shared_ptr<SystemctlRunner> runner)
{
    Runner() = runner ? std::move(runner) : std::make_shared<RefusingRunner>();
}

SystemctlResult FakeSystemctlRunner::Run(const QStringList& args, int)
{
    calls << args;
    if (answer)
        return answer(args);
    SystemctlResult r;
    r.started = true;
    r.exitCode = 0;
    return r;
}

// ---- options ----

QString UnitFolder()
{
    const QString overridden = qEnvironmentVariable("QUORVANE_SYSTEMD_UNIT_DIR");
    if (!overridden.isEmpty() && QDir::isAbsolutePath(overridden))
        return QDir::cleanPath(overridden);
    return platform::XdgConfigHome() + QStringLiteral("/systemd/user");
}

SystemdOptions SystemdOptions::Defaults()
{
    SystemdOptions o;
    o.unitDir = UnitFolder();
    o.executable = platform::ExecutablePath();
    o.systemctlPath = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (o.systemctlPath.isEmpty())
        o.systemctlPath = QStringLiteral("/usr/bin/systemctl");
    o.rmPath = QStandardPaths::findExecutable(QStringLiteral("rm"));
    if (o.rmPath.isEmpty())
        o.rmPath = QStringLiteral("/usr/bin/rm");
    o.environment = QProcessEnvironment::systemEnvironment();
    o.runner = CurrentSystemctlRunner();
    return o;
}

// ---- the back end ----

SystemdBackend::SystemdBackend(SystemdOptions options) : o_(std::move(options))
{
    o_.unitDir = QDir::cleanPath(o_.unitDir);
    if (!o_.runner)
        o_.runner = CurrentSystemctlRunner();
}

QString SystemdBackend::UnitPath(const QString& name, const char* suffix) const
{
    if (platform::Trim(name).isEmpty())
        RaiseResult(E_INVALIDARG, QStringLiteral("empty task name"));
    const QString file = unit::UnitBaseName(name) + QLatin1String(suffix);
    const QString path = QDir::cleanPath(o_.unitDir + QLatin1Char('/') + file);
    if (file.contains(QLatin1Char('/')) || QFileInfo(path).path() != o_.unitDir)
        RaiseResult(E_INVALIDARG, QStringLiteral("task name outside the unit folder"));
    return path;
}

QString SystemdBackend::ServicePath(const QString& name) const { return UnitPath(name, ".service"); }
QString SystemdBackend::TimerPath(const QString& name) const { return UnitPath(name, ".timer"); }

SystemctlResult SystemdBackend::Systemctl(const QStringList& args)
{
    const QStringList full = QStringList{QStringLiteral("--user")} + args;
    const SystemctlResult r = o_.runner->Run(full, o_.timeoutMs);
    const QString call = QStringLiteral("systemctl ") + full.join(QLatin1Char(' '));
    const QString message = r.err.trimmed().section(QLatin1Char('\n'), 0, 0);
    if (!r.started)
        RaiseResult(SCHED_E_SERVICE_NOT_RUNNING, call + QStringLiteral(": ") + message);
    if (r.timedOut)
        RaiseResult(SCHED_E_SERVICE_NOT_RUNNING, call + QStringLiteral(": no answer within %1 ms").arg(o_.timeoutMs));
    if (r.exitCode != 0) {
        const bool noManager = r.err.contains(QLatin1String("Failed to connect to bus")) ||
                               r.err.contains(QLatin1String("Failed to get D-Bus connection")) ||
                               r.err.contains(QLatin1String("System has not been booted with systemd"));
        RaiseResult(noManager ? SCHED_E_SERVICE_NOT_RUNNING : E_FAIL, call + QStringLiteral(": ") + message);
    }
    return r;
}

QString SystemdBackend::GetTargetComputer() { return QStringLiteral("\\\\") + QSysInfo::machineHostName(); }

void SystemdBackend::SetTargetComputer(const QString& computer)
{
    QString name = computer;
    while (name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    const bool local = name.isEmpty() || name == QLatin1String(".") ||
                       name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                       name.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
    if (!local)
        RaiseResult(HR_BAD_NETPATH, QStringLiteral("only this computer's tasks can be reached"));
}

void SystemdBackend::CheckNewName(const QString& name)
{
    if (QFileInfo::exists(ServicePath(name)))
        RaiseResult(HR_FILE_EXISTS, name);
}

TaskData SystemdBackend::Load(const QString& name)
{
    const QString path = ServicePath(name);
    QFile f(path);
    if (!f.exists())
        RaiseResult(HR_FILE_NOT_FOUND, name);
    if (!f.open(QIODevice::ReadOnly))
        RaiseResult(SCHED_E_CANNOT_OPEN_TASK, path);
    const UnitFile u = UnitFile::Parse(QString::fromUtf8(f.readAll()));
    auto x = [&](const char* key) { return unit::DecodeValue(u.Value(kUnit, kX + QLatin1String(key))); };

    TaskData d;
    d.name = x("Name");
    d.applicationName = x("ApplicationName");
    d.creator = x("Creator");
    d.comment = x("Comment");
    d.account = x("Account");
    QStringList words;
    uint32_t a = 0, b = 0;
    bool ok = !d.name.isEmpty() && ReadNumber(x("Flags"), kInfinite, d.flags) &&
              ReadNumber(x("Priority"), kInfinite, d.priority) && unit::SplitWords(u.Value(kService, QStringLiteral("ExecStart")), &words, true);
    if (ok && ReadTwoNumbers(x("ErrorRetry"), 0xFFFF, a, b)) {
        d.errorRetryCount = uint16_t(a);
        d.errorRetryInterval = uint16_t(b);
    } else {
        ok = false;
    }
    if (ok && ReadTwoNumbers(x("IdleWait"), 0xFFFF, a, b)) {
        d.idleMinutes = uint16_t(a);
        d.idleDeadline = uint16_t(b);
    } else {
        ok = false;
    }
    d.parameters = words.mid(1).join(QLatin1Char(' '));
    d.workingDirectory = u.Value(kService, QStringLiteral("WorkingDirectory")).replace(QStringLiteral("%%"), QStringLiteral("%"));
    const QString timeout = u.Value(kService, QStringLiteral("TimeoutStartSec"));
    if (timeout.isEmpty())
        d.maxRunTime = 0;
    else if (timeout == QLatin1String("infinity"))
        d.maxRunTime = kInfinite;
    else
        ok = ok && timeout.endsWith(QLatin1String("ms")) && ReadNumber(timeout.chopped(2), kInfinite - 1, d.maxRunTime);
    for (const QString& value : u.Values(kUnit, kX + QStringLiteral("Trigger"))) {
        TASK_TRIGGER t;
        ok = ok && ReadTrigger(value, t);
        d.triggers << t;
    }
    if (!ok)
        RaiseResult(SCHED_E_INVALID_TASK, path);
    return d;
}

QString SystemdBackend::ResolveProgram(const TaskData& task) const
{
    const QString app = task.applicationName;
    if (QDir::isAbsolutePath(app))
        return app;
    const QString own = QFileInfo(o_.executable).fileName();
    if (!own.isEmpty() && (app == own || app == own + QStringLiteral(".exe")))
        return o_.executable;
    if (!app.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(app);
        if (!found.isEmpty())
            return found;
    } else if (QDir::isAbsolutePath(task.workingDirectory)) {
        return QDir::cleanPath(task.workingDirectory + QLatin1Char('/') + app);
    }
    RaiseResult(HR_FILE_NOT_FOUND, app);
}

void SystemdBackend::Store(const TaskData& task, const QString& fileName)
{
    const QString servicePath = ServicePath(task.name);
    const QString timerPath = TimerPath(task.name);
    const QString base = QFileInfo(servicePath).completeBaseName();

    // Every trigger must run at exactly its own times.
    QStringList calendar;
    for (qsizetype i = 0; i < task.triggers.size(); ++i) {
        QString reason;
        const QStringList specs = CalendarSpecs(task.triggers[i], &reason);
        if (!reason.isEmpty())
            RaiseResult(E_INVALIDARG, QStringLiteral("trigger %1 has no exact calendar form: %2").arg(i + 1).arg(reason));
        calendar << specs;
    }
    if (!calendar.isEmpty() && task.applicationName.isEmpty())
        RaiseResult(SCHED_E_TASK_NOT_READY, QStringLiteral("no program"));
    if (!task.workingDirectory.isEmpty() && (!QDir::isAbsolutePath(task.workingDirectory) || IsBadPathText(task.workingDirectory)))
        RaiseResult(HR_DIRECTORY, task.workingDirectory);

    UnitFile service;
    const QString description = unit::PlainValue(task.comment.isEmpty() ? task.name : task.comment);
    service.Add(kUnit, QStringLiteral("Description"), description);
    auto x = [&](const char* key, const QString& value) { service.Add(kUnit, kX + QLatin1String(key), unit::EncodeValue(value)); };
    x("Name", task.name);
    x("ApplicationName", task.applicationName);
    x("Creator", task.creator);
    x("Comment", task.comment);
    if (!task.account.isEmpty())
        x("Account", task.account);
    x("Flags", QString::number(task.flags));
    x("Priority", QString::number(task.priority));
    x("ErrorRetry", TwoNumbers(task.errorRetryCount, task.errorRetryInterval));
    x("IdleWait", TwoNumbers(task.idleMinutes, task.idleDeadline));
    for (const TASK_TRIGGER& t : task.triggers)
        x("Trigger", TriggerValue(t));
    service.Add(kService, QStringLiteral("Type"), QStringLiteral("oneshot"));
    if (!task.applicationName.isEmpty()) {
        QStringList words{ResolveProgram(task)};
        if (!task.parameters.isEmpty())
            words << platform::Split(task.parameters, QStringLiteral(" "));
        service.Add(kService, QStringLiteral("ExecStart"), ExecLine(words));
    }
    if (!task.workingDirectory.isEmpty())
        service.Add(kService, QStringLiteral("WorkingDirectory"), QString(task.workingDirectory).replace(QLatin1Char('%'), QStringLiteral("%%")));
    for (const QString& entry : EnvironmentEntries(task, o_.environment))
        service.Add(kService, QStringLiteral("Environment"), unit::QuoteWord(entry, false));
    if (task.maxRunTime == kInfinite)
        service.Add(kService, QStringLiteral("TimeoutStartSec"), QStringLiteral("infinity"));
    else if (task.maxRunTime != 0)
        service.Add(kService, QStringLiteral("TimeoutStartSec"), QString::number(task.maxRunTime) + QStringLiteral("ms"));
    if ((task.flags & TASK_FLAG_DELETE_WHEN_DONE) && !calendar.isEmpty() && RunsOnceOnly(task)) {
        // Done after its one run: the timer is disabled and both units go.
        service.Add(kService, QStringLiteral("ExecStopPost"),
                    QLatin1Char('-') + ExecLine({o_.systemctlPath, QStringLiteral("--user"), QStringLiteral("--no-reload"),
                                                 QStringLiteral("disable"), base + QStringLiteral(".timer")}));
        service.Add(kService, QStringLiteral("ExecStopPost"),
                    QLatin1Char('-') + ExecLine({o_.rmPath, QStringLiteral("-f"), QStringLiteral("--"), timerPath, servicePath}));
    }

    if (!fileName.isEmpty()) {
        WriteFile(fileName, service.Text(kComment));
        return;
    }

    UnitFile timer;
    timer.Add(kUnit, QStringLiteral("Description"), description);
    for (const QString& spec : calendar)
        timer.Add(kTimer, QStringLiteral("OnCalendar"), spec);
    timer.Add(kTimer, QStringLiteral("AccuracySec"), QStringLiteral("1s"));
    timer.Add(kTimer, QStringLiteral("Persistent"), QStringLiteral("false"));
    timer.Add(kInstall, QStringLiteral("WantedBy"), QStringLiteral("timers.target"));

    const QString timerUnit = base + QStringLiteral(".timer");
    const bool hadTimer = QFileInfo::exists(timerPath);
    if (hadTimer && calendar.isEmpty())
        Systemctl({QStringLiteral("disable"), QStringLiteral("--now"), timerUnit});
    if (!QDir().mkpath(o_.unitDir))
        RaiseResult(E_ACCESSDENIED, o_.unitDir);
    // A task's first save that systemd does not take leaves no unit behind,
    // so the same name can be saved again once systemd answers.
    const bool firstSave = !QFileInfo::exists(servicePath);
    try {
        WriteFile(servicePath, service.Text(kComment));
        if (calendar.isEmpty())
            RemoveFile(timerPath);
        else
            WriteFile(timerPath, timer.Text(kComment));
        Systemctl({QStringLiteral("daemon-reload")});
        if (!calendar.isEmpty()) {
            if (task.flags & TASK_FLAG_DISABLED)
                Systemctl({QStringLiteral("disable"), QStringLiteral("--now"), timerUnit});
            else
                Systemctl({QStringLiteral("enable"), QStringLiteral("--now"), timerUnit});
        }
    } catch (const platform::Error&) {
        if (firstSave) {
            QFile::remove(timerPath);
            QFile::remove(servicePath);
        }
        throw;
    }
}

QString SystemdBackend::FileOf(const QString& name) { return ServicePath(name); }

RunState SystemdBackend::State(const QString& name)
{
    RunState s;
    const QString path = ServicePath(name);
    if (!QFileInfo::exists(path))
        return s; // never stored: never ran
    const SystemctlResult r = Systemctl({QStringLiteral("show"), QStringLiteral("--timestamp=unix"),
                                         QStringLiteral("--property=ActiveState,ExecMainStartTimestamp,ExecMainStatus"),
                                         QFileInfo(path).fileName()});
    for (const QString& line : r.out.split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("ActiveState")) {
            s.running = value == QLatin1String("active") || value == QLatin1String("activating") ||
                        value == QLatin1String("deactivating") || value == QLatin1String("reloading");
        } else if (key == QLatin1String("ExecMainStartTimestamp") && value.startsWith(QLatin1Char('@'))) {
            bool ok = false;
            const qint64 seconds = value.mid(1).toLongLong(&ok);
            if (ok && seconds > 0)
                s.lastRun = QDateTime::fromSecsSinceEpoch(seconds);
        } else if (key == QLatin1String("ExecMainStatus")) {
            s.exitCode = value.toInt();
        }
    }
    return s;
}

void SystemdBackend::Start(const QString& name)
{
    const QString path = ServicePath(name);
    if (!QFileInfo::exists(path))
        RaiseResult(HR_FILE_NOT_FOUND, name);
    Systemctl({QStringLiteral("start"), QStringLiteral("--no-block"), QFileInfo(path).fileName()});
}

void SystemdBackend::Stop(const QString& name)
{
    if (!State(name).running)
        RaiseResult(SCHED_E_TASK_NOT_RUNNING);
    Systemctl({QStringLiteral("stop"), QFileInfo(ServicePath(name)).fileName()});
}

void SystemdBackend::Delete(const QString& jobName)
{
    const QString name = WithoutJob(jobName);
    const QString servicePath = ServicePath(name);
    const QString timerPath = TimerPath(name);
    if (!QFileInfo::exists(servicePath))
        RaiseResult(HR_FILE_NOT_FOUND, name);
    if (QFileInfo::exists(timerPath))
        Systemctl({QStringLiteral("disable"), QStringLiteral("--now"), QFileInfo(timerPath).fileName()});
    RemoveFile(timerPath);
    RemoveFile(servicePath);
    Systemctl({QStringLiteral("daemon-reload")});
}

std::unique_ptr<WorkItemEnum> SystemdBackend::Enum()
{
    QStringList names;
    const QString prefix = QLatin1String(unit::kPrefix);
    QStringList files = QDir(o_.unitDir).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        if (!file.startsWith(prefix) || !file.endsWith(QLatin1String(".service")))
            continue;
        QFile f(o_.unitDir + QLatin1Char('/') + file);
        QString name;
        if (f.open(QIODevice::ReadOnly))
            name = unit::DecodeValue(UnitFile::Parse(QString::fromUtf8(f.readAll())).Value(kUnit, kX + QStringLiteral("Name")));
        if (name.isEmpty())
            name = unit::UnescapeName(file.mid(prefix.size(), file.size() - prefix.size() - 8));
        names << name + QStringLiteral(".job");
    }
    return std::make_unique<ListEnum>(names);
}

} // namespace scheduler
