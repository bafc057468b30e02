/*
 * Counts each request to end, runs the flush callbacks in the order they were added, then hands
 * over to the end handler or leaves the process.
 */
#include "platform/terminator.h"

#include "platform/guard.h"

#include <unistd.h>
#include <cstdio>
#include <vector>

namespace platform {

namespace {
std::function<void()> g_handler;
std::vector<std::function<void()>> g_flush;
int g_count = 0;
int g_exitCode = 0;
} // namespace

void AddFlushCallback(std::function<void()> fn) { g_flush.push_back(std::move(fn)); }
void SetEndHandler(std::function<void()> handler) { g_handler = std::move(handler); }
int EndProcessCount() { return g_count; }
void SetExitCode(int code) { g_exitCode = code; }
int ExitCode() { return g_exitCode; }
// The end handler stays installed.
void ResetTerminator()
{
    g_count = 0;
    g_exitCode = 0;
    g_flush.clear();
}

void EndProcess()
{
    ++g_count;
    for (auto& fn : g_flush) {
        platform::Guarded("platform::EndProcess", [&] { fn(); });
    }
    // With a handler EndProcess returns to its caller, which must cope with running on.
    if (g_handler) {
        g_handler();
        return;
    }
    // _exit skips static destructors, exit handlers and the flushing of stdio buffers, so buffered
    // output has to be written here first.
    std::fflush(nullptr);
    _exit(g_exitCode);
}

} // namespace platform
