/*
 * Answers each accepted connection once, from a table of scripted routes. onReadyRead gathers
 * bytes until the request head is complete, records the request and hands it to answer, which
 * picks the route and sends the head, at once or after a delay. sendMore then writes the body
 * piece by piece, driven by timers and by the socket's bytesWritten signal, until the route is
 * exhausted or cut short. Progress lives in a Connection object attached to the socket, which is
 * looked up afresh at each stage.
 */
#include "support/http_fixture.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace qvtest {

// Per-connection state, a child of its socket so it dies with it.
struct HttpFixture::Connection : QObject {
    using QObject::QObject;
    // Holds request bytes until the head is complete, and is then cleared.
    QByteArray buffer;
    // Set once the head has been parsed or refused; whatever arrives later is read and dropped.
    bool answered = false;
    // A copy, so changing the route table does not disturb a reply under way.
    Route route;
    // Wraps to 0 for an endless body, unlike sent, which keeps growing and is what closeAfter is
    // measured against.
    qsizetype offset = 0;   // position in route.body
    qint64 sent = 0;        // body bytes sent on this connection
    bool sending = false;   // a piece is scheduled
};

namespace {

QByteArray ReasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool HasHeader(const QList<HttpFixture::Header>& headers, const QByteArray& name)
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The end of the request head (index just past the blank line), or -1.
qsizetype HeadEnd(const QByteArray& buf)
{
    const qsizetype crlf = buf.indexOf("\r\n\r\n");
    const qsizetype lf = buf.indexOf("\n\n");
    if (crlf < 0 && lf < 0)
        return -1;
    // Whichever blank line comes first ends the head, so bare line feeds work too. For "GET /
    // HTTP/1.0" (14 characters) the result is 18 with CRLF endings and 16 with plain LF.
    if (crlf >= 0 && (lf < 0 || crlf <= lf))
        return crlf + 4;
    return lf + 2;
}

HttpFixture::Request ParseHead(const QByteArray& head)
{
    HttpFixture::Request req;
    req.rawHead = head;
    QList<QByteArray> lines = head.split('\n');
    for (auto& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    if (lines.isEmpty())
        return req;
    // Parsing is lenient: parts missing from the request line stay empty instead of causing a
    // refusal.
    const QList<QByteArray> parts = lines.first().split(' ');
    if (parts.size() > 0)
        req.method = parts.at(0);
    if (parts.size() > 1)
        req.target = parts.at(1);
    if (parts.size() > 2)
        req.version = parts.at(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& l = lines.at(i);
        if (l.isEmpty())
            continue;
        const qsizetype colon = l.indexOf(':');
        if (colon < 0)
            req.headers.append({l.trimmed(), QByteArray()});
        else
            req.headers.append({l.left(colon).trimmed(), l.mid(colon + 1).trimmed()});
    }
    return req;
}

} // namespace

QByteArray HttpFixture::Request::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

bool HttpFixture::Request::hasHeader(const QByteArray& name) const { return HasHeader(headers, name); }

QByteArray HttpFixture::Request::path() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

HttpFixture::HttpFixture(QObject* parent) : QObject(parent)
{
    fallback_ = Status(404, "Not Found");
    connect(&server_, &QTcpServer::newConnection, this, &HttpFixture::onNewConnection);
}

HttpFixture::~HttpFixture() { stop(); }

bool HttpFixture::start()
{
    if (server_.isListening())
        return true;
    return server_.listen(QHostAddress::LocalHost, 0);
}

void HttpFixture::stop()
{
    server_.close();
    const auto sockets = server_.findChildren<QTcpSocket*>();
    for (QTcpSocket* s : sockets) {
        // Must precede abort(), which can emit disconnected and other signals into this object,
        // even while it is being destroyed.
        s->disconnect(this);
        s->abort();
        // Deletion is deferred because stop() may be called from a requestReceived handler, after
        // which onReadyRead goes on using the socket.
        s->deleteLater();
    }
}

quint16 HttpFixture::port() const { return server_.serverPort(); }

QString HttpFixture::hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

QString HttpFixture::url(const QString& path) const { return QStringLiteral("http://") + hostPort() + path; }

void HttpFixture::route(const QByteArray& target, const Route& r) { routes_.insert(target, r); }

void HttpFixture::removeRoute(const QByteArray& target) { routes_.remove(target); }

void HttpFixture::setFallback(const Route& r) { fallback_ = r; }

HttpFixture::Route HttpFixture::Ok(const QByteArray& body, const QByteArray& contentType)
{
    Route r;
    r.body = body;
    if (!contentType.isEmpty())
        r.headers.append({"Content-Type", contentType});
    return r;
}

HttpFixture::Route HttpFixture::Status(int status, const QByteArray& body)
{
    Route r;
    r.status = status;
    r.body = body;
    return r;
}

HttpFixture::Route HttpFixture::Redirect(int status, const QByteArray& location)
{
    Route r;
    r.status = status;
    r.headers.append({"Location", location});
    return r;
}

int HttpFixture::openConnections() const
{
    int n = 0;
    // Sockets that are closing but still flushing data are not counted.
    for (QTcpSocket* s : server_.findChildren<QTcpSocket*>())
        if (s->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

const HttpFixture::Route& HttpFixture::find(const QByteArray& target) const
{
    // The result refers into routes_ or fallback_ and holds until they change, so answer copies
    // it. For "/a?x=1" the lookups are "/a?x=1", then "/a", then the fallback.
    auto it = routes_.constFind(target);
    if (it != routes_.constEnd())
        return *it;
    const qsizetype q = target.indexOf('?');
    if (q >= 0) {
        it = routes_.constFind(target.left(q));
        if (it != routes_.constEnd())
            return *it;
    }
    return fallback_;
}

void HttpFixture::onNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections_;
        // The socket stays a child of the server, so stop() finds it.
        auto* conn = new Connection(socket);
        conn->setObjectName(QStringLiteral("conn"));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            auto* c = socket->findChild<Connection*>(QStringLiteral("conn"));
            // Resumes a body that sendMore held back because too much was queued. While a piece is
            // scheduled the timer is in charge; without the sending test, a second chain would
            // start and the pauses between pieces would be lost.
            if (c && c->answered && !c->sending && socket->bytesToWrite() < 64 * 1024)
                sendMore(socket);
        });
    }
}

void HttpFixture::onReadyRead(QTcpSocket* socket)
{
    auto* conn = socket->findChild<Connection*>(QStringLiteral("conn"));
    if (!conn)
        return;
    const QByteArray data = socket->readAll();
    if (conn->answered)
        return; // a request body or a second request: ignored
    conn->buffer += data;
    const qsizetype end = HeadEnd(conn->buffer);
    if (end < 0) {
        if (conn->buffer.size() > kMaxHeadBytes) {
            conn->answered = true;
            socket->write("HTTP/1.0 431 Request Header Fields Too Large\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
        return;
    }
    Request req = ParseHead(conn->buffer.left(end));
    // Set before the signal, so a handler that runs an event loop cannot cause a second answer on
    // this connection.
    conn->answered = true;
    conn->buffer.clear();
    requests_.append(req);
    // The request is already in the list, so the index is valid. The route is looked up after
    // this, so a directly connected handler can still install the one for this very request.
    emit requestReceived(int(requests_.size() - 1));
    answer(socket, req);
}

void HttpFixture::answer(QTcpSocket* socket, const Request& req)
{
    auto* conn = socket->findChild<Connection*>(QStringLiteral("conn"));
    if (!conn)
        return;
    conn->route = find(req.target);
    const Route& r = conn->route;
    if (r.noReply)
        return;

    // The request is captured by value because the lambda may run after the caller has returned.
    auto sendHead = [this, socket, req] {
        auto* c = socket->findChild<Connection*>(QStringLiteral("conn"));
        if (!c)
            return;
        const Route& r = c->route;
        if (r.raw) {
            const QByteArray whole = r.raw(req);
            socket->write(whole);
            // For a raw reply the count covers the status line and headers as well.
            bodyBytesSent_ += whole.size();
            socket->disconnectFromHost();
            return;
        }
        QByteArray head;
        if (!r.statusLine.isEmpty()) {
            head = r.statusLine;
        } else {
            // Only an exact HTTP/1.1 is echoed; anything else, including a missing version, is
            // answered as 1.0.
            const QByteArray version = req.version == "HTTP/1.1" ? "HTTP/1.1" : "HTTP/1.0";
            head = version + ' ' + QByteArray::number(r.status) + ' '
                   + (r.reason.isEmpty() ? ReasonFor(r.status) : r.reason);
        }
        head += "\r\n";
        for (const auto& h : r.headers)
            head += h.first + ": " + h.second + "\r\n";
        // The announced length ignores closeAfter: a 1000-byte body with closeAfter 100 announces
        // 1000 and delivers 100, which is how a broken-off transfer is produced.
        if (r.contentLength && !r.endless && !HasHeader(r.headers, "Content-Length"))
            head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        if (!HasHeader(r.headers, "Connection"))
            head += "Connection: close\r\n";
        head += "\r\n";
        socket->write(head);
        sendMore(socket);
    };
    // The socket is the timer's context, so the reply is dropped if the socket is destroyed during
    // the delay.
    if (r.delayMs > 0)
        QTimer::singleShot(r.delayMs, socket, sendHead);
    else
        sendHead();
}

void HttpFixture::sendMore(QTcpSocket* socket)
{
    auto* conn = socket->findChild<Connection*>(QStringLiteral("conn"));
    // Also stops calls from bytesWritten once disconnectFromHost has begun closing, as after a raw
    // reply.
    if (!conn || socket->state() != QAbstractSocket::ConnectedState)
        return;
    conn->sending = false;
    const Route& r = conn->route;
    const qsizetype bodySize = r.body.size();
    const bool finished = !r.endless && conn->offset >= bodySize;
    const bool cut = r.closeAfter >= 0 && conn->sent >= r.closeAfter;
    // An endless route with an empty body is closed here because the fill loop below could never
    // reach a chunk size. Disconnecting still lets queued bytes go out first.
    if (finished || cut || (r.endless && bodySize == 0)) {
        socket->disconnectFromHost();
        return;
    }
    // Nothing is scheduled and sending stays false, which is the condition the bytesWritten
    // handler needs to resume.
    if (socket->bytesToWrite() >= 64 * 1024)
        return; // bytesWritten calls again

    // A 10-byte body with chunkSize 4 goes out as 4, 4 and 2 bytes, and the next call closes.
    // closeAfter trims the last piece so that the cut falls on the exact byte.
    qsizetype piece = r.chunkSize > 0 ? r.chunkSize : r.endless ? bodySize : bodySize - conn->offset;
    if (r.closeAfter >= 0)
        piece = qMin<qint64>(piece, r.closeAfter - conn->sent);
    QByteArray out;
    // An endless body is repeated within a piece: "abc" with chunkSize 8 gives "abcabcab", leaves
    // offset at 2, and the next piece starts with "c".
    while (out.size() < piece) {
        if (conn->offset >= bodySize) {
            if (!r.endless)
                break;
            conn->offset = 0;
        }
        const qsizetype take = qMin(piece - out.size(), bodySize - conn->offset);
        out += r.body.mid(conn->offset, take);
        conn->offset += take;
    }
    socket->write(out);
    conn->sent += out.size();
    bodyBytesSent_ += out.size();

    // Even with no pause the next piece goes through the event loop, so a long body does not keep
    // other connections waiting.
    conn->sending = true;
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(r.chunkDelayMs, socket, [this, guard] {
        if (guard)
            sendMore(guard);
    });
}

} // namespace qvtest
