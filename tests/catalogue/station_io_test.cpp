// The whole-file routines, the backup copy, and saves that fail.
#include "catalogue/station.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "support/station_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>

using namespace stationtest;

namespace {

// Drives the byte, text, backup and whole-catalogue file routines against real files in the
// fixture's data folder and compares what lands on disk. WriteRaw and ReadRaw set up and inspect
// files apart from the routines under test. The catalogue tests share the globals Stations and
// StationCount: a load fills them, the test edits them, and a save first copies the old file to
// ".bck" and then replaces it. Stations are counted from 1, with a blank record in slot 0, so the
// array is one longer than StationCount.
class StationIoTest : public StationTest {};

// Hidden files are listed too, so a leftover temporary file shows up whatever its name. Subfolders
// are left out, and QDir sorts by name, which lets the tests compare against a fixed list.
QStringList FolderEntries() { return QDir(DataDir()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

// The result tells whether a mark was found and removed, not whether the read worked: a file
// without a mark gives false and still fills the bytes.
TEST_F(StationIoTest, ReadFileBytesTakesTheMarkOnlyWhenAsked)
{
    struct Case {
        const char* name;
        QByteArray content;
        bool checkMark;
        QByteArray bytes;
        bool result;
    };
    // The explicit length keeps the zero bytes; without it the array would end after "a".
    const QByteArray body("a\0b\0", 4);
    const Case cases[] = {
        {"mark, checked", Mark() + body, true, body, true},
        {"mark, not checked", Mark() + body, false, Mark() + body, false},
        {"no mark, checked", body, true, body, false},
        {"big-endian mark is no mark", QByteArray("\xFE\xFF", 2) + body, true, QByteArray("\xFE\xFF", 2) + body, false},
        {"mark only", Mark(), true, QByteArray(""), true},
        {"one byte", QByteArray("\xFF", 1), true, QByteArray("\xFF", 1), false},
        {"empty file", QByteArray(""), true, QByteArray(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = DataDir() + "f.bin";
        WriteRaw(path, c.content);
        // Old content in the buffer shows that a read replaces it, even when the file is empty.
        QByteArray bytes("previous");
        EXPECT_EQ(modStation::ReadFileBytes(path, bytes, c.checkMark), c.result);
        EXPECT_EQ(Hex(bytes), Hex(c.bytes));
    }

    // A failed read returns false just as an unmarked file does; the difference is that the
    // caller's buffer stays as it was.
    QByteArray untouched("previous");
    EXPECT_FALSE(modStation::ReadFileBytes(DataDir() + "missing.bin", untouched, true));
    EXPECT_FALSE(modStation::ReadFileBytes(DataDir(), untouched, false)); // a folder
    EXPECT_EQ(untouched, "previous");
}

TEST_F(StationIoTest, ReadTextFileDecodesAnsi)
{
    const QString path = DataDir() + "list.pls";
    // Bytes 80, 93 and 94 hex tell Windows-1252 from Latin-1: they become the euro sign and curly
    // quotes. Byte 81 has no character there and comes through as U+0081 instead of being dropped.
    WriteRaw(path, QByteArray("caf\xE9 \x80 \x93q\x94\r\n\x81", 13));
    QString text = "previous";
    EXPECT_TRUE(modStation::ReadTextFile(path, text));
    EXPECT_EQ(text, QString::fromUtf16(u"caf\u00E9 \u20AC \u201Cq\u201D\r\n\u0081"));

    WriteRaw(path, QByteArray(""));
    // Unlike ReadFileBytes, true here means the file was read, so an empty file succeeds and
    // clears the text.
    EXPECT_TRUE(modStation::ReadTextFile(path, text));
    EXPECT_EQ(text, "");

    text = "previous";
    EXPECT_FALSE(modStation::ReadTextFile(DataDir() + "missing.pls", text));
    EXPECT_FALSE(modStation::ReadTextFile(DataDir(), text));
    EXPECT_EQ(text, "previous");
}

TEST_F(StationIoTest, WriteFileBytesReplacesTheWholeFile)
{
    const QString path = DataDir() + "out.bin";
    // Far longer than what follows, so a write that did not cut the file short would leave a tail
    // of "z".
    WriteRaw(path, QByteArray(1000, 'z'));
    modStation::WriteFileBytes(path, QByteArray("ab", 2), true);
    EXPECT_EQ(Hex(ReadRaw(path)), "ff fe 61 62");
    modStation::WriteFileBytes(path, QByteArray("cd", 2), false);
    EXPECT_EQ(Hex(ReadRaw(path)), "63 64");
    // A null array still writes: the file stays in the folder with length zero.
    modStation::WriteFileBytes(path, QByteArray(), false);
    EXPECT_EQ(ReadRaw(path), QByteArray(""));
    EXPECT_EQ(FolderEntries(), QStringList{"out.bin"}); // no temporary file left behind

    try {
        // The missing folders must be reported to the caller, not created on the way.
        modStation::WriteFileBytes(DataDir() + "no/such/folder/out.bin", QByteArray("x"), true);
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, platform::ErrPathNotFound);
    }
    EXPECT_FALSE(Exists(DataDir() + "no"));
}

TEST_F(StationIoTest, BackupFileCopiesByteForByte)
{
    const QString path = DataDir() + "data.txt";
    QByteArray content;
    for (int i = 0; i < 3 << 20; ++i) // more than one copy chunk
        content.append(char(i * 7 + (i >> 11)));
    WriteRaw(path, content);
    WriteRaw(path + ".bck", QByteArray(5 << 20, 'o')); // an older, longer copy

    modStation::BackupFile(path);
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
    EXPECT_TRUE(ReadRaw(path + ".bck") == content);
    EXPECT_TRUE(ReadRaw(path) == content);
    modStation::BackupFile(path); // again, with nothing changed in between
    EXPECT_TRUE(ReadRaw(path + ".bck") == content);
    EXPECT_EQ(FolderEntries(), QStringList({"data.txt", "data.txt.bck"})); // no temporary name left

    // Nothing to back up: the old backup may be the only copy left, so it stays.
    // (The file is replaced, as a save replaces it; the backup may share its
    // storage until then.)
    QFile::remove(path);
    WriteRaw(path, QByteArray());
    // The first call meets an empty file, the one after the removal meets no file at all; neither
    // may touch the backup.
    modStation::BackupFile(path);
    QFile::remove(path);
    modStation::BackupFile(path);
    EXPECT_TRUE(ReadRaw(path + ".bck") == content);
    EXPECT_EQ(FolderEntries(), QStringList({"data.txt.bck"}));
}

TEST_F(StationIoTest, BackupOfALinkedStationFileIsACopy)
{
    // The station file is a symbolic link to a file elsewhere: a hard link
    // would name the link, not the contents, so the backup is a copy.
    const QString elsewhere = DataDir() + "real/Stations.txt";
    ASSERT_TRUE(QDir().mkpath(DataDir() + "real"));
    const QByteArray original = StationFileBytes(u"|", {u"A|g|b|f|c|o|True|1|d|s|u|i"});
    WriteRaw(elsewhere, original);
    ASSERT_TRUE(QFile::link(elsewhere, StationFile()));
    modStation::LoadStations();
    ASSERT_EQ(StationCount, 1);

    Stations[1].Name = "B";
    modStation::SaveStations();
    EXPECT_FALSE(QFileInfo(StationFile() + ".bck").isSymLink());
    EXPECT_EQ(Hex(ReadRaw(StationFile() + ".bck")), Hex(original));
    EXPECT_EQ(Hex(ReadRaw(StationFile())), Hex(StationFileBytes(u"|", {u"B|g|b|f|c|o|True|1|d|s|u|i"})));
}

TEST_F(StationIoTest, EachSaveBacksUpThePreviousFile)
{
    const QByteArray original = StationFileBytes(u"|", {u"A|g|b|f|c|o|True|1|d|s|u|i"});
    WriteRaw(StationFile(), original);
    modStation::LoadStations();
    ASSERT_EQ(StationCount, 1);

    Stations[1].Name = "B";
    modStation::SaveStations();
    const QByteArray second = StationFileBytes(u"|", {u"B|g|b|f|c|o|True|1|d|s|u|i"});
    EXPECT_EQ(Hex(ReadRaw(StationFile() + ".bck")), Hex(original));
    EXPECT_EQ(Hex(ReadRaw(StationFile())), Hex(second));

    Stations[1].Name = "C";
    modStation::SaveStations();
    // The backup is one generation deep: after saving B and then C it holds B, and the original A
    // is gone.
    EXPECT_EQ(Hex(ReadRaw(StationFile() + ".bck")), Hex(second));
    EXPECT_EQ(FolderEntries(), QStringList({"Stations.txt", "Stations.txt.bck"}));
}

TEST_F(StationIoTest, AMissingOrEmptyStationFileKeepsTheOldBackup)
{
    const QByteArray backup = StationFileBytes(u"|", {u"Kept|g|b|f|c|o|True|1|d|s|u|i"});
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty file" : "missing file");
        // gtest runs SetUp once per test, so the second round has to call it again for a fresh
        // start.
        SetUp();
        Dialogs::ResetScript();
        WriteRaw(StationFile() + ".bck", backup);
        QFile::remove(StationFile());
        if (empty)
            WriteRaw(StationFile(), QByteArray());

        // The load finds nothing, then any edit saves.
        modStation::LoadStations();
        EXPECT_EQ(Dialogs::ShownBoxes().size(), 1);
        // The load left just the blank slot 0, so the appended record lands at index 1, and
        // StationCount must be raised by hand to match.
        Stations.append(Rec("New", "", "", "", "", "", false, 0, "", "", "", ""));
        StationCount = 1;
        modStation::SaveStations();

        EXPECT_EQ(Hex(ReadRaw(StationFile() + ".bck")), Hex(backup));
        // With no file to take a separator from, the save falls back to "±" (U+00B1).
        EXPECT_EQ(Hex(ReadRaw(StationFile())), Hex(StationFileBytes(u"\u00B1", {u"New\u00B1\u00B1\u00B1\u00B1\u00B1\u00B1False\u00B10\u00B1\u00B1\u00B1\u00B1"})));
    }
}

// Lowers the process's file-size limit, so writes past it fail the way a
// full disk does, and puts it back afterwards.
class FileSizeLimit {
public:
    // The limit covers every file the process writes, so keep the object's scope small. Check ok()
    // before relying on it.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process. Once it is ignored, the write that crosses the
        // limit returns an error instead, so this comes before the limit is lowered.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        // Just the soft limit changes; the hard limit stays, so the destructor may raise the soft
        // one again.
        lim.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &lim) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, so no write can meet the low limit with the old signal
        // handling in force.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

TEST_F(StationIoTest, FailedSaveLeavesTheOldFileIntact)
{
    const QByteArray original = StationFileBytes(u"|", {u"Old|g|b|f|c|o|True|1|d|s|u|i"});
    WriteRaw(StationFile(), original);
    modStation::LoadStations();
    ASSERT_EQ(StationCount, 1);
    // Makes the file outgrow the limit below: with four-digit numbers a name and URL take 31 + 35
    // characters, 132 bytes in UTF-16, so the last thousand alone need 132,000 bytes against
    // 65,536.
    for (int i = 0; i < 2000; ++i) {
        // Copied by value, because the append below may move the array's storage.
        StationRecord r = Stations[1];
        r.Name = QString("Station %1 with a longer name").arg(i);
        r.StreamURL = QString("http://stream%1.example:8000/live").arg(i);
        Stations.append(r);
    }
    StationCount = int32_t(Stations.size() - 1);

    {
        // The block ends the limit before the files are read back and saved again. The small
        // original fits under it, so the backup succeeds and the new station file is what fails.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.ok());
        EXPECT_THROW(modStation::SaveStations(), platform::Error);
    }
    EXPECT_EQ(ReadRaw(StationFile()).size(), original.size());
    EXPECT_TRUE(ReadRaw(StationFile()) == original);
    EXPECT_TRUE(ReadRaw(StationFile() + ".bck") == original);
    EXPECT_EQ(FolderEntries(), QStringList({"Stations.txt", "Stations.txt.bck"}));

    // Once there is room again the save goes through.
    modStation::SaveStations();
    modStation::LoadStations();
    EXPECT_EQ(StationCount, 2001);
}

TEST_F(StationIoTest, SaveFailuresGoToTheCaller)
{
    QDir(DataDir()).removeRecursively();
    EXPECT_THROW(modStation::SaveStations(), platform::Error);
    EXPECT_FALSE(Exists(DataDir()));

    ASSERT_TRUE(QDir().mkpath(DataDir()));
    StationCount = 1; // past the end of the array
    try {
        modStation::SaveStations();
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, platform::ErrSubscript);
    }
    // The bad subscript must surface before anything is stored under the station file's name.
    EXPECT_FALSE(Exists(StationFile()));
}

} // namespace
