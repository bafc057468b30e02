#pragma once
// Ending the process at once, after settings and files are flushed.
// Tests replace the ending with a handler that records it.
#include <functional>

namespace platform {

// Runs the flush callbacks, then ends the process with exit code 0 (or
// calls the installed handler instead).
void EndProcess();
// Work to do right before the process ends (flushing open files).
void AddFlushCallback(std::function<void()> fn);
void SetEndHandler(std::function<void()> handler);
int EndProcessCount();
void ResetTerminator();

} // namespace platform
