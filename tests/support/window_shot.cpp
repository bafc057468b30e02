/*
 * Grabs the window as an image, creates the target folder and writes the file in the format its
 * suffix names.
 */
#include "support/window_shot.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>

namespace qvtest {

bool SaveWindowShot(QWidget* window, const QString& path)
{
    QImage shot;
    if (QScreen* screen = window->screen())
        shot = screen->grabWindow(window->winId()).toImage();
    // At a pixel ratio of 2, a 200 x 100 window may grab as 400 x 200.
    if (shot.isNull() || shot.size() != window->size())
        shot = window->grab().toImage();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!shot.save(path)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace qvtest
