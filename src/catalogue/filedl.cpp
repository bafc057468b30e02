/*
 * Runs background reads, one entry in reads_ for each key. BeginDownload checks the address,
 * starts a network reply with a stall timer and stores both; the reply's signals then drive
 * onReadyRead, onRedirected and onFinished, and the timer drives onStalled. Each handler carries
 * the key and serial of its read and asks current() first, so a late signal of a replaced read
 * finds nothing. A read ends through drop(), which fail() and onFinished call before they raise
 * their signal.
 */
#include "catalogue/filedl.h"

#include "platform/error.h"
#include "platform/guard.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <limits>

namespace {

// The body is measured after each piece, so it passes kMaxBodyBytes by at most this much before
// the read fails.
constexpr qint64 kReadPiece = 64 * 1024;

// The progress signal carries int: a negative count becomes 0 and 3000000000 becomes 2147483647.
int ClampInt(qint64 v)
{
    if (v < 0)
        return 0;
    return v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(v);
}

bool HasControlChars(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    return false;
}

QString TooLargeText()
{
    return QStringLiteral("Download too large (more than %1 bytes).").arg(FileDL::kMaxBodyBytes);
}

// The address to read, or an error raised when it cannot be read.
QUrl AddressOf(const QString& path)
{
    if (path.isEmpty() || HasControlChars(path))
        platform::Raise(platform::ErrInvalidCall);
    QUrl url;
    if (path.startsWith(QLatin1Char('/'))) {
        url = QUrl::fromLocalFile(path);
    } else {
        url = QUrl(path, QUrl::TolerantMode);
        if (!url.isValid())
            platform::Raise(platform::ErrInvalidCall);
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            if (url.host().isEmpty())
                platform::Raise(platform::ErrInvalidCall);
        } else if (scheme == QLatin1String("file")) {
            if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
                platform::Raise(platform::ErrInvalidCall);
        } else {
            platform::Raise(platform::ErrInvalidCall);
        }
    }
    if (url.isLocalFile()) {
        // Only regular files: a pipe or a device would block or never end.
        const QFileInfo fi(url.toLocalFile());
        // A missing file passes this test; the reply reports it later, and onFinished raises the
        // error with code 0.
        if (fi.exists() && !fi.isFile())
            platform::Raise(platform::ErrPathFileAccess);
    }
    return url;
}

} // namespace

FileDL::FileDL(QObject* parent) : QObject(parent), nam_(new QNetworkAccessManager(this)) {}

FileDL::~FileDL()
{
    // drop() erases from reads_, so the loop runs over a copy of the keys.
    const QStringList keys = reads_.keys();
    for (const QString& k : keys)
        drop(k);
}

QString FileDL::GetStatusCode(int Code)
{
    // The class itself sends 3 and 5 with progress and uses 0 when an error has no text. Numbers
    // without a case, such as 7 or 12, give "Unknown."
    switch (Code) {
    case 0: return QStringLiteral("An Error Has Occurred.");
    case 1: return QStringLiteral("Finding Resource.");
    case 2: return QStringLiteral("Connecting To Resource.");
    case 3: return QStringLiteral("Redirecting.");
    case 4: return QStringLiteral("Download Initialized.");
    case 5: return QStringLiteral("Download In Progress.");
    case 6: return QStringLiteral("Download Complete.");
    case 10: return QStringLiteral("Using Cached Copy.");
    case 11: return QStringLiteral("Sending Request.");
    case 13: return QStringLiteral("MIME Type Is Available.");
    case 14: return QStringLiteral("Local Cache File Is Available.");
    case 15: return QStringLiteral("Synchronous Download Has Started.");
    case 16: return QStringLiteral("Synchronous Download Complete.");
    default: return QStringLiteral("Unknown.");
    }
}

void FileDL::BeginDownload(const QString& Path, const QString& Key, int FileType, int DownloadType)
{
    try {
        // The old read under this key goes first, so it ends even when the new address is then
        // refused.
        drop(Key);
        if (FileType != vbAsyncTypeByteArray)
            platform::Raise(platform::ErrInvalidCall);
        const QUrl url = AddressOf(Path);

        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        if (DownloadType & vbAsyncReadForceUpdate)
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

        QNetworkReply* reply = nam_->get(request);
        if (!reply)
            platform::Raise(platform::ErrInvalidCall);
        Read read;
        read.reply = reply;
        read.fileType = FileType;
        read.serial = nextSerial_++;
        read.stall = new QTimer(this);
        read.stall->setSingleShot(true);
        read.stall->setInterval(stallTimeoutMs_);
        const quint64 serial = read.serial;
        connect(reply, &QNetworkReply::readyRead, this, [this, Key, serial] { onReadyRead(Key, serial); });
        connect(reply, &QNetworkReply::finished, this, [this, Key, serial] { onFinished(Key, serial); });
        connect(reply, &QNetworkReply::redirected, this, [this, Key, serial] { onRedirected(Key, serial); });
        connect(read.stall, &QTimer::timeout, this, [this, Key, serial] { onStalled(Key, serial); });
        read.stall->start();
        reads_.insert(Key, read);
    } catch (const platform::Error& e) {
        platform::Guarded("FileDL::BeginDownload", [&] { emit DownloadError(Key, e.number, e.description); });
    } catch (...) {
        platform::ReportSwallowed("FileDL::BeginDownload");
        platform::Guarded("FileDL::BeginDownload", [&] {
            emit DownloadError(Key, platform::ErrInvalidCall, platform::ErrorDescription(platform::ErrInvalidCall));
        });
    }
}

void FileDL::Cancel(const QString& Key) { drop(Key); }

// The result points into reads_ and is void once drop() runs or a signal handler starts another
// read; look it up again after either.
FileDL::Read* FileDL::current(const QString& key, quint64 serial)
{
    auto it = reads_.find(key);
    if (it == reads_.end() || it->serial != serial)
        return nullptr;
    return &*it;
}

void FileDL::drop(const QString& key)
{
    auto it = reads_.find(key);
    if (it == reads_.end())
        return;
    // The entry leaves reads_ and the signals are cut before abort(), because abort() emits
    // finished() at once and onFinished would report a dropped read. deleteLater() is needed
    // because drop() can run inside a signal of this very reply or timer.
    Read read = *it;
    reads_.erase(it);
    if (read.reply) {
        read.reply->disconnect(this);
        read.reply->abort();
        read.reply->deleteLater();
    }
    if (read.stall) {
        read.stall->stop();
        read.stall->deleteLater();
    }
}

void FileDL::fail(const QString& key, const QString& text)
{
    // The drop comes first: a handler of DownloadError may start a new read under the same key,
    // which a later drop would end.
    drop(key);
    emit DownloadError(key, 0, text.isEmpty() ? GetStatusCode(0) : text);
}

void FileDL::progress(const QString& key, qint64 received, qint64 expected, int status)
{
    emit DownloadProgress(key, ClampInt(received), ClampInt(expected), status, GetStatusCode(status));
}

void FileDL::onReadyRead(const QString& key, quint64 serial)
{
    try {
        Read* read = current(key, serial);
        if (!read)
            return;
        QNetworkReply* reply = read->reply;
        // Without a Content-Length header this is 0: only the byte count below then limits the
        // body, and DownloadProgress reports a maximum of 0.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > kMaxBodyBytes) {
            fail(key, TooLargeText());
            return;
        }
        bool got = false;
        while (reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(kReadPiece);
            if (piece.isEmpty())
                break;
            got = true;
            read->body += piece;
            // Exactly 1048576 bytes still pass. After fail() the entry is gone, so read must not
            // be used again.
            if (read->body.size() > kMaxBodyBytes) {
                fail(key, TooLargeText());
                return;
            }
        }
        if (!got)
            return;
        // Only received bytes restart the timer; a redirect or a signal without data does not
        // extend the wait.
        read->stall->start();
        // This must stay last: a handler may call Cancel or BeginDownload and so invalidate read.
        progress(key, read->body.size(), announced, 5);
    } catch (...) {
        platform::ReportSwallowed("FileDL::onReadyRead");
    }
}

void FileDL::onRedirected(const QString& key, quint64 serial)
{
    try {
        if (current(key, serial))
            progress(key, 0, 0, 3);
    } catch (...) {
        platform::ReportSwallowed("FileDL::onRedirected");
    }
}

void FileDL::onStalled(const QString& key, quint64 serial)
{
    try {
        if (current(key, serial))
            fail(key, QStringLiteral("Download timed out: no data received."));
    } catch (...) {
        platform::ReportSwallowed("FileDL::onStalled");
    }
}

void FileDL::onFinished(const QString& key, quint64 serial)
{
    try {
        Read* read = current(key, serial);
        if (!read)
            return;
        QNetworkReply* reply = read->reply;
        // An HTTP answer such as 404 counts as an error too, so its body is not delivered.
        if (reply->error() != QNetworkReply::NoError) {
            fail(key, reply->errorString());
            return;
        }
        // Whatever arrived with the end.
        onReadyRead(key, serial);
        read = current(key, serial);
        if (!read)
            return; // failed or dropped while reading
        // Copied out because drop() erases the entry; dropping before the signal leaves the key
        // free for a handler that starts the next read.
        const QByteArray body = read->body;
        const int fileType = read->fileType;
        drop(key);
        emit DownloadComplete(key, body, fileType);
    } catch (...) {
        platform::ReportSwallowed("FileDL::onFinished");
    }
}
