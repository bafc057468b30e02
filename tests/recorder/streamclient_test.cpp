// The stream client against the loopback ICY server: the record toggle,
// the request, byte-exact files, per-song files, the filter, the playlist
// step and the failures of the connection.
#include "recorder/streamclient.h"

#include "app/globals.h"
#include "app/modconst.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "support/http_fixture.h"
#include "support/icy_server.h"
#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>

// Googletest prints a failed compare through the PrintTo it finds in the namespace of the
// argument's type. QString lives in the global namespace, so this has to stand outside the unnamed
// one below; there the lookup would not find it.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using qvtest::IcyServer;
using qvtest::IcyStream;
using qvtest::WaitFor;
using recorder::StreamClient;

namespace {

// A file that cannot be opened reads as "<missing>" instead of an empty array. A compare can thus
// tell an absent file from an empty one, and a test can name the absence as its expected content.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Just the text of a metadata block. The length byte and the padding are left to IcyStream.
QByteArray Title(const char* t) { return QByteArray("StreamTitle='") + t + "';"; }

// Body and Head cut the wire bytes at the first blank line, with the blank line going to Head.
// Head(s) + Body(s) is the whole wire again, provided the stream has a header.
QByteArray Body(const IcyStream& s) { return s.wire.mid(s.wire.indexOf("\r\n\r\n") + 4); }
QByteArray Head(const IcyStream& s) { return s.wire.left(s.wire.indexOf("\r\n\r\n") + 4); }

// Gives each test its own clock, server and client. The client is declared last and so destroyed
// first, while the server and the clock it works with still exist.
class StreamClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before any recording starts, because the date and time in the file name come
        // from this clock.
        platform::Clock::SetInstance(&clock);
        AppTitle = QStringLiteral("Quorvane");
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without a
        // listening server.
        ASSERT_TRUE(server.start());
        client.setStationName(QStringLiteral("Top Music"));
        // The leading ".\" ends up as the recordings folder, and the three fields become "Top
        // Music", "2024-03-05" and "14-07". DefaultFile() spells out the result.
        client.setSaveTemplate(QStringLiteral(".\\%STATION%_%DATE%_%TIME%.mp3"));
        client.setConnectTimeoutMs(5000);
    }
    void TearDown() override
    {
        // The button is a toggle: a click on an idle client would start a recording here, so the
        // state is asked first.
        if (client.IsRecording())
            client.cmdRecord_Click();
        // The clock is a member of the fixture. Left installed, the global pointer would dangle
        // once the fixture is gone.
        platform::Clock::SetInstance(nullptr);
    }

    QString Rec() const { return modConst::RecordingsFolder(); }
    // Holds for the template and station name of SetUp and the fake clock's start time. A test
    // that changes one of them has to build its own path.
    QString DefaultFile() const { return Rec() + "Top Music_2024-03-05_14-07.mp3"; }
    // A recording from before under the name this one takes.
    void PutDefaultFile(const QByteArray& bytes)
    {
        // The client has not recorded yet, so the folder may not exist, and opening a file for
        // writing does not create it.
        modConst::MakeDirs(Rec());
        QFile f(DefaultFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Plays the stream: header first, the rest a moment later, then close
    // (or keep the connection open).
    void Serve(const IcyStream& s, int chunk = 0, bool close = true)
    {
        // The pause lets the client take in the header before audio arrives. A chunk size of 0
        // sends the body in one piece; any other size splits it, so that interval and block
        // borders can fall inside a read.
        IcyServer::Script script = IcyServer::Script().Send(Head(s)).Pause(30).Send(Body(s), chunk, chunk ? 1 : 0);
        server.setScript(close ? script.Close() : script);
    }
    // Starts recording and waits until the end of the stream has stopped it.
    bool RecordToEnd()
    {
        // The address is set before the click, which reads it. The client must be idle on entry,
        // since a click during a recording would stop it. The result is false if the wait runs out
        // first.
        client.setStreamText(server.url("/live"));
        client.cmdRecord_Click();
        return WaitFor([&] { return !client.IsRecording(); });
    }
    // Starts recording and waits until the framer has taken audioBytes and
    // holds `pending` more.
    bool RecordUntil(double audioBytes, qsizetype pending = 0)
    {
        client.setStreamText(server.url("/live"));
        client.cmdRecord_Click();
        // Compares with >= because one read can carry the count past the target. The recording is
        // still running on return, so the caller or TearDown has to stop it. `pending` covers
        // audio of an unfinished interval, which sits in the receive buffer and is not yet part of
        // AudioBytes.
        return WaitFor([&] {
            return client.Framer().AudioBytes >= audioBytes && client.Framer().RecvBufferSize() >= pending;
        });
    }

    platform::FakeClock clock; // 2024-03-05 14:07
    IcyServer server;
    StreamClient client;
};

} // namespace

TEST_F(StreamClientTest, RecordsTheAudioBytesExactly)
{
    const int m = 8192;
    IcyStream s(m);
    // The header values carry spaces at both ends of the name on purpose; the labels below show it
    // trimmed. The intervals add up to 3 + 2 + 4 = 9, or 9 * 8192 = 73728 audio bytes.
    s.Header(128, " Top Music FM ", "Pop", "http://top.example/")
        .Intervals(3, Title("First Song"))
        .Intervals(2, "StreamTitle='Second';StreamUrl='http://top.example/now';")
        .Intervals(4);
    // 1000 bytes are less than one interval, so no metadata block follows them and the framer has
    // to hold them back.
    const QByteArray tail = IcyStream::Audio(1000, 42);
    s.Tail(tail);

    // Connected before the first click, so that it sees both the change at the start and the one
    // at the stop.
    QSignalSpy modes(&client, &StreamClient::SetMode);
    // 3000 does not divide 8192, so the chunks cut across intervals and blocks. The connection
    // stays open, which leaves the stop to the click below.
    Serve(s, 3000, false);
    ASSERT_TRUE(RecordUntil(9 * m, tail.size()));
    EXPECT_EQ(client.cmdRecordCaption(), "Stop");
    EXPECT_FALSE(client.ModeEnabled());
    // Checked before the text, because at(0) on an empty list would abort the whole run.
    ASSERT_EQ(server.requests().size(), 1);
    // Compared as a whole, so header order and spelling count too. Host carries no port, and
    // "Icy-MetaData: 1" is what asks a server to mix titles into the audio.
    EXPECT_EQ(server.requests().at(0), QByteArray("GET /live HTTP/1.0\r\n"
                                                  "Host: 127.0.0.1\r\n"
                                                  "User-Agent: WinampMPEG/2.7\r\n"
                                                  "Accept: */*\r\n"
                                                  "Icy-MetaData: 1\r\n"
                                                  "Connection: Close\r\n\r\n"));
    EXPECT_EQ(client.lbStreamText(), "Top Music FM");
    EXPECT_EQ(client.lbStreamToolTip(), "Top Music FM");
    EXPECT_EQ(client.lbGenreText(), "Pop");
    EXPECT_EQ(client.LinkA(), "http://top.example/");
    // LinkA comes from the stream header, LinkB from the StreamUrl field of the second metadata
    // block.
    EXPECT_EQ(client.LinkB(), "http://top.example/now");
    EXPECT_EQ(client.lbSongText(), "Second");
    // Nine intervals but two titles: intervals that bring no title do not count as a block, and
    // they leave "Second" on the label.
    EXPECT_EQ(client.Framer().MetaBlocks, 2);
    EXPECT_EQ(client.Framer().StreamBitrate, 128);

    client.cmdRecord_Click(); // stop: the partial interval at the end is kept
    EXPECT_FALSE(client.IsRecording());
    EXPECT_EQ(client.cmdRecordCaption(), "Record");
    EXPECT_TRUE(client.lbSongText().isEmpty());
    // 73728 bytes of full intervals plus the 1000 held back give 74728. No metadata byte may be
    // among them, and the stop must have flushed the tail.
    EXPECT_EQ(ReadAll(DefaultFile()), s.audio);
    EXPECT_EQ(client.Files().RealBytes, double(s.audio.size()));
    EXPECT_EQ(client.Framer().AudioBytes, double(s.audio.size()));
    EXPECT_EQ(client.Files().OutputFileNumber(), 0);
    // The mode is locked while recording (false) and released by the stop (true), with no further
    // signal between them.
    ASSERT_EQ(modes.size(), 2);
    EXPECT_FALSE(modes.at(0).at(0).toBool());
    EXPECT_TRUE(modes.at(1).at(0).toBool());
}

TEST_F(StreamClientTest, OneFilePerSongPutsTheChangeIntervalInBoth)
{
    const int m = 1000;
    IcyStream s(m);
    // A title follows the audio of its interval on the wire. "Two" therefore becomes known after
    // bytes 3000 to 3999 have arrived, and that interval may belong to either song.
    s.Header().Intervals(3, Title("One")).Intervals(4, Title("Two/Part: 2")).Tail(IcyStream::Audio(10, 1));
    client.setSaveTemplate(QStringLiteral("./%STATION%_%SONG%.mp3"));
    client.setSingleSong(true);
    Serve(s, 700);
    ASSERT_TRUE(RecordToEnd());

    const QByteArray a = s.audio;
    // The first file gets bytes 0 to 3999, the second 3000 to 7009. The interval from 3000 to 3999
    // is in both, so neither song loses its edge.
    EXPECT_EQ(ReadAll(Rec() + "Top Music_One.mp3"), a.left(3 * m) + a.mid(3 * m, m));
    // The slash and the colon of the title are dropped from the name; a slash kept there would
    // point into another folder.
    EXPECT_EQ(ReadAll(Rec() + "Top Music_TwoPart 2.mp3"), a.mid(3 * m));
    // With a file per song the name waits for the first title. A file opened earlier would still
    // carry the unreplaced field.
    EXPECT_FALSE(QFileInfo::exists(Rec() + "Top Music_%SONG%.mp3"));
}

TEST_F(StreamClientTest, SongFilterKeepsOnlyMatchingSongs)
{
    const int m = 500;
    IcyStream s(m);
    // The intervals are 0 to 2 Jazz, 3 and 4 Remix, 5 and 6 News, 7 and 8 Mixtape. "MIX" is found
    // inside "Remix Hour" and "Mixtape", whatever the case.
    s.Header().Intervals(3, Title("Jazz Hour")).Intervals(2, Title("Remix Hour")).Intervals(2, Title("News"));
    s.Intervals(2, Title("Mixtape"));
    client.setScanSong(QStringLiteral("MIX"));
    QSignalSpy wait(&client, &StreamClient::lblWaitScanVisibleChanged);
    Serve(s, 400);
    ASSERT_TRUE(RecordToEnd());
    EXPECT_TRUE(client.lblWaitScanVisible() == false);
    const QByteArray a = s.audio;
    // Keeps bytes 1500 to 2499 and 3500 to 4499. Interval 3 is in although its title comes behind
    // it, and interval 5 is out for the same reason: the block after an interval decides about it.
    EXPECT_EQ(ReadAll(DefaultFile()), a.mid(3 * m, 2 * m) + a.mid(7 * m));
    // Waiting goes on, off at Remix, on again at News and off at Mixtape, which makes four
    // changes.
    ASSERT_EQ(wait.size(), 4);
    EXPECT_TRUE(wait.at(0).at(0).toBool());
    EXPECT_FALSE(wait.at(1).at(0).toBool());

    // Filter off: every title passes.
    client.setScanSong(QString());
    Serve(s);
    ASSERT_TRUE(RecordToEnd()); // the file exists: replaced after the question
    EXPECT_EQ(ReadAll(DefaultFile()), a);
    // One box over both runs: the first found no file, the second had to ask before replacing it.
    EXPECT_EQ(Dialogs::ShownBoxes().size(), 1);
}

TEST_F(StreamClientTest, JunkAndADroppedConnectionKeepTheAudio)
{
    const int m = 300;
    IcyStream s(m);
    s.Header().Intervals(4, Title("One")).Raw("\x01junk!");
    QByteArray a = IcyStream::Audio(m, 8);
    // The 6 junk bytes shift the framing, so the framer counts 6 + 294 bytes as one interval and
    // takes a[294] for the length byte. The value 3 there announces 3 * 16 = 48 bytes of metadata
    // that are really audio, which forces a resync.
    a[m - 6] = char(3);
    s.Interval(a).Intervals(5).Intervals(3, Title("Two"));
    const QByteArray part = IcyStream::Audio(m, 9);
    // The connection drops in the middle of a block.
    const QByteArray wire = Body(s) + part + char(2) + QByteArray("StreamTitle='Thr");
    server.setScript(IcyServer::Script().Send(Head(s)).Pause(30).Send(wire, 100, 1).Close());
    ASSERT_TRUE(RecordToEnd());
    EXPECT_EQ(client.Framer().ResyncCount, 1);
    // Exactly the junk is dropped. The audio that was misread as metadata is returned to the
    // recording, as the file compare shows.
    EXPECT_EQ(client.Framer().DiscardedBytes, 6);
    EXPECT_EQ(ReadAll(DefaultFile()), s.audio + part);
}

TEST_F(StreamClientTest, StreamWithoutMetadataIsRecordedWithoutTheSong)
{
    QByteArray body = IcyStream::Audio(100000, 5);
    // If this value survived the new header, every 8193rd byte of the audio would be taken for a
    // metadata length.
    client.Framer().MetaInt = 8192; // from an earlier recording
    client.setSaveTemplate(QStringLiteral("./%STATION%_%SONG%.mp3"));
    client.setSingleSong(true);
    // Created after setSingleSong(true), so the one signal expected below is the client's own
    // switch back to off.
    QSignalSpy single(&client, &StreamClient::SingleSongChanged);
    server.setScript(
        IcyServer::Script().Send(IcyStream::HeaderText(0)).Pause(30).Send(body, 4096, 1).Close());
    ASSERT_TRUE(RecordToEnd());
    // No title will come, so the song field is filled with nothing and the whole stream goes to
    // one file.
    EXPECT_EQ(ReadAll(Rec() + "Top Music_.mp3"), body);
    EXPECT_FALSE(client.SingleSong());
    ASSERT_EQ(single.size(), 1);
}

TEST_F(StreamClientTest, FailuresToConnect)
{
    // Nothing listens on the port.
    quint16 closed = 0;
    {
        // Port 0 lets the system pick a free port. The server closes at the end of the block,
        // which leaves a number nobody listens on.
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        closed = s.serverPort();
    }
    client.setStreamText(QStringLiteral("http://127.0.0.1:%1/").arg(closed));
    client.cmdRecord_Click();
    ASSERT_TRUE(WaitFor([&] { return !client.Connecting(); }));
    EXPECT_EQ(client.lbStreamText(), "Unable to create connection to Radio Station.");
    EXPECT_TRUE(client.IsRecording()); // until the user stops
    // A refused connection shows in the label alone. An unusable address, further down, brings a
    // message box.
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
    client.cmdRecord_Click();
    EXPECT_FALSE(client.IsRecording());
    EXPECT_FALSE(QFileInfo::exists(DefaultFile())); // no empty file left behind

    // Unusable addresses never connect.
    for (const QString& bad : {QStringLiteral("http://127.0.0.1:99999/"), QStringLiteral("http://x/a\r\nHost: y"),
                               QStringLiteral("http://a@b/")}) {
        SCOPED_TRACE(bad.toStdString());
        // Clears the boxes of the previous pass, so the count of one holds for each address.
        Dialogs::ResetScript();
        client.setStreamText(bad);
        client.cmdRecord_Click();
        // Checked right after the click with no wait, as the address is turned down before a
        // connection begins.
        EXPECT_FALSE(client.Connecting());
        ASSERT_EQ(Dialogs::ShownBoxes().size(), 1);
        EXPECT_EQ(Dialogs::ShownBoxes().at(0).text, "Unable to open URL for Radio Station.");
        EXPECT_EQ(Dialogs::ShownBoxes().at(0).icon(), Dialogs::vbCritical);
        EXPECT_EQ(Dialogs::ShownBoxes().at(0).title, "Quorvane");
        EXPECT_TRUE(client.IsRecording());
        // The client still counts as recording after the message. Without this click, the next
        // pass would stop it instead of trying its address.
        client.cmdRecord_Click();
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(StreamClientTest, RefusedRequestStopsWithoutAFile)
{
    QSignalSpy ended(&client, &StreamClient::StreamEnded);
    server.setScript(IcyServer::Script().Send(IcyStream::StatusReply("404 Not Found")).Close());
    // RecordToEnd needs no stop from here: unlike a failed connection, an error status ends the
    // recording by itself.
    ASSERT_TRUE(RecordToEnd());
    EXPECT_EQ(client.lbStreamText(), "Server answered: 404 Not Found");
    EXPECT_EQ(client.cmdRecordCaption(), "Record");
    EXPECT_FALSE(QFileInfo::exists(DefaultFile()));
    EXPECT_EQ(client.Files().RealBytes, 0);
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.at(0).at(0).toString(), "Server answered: 404 Not Found");

    // An existing file the user agreed to replace is left as it was.
    PutDefaultFile("older recording");
    // Agreeing to replace the file does not empty it yet. It is opened once the stream has been
    // accepted, so a 404 leaves the old bytes in place.
    Dialogs::PushAnswer(Dialogs::vbYes);
    ASSERT_TRUE(RecordToEnd());
    EXPECT_EQ(ReadAll(DefaultFile()), "older recording");
}

// A connection that goes silent without closing (the network is lost, the
// server stalls) ends the recording with everything received written, so a
// scheduled recording still ends.
TEST_F(StreamClientTest, SilentConnectionEndsTheRecording)
{
    // Short enough that the silence is noticed within the wait of RecordToEnd.
    client.setStallTimeoutMs(200);
    IcyStream s(1000);
    // 4 * 1000 + 300 = 4300 bytes. The last 300 never get their metadata block and must be written
    // when the recording times out.
    s.Header().Intervals(4, Title("Quiet")).Tail(IcyStream::Audio(300, 3));
    // The first script stalls after the audio, the second accepts the connection and sends nothing
    // at all. Neither closes, so the timeout alone can end them, and the reason tells whether a
    // header had arrived.
    struct Case {
        IcyServer::Script script;
        QString reason;
        QByteArray file;
    } cases[] = {
        {IcyServer::Script().Send(Head(s)).Pause(30).Send(Body(s)), "Connection to Radio Station lost.", s.audio},
        {IcyServer::Script(), "Radio Station sent no valid stream header.", "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        // A file left by the previous case would raise the overwrite question and would also hide
        // that the second case creates none.
        QFile::remove(DefaultFile());
        QSignalSpy ended(&client, &StreamClient::StreamEnded);
        server.setScript(c.script);
        ASSERT_TRUE(RecordToEnd());
        EXPECT_EQ(client.lbStreamText(), c.reason);
        ASSERT_EQ(ended.size(), 1);
        EXPECT_EQ(ReadAll(DefaultFile()), c.file);
    }
}

TEST_F(StreamClientTest, RedirectsAreFollowedWithTheSameRequest)
{
    IcyStream s(1000);
    s.Header().Intervals(4, Title("Moved"));
    // The full address, so the second hop tests an absolute target while the first uses the bare
    // path "/b".
    const QByteArray live = server.url("/live").toLatin1();
    server.setRoute("/a", IcyServer::Script().Send(IcyStream::StatusReply("302 Found", "/b")).Close());
    server.setRoute("/b", IcyServer::Script().Send(IcyStream::StatusReply("307 Temporary Redirect", live)).Close());
    server.setRoute("/live", IcyServer::Script().Send(Head(s)).Pause(30).Send(Body(s)).Close());
    client.setStreamText(server.url("/a"));
    client.cmdRecord_Click();
    ASSERT_TRUE(WaitFor([&] { return !client.IsRecording(); }));
    EXPECT_EQ(ReadAll(DefaultFile()), s.audio);
    EXPECT_EQ(client.lbStreamText(), "Radio Station closed the connection.");
    ASSERT_EQ(server.requests().size(), 3);
    // Everything after the request line. Joining it to the new path proves that a redirect changes
    // the path and no header.
    const QByteArray rest = server.requests().at(0).mid(server.requests().at(0).indexOf("\r\n"));
    EXPECT_EQ(server.requests().at(1), "GET /b HTTP/1.0" + rest);
    EXPECT_EQ(server.requests().at(2), "GET /live HTTP/1.0" + rest);

    // The label shows the status of the last answer, with a note where a target was given but not
    // followed. A redirect without a target counts as a plain refusal. The request count shows
    // where the client gave up: 1 + 5 hops = 6 for the loop.
    struct Case {
        QByteArray path;
        QByteArray reply;
        QString text;
        int requests;
    } cases[] = {
        // Five hops are followed, the sixth is not.
        {"/loop", IcyStream::StatusReply("302 Found", "/loop"), "Server answered: 302 Found (too many redirects)", 6},
        {"/tls", IcyStream::StatusReply("301 Moved Permanently", "https://127.0.0.1/live"),
         "Server answered: 301 Moved Permanently (redirect not followed)", 1},
        {"/nowhere", IcyStream::StatusReply("302 Found"), "Server answered: 302 Found", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.constData());
        server.setRoute(c.path, IcyServer::Script().Send(c.reply).Close());
        // The server's list still holds the three requests from above and grows with each case, so
        // the difference is compared.
        const qsizetype before = server.requests().size();
        client.setStreamText(server.url(QString::fromLatin1(c.path)));
        client.cmdRecord_Click();
        ASSERT_TRUE(WaitFor([&] { return !client.IsRecording(); }));
        EXPECT_EQ(client.lbStreamText(), c.text);
        EXPECT_EQ(server.requests().size() - before, c.requests);
    }
}

TEST_F(StreamClientTest, FileThatCannotBeCreatedStopsTheRecording)
{
    IcyStream s(1000);
    s.Header().Intervals(3, Title("One"));
    Serve(s, 0, false); // the server would go on: only the file ends it
    // Without a file per song the name keeps %SONG% as it is. With it, the file is tried once the
    // title "One" is known, so the two passes fail at different moments.
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single);
        QSignalSpy ended(&client, &StreamClient::StreamEnded);
        client.setSingleSong(single);
        // The missing folders are not created for the user; the failed open is what ends the
        // recording.
        client.setSaveTemplate(QStringLiteral("./no/such/folder/%SONG%.mp3"));
        client.setStreamText(server.url("/live"));
        client.cmdRecord_Click();
        ASSERT_TRUE(WaitFor([&] { return !client.IsRecording(); }));
        const QString expected = "Unable to create file: " + Rec() + (single ? "no/such/folder/One.mp3"
                                                                              : "no/such/folder/%SONG%.mp3");
        EXPECT_EQ(client.lbStreamText(), expected);
        ASSERT_EQ(ended.size(), 1);
        EXPECT_EQ(ended.at(0).at(0).toString(), expected);
    }
}

TEST_F(StreamClientTest, HostNamesAreLookedUp)
{
    IcyStream s(500);
    s.Header().Intervals(3, Title("Named"));
    Serve(s);
    client.setStreamText(QStringLiteral("http://localhost:%1/").arg(server.port()));
    client.cmdRecord_Click();
    ASSERT_TRUE(WaitFor([&] { return !client.IsRecording(); }));
    EXPECT_EQ(client.lbStreamText(), "Radio Station closed the connection.");
    EXPECT_EQ(ReadAll(DefaultFile()), s.audio);
}

TEST_F(StreamClientTest, StopDuringTheConnectWait)
{
    server.setScript(IcyServer::Script().Send(IcyStream::HeaderText(100)));
    client.setStreamText(server.url("/"));
    client.cmdRecord_Click();
    // No event loop has run since the click, so the connection cannot have been completed yet.
    EXPECT_TRUE(client.Connecting());
    client.cmdRecord_Click();
    EXPECT_FALSE(client.Connecting());
    EXPECT_EQ(client.WS(), nullptr);
    // Gives late events of the dropped connection a chance to arrive. They must not touch the
    // label any more.
    QCoreApplication::processEvents();
    EXPECT_EQ(client.lbStreamText(), "[Waiting for ICE Header]");
}

TEST_F(StreamClientTest, RefusedOverwriteReturnsToIdle)
{
    PutDefaultFile("keep me");
    Dialogs::PushAnswer(Dialogs::vbNo);
    client.setStreamText(server.url("/"));
    client.cmdRecord_Click();
    // The question is answered inside the click, so the client is already idle again when it
    // returns.
    EXPECT_FALSE(client.IsRecording());
    EXPECT_EQ(client.cmdRecordCaption(), "Record");
    EXPECT_EQ(ReadAll(DefaultFile()), "keep me");
    EXPECT_EQ(Dialogs::ShownBoxes().size(), 1);
    // A connection started by mistake would show up at the server here, before it is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(StreamClientTest, OversizedHeaderStopsTheRecording)
{
    // The line ends are bare LF, so the CR LF blank line that closes a header is missing and the
    // 40000 bytes behind it still count as header. The script does not close the connection: the
    // client has to give up by itself.
    server.setScript(IcyServer::Script().Send("ICY 200 OK\nicy-metaint:100\n\n" + IcyStream::Audio(40000, 2)));
    client.setStreamText(server.url("/"));
    client.cmdRecord_Click();
    ASSERT_TRUE(WaitFor([&] { return !client.IsRecording(); }));
    EXPECT_EQ(client.lbStreamText(), "Radio Station sent no valid stream header.");
    EXPECT_FALSE(QFileInfo::exists(DefaultFile()));
}

TEST_F(StreamClientTest, WriteFailureIsShownAndFramingGoesOn)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const int m = 8192;
    IcyStream s(m);
    s.Header().Intervals(20, Title("One"));
    // On Linux this device opens normally but fails each write as if the disk were full. The path
    // is absolute, so it is used outside the recordings folder.
    client.setSaveTemplate(QStringLiteral("/dev/full"));
    Serve(s, 10000, false);
    // All 20 * 8192 = 163840 bytes pass the framer even though none can be stored.
    ASSERT_TRUE(RecordUntil(20 * m));
    EXPECT_EQ(client.lbStreamText(), "Unable to write to file: /dev/full");
    EXPECT_EQ(client.Files().OutputFileNumber(), 0);
    // Less than one interval and a little more is left over. A framer stopped by the write error
    // would let the buffer grow with the stream.
    EXPECT_LT(client.Framer().RecvBufferSize(), m + 100);
}

TEST_F(StreamClientTest, PlaylistStep)
{
    IcyStream s(2000);
    s.Header().Intervals(3, Title("Listed"));
    Serve(s);
    qvtest::HttpFixture http;
    ASSERT_TRUE(http.start());
    const QByteArray streamUrl = server.url("/from-pls").toLatin1();
    // The lines end in CR LF to show that the address is cut before the CR; otherwise the CR would
    // end up in the request.
    http.route("/list.pls", qvtest::HttpFixture::Ok("[playlist]\r\nNumberOfEntries=1\r\nFile1=" + streamUrl +
                                                    "\r\nTitle1=(#1 - 1/10) Listed\r\nLength1=-1\r\nVersion=2\r\n"));
    http.route("/empty.pls", qvtest::HttpFixture::Ok("[playlist]\nNumberOfEntries=0\n"));

    client.setStreamText(http.url("/list.pls"));
    client.cmdRecord_Click();
    ASSERT_TRUE(WaitFor([&] { return !client.IsRecording(); }));
    EXPECT_EQ(client.PlsUrl, QString::fromLatin1(streamUrl)); // without the playlist's CR
    // The playlist came from the other server, so this one sees a single request, for the address
    // the playlist named.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().at(0).startsWith("GET /from-pls HTTP/1.0\r\n"));
    EXPECT_EQ(ReadAll(DefaultFile()), s.audio);

    // A playlist without an address stops the recording.
    client.setStreamText(http.url("/empty.pls"));
    client.cmdRecord_Click();
    ASSERT_TRUE(WaitFor([&] { return !client.IsRecording(); }));
    EXPECT_EQ(client.lbStreamText(), "PLS contains no valid stream url");

    // A failed download too.
    client.setStreamText(http.url("/missing.pls"));
    client.cmdRecord_Click();
    ASSERT_TRUE(WaitFor([&] { return !client.IsRecording(); }));
    EXPECT_TRUE(client.lbStreamText().startsWith("PLS error: ")) << client.lbStreamText().toStdString();

    // Stopped while the playlist downloads: its end changes nothing.
    http.route("/slow.pls", [&] {
        auto r = qvtest::HttpFixture::Ok("[playlist]\nNumberOfEntries=1\nFile1=" + streamUrl + "\nTitle1=x\nLength1=-1\n.\n");
        r.delayMs = 200;
        return r;
    }());
    const int requests = int(http.requests().size());
    client.setStreamText(http.url("/slow.pls"));
    client.cmdRecord_Click();
    // The second click stops the client while the answer is still held back for 200 ms.
    client.cmdRecord_Click();
    // Makes sure the download was really requested; otherwise the check below would prove nothing.
    ASSERT_TRUE(WaitFor([&] { return http.requests().size() > requests; }));
    // The condition can never be met, so this just runs the event loop for 400 ms, past the
    // delayed reply.
    WaitFor([] { return false; }, 400);
    EXPECT_FALSE(client.IsRecording());
    EXPECT_EQ(server.requests().size(), 1);

    // A late event for this key is ignored as well.
    client.FileDL_DownloadComplete("PLSREC", "[playlist]\nNumberOfEntries=1\nFile1=http://127.0.0.1:1/\nTitle1=x\nLength1=1\n.\n", 2);
    EXPECT_FALSE(client.IsRecording());
}

TEST_F(StreamClientTest, RecordsFromTheStandaloneServer)
{
    const QString tool = QStringLiteral(QV_TEST_BIN_DIR "/../tools/icy_server_main");
    if (!QFileInfo(tool).isExecutable())
        GTEST_SKIP() << "icy_server_main is not built";
    const QString expect = qvtest::Home() + "/expect.bin";
    QProcess proc;
    // 3000000 / 16000 gives 187 full intervals and half of another. A title every 50 intervals
    // falls on 0, 50, 100 and 150, hence the 4 blocks checked at the end.
    proc.start(tool, {"--metaint", "16000", "--bytes", "3000000", "--title-every", "50", "--expect", expect,
                      "--connections", "1"});
    ASSERT_TRUE(proc.waitForReadyRead(10000));
    const QByteArray line = proc.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("port "));
    client.setStreamText("127.0.0.1:" + QString::fromLatin1(line.mid(5)) + "/");
    client.cmdRecord_Click();
    // The server's close ends the recording with every byte written.
    ASSERT_TRUE(WaitFor([&] { return !client.IsRecording(); }, 20000));
    // With one connection allowed, the tool ends by itself. Waiting for that ensures the expected
    // bytes are completely on disk before they are read.
    ASSERT_TRUE(proc.waitForFinished(10000));
    EXPECT_EQ(ReadAll(DefaultFile()), ReadAll(expect));
    EXPECT_EQ(client.Framer().MetaBlocks, 4);
}
