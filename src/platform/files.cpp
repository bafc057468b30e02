#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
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
    // On disk before the new name points at it: a crash never leaves dst
    // naming an empty or partial file.
    if (!tmp.flush() || ::fsync(tmp.handle()) != 0)
        return false;
    const QByteArray from = QFile::encodeName(tmp.fileName());
    tmp.close();
    if (::rename(from.constData(), QFile::encodeName(dst).constData()) != 0)
        return false;
    tmp.setAutoRemove(false);
    return true;
}

bool LinkFileReplacing(const QString& src, const QString& dst)
{
    const QByteArray from = QFile::encodeName(src);
    const QByteArray to = QFile::encodeName(dst);
    struct stat s {};
    if (::lstat(from.constData(), &s) != 0)
        return false;
    if (S_ISREG(s.st_mode)) {
        struct stat d {};
        if (::lstat(to.constData(), &d) == 0 && d.st_dev == s.st_dev && d.st_ino == s.st_ino)
            return true; // already the same file
        for (int attempt = 0; attempt < 8; ++attempt) {
            const QByteArray tmp =
                to + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
            if (::link(from.constData(), tmp.constData()) == 0) {
                if (::rename(tmp.constData(), to.constData()) == 0)
                    return true;
                ::unlink(tmp.constData());
                break;
            }
            if (errno != EEXIST)
                break;
        }
    }
    return CopyFileReplacing(src, dst);
}

} // namespace platform
