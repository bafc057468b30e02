/*
 * Checks which power requests modShutdown passes on and what it reports back. Most tests put a
 * version record or a service into the shared platform state, call modShutdown and compare the
 * recorded calls. The remaining ones cover the service that logs to a file, the choice of service
 * and the environment given to child processes. As service and record are global, a test has to
 * set what it depends on before the call.
 */
#include "platform/power.h"
#include "scheduler/modshutdown.h"
#include "support/testenv.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// The platform owns the fake; the returned pointer is for reading its calls and ends with the next
// SetPowerService.
platform::FakePowerService* InstallFake()
{
    auto fake = std::make_unique<platform::FakePowerService>();
    auto* raw = fake.get();
    platform::SetPowerService(std::move(fake));
    return raw;
}
} // namespace

TEST(Power, ForcedPowerOffOnTheNtFamilyWrapsThePrivilege)
{
    auto* fake = InstallFake();
    fake->exitResult = false; // refused: the privilege is still switched off
    EXPECT_FALSE(modShutdown::ShutDownWindows(8, true));
    // The request 8 goes out as 12, so 4 has been added. The order matters: the privilege must be
    // on before the exit call and off after it, even on refusal.
    EXPECT_EQ(fake->calls, (QStringList{"privilege on", "exit 12 0", "privilege off"}));
}

TEST(Power, OtherFamiliesCallWithoutThePrivilege)
{
    auto* fake = InstallFake();
    platform::SetVersionRecord({true, 1, 4, 10, 2222});
    EXPECT_TRUE(modShutdown::ShutDownWindows(8, false));
    EXPECT_EQ(fake->calls, QStringList{"exit 8 0"});
}

TEST(Power, HibernateOnlyWhereTheVersionOffersIt)
{
    // Platform and version decide together. On platform 1, 4.10 passes while 4.0 and 4.50 do not,
    // so a plain "at least" test would be wrong.
    struct { int pid, major, minor; bool calls; } cases[] = {
        {2, 6, 1, true}, {2, 5, 0, true}, {1, 4, 10, true}, {1, 4, 0, false}, {2, 4, 0, false}, {0, 4, 0, false},
        {1, 4, 50, false},
    };
    for (const auto& c : cases) {
        // A new fake per case keeps the calls of earlier cases out of the compare.
        auto* fake = InstallFake();
        platform::SetVersionRecord({true, c.pid, c.major, c.minor, 1});
        EXPECT_EQ(modShutdown::Hibernate(1, true, false), c.calls) << c.pid << " " << c.major << "." << c.minor;
        EXPECT_EQ(fake->calls, c.calls ? QStringList{"suspend 1 1 0"} : QStringList{});
    }
}

TEST(Power, VersionSummary)
{
    platform::SetVersionRecord({true, 2, 5, 1, 2600});
    const auto v = modShutdown::GetOSVersion();
    EXPECT_EQ(v.Platform, 2);
    EXPECT_EQ(v.VersionKind, 6);
    EXPECT_EQ(v.Build, 2600);
    EXPECT_EQ(v.VersionText, "5.1");
    platform::SetVersionRecord({true, 1, 4, 90, 3000});
    EXPECT_EQ(modShutdown::GetOSVersion().VersionKind, 3);
    // Platform 3 is not a known one and is reported as 0.
    platform::SetVersionRecord({true, 3, 1, 0, 1});
    EXPECT_EQ(modShutdown::GetOSVersion().Platform, 0);
}

TEST(Power, WithoutAnInstalledServiceEverythingIsRefused)
{
    EXPECT_FALSE(modShutdown::ShutDownWindows(8, true));
    EXPECT_FALSE(modShutdown::Hibernate(1, true, false));
}

TEST(Power, LoggingServiceWritesTheRequests)
{
    const QString log = qvtest::Home() + "/power.log";
    platform::SetPowerService(platform::MakeLoggingPowerService(log));
    EXPECT_TRUE(modShutdown::ShutDownWindows(8, true));
    EXPECT_TRUE(modShutdown::Hibernate(1, true, false));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "privilege on\nexit 12 0\nprivilege off\nsuspend 1 1 0\n");
}

TEST(Power, ProgramServiceFromTheEnvironment)
{
    using C = platform::PowerChoice;
    // A log path wins whatever the second argument says; that argument matters once the path is
    // empty.
    EXPECT_EQ(platform::ChoosePowerService("/tmp/power.log", false), C::Logged);
    EXPECT_EQ(platform::ChoosePowerService("/tmp/power.log", true), C::Logged);
    EXPECT_EQ(platform::ChoosePowerService("", true), C::Refused);
    EXPECT_EQ(platform::ChoosePowerService("", false), C::Real);

    platform::SetPowerService(platform::MakePowerService(C::Refused, QString()));
    EXPECT_FALSE(modShutdown::ShutDownWindows(8, true));
    EXPECT_FALSE(modShutdown::Hibernate(1, true, false));
}

TEST(Power, EveryProcessATestStartsCarriesAPowerLog)
{
    QProcess env;
    env.start(QStringLiteral("/usr/bin/env"), QStringList());
    ASSERT_TRUE(env.waitForFinished(5000));
    const QByteArray out = env.readAllStandardOutput();
    // The variable may be the first line of the output, with no line break before it.
    EXPECT_TRUE(out.contains("\nQUORVANE_TEST=") || out.startsWith("QUORVANE_TEST="));
    EXPECT_TRUE(out.contains("QUORVANE_POWER_LOG=" + (qvtest::Home() + "/power.log").toLocal8Bit() + "\n"));
}
