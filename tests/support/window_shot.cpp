#include "support/window_shot.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <cstdio>

namespace qvtest {

void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

bool SaveWindowShot(QWidget* window, const QString& path)
{
    QImage shot;
    if (QScreen* screen = window->screen())
        shot = screen->grabWindow(window->winId()).toImage();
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
