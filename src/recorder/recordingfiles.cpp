#include "recorder/recordingfiles.h"

#include "app/globals.h"
#include "app/modconst.h"
#include "catalogue/playlist.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace recorder {

namespace {

const QString kSong = QStringLiteral("%SONG%");

// The path itself when nothing is there, else the first free
// "name (n).ext" beside it; empty when none is free.
QString FreePath(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    qsizetype dot = path.lastIndexOf(u'.');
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

} // namespace

QString CleanPathComponent(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            continue;
        out += (u == u'/') ? QChar(u'_') : c;
    }
    if (out == QLatin1String("."))
        return QStringLiteral("_");
    if (out == QLatin1String(".."))
        return QStringLiteral("__");
    return out;
}

RecordingFiles::RecordingFiles() { DiskCache.reserve(2 * kDiskCacheSize); }

RecordingFiles::~RecordingFiles() = default;

int32_t RecordingFiles::OutputFileNumber() const { return file_ ? 1 : 0; }

QString RecordingFiles::BuildFileName(const QString& templ, const QString& station) const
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
    t.replace(QStringLiteral("%STATION%"), CleanPathComponent(station));
    t.replace(QStringLiteral("%DATE%"), date);
    t.replace(QStringLiteral("%TIME%"), time);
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
    OutputPath = BuildFileName(templ, station);
    OutputPath.replace(kSong, CleanPathComponent(modStation::MakeSafeFileName(title)));
    CloseFile();
    OpenPath(FreePath(OutputPath));
    return true;
}

void RecordingFiles::OpenFileWithoutSong()
{
    OutputPath.remove(kSong);
    const QByteArray cached = DiskCache;
    CloseFile();
    OpenPath(FreePath(OutputPath));
    DiskCache = cached;
}

bool RecordingFiles::StopOverwrite() const
{
    QFile probe(OutputPath);
    if (OutputPath.isEmpty() || !probe.open(QIODevice::ReadOnly))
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
    OpenPath(OutputPath);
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
}

void RecordingFiles::CloseFile()
{
    if (file_) {
        if (!DiskCache.isEmpty())
            WriteCache();
        if (file_)
            file_->close();
        file_.reset();
    }
    DiskCache.resize(0);
}

void RecordingFiles::WriteToDisk(const char* data, qsizetype size, bool flush, bool recordEnabled)
{
    if (!recordEnabled)
        return;
    DiskCache.append(data, size);
    if (DiskCache.size() > kDiskCacheSize || flush) {
        if (file_)
            WriteCache();
        DiskCache.resize(0);
    }
}

void RecordingFiles::WriteCache()
{
    const qint64 written = file_->write(DiskCache.constData(), DiskCache.size());
    if (written > 0)
        RealBytes += double(written);
    if (written != DiskCache.size()) {
        // Full disk, lost folder: the file is given up; later audio is
        // dropped as without a file.
        file_.reset();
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
