#pragma once
// Helpers of the demos and screenshot tools: running the event loop for a
// while, and saving a picture of a window.
#include <QString>

class QWidget;

namespace qvtest {

// Runs the event loop for ms milliseconds.
void Pump(int ms);

// Saves a picture of a top-level window: the screen's copy of it where the
// platform gives one (under Xvfb), else the window drawn by itself
// (offscreen). False, with a message on standard error, when it cannot be
// saved.
bool SaveWindowShot(QWidget* window, const QString& path);

} // namespace qvtest
