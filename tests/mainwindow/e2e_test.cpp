// End to end: start-up with the program's own hooks on a station file, a
// cell edited with real key events, the window closed, the station file's
// bytes; a station played by the GStreamer player from the local stream
// server; and the real executable, whose command line never reaches Qt.
//
// The edit runs in this process (offscreen), since key events cannot be
// sent to another process on the offscreen platform; everything from
// start-up to the end of the program is the program's own code.
#include "mainwindow_fixture.h"

#include "app/globals.h"
#include "app/modstation.h"
#include "controls/playbar.h"
#include "mainwindow/programhooks.h"
#include "platform/dialogs.h"
#include "platform/mediaplayer.h"
#include "platform/terminator.h"
#include "support/icy_server.h"
#include "support/testenv.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

using mwtest::MainWindowTest;
using mwtest::StationLine;
using C = FrmStations::GridColumn;

TEST_F(MainWindowTest, EndToEndAnEditTypedIntoTheGridIsInTheStationFileAfterClosing)
{
    const QList<StationLine> before = {{.name = "Radio One", .genre = "Rock", .rating = 4},
                                       {.name = "Radio Two", .genre = "Jazz", .single = true}};
    mwtest::WriteCatalogue(before);
    const QByteArray original = stationtest::ReadRaw(stationtest::StationFile());
    mainwindow::InstallProgramHooks();
    ASSERT_TRUE(modStation::Main({}));
    window = qobject_cast<FrmStations*>(FrmStationsInstance.data());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    LynxGrid& g = Grid();

    // Down to the second row, right to the Genre column, Enter, type, Enter.
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Down);
    QTest::keyClick(&g, Qt::Key_Down);
    for (int i = 0; i < 5 && g.Col() < C::ColGenre; ++i)
        QTest::keyClick(&g, Qt::Key_Right);
    ASSERT_EQ(g.Row(), 1);
    ASSERT_EQ(g.Col(), C::ColGenre);
    QTest::keyClick(&g, Qt::Key_Return);
    ASSERT_TRUE(g.Editing());
    QTest::keyClicks(g.TextEditor(), "Blue Note");
    QTest::keyClick(g.TextEditor(), Qt::Key_Return);
    ASSERT_FALSE(g.Editing());

    window->close();
    EXPECT_EQ(platform::EndProcessCount(), 1);
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());

    QList<StationLine> after = before;
    after[1].genre = "Blue Note";
    EXPECT_EQ(stationtest::Hex(stationtest::ReadRaw(stationtest::StationFile())),
              stationtest::Hex(mwtest::CatalogueBytes(after)));
    EXPECT_EQ(stationtest::ReadRaw(stationtest::StationFile() + ".bck"), original);
}

TEST_F(MainWindowTest, EndToEndPlayPlaysTheSampleRecordingFromTheLocalStreamServer)
{
    QFile sample(QStringLiteral(QV_TEST_BIN_DIR "/sample.mp3"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    qvtest::IcyGenerator::Options audio;
    audio.loopAudio = sample.readAll();
    qvtest::IcyServer server;
    ASSERT_TRUE(server.start());
    server.setScript(qvtest::IcyServer::Script()
                         .Send(qvtest::IcyStream::HeaderText(audio.metaInt, 112, "Sample FM"))
                         .Generate(audio, 112 * 1000 / 8)
                         .Close());
    Load({{.name = "Sample FM", .stream = server.url("/")}});
    modStation::InitWmpStateNames();
    FrmStations& w = Open();

    Grid().GotoCell(0, C::ColStation);
    w.ucPlayBar1_ButtonClick(QStringLiteral("Play"));
    EXPECT_EQ(w.ucPlayBar1->Caption(), QStringLiteral("Connecting to: Sample FM"));
    ASSERT_TRUE(qvtest::WaitFor([&] { return w.ucPlayBar1->Caption() == QLatin1String("Playing: Sample FM"); }, 20000))
        << w.ucPlayBar1->Caption().toStdString();
    EXPECT_EQ(w.wmp1->playState(), platform::MediaPlayer::psPlaying);
    EXPECT_EQ(server.connectionCount(), 1);

    w.ucPlayBar1_ButtonClick(QStringLiteral("Stop"));
    EXPECT_EQ(w.ucPlayBar1->Caption(), QString());
    EXPECT_TRUE(qvtest::WaitFor([&] { return server.openConnections() == 0; }));
}

namespace {
// The real program's environment: this test's home and folders, offscreen,
// power actions into a file.
QProcessEnvironment ProgramEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", qvtest::Home());
    env.insert("XDG_DATA_HOME", qvtest::DataHome());
    env.insert("XDG_CONFIG_HOME", qvtest::ConfigHome());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVANE_POWER_LOG", qvtest::Home() + "/power.log");
    return env;
}
} // namespace

TEST(RealProgram, ItsCommandLineNeverReachesQt)
{
    // A scheduled recording whose station words hold one of Qt's options:
    // were it handed to Qt, "-platform bogus" would end the program before
    // it records anything.
    qvtest::IcyServer server;
    ASSERT_TRUE(server.start());
    qvtest::IcyStream stream(1000);
    stream.Header(8, "Qt Words").Intervals(80, "StreamTitle='Song';"); // 8 kbit/s: a minute is 60,000 bytes
    server.setScript(qvtest::IcyServer::Script().Send(stream.wire, 2000, 10));

    QProcess p;
    p.setProcessEnvironment(ProgramEnvironment());
    p.setProgram(QStringLiteral(QV_TEST_BIN_DIR "/quorvane"));
    p.setArguments({"-s", "./%STATION%.mp3", "-a", server.url("/"), "-w", "Words", "-platform", "bogus", "-t", "1",
                    "-reverse"});
    p.start();
    ASSERT_TRUE(p.waitForStarted(5000));
    const bool ended = qvtest::WaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000);
    if (!ended) {
        p.kill();
        p.waitForFinished(2000);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile file(qvtest::DataHome() + "/PelmoQuorvane/Rec/Words.mp3");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray audio = file.readAll();
    EXPECT_GE(audio.size(), 59000);
    EXPECT_EQ(audio, stream.audio.left(audio.size()));
}

TEST(RealProgram, AnInstalledProgramFindsItsProgramFiles)
{
    // Installed into a prefix, the program runs from <prefix>/bin and takes
    // its program files from the install's share/quorvane: every start
    // copies the sample recordings from there into the recordings folder.
    const QString prefix = qvtest::Home() + QStringLiteral("/prefix");
    QProcess install;
    install.start(QStringLiteral(QV_CMAKE_COMMAND), {"--install", QStringLiteral(QV_BUILD_DIR), "--prefix", prefix});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    QProcess p;
    p.setProcessEnvironment(ProgramEnvironment());
    p.setWorkingDirectory(qvtest::Home());
    // A recording of a port where nothing listens: the run ends at once.
    p.start(prefix + QStringLiteral("/bin/quorvane"), {"-a", "http://127.0.0.1:1/", "-w", "Nobody"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    for (const char* name : {"sample.mp3", "laudAndClear.mp3"}) {
        QFile shipped(QStringLiteral(QV_SOURCE_DIR "/resources/") + name);
        QFile copy(qvtest::DataHome() + "/PelmoQuorvane/Rec/" + name);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(copy.readAll(), shipped.readAll()) << name;
    }
}
