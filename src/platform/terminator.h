#pragma once
// Ending the process at once, after settings and files are flushed.
// Tests replace the ending with a handler that records it.
#include <functional>

namespace platform {

// Runs the flush callbacks, then ends the process with the exit code set
// (0 unless SetExitCode changed it), or calls the installed handler instead.
void EndProcess();
// The status the process ends with (a command-line run that failed sets 1).
void SetExitCode(int code);
int ExitCode();
// Work to do right before the process ends (flushing open files).
void AddFlushCallback(std::function<void()> fn);
void SetEndHandler(std::function<void()> handler);
int EndProcessCount();
void ResetTerminator();

} // namespace platform
