#pragma once
// The downloader: fetches a URL in the background under a caller's key and
// reports progress, failure and completion through signals carrying that
// key. Windows own one each and use it to fetch playlists.
//
// Only http, https and local files (a path or a file: URL) are fetched. A
// body is capped at kMaxBodyBytes and a read that receives nothing for
// stallTimeoutMs is given up, so an address that turns out to be a live
// stream cannot fill memory or hang.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class FileDL : public QObject {
    Q_OBJECT
public:
    // Result type of a read: the body as bytes (the only one supported).
    static constexpr int vbAsyncTypeByteArray = 2;
    // Read option: fetch from the server, not from a cached copy.
    static constexpr int vbAsyncReadForceUpdate = 16;

    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;
    static constexpr int kDefaultStallTimeoutMs = 30000;

    explicit FileDL(QObject* parent = nullptr);
    ~FileDL() override;

    // Starts reading Path under Key and returns at once. A read still under
    // way with the same key is dropped first, silently. When the read cannot
    // be started (malformed address, unsupported scheme or result type),
    // DownloadError is raised before this returns, with a non-zero code.
    void BeginDownload(const QString& Path, const QString& Key = QString(), int FileType = vbAsyncTypeByteArray,
                       int DownloadType = vbAsyncReadForceUpdate);
    // Drops the read named Key without raising anything; no such read is ignored.
    void Cancel(const QString& Key = QString());
    // The text of a status code.
    static QString GetStatusCode(int Code);

    // Milliseconds without data before a read is given up (tests shorten it).
    int stallTimeoutMs() const { return stallTimeoutMs_; }
    void setStallTimeoutMs(int ms) { stallTimeoutMs_ = ms; }

signals:
    void DownloadProgress(const QString& Key, int Progress, int ProgressMax, int StatusNumber,
                          const QString& StatusText);
    void DownloadError(const QString& Key, int Code, const QString& Description);
    void DownloadComplete(const QString& Key, const QByteArray& Value, int FileType);

private:
    struct Read {
        QNetworkReply* reply = nullptr;
        QTimer* stall = nullptr;
        QByteArray body;
        int fileType = vbAsyncTypeByteArray;
        quint64 serial = 0;
        bool announced = false; // "Download Initialized." sent
    };

    void onReadyRead(const QString& key, quint64 serial);
    void onFinished(const QString& key, quint64 serial);
    void onRedirected(const QString& key, quint64 serial);
    void onStalled(const QString& key, quint64 serial);
    Read* current(const QString& key, quint64 serial);
    void drop(const QString& key);
    // Drops the read and raises DownloadError with code 0.
    void fail(const QString& key, const QString& text);
    void progress(const QString& key, qint64 received, qint64 expected, int status);

    QNetworkAccessManager* nam_ = nullptr;
    QHash<QString, Read> reads_;
    quint64 nextSerial_ = 1;
    int stallTimeoutMs_ = kDefaultStallTimeoutMs;
};
