#include "platform/power.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDateTime>
#include <QFile>

namespace platform {

namespace {
VersionRecord g_version;

class RefusingPower : public PowerService {
public:
    void AdjustShutdownPrivilege(bool) override {}
    bool ExitWindows(uint32_t, uint32_t) override { return false; }
    bool SetSuspendState(bool, bool, bool) override { return false; }
};

// The pointer is created on first use and is never null, because SetPowerService puts a refusing
// service in place of a null one. It is returned by reference so that SetPowerService can swap the
// object itself.
std::unique_ptr<PowerService>& Current()
{
    static std::unique_ptr<PowerService> s = std::make_unique<RefusingPower>();
    return s;
}

class LogindPower : public PowerService {
public:
    // Rights are granted by the system's policy for the logged-in user;
    // there is nothing to switch on in the process.
    void AdjustShutdownPrivilege(bool) override {}

    // Flags are tested bit by bit and power-off wins over reboot: 12 (force and power off) sends
    // PowerOff, 6 (force and reboot) sends Reboot, 10 (power off and reboot) sends PowerOff. The
    // reason is not passed on.
    bool ExitWindows(uint32_t flags, uint32_t) override
    {
        const uint32_t action = flags & ~uint32_t(EWX_FORCE);
        if (action & (EWX_POWEROFF | EWX_SHUTDOWN))
            return Call(QStringLiteral("PowerOff"));
        if (action & EWX_REBOOT)
            return Call(QStringLiteral("Reboot"));
        return false; // logging off is not offered
    }

    bool SetSuspendState(bool hibernate, bool, bool) override
    {
        const QString method = hibernate ? QStringLiteral("Hibernate") : QStringLiteral("Suspend");
        // Ask first: a machine without swap to resume from answers "na".
        const QDBusMessage can = Message(QStringLiteral("Can") + method);
        const QDBusMessage answer = QDBusConnection::systemBus().call(can, QDBus::Block, 10000);
        // Only a plain "yes" goes ahead; an error reply, a timeout or any other answer counts as
        // refusal. The empty check must stand before constFirst(), which needs an element.
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty() ||
            answer.arguments().constFirst().toString() != QLatin1String("yes"))
            return false;
        return Call(method);
    }

private:
    static QDBusMessage Message(const QString& method)
    {
        return QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), method);
    }

    // Blocks the calling thread for up to ten seconds. A bus error or timeout comes back as
    // another message type and so gives false.
    static bool Call(const QString& method)
    {
        QDBusMessage msg = Message(method);
        msg << false; // not interactive: no authentication prompt
        const QDBusMessage reply = QDBusConnection::systemBus().call(msg, QDBus::Block, 10000);
        return reply.type() == QDBusMessage::ReplyMessage;
    }
};

class LoggingPower : public PowerService {
public:
    explicit LoggingPower(QString file) : file_(std::move(file)) {}
    void AdjustShutdownPrivilege(bool enable) override
    {
        Write(enable ? QStringLiteral("privilege on") : QStringLiteral("privilege off"));
    }
    bool ExitWindows(uint32_t flags, uint32_t reason) override
    {
        return Write(QStringLiteral("exit %1 %2").arg(flags).arg(reason));
    }
    bool SetSuspendState(bool hibernate, bool force, bool disableWake) override
    {
        return Write(QStringLiteral("suspend %1 %2 %3").arg(int(hibernate)).arg(int(force)).arg(int(disableWake)));
    }

private:
    // Opens and closes the file on each call, so earlier lines stay and each new one is flushed
    // when f goes out of scope.
    bool Write(const QString& line)
    {
        QFile f(file_);
        if (!f.open(QIODevice::Append | QIODevice::Text))
            return false;
        return f.write((line + QLatin1Char('\n')).toUtf8()) > 0;
    }
    QString file_;
};
} // namespace

VersionRecord GetVersionRecord() { return g_version; }
void SetVersionRecord(const VersionRecord& record) { g_version = record; }
void ResetVersionRecord() { g_version = VersionRecord(); }

PowerService& Power() { return *Current(); }
// Replacing the service destroys the old one, so a reference obtained earlier from Power() must
// not be used afterwards.
void SetPowerService(std::unique_ptr<PowerService> service)
{
    Current() = service ? std::move(service) : std::make_unique<RefusingPower>();
}

PowerChoice ChoosePowerService(const QString& powerLog, bool testing)
{
    if (!powerLog.isEmpty())
        return PowerChoice::Logged;
    return testing ? PowerChoice::Refused : PowerChoice::Real;
}

std::unique_ptr<PowerService> MakePowerService(PowerChoice choice, const QString& powerLog)
{
    switch (choice) {
    case PowerChoice::Real:
        return MakeLogindPowerService();
    case PowerChoice::Logged:
        return MakeLoggingPowerService(powerLog);
    case PowerChoice::Refused:
        break;
    }
    return std::make_unique<RefusingPower>();
}

std::unique_ptr<PowerService> MakeLogindPowerService() { return std::make_unique<LogindPower>(); }
std::unique_ptr<PowerService> MakeLoggingPowerService(const QString& logFile)
{
    return std::make_unique<LoggingPower>(logFile);
}

void FakePowerService::AdjustShutdownPrivilege(bool enable)
{
    calls << (enable ? QStringLiteral("privilege on") : QStringLiteral("privilege off"));
}
bool FakePowerService::ExitWindows(uint32_t flags, uint32_t reason)
{
    calls << QStringLiteral("exit %1 %2").arg(flags).arg(reason);
    return exitResult;
}
bool FakePowerService::SetSuspendState(bool hibernate, bool force, bool disableWake)
{
    calls << QStringLiteral("suspend %1 %2 %3").arg(int(hibernate)).arg(int(force)).arg(int(disableWake));
    return suspendResult;
}

} // namespace platform
