#pragma once
// The environment every test runs in.
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace qvtest {

// Offscreen platform, 96 DPI, Fusion style, fake audio sink, QUORVANE_TEST
// and QUORVANE_POWER_LOG. Call before the application object exists.
void PinEnvironment();

// Before each test: a fresh temporary HOME with XDG_DATA_HOME and
// XDG_CONFIG_HOME inside it, QUORVANE_POWER_LOG naming power.log in it (so
// every process the test starts logs its power requests there), an empty
// temporary program folder, scripted dialogs, a fake shell, no key held, a
// recording process end, the real clock, and the reset functions registered
// with OnEachTest.
class FreshHomeListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo&) override;
};

// The current test's temporary home and program folder.
QString Home();
QString ProgramFolder();
QString DataHome();   // $XDG_DATA_HOME
QString ConfigHome(); // $XDG_CONFIG_HOME

// Registers a function run before every test (resetting a module's state).
void OnEachTest(std::function<void()> fn);

// Runs the event loop until pred() is true or timeoutMs passes; returns pred().
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 5000);
// Runs the event loop for ms milliseconds.
void Pump(int ms);

// Whether the program's settings hold the key (in its settings section).
bool HasConfig(const QString& key);

} // namespace qvtest
