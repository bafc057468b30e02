/*
 * Locates the per-user data folder, tests paths and creates folders level by level. With a missing
 * or relative base GetDataFolder gives an empty string, and RecordingsFolder then shrinks to the
 * relative "Rec/". The tests answer false for an empty path; MakeDirs reports trouble by raising.
 */
#include "app/modconst.h"
#include "platform/error.h"
#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace modConst {

QString GetDataFolder()
{
    const QString base = platform::XdgDataHome();
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return QString();
    return base + QStringLiteral("/PelmoQuorvane/");
}

QString RecordingsFolder() { return GetDataFolder() + QStringLiteral("Rec/"); }

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile() && !fi.fileName().startsWith(QLatin1Char('.'));
}

bool IsFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

void MakeDirs(const QString& path)
{
    if (IsFolder(path))
        return;
    // The added slash makes the last level end at a slash as well: "/a/b" tries "/a", then "/a/b".
    // A doubled slash merely tries a level again.
    const QString p = path + QLatin1Char('/');
    for (int i = 0; i < p.size(); ++i) {
        if (p[i] != QLatin1Char('/'))
            continue;
        const QString level = p.left(i);
        if (level.isEmpty())
            continue; // the root
        const QByteArray native = QFile::encodeName(level);
        if (::mkdir(native.constData(), 0700) == 0)
            continue;
        // Saved at once, since the checks below make system calls that can change errno.
        const int e = errno;
        if (e == EEXIST) {
            if (QFileInfo(level).isDir())
                continue;
            platform::Raise(platform::ErrPathFileAccess);
        }
        if (e == EACCES || e == EPERM || e == EROFS) {
            // An existing level we may not write to is passed over.
            if (QFileInfo(level).isDir())
                continue;
            platform::Raise(platform::ErrPathFileAccess);
        }
        if (e == ENOENT || e == ENOTDIR)
            platform::Raise(platform::ErrPathNotFound);
        platform::Raise(platform::ErrPathFileAccess);
    }
}

} // namespace modConst
