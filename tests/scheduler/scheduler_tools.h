#pragma once
// Helpers of the scheduler tests: the error a call fails with, and systemd's
// own offline tools, where they are installed: calendar expressions
// evaluated by systemd-analyze and unit files checked by systemd-analyze
// verify. Neither talks to a running manager.
#include "platform/error.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QDateTime& d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }

namespace qvtest {

// The error a call fails with (number 0 when it does not fail).
template <class F>
platform::Error ErrorOf(F&& f)
{
    try {
        f();
    } catch (const platform::Error& e) {
        return e;
    }
    return platform::Error(0, QStringLiteral("none"));
}

inline QString SystemdAnalyze() { return QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")); }

struct ToolRun {
    bool ok = false;
    int exitCode = -1;
    QString out;
};

inline ToolRun RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    ToolRun r;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(5000) || !p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(1000);
        return r;
    }
    r.ok = p.exitStatus() == QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAll());
    return r;
}

// The first `count` run times of the union of the expressions, as systemd
// computes them from now.
inline QVector<QDateTime> SystemdCalendarRuns(const QStringList& specs, int count, QString* output = nullptr)
{
    QVector<QDateTime> runs;
    if (specs.isEmpty())
        return runs;
    const ToolRun r = RunTool(SystemdAnalyze(), QStringList{QStringLiteral("calendar"), QStringLiteral("--iterations=%1").arg(count)} + specs);
    if (output)
        *output = r.out;
    static const QRegularExpression line(QStringLiteral("(?:elapse|Iter\\. #\\d+): \\w+ (\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2})"));
    auto it = line.globalMatch(r.out);
    while (it.hasNext())
        runs << QDateTime::fromString(it.next().captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    if (runs.size() > count)
        runs.resize(count);
    return runs;
}

// systemd-analyze --user verify of unit files given by path, with a runtime
// folder of its own; the output when it fails.
inline bool VerifyUnits(const QStringList& paths, QString* output)
{
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const ToolRun r = RunTool(SystemdAnalyze(), QStringList{QStringLiteral("--user"), QStringLiteral("verify"), QStringLiteral("--man=no")} + paths, env);
    if (output)
        *output = r.out;
    return r.ok && r.exitCode == 0;
}

} // namespace qvtest
