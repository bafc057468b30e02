// The downloader against the loopback HTTP fixture and local files.
#include "catalogue/filedl.h"
#include "platform/error.h"
#include "support/http_fixture.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

using qvtest::HttpFixture;
using qvtest::WaitFor;

namespace {

// Everything a downloader raised, in order.
struct Events {
    struct Progress {
        QString key;
        int progress, max, status;
        QString text;
    };
    struct Failure {
        QString key;
        int code;
        QString description;
    };
    struct Completion {
        QString key;
        QByteArray value;
        int fileType;
    };
    // Each signal has its own list, so order is kept within a list but not between them: a test
    // can't tell from these whether a progress report came before an error.
    QList<Progress> progress;
    QList<Failure> errors;
    QList<Completion> complete;

    // The lambdas capture this, and no receiver object is given, so the connections last as long
    // as dl unless they are cut. An Events that dies before dl must not be followed by further
    // signals; the tests that create one per loop round therefore call dl.disconnect() at the end
    // of the round.
    explicit Events(FileDL& dl)
    {
        QObject::connect(&dl, &FileDL::DownloadProgress, [this](const QString& k, int p, int m, int s, const QString& t) {
            progress.append({k, p, m, s, t});
        });
        QObject::connect(&dl, &FileDL::DownloadError, [this](const QString& k, int c, const QString& d) {
            errors.append({k, c, d});
        });
        QObject::connect(&dl, &FileDL::DownloadComplete, [this](const QString& k, const QByteArray& v, int t) {
            complete.append({k, v, t});
        });
    }
    // Errors and completions both finish a download. Waiting on their sum lets a test move on when
    // the wrong outcome arrives and fail on its checks instead of running into the timeout.
    int ends() const { return int(errors.size() + complete.size()); }
};

// A port on 127.0.0.1 that nobody listens on.
quint16 ClosedPort()
{
    // Port 0 lets the system choose a free port. After close() the number belongs to nobody, so a
    // connection to it is refused, at least until another process is given it; use it soon.
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost, 0));
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

// Members are destroyed in reverse order, so dl goes first and the server still exists while the
// downloader shuts down. A fresh pair is built for each test, so request lists and open reads
// don't carry over.
class FileDLTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // against a server that didn't start.
    void SetUp() override { ASSERT_TRUE(http.start()); }
    HttpFixture http;
    FileDL dl;
};

} // namespace

TEST_F(FileDLTest, CompletesWithTheBodyAsBytesUnderTheCallersKey)
{
    QByteArray body("[playlist]\r\nNumberOfEntries=1\r\nFile1=http://x:8000/\r\n");
    // The explicit length 9 counts two high bytes and the seven characters of " binary". With the
    // NUL before them, these bytes would be lost or changed if the body passed through a C string
    // or a text decoder on its way to the handler.
    body.append('\0').append("\xFF\x80 binary", 9);
    HttpFixture::Route slow = HttpFixture::Ok(body, "audio/x-scpls");
    // The body is 63 bytes long, so it leaves in chunks of 16, 16, 16 and 15 bytes. Spreading it
    // out makes the downloader join several reads instead of getting the body in one piece.
    slow.chunkSize = 16;
    slow.chunkDelayMs = 5;
    http.route("/list.pls", slow);
    Events ev(dl);

    dl.BeginDownload(http.url(QStringLiteral("/list.pls?rn=7&file=filename.pls")), QStringLiteral("PLSREC"), 2);
    EXPECT_EQ(ev.ends(), 0) << "results arrive later, not during BeginDownload";
    ASSERT_TRUE(WaitFor([&] { return ev.ends() > 0; }));

    ASSERT_EQ(ev.complete.size(), 1);
    EXPECT_TRUE(ev.errors.isEmpty());
    EXPECT_EQ(ev.complete[0].key, QStringLiteral("PLSREC"));
    EXPECT_EQ(ev.complete[0].value, body);
    EXPECT_EQ(ev.complete[0].fileType, 2);

    ASSERT_FALSE(ev.progress.isEmpty());
    // The maximum has to be the full body size from the first report on, not a running count, or a
    // progress bar fed from these values would jump.
    for (const auto& p : ev.progress) {
        EXPECT_EQ(p.key, QStringLiteral("PLSREC"));
        EXPECT_EQ(p.status, 5);
        EXPECT_EQ(p.text, QStringLiteral("Download In Progress."));
        EXPECT_EQ(p.max, body.size());
    }
    EXPECT_EQ(ev.progress.last().progress, body.size());

    ASSERT_EQ(http.requests().size(), 1);
    EXPECT_EQ(http.requests()[0].target, "/list.pls?rn=7&file=filename.pls");
}

TEST_F(FileDLTest, FailuresAfterTheStartEndInErrorCodeZero)
{
    http.route("/gone", HttpFixture::Status(404, "nope"));
    // Closing after 10 of 1000 bytes must count as a failure. If it ended in a completion, the
    // caller would take a truncated playlist for a whole one.
    HttpFixture::Route cut = HttpFixture::Ok(QByteArray(1000, 'x'));
    cut.closeAfter = 10;
    http.route("/cut", cut);
    // A refused connection, an error status, a cut body and a missing local file. The missing file
    // belongs to this group too: its error arrives later with code 0, not during the call.
    const QString addresses[] = {
        QStringLiteral("http://127.0.0.1:%1/x.pls").arg(ClosedPort()),
        http.url(QStringLiteral("/gone")),
        http.url(QStringLiteral("/cut")),
        QDir::tempPath() + QStringLiteral("/no-such-dir-qv/none.pls"),
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        Events ev(dl);
        dl.BeginDownload(address, QStringLiteral("K"));
        EXPECT_EQ(ev.ends(), 0);
        ASSERT_TRUE(WaitFor([&] { return ev.ends() > 0; }));
        // One more turn of the event loop gives a second end signal the chance to show up, so the
        // size check below proves that a failure is reported once.
        QCoreApplication::processEvents();
        EXPECT_TRUE(ev.complete.isEmpty());
        ASSERT_EQ(ev.errors.size(), 1);
        EXPECT_EQ(ev.errors[0].key, QStringLiteral("K"));
        EXPECT_EQ(ev.errors[0].code, 0);
        EXPECT_FALSE(ev.errors[0].description.isEmpty());
        // Drops the connections into this round's ev, which is about to be destroyed. Without it
        // the next round's signals would also run lambdas that point at a dead object.
        dl.disconnect();
    }
}

TEST_F(FileDLTest, AddressesThatCannotBeStartedFailInsideBeginDownload)
{
    const QString dir = qvtest::Home() + QStringLiteral("/adir");
    QDir().mkpath(dir);
    const QString fifo = qvtest::Home() + QStringLiteral("/pipe.pls");
    // Opening a pipe for reading blocks until somebody opens it for writing, and nobody does here.
    // It has to be refused by its file type before it is opened, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // These range from text that is no address, through an unsupported scheme, a missing host and
    // a line break inside the address, to local paths that exist but aren't regular files. What
    // they share is that they can be refused without any waiting.
    const QString addresses[] = {
        QString(),
        QStringLiteral("not an address"),
        QStringLiteral("ftp://127.0.0.1/list.pls"),
        QStringLiteral("http://"),
        QStringLiteral("http:///list.pls"),
        QStringLiteral("C:\\radio\\list.pls"),
        http.url(QStringLiteral("/a.pls\r\nX-Injected: 1")),
        QStringLiteral("file://otherhost/list.pls"),
        dir,
        fifo,
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        Events ev(dl);
        dl.BeginDownload(address, QStringLiteral("PLSPLAY"));
        // There is no wait before this check, so the error must have been raised before
        // BeginDownload returned. Its nonzero code sets it apart from failures after the start,
        // which carry 0.
        ASSERT_EQ(ev.errors.size(), 1);
        EXPECT_EQ(ev.errors[0].key, QStringLiteral("PLSPLAY"));
        EXPECT_NE(ev.errors[0].code, 0);
        EXPECT_FALSE(ev.errors[0].description.isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(ev.ends(), 1);
        dl.disconnect();
    }
    // The address with the line break points at the running server, so an empty request list shows
    // that it was refused before anything was sent.
    EXPECT_TRUE(http.requests().isEmpty());

    // Only the byte-array result is supported.
    http.route("/ok", HttpFixture::Ok("x"));
    // The route exists and would answer, which leaves the type argument 1 as the one reason for
    // the error. This also fails inside the call.
    Events ev(dl);
    dl.BeginDownload(http.url(QStringLiteral("/ok")), QStringLiteral("K"), 1);
    ASSERT_EQ(ev.errors.size(), 1);
    EXPECT_NE(ev.errors[0].code, 0);
}

TEST_F(FileDLTest, BodiesAreCappedSoALiveStreamCannotFillMemory)
{
    const QByteArray exact(int(FileDL::kMaxBodyBytes), 'a');
    http.route("/exact", HttpFixture::Ok(exact));
    // One byte past the limit is the smallest body that must fail, while the exact size above must
    // still complete. Together they pin the comparison to "more than", not "at least".
    http.route("/over", HttpFixture::Ok(exact + "b"));
    HttpFixture::Route live = HttpFixture::Ok(QByteArray(4096, '\x55'), "audio/mpeg");
    // A body without an end can be caught only by counting the bytes as they arrive, so this
    // covers a path that a check of the finished body would miss.
    live.endless = true;
    http.route("/live", live);

    Events ev(dl);
    dl.BeginDownload(http.url(QStringLiteral("/exact")), QStringLiteral("A"));
    ASSERT_TRUE(WaitFor([&] { return ev.ends() > 0; }));
    ASSERT_EQ(ev.complete.size(), 1);
    EXPECT_EQ(ev.complete[0].value.size(), FileDL::kMaxBodyBytes);

    for (const char* path : {"/over", "/live"}) {
        SCOPED_TRACE(path);
        // In the first round ev is still connected and collects the same signals as ev2. The
        // checks look at ev2 alone, and disconnect() at the end of the round cuts both.
        Events ev2(dl);
        dl.BeginDownload(http.url(QString::fromLatin1(path)), QStringLiteral("B"));
        ASSERT_TRUE(WaitFor([&] { return ev2.ends() > 0; }));
        EXPECT_TRUE(ev2.complete.isEmpty());
        ASSERT_EQ(ev2.errors.size(), 1);
        EXPECT_EQ(ev2.errors[0].key, QStringLiteral("B"));
        EXPECT_EQ(ev2.errors[0].code, 0);
        // The chunk that crosses the limit must not show up in a progress report either, so the
        // reported count stays within the cap even for the failing reads.
        for (const auto& p : ev2.progress)
            EXPECT_LE(p.progress, FileDL::kMaxBodyBytes);
        dl.disconnect();
    }
    // The endless stream's connection was dropped, not left running.
    EXPECT_TRUE(WaitFor([&] { return http.openConnections() == 0; }));
    // The server can send more than the downloader accepts because socket buffers hold data in
    // flight. The factor 16 leaves generous room for that and still fails if the stream is read
    // without limit.
    EXPECT_LT(http.bodyBytesSent(), 16 * FileDL::kMaxBodyBytes);
}

TEST_F(FileDLTest, GivesUpOnlyWhenNoDataArrivesForTheStallTime)
{
    HttpFixture::Route silent;
    silent.noReply = true;
    http.route("/silent", silent);
    HttpFixture::Route trickle = HttpFixture::Ok(QByteArray(20, 't'));
    trickle.chunkSize = 2;
    trickle.chunkDelayMs = 40; // 400 ms in all, never 250 ms without data
    http.route("/trickle", trickle);
    // 250 ms lies between the 40 ms gap of the trickle and its 400 ms total. A limit on the whole
    // transfer would fail T as well; a limit that starts again with arriving data fails just S.
    dl.setStallTimeoutMs(250);

    Events ev(dl);
    dl.BeginDownload(http.url(QStringLiteral("/silent")), QStringLiteral("S"));
    // Both reads run at the same time on one downloader, so this also shows that the stall of one
    // key doesn't end the read of another.
    dl.BeginDownload(http.url(QStringLiteral("/trickle")), QStringLiteral("T"));
    ASSERT_TRUE(WaitFor([&] { return ev.ends() == 2; }));
    ASSERT_EQ(ev.errors.size(), 1);
    EXPECT_EQ(ev.errors[0].key, QStringLiteral("S"));
    EXPECT_EQ(ev.errors[0].code, 0);
    ASSERT_EQ(ev.complete.size(), 1);
    EXPECT_EQ(ev.complete[0].key, QStringLiteral("T"));
    EXPECT_EQ(ev.complete[0].value, QByteArray(20, 't'));
}

TEST_F(FileDLTest, CancelAndARestartedKeyDropTheOldReadSilently)
{
    HttpFixture::Route slow = HttpFixture::Ok(QByteArray(50, 's'));
    slow.chunkSize = 5;
    slow.chunkDelayMs = 30;
    http.route("/slow", slow);
    http.route("/fast", HttpFixture::Ok("fast"));
    Events ev(dl);

    dl.BeginDownload(http.url(QStringLiteral("/slow")), QStringLiteral("C"));
    // Waiting for the first progress report makes sure that the cancel hits a read in the middle
    // of its body, not one that is still connecting.
    ASSERT_TRUE(WaitFor([&] { return !ev.progress.isEmpty(); }));
    dl.Cancel(QStringLiteral("C"));
    dl.Cancel(QStringLiteral("no such key")); // ignored
    const qsizetype progressSeen = ev.progress.size();
    EXPECT_TRUE(WaitFor([&] { return http.openConnections() == 0; }));
    // The condition is never true, so this just runs the event loop for 400 ms. The slow body
    // takes about 300 ms (10 chunks of 5 bytes, 30 ms apart), so a read that survived the cancel
    // would have reported by now.
    WaitFor([] { return false; }, 400);
    EXPECT_EQ(ev.ends(), 0);
    EXPECT_EQ(ev.progress.size(), progressSeen);

    dl.BeginDownload(http.url(QStringLiteral("/slow")), QStringLiteral("R"));
    // The request for key C was the first, so the second one shows that R's slow read has reached
    // the server. The restart below then replaces a live read, not one still waiting to begin.
    ASSERT_TRUE(WaitFor([&] { return http.requests().size() == 2; }));
    dl.BeginDownload(http.url(QStringLiteral("/fast")), QStringLiteral("R"));
    ASSERT_TRUE(WaitFor([&] { return ev.ends() > 0; }));
    WaitFor([] { return false; }, 600); // the slow body would be done by now
    ASSERT_EQ(ev.complete.size(), 1);
    EXPECT_TRUE(ev.errors.isEmpty());
    EXPECT_EQ(ev.complete[0].value, QByteArray("fast"));
}

TEST_F(FileDLTest, ReadsLocalFilesAndFollowsOnlyWebRedirects)
{
    const QString file = qvtest::Home() + QStringLiteral("/local list.pls");
    {
        // The inner scope closes the file at its end, which writes out buffered data before the
        // downloader opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[playlist]\nFile1=http://h/\n");
    }
    http.route("/target", HttpFixture::Ok("moved here"));
    http.route("/moved", HttpFixture::Redirect(302, http.url(QStringLiteral("/target")).toLatin1()));
    // The target is the same readable file that P and U load without trouble, so the failure of F
    // can come only from the redirect leading from the web to a local file.
    http.route("/tofile", HttpFixture::Redirect(302, QUrl::fromLocalFile(file).toEncoded()));

    Events ev(dl);
    dl.BeginDownload(file, QStringLiteral("P"));
    dl.BeginDownload(QUrl::fromLocalFile(file).toString(), QStringLiteral("U"));
    dl.BeginDownload(http.url(QStringLiteral("/moved")), QStringLiteral("M"));
    dl.BeginDownload(http.url(QStringLiteral("/tofile")), QStringLiteral("F"));
    ASSERT_TRUE(WaitFor([&] { return ev.ends() == 4; }));

    // The four reads overlap and may finish in any order, so results are looked up by key instead
    // of by position.
    QHash<QString, QByteArray> got;
    for (const auto& c : ev.complete)
        got.insert(c.key, c.value);
    EXPECT_EQ(got.value(QStringLiteral("P")), QByteArray("[playlist]\nFile1=http://h/\n"));
    EXPECT_EQ(got.value(QStringLiteral("U")), QByteArray("[playlist]\nFile1=http://h/\n"));
    EXPECT_EQ(got.value(QStringLiteral("M")), QByteArray("moved here"));
    ASSERT_EQ(ev.errors.size(), 1);
    EXPECT_EQ(ev.errors[0].key, QStringLiteral("F"));
    EXPECT_EQ(ev.errors[0].code, 0);
    bool redirected = false;
    for (const auto& p : ev.progress)
        if (p.key == QStringLiteral("M") && p.status == 3 && p.text == QStringLiteral("Redirecting."))
            redirected = true;
    EXPECT_TRUE(redirected);
}

TEST_F(FileDLTest, AThrowingHandlerDoesNotEscapeTheNotification)
{
    http.route("/a", HttpFixture::Ok("a"));
    int calls = 0;
    QObject::connect(&dl, &FileDL::DownloadComplete, [&](const QString&, const QByteArray&, int) {
        ++calls;
        throw platform::Error(platform::ErrSubscript);
    });
    QObject::connect(&dl, &FileDL::DownloadError, [&](const QString&, int, const QString&) {
        ++calls;
        throw platform::Error(platform::ErrSubscript);
    });
    // X completes later and "bad" fails inside its call, so just the error handler has run when
    // the count is checked. Reaching that check shows that its exception didn't leave
    // BeginDownload; the wait afterwards shows the same for a handler called from the event loop.
    dl.BeginDownload(http.url(QStringLiteral("/a")), QStringLiteral("X"));
    dl.BeginDownload(QStringLiteral("bad"), QStringLiteral("Y"));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(WaitFor([&] { return calls == 2; }));
}

TEST(FileDLStatus, TextsOfTheStatusCodes)
{
    // Codes without a text of their own, such as 7, 12 and the negative -1, must give "Unknown."
    // instead of reading outside a table. Codes 3 and 5 are the ones whose texts the progress
    // checks above rely on.
    const std::pair<int, const char*> table[] = {
        {0, "An Error Has Occurred."}, {1, "Finding Resource."}, {2, "Connecting To Resource."},
        {3, "Redirecting."}, {4, "Download Initialized."}, {5, "Download In Progress."},
        {6, "Download Complete."}, {7, "Unknown."}, {9, "Unknown."}, {10, "Using Cached Copy."},
        {11, "Sending Request."}, {12, "Unknown."}, {13, "MIME Type Is Available."},
        {14, "Local Cache File Is Available."}, {15, "Synchronous Download Has Started."},
        {16, "Synchronous Download Complete."}, {17, "Unknown."}, {-1, "Unknown."},
    };
    for (const auto& [code, text] : table)
        EXPECT_EQ(FileDL::GetStatusCode(code), QString::fromLatin1(text)) << code;
}
