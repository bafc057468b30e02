#include "app/modstation.h"
#include "app/globals.h"
#include "app/modconst.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/guard.h"
#include "platform/terminator.h"
#include "platform/text.h"
#include "platform/windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace modStation {

namespace {
StartupHooks g_hooks;
// Set by the first ExitApplication, so a window that calls it again while being closed returns at
// once.
bool g_exiting = false;
std::function<void(const QString&)> g_logObserver;

const QStringList& RecordingSwitches()
{
    static const QStringList s = {
        QStringLiteral("-s"), QStringLiteral("-a"), QStringLiteral("-w"), QStringLiteral("-n"),
        QStringLiteral("-xh"), QStringLiteral("-xs"), QStringLiteral("-t"), QStringLiteral("-b"),
        QStringLiteral("-v"), QStringLiteral("-m"),
    };
    return s;
}

// Remembers the shipped station list last taken over (its size and
// modification time), so the same file is never taken over twice.
const QString kTakenOverKey = QStringLiteral("ShippedStationsTakenOver");
std::function<bool(const QString&)> g_removeShipped;

QString ShippedListIdentity(const QFileInfo& file)
{
    return QStringLiteral("%1 %2").arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch());
}

void TakeOverShippedList(const QString& programFolder)
{
    const QString shipped = programFolder + QStringLiteral("/Stations.txt");
    if (!modConst::FileExists(shipped))
        return;
    // A list that could not be deleted after its takeover (a read-only or
    // shared program folder) would otherwise replace the user's catalogue at
    // every start.
    const QString identity = ShippedListIdentity(QFileInfo(shipped));
    if (GetConfig(kTakenOverKey) == identity)
        return;
    const QString mine = DataFolder + QStringLiteral("Stations.txt");
    if (modConst::FileExists(mine)) {
        if (!platform::CopyFileReplacing(mine, DataFolder + QStringLiteral("Stations.vn.bak")))
            return; // never replace the list without its backup
        if (!platform::CopyFileReplacing(shipped, mine))
            return;
        LogDebug(QStringLiteral("8: Main Init - stations updated"));
    } else {
        if (!platform::CopyFileReplacing(shipped, mine))
            return;
        LogDebug(QStringLiteral("8: Main Init - stations installed"));
    }
    const bool removed = g_removeShipped ? g_removeShipped(shipped) : QFile::remove(shipped);
    if (!removed)
        platform::DebugLog(QStringLiteral("modStation::Main: the shipped station list ") + shipped
                           + QStringLiteral(" cannot be deleted; it is not taken over again"));
    SaveConfig(kTakenOverKey, identity);
}

// A first start finds no station file: the program folder's starter
// catalogue becomes it, so the user begins with stations rather than with
// the damaged-file message. A station file that is there, damaged or not,
// is left alone, and so is a missing one whose backup (the save's ".bck")
// is there: that is no first start, and the next save would make the
// starter the backup. Failures are skipped.
void InstallStarterCatalogue(const QString& programFolder)
{
    const QString mine = DataFolder + QStringLiteral("Stations.txt");
    for (const QString& path : {mine, mine + QStringLiteral(".bck")})
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return;
    platform::CopyFileReplacing(programFolder + QLatin1Char('/') + StarterCatalogueName(), mine);
}

// A failed start ends the process with status 1. A recording from the
// command line (often a scheduled one, with nobody at the screen) reports on
// standard error instead of in a box that would wait for a click for ever.
void ReportStartupFailure(const QStringList& args, const QString& text)
{
    platform::SetExitCode(1);
    if (SelectsCommandMode(args.join(QLatin1Char(' ')))) {
        platform::WriteReasonToStandardError(text);
        return;
    }
    Dialogs::MsgBox(text, Dialogs::vbCritical, QStringLiteral("Quorvane about to Terminate!"));
}

// One visible window is enough to keep the process running after a failed start-up.
void EndIfNothingVisible()
{
    for (QWidget* w : platform::LoadedWindows())
        if (w && w->isVisible())
            return;
    platform::EndProcess();
}
} // namespace

void SetStartupHooks(const StartupHooks& hooks) { g_hooks = hooks; }
// Returns a reference, so a caller can replace a single hook in place.
StartupHooks& Hooks() { return g_hooks; }

QString StarterCatalogueName() { return QStringLiteral("StarterStations.txt"); }

QString DefaultTrimToolCommand()
{
    return QStringLiteral("%APP%/mp3Tools/mp3DirectCut/mp3DirectCut.exe %MP3FILE%");
}

void LogDebug(const QString& text)
{
    if (g_logObserver)
        g_logObserver(text);
}

void SetLogDebugObserver(std::function<void(const QString&)> observer) { g_logObserver = std::move(observer); }

void ResetForTests()
{
    g_exiting = false;
    CommandMode = false;
    CommandArgs.clear();
    DataFolder.clear();
    TrimMP3Tool.clear();
    OptGenre.clear();
    OptCategory.clear();
    OptType.clear();
    OptRating.clear();
    FrmStationsInstance = nullptr;
    FrmQVInstance = nullptr;
    g_removeShipped = nullptr;
}

void SetShippedListRemoverForTests(std::function<bool(const QString&)> remove) { g_removeShipped = std::move(remove); }

// Just the first word decides, compared whole and with case: "-s name" selects command mode, "name
// -s" and "-S name" do not. Trimming first keeps a leading blank from producing an empty first
// word.
bool SelectsCommandMode(const QString& commandArgs)
{
    const QString args = platform::Trim(commandArgs);
    if (args.isEmpty())
        return false;
    const QString first = platform::Split(args, QStringLiteral(" ")).front();
    return RecordingSwitches().contains(first);
}

// Stores the default in the global when that is empty, so later readers see the same command.
QString DefaultTrimTool()
{
    if (TrimMP3Tool.isEmpty())
        TrimMP3Tool = DefaultTrimToolCommand();
    return TrimMP3Tool;
}

void SaveFilterSettings()
{
    SaveConfig(QStringLiteral("OptGenre"), OptGenre);
    SaveConfig(QStringLiteral("OptCategory"), OptCategory);
    SaveConfig(QStringLiteral("OptType"), OptType);
    SaveConfig(QStringLiteral("OptRating"), OptRating);
}

void InitWmpStateNames()
{
    static const char* const names[13] = {
        "Undefined", "Stopped", "Paused", "Playing", "ScanForward", "ScanReverse",
        "Media is being buffered", "Waiting for streaming data", "MediaEnded",
        "Preparing new media", "Ready to begin playing", "Reconnecting", "Last Playstate",
    };
    // The array has 16 entries but 13 names; 13 to 15 are set to empty strings, so those indexes
    // can still be read.
    for (int i = 0; i < 16; ++i)
        PlayStateNames[i] = i < 13 ? QString::fromLatin1(names[i]) : QString();
}

void SuppressFaultDialog()
{
    // Nothing to switch off here: a crash never opens a dialog of its own.
}

bool Main(const QStringList& args)
{
    try {
        LogDebug(QStringLiteral("1: Main Init - start"));
        AppTitle = QStringLiteral("Quorvane");
        QCoreApplication::setApplicationName(AppTitle);
        if (g_hooks.SkinInit)
            g_hooks.SkinInit();
        LogDebug(QStringLiteral("2: Main Init - Skin On"));
        LogDebug(QStringLiteral("3: Main Init - XP / Vista Theme"));
        if (g_hooks.CreateSkinParam)
            g_hooks.CreateSkinParam();
        LogDebug(QStringLiteral("4: Main Init - Process Data Folder"));
        DataFolder = modConst::GetDataFolder();
        LogDebug(QStringLiteral("5: Main Init - Data Folder: ") + DataFolder);

        // Folders, sample copies and the shipped list: failures are skipped.
        const QString programFolder = platform::ProgramFolder();
        platform::Guarded("modStation::Main", [&] { modConst::MakeDirs(DataFolder); });
        platform::Guarded("modStation::Main", [&] { modConst::MakeDirs(DataFolder + QStringLiteral("Rec")); });
        platform::Guarded("modStation::Main", [&] {
            platform::CopyFileReplacing(programFolder + QStringLiteral("/sample.mp3"), DataFolder + QStringLiteral("Rec/sample.mp3"));
            platform::CopyFileReplacing(programFolder + QStringLiteral("/laudAndClear.mp3"), DataFolder + QStringLiteral("Rec/laudAndClear.mp3"));
        });
        platform::Guarded("modStation::Main", [&] { TakeOverShippedList(programFolder); });

        OptGenre = GetConfig(QStringLiteral("OptGenre"));
        OptCategory = GetConfig(QStringLiteral("OptCategory"));
        OptType = GetConfig(QStringLiteral("OptType"));
        OptRating = GetConfig(QStringLiteral("OptRating"));
        TrimMP3Tool = GetConfig(QStringLiteral("TrimMP3Tool"));
        if (TrimMP3Tool.size() <= 1)
            SaveConfig(QStringLiteral("TrimMP3Tool"), DefaultTrimTool());
        LogDebug(QStringLiteral("9: Main Init - Settings loaded"));

        InitWmpStateNames();
        LogDebug(QStringLiteral("10: Main Init - Stations loaded"));

        CommandArgs = platform::Trim(args.join(QLatin1Char(' ')));

        if (SelectsCommandMode(CommandArgs)) {
            CommandMode = true;
            LogDebug(QStringLiteral("11: Main Init - Command Arg : ") + CommandArgs);
            if (!FrmQVInstance && g_hooks.LoadRecordingWindow)
                FrmQVInstance = g_hooks.LoadRecordingWindow();
            if (!FrmQVInstance)
                platform::Raise(platform::ErrInvalidCall, QStringLiteral("Recording from the command line is not available"));
            FrmQVInstance->show();
            return true;
        }

        LogDebug(QStringLiteral("11: Main Init - Load data structures "));
        InstallStarterCatalogue(programFolder);
        if (g_hooks.LoadStations)
            g_hooks.LoadStations();
        LogDebug(QStringLiteral("12: Main Init - Load Main Screen"));
        if (!g_hooks.LoadMainWindow)
            return false; // this build has no main window yet: start-up ends here
        FrmStationsInstance = g_hooks.LoadMainWindow();
        QCoreApplication::processEvents();
        LogDebug(QStringLiteral("13: Main Init - Show Main Screen"));
        if (FrmStationsInstance)
            FrmStationsInstance->show();
        return !FrmStationsInstance.isNull();
    } catch (const platform::Error& e) {
        ReportStartupFailure(args, QStringLiteral("Main Error: %1 : %2").arg(e.number).arg(e.description));
    } catch (const std::exception& e) {
        ReportStartupFailure(args, QStringLiteral("Main Error: 5 : %1").arg(QString::fromLocal8Bit(e.what())));
    }
    EndIfNothingVisible();
    return false;
}

void ExitApplication()
{
    if (g_exiting)
        return;
    g_exiting = true;

    try {
        if (g_hooks.StationsChanged && g_hooks.StationsChanged() && g_hooks.SaveStations)
            g_hooks.SaveStations();
    } catch (const platform::Error& e) {
        Dialogs::MsgBox(QStringLiteral("The station file could not be saved: ") + e.description,
                        Dialogs::vbExclamation, AppTitle);
    } catch (const std::exception& e) {
        Dialogs::MsgBox(QStringLiteral("The station file could not be saved: ") + QString::fromLocal8Bit(e.what()),
                        Dialogs::vbExclamation, AppTitle);
    }
    try {
        SaveFilterSettings();
    } catch (const platform::Error& e) {
        Dialogs::MsgBox(QStringLiteral("The settings could not be saved: ") + e.description,
                        Dialogs::vbExclamation, AppTitle);
    }

    platform::Guarded("modStation::ExitApplication", [] { QCoreApplication::processEvents(); });
    // A window closed earlier in the walk may take others with it.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : platform::LoadedWindows())
        windows.append(w);
    for (int i = windows.size() - 1; i >= 0; --i) {
        platform::Guarded("modStation::ExitApplication", [&] {
            if (windows[i])
                windows[i]->close();
            QCoreApplication::processEvents();
        });
    }
    platform::Guarded("modStation::ExitApplication", [] {
        if (g_hooks.SkinOff)
            g_hooks.SkinOff();
    });
    SuppressFaultDialog();
    platform::EndProcess();
}

} // namespace modStation
