// The event-boundary guard and the modal-dialog seam.
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "platform/terminator.h"

#include <QDialog>
#include <QStringList>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(Guard, ProgramErrorsAreLoggedAndSwallowed)
{
    QStringList log;
    platform::SetDebugLogObserver([&](const QString& t) { log << t; });
    EXPECT_TRUE(platform::Guarded("Test.ok", [] {}));
    EXPECT_FALSE(platform::Guarded("Test.fails", [] { platform::Raise(53); }));
    // One entry for two calls: the one that succeeded logged nothing.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QLatin1String("Test.fails")));
    EXPECT_TRUE(log[0].contains(QLatin1String("53")));
    EXPECT_TRUE(log[0].contains(QLatin1String("File not found")));
}

TEST(Guard, OtherErrorsReachTheUnexpectedHook)
{
    QStringList seen;
    platform::SetUnexpectedErrorHook([&](const QString& where, const QString& what) { seen << where + QLatin1Char('|') + what; });
    EXPECT_FALSE(platform::Guarded("Test.logic", [] { throw std::logic_error("broken"); }));
    EXPECT_FALSE(platform::Guarded("Test.int", [] { throw 42; }));
    EXPECT_FALSE(platform::Guarded("Test.platform", [] { platform::Raise(9); }));
    // Two entries for three calls: the error from Raise goes the program-error way and does not
    // reach this hook.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QStringLiteral("Test.logic|broken"));
    // A thrown int carries no message text, so only the place is checked.
    EXPECT_TRUE(seen[1].startsWith(QLatin1String("Test.int|")));
}

TEST(Guard, TheTestMainFailsATestThatSwallowsAFault)
{
    // The macro passes only if the statement causes exactly one non-fatal failure with this text.
    // The test sets no hook of its own, so it relies on the one already installed when it starts.
    EXPECT_NONFATAL_FAILURE(platform::Guarded("Test.fault", [] { throw std::runtime_error("oops"); }),
                            "unexpected error swallowed in Test.fault: oops");
}

TEST(Guard, EndingTheProcessRunsEveryFlushAfterAFailingOne)
{
    QStringList log, ran;
    platform::SetDebugLogObserver([&](const QString& t) { log << t; });
    // Callbacks run in the order they were added. The error ends only this one, after "settings"
    // was noted, and the next still runs; the log line names the number 61.
    platform::AddFlushCallback([&] { ran << "settings"; platform::Raise(61); });
    platform::AddFlushCallback([&] { ran << "files"; });
    platform::EndProcess();
    platform::ResetTerminator(); // the callbacks see this test's locals
    EXPECT_EQ(ran, QStringList({"settings", "files"}));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QLatin1String("platform::EndProcess: abandoned after error 61")));
}

TEST(ModalSeam, ScriptAnswersTheShownDialog)
{
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Settings"));
    bool wasVisible = false;
    // The script has to be queued before ExecModal, which does not return until the dialog is
    // closed. It runs once the dialog is on screen, as wasVisible shows.
    Dialogs::PushDialogScript([&](QDialog& d) {
        wasVisible = d.isVisible();
        d.accept();
    });
    EXPECT_EQ(Dialogs::ExecModal(dlg), int(QDialog::Accepted));
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_EQ(Dialogs::ShownDialogs().size(), 1);
    EXPECT_EQ(Dialogs::ShownDialogs()[0].className, QStringLiteral("QDialog"));
    EXPECT_EQ(Dialogs::ShownDialogs()[0].title, QStringLiteral("Settings"));
    EXPECT_EQ(Dialogs::ShownDialogs()[0].result, int(QDialog::Accepted));
}

TEST(ModalSeam, UnansweredDialogsAreRejectedNotLeftOpen)
{
    QDialog a, b;
    Dialogs::PushDialogScript([](QDialog&) {}); // leaves it open
    EXPECT_EQ(Dialogs::ExecModal(a), int(QDialog::Rejected));
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(Dialogs::ExecModal(b), int(QDialog::Rejected)); // no script at all
    EXPECT_FALSE(b.isVisible());
    // Both dialogs are recorded, whether a script ran for them or not.
    EXPECT_EQ(Dialogs::ShownDialogs().size(), 2);
}
