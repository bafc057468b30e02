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
#include "support/testenv.h"
#include "support/window_shot.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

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
    qvtest::WaitFor([] { return false; }, settle); // lets the window settle
    if (!qvtest::SaveWindowShot(window, out))
        return 1;
    std::printf("saved %s (%dx%d)\n", qPrintable(out), window->width(), window->height());
    std::fflush(stdout);
    std::_Exit(0); // no shut-down: the station file stays as it was
}
