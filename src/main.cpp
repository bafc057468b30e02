// Quorvane: a catalogue of internet radio stations that plays and records
// their streams.
#include "app/modstation.h"
#include "catalogue/station.h"
#include "platform/fonts.h"
#include "platform/power.h"
#include "recorder/frmqv.h"
#include "skins/modappskin.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    // Keep the command line as given, before Qt takes its own options out.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    fonts::EnsureRegistered();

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

    modStation::StartupHooks hooks;
    hooks.LoadStations = [] { modStation::LoadStations(); };
    hooks.SaveStations = [] { modStation::SaveStations(); };
    hooks.StationsChanged = [] { return StationsChanged; };
    hooks.LoadRecordingWindow = []() -> QWidget* { return new FrmQV(); };
    ModAppSkin::InstallStartupHooks(hooks);
    modStation::SetStartupHooks(hooks);

    if (!modStation::Main(args))
        return 0;
    return app.exec();
}
