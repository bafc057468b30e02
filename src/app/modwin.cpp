/*
 * Starts programs through the platform layer and turns the system's version record into a small
 * family number, keeping the mapping as a pure function apart from the query that feeds it.
 */
#include "app/modwin.h"
#include "platform/power.h"
#include "platform/shell.h"

namespace modWin {

bool ShellRun(const QString& file, const QString& /*verb*/, const QStringList& parameters,
              const QString& folder, int /*showCommand*/)
{
    if (file.isEmpty())
        return false;
    return Shell::Run(file, parameters, folder);
}

// Platform 2 at 5.1 gives 6 and at 5.0 gives 5; platform 1 at 4.10 gives 2, since just the minors
// 0 and 90 have numbers of their own there.
int WindowsVersionFromRecord(bool queryOk, int platformId, int major, int minor)
{
    if (!queryOk)
        return 0;
    if (platformId == 2) {
        if (major == 6)
            return 7;
        if (major == 5)
            return minor >= 1 ? 6 : 5;
        if (major == 4)
            return 4;
        return 0;
    }
    if (platformId == 1) {
        if (major == 4) {
            if (minor == 90)
                return 3;
            if (minor == 0)
                return 1;
            return minor > 0 ? 2 : 0;
        }
        if (major > 4)
            return 2;
        return 0;
    }
    return 0;
}

int GetWindowsVersion()
{
    const platform::VersionRecord v = platform::GetVersionRecord();
    return WindowsVersionFromRecord(v.ok, v.platformId, v.major, v.minor);
}

} // namespace modWin
