// Start-up with the program's own hooks: the main window opens on the
// catalogue, a first start gets the starter catalogue, later starts keep
// the user's file, and the recording window's Stations button brings the
// main window back.
#include "mainwindow_fixture.h"

#include "app/globals.h"
#include "app/modstation.h"
#include "mainwindow/programhooks.h"
#include "platform/dialogs.h"
#include "recorder/frmqv.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

using mwtest::MainWindowTest;
using stationtest::ReadRaw;
using stationtest::StationFile;

namespace {

const QString kStarterSource = QStringLiteral(QV_SOURCE_DIR "/resources/StarterStations.txt");

void ShipStarterCatalogue()
{
    ASSERT_TRUE(QFile::copy(kStarterSource, qvtest::ProgramFolder() + "/" + modStation::StarterCatalogueName()));
}

class StartupTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QFile::remove(StationFile());
        mainwindow::InstallProgramHooks();
    }
    void TearDown() override
    {
        window = qobject_cast<FrmStations*>(FrmStationsInstance.data());
        MainWindowTest::TearDown();
    }
    // Runs start-up; the main window it opened.
    FrmStations* Start()
    {
        if (!modStation::Main({}))
            return nullptr;
        window = qobject_cast<FrmStations*>(FrmStationsInstance.data());
        return window;
    }
};

} // namespace

TEST_F(StartupTest, FirstStartShowsTheStarterCatalogue)
{
    ShipStarterCatalogue();
    FrmStations* w = Start();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty()) << Dialogs::ShownBoxes()[0].text.toStdString();
    EXPECT_EQ(ReadRaw(StationFile()), ReadRaw(kStarterSource));
    EXPECT_GE(StationCount, 20);
    EXPECT_EQ(Grid().ItemCount(), StationCount);
    // The starter file stays where it is for the next user of the program.
    EXPECT_TRUE(QFile::exists(qvtest::ProgramFolder() + "/" + modStation::StarterCatalogueName()));
}

TEST_F(StartupTest, LaterStartsKeepTheUsersFileAndItsFaults)
{
    ShipStarterCatalogue();
    struct Case {
        const char* what;
        QByteArray file;
        int rows;
        bool damagedMessage;
    } cases[] = {
        {"a catalogue", mwtest::CatalogueBytes({{.name = "Mine"}}), 1, false},
        {"an empty catalogue (all deleted)", mwtest::CatalogueBytes({}), 0, false},
        {"a damaged file", QByteArray("\xFF\xFE", 2), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stationtest::WriteRaw(StationFile(), c.file);
        Dialogs::ResetScript();
        modStation::ResetForTests();
        ASSERT_NE(Start(), nullptr);
        EXPECT_EQ(Grid().ItemCount(), c.rows);
        EXPECT_EQ(ReadRaw(StationFile()), c.file);
        ASSERT_EQ(Dialogs::ShownBoxes().size(), c.damagedMessage ? 1 : 0);
        if (c.damagedMessage) {
            EXPECT_EQ(Dialogs::ShownBoxes()[0].text, "Station file appears damaged.. attempting to recover");
        }
        delete window.data();
    }
}

TEST_F(StartupTest, AStationFileLeftOnlyAsItsBackupIsNoFirstStart)
{
    // The station file went missing, its backup did not: the starter
    // catalogue must not take its place, or the next save would make the
    // starter the backup and the user's last copy would be gone.
    ShipStarterCatalogue();
    const QByteArray mine = mwtest::CatalogueBytes({{.name = "Mine"}});
    stationtest::WriteRaw(StationFile() + ".bck", mine);
    ASSERT_NE(Start(), nullptr);
    EXPECT_FALSE(QFile::exists(StationFile()));
    StationsChanged = true; // a listen, a scan or an edit
    modStation::SaveStations();
    EXPECT_TRUE(ReadRaw(StationFile() + ".bck") == mine);
}

TEST_F(StartupTest, AShippedStationListWinsOverTheStarterCatalogue)
{
    ShipStarterCatalogue();
    const QByteArray shipped = mwtest::CatalogueBytes({{.name = "Shipped"}});
    stationtest::WriteRaw(qvtest::ProgramFolder() + "/Stations.txt", shipped);
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(ReadRaw(StationFile()), shipped);
    EXPECT_EQ(Names(), QStringList({"Shipped"}));
}

TEST(StarterCatalogue, IsAWholeStationFileOfPlainHttpStations)
{
    // Never the shipped list's name, in any letter case: a rebuild must not
    // take it over and replace the user's catalogue.
    EXPECT_NE(modStation::StarterCatalogueName().toLower(), "stations.txt");
    const QByteArray bytes = ReadRaw(kStarterSource);
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    QDir().mkpath(stationtest::DataDir());
    stationtest::WriteRaw(StationFile(), bytes);
    modStation::LoadStations();
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
    EXPECT_GE(StationCount, 20);
    EXPECT_EQ(FieldSeparator, QString(QChar(0x00B1)));
    QSet<QString> genres, categories, streams;
    for (int32_t i = 1; i <= StationCount; ++i) {
        const StationRecord& s = Stations[i];
        SCOPED_TRACE(s.Name.toStdString());
        EXPECT_FALSE(s.Name.isEmpty());
        const QUrl stream(s.StreamURL);
        EXPECT_EQ(stream.scheme(), "http");
        EXPECT_FALSE(stream.host().isEmpty());
        const QUrl info(s.InfoUrl);
        EXPECT_TRUE(info.scheme() == "http" || info.scheme() == "https");
        EXPECT_FALSE(info.host().isEmpty());
        EXPECT_FALSE(s.OutputFile.isEmpty());
        genres << s.Genre;
        categories << s.Category;
        streams << s.StreamURL;
    }
    EXPECT_GE(genres.size(), 8);
    EXPECT_GE(categories.size(), 3);
    EXPECT_EQ(streams.size(), StationCount); // no station twice
    // Saved again, the file comes back byte for byte.
    modStation::SaveStations();
    EXPECT_EQ(ReadRaw(StationFile()), bytes);
}

TEST_F(StartupTest, TheRecordingWindowsStationsButtonShowsTheMainWindow)
{
    FrmStations* w = Start();
    ASSERT_NE(w, nullptr);
    w->hide();
    auto* recorder = new FrmQV;
    recorder->cmdStations_Click();
    EXPECT_TRUE(qvtest::WaitFor([&] { return w->isVisible(); }, 2000));
    delete recorder;
}
