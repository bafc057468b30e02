/*
 * Works out the data, configuration and program folders and the executable's path afresh on each
 * call, so a changed environment variable or override takes effect at once. Overrides come before
 * anything derived from the running application.
 */
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {
QString g_programFolderOverride;
QString g_executableOverride;

QString HomeDir()
{
    const QByteArray home = qgetenv("HOME");
    return home.isEmpty() ? QDir::homePath() : QString::fromLocal8Bit(home);
}

QString XdgDir(const char* var, const char* fallback)
{
    // Unset and empty look the same here. A relative value such as "data" is ignored, and with
    // HOME=/home/u the data folder becomes /home/u/.local/share.
    const QString v = QString::fromLocal8Bit(qgetenv(var));
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return QDir::cleanPath(v);
    return QDir::cleanPath(HomeDir() + QLatin1Char('/') + QLatin1String(fallback));
}
} // namespace

QString XdgDataHome() { return XdgDir("XDG_DATA_HOME", ".local/share"); }
QString XdgConfigHome() { return XdgDir("XDG_CONFIG_HOME", ".config"); }

void SetProgramFolderOverride(const QString& folder) { g_programFolderOverride = folder; }

QString ProgramFolder()
{
    if (!g_programFolderOverride.isEmpty())
        return QDir::cleanPath(g_programFolderOverride);
    // Qt can tell the executable's folder only once an application object exists.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (QFileInfo::exists(exeDir + QStringLiteral("/sample.mp3")))
        return exeDir;
#ifndef QV_PROGRAM_FILES_FROM_BIN
#define QV_PROGRAM_FILES_FROM_BIN "../share/quorvane"
#endif
    // From /usr/bin the default gives /usr/share/quorvane. The macro is appended to exeDir, so a
    // build that defines it must give a relative path.
    const QString installed = QDir::cleanPath(exeDir + QLatin1Char('/') + QStringLiteral(QV_PROGRAM_FILES_FROM_BIN));
    if (QFileInfo(installed).isDir())
        return installed;
    return exeDir;
}

void SetExecutablePathOverride(const QString& path) { g_executableOverride = path; }

QString ExecutablePath()
{
    if (!g_executableOverride.isEmpty())
        return g_executableOverride;
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

} // namespace platform
