/*
 * Builds Icecast-style radio streams and serves them to test clients from a scripted local TCP
 * server. One part assembles fixed streams, keeping the audio apart from the wire bytes; another
 * generates a stream piece by piece, with metadata blocks between the audio. The server collects a
 * request head, picks the script of that path or the default one, and plays it step by step.
 * Playing never blocks: a step that must wait returns to the event loop, and a timer or the
 * socket's bytesWritten signal resumes it from the position kept in the connection. A connection's
 * state is a child of its socket and dies with it.
 */
#include "support/icy_server.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <cstring>
#include <memory>
#include <sys/socket.h>

namespace qvtest {

namespace {

constexpr qsizetype kMaxRequestHead = 64 * 1024;
// Bytes that may sit unsent in a socket before generating stops, so an endless stream cannot fill
// memory when the client reads slowly.
constexpr qint64 kWriteWindow = 512 * 1024;

// Drops a connection: the peer gets a reset, not a close.
void Reset(QTcpSocket* socket)
{
    // Linger on with a zero timeout makes the close send a reset. It must be set before abort(),
    // which closes the descriptor.
    const linger hard{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    socket->abort();
}

uint32_t XorShift(uint32_t& s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

} // namespace

// Noise bytes from a seed; the same bytes however they are asked for.
struct IcyNoise {
    // The + 1 gives seed 0 the state 1; from state 0 xorshift would yield only zeros.
    explicit IcyNoise(uint32_t seed) : state(seed * 2654435761u + 1) {}
    void Fill(char* out, qsizetype n)
    {
        // Bytes left from the last word go out first, then whole words, then part of a new word
        // whose rest is kept. Fill(6) and then Fill(2) so give the same 8 bytes as one Fill(8):
        // the first call leaves 2 bytes of the second word for the next. Words go out low byte
        // first on any host.
        qsizetype i = 0;
        while (i < n && left > 0) {
            out[i++] = char(word);
            word >>= 8;
            --left;
        }
        for (; i + 4 <= n; i += 4) {
            const uint32_t v = XorShift(state);
            out[i] = char(v);
            out[i + 1] = char(v >> 8);
            out[i + 2] = char(v >> 16);
            out[i + 3] = char(v >> 24);
        }
        if (i < n) {
            word = XorShift(state);
            left = 4;
            while (i < n) {
                out[i++] = char(word);
                word >>= 8;
                --left;
            }
        }
    }
    uint32_t state;
    uint32_t word = 0;
    int left = 0;
};

// ---- IcyStream ----

QByteArray IcyStream::HeaderText(int metaInt, int bitrate, const QByteArray& name, const QByteArray& genre,
                                 const QByteArray& url)
{
    QByteArray h = "ICY 200 OK\r\n";
    if (!name.isEmpty())
        h += "icy-name:" + name + "\r\n";
    if (!genre.isEmpty())
        h += "icy-genre:" + genre + "\r\n";
    if (!url.isEmpty())
        h += "icy-url:" + url + "\r\n";
    h += "content-type:audio/mpeg\r\n";
    h += "icy-pub:1\r\n";
    // Announced only when there are metadata blocks. The client counts audio bytes by this number
    // to find them, so the intervals that follow must have exactly this length.
    if (metaInt > 0)
        h += "icy-metaint:" + QByteArray::number(metaInt) + "\r\n";
    h += "icy-br:" + QByteArray::number(bitrate) + "\r\n";
    h += "\r\n";
    return h;
}

QByteArray IcyStream::StatusReply(const QByteArray& status, const QByteArray& location)
{
    const QByteArray page = "<html><body><h1>" + status + "</h1></body></html>\n";
    QByteArray r = "HTTP/1.0 " + status + "\r\nContent-Type: text/html\r\n";
    if (!location.isEmpty())
        r += "Location: " + location + "\r\n";
    r += "Content-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page;
    return r;
}

QByteArray IcyStream::Block(const QByteArray& text)
{
    // The length byte counts 16-byte units, rounded up, and zeros fill the last unit.
    // "StreamTitle='Song 1';" has 21 bytes: n = 36 / 16 = 2, 11 zeros are added and the block
    // takes 33 bytes. Empty text gives a single zero byte. As the count is one byte, text can have
    // at most 255 * 16 = 4080 bytes.
    const qsizetype n = (text.size() + 15) / 16;
    QByteArray b(1, char(n));
    b += text;
    b += QByteArray(n * 16 - text.size(), '\0');
    return b;
}

QByteArray IcyStream::Audio(qsizetype n, uint32_t seed)
{
    QByteArray a(n, Qt::Uninitialized);
    IcyNoise(seed).Fill(a.data(), n);
    return a;
}

IcyStream& IcyStream::Header(int bitrate, const QByteArray& name, const QByteArray& genre, const QByteArray& url)
{
    wire += HeaderText(metaInt, bitrate, name, genre, url);
    return *this;
}

IcyStream& IcyStream::Interval(const QByteArray& intervalAudio, const QByteArray& meta)
{
    // Only the audio goes to both buffers, so a test can compare what a client extracted with
    // audio while sending wire.
    wire += intervalAudio;
    audio += intervalAudio;
    wire += Block(meta);
    return *this;
}

IcyStream& IcyStream::Intervals(int count, const QByteArray& meta)
{
    // Each interval takes a new seed, so lost or swapped intervals show up in a comparison. Only
    // the first carries the metadata; the others have an empty block.
    for (int i = 0; i < count; ++i)
        Interval(Audio(metaInt, nextSeed++), i == 0 ? meta : QByteArray());
    return *this;
}

IcyStream& IcyStream::Raw(const QByteArray& bytes)
{
    wire += bytes;
    return *this;
}

IcyStream& IcyStream::Tail(const QByteArray& audioBytes)
{
    // Counts as audio but adds no metadata block, for a stream that ends inside an interval.
    wire += audioBytes;
    audio += audioBytes;
    return *this;
}

// ---- IcyGenerator ----

IcyGenerator::IcyGenerator(const Options& options) : o_(options), noise_(std::make_unique<IcyNoise>(options.seed)) {}

IcyGenerator::~IcyGenerator() = default;

// A totalAudio of 0 means the stream has no end. Metadata bytes don't count towards the total.
bool IcyGenerator::Done() const { return o_.totalAudio > 0 && audioProduced_ >= o_.totalAudio; }

QByteArray IcyGenerator::Next(qsizetype maxBytes)
{
    QByteArray out;
    // maxBytes bounds the audio but not a block that follows it, so the result can exceed it by
    // one block; the extra room covers the largest.
    out.reserve(maxBytes + 16 * 256);
    while (out.size() < maxBytes && !Done()) {
        qint64 want = maxBytes - out.size();
        // Each run of audio stops at the nearest limit: the space left, the next metadata block or
        // the end of the stream. With metaInt 100, position 70 and 64 bytes of space, it is 30
        // bytes.
        if (o_.metaInt > 0)
            want = std::min<qint64>(want, o_.metaInt - posInInterval_);
        if (o_.totalAudio > 0)
            want = std::min<qint64>(want, o_.totalAudio - audioProduced_);
        if (want > 0) {
            const qsizetype at = out.size();
            out.resize(at + want);
            if (o_.loopAudio.isEmpty()) {
                noise_->Fill(out.data() + at, want);
            } else {
                for (qsizetype done = 0; done < want;) {
                    const qsizetype n = std::min<qsizetype>(want - done, o_.loopAudio.size() - loopPos_);
                    memcpy(out.data() + at + done, o_.loopAudio.constData() + loopPos_, size_t(n));
                    done += n;
                    // The position survives between calls, so the loop continues seamlessly across
                    // slices and metadata blocks.
                    loopPos_ = (loopPos_ + n) % o_.loopAudio.size();
                }
            }
            // Sees the audio alone, in stream order, without the metadata between.
            if (onAudio)
                onAudio(out.constData() + at, want);
            audioProduced_ += want;
            posInInterval_ += int(want);
        }
        // No block follows the last audio byte, even when it ends an interval: metaInt 100 and
        // totalAudio 200 give audio, block, audio.
        if (o_.metaInt > 0 && posInInterval_ == o_.metaInt && !Done()) {
            QByteArray meta;
            // With titleEvery 3, intervals 0, 3 and 6 announce Song 1, 2 and 3; those between send
            // an empty block.
            if (o_.titleEvery > 0 && interval_ % o_.titleEvery == 0)
                meta = "StreamTitle='Song " + QByteArray::number(interval_ / o_.titleEvery + 1) + "';";
            out += IcyStream::Block(meta);
            posInInterval_ = 0;
            ++interval_;
        }
    }
    return out;
}

// ---- IcyServer ----

IcyServer::Script& IcyServer::Script::Send(const QByteArray& bytes, int chunkSize, int chunkPauseMs)
{
    Step s;
    s.kind = Step::Send;
    s.bytes = bytes;
    s.chunkSize = chunkSize;
    s.chunkPauseMs = chunkPauseMs;
    steps.append(s);
    return *this;
}

IcyServer::Script& IcyServer::Script::Pause(int ms)
{
    Step s;
    s.kind = Step::Pause;
    s.ms = ms;
    steps.append(s);
    return *this;
}

IcyServer::Script& IcyServer::Script::Close()
{
    Step s;
    s.kind = Step::Close;
    steps.append(s);
    return *this;
}

IcyServer::Script& IcyServer::Script::Abort()
{
    Step s;
    s.kind = Step::Abort;
    steps.append(s);
    return *this;
}

IcyServer::Script& IcyServer::Script::Generate(const IcyGenerator::Options& options, int bytesPerSecond)
{
    Step s;
    s.kind = Step::Generate;
    s.generate = options;
    s.bytesPerSecond = bytesPerSecond;
    steps.append(s);
    return *this;
}

struct IcyServer::Connection : QObject {
    Connection(QTcpSocket* s, const Script& sc) : QObject(s), socket(s), script(sc) {}
    QTcpSocket* socket;
    // A copy of its own, which a route can replace once the request is known.
    Script script;
    QByteArray head;
    bool playing = false;
    bool done = false;
    bool waitingForDrain = false;
    bool abortWhenDrained = false;
    qsizetype step = 0;
    // Bytes already sent in a Send step; in a Pause step, 1 once the timer has been started. It
    // must be back at 0 when a step ends.
    qsizetype offset = 0;
    std::unique_ptr<IcyGenerator> gen;
    QTimer timer;
};

IcyServer::IcyServer(QObject* parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &IcyServer::onNewConnection);
}

IcyServer::~IcyServer() { stop(); }

bool IcyServer::start(quint16 port)
{
    // When already listening, the port asked for is ignored and the old one stays.
    if (server_.isListening())
        return true;
    return server_.listen(QHostAddress::LocalHost, port);
}

void IcyServer::stop()
{
    server_.close();
    const auto sockets = server_.findChildren<QTcpSocket*>();
    for (QTcpSocket* s : sockets) {
        // Cut off first, so that abort() does not reach finish() through the disconnected signal.
        // That handler would also have deleted the socket, hence the deleteLater() here.
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

quint16 IcyServer::port() const { return server_.serverPort(); }

int IcyServer::openConnections() const
{
    int n = 0;
    // Closed sockets remain children of the server until their deferred deletion, so the state
    // decides.
    for (const QTcpSocket* s : server_.findChildren<QTcpSocket*>())
        if (s->state() != QAbstractSocket::UnconnectedState)
            ++n;
    return n;
}

QString IcyServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port()) + path;
}

void IcyServer::onNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections_;
        auto* c = new Connection(socket, script_);
        c->timer.setSingleShot(true);
        connect(&c->timer, &QTimer::timeout, this, [this, c] { play(c); });
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onReadyRead(c); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, c] {
            if (c->abortWhenDrained && c->socket->bytesToWrite() == 0) {
                c->abortWhenDrained = false;
                play(c);
                return;
            }
            // Resumes at half the window, not just below it, so that generating runs in larger
            // bursts.
            if (c->waitingForDrain && c->socket->bytesToWrite() < kWriteWindow / 2) {
                c->waitingForDrain = false;
                play(c);
            }
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] {
            finish(c);
            // Deferred because the signal can arrive while play() is still using the socket and c,
            // which is deleted with it.
            c->socket->deleteLater();
        });
    }
}

void IcyServer::onReadyRead(Connection* c)
{
    const QByteArray data = c->socket->readAll();
    // Later input is read and dropped, so it does not pile up in the socket.
    if (c->playing)
        return;
    c->head += data;
    // The head may come in several pieces; nothing is played until its blank line has arrived.
    const qsizetype end = c->head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (c->head.size() > kMaxRequestHead)
            c->socket->abort();
        return;
    }
    requests_.append(c->head.left(end + 4));
    // "GET <path> HTTP/1.0": a route of its own, else the default script.
    const QList<QByteArray> words = c->head.left(c->head.indexOf("\r\n")).split(' ');
    // The whole target is the key, query included. value(1) gives an empty key for a request line
    // of one word.
    const auto route = routes_.constFind(words.value(1));
    if (route != routes_.constEnd())
        c->script = *route;
    c->playing = true;
    // Comes before play(), so a directly connected slot runs before the first byte of the reply is
    // written.
    emit requestReceived(int(requests_.size() - 1));
    play(c);
}

void IcyServer::play(Connection* c)
{
    QTcpSocket* socket = c->socket;
    // In the switch, break goes on to the next step and return waits for a later call or ends the
    // script. When the steps run out without Close or Abort, the connection stays open until the
    // client leaves or stop() is called.
    while (!c->done && c->step < c->script.steps.size()) {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            finish(c);
            return;
        }
        Step& s = c->script.steps[c->step];
        switch (s.kind) {
        case Step::Send: {
            const qsizetype left = s.bytes.size() - c->offset;
            // A chunkSize of 0 sends everything at once. 10 bytes in chunks of 4 go out as 4, 4
            // and 2, with a pause after the first two only.
            const qsizetype n = s.chunkSize > 0 ? std::min<qsizetype>(s.chunkSize, left) : left;
            if (n > 0) {
                socket->write(s.bytes.constData() + c->offset, n);
                bytesSent_ += n;
                c->offset += n;
            }
            if (c->offset < s.bytes.size()) {
                c->timer.start(s.chunkPauseMs);
                return;
            }
            c->offset = 0;
            ++c->step;
            break;
        }
        case Step::Pause:
            // Entered twice: the first time starts the timer, the second, called by the timer,
            // moves on.
            if (c->offset == 0) {
                c->offset = 1;
                c->timer.start(s.ms);
                return;
            }
            c->offset = 0;
            ++c->step;
            break;
        case Step::Close:
            // Bytes still queued are sent before the socket closes. The disconnected handler calls
            // finish() too, which counts only once.
            socket->disconnectFromHost();
            finish(c);
            return;
        case Step::Abort:
            // What is still queued goes first; then the connection is reset.
            if (socket->bytesToWrite() > 0) {
                c->abortWhenDrained = true;
                return;
            }
            Reset(socket);
            finish(c);
            return;
        case Step::Generate: {
            // Kept across waits so the stream continues where it stopped, and dropped at the end
            // so another Generate step starts afresh.
            if (!c->gen)
                c->gen = std::make_unique<IcyGenerator>(s.generate);
            if (s.bytesPerSecond > 0) {
                // One slice every 50 ms, none while the client lags far
                // behind (a player reading a recording slower than its
                // frames announce).
                const qsizetype slice = std::max(1, s.bytesPerSecond / 20);
                if (!c->gen->Done() && socket->bytesToWrite() < kWriteWindow) {
                    const QByteArray bytes = c->gen->Next(slice);
                    socket->write(bytes);
                    bytesSent_ += bytes.size();
                }
                if (!c->gen->Done()) {
                    c->timer.start(50);
                    return;
                }
            } else {
                // Without a rate, the socket is filled up to the window and bytesWritten calls
                // back when it has drained.
                while (!c->gen->Done() && socket->bytesToWrite() < kWriteWindow) {
                    const QByteArray bytes = c->gen->Next(64 * 1024);
                    socket->write(bytes);
                    bytesSent_ += bytes.size();
                }
                if (!c->gen->Done()) {
                    c->waitingForDrain = true;
                    return;
                }
            }
            c->gen.reset();
            ++c->step;
            break;
        }
        }
    }
}

void IcyServer::finish(Connection* c)
{
    // Reached from both play() and the disconnected handler, often for the same connection; the
    // flag keeps the count and the signal to one each. It doesn't close the socket itself.
    if (c->done)
        return;
    c->done = true;
    c->timer.stop();
    ++finished_;
    emit connectionFinished();
}

} // namespace qvtest
