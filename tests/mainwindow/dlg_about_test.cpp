/*
 * Drives the About dialog through its real command with a script queued beforehand, then checks
 * the results once the command returns. The script copies what it sees into locals, so the later
 * checks need no live dialog.
 */
#include "app/globals.h"
#include "mainwindow/dialogcommands.h"
#include "mainwindow/frmabout.h"
#include "platform/dialogs.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

TEST(AboutBox, ShowsTitleAndTheBuildsThreeNumberVersionAndCloses)
{
    AppTitle = QStringLiteral("Quorvane");
    QPixmap red(32, 32);
    red.fill(Qt::red);
    QString title, heading, version;
    bool iconShown = false;
    Dialogs::PushDialogScript([&](QDialog& dialog) {
        auto& d = static_cast<frmAbout&>(dialog);
        title = d.windowTitle();
        heading = d.Label1[0]->text();
        version = d.lblVersion->text();
        // Pixel (16, 16) is the middle of the 32 by 32 pixmap, so a blank or differently coloured
        // image fails here.
        iconShown = d.Image1->pixmap().toImage().pixelColor(16, 16) == QColor(Qt::red);
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    });
    MainDialogs::cmdAbout(QIcon(red));
    EXPECT_EQ(title, "About");
    EXPECT_EQ(heading, "Quorvane");
    EXPECT_EQ(version, QStringLiteral("Version: " QV_PROJECT_VERSION));
    // Three dotted numbers must fill the whole rest: "Version: 1.2.3" matches, "Version: 1.2" does
    // not.
    EXPECT_TRUE(QRegularExpression(R"(^Version: \d+\.\d+\.\d+$)").match(version).hasMatch()) << version.toStdString();
    EXPECT_TRUE(iconShown);
    ASSERT_EQ(Dialogs::ShownDialogs().size(), 1);
    EXPECT_EQ(Dialogs::ShownDialogs()[0].result, int(QDialog::Accepted)) << "closed by its button";
}
