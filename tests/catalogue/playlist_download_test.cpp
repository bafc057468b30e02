// A station directory reference resolved the way the windows do it: the
// directory playlist fetched from the (local) directory host and parsed.
#include "catalogue/filedl.h"
#include "catalogue/playlist.h"
#include "platform/text.h"
#include "support/http_fixture.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace modStation;

TEST(PlaylistDownload, DirectoryReferenceIsFetchedFromTheDirectoryHostAndParsed)
{
    qvtest::HttpFixture http;
    ASSERT_TRUE(http.start());
    // Entry 1 is full at 99 of 99 and entry 2 has 3 of 99, so the second address must win. The
    // title's \xe9 is a single ANSI byte, which is why the handler decodes the bytes before
    // parsing.
    http.route("/sbin/shoutcast-playlist.pls",
               qvtest::HttpFixture::Ok("[playlist]\r\nnumberofentries=2\r\n"
                                       "File1=http://full.example:8000/\r\nTitle1=(#1 - 99/99) Full\r\nLength1=-1\r\n"
                                       "File2=http://room.example:8002/\r\nTitle2=(#2 - 3/99) Caf\xe9\r\nLength2=-1\r\n"
                                       "Version=2\r\n",
                                       "audio/x-scpls"));
    // Must be set before DirectoryPlaylistUrl is called below, because that is where the host goes
    // into the address.
    qputenv("QUORVANE_DIRECTORY_HOST", http.hostPort().toLatin1());

    QString id;
    ASSERT_TRUE(DirectoryStationId(QStringLiteral("ssrn#4711.pls"), id));
    FileDL dl;
    QString picked;
    bool failed = false;
    QObject::connect(&dl, &FileDL::DownloadComplete, [&](const QString& key, const QByteArray& value, int) {
        // The CR LF lines leave a CR at the end of the parsed address, and TrimStreamAddress takes
        // it off.
        if (key == QStringLiteral("PLSREC"))
            picked = TrimStreamAddress(ParsePls(platform::DecodeAnsi(value)));
    });
    QObject::connect(&dl, &FileDL::DownloadError, [&](const QString&, int, const QString&) { failed = true; });
    dl.BeginDownload(DirectoryPlaylistUrl(id), QStringLiteral("PLSREC"), 2);
    // If parsing yields nothing, picked stays empty and the wait times out, so done also covers
    // that case.
    const bool done = qvtest::WaitFor([&] { return !picked.isEmpty() || failed; });
    // Comes before the first fatal check, so a failure can't leave the variable set for later
    // tests in this process.
    qunsetenv("QUORVANE_DIRECTORY_HOST");

    ASSERT_TRUE(done);
    EXPECT_FALSE(failed);
    EXPECT_EQ(picked, QStringLiteral("http://room.example:8002/"));
    ASSERT_EQ(http.requests().size(), 1);
    EXPECT_EQ(http.requests()[0].target, "/sbin/shoutcast-playlist.pls?rn=4711&file=filename.pls");
}
