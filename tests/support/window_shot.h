#pragma once
// Saving a picture of a window, for the screenshot tools.
#include <QString>

class QWidget;

namespace qvtest {

// Saves a picture of a top-level window: the screen's copy of it where the
// platform gives one (under Xvfb), else the window drawn by itself
// (offscreen). False, with a message on standard error, when it cannot be
// saved.
bool SaveWindowShot(QWidget* window, const QString& path);

} // namespace qvtest
