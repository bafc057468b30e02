// The real program, recording from the command line against a local
// stream server.
#include "support/icy_server.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct ProgramRun {
    // Stays -1 for a run that crashed or had to be killed, so it matches neither exit code the
    // tests expect.
    int exitCode = -1;
    bool finished = false;
    QByteArray err; // standard error
};

// Returns without waiting, so a test can start several programs before it calls Finish. HOME and
// the XDG folders point into the test's own directories, where the recordings are read back later.
// The offscreen platform lets Qt start without a display.
std::unique_ptr<QProcess> StartProgram(const QStringList& args, const QString& powerLog)
{
    // A QProcess can be neither copied nor moved, so it is held by pointer to go into a vector.
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", qvtest::Home());
    env.insert("XDG_DATA_HOME", qvtest::DataHome());
    env.insert("XDG_CONFIG_HOME", qvtest::ConfigHome());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVANE_POWER_LOG", powerLog);
    p->setProcessEnvironment(env);
    p->setProgram(QStringLiteral(QV_TEST_BIN_DIR "/quorvane"));
    p->setArguments(args);
    p->start();
    return p;
}

// Waits for programs started together; the servers live in this process,
// so their events keep flowing meanwhile.
std::vector<ProgramRun> Finish(const std::vector<std::unique_ptr<QProcess>>& programs)
{
    // One time limit covers the whole group. The result is not used, because the loop below looks
    // at the state of each program itself.
    qvtest::WaitFor(
        [&] {
            for (const auto& p : programs)
                if (p->state() != QProcess::NotRunning)
                    return false;
            return true;
        },
        30000);
    std::vector<ProgramRun> runs;
    for (const auto& p : programs) {
        ProgramRun r;
        // Taken before the kill below, so a program that had to be killed still counts as not
        // finished. A crash does too, since its exit code would mean nothing.
        r.finished = p->state() == QProcess::NotRunning && p->exitStatus() == QProcess::NormalExit;
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            // Waits for the killed process to end, so that its QProcess is not destroyed while the
            // process still runs.
            p->waitForFinished(2000);
        }
        r.exitCode = r.finished ? p->exitCode() : -1;
        r.err = p->readAllStandardError();
        runs.push_back(r);
    }
    return runs;
}

// The standalone stream server with these options; its port is read from
// its first line (0 when it did not start).
quint16 StartStreamTool(QProcess& server, const QStringList& args)
{
    server.setProgram(QStringLiteral(QV_TEST_BIN_DIR "/../tools/icy_server_main"));
    server.setArguments(args);
    server.start();
    // First the start of the process, then its first output: the port can be read once the server
    // has printed it.
    if (!server.waitForStarted(5000) || !server.waitForReadyRead(10000))
        return 0;
    const QByteArray first = server.readLine().trimmed();
    // "port 40123" gives 40123 from the sixth character on; text that is no number also gives 0.
    return first.startsWith("port ") ? quint16(first.mid(5).toUInt()) : 0;
}

ProgramRun RunProgram(const QStringList& args, const QString& powerLog)
{
    std::vector<std::unique_ptr<QProcess>> one;
    // A unique_ptr cannot be copied out of an initializer list, so the vector is filled with
    // push_back.
    one.push_back(StartProgram(args, powerLog));
    return Finish(one).front();
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // The marker tells a file that is not there from an empty one, and at nine bytes it also fails
    // the size checks.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(EndToEnd, CommandLineRecordingStopsAtTheLimitAndPowersOff)
{
    qvtest::IcyServer server;
    ASSERT_TRUE(server.start());
    // Title blocks come after every 1000 audio bytes. The 80 intervals hold 80,000 audio bytes,
    // more than the limit, so the limit ends the recording and not the end of the stream.
    qvtest::IcyStream stream(1000);
    // 8 kbit/s: one minute is 60,000 audio bytes.
    stream.Header(8, "E2E Radio").Intervals(80, "StreamTitle='Only Song';");
    server.setScript(qvtest::IcyServer::Script().Send(stream.wire, 2000, 10));

    const QString log = qvtest::Home() + "/power.log";
    // The three words after -w become the station name "End To End", which %STATION% puts into the
    // file name.
    const ProgramRun r = RunProgram({"-s", "./%STATION%.mp3", "-a", server.url("/live"), "-w", "End", "To", "End", "-xs", "-t", "1", "-v"}, log);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].startsWith("GET /live HTTP/1.0\r\n"));
    const QByteArray file = ReadAll(qvtest::DataHome() + "/PelmoQuorvane/Rec/End To End.mp3");
    EXPECT_GE(file.size(), 59000);
    // stream.audio holds no title blocks, so one block byte in the file would break this
    // comparison.
    EXPECT_EQ(file, stream.audio.left(file.size()));
    // The order counts: the privilege is taken before the exit request and given back after it.
    EXPECT_EQ(ReadAll(log), "privilege on\nexit 12 0\nprivilege off\n");
}

TEST(EndToEnd, OneFilePerSongFromTheCommandLine)
{
    qvtest::IcyServer server;
    ASSERT_TRUE(server.start());
    qvtest::IcyStream stream(1000);
    stream.Header(8);
    stream.Intervals(20, "StreamTitle='First';");
    // 20 intervals make this 20,000. First.mp3 must therefore hold 21,000 bytes and Second.mp3
    // start at offset 20,000.
    const qsizetype firstEnd = stream.audio.size();
    stream.Intervals(50, "StreamTitle='Second';");
    server.setScript(qvtest::IcyServer::Script().Send(stream.wire, 2000, 10));

    const ProgramRun r = RunProgram({"-s", "./%SONG%.mp3", "-a", server.url("/"), "-w", "Songs", "-n", "-t", "1"},
                             qvtest::Home() + "/power.log");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    const QString rec = qvtest::DataHome() + "/PelmoQuorvane/Rec/";
    const QByteArray first = ReadAll(rec + "First.mp3");
    const QByteArray second = ReadAll(rec + "Second.mp3");
    // The interval in which the song changed ends the first file and begins
    // the second.
    EXPECT_EQ(first, stream.audio.left(firstEnd + 1000));
    EXPECT_EQ(second, stream.audio.mid(firstEnd, second.size()));
    // The limit of 60,000 audio bytes less the 20,000 in front of the second song.
    EXPECT_GE(second.size(), 40000);
    // No power switch was given. The name is the one the power-off test writes, so this relies on
    // a home that does not hold that file.
    EXPECT_FALSE(QFile::exists(qvtest::Home() + "/power.log"));
}

TEST(EndToEnd, MegabyteLimitAgainstTheStandaloneServer)
{
    const QString expected = qvtest::Home() + "/sent.bin";
    QProcess server;
    // Paced at 500,000 bytes a second: the limit comes well before the end.
    const quint16 port = StartStreamTool(server, {"--metaint", "8192", "--bitrate", "4000", "--realtime", "--title-every",
                                                  "40", "--bytes", "2000000", "--expect", expected, "--connections", "1"});
    ASSERT_NE(port, 0);

    const ProgramRun r = RunProgram({"-s", "./mb.mp3", "-a", QStringLiteral("http://127.0.0.1:%1/").arg(port), "-w", "MB", "-b", "1"},
                                    qvtest::Home() + "/power.log");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    // Lets the server end by itself before the file with its sent bytes is read.
    server.waitForFinished(5000);
    if (server.state() != QProcess::NotRunning)
        server.kill();
    const QByteArray file = ReadAll(qvtest::DataHome() + "/PelmoQuorvane/Rec/mb.mp3");
    const QByteArray sent = ReadAll(expected);
    // 99.5 % of one megabyte ends the recording.
    EXPECT_GE(file.size(), 1043333);
    // The server may have sent more than was recorded, so the file is compared with the start of
    // what was sent.
    EXPECT_EQ(file, sent.left(file.size()));
}

TEST(EndToEnd, CommandLineRecordingsThatCannotRunEndWithAFailure)
{
    qvtest::IcyServer server;
    ASSERT_TRUE(server.start());
    server.setRoute("/gone", qvtest::IcyServer::Script().Send(qvtest::IcyStream::StatusReply("404 Not Found")).Close());
    // A status that would drive the terminal (set its title, ring the bell).
    server.setRoute("/escape", qvtest::IcyServer::Script()
                                   .Send(qvtest::IcyStream::StatusReply("403 \x1b]2;owned\x07\x9d" "2J Gone"))
                                   .Close());
    qvtest::IcyStream stream(1000);
    stream.Header().Intervals(200, "StreamTitle='Long';");
    // This stream is fine in itself, so the long file name is what makes its case fail.
    server.setRoute("/long", qvtest::IcyServer::Script().Send(stream.wire, 4000, 10));
    // A station that drops the connection after 300,000 bytes of audio.
    const QString sent = qvtest::Home() + "/sent.bin";
    QProcess dropping;
    const quint16 dropPort = StartStreamTool(
        dropping, {"--metaint", "8192", "--bytes", "300000", "--expect", sent, "--abort", "--connections", "1"});
    ASSERT_NE(dropPort, 0);
    const QString log = qvtest::Home() + "/power.log";
    // No case has a limit, so the failure itself must end the program. The control bytes 0x1B,
    // 0x07 and 0x9D each come out as "?" in the reason. The last reason stops before the system's
    // own text, which differs between systems.
    struct Case {
        QStringList args;
        QByteArray reason;
    } cases[] = {
        {{"-s", "./gone.mp3", "-a", server.url("/gone"), "-w", "Gone"}, "quorvane: Server answered: 404 Not Found\n"},
        {{"-s", "./escape.mp3", "-a", server.url("/escape"), "-w", "Escape"},
         "quorvane: Server answered: 403 ?]2;owned??2J Gone\n"},
        {{"-s", "./drop.mp3", "-a", QStringLiteral("127.0.0.1:%1").arg(dropPort), "-w", "Drop"},
         "quorvane: Connection to Radio Station lost.\n"},
        // A name the system cannot take: the template's own text is too long.
        {{"-s", "./" + QString(300, u'x') + ".mp3", "-a", server.url("/long"), "-w", "Long"},
         "quorvane: Unable to create file: "},
    };
    std::vector<std::unique_ptr<QProcess>> programs;
    for (const Case& c : cases)
        programs.push_back(StartProgram(c.args, log));
    const std::vector<ProgramRun> runs = Finish(programs);
    // Finish keeps the order of the programs, so run i belongs to case i.
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].reason.constData());
        ASSERT_TRUE(runs[i].finished);
        EXPECT_EQ(runs[i].exitCode, 1);
        EXPECT_TRUE(runs[i].err.contains(cases[i].reason)) << runs[i].err.constData();
    }
    const QString rec = qvtest::DataHome() + "/PelmoQuorvane/Rec/";
    // Nothing of the refusal was recorded, not even an empty file.
    EXPECT_FALSE(QFile::exists(rec + "gone.mp3"));
    // What came before the connection dropped is all there.
    const QByteArray drop = ReadAll(rec + "drop.mp3");
    // At least one full interval of 8192 bytes must have reached the file before the connection
    // dropped.
    EXPECT_GE(drop.size(), 8192);
    EXPECT_EQ(drop, ReadAll(sent).left(drop.size()));
    dropping.waitForFinished(5000);
    EXPECT_FALSE(QFile::exists(log));
}
