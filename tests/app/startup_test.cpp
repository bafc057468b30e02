#include "app/globals.h"
#include "app/modconst.h"
#include "app/moddata.h"
#include "app/modstation.h"
#include "app/modwin.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/settings.h"
#include "platform/terminator.h"
#include "platform/windows.h"
#include "support/testenv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include "platform/shell.h"

namespace {

// Creates missing parent folders, so a test can put files into Data() before any start has made
// it. A failed ASSERT leaves only this helper, not the calling test, and needs the void return
// type.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives "<missing>" and not empty bytes, so a comparison tells a lost
// file from an empty one.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Ends in a slash, so names are appended directly; Prog() has no closing slash and its callers add
// one.
QString Data() { return qvtest::DataHome() + QStringLiteral("/PelmoQuorvane/"); }
QString Prog() { return qvtest::ProgramFolder(); }

} // namespace

// Only the two sample files exist beforehand; Main has to make the data folder, the copies in Rec
// and the stored trim command. It returns false for want of a main window, yet the whole sequence
// has run by then.
TEST(Startup, FirstStartCreatesFoldersCopiesSamplesAndStoresTrimTool)
{
    WriteFile(Prog() + "/sample.mp3", "S1");
    WriteFile(Prog() + "/laudAndClear.mp3", "L1");
    QStringList progress;
    modStation::SetLogDebugObserver([&](const QString& t) { progress << t; });
    bool loaded = false;
    modStation::StartupHooks hooks;
    hooks.LoadStations = [&] { loaded = true; };
    modStation::SetStartupHooks(hooks);

    EXPECT_FALSE(modStation::Main({})); // no main window in this build
    EXPECT_TRUE(loaded);
    EXPECT_EQ(DataFolder, Data());
    EXPECT_TRUE(QFileInfo(Data() + "Rec").isDir());
    // Qt keeps each permission class in its own hex digit: 0x0070 covers the group and 0x0007 all
    // other users.
    EXPECT_EQ(QFileInfo(Data()).permissions() & 0x0077, 0); // owner only
    EXPECT_EQ(ReadFile(Data() + "Rec/sample.mp3"), "S1");
    EXPECT_EQ(ReadFile(Data() + "Rec/laudAndClear.mp3"), "L1");
    EXPECT_EQ(GetConfig("TrimMP3Tool"), modStation::DefaultTrimToolCommand());
    EXPECT_EQ(AppTitle, "Quorvane");
    EXPECT_FALSE(CommandMode);
    EXPECT_EQ(PlayStateNames[6], "Media is being buffered");
    EXPECT_EQ(PlayStateNames[12], "Last Playstate");
    // The entry right after the last named state must still be readable, and empty.
    EXPECT_TRUE(PlayStateNames[13].isEmpty());
    // Compared line by line, so order and wording both count. Number 8 reports a station list
    // taken from the program folder and is absent because none was put there.
    const QStringList expected = {
        "1: Main Init - start", "2: Main Init - Skin On", "3: Main Init - XP / Vista Theme",
        "4: Main Init - Process Data Folder", "5: Main Init - Data Folder: " + Data(),
        "9: Main Init - Settings loaded", "10: Main Init - Stations loaded",
        "11: Main Init - Load data structures ", "12: Main Init - Load Main Screen",
    };
    EXPECT_EQ(progress, expected);

    // A second start copies the samples again over the old copies.
    WriteFile(Data() + "Rec/sample.mp3", "edited");
    WriteFile(Prog() + "/sample.mp3", "S2");
    // Resets the module so that Main can run again in the same process; the files on disk stay as
    // they are.
    modStation::ResetForTests();
    modStation::Main({});
    EXPECT_EQ(ReadFile(Data() + "Rec/sample.mp3"), "S2");
}

TEST(Startup, DataFolderNeedsNoExistingParents)
{
    const QString deep = qvtest::Home() + "/a/b/c";
    qputenv("XDG_DATA_HOME", deep.toLocal8Bit());
    modStation::Main({});
    EXPECT_TRUE(QFileInfo(deep + "/PelmoQuorvane/Rec").isDir());
    // A relative XDG_DATA_HOME is ignored.
    qputenv("XDG_DATA_HOME", "relative/dir");
    // Main has not run since the variable changed, so GetDataFolder must read the environment at
    // the time of the call.
    EXPECT_EQ(modConst::GetDataFolder(), qvtest::Home() + "/.local/share/PelmoQuorvane/");
}

TEST(Startup, ShippedListIsTakenOverOnceWithBackup)
{
    WriteFile(Data() + "Stations.txt", "mine");
    WriteFile(Prog() + "/Stations.txt", "shipped");
    const QDateTime shippedTime = QFileInfo(Prog() + "/Stations.txt").lastModified();
    QStringList progress;
    modStation::SetLogDebugObserver([&](const QString& t) { progress << t; });
    modStation::Main({});
    EXPECT_EQ(ReadFile(Data() + "Stations.txt"), "shipped");
    EXPECT_EQ(ReadFile(Data() + "Stations.vn.bak"), "mine");
    EXPECT_FALSE(QFileInfo::exists(Prog() + "/Stations.txt"));
    EXPECT_TRUE(progress.contains("8: Main Init - stations updated"));

    // The next start leaves the list alone, also when the same file is put
    // back (a reinstall of the same version).
    WriteFile(Data() + "Stations.txt", "edited");
    modStation::ResetForTests();
    modStation::Main({});
    EXPECT_EQ(ReadFile(Data() + "Stations.txt"), "edited");
    EXPECT_EQ(ReadFile(Data() + "Stations.vn.bak"), "mine");
    WriteFile(Prog() + "/Stations.txt", "shipped");
    {
        QFile f(Prog() + "/Stations.txt");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(shippedTime, QFileDevice::FileModificationTime));
    }
    modStation::ResetForTests();
    modStation::Main({});
    EXPECT_EQ(ReadFile(Data() + "Stations.txt"), "edited");
}

TEST(Startup, ShippedListIsInstalledWhenTheUserHasNone)
{
    WriteFile(Prog() + "/Stations.txt", "shipped");
    QStringList progress;
    modStation::SetLogDebugObserver([&](const QString& t) { progress << t; });
    modStation::Main({});
    EXPECT_EQ(ReadFile(Data() + "Stations.txt"), "shipped");
    EXPECT_FALSE(QFileInfo::exists(Data() + "Stations.vn.bak"));
    EXPECT_TRUE(progress.contains("8: Main Init - stations installed"));
}

namespace {
// A shipped list whose delete fails is taken over once, not at every start.
// readOnly: the program folder is read-only; else the delete is refused.
void ExpectTakenOverOnceWhenTheDeleteFails(bool readOnly)
{
    WriteFile(Data() + "Stations.txt", "mine");
    WriteFile(Prog() + "/Stations.txt", "shipped");
    const auto start = [&] {
        modStation::ResetForTests();
        if (readOnly)
            QFile::setPermissions(Prog(), QFile::ReadOwner | QFile::ExeOwner);
        else
            modStation::SetShippedListRemoverForTests([](const QString&) { return false; });
        modStation::Main({});
        QFile::setPermissions(Prog(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };

    start();
    EXPECT_EQ(ReadFile(Data() + "Stations.txt"), "shipped");
    EXPECT_EQ(ReadFile(Data() + "Stations.vn.bak"), "mine");
    ASSERT_TRUE(QFileInfo::exists(Prog() + "/Stations.txt")) << "the delete did not fail";

    // The user's edits survive the next starts; so does the backup.
    WriteFile(Data() + "Stations.txt", "edited");
    start();
    start();
    EXPECT_EQ(ReadFile(Data() + "Stations.txt"), "edited");
    EXPECT_EQ(ReadFile(Data() + "Stations.vn.bak"), "mine");

    // Another shipped list (an update of the program) is taken over.
    WriteFile(Prog() + "/Stations.txt", "shipped, version 2");
    start();
    EXPECT_EQ(ReadFile(Data() + "Stations.txt"), "shipped, version 2");
    EXPECT_EQ(ReadFile(Data() + "Stations.vn.bak"), "edited");
}
} // namespace

TEST(Startup, AShippedListInAReadOnlyFolderIsTakenOverOnce)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root deletes in read-only folders";
    ExpectTakenOverOnceWhenTheDeleteFails(true);
}

// The same fault where root runs the tests: a delete that fails although the
// folder looks writable (a read-only mount, a sticky folder of another user).
TEST(Startup, AShippedListWhoseDeleteFailsIsTakenOverOnce) { ExpectTakenOverOnceWhenTheDeleteFails(false); }

// An empty setting is replaced by the default command, which is also written back to the settings.
// A single character already counts as the user's choice and is kept.
TEST(Startup, TrimToolSetting)
{
    struct { QString stored; QString after; } cases[] = {
        {"", modStation::DefaultTrimToolCommand()},
        {"x", "x"},
        {"/usr/bin/trim %MP3FILE%", "/usr/bin/trim %MP3FILE%"},
    };
    for (const auto& c : cases) {
        SaveConfig("TrimMP3Tool", c.stored);
        modStation::ResetForTests();
        modStation::Main({});
        EXPECT_EQ(TrimMP3Tool, c.after) << c.stored.toStdString();
        EXPECT_EQ(GetConfig("TrimMP3Tool"), c.after);
    }
}

// The switches -s, -a and -m select command mode. A bare playlist path does not, whether quoted or
// with an upper-case extension, and neither do plain words or the unknown switch -q.
TEST(Startup, CommandLineModeSelection)
{
    struct { const char* args; bool command; } cases[] = {
        {"-s ./x.mp3 -a http://h/ -w Name", true},
        {"-a http://host/listen.pls -w X", true}, // a playlist station may still be recorded
        {"-m", true},
        {"/home/u/radio.pls", false},
        {"\"/home/u/My Radio.PLS\"", false},
        {"", false},
        {"hello", false},
        {"-q", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modStation::SelectsCommandMode(QString::fromUtf8(c.args)), c.command) << c.args;
}

TEST(Startup, CommandModeShowsTheRecordingWindowAndSkipsTheCatalogue)
{
    bool loaded = false;
    std::unique_ptr<QWidget> window;
    modStation::StartupHooks hooks;
    hooks.LoadStations = [&] { loaded = true; };
    // The test keeps ownership and hands out a plain pointer. The window is created hidden, so its
    // being visible later proves that Main showed it.
    hooks.LoadRecordingWindow = [&] {
        window = std::make_unique<QWidget>();
        return window.get();
    };
    modStation::SetStartupHooks(hooks);
    EXPECT_TRUE(modStation::Main({"  -a", "http://127.0.0.1:1/", "-w", "Test "}));
    EXPECT_TRUE(CommandMode);
    EXPECT_FALSE(loaded);
    // The four arguments are joined with single blanks, and the blanks before "-a" and after
    // "Test" are gone.
    EXPECT_EQ(CommandArgs, "-a http://127.0.0.1:1/ -w Test");
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
}

// An error raised while the main window loads must not escape Main: it becomes one critical box
// with number and text, followed by one request to end the process.
TEST(Startup, FailureShowsTheMainErrorBoxAndEndsTheProcess)
{
    modStation::StartupHooks hooks;
    // The return type is written out because the body has no return statement; the lambda would
    // otherwise yield void and not fit the hook.
    hooks.LoadMainWindow = []() -> QWidget* { platform::Raise(53); };
    modStation::SetStartupHooks(hooks);
    EXPECT_FALSE(modStation::Main({}));
    ASSERT_EQ(Dialogs::ShownBoxes().size(), 1);
    const auto& box = Dialogs::ShownBoxes()[0];
    EXPECT_EQ(box.text, "Main Error: 53 : File not found");
    EXPECT_EQ(box.icon(), Dialogs::vbCritical);
    EXPECT_EQ(box.title, "Quorvane about to Terminate!");
    EXPECT_EQ(platform::EndProcessCount(), 1);
}

// A start-up failure is no success: the process ends with status 1. A
// recording from the command line (a scheduled one, often with nobody at the
// screen) gets no box that would wait for a click for ever: the reason goes
// to standard error.
TEST(Startup, AFailureEndsWithStatusOneAndACommandLineRunWaitsForNoBox)
{
    struct { QStringList args; bool box; } cases[] = {
        {{}, true},
        {{"-a", "http://127.0.0.1:1/", "-w", "Night"}, false},
    };
    for (const auto& c : cases) {
        modStation::ResetForTests();
        platform::ResetTerminator();
        Dialogs::ResetScript();
        modStation::StartupHooks hooks;
        hooks.LoadMainWindow = []() -> QWidget* { platform::Raise(53); };
        hooks.LoadRecordingWindow = []() -> QWidget* { platform::Raise(53); };
        modStation::SetStartupHooks(hooks);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(modStation::Main(c.args));
        const std::string err = testing::internal::GetCapturedStderr();
        const QString args = c.args.join(' ');
        EXPECT_EQ(Dialogs::ShownBoxes().size(), c.box ? 1 : 0) << args.toStdString();
        if (!c.box) {
            EXPECT_NE(err.find("Main Error: 53 : File not found"), std::string::npos) << err;
        }
        EXPECT_EQ(platform::EndProcessCount(), 1) << args.toStdString();
        EXPECT_EQ(platform::ExitCode(), 1) << args.toStdString();
    }
}

namespace {
// Registers itself on construction and unregisters on destruction, so the window list holds no
// pointer to a destroyed window. The log is borrowed and must outlive the window.
class TrackedWindow : public QWidget {
public:
    TrackedWindow(QStringList* log, QString name) : log_(log), name_(std::move(name)) { platform::RegisterWindow(this); }
    ~TrackedWindow() override { platform::UnregisterWindow(this); }

protected:
    // The name is logged before ExitApplication is called again, so the log shows the order of
    // closing even if that nested call were to do work.
    void closeEvent(QCloseEvent* e) override
    {
        *log_ << name_;
        modStation::ExitApplication(); // a window's own close handler may call it again
        QWidget::closeEvent(e);
    }

private:
    QStringList* log_;
    QString name_;
};
} // namespace

// The catalogue is saved only when StationsChanged says so, while the filter settings are stored
// regardless.
TEST(Shutdown, UnchangedCatalogueIsNotSavedButFiltersAre)
{
    int saves = 0;
    modStation::StartupHooks hooks;
    hooks.StationsChanged = [] { return false; };
    hooks.SaveStations = [&] { ++saves; };
    modStation::SetStartupHooks(hooks);
    OptGenre = "Jazz";
    OptRating = "4";
    modStation::ExitApplication();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(GetConfig("OptGenre"), "Jazz");
    EXPECT_EQ(GetConfig("OptRating"), "4");
    // "unset" would come back if the key were absent, so the empty result shows that an empty
    // filter is stored too.
    EXPECT_EQ(GetConfig("OptType", "unset"), "");
    EXPECT_EQ(platform::EndProcessCount(), 1);
}

TEST(Shutdown, ClosesWindowsNewestFirstAndRunsOnce)
{
    QStringList log;
    int saves = 0;
    modStation::StartupHooks hooks;
    hooks.StationsChanged = [] { return true; };
    hooks.SaveStations = [&] { ++saves; };
    modStation::SetStartupHooks(hooks);
    // Constructed from left to right, which is also the order of registration; closing has to run
    // the other way, from c to a.
    TrackedWindow a(&log, "first"), b(&log, "second"), c(&log, "third");
    modStation::ExitApplication();
    // Together with the calls from the three close handlers this makes five calls, yet windows,
    // saving and process end are each handled once.
    modStation::ExitApplication();
    EXPECT_EQ(log, (QStringList{"third", "second", "first"}));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(platform::EndProcessCount(), 1);
}

// Error 61 from the save hook is shown in a box and goes no further: the filters are still stored
// and the process end is still requested.
TEST(Shutdown, FailedSaveIsReportedAndShutdownGoesOn)
{
    modStation::StartupHooks hooks;
    hooks.StationsChanged = [] { return true; };
    hooks.SaveStations = [] { platform::Raise(61); };
    modStation::SetStartupHooks(hooks);
    OptType = "mp3";
    modStation::ExitApplication();
    ASSERT_EQ(Dialogs::ShownBoxes().size(), 1);
    EXPECT_TRUE(Dialogs::ShownBoxes()[0].text.contains("Disk full"));
    EXPECT_EQ(GetConfig("OptType"), "mp3");
    EXPECT_EQ(platform::EndProcessCount(), 1);
}

TEST(Folders, MakeDirsAndFileChecks)
{
    const QString base = qvtest::Home() + "/m";
    QDir().mkpath(base);
    modConst::MakeDirs(base); // existing: nothing
    modConst::MakeDirs(base + "/two/three/");
    EXPECT_TRUE(modConst::IsFolder(base + "/two/three"));
    WriteFile(base + "/file", "x");
    try {
        // A regular file stands where a parent folder is needed. Either error number, 75 or 76, is
        // accepted.
        modConst::MakeDirs(base + "/file/below");
        ADD_FAILURE() << "a file in the path must fail";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.number == 75 || e.number == 76) << e.number;
    }
    EXPECT_TRUE(modConst::FileExists(base + "/file"));
    EXPECT_FALSE(modConst::FileExists(base + "/two"));
    EXPECT_FALSE(modConst::FileExists(base + "/missing"));
    WriteFile(base + "/.hidden", "x");
    // Hidden files count as not existing, just as folders do above.
    EXPECT_FALSE(modConst::FileExists(base + "/.hidden"));
    EXPECT_FALSE(modConst::IsFolder(base + "/file"));
    EXPECT_FALSE(modConst::IsFolder(QString()));
    EXPECT_EQ(modConst::RecordingsFolder(), Data() + "Rec/");
}

// Carriage return, line feed and even a null character pass, but a tab does not. At the upper end
// "z" is the last accepted character shown; "{" follows it directly in ASCII and is refused, as is
// any accented letter such as the one in "Café".
TEST(Helpers, IsMetadataCorrupt)
{
    struct { QString text; bool corrupt; } cases[] = {
        {"Artist - Title 2024", false},
        {"", false},
        {"Tab\there", true},
        {QString::fromUtf8("Café"), true},
        {"Artist - Title\r\n", false},
        {QString("nul") + QChar(0) + "ok", false},
        {"curly {x}", true},
        {"z", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modData::IsMetadataCorrupt(c.text), c.corrupt) << c.text.toStdString();
}

// Columns are ok, pid, major, minor and the expected result; 0 means not recognised. With pid 1
// and major 4, only minor 90 gives 3: 10 and 91 both give 2, and 0 gives 1. With pid 2, major 10
// gives 0 and is not treated as a newer 6.
TEST(Helpers, WindowsVersionTable)
{
    struct { bool ok; int pid, major, minor, result; } cases[] = {
        {false, 2, 6, 0, 0}, {true, 2, 6, 3, 7}, {true, 2, 5, 1, 6}, {true, 2, 5, 2, 6}, {true, 2, 5, 0, 5},
        {true, 2, 4, 0, 4}, {true, 1, 4, 90, 3}, {true, 1, 4, 10, 2}, {true, 1, 4, 91, 2}, {true, 1, 5, 0, 2},
        {true, 1, 4, 0, 1}, {true, 2, 10, 0, 0}, {true, 1, 3, 0, 0}, {true, 0, 4, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modWin::WindowsVersionFromRecord(c.ok, c.pid, c.major, c.minor), c.result)
            << c.pid << " " << c.major << "." << c.minor;
    EXPECT_EQ(modWin::GetWindowsVersion(), 7);
}

TEST(Helpers, ShellRunAndOpenUrlUseTheShellService)
{
    Shell::SetFake(false);
    EXPECT_FALSE(modWin::ShellRun(qvtest::Home() + "/no-such-program", "open", {}, {}, 1));
    Shell::SetFake(true);
    EXPECT_TRUE(modWin::ShellRun("/usr/bin/trim", "open", {"a b.mp3"}, {}, 1));
    modData::OpenUrl("javascript:alert(1)");
    modData::OpenUrl("file:///etc/passwd");
    modData::OpenUrl("https://example.org/x");
    // Only the trim command and the https address arrive; the javascript and file addresses are
    // dropped before the shell service. The file name with a blank stays one argument.
    ASSERT_EQ(Shell::Calls().size(), 2);
    EXPECT_EQ(Shell::Calls()[0].args, QStringList{"a b.mp3"});
    EXPECT_EQ(Shell::Calls()[1].target, "https://example.org/x");
}
