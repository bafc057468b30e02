#pragma once
// Start-up, shut-down and the settings they read and write.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace modStation {

// What start-up and shut-down call in the parts of the program built on top
// of this one. main.cpp fills them in; a missing entry is a step this build
// does not have (it is passed over).
struct StartupHooks {
    std::function<void()> SkinInit;          // start the skin engine when the settings say so
    std::function<void()> SkinOff;           // remove the skin
    std::function<void()> CreateSkinParam;   // create the theme object and load its setting
    std::function<void()> LoadStations;      // read the station file
    std::function<void()> SaveStations;      // write the station file
    std::function<bool()> StationsChanged;   // the catalogue needs saving
    std::function<QWidget*()> LoadMainWindow;      // create (load) the main window, not shown
    std::function<QWidget*()> LoadRecordingWindow; // create the command-line recording window
};
void SetStartupHooks(const StartupHooks& hooks);
StartupHooks& Hooks();

// The starter catalogue in the program folder: a station file that a first
// start copies into the data folder when that has none. Its name is not the
// shipped list's "Stations.txt", so no start ever takes it over.
QString StarterCatalogueName();

// The default trim-tool command.
QString DefaultTrimToolCommand();

// The entry point: runs the start-up steps. args are the program's
// arguments without the program name. Returns true when windows are open
// and the event loop should run.
bool Main(const QStringList& args);
// Saves what changed, closes every window (most recent first) and ends the
// process. Runs once; later calls return at once.
void ExitApplication();

// True when the command line asks for a recording from the command line:
// its first word is one of the recording switches.
bool SelectsCommandMode(const QString& commandArgs);

QString DefaultTrimTool();
void SaveFilterSettings();
void InitWmpStateNames();
void SuppressFaultDialog();
void LogDebug(const QString& text);

// Tests watch the progress texts and run start-up and shut-down again.
void SetLogDebugObserver(std::function<void(const QString&)> observer);
void ResetForTests();
// Replaces the delete of a shipped station list after its takeover (true
// when deleted); an empty function restores the real one.
void SetShippedListRemoverForTests(std::function<bool(const QString&)> remove);

} // namespace modStation
