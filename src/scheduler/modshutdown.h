#pragma once
// Powering off and hibernating after a recording stops.
#include <QString>
#include <cstdint>

namespace modShutdown {

struct OSVersionSummary {
    int32_t Platform = 0;    // 0 other, 1 9x family, 2 NT family
    int32_t VersionKind = 0; // 0 unknown, 1 95, 2 98, 3 Me, 4 NT 4 or older, 5 2000, 6 XP or later
    int32_t Build = 0;
    QString VersionText;     // "major.minor"
};

OSVersionSummary GetOSVersion();
void EnableShutdownPrivilege(bool enable);
// flags 8 powers off; force adds 4. True when the system accepted.
bool ShutDownWindows(uint32_t flags, bool force);
// True when the suspend succeeded; false when refused or not offered.
bool Hibernate(int32_t hibernate, bool force, bool disableWake);

} // namespace modShutdown
