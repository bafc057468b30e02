/*
 * Replaces a file by writing a whole copy to a temporary file in the destination's folder and
 * renaming it over the destination. Sharing the folder keeps both names on one file system, which
 * rename needs to swap them in one step. Failures before that leave the destination alone, and the
 * temporary file deletes itself when it goes out of scope.
 */
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace platform {

namespace {

// Copies the whole of src into dst (both open), in the kernel when it can.
bool CopyContents(QFile& src, QFile& dst)
{
    const int in = src.handle();
    const int out = dst.handle();
    off_t left = off_t(src.size());
    bool kernel = true;
    while (left > 0 && kernel) {
        // Null offsets make the call use and advance both descriptors' own positions, so each
        // round continues where the last one stopped.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n == 0)
            return false; // the file shrank under us
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        kernel = false;
    }
    if (kernel)
        return true;

    // Plain reads and writes where the kernel copy is not available.
    const qint64 done = src.size() - qint64(left);
    // The kernel copy moved the descriptors behind QFile's back, so both files are repositioned
    // after the bytes already copied.
    if (!src.seek(done) || !dst.seek(done))
        return false;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = src.read(chunk.data(), chunk.size());
        if (n < 0)
            return false;
        if (n == 0)
            return dst.flush();
        if (dst.write(chunk.constData(), n) != n)
            return false;
    }
}

} // namespace

bool CopyFileReplacing(const QString& src, const QString& dst)
{
    if (!QFileInfo(src).isFile())
        return false;
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile tmp(dst + QStringLiteral(".XXXXXX"));
    if (!tmp.open() || !CopyContents(in, tmp))
        return false;
    const QByteArray from = QFile::encodeName(tmp.fileName());
    tmp.close();
    if (::rename(from.constData(), QFile::encodeName(dst).constData()) != 0)
        return false;
    tmp.setAutoRemove(false);
    return true;
}

} // namespace platform
