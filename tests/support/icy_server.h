#pragma once
// A scriptable ICY stream server for tests, and builders for the bytes of
// ICY streams.
//
// The server listens on 127.0.0.1 on an ephemeral port. Each connection
// waits for the request head (up to the blank line), records it, then plays
// the script of the path it asked for (or the default script): bytes sent at
// once or in paced pieces, pauses, a generated stream of any length, and
// finally a close, a dropped connection (reset), or it stays open when the
// script ends with neither.
//
//   qvtest::IcyStream s(8192);
//   s.Header().Interval(qvtest::IcyStream::Audio(8192, 1), "StreamTitle='One';");
//   qvtest::IcyServer server;
//   ASSERT_TRUE(server.start());
//   server.setScript(qvtest::IcyServer::Script().Send(s.wire).Close());
//   ... record server.url("/stream") ...
//   EXPECT_EQ(fileBytes, s.audio);
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <cstdint>
#include <functional>
#include <memory>

class QTcpSocket;

namespace qvtest {

// An ICY stream built piece by piece: the bytes on the wire and the audio
// they carry.
struct IcyStream {
    explicit IcyStream(int metaInt) : metaInt(metaInt) {}

    // A reply that is no stream: the status line ("404 Not Found"), a
    // Location when given, and a small HTML page.
    static QByteArray StatusReply(const QByteArray& status, const QByteArray& location = QByteArray());
    // A reply header: status line, icy- fields (metaint only when above 0,
    // name, genre and url only when not empty) and the blank line.
    static QByteArray HeaderText(int metaInt, int bitrate = 128, const QByteArray& name = "Test Radio",
                                 const QByteArray& genre = "Jazz", const QByteArray& url = QByteArray());
    // A length byte and the text padded with NULs to a multiple of 16
    // (empty text: one zero byte). The text must fit in 255 * 16 bytes.
    static QByteArray Block(const QByteArray& text);
    // n bytes of deterministic noise standing in for audio.
    static QByteArray Audio(qsizetype n, uint32_t seed);

    IcyStream& Header(int bitrate = 128, const QByteArray& name = "Test Radio", const QByteArray& genre = "Jazz",
                      const QByteArray& url = QByteArray());
    // One interval: its audio (normally metaInt bytes), then the block.
    IcyStream& Interval(const QByteArray& intervalAudio, const QByteArray& meta = QByteArray());
    // count intervals of fresh audio; the first carries meta.
    IcyStream& Intervals(int count, const QByteArray& meta = QByteArray());
    // Bytes on the wire that carry no audio (junk, a bad block).
    IcyStream& Raw(const QByteArray& bytes);
    // Audio only, not followed by a block (the end of a cut stream, or a
    // stream without metadata).
    IcyStream& Tail(const QByteArray& audioBytes);

    int metaInt;
    QByteArray wire;
    QByteArray audio;
    uint32_t nextSeed = 1;
};

// Produces a long stream without holding it in memory: intervals of noise
// (or of a recording played over and over) with "StreamTitle='Song n';"
// every titleEvery intervals (from the first one; 0: never), or plain audio
// when metaInt is 0.
struct IcyNoise;

class IcyGenerator {
public:
    struct Options {
        int metaInt = 8192;
        int titleEvery = 40;
        qint64 totalAudio = 0; // audio bytes before the stream ends; 0: endless
        uint32_t seed = 7;
        QByteArray loopAudio; // when set, the audio is these bytes over and over instead of noise
    };
    explicit IcyGenerator(const Options& options);
    ~IcyGenerator();
    // Up to about maxBytes of the next wire bytes (never empty until Done).
    QByteArray Next(qsizetype maxBytes);
    bool Done() const;
    qint64 AudioProduced() const { return audioProduced_; }
    // Receives every audio byte produced, in order.
    std::function<void(const char*, qsizetype)> onAudio;

private:
    Options o_;
    qint64 audioProduced_ = 0;
    qint64 interval_ = 0;
    int posInInterval_ = 0;
    qsizetype loopPos_ = 0;
    std::unique_ptr<IcyNoise> noise_;
};

class IcyServer : public QObject {
    Q_OBJECT
public:
    struct Step {
        enum Kind { Send, Pause, Close, Abort, Generate } kind = Send;
        QByteArray bytes;
        int chunkSize = 0;   // Send: > 0 sends pieces of this size ...
        int chunkPauseMs = 0; // ... with this pause between them
        int ms = 0;          // Pause
        IcyGenerator::Options generate;
        // Generate: audio pace (at most: a lagging client slows it); 0 as
        // fast as the client reads.
        int bytesPerSecond = 0;
    };

    class Script {
    public:
        Script& Send(const QByteArray& bytes, int chunkSize = 0, int chunkPauseMs = 0);
        Script& Pause(int ms);
        Script& Close();
        // Drops the connection (a reset) without a close.
        Script& Abort();
        Script& Generate(const IcyGenerator::Options& options, int bytesPerSecond = 0);
        QList<Step> steps;
    };

    explicit IcyServer(QObject* parent = nullptr);
    ~IcyServer() override;

    bool start(quint16 port = 0);
    void stop();
    quint16 port() const;
    // "http://127.0.0.1:<port>" followed by the path.
    QString url(const QString& path = QStringLiteral("/")) const;

    // The script every later connection plays ...
    void setScript(const Script& script) { script_ = script; }
    // ... unless its request names this path.
    void setRoute(const QByteArray& path, const Script& script) { routes_.insert(path, script); }

    // Request heads received, in order, blank line included.
    const QList<QByteArray>& requests() const { return requests_; }
    int connectionCount() const { return connections_; }
    int finishedCount() const { return finished_; }
    // Connections whose socket is still open (a closing one still sending).
    int openConnections() const;
    qint64 bytesSent() const { return bytesSent_; }

signals:
    void requestReceived(int index);
    // A connection played its script to the end (or its client left).
    void connectionFinished();

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(Connection* c);
    void play(Connection* c);
    void finish(Connection* c);

    QTcpServer server_;
    Script script_;
    QHash<QByteArray, Script> routes_;
    QList<QByteArray> requests_;
    int connections_ = 0;
    int finished_ = 0;
    qint64 bytesSent_ = 0;
};

} // namespace qvtest
