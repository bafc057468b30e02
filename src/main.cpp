// Quorvane: a catalogue of internet radio stations that plays and records
// their streams.
#include "app/modstation.h"
#include "mainwindow/programhooks.h"
#include "platform/fonts.h"
#include "platform/keystate.h"
#include "platform/power.h"
#include "scheduler/systemdbackend.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    // The command line is the program's own: Qt is given the program name
    // only, so no word of it (a station name holding "-reverse", say) is
    // ever taken for one of Qt's options.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    char programName[] = "quorvane";
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
    int qtArgc = 1;

    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    fonts::EnsureRegistered();
    // Which Shift and Ctrl keys are held, for the main window's buttons.
    KeyState::Install();

    // The only place the real power service is created. QUORVANE_POWER_LOG
    // names a file that receives the requests instead (end-to-end runs);
    // under a test (QUORVANE_TEST) the real service is never used.
    const QString powerLog = qEnvironmentVariable("QUORVANE_POWER_LOG");
    const platform::PowerChoice power =
        platform::ChoosePowerService(powerLog, qEnvironmentVariableIsSet("QUORVANE_TEST"));
    if (power == platform::PowerChoice::Refused)
        std::fputs("quorvane: QUORVANE_TEST is set without QUORVANE_POWER_LOG: power off and hibernate are "
                   "refused\n",
                   stderr);
    platform::SetPowerService(platform::MakePowerService(power, powerLog));
    // Likewise the only place scheduled tasks reach the user's systemd; a
    // program started by a test never does (its scheduling is refused as
    // when systemd is missing).
    if (qEnvironmentVariableIsSet("QUORVANE_TEST"))
        std::fputs("quorvane: QUORVANE_TEST is set: scheduled tasks are refused\n", stderr);
    else
        scheduler::SetSystemctlRunner(scheduler::MakeSystemctlRunner());

    mainwindow::InstallProgramHooks();
    if (!modStation::Main(args))
        return 0;
    return app.exec();
}
