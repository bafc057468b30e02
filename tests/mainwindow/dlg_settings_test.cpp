/*
 * Runs the settings dialog through its command and checks how the trim command moves between the
 * text box, the global TrimMP3Tool and the stored configuration. Each showing is driven by a
 * script that edits, clicks or presses keys, and the outcome is compared afterwards. The global
 * and the stored value are checked separately, because a change has to reach both or neither.
 */
#include "app/globals.h"
#include "app/modstation.h"
#include "controls/candybutton.h"
#include "mainwindow/dialogcommands.h"
#include "mainwindow/frmsettings.h"
#include "platform/dialogs.h"
#include "support/skins_helpers.h"

#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void Click(QWidget* w) { skinstest::ClickAt(w, w->rect().center()); }

// Shows the settings dialog as the Settings button does, with a script.
void ShowSettings(std::function<void(FrmSettings&)> script)
{
    // The function is captured by value, so the queued script owns its copy. Callers' lambdas
    // still refer to their own locals, which works because the script runs before ShowSettings
    // returns.
    Dialogs::PushDialogScript([script](QDialog& d) { script(static_cast<FrmSettings&>(d)); });
    MainDialogs::cmdSettings(QIcon());
}

} // namespace

TEST(Settings, EachShowingLoadsTheCurrentCommandAndOkStoresTheEditedOne)
{
    TrimMP3Tool = QStringLiteral("first %MP3FILE%");
    QString shown;
    ShowSettings([&](FrmSettings& d) { shown = d.txtTrimMP3->text(); });
    EXPECT_EQ(shown, "first %MP3FILE%");
    ASSERT_EQ(Dialogs::ShownDialogs().size(), 1);
    EXPECT_EQ(Dialogs::ShownDialogs()[0].className, "FrmSettings");
    EXPECT_EQ(Dialogs::ShownDialogs()[0].title, "Settings");

    // Changing the global between showings exposes a stale text box: without a reload it would
    // still read "first %MP3FILE%".
    TrimMP3Tool = QStringLiteral("second");
    ShowSettings([&](FrmSettings& d) {
        shown = d.txtTrimMP3->text();
        d.txtTrimMP3->setText(QStringLiteral("mine --in %MP3FILE%"));
        Click(d.cmdOk);
    });
    EXPECT_EQ(shown, "second") << "the same dialog, loaded afresh";
    EXPECT_EQ(Dialogs::ShownDialogs()[1].result, int(QDialog::Accepted));
    EXPECT_EQ(TrimMP3Tool, "mine --in %MP3FILE%");
    EXPECT_EQ(GetConfig("TrimMP3Tool"), "mine --in %MP3FILE%");
}

TEST(Settings, DefaultIsWrittenAtOnceAndCancelDoesNotTakeItBack)
{
    TrimMP3Tool = QStringLiteral("mine");
    SaveConfig("TrimMP3Tool", "mine");
    bool openAfterDefault = false;
    QString boxAfterDefault;
    QString storedAfterDefault;
    ShowSettings([&](FrmSettings& d) {
        // This text must vanish twice over: the default button overwrites it in the box, and it
        // must not reach the configuration.
        d.txtTrimMP3->setText(QStringLiteral("typed, not kept"));
        Click(d.cmdSearch);
        // These values are taken before Cancel is clicked, which proves that the default was
        // stored by its own button while the dialog stayed open.
        openAfterDefault = d.isVisible();
        boxAfterDefault = d.txtTrimMP3->text();
        storedAfterDefault = GetConfig("TrimMP3Tool");
        Click(d.cmdCancel);
    });
    const QString def = modStation::DefaultTrimToolCommand();
    EXPECT_TRUE(openAfterDefault);
    EXPECT_EQ(boxAfterDefault, def);
    EXPECT_EQ(storedAfterDefault, def);
    EXPECT_EQ(Dialogs::ShownDialogs()[0].result, int(QDialog::Rejected));
    EXPECT_EQ(TrimMP3Tool, def);
    EXPECT_EQ(GetConfig("TrimMP3Tool"), def);
}

TEST(Settings, EscAndTheCloseBoxChangeNothing)
{
    // Esc on the dialog or on one of its controls, and the title bar's close box.
    const char* const targets[] = {"dialog", "txtTrimMP3", "cmdOk", "close box"};
    for (const char* target : targets) {
        TrimMP3Tool = QStringLiteral("kept");
        SaveConfig("TrimMP3Tool", "kept");
        bool closed = false;
        ShowSettings([&](FrmSettings& d) {
            d.txtTrimMP3->setText(QStringLiteral("edited"));
            const QString t = QString::fromLatin1(target);
            if (t == "close box") {
                d.close();
            } else {
                // The lookup goes by Qt object name, so these controls must keep object names
                // equal to the strings in the target list.
                QWidget* w = t == "dialog" ? static_cast<QWidget*>(&d) : d.findChild<QWidget*>(t);
                QTest::keyPress(w, Qt::Key_Escape);
                EXPECT_TRUE(d.isVisible()) << target << ": Esc acts when it is released";
                QTest::keyRelease(w, Qt::Key_Escape);
            }
            // Read inside the script, so it reports what the key or close call did, not the end of
            // the showing.
            closed = !d.isVisible();
        });
        EXPECT_TRUE(closed) << target;
        EXPECT_EQ(TrimMP3Tool, "kept") << target;
        EXPECT_EQ(GetConfig("TrimMP3Tool"), "kept") << target;
    }
}

TEST(Settings, EveryShowingIsCentredOnTheScreen)
{
    // The one dialog is loaded afresh each time, so a place the user gave
    // it last time is not kept. (A few pixels for the window frame.)
    QPoint offCentre[2];
    for (QPoint& offset : offCentre) {
        ShowSettings([&](FrmSettings& d) {
            offset = d.frameGeometry().center() - d.screen()->availableGeometry().center();
            // Moves the dialog well away before closing. If the position were kept, the second
            // offset would be near 150 + 90 = 240, far over the limit of 4.
            d.move(d.pos() + QPoint(150, 90));
            Click(d.cmdCancel);
        });
    }
    // Manhattan length adds both axes: an offset of (2, 2) gives 4 and passes, (3, 2) gives 5 and
    // fails.
    for (const QPoint& offset : offCentre)
        EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}
