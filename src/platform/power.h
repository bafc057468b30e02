#pragma once
// Powering the machine off and hibernating it, behind a small service so
// that nothing but the program itself (main.cpp) ever reaches the real
// thing. Until main.cpp installs a service, every request is refused.
//
// main.cpp picks the service from its environment: QUORVANE_POWER_LOG names
// a file that receives the requests instead; without it the real service is
// used, except when QUORVANE_TEST is set (every test and every process a
// test starts has it): then every request is refused.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace platform {

// The system's version record (what the program sees of it).
struct VersionRecord {
    bool ok = true;
    int platformId = 2; // NT family
    int major = 6;
    int minor = 1;
    int build = 7601;
};
VersionRecord GetVersionRecord();
// Tests report other systems; nullptr-like reset with ResetVersionRecord.
void SetVersionRecord(const VersionRecord& record);
void ResetVersionRecord();

// Flags of a shut-down request.
enum ExitFlags : uint32_t { EWX_LOGOFF = 0, EWX_SHUTDOWN = 1, EWX_REBOOT = 2, EWX_FORCE = 4, EWX_POWEROFF = 8 };

class PowerService {
public:
    virtual ~PowerService() = default;
    // Turns the right to shut the machine down on or off for this process.
    virtual void AdjustShutdownPrivilege(bool enable) = 0;
    // A shut-down request; true when the system accepted it.
    virtual bool ExitWindows(uint32_t flags, uint32_t reason) = 0;
    // Suspend (hibernate true: to disk); true when it succeeded.
    virtual bool SetSuspendState(bool hibernate, bool force, bool disableWake) = 0;
};

// The current service (refuses everything until one is installed).
PowerService& Power();
void SetPowerService(std::unique_ptr<PowerService> service);

enum class PowerChoice { Real, Logged, Refused };
// Which service a program with this environment runs with.
PowerChoice ChoosePowerService(const QString& powerLog, bool testing);
// The service of that choice (the log file for Logged).
std::unique_ptr<PowerService> MakePowerService(PowerChoice choice, const QString& powerLog);

// The real service: systemd-logind over the system bus.
std::unique_ptr<PowerService> MakeLogindPowerService();
// Writes each request as a line to a file instead of acting on it
// (QUORVANE_POWER_LOG, for end-to-end runs of the real program).
std::unique_ptr<PowerService> MakeLoggingPowerService(const QString& logFile);

// Records every call; answers with the results set.
class FakePowerService : public PowerService {
public:
    void AdjustShutdownPrivilege(bool enable) override;
    bool ExitWindows(uint32_t flags, uint32_t reason) override;
    bool SetSuspendState(bool hibernate, bool force, bool disableWake) override;

    QStringList calls; // "privilege on", "exit 12 0", "suspend 1 1 0", ...
    bool exitResult = true;
    bool suspendResult = true;
};

} // namespace platform
