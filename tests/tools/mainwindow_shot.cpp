// Starts the program as a normal run does (its own start-up hooks, the build
// tree's program folder; data folder and settings from the environment) and
// saves a picture of the main window once it shows.
//
//   mainwindow_shot <out.png> [settle ms]
//
// Run it under xvfb-run with a fresh HOME holding a station file and a
// Theme setting to see the window in each theme.
#include "app/globals.h"
#include "app/modstation.h"
#include "mainwindow/programhooks.h"
#include "platform/folders.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mainwindow_shot <out.png> [settle ms]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int settle = argc > 2 ? std::max(0, std::atoi(argv[2])) : 1500;
    char* qtArgv[] = {argv[0], nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    fonts::EnsureRegistered();

    platform::SetProgramFolderOverride(QStringLiteral(QV_TEST_BIN_DIR));
    mainwindow::InstallProgramHooks();
    if (!modStation::Main({}) || !FrmStationsInstance) {
        std::fprintf(stderr, "the main window did not open\n");
        return 1;
    }
    QWidget* window = FrmStationsInstance;
    Pump(settle);
    QImage shot;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        shot = screen->grabWindow(window->winId()).toImage();
    if (shot.isNull() || shot.size() != window->size())
        shot = window->grab().toImage();
    QDir().mkpath(QFileInfo(out).absolutePath());
    if (!shot.save(out)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(out));
        return 1;
    }
    std::printf("saved %s (%dx%d)\n", qPrintable(out), shot.width(), shot.height());
    std::fflush(stdout);
    std::_Exit(0); // no shut-down: the station file stays as it was
}
