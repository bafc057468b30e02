#pragma once
// Small helpers shared by the fuzz targets: a failure that stops the run
// with a readable report, and a scratch data folder for targets that go
// through files.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

// A text with everything outside printable ASCII written as \uXXXX.
inline std::string Printable(const QString& s)
{
    std::string out;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != '\\') {
            out += char(u);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(u));
            out += buf;
        }
    }
    return out;
}

[[noreturn]] inline void Fail(const char* target, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", target, what.c_str());
    std::abort();
}

// A fresh folder for the run, in memory where the machine offers it (saves
// flush to disk); XDG_DATA_HOME points at it, so the program's data folder
// lies inside. Removed when the run ends normally.
inline const QString& ScratchDataHome()
{
    static QTemporaryDir dir(
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
        + QStringLiteral("/quorvane-fuzz-XXXXXX"));
    static const QString path = [] {
        if (!dir.isValid())
            Fail("fuzz", "no scratch folder");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        return dir.path();
    }();
    return path;
}

} // namespace fuzzsupport
