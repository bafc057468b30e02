// The loopback HTTP server the downloader tests (and others) rely on,
// driven by a raw socket so its replies are checked byte for byte.
#include "support/http_fixture.h"
#include "support/testenv.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

using qvtest::HttpFixture;

namespace {

struct Exchange {
    QByteArray reply;
    // Counts the readyRead signals; pieces that arrive close together can share one.
    int reads = 0;
    bool closed = false;
};

// Sends a raw request and collects the reply until the server closes.
Exchange Send(const HttpFixture& http, const QByteArray& request, int timeoutMs = 5000)
{
    Exchange ex;
    QTcpSocket s;
    QObject::connect(&s, &QTcpSocket::readyRead, [&] {
        ex.reply += s.readAll();
        ++ex.reads;
    });
    QObject::connect(&s, &QTcpSocket::disconnected, [&] { ex.closed = true; });
    s.connectToHost(QStringLiteral("127.0.0.1"), http.port());
    // connectToHost returns before the connection stands; the socket holds the request until then.
    s.write(request);
    // Running out of time is no failure here: closed then stays false, and the caller judges that.
    qvtest::WaitFor([&] { return ex.closed; }, timeoutMs);
    // This ends the signal handlers, not the TCP connection, so nothing changes the exchange while
    // the socket is destroyed.
    s.disconnect(); // destroying the socket would report a close
    return ex;
}

} // namespace

// Routes are matched on the path without its query, so "/list.pls?rn=5" finds "/list.pls" while
// target keeps the full text. Header names are looked up without regard to case, and the status
// line uses the HTTP version of the request.
TEST(HttpFixture, AnswersRoutesRecordsRequestsAndFallsBack)
{
    HttpFixture http;
    ASSERT_TRUE(http.start());
    ASSERT_NE(http.port(), 0);
    EXPECT_EQ(http.url(QStringLiteral("/a")), QStringLiteral("http://127.0.0.1:%1/a").arg(http.port()));
    http.route("/list.pls", HttpFixture::Ok("hello", "audio/x-scpls"));

    Exchange ex = Send(http, "GET /list.pls?rn=5 HTTP/1.0\r\nIcy-MetaData: 1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(ex.closed);
    EXPECT_EQ(ex.reply, QByteArray("HTTP/1.0 200 OK\r\nContent-Type: audio/x-scpls\r\n"
                                   "Content-Length: 5\r\nConnection: close\r\n\r\nhello"));
    ASSERT_EQ(http.requests().size(), 1);
    const auto& req = http.requests().first();
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.target, "/list.pls?rn=5");
    EXPECT_EQ(req.path(), "/list.pls");
    EXPECT_EQ(req.version, "HTTP/1.0");
    EXPECT_EQ(req.header("icy-metadata"), "1");
    EXPECT_FALSE(req.hasHeader("User-Agent"));

    ex = Send(http, "GET /missing HTTP/1.1\n\n"); // bare LF line ends are accepted too
    EXPECT_TRUE(ex.reply.startsWith("HTTP/1.1 404 Not Found\r\n")) << ex.reply.constData();
    EXPECT_EQ(http.connectionCount(), 2);
}

TEST(HttpFixture, SendsSlowlyCutsShortAndStreamsWithoutEnd)
{
    HttpFixture http;
    ASSERT_TRUE(http.start());
    HttpFixture::Route slow = HttpFixture::Ok("0123456789");
    // Ten bytes in steps of three leave as 3, 3, 3 and 1 with pauses between them. The check asks
    // for only three reads because pieces may merge on the way.
    slow.chunkSize = 3;
    slow.chunkDelayMs = 30;
    http.route("/slow", slow);
    HttpFixture::Route cut = HttpFixture::Ok("0123456789");
    // The header still announces 10 bytes, but the connection closes after 4, like a broken
    // download.
    cut.closeAfter = 4;
    http.route("/cut", cut);
    HttpFixture::Route live = HttpFixture::Ok("abc");
    // The body repeats without a Content-Length; the limit of 10 bytes cuts the fourth "abc" after
    // its first letter.
    live.endless = true;
    live.closeAfter = 10; // so the test ends
    http.route("/live", live);

    Exchange ex = Send(http, "GET /slow HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(ex.reply.endsWith("\r\n\r\n0123456789"));
    EXPECT_GE(ex.reads, 3); // arrived in pieces

    ex = Send(http, "GET /cut HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(ex.reply.contains("Content-Length: 10\r\n"));
    EXPECT_TRUE(ex.reply.endsWith("\r\n\r\n0123"));

    ex = Send(http, "GET /live HTTP/1.0\r\n\r\n");
    EXPECT_FALSE(ex.reply.contains("Content-Length"));
    EXPECT_TRUE(ex.reply.endsWith("\r\n\r\nabcabcabca"));
}

TEST(HttpFixture, RawRepliesAndSilentRoutes)
{
    HttpFixture http;
    ASSERT_TRUE(http.start());
    HttpFixture::Route raw;
    // The function supplies the whole reply, status line included, so replies that are not HTTP,
    // such as "ICY 200 OK", can be served.
    raw.raw = [](const HttpFixture::Request& r) { return QByteArray("ICY 200 OK\r\nx: ") + r.target + "\r\n\r\n"; };
    http.route("/raw", raw);
    HttpFixture::Route silent;
    silent.noReply = true;
    http.route("/silent", silent);

    EXPECT_EQ(Send(http, "GET /raw HTTP/1.0\r\n\r\n").reply, QByteArray("ICY 200 OK\r\nx: /raw\r\n\r\n"));

    // The server never closes this connection, so the wait always runs its full time; 300 ms keeps
    // the test short.
    Exchange ex = Send(http, "GET /silent HTTP/1.0\r\n\r\n", 300);
    EXPECT_FALSE(ex.closed);
    EXPECT_TRUE(ex.reply.isEmpty());
    // The unanswered request is recorded as well.
    EXPECT_EQ(http.requests().size(), 2);
}
