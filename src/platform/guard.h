#pragma once
// The program's debug log, and the one guard for the places where an
// operation is abandoned on error: event handlers, slots, timers and paints
// that must not let an exception reach Qt's event loop.
//
// A platform::Error is an expected failure (the operation gives up, as the
// runtime would); it is written to the debug log. Anything else is a fault
// of the program: it is logged too and handed to the unexpected-error hook,
// which the test main uses to fail the running test.
#include <QString>
#include <exception>
#include <functional>

namespace platform {

// Writes one line to the program's debug log (Qt's logging, category
// "quorvane", standard error unless the user's logging rules silence it).
void DebugLog(const QString& text);
// Tests may watch the debug log; an empty function stops watching.
void SetDebugLogObserver(std::function<void(const QString&)> observer);

// Called for every swallowed error that is not a platform::Error, with the
// guard's place and the error's text. Empty: only the log line.
void SetUnexpectedErrorHook(std::function<void(const QString& where, const QString& what)> hook);

// Logs the error in flight (call inside a catch block only).
void ReportSwallowed(const char* where) noexcept;

// Runs f; an exception of any kind is reported and swallowed. True when f
// returned normally.
template <class F>
bool Guarded(const char* where, F&& f) noexcept
{
    try {
        f();
        return true;
    } catch (...) {
        ReportSwallowed(where);
        return false;
    }
}

} // namespace platform
