/*
 * Checks how a recording gets its file name, how its audio reaches the disk in blocks, and what
 * happens when a file cannot be made or written. Control usually runs from a name template through
 * BuildFileName or OnSongChange into OutputPath, then through an open file, WriteToDisk and
 * CloseFile, after which the test reads the file back. WriteToDisk may only borrow the caller's
 * memory, so KeepPending has to run before that memory changes or goes away. The fixture shares
 * one fixed clock and one list of reported failures with the object under test.
 */
#include "recorder/recordingfiles.h"

#include "app/globals.h"
#include "app/modconst.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// GoogleTest finds this overload through QString's own namespace, the global one, so it has to
// stay outside the anonymous namespace below. Failed comparisons then print the text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using recorder::CleanPathComponent;
using recorder::RecordingFiles;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one, which some tests
    // expect.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed open leaves only this helper; the calling test runs on with the failure recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class RecordingFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::SetInstance(&clock);
        AppTitle = QStringLiteral("Quorvane");
        files.ReportFailure = [this](const QString& t) { failures << t; };
    }
    // The clock is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { platform::Clock::SetInstance(nullptr); }

    QString Rec() const { return modConst::RecordingsFolder(); }
    void Write(const QByteArray& b, bool flush = false, bool enabled = true)
    {
        files.WriteToDisk(b.constData(), b.size(), flush, enabled);
        // Copies what WriteToDisk only borrowed into DiskCache. Tests that go through this helper
        // can therefore look at DiskCache to see what is waiting.
        files.KeepPending(); // b goes away
    }

    platform::FakeClock clock; // 2024-03-05 14:07:09
    RecordingFiles files;
    QStringList failures;
};

} // namespace

TEST_F(RecordingFilesTest, BuildFileNameTable)
{
    // Placeholders are case-sensitive, and %SONG% stays in the name until a song is known. Only
    // the station is cleaned: its slashes become underscores, while slashes and dots typed in the
    // template are kept. A template that is neither absolute nor starts with the dot prefix is put
    // under the recordings folder. The time has no seconds, so 14:07:09 gives 14-07.
    const QString rec = Rec();
    struct Case {
        QString templ;
        QString station;
        QString expected;
    } cases[] = {
        {".\\%STATION%_%DATE%_%TIME%.mp3", "Top Music", rec + "Top Music_2024-03-05_14-07.mp3"},
        {"./%STATION%_%DATE%_%TIME%.mp3", "Top Music", rec + "Top Music_2024-03-05_14-07.mp3"},
        {".\\sub\\%STATION%.mp3", "X", rec + "sub/X.mp3"},
        {"..\\a.mp3", "X", rec + "." + rec + "a.mp3"},
        {".\\%station%_%Date%.mp3", "X", rec + "%station%_%Date%.mp3"},
        {".\\%STATION%_%SONG%.mp3", "X", rec + "X_%SONG%.mp3"},
        {"/abs/dir/%STATION%-%TIME%.mp3", "X", "/abs/dir/X-14-07.mp3"},
        {"plain %DATE%.mp3", "X", rec + "plain 2024-03-05.mp3"},
        {"./%STATION%.mp3", "AC/DC: Live\n", rec + "AC_DC: Live.mp3"},
        {"./%STATION%/x.mp3", "..", rec + "__/x.mp3"},
        {"./%STATION%/../../x.mp3", "../..", rec + ".._../../../x.mp3"},
        {"", "X", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ.toStdString());
        EXPECT_EQ(files.BuildFileName(c.templ, c.station), c.expected);
    }
    // OpenFile makes no missing folders, as a later test shows, so this one has to exist by the
    // time a name has been built.
    EXPECT_TRUE(QFileInfo(rec).isDir());
}

TEST_F(RecordingFilesTest, NamesFitTheSystemsLimit)
{
    const QString rec = Rec();
    const QString a300(300, u'a');
    // The limit counts UTF-8 bytes, not characters: these 200 characters take 400 bytes, and the
    // 100 emoji below take 400 bytes in 200 UTF-16 units.
    const QString umlauts(200, QChar(0xD6));                         // 2 bytes each
    QString emoji;
    for (int i = 0; i < 100; ++i)
        emoji += QString::fromUcs4(U"\U0001F3B5");                     // 4 bytes, two UTF-16 units
    const QString song = QStringLiteral("Song Title");
    struct Case {
        QString templ;
        QString station;
        // Null leaves %SONG% in the name as plain text, which then counts towards the length;
        // otherwise the title is filled in and the station gives way to it.
        const QString* song;
        QString prefix; // of the last component
        QString suffix;
    } cases[] = {
        {"./%STATION%_%DATE%_%TIME%.mp3", a300, nullptr, "aaaa", "_2024-03-05_14-07.mp3"},
        {"./%STATION%_%DATE%_%TIME%.mp3", umlauts, nullptr, QString(4, QChar(0xD6)), "_2024-03-05_14-07.mp3"},
        {"./%STATION%.mp3", emoji, nullptr, emoji.left(4), ".mp3"},
        {"./%STATION%_%SONG%.mp3", a300, &song, "aaaa", "_Song Title.mp3"},
        {"./%STATION%_%SONG%.mp3", a300, nullptr, "aaaa", "_%SONG%.mp3"},
        {"./%STATION% - %STATION%.mp3", a300, nullptr, "aaaa", "a.mp3"},
        {"./%STATION%/%STATION%.mp3", a300, nullptr, "aaaa", "a.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ.toStdString() + " " + std::to_string(c.station.size()));
        const QString path = files.BuildFileName(c.templ, c.station, c.song);
        ASSERT_TRUE(path.startsWith(rec));
        const QStringList parts = path.mid(rec.size()).split(u'/');
        for (const QString& part : parts)
            EXPECT_LE(part.toUtf8().size(), RecordingFiles::kMaxNameBytes);
        const QString name = parts.last();
        // The last component stays kSuffixBytes under the limit, so that a number such as " (2)"
        // can still be added to it.
        EXPECT_LE(name.toUtf8().size(), RecordingFiles::kMaxNameBytes - RecordingFiles::kSuffixBytes);
        // A cut falls between whole characters. With characters of up to four bytes, that can
        // leave up to three bytes unused.
        EXPECT_GE(name.toUtf8().size(), RecordingFiles::kMaxNameBytes - RecordingFiles::kSuffixBytes - 3);
        EXPECT_TRUE(name.startsWith(c.prefix));
        EXPECT_TRUE(name.endsWith(c.suffix));
        // Half a surrogate pair would not survive the conversion to UTF-8 and back, so a cut
        // inside an emoji would show here.
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name); // whole characters only
        // Only the template with a folder gets here. A folder never receives a number, so it may
        // use the full limit.
        if (parts.size() > 1) {
            EXPECT_EQ(parts.first().toUtf8().size(), RecordingFiles::kMaxNameBytes);
        }
    }

    // One file per song: a long station and a song still make a file.
    EXPECT_TRUE(files.OnSongChange("Tune", true, "./%STATION%_%SONG%.mp3", a300));
    EXPECT_EQ(files.OutputFileNumber(), 1);
    EXPECT_TRUE(files.OutputPath.endsWith("a_Tune.mp3"));
    files.CloseFile();
    EXPECT_TRUE(QFileInfo::exists(files.OutputPath));

    // A template whose own text is too long cannot be helped: reported.
    files.OutputPath = files.BuildFileName("./" + a300 + ".mp3", "S");
    files.OpenFile();
    EXPECT_EQ(files.OutputFileNumber(), 0);
    EXPECT_EQ(files.CreateFailure, "Unable to create file: " + files.OutputPath);
}

TEST(CleanPathComponent, Table)
{
    EXPECT_EQ(CleanPathComponent("a/b/c"), "a_b_c");
    // A component made of one or two dots would mean a folder, so its dots become underscores.
    // Three dots are an ordinary name and stay.
    EXPECT_EQ(CleanPathComponent("."), "_");
    EXPECT_EQ(CleanPathComponent(".."), "__");
    EXPECT_EQ(CleanPathComponent("..."), "...");
    EXPECT_EQ(CleanPathComponent(QString("a") + QChar(0) + "\t\x1f" + QChar(0x7F) + QChar(0x90) + "b"), "ab");
    // The control character is dropped before the dots are checked. In the other order, ".." would
    // come out of the cleaning.
    EXPECT_EQ(CleanPathComponent(QString(".") + QChar(1) + "."), "__");
    EXPECT_EQ(CleanPathComponent("Caf\u00e9 \\ x"), "Caf\u00e9 \\ x");
}

TEST_F(RecordingFilesTest, OneFilePerSongKeepsEarlierFiles)
{
    const QString templ = "./%STATION%_%SONG%.mp3";
    // The title loses its outer blanks, its slash and its colon, and is cut so that 30 characters
    // remain, the last of them a blank. A station's slash, in contrast, turns into an underscore.
    EXPECT_TRUE(files.OnSongChange("  AC/DC: Back in Black - the very ry long version", true, templ, "Rock"));
    const QString first = Rec() + "Rock_ACDC Back in Black - the very .mp3";
    EXPECT_EQ(files.OutputPath, first);
    EXPECT_EQ(files.OutputFileNumber(), 1);
    Write("one", true);

    // The same name again (same title within a minute): a new file beside it.
    EXPECT_TRUE(files.OnSongChange("AC/DC: Back in Black - the very ry long version", true, templ, "Rock"));
    // The number goes before the extension and counts up to the first free name: (2) is taken by
    // the time of the third call, which gets (3).
    EXPECT_EQ(files.OutputPath, Rec() + "Rock_ACDC Back in Black - the very  (2).mp3");
    Write("two", true);
    EXPECT_TRUE(files.OnSongChange("AC/DC: Back in Black - the very ry long version", true, templ, "Rock"));
    EXPECT_EQ(files.OutputPath, Rec() + "Rock_ACDC Back in Black - the very  (3).mp3");
    files.CloseFile();
    EXPECT_EQ(ReadAll(first), "one");
    EXPECT_EQ(ReadAll(Rec() + "Rock_ACDC Back in Black - the very  (2).mp3"), "two");

    // Titles that would leave the folder stay a single component.
    EXPECT_TRUE(files.OnSongChange("..", true, "./%SONG%", "Rock"));
    EXPECT_EQ(files.OutputPath, Rec() + "__");
    files.CloseFile();

    // Without one file per song the placeholder just goes.
    files.OutputPath = Rec() + "S_%SONG%_%SONG%.mp3";
    // With false as the second argument the template is not used: OutputPath is edited in place,
    // every %SONG% becomes nothing, and no file is opened.
    EXPECT_FALSE(files.OnSongChange("Title", false, templ, "Rock"));
    EXPECT_EQ(files.OutputPath, Rec() + "S__.mp3");
    EXPECT_EQ(files.OutputFileNumber(), 0);
}

TEST_F(RecordingFilesTest, StopOverwriteAsksOnlyForExistingFiles)
{
    files.OutputPath = files.BuildFileName("./x.mp3", "S");
    // True means that the recording must not go on. Without an existing file there is nothing to
    // ask, so no box appears.
    EXPECT_FALSE(files.StopOverwrite());
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());

    WriteFile(files.OutputPath, "old");
    Dialogs::PushAnswer(Dialogs::vbYes);
    EXPECT_FALSE(files.StopOverwrite());
    Dialogs::PushAnswer(Dialogs::vbNo);
    EXPECT_TRUE(files.StopOverwrite());
    ASSERT_EQ(Dialogs::ShownBoxes().size(), 2);
    const Dialogs::ShownBox& box = Dialogs::ShownBoxes().at(0);
    EXPECT_EQ(box.text, "Warning! This file already exists. Overwrite it?");
    EXPECT_EQ(box.buttons, Dialogs::vbYesNo | Dialogs::vbExclamation);
    EXPECT_EQ(box.title, "Quorvane");

    // In command mode an existing file is overwritten without a question. The flag is global, so
    // it has to be reset before other tests run.
    CommandMode = true;
    EXPECT_FALSE(files.StopOverwrite());
    EXPECT_EQ(Dialogs::ShownBoxes().size(), 2);
    CommandMode = false;

    // Unlike OnSongChange, which moves on to a numbered name, OpenFile empties the file at
    // OutputPath.
    files.OpenFile(); // replaces the old file
    files.CloseFile();
    EXPECT_EQ(ReadAll(files.OutputPath), "");
}

TEST_F(RecordingFilesTest, DiskCacheWritesInBlocks)
{
    files.OutputPath = files.BuildFileName("./c.mp3", "S");
    files.OpenFile();
    const QByteArray a(64000, 'a');
    Write(a);
    EXPECT_EQ(files.BlockWrites, 0); // exactly 64,000 bytes wait
    EXPECT_EQ(files.DiskCache.size(), 64000);
    // A block is written once more than 64,000 bytes wait. This byte makes 64,001, and all of them
    // go out in a single write.
    Write("b");
    EXPECT_EQ(files.BlockWrites, 1);
    EXPECT_EQ(files.RealBytes, 64001);
    EXPECT_TRUE(files.DiskCache.isEmpty());

    Write("rejected", true, false); // filter rejects: dropped, no flush
    Write("c");
    EXPECT_EQ(files.DiskCache, "c");
    // The flush writes "cd" as one block of two bytes; "left" then adds four when the file is
    // closed. RealBytes ends at 64,007.
    Write("d", true);
    EXPECT_EQ(files.BlockWrites, 2);
    Write("left");
    files.CloseFile(); // what the cache holds goes to the file it closes
    EXPECT_EQ(files.BlockWrites, 3);
    EXPECT_EQ(ReadAll(files.OutputPath), a + "bcdleft");
    EXPECT_EQ(files.RealBytes, 64001 + 2 + 4);

    // Without a file a flush empties the cache.
    Write("gone", true);
    EXPECT_TRUE(files.DiskCache.isEmpty());
    EXPECT_EQ(files.BlockWrites, 3);

    // The counter stops at its highest value, 32,767, instead of wrapping. OpenFile does not reset
    // it, so the write below meets that limit.
    files.BlockWrites = INT16_MAX;
    files.OpenFile();
    Write("x", true);
    EXPECT_EQ(files.BlockWrites, INT16_MAX);
    files.CloseFile();
    EXPECT_EQ(ReadAll(files.OutputPath), "x");
}

TEST_F(RecordingFilesTest, BorrowedAudioIsWrittenOrCopiedBeforeItMoves)
{
    QByteArray buffer(100000 + 200 * 16, Qt::Uninitialized);
    for (qsizetype i = 0; i < buffer.size(); ++i)
        buffer[i] = char(i * 7 + i / 251);
    const QByteArray original = buffer;
    files.OutputPath = files.BuildFileName("./g.mp3", "S");
    files.OpenFile();

    // Intervals borrowed from the receive buffer: the one that passes the
    // block size writes the block, nothing copied.
    files.WriteToDisk(buffer.constData(), 30000, false, true);
    files.WriteToDisk(buffer.constData() + 30000, 30000, false, true);
    EXPECT_EQ(files.BlockWrites, 0);
    // CacheSize includes borrowed bytes, while DiskCache holds only copied ones. That is why
    // 60,000 bytes wait here with DiskCache empty.
    EXPECT_EQ(files.CacheSize(), 60000);
    EXPECT_TRUE(files.DiskCache.isEmpty());
    files.WriteToDisk(buffer.constData() + 60000, 30000, false, true);
    EXPECT_EQ(files.BlockWrites, 1);
    EXPECT_EQ(files.RealBytes, 90000);
    EXPECT_EQ(files.CacheSize(), 0);

    // What is still unwritten when the buffer moves is kept as it was.
    files.WriteToDisk(buffer.constData() + 90000, 10000, false, true);
    files.KeepPending();
    EXPECT_EQ(files.DiskCache.size(), 10000);
    std::fill(buffer.data(), buffer.data() + 100000, '!');
    // Many small intervals (more than are borrowed at once), then a flush.
    for (int i = 0; i < 200; ++i)
        files.WriteToDisk(buffer.constData() + 100000 + 16 * i, 16, false, true);
    // No data with the flush flag set is a plain flush; the pointer may be null because the length
    // is zero.
    files.WriteToDisk(nullptr, 0, true, true);
    EXPECT_EQ(files.BlockWrites, 2);
    files.CloseFile();
    EXPECT_EQ(ReadAll(files.OutputPath), original);
}

TEST_F(RecordingFilesTest, StreamWithoutSongKeepsCachedAudio)
{
    files.OutputPath = files.BuildFileName("./%STATION%_%SONG%.mp3", "Talk");
    WriteFile(Rec() + "Talk_.mp3", "earlier");
    // No file is open yet and no flush is asked for, so the audio waits. A flush at this point
    // would throw it away.
    Write("cached");
    // Removes %SONG%, finds Talk_.mp3 taken and opens the numbered name beside it. The waiting
    // audio becomes the start of that file.
    files.OpenFileWithoutSong();
    Write("more", true);
    files.CloseFile();
    EXPECT_EQ(files.OutputPath, Rec() + "Talk_ (2).mp3");
    EXPECT_EQ(ReadAll(files.OutputPath), "cachedmore");
    EXPECT_EQ(ReadAll(Rec() + "Talk_.mp3"), "earlier");
}

TEST_F(RecordingFilesTest, FilesThatCannotBeWrittenAreGivenUp)
{
    files.OutputPath = Rec() + "missing/folder/x.mp3";
    files.OpenFile();
    EXPECT_EQ(files.OutputFileNumber(), 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.at(0), "Unable to create file: " + files.OutputPath);
    Write("dropped", true);
    EXPECT_EQ(files.RealBytes, 0);

    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // This device opens normally but fails every write for lack of space, which separates a write
    // failure from a create failure.
    files.OutputPath = "/dev/full";
    files.OpenFile();
    ASSERT_EQ(files.OutputFileNumber(), 1);
    // 70,000 bytes exceed the block size, so the write happens at once, without a flush. When it
    // fails, the file is given up, the cache is emptied and the block is not counted.
    Write(QByteArray(70000, 'z'));
    EXPECT_EQ(files.OutputFileNumber(), 0);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures.at(1), "Unable to write to file: /dev/full");
    EXPECT_TRUE(files.DiskCache.isEmpty());
    EXPECT_EQ(files.BlockWrites, 0);
    // With the file given up, further audio must not report the same failure again.
    Write(QByteArray(70000, 'z'));
    EXPECT_EQ(failures.size(), 2);
}
