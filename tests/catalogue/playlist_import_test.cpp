// Importing playlist files and folders of playlist files into the catalogue.
#include "catalogue/playlist.h"
#include "catalogue/station.h"
#include "platform/dialogs.h"
#include "support/station_fixture.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace modStation;
using stationtest::Dump;

namespace {

// Builds six lines, the last one ended too. The line end is a parameter so that the same playlist
// can be written with LF or CR LF.
QByteArray Playlist(const QByteArray& file, const QByteArray& title, const QByteArray& end = "\n")
{
    return "[playlist]" + end + "NumberOfEntries=1" + end + "File1=" + file + end + "Title1=" + title + end
           + "Length1=-1" + end + "Version=2" + end;
}

// The tests work on the shared Stations list and StationCount. Real stations start at index 1: an
// empty catalogue has one element and a count of 0, so StationCount is both the number of stations
// and the index of the last one.
class PlaylistImportTest : public stationtest::StationTest {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the station fixture's own preparation runs
        // only because it is called here, ahead of the playlist folder.
        StationTest::SetUp();
        root = qvtest::Home() + QStringLiteral("/playlists");
        QDir().mkpath(root);
    }
    // Writes bytes to root/rel and returns the folder it is in.
    QString Write(const QString& rel, const QByteArray& bytes)
    {
        const QString path = root + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A fatal ASSERT can't be used in a function that returns a value, so a failed open is
        // recorded and the function carries on.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return QFileInfo(path).path();
    }
    static int Add(const StationRecord& r)
    {
        Stations.append(r);
        // Keeps the rule that the count equals the last index: with the element at 0 and one
        // station, the size is 2 and the count 1.
        StationCount = int(Stations.size() - 1);
        return StationCount;
    }
    QString root;
};

StationRecord Expected(const QString& name, const QString& genre, const QString& bitRate, const QString& category,
                       int rating, const QString& url)
{
    // Dump compares whole records, so these fixed values have to equal what the importer fills in
    // by itself: format mp3, the output template and the flag true. Tests pass in just the values
    // that differ between cases.
    return stationtest::Rec(name, genre, bitRate, "mp3", category, "./%STATION%_%SONG%_%DATE%_%TIME%.mp3", true,
                            rating, "", "", url, "");
}

} // namespace

TEST_F(PlaylistImportTest, AddPlsStationAppendsOnceAndTakesTheNameFromTheTitle)
{
    // The bit rate is the part between the two "_#_" marks with its blanks trimmed. The name comes
    // from the title: the leading "(#1 - 12/500)" goes and the colon is stripped, which leaves
    // "Groove Salad chilled".
    const QString folder = Write(QStringLiteral("Groove Salad_#_ 128 _#_SomaFM.pls"),
                                 Playlist("http://ice.example:8000/groove", "(#1 - 12/500) Groove Salad: chilled"));
    EXPECT_EQ(AddPlsStation(QStringLiteral("Groove Salad_#_ 128 _#_SomaFM.pls"), folder, QString()), 1);
    ASSERT_EQ(StationCount, 1);
    EXPECT_EQ(Dump(Stations[1]),
              Dump(Expected("Groove Salad chilled", "", "128", "", 0, "http://ice.example:8000/groove")));
    EXPECT_FALSE(StationsChanged);
    EXPECT_FALSE(QFile::exists(StationFilePath())) << "nothing is saved";

    // The same address in another letter case is the same station.
    Write(QStringLiteral("again.pls"), Playlist("HTTP://ICE.example:8000/GROOVE", "Other"));
    EXPECT_EQ(AddPlsStation(QStringLiteral("again.pls"), folder, QStringLiteral("Jazz")), 1);
    EXPECT_EQ(StationCount, 1);

    // A deleted station is not found again.
    Stations[1].Deleted = true;
    // The deleted record keeps its place at index 1, so the station is appended again at index 2.
    // This file name has no "_#_", hence the empty bit rate in the expected record.
    EXPECT_EQ(AddPlsStation(QStringLiteral("again.pls"), folder, QStringLiteral("Jazz")), 2);
    EXPECT_EQ(Dump(Stations[2]), Dump(Expected("Other", "Jazz", "", "", 0, "HTTP://ICE.example:8000/GROOVE")));
}

TEST_F(PlaylistImportTest, AddPlsStationGivesZeroForFilesWithoutAStation)
{
    // Three lines without a title line are too few to describe a station, even though the address
    // is there.
    const QString folder = Write(QStringLiteral("short.pls"), "[playlist]\nNumberOfEntries=1\nFile1=http://x/");
    Write(QStringLiteral("noaddress.pls"), Playlist("", "Nameless"));
    // The length must be given because the first byte is a NUL, which would end a C string at
    // once. The 9 covers the eight bytes written out and the literal's closing NUL.
    Write(QStringLiteral("binary.pls"), QByteArray("\0\xff\x01\n\n\n\x80\x81", 9));
    // Nobody writes to this pipe, so an import that opened it for reading would block; it has to
    // give 0 like the missing file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe.pls")).constData(), 0600), 0);
    for (const char* name : {"short.pls", "noaddress.pls", "missing.pls", "pipe.pls", "binary.pls"})
        EXPECT_EQ(AddPlsStation(QString::fromLatin1(name), folder, QString()), 0) << name;
    EXPECT_EQ(StationCount, 0);
    EXPECT_EQ(Stations.size(), 1);
}

TEST_F(PlaylistImportTest, ValuesKeepEverythingAfterTheFirstEqualsSign)
{
    // Just the first bracket is removed from the title, so "(#1 - 1/9)(2) A=B" becomes "(2) A=B".
    // The address keeps its second "=" as well, unlike in ParsePls, which cuts a value there.
    const QString folder = Write(QStringLiteral("q.pls"), Playlist("http://h/listen?sid=1&x=2", "(#1 - 1/9)(2) A=B"));
    ASSERT_EQ(AddPlsStation(QStringLiteral("q.pls"), folder, QString()), 1);
    EXPECT_EQ(Stations[1].StreamURL, QStringLiteral("http://h/listen?sid=1&x=2"));
    EXPECT_EQ(Stations[1].Name, QStringLiteral("(2) A=B"));

    // CR LF playlists: the values lose their CR; ANSI text is decoded.
    Write(QStringLiteral("crlf.pls"), Playlist("http://c/", "Caf\xe9 \x80", "\r\n"));
    ASSERT_EQ(AddPlsStation(QStringLiteral("crlf.pls"), folder, QString()), 2);
    EXPECT_EQ(Stations[2].StreamURL, QStringLiteral("http://c/"));
    EXPECT_EQ(Stations[2].Name, QString::fromUtf16(u"Caf\u00e9 \u20ac"));
}

TEST_F(PlaylistImportTest, ImportPlsFileAppendsWithCategoryStdAndRatingTwo)
{
    const QString folder = Write(QStringLiteral("Ambient/Drone Zone_128.pls"),
                                 Playlist("http://drone:8000/", "(#1 - 1/10) Drone Zone"));
    Write(QStringLiteral("Ambient/plain.pls"), Playlist("http://plain/", "Plain"));
    Write(QStringLiteral("Ambient/Upper_64.PLS"), Playlist("http://upper/", "Upper"));
    // The genre comes from the argument, and the bit rate from what follows the "_" in the file
    // name: 128 here, and empty for plain.pls, which has none. AddPlsStation would leave category
    // and rating at empty and 0.
    ImportPlsFile(QStringLiteral("Drone Zone_128.pls"), folder, QStringLiteral("Ambient"));
    ImportPlsFile(QStringLiteral("plain.pls"), folder, QStringLiteral("Ambient"));
    ImportPlsFile(QStringLiteral("Upper_64.PLS"), folder, QStringLiteral("Ambient"));
    ASSERT_EQ(StationCount, 3);
    EXPECT_EQ(Dump(Stations[1]), Dump(Expected("Drone Zone", "Ambient", "128", "Std", 2, "http://drone:8000/")));
    EXPECT_EQ(Stations[2].BitRate, QString());
    EXPECT_EQ(Stations[3].BitRate, QStringLiteral("64.PLS")); // only ".pls" in that case is removed
    EXPECT_FALSE(StationsChanged);
}

TEST_F(PlaylistImportTest, ImportPlsFileUpdatesByNameOrLeavesAStationWithTheSameAddress)
{
    // The values differ from what an import fills in by default, so a field that is overwritten by
    // mistake shows up in the comparison. The name also has a word before the matching part, so
    // the match can't be limited to the start.
    StationRecord byName = stationtest::Rec("The Groove Salad Station Live", "Old", "32", "aac", "Mine",
                                            "./keep.mp3", false, 5, "01/01/2024", "GS", "http://old/", "http://info/");
    Add(byName);
    StationRecord byAddress = stationtest::Rec("Something Else", "G", "1", "ogg", "C", "o", false, 4, "d", "c",
                                               "http://same.example/", "i");
    Add(byAddress);
    StationRecord gone = stationtest::Rec("Deleted Radio", "G", "1", "mp3", "C", "o", false, 3, "", "",
                                          "http://deleted/", "");
    gone.Deleted = true;
    Add(gone);

    const QString folder = Write(QStringLiteral("Lounge/x_256.pls"),
                                 Playlist("http://new/", "(#1 - 1/10) groove salad station live and more"));
    Write(QStringLiteral("Lounge/y.pls"), Playlist("HTTP://SAME.example/", "Unrelated title"));
    Write(QStringLiteral("Lounge/z.pls"), Playlist("http://deleted/", "Deleted Radio"));
    // The title is empty once its bracket is removed. Since an empty text is contained in any
    // name, a plain search would match the first station and overwrite it.
    Write(QStringLiteral("Lounge/e.pls"), Playlist("http://noname/", "(#1 - 1/2)"));
    ImportPlsFile(QStringLiteral("x_256.pls"), folder, QStringLiteral("Lounge"));
    ImportPlsFile(QStringLiteral("y.pls"), folder, QStringLiteral("Lounge"));
    ImportPlsFile(QStringLiteral("z.pls"), folder, QStringLiteral("Lounge"));
    ImportPlsFile(QStringLiteral("e.pls"), folder, QStringLiteral("Lounge"));

    // Matched by the title's first 20 characters ("groove salad station"): only
    // name, genre, bit rate, format and address change.
    StationRecord updated = byName;
    updated.Name = QStringLiteral("groove salad station live and more");
    updated.Genre = QStringLiteral("Lounge");
    updated.BitRate = QStringLiteral("256");
    updated.Format = QStringLiteral("mp3");
    updated.StreamURL = QStringLiteral("http://new/");
    EXPECT_EQ(Dump(Stations[1]), Dump(updated));
    EXPECT_EQ(Dump(Stations[2]), Dump(byAddress));
    // The deleted station is skipped; an empty title matches nothing by name.
    ASSERT_EQ(StationCount, 5);
    EXPECT_EQ(Dump(Stations[4]), Dump(Expected("Deleted Radio", "Lounge", "", "Std", 2, "http://deleted/")));
    EXPECT_EQ(Dump(Stations[5]), Dump(Expected("", "Lounge", "", "Std", 2, "http://noname/")));
}

TEST_F(PlaylistImportTest, FolderImportTakesEverySubfolderAsAGenreThenSavesAndReloads)
{
    Write(QStringLiteral("Ambient/Drone_128.pls"), Playlist("http://drone/", "(#1 - 1/10) Drone"));
    Write(QStringLiteral("Ambient/Space.PLS"), Playlist("http://space/", "Space"));
    // This file, the one two levels down, the one in the hidden folder and the one directly in the
    // root must be left out. That makes four stations from eight files.
    Write(QStringLiteral("Ambient/notes.txt"), Playlist("http://notes/", "Notes"));
    Write(QStringLiteral("Rock/Loud_64.pls"), Playlist("http://loud/", "Loud"));
    Write(QStringLiteral("jazz/Cool_32.pls"), Playlist("http://cool/", "Cool", "\r\n"));
    Write(QStringLiteral("jazz/deeper/Hidden.pls"), Playlist("http://deep/", "Deep"));
    Write(QStringLiteral(".cache/Dot.pls"), Playlist("http://dot/", "Dot"));
    Write(QStringLiteral("Top_1.pls"), Playlist("http://top/", "Top"));

    ImportPlaylistFolders(root);
    ASSERT_TRUE(QFile::exists(StationFilePath()));
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
    ASSERT_EQ(StationCount, 4);
    // Reloaded from the file: subfolders in name order, files in name order.
    EXPECT_EQ(Dump(Stations[1]), Dump(Expected("Drone", "Ambient", "128", "Std", 2, "http://drone/")));
    EXPECT_EQ(Dump(Stations[2]), Dump(Expected("Space", "Ambient", "", "Std", 2, "http://space/")));
    EXPECT_EQ(Dump(Stations[3]), Dump(Expected("Cool", "jazz", "32", "Std", 2, "http://cool/")));
    EXPECT_EQ(Dump(Stations[4]), Dump(Expected("Loud", "Rock", "64", "Std", 2, "http://loud/")));
    EXPECT_EQ(Categories.items(), (QStringList{QString(), QStringLiteral("Std")}));
    EXPECT_FALSE(StationsChanged);

    // A second pass finds every station again.
    ImportPlaylistFolders(root + QLatin1Char('/'));
    EXPECT_EQ(StationCount, 4);
}

TEST_F(PlaylistImportTest, SeparatorsAndLineBreaksInImportedTextsLoseNoStation)
{
    // "\xB1" is the station file's separator in ANSI; a lone CR stays inside
    // a line of an LF playlist; a folder name becomes the genre.
    Write(QStringLiteral("Hits/a_128.pls"), Playlist("http://a/", "(#1 - 1/9) Hits \xB1 Classics"));
    Write(QStringLiteral("Hits/b_64.pls"), Playlist("http://b/\rx", "Broken\rLine"));
    Write(QStringLiteral("Hits/c.pls"), Playlist("http://c/", "Later"));
    Write(QString::fromUtf16(u"Pop \u00B1 Rock/d.pls"), Playlist("http://d/", "Last"));

    ImportPlaylistFolders(root);
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
    ASSERT_EQ(StationCount, 4);
    EXPECT_EQ(Dump(Stations[1]), Dump(Expected("Hits   Classics", "Hits", "128", "Std", 2, "http://a/")));
    EXPECT_EQ(Dump(Stations[2]), Dump(Expected("Broken Line", "Hits", "64", "Std", 2, "http://b/ x")));
    EXPECT_EQ(Dump(Stations[3]), Dump(Expected("Later", "Hits", "", "Std", 2, "http://c/")));
    EXPECT_EQ(Dump(Stations[4]), Dump(Expected("Last", "Pop   Rock", "", "Std", 2, "http://d/")));

    // Stored as the file keeps them, so a second pass finds every station.
    ImportPlaylistFolders(root);
    EXPECT_EQ(StationCount, 4);

    // The command-line import stores its texts the same way.
    const QString folder = Write(QStringLiteral("one.pls"), Playlist("http://e/", "On\rAir \xB1 Now"));
    ASSERT_EQ(AddPlsStation(QStringLiteral("one.pls"), folder, QString()), 5);
    EXPECT_EQ(Stations[5].Name, QStringLiteral("On Air   Now"));
}

TEST_F(PlaylistImportTest, AnImportedNameThatDoesNotBeginWithANumberSignIsNotMadeACommentLine)
{
    // The CR after the listener counts becomes a blank; a blank before "#"
    // would make the station's line a comment, lost at the import's reload.
    Write(QStringLiteral("Hits/a.pls"), Playlist("http://a/", "(#1 - 1/9)\r#1 Hits"));
    Write(QStringLiteral("Hits/b.pls"), Playlist("http://b/", "Next"));

    ImportPlaylistFolders(root);
    ASSERT_EQ(StationCount, 2);
    EXPECT_EQ(Stations[1].Name, QString::fromUtf16(u"\u00A0#1 Hits"));
    EXPECT_EQ(Stations[2].Name, QStringLiteral("Next"));
}

TEST_F(PlaylistImportTest, AFailedFolderImportKeepsItsStationsAndMarksTheCatalogueChanged)
{
    Write(QStringLiteral("Rock/Loud_64.pls"), Playlist("http://loud/", "Loud"));
    // The station file's name is taken by a folder, so the save fails.
    ASSERT_TRUE(QDir().mkpath(StationFilePath()));
    ImportPlaylistFolders(root);
    // The flag tells that memory holds a station the file lacks. If it stayed false, the user's
    // import could be dropped without a question.
    EXPECT_TRUE(StationsChanged);
    ASSERT_EQ(StationCount, 1);
    EXPECT_EQ(Stations[1].StreamURL, QStringLiteral("http://loud/"));

    // Nothing changed, nothing to mark.
    StationsChanged = false;
    ImportPlaylistFolders(root);
    EXPECT_FALSE(StationsChanged);
    EXPECT_EQ(StationCount, 1);
}

TEST_F(PlaylistImportTest, AFolderThatIsNotThereImportsNothing)
{
    // Not even from the process's current folder.
    const QString cwd = QDir::currentPath();
    // With the process standing in root, an empty or missing path that fell back to the current
    // folder would find Here/a.pls and import it.
    ASSERT_TRUE(QDir::setCurrent(root));
    Write(QStringLiteral("Here/a.pls"), Playlist("http://here/", "Here"));
    ImportPlaylistFolders(root + QStringLiteral("/missing"));
    ImportPlaylistFolders(QString());
    // Put back before the checks, since the current folder belongs to the whole process and later
    // tests would inherit it.
    QDir::setCurrent(cwd);
    EXPECT_EQ(StationCount, 0);
    EXPECT_FALSE(QFile::exists(StationFilePath()));
    EXPECT_FALSE(StationsChanged);
}
