#include "recorder/recordingfiles.h"

#include "app/globals.h"
#include "app/modconst.h"
#include "catalogue/playlist.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cerrno>

namespace recorder {

namespace {

const QString kSong = QStringLiteral("%SONG%");
const QString kStation = QStringLiteral("%STATION%");

// The longest beginning of text, in whole characters, whose UTF-8 form fits
// in maxBytes.
QString CutUtf8(const QString& text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char32_t u = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype n = pair ? 4 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        if (bytes + n > maxBytes)
            break;
        bytes += n;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

// One component of the template with the station, date, time and (when
// given) song put in, in the order the template rules give; the station,
// then the song, are cut until the component fits in maxBytes of UTF-8.
// Left as it is when its own text alone is too long.
QString ExpandComponent(const QString& part, const QString& station, const QString* song, const QString& date,
                        const QString& time, qsizetype maxBytes)
{
    const qsizetype stations = part.count(kStation);
    const qsizetype songs = song ? part.count(kSong) : 0;
    QString st = station;
    QString so = song ? *song : QString();
    for (;;) {
        QString c = part;
        c.replace(kStation, st);
        c.replace(QStringLiteral("%DATE%"), date);
        c.replace(QStringLiteral("%TIME%"), time);
        if (song)
            c.replace(kSong, so);
        const qsizetype excess = c.toUtf8().size() - maxBytes;
        if (excess <= 0)
            return c;
        // Cut the station first, then the song, each by its share of what
        // is too much.
        if (stations > 0 && !st.isEmpty()) {
            st = CleanPathComponent(CutUtf8(st, st.toUtf8().size() - (excess + stations - 1) / stations));
        } else if (songs > 0 && !so.isEmpty()) {
            so = CleanPathComponent(CutUtf8(so, so.toUtf8().size() - (excess + songs - 1) / songs));
        } else {
            return c;
        }
    }
}

// The path itself when nothing is there, else the first free
// "name (n).ext" beside it; empty when none is free.
QString FreePath(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    qsizetype dot = path.lastIndexOf(u'.');
    // The dot counts only inside the last path component and not as its first character. For
    // "/a/b.mp3" slash is 2 and dot 4, giving "/a/b (2).mp3"; for "/a/.mp3" dot is 3, so the
    // number goes at the end.
    if (dot <= slash + 1) // no extension (or a name that starts with the dot)
        dot = path.size();
    const QString stem = path.left(dot);
    const QString ext = path.mid(dot);
    for (int n = 2; n < 100000; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + ext;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

// Files the recordings of this program have open, by absolute path, so two
// recording windows never write into one file.
QHash<QString, int>& HeldPaths()
{
    static QHash<QString, int> held;
    return held;
}

bool HeldByARecording(const QString& path) { return !path.isEmpty() && HeldPaths().contains(QFileInfo(path).absoluteFilePath()); }

} // namespace

QString CleanPathComponent(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (platform::IsControlChar(c))
            continue;
        out += (c == u'/') ? QChar(u'_') : c;
    }
    if (out == QLatin1String("."))
        return QStringLiteral("_");
    if (out == QLatin1String(".."))
        return QStringLiteral("__");
    return out;
}

// At most kDiskCacheSize bytes wait between calls, so an arrival of up to that size is appended
// without growing the buffer.
RecordingFiles::RecordingFiles() { DiskCache.reserve(2 * kDiskCacheSize); }

RecordingFiles::~RecordingFiles() { ReleaseFile(); }

int32_t RecordingFiles::OutputFileNumber() const { return file_ ? 1 : 0; }

QString RecordingFiles::BuildFileName(const QString& templ, const QString& station, const QString* song) const
{
    const QDateTime now = platform::Clock::Instance().Now();
    const QString date = now.toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = now.toString(QStringLiteral("HH-mm"));

    QString t = templ;
    t.replace(u'\\', u'/');
    const QString folder = modConst::RecordingsFolder();
    try {
        modConst::MakeDirs(folder);
    } catch (const platform::Error&) {
        // The name is still built; opening the file will fail.
    }
    if (t.startsWith(u'.')) {
        const qsizetype at = t.indexOf(QStringLiteral("./"));
        if (at >= 0)
            t.replace(at, 2, folder);
    }
    // Each component of the path fits the system's limit of a file name,
    // the last one with room for the " (n)" that keeps an earlier file.
    QStringList parts = t.split(u'/');
    const QString cleanStation = CleanPathComponent(station);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const qsizetype limit = kMaxNameBytes - (i + 1 == parts.size() ? kSuffixBytes : 0);
        parts[i] = ExpandComponent(parts[i], cleanStation, song, date, time, limit);
    }
    t = parts.join(u'/');
    if (!t.isEmpty() && QDir::isRelativePath(t))
        t = folder + t;
    return t;
}

bool RecordingFiles::OnSongChange(const QString& title, bool singleSong, const QString& templ,
                                  const QString& station)
{
    if (!singleSong) {
        OutputPath.remove(kSong);
        return false;
    }
    const QString song = CleanPathComponent(modStation::MakeSafeFileName(title));
    OutputPath = BuildFileName(templ, station, &song);
    CloseFile();
    OpenPath(FreePath(OutputPath));
    return true;
}

void RecordingFiles::OpenFileWithoutSong()
{
    OutputPath.remove(kSong);
    KeepPending();
    const QByteArray cached = DiskCache;
    CloseFile();
    OpenPath(FreePath(OutputPath));
    DiskCache = cached;
}

bool RecordingFiles::StopOverwrite() const
{
    QFile probe(OutputPath);
    if (OutputPath.isEmpty() || HeldByARecording(OutputPath) || !probe.open(QIODevice::ReadOnly))
        return false;
    probe.close();
    if (CommandMode)
        return false;
    const int answer = Dialogs::MsgBox(QStringLiteral("Warning! This file already exists. Overwrite it?"),
                                       Dialogs::vbYesNo | Dialogs::vbExclamation, AppTitle);
    return answer == Dialogs::vbNo;
}

void RecordingFiles::OpenFile()
{
    CloseFile();
    OpenPath(HeldByARecording(OutputPath) ? FreePath(OutputPath) : OutputPath);
}

void RecordingFiles::OpenPath(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || QFileInfo(path).isDir() ||
        !file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        CreateFailure = QStringLiteral("Unable to create file: ") + OutputPath;
        Fail(CreateFailure);
        return;
    }
    CreateFailure.clear();
    OutputPath = path;
    file_ = std::move(file);
    heldPath_ = QFileInfo(path).absoluteFilePath();
    HeldPaths()[heldPath_] += 1;
}

void RecordingFiles::ReleaseFile()
{
    file_.reset();
    if (heldPath_.isEmpty())
        return;
    auto it = HeldPaths().find(heldPath_);
    if (it != HeldPaths().end() && --it.value() <= 0)
        HeldPaths().erase(it);
    heldPath_.clear();
}

void RecordingFiles::CloseFile()
{
    if (file_) {
        if (CacheSize() > 0)
            WriteCache();
        if (file_)
            file_->close();
        ReleaseFile();
    }
    DiskCache.resize(0);
    pending_.clear();
    pendingBytes_ = 0;
}

void RecordingFiles::WriteToDisk(const char* data, qsizetype size, bool flush, bool recordEnabled)
{
    if (!recordEnabled)
        return;
    if (size > 0) {
        if (pending_.size() == kMaxPending)
            KeepPending();
        pending_.push_back(iovec{const_cast<char*>(data), size_t(size)});
        pendingBytes_ += size;
    }
    if (CacheSize() > kDiskCacheSize || flush) {
        if (file_)
            WriteCache();
        DiskCache.resize(0);
        pending_.clear();
        pendingBytes_ = 0;
    }
}

void RecordingFiles::KeepPending()
{
    for (const iovec& v : pending_)
        DiskCache.append(static_cast<const char*>(v.iov_base), qsizetype(v.iov_len));
    pending_.clear();
    pendingBytes_ = 0;
}

void RecordingFiles::WriteCache()
{
    // One block: the copied bytes, then the borrowed ones, in one gather
    // write (continued where the system takes less at a time).
    iovec parts[kMaxPending + 1];
    int count = 0;
    if (!DiskCache.isEmpty())
        parts[count++] = iovec{DiskCache.data(), size_t(DiskCache.size())};
    for (const iovec& v : pending_)
        parts[count++] = v;
    const qint64 total = CacheSize();
    qint64 written = 0;
    iovec* next = parts;
    const int fd = file_->handle();
    while (count > 0) {
        const ssize_t n = ::writev(fd, next, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
        for (size_t left = size_t(n); left > 0 && count > 0;) {
            const size_t take = std::min(left, next->iov_len);
            next->iov_base = static_cast<char*>(next->iov_base) + take;
            next->iov_len -= take;
            left -= take;
            if (next->iov_len == 0) {
                ++next;
                --count;
            }
        }
    }
    if (written > 0)
        RealBytes += double(written);
    if (written != total) {
        // Full disk, lost folder: the file is given up; later audio is
        // dropped as without a file.
        ReleaseFile();
        Fail(QStringLiteral("Unable to write to file: ") + OutputPath);
        return;
    }
    if (BlockWrites < INT16_MAX)
        BlockWrites += 1;
}

void RecordingFiles::Fail(const QString& text)
{
    if (ReportFailure)
        ReportFailure(text);
}

} // namespace recorder
