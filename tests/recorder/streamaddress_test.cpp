/*
 * Checks the way from a typed stream address to the bytes of the request. ParseAddress splits the
 * text into host, port and path and raises an error for a bad port, IsUsableAddress then judges
 * the parts, and BuildStreamRequest turns them into an HTTP request. RedirectTarget resolves a
 * server's new location against the current address and gives an empty text when it is not to be
 * followed.
 */
#include "recorder/streamaddress.h"

#include "platform/error.h"

#include <gtest/gtest.h>

using recorder::BuildStreamRequest;
using recorder::IsUsableAddress;
using recorder::ParseAddress;
using recorder::StreamAddress;

TEST(ParseAddress, Table)
{
    struct Case {
        const char* in;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://radio.example.com:8000/live", "radio.example.com", 8000, "/live"},
        {"HTTP://radio.example.com:8000/live", "radio.example.com", 8000, "/live"},
        {"Http://a.b/x/y?z=1", "a.b", 80, "/x/y?z=1"},
        {"radio.example.com", "radio.example.com", 80, "/"},
        {"radio.example.com/", "radio.example.com", 80, "/"},
        {"radio.example.com:8080", "radio.example.com", 8080, "/"},
        {"radio.example.com:8080/", "radio.example.com", 8080, "/"},
        {"127.0.0.1:32767/s", "127.0.0.1", 32767, "/s"},
        {"127.0.0.1:65535/s", "127.0.0.1", 65535, "/s"},
        {"127.0.0.1:40000", "127.0.0.1", 40000, "/"},
        {"icyx://host:9000/a", "host", 9000, "/a"},
        // With "icyx://" present only that is removed.
        {"icyx://http://host/a", "http", 0, ""},
        {"  http://host:81/a \r\n", "host", 81, "/a"},
        {"host: 8000 /p", "host", 8000, "/p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        if (c.port == 0) {
            EXPECT_THROW(ParseAddress(QString::fromLatin1(c.in)), platform::Error);
            continue;
        }
        const StreamAddress a = ParseAddress(QString::fromLatin1(c.in));
        EXPECT_EQ(a.StreamHost, QString::fromLatin1(c.host));
        EXPECT_EQ(a.StreamPort, c.port);
        EXPECT_EQ(a.StreamPath, QString::fromLatin1(c.path));
    }
}

TEST(ParseAddress, BadPortsRaise)
{
    // Covers ports just above 65535, negative, empty and not numeric. An empty port is an error
    // and does not fall back to 80.
    for (const char* in : {"host:65536/", "host:-1/", "host:/x", "host:abc/x", "host:", "host:99999"}) {
        SCOPED_TRACE(in);
        EXPECT_THROW(ParseAddress(QString::fromLatin1(in)), platform::Error);
    }
    try {
        ParseAddress(QStringLiteral("host:70000/"));
        FAIL();
    } catch (const platform::Error& e) {
        // A number that is too large has its own error code, so callers can tell what went wrong.
        EXPECT_EQ(e.number, platform::ErrOverflow);
    }
}

TEST(ParseAddress, UsableAddressesOnly)
{
    struct Case {
        const char* in;
        bool usable;
    } cases[] = {
        {"http://radio.example-1.com:8000/live", true},
        {"10.0.0.7:8000/a b", true},
        {"http://user@host/", false},
        {"http://ho_st/", false},
        {"http://:8000/", false},
        {"http://host:0/", false},
        {"http://host/a\r\nX-Evil: 1", false},
        {"http://host/a\tb", false},
        {"http://host/a\x7f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Parsing accepts every address in this table, even port 0 or an empty host, so callers
        // need this second check. A line break in the path would otherwise end the request line
        // and add a header of its own.
        EXPECT_EQ(IsUsableAddress(ParseAddress(QString::fromLatin1(c.in))), c.usable);
    }
    StreamAddress c1;
    c1.StreamHost = QStringLiteral("host");
    // 0x85 is a control character above the ASCII range and is refused like a tab or 0x7F.
    c1.StreamPath = QStringLiteral("/a") + QChar(0x85);
    EXPECT_FALSE(IsUsableAddress(c1));
}

TEST(StreamRequest, ExactBytes)
{
    const StreamAddress a = ParseAddress(QStringLiteral("http://radio.example.com:8000/live?x=1"));
    // The Host line carries no port, even though the address has 8000. Icy-MetaData asks the
    // server to mix titles into the audio, and the empty line ends the request.
    EXPECT_EQ(BuildStreamRequest(a), QByteArray("GET /live?x=1 HTTP/1.0\r\n"
                                                "Host: radio.example.com\r\n"
                                                "User-Agent: WinampMPEG/2.7\r\n"
                                                "Accept: */*\r\n"
                                                "Icy-MetaData: 1\r\n"
                                                "Connection: Close\r\n"
                                                "\r\n"));
    StreamAddress b;
    b.StreamHost = QStringLiteral("h");
    // The path is sent as Windows-1252, one byte per character: U+00E9 becomes E9, and the euro
    // sign U+20AC becomes 80.
    b.StreamPath = QStringLiteral("/caf") + QChar(0xE9) + QChar(0x20AC);
    EXPECT_TRUE(BuildStreamRequest(b).startsWith("GET /caf\xE9\x80 HTTP/1.0\r\nHost: h\r\n"));
}

TEST(RedirectTarget, Table)
{
    // Relative locations are resolved against this path: "new" replaces "old" and drops the query,
    // giving /dir/new. A location with its own host does not take over port 8000, and a part after
    // "#" is cut off.
    const StreamAddress from = ParseAddress(QStringLiteral("http://radio.example.com:8000/dir/old?x=1"));
    struct Case {
        const char* location;
        const char* target; // "" when the redirect is not followed
    } cases[] = {
        {"http://other.example/live", "http://other.example/live"},
        {"HTTP://other.example:8001/a?b=c#part", "http://other.example:8001/a?b=c"},
        {"/live", "http://radio.example.com:8000/live"},
        {"new", "http://radio.example.com:8000/dir/new"},
        {"//mirror.example/s", "http://mirror.example/s"},
        {"/a b", "http://radio.example.com:8000/a%20b"},
        {"https://radio.example.com/live", ""},
        {"icy://radio.example.com/live", ""},
        {"ftp://radio.example.com/live", ""},
        {"http://user:pw@radio.example.com/", ""},
        {"http://bad_host!/", ""},
        {"http://radio.example.com:99999/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(recorder::RedirectTarget(from, QString::fromLatin1(c.location)), QString::fromLatin1(c.target));
    }
}
