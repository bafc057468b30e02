#pragma once
// A small scriptable HTTP server for tests.
//
// It listens on 127.0.0.1 on an ephemeral port, answers HTTP/1.0 and
// HTTP/1.1 GET (or any method) requests from a table of routes, records
// every request it receives, and closes the connection after each reply
// (it never keeps a connection alive). A route can send its body slowly in
// chunks, stop part-way and close, announce a length it never sends, stream
// without end, or never answer at all, so clients can be tested against
// slow, broken and endless servers.
//
// Typical use inside a test (the test's event loop must run for the server
// to answer; qvtest::WaitFor does that):
//
//   qvtest::HttpFixture http;
//   ASSERT_TRUE(http.start());
//   http.route("/list.pls", qvtest::HttpFixture::Ok("[playlist]\n...", "audio/x-scpls"));
//   QString url = http.url("/list.pls");           // http://127.0.0.1:<port>/list.pls
//   ... run the client ...
//   EXPECT_EQ(http.requests().size(), 1);
//   EXPECT_EQ(http.requests()[0].header("Icy-MetaData"), "1");
//
// Routes are matched against the request target: first the whole target
// (path and query) exactly, then the path without its query. Unmatched
// targets get the fallback route (404 "Not Found" unless setFallback changes
// it).
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace qvtest {

class HttpFixture : public QObject {
    Q_OBJECT
public:
    using Header = QPair<QByteArray, QByteArray>;

    struct Request {
        QByteArray method;              // "GET"
        QByteArray target;              // "/path?query"
        QByteArray version;             // "HTTP/1.0", "HTTP/1.1" (empty for a bare request line)
        QList<Header> headers;          // as received, names unchanged
        QByteArray rawHead;             // everything up to and including the blank line
        // The value of the first header with this name (any letter case), "" when none.
        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
        QByteArray path() const;        // target without its query
    };

    struct Route {
        int status = 200;
        QByteArray reason;              // "" = the usual phrase for the status
        QByteArray statusLine;          // when set, sent instead of "HTTP/x.y <status> <reason>"
        QList<Header> headers;          // extra header lines, in this order
        QByteArray body;
        bool contentLength = true;      // add "Content-Length: <body size>" (unless headers hold one)
        int delayMs = 0;                // wait before anything of the reply is sent
        int chunkSize = 0;              // > 0: send the body in pieces of this size ...
        int chunkDelayMs = 0;           // ... with this pause between pieces
        qint64 closeAfter = -1;         // >= 0: close the connection after this many body bytes
        bool endless = false;           // repeat the body for ever (a live stream); needs a body
        bool noReply = false;           // read the request, never answer, keep the connection open
        // When set, called with the request and its return value is sent as
        // the whole reply (status line, headers and body) before closing.
        std::function<QByteArray(const Request&)> raw;
    };


    explicit HttpFixture(QObject* parent = nullptr);
    ~HttpFixture() override;

    // Listens on 127.0.0.1, port 0. False when it cannot.
    bool start();
    // Closes the listening socket and every open connection.
    void stop();
    quint16 port() const;
    // "127.0.0.1:<port>"
    QString hostPort() const;
    // "http://127.0.0.1:<port>" followed by the path (which should start with "/").
    QString url(const QString& path) const;

    void route(const QByteArray& target, const Route& r);
    void removeRoute(const QByteArray& target);
    void setFallback(const Route& r);

    // Shorthands for common routes.
    static Route Ok(const QByteArray& body, const QByteArray& contentType = "text/plain");
    static Route Status(int status, const QByteArray& body = QByteArray());
    static Route Redirect(int status, const QByteArray& location);

    const QList<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    int connectionCount() const { return connections_; }
    int openConnections() const;
    // Body bytes written so far over all connections.
    qint64 bodyBytesSent() const { return bodyBytesSent_; }

    // Largest request head accepted; a longer one is answered 431 and closed.
    static constexpr int kMaxHeadBytes = 64 * 1024;

signals:
    void requestReceived(int index);

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& req);
    void sendMore(QTcpSocket* socket);
    const Route& find(const QByteArray& target) const;

    QTcpServer server_;
    QHash<QByteArray, Route> routes_;
    Route fallback_;
    QList<Request> requests_;
    int connections_ = 0;
    qint64 bodyBytesSent_ = 0;
};

} // namespace qvtest
