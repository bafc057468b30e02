/*
 * Sorts the reported system version into a platform and a kind, which decide how a power request
 * is made. Shutdown needs a privilege on platform 2, and hibernation is refused for some kinds
 * before the system is asked.
 */
#include "scheduler/modshutdown.h"
#include "platform/power.h"

namespace modShutdown {

OSVersionSummary GetOSVersion()
{
    const platform::VersionRecord v = platform::GetVersionRecord();
    OSVersionSummary s;
    s.Build = v.build;
    s.VersionText = QStringLiteral("%1.%2").arg(v.major).arg(v.minor);
    switch (v.platformId) {
    case 1:
        s.Platform = 1;
        // Minor 10 gives kind 2 and minor 90 gives kind 3; the major number plays no part.
        s.VersionKind = v.minor == 0 ? 1 : v.minor == 10 ? 2 : v.minor == 90 ? 3 : 0;
        break;
    case 2:
        s.Platform = 2;
        // Version 5.0 gives 5, while 5.1 and 10.0 both give 6.
        s.VersionKind = v.major < 5 ? 4 : (v.major == 5 && v.minor == 0) ? 5 : 6;
        break;
    default:
        s.Platform = 0;
        s.VersionKind = 0;
        break;
    }
    return s;
}

void EnableShutdownPrivilege(bool enable) { platform::Power().AdjustShutdownPrivilege(enable); }

bool ShutDownWindows(uint32_t flags, bool force)
{
    if (force)
        flags |= platform::EWX_FORCE;
    bool ok = false;
    if (GetOSVersion().Platform == 2) {
        // The privilege is held only around the call, and is dropped whether or not the call
        // succeeded.
        EnableShutdownPrivilege(true);
        ok = platform::Power().ExitWindows(flags, 0);
        EnableShutdownPrivilege(false);
    } else {
        ok = platform::Power().ExitWindows(flags, 0);
    }
    return ok;
}

bool Hibernate(int32_t hibernate, bool force, bool disableWake)
{
    const int kind = GetOSVersion().VersionKind;
    if (kind == 0 || kind == 1 || kind == 4)
        return false;
    return platform::Power().SetSuspendState(hibernate != 0, force, disableWake);
}

} // namespace modShutdown
