/*
 * Wires start-up to the station file, the two windows and the skin engine through small callbacks,
 * and brings the main window forward on request.
 */
#include "mainwindow/programhooks.h"

#include "app/globals.h"
#include "app/modstation.h"
#include "catalogue/station.h"
#include "mainwindow/frmstations.h"
#include "recorder/frmqv.h"
#include "skins/modappskin.h"

namespace mainwindow {

void InstallProgramHooks()
{
    modStation::StartupHooks hooks;
    hooks.LoadStations = [] { modStation::LoadStations(); };
    hooks.SaveStations = [] { modStation::SaveStations(); };
    // Reads the flag at the time of the call, not its value at installation.
    hooks.StationsChanged = [] { return StationsChanged; };
    hooks.LoadMainWindow = []() -> QWidget* { return new FrmStations(); };
    hooks.LoadRecordingWindow = []() -> QWidget* { return new FrmQV(); };
    ModAppSkin::InstallStartupHooks(hooks);
    modStation::SetStartupHooks(hooks);
    FrmQV::SetMainWindowShower(&ShowMainWindow);
}

void ShowMainWindow()
{
    QWidget* w = FrmStationsInstance;
    if (!w)
        return;
    // Clears only the minimized bit, so a maximized window comes back maximized.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace mainwindow
