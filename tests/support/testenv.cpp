/*
 * Separates tests from each other and from the user's own files and settings. PinEnvironment sets
 * process-wide variables once; OnTestStart then makes a new home, points the environment at it,
 * puts the platform layer into its test state and runs the functions registered with OnEachTest.
 * OnTestEnd deletes that home. The path functions all derive from g_home, which is set only while
 * a test runs.
 */
#include "support/testenv.h"

#include "app/globals.h"
#include "app/modstation.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/guard.h"
#include "platform/keystate.h"
#include "platform/power.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/terminator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

namespace qvtest {

namespace {
std::unique_ptr<QTemporaryDir> g_home;
// A static inside the function is built on first use, so OnEachTest also works from a static
// initialiser that runs before this file's own.
std::vector<std::function<void()>>& Resets()
{
    static std::vector<std::function<void()>> r;
    return r;
}
} // namespace

void PinEnvironment()
{
    // Qt reads these while the application object is built, so setting them later has no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_STYLE_OVERRIDE", "Fusion");
    // A sink already named by the caller is kept. With sync=true the fake sink follows the clock,
    // so playback takes real time.
    if (qEnvironmentVariableIsEmpty("QUORVANE_GST_AUDIO_SINK"))
        qputenv("QUORVANE_GST_AUDIO_SINK", "fakesink sync=true");
    if (qEnvironmentVariableIsEmpty("QUORVANE_GST_VIDEO_SINK"))
        qputenv("QUORVANE_GST_VIDEO_SINK", "fakesink sync=true");
    // No test, and no program a test starts, may reach the real power
    // service: the program refuses it under QUORVANE_TEST, and every process
    // started from here logs its requests (each test names its own file).
    qputenv("QUORVANE_TEST", "1");
    qputenv("QUORVANE_POWER_LOG", (QDir::tempPath() + QStringLiteral("/quorvane-test-power.log")).toLocal8Bit());
}

void FreshHomeListener::OnTestStart(const ::testing::TestInfo&)
{
    g_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qvtest-XXXXXX"));
    const QString home = g_home->path();
    QDir(home).mkpath(QStringLiteral(".local/share"));
    QDir(home).mkpath(QStringLiteral(".config"));
    QDir(home).mkpath(QStringLiteral("program"));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("QUORVANE_SYSTEMD_UNIT_DIR", (home + QStringLiteral("/.config/systemd/user")).toLocal8Bit());
    qputenv("QUORVANE_POWER_LOG", (home + QStringLiteral("/power.log")).toLocal8Bit());
    platform::SetProgramFolderOverride(home + QStringLiteral("/program"));
    Dialogs::SetScripted(true);
    Dialogs::ResetScript();
    Shell::SetFake(true);
    Shell::ResetCalls();
    KeyState::ResetForTests();
    platform::ResetTerminator();
    // Set after ResetTerminator, so that the reset cannot undo it.
    platform::SetEndHandler([] {});
    platform::Clock::SetInstance(nullptr);
    platform::SetPowerService(nullptr); // refuses everything
    platform::ResetVersionRecord();
    modStation::ResetForTests();
    modStation::SetStartupHooks({});
    modStation::SetLogDebugObserver({});
    platform::SetDebugLogObserver({});
    // A swallowed error that is not the program's own is a fault: it fails
    // the running test.
    platform::SetUnexpectedErrorHook([](const QString& where, const QString& what) {
        // ADD_FAILURE marks the test as failed but lets it run on.
        ADD_FAILURE() << "unexpected error swallowed in " << where.toStdString() << ": " << what.toStdString();
    });
    // Runs last, in order of registration, so a function sees the new home and can override the
    // defaults above.
    for (auto& fn : Resets())
        fn();
}

void FreshHomeListener::OnTestEnd(const ::testing::TestInfo&)
{
    // Pending events run while the folder still exists, since their handlers may use files in it.
    QCoreApplication::processEvents();
    g_home.reset();
}

QString Home() { return g_home ? g_home->path() : QString(); }
QString ProgramFolder() { return Home() + QStringLiteral("/program"); }
QString DataHome() { return Home() + QStringLiteral("/.local/share"); }
QString ConfigHome() { return Home() + QStringLiteral("/.config"); }

// A function stays registered for the whole run; registering it twice runs it twice.
void OnEachTest(std::function<void()> fn) { Resets().push_back(std::move(fn)); }

bool WaitFor(const std::function<bool()>& pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        // Asks once more, so that a condition met by the last round of events still counts.
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending; the sleep keeps the loop from
        // spinning.
        QThread::msleep(1);
    }
    return true;
}

void Pump(int ms)
{
    QDeadlineTimer deadline(ms);
    // With ms at 0 the deadline has already passed and no events run.
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

bool HasConfig(const QString& key)
{
    QSettings s(platform::SettingsFilePath(QLatin1String(kSettingsApp)), QSettings::IniFormat);
    s.beginGroup(QLatin1String(kSettingsSection));
    return s.contains(key);
}

} // namespace qvtest
