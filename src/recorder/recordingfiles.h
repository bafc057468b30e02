#pragma once
// The recording's output files: the path template and its expansion, one
// file per song, the overwrite question, and the disk cache through which
// every audio byte goes to the file. The cache borrows the audio it is
// handed (pointers into the stream's receive buffer) and writes a block as
// one gather write of what it copied and what it borrowed; only what is
// still unwritten when the receive buffer moves is copied.
//
// Template placeholders (exact case): a leading "./" (or ".\") for the
// recordings folder, "%STATION%", "%DATE%" (yyyy-mm-dd), "%TIME%" (hh-nn)
// and "%SONG%". The template's "\" are path separators. Station names and
// song titles become one path component each, so they can never lead the
// file out of the folder the template names; a relative result lies in the
// recordings folder. They are cut where needed so that no component of the
// path grows past kMaxNameBytes of UTF-8 (the last one past kMaxNameBytes -
// kSuffixBytes, which leaves room for " (n)").
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <sys/uio.h>
#include <vector>

class QFile;

namespace recorder {

// A text made safe as one path component: "/" becomes "_", NUL and other
// control characters are dropped, and "." or ".." become "_" or "__".
QString CleanPathComponent(const QString& text);

class RecordingFiles {
public:
    // The cache goes to the file once it holds more than this.
    static constexpr qsizetype kDiskCacheSize = 64000;
    // Longest file name the system takes, in bytes.
    static constexpr qsizetype kMaxNameBytes = 255;
    // Room kept in the last component for " (99999)".
    static constexpr qsizetype kSuffixBytes = 8;

    RecordingFiles();
    ~RecordingFiles();
    RecordingFiles(const RecordingFiles&) = delete;
    RecordingFiles& operator=(const RecordingFiles&) = delete;

    // The template expanded with the clock's date and time, the station name
    // and, when given, the song ("%SONG%" left in place otherwise). Creates
    // the recordings folder.
    QString BuildFileName(const QString& templ, const QString& station, const QString* song = nullptr) const;
    // A new title: with one file per song, OutputPath is built again with
    // the title and a new file opened (an existing file is kept: the new
    // one gets " (2)", " (3)", ... before its extension); otherwise
    // "%SONG%" leaves OutputPath. True when a new file was opened.
    bool OnSongChange(const QString& title, bool singleSong, const QString& templ, const QString& station);
    // The stream gives no title: "%SONG%" leaves OutputPath and the file is
    // opened (an existing one kept as above); audio already cached goes
    // into it.
    void OpenFileWithoutSong();
    // True when OutputPath exists and the user refuses to replace it (never
    // asked in command-line mode, nor when another recording of this program
    // is writing that file: it is not replaced then, see OpenFile).
    bool StopOverwrite() const;
    // Closes any open file, then creates (or empties) OutputPath. A file that
    // another recording of this program is still writing is left to it: this
    // one gets " (2)", " (3)", ... as for per-song files.
    void OpenFile();
    // Writes what the cache still holds to the open file, closes it, and
    // empties the cache.
    void CloseFile();
    // Audio for the file. Dropped while the song filter rejects the title;
    // otherwise cached, and the cache goes to the file (or, without one, is
    // dropped) once it holds more than kDiskCacheSize bytes or on a flush.
    // The bytes are borrowed: they must stay as they are until they are
    // written or KeepPending copies them.
    void WriteToDisk(const char* data, qsizetype size, bool flush, bool recordEnabled);
    // Copies the borrowed bytes not yet written into DiskCache.
    void KeepPending();
    // Bytes waiting for the next block write, borrowed ones included.
    qsizetype CacheSize() const { return DiskCache.size() + pendingBytes_; }

    // 1 while a file is open, 0 when none is.
    int32_t OutputFileNumber() const;

    QString OutputPath;
    QByteArray DiskCache; // the copied part of the cache
    int16_t BlockWrites = 0; // stays at its maximum once reached
    double RealBytes = 0;

    // Called with a text for the user when a file cannot be created or
    // written.
    std::function<void(const QString&)> ReportFailure;
    // The text of the last file that could not be created; empty once a
    // file is open. A recording that cannot create its file records
    // nothing, so its stream client ends it.
    QString CreateFailure;

private:
    void OpenPath(const QString& path);
    // Drops the open file (closed by then or given up).
    void ReleaseFile();
    void WriteCache();
    void Fail(const QString& text);

    // Borrowed spans: a few intervals' worth; past that they are copied.
    static constexpr size_t kMaxPending = 64;

    std::unique_ptr<QFile> file_;
    QString heldPath_; // the open file's absolute path, known to every recording
    std::vector<iovec> pending_;
    qsizetype pendingBytes_ = 0;
};

} // namespace recorder
