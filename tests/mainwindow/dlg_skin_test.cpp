/*
 * Drives the skin dialog with synthetic clicks and keys, first on its own and then through the
 * Skin button's handler. The dialog hands its outcome over in Theme, SkinFileSelected and
 * WasCancel, and the stored "Theme" setting is checked beside them. The SkinCommand tests queue a
 * script that acts as the user while cmdSkin runs, then look at the theme, the skin state and the
 * point at which the recolour callback came. Skin files are put into the program folder before a
 * dialog is built, since its list is expected to show them from the start.
 */
#include "app/globals.h"
#include "controls/candybutton.h"
#include "mainwindow/dialogcommands.h"
#include "mainwindow/frmskin2.h"
#include "platform/dialogs.h"
#include "skins/cskinparam.h"
#include "skins/modappskin.h"
#include "support/skins_helpers.h"
#include "support/testenv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void Click(QWidget* w) { skinstest::ClickAt(w, w->rect().center()); }

QStringList Entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QString ShippedSkinInProgramFolder()
{
    // QFile::copy never overwrites, so this counts on a program folder without a Pelmora.urf.
    const QString path = qvtest::ProgramFolder() + "/Pelmora.urf";
    QFile::copy(skinstest::ShippedSkinPath(), path);
    return path;
}

void SelectSkin(FrmSkin2& d, const QString& name)
{
    const auto found = d.List1->findItems(name, Qt::MatchExactly);
    // A failed ASSERT leaves only this helper: the selection stays as it was and the calling test
    // runs on.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    d.List1->setCurrentItem(found.front());
}

} // namespace

TEST(SkinDialog, StoredThemeOutsideTheListOpensOnPaleBlue)
{
    struct Case {
        const char* stored; // nullptr: no setting
        int selected;
    };
    // The fractions fit rounding with halves going to the even number: "0.6" gives 1, "0.5" gives
    // 0, and "1.5" gives 2, which is outside the two entries and so falls back to 0. "1abc" counts
    // by its leading number. The nullptr case has to stay first, because a setting saved by one
    // case is still there for the next.
    const Case cases[] = {{nullptr, 0}, {"0", 0},   {"1", 1},    {"2", 0},   {"-5", 0},  {"0.6", 1},
                          {"1.5", 0},   {"0.5", 0}, {"1abc", 1}, {"abc", 0}, {"1e12", 0}};
    for (const Case& c : cases) {
        if (c.stored)
            SaveConfig("Theme", c.stored);
        FrmSkin2 d;
        EXPECT_EQ(d.cmbTheme->currentIndex(), c.selected) << (c.stored ? c.stored : "none");
        EXPECT_EQ(d.Theme, c.selected) << (c.stored ? c.stored : "none");
        ASSERT_EQ(d.cmbTheme->count(), 2);
        EXPECT_EQ(d.cmbTheme->itemText(0), "Pale Blue");
        EXPECT_EQ(d.cmbTheme->itemText(1), "Black Night");
    }
}

TEST(SkinDialog, OffersTheSkinFilesOfTheProgramFolderAfterNoSkin)
{
    {
        // The empty folder has to be looked at before the files below are written.
        FrmSkin2 empty;
        EXPECT_EQ(Entries(empty.List1), QStringList{"{no skin}"});
        EXPECT_EQ(empty.List1->currentRow(), 0);
    }
    const QString folder = qvtest::ProgramFolder();
    for (const char* name : {"b.urf", "A.urf", "c.URF", "notes.txt", "urf", ".hidden.urf"})
        skinstest::WriteFile(folder + "/" + name, skinstest::MinimalSkin());
    QDir(folder).mkdir("folder.urf");
    FrmSkin2 d;
    // The extension matches in any case and the order ignores case. Left out are the other
    // extension, the bare "urf", the hidden file and the folder whose name ends in .urf.
    EXPECT_EQ(Entries(d.List1), (QStringList{"{no skin}", "A.urf", "b.urf", "c.URF"}));
    EXPECT_EQ(d.List1->currentRow(), 0);
    EXPECT_TRUE(d.SkinFileSelected.isEmpty());
}

TEST(SkinDialog, AcceptingTakesThemeAndSkinAndWritesTheTheme)
{
    skinstest::WriteFile(qvtest::ProgramFolder() + "/a.urf", skinstest::MinimalSkin());
    skinstest::WriteFile(qvtest::ProgramFolder() + "/b.urf", skinstest::MinimalSkin());
    // OK and a double click in the list accept alike.
    for (const bool byDoubleClick : {false, true}) {
        // Puts the setting back, so that the "1" written by the first pass cannot satisfy the
        // check in the second.
        SaveConfig("Theme", "0");
        FrmSkin2 d;
        d.show();
        d.cmbTheme->setCurrentIndex(1);
        SelectSkin(d, "b.urf");
        if (byDoubleClick) {
            QWidget* vp = d.List1->viewport();
            // The row's position is taken before any mouse event, while the dialog is certainly
            // still open.
            const QPoint at = d.List1->visualItemRect(d.List1->currentItem()).center();
            skinstest::ClickAt(vp, at);
            skinstest::DoubleClick(vp, at);
            skinstest::Release(vp, at);
        } else {
            Click(d.cmdOk);
        }
        EXPECT_EQ(d.result(), int(QDialog::Accepted)) << byDoubleClick;
        EXPECT_FALSE(d.WasCancel);
        EXPECT_EQ(d.Theme, 1);
        EXPECT_EQ(d.SkinFileSelected, "b.urf");
        EXPECT_EQ(GetConfig("Theme"), "1");
    }
    // "{no skin}" gives an empty choice, and so does a list with nothing selected.
    for (const bool noneSelected : {false, true}) {
        FrmSkin2 d;
        d.show();
        // clearSelection removes the highlight but keeps the current item, so the two passes
        // differ in the selection alone.
        if (noneSelected)
            d.List1->clearSelection();
        Click(d.cmdOk);
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        EXPECT_TRUE(d.SkinFileSelected.isEmpty()) << noneSelected;
    }
}

TEST(SkinDialog, EscInTheListOrTheDialogCancelsAndWritesNothing)
{
    skinstest::WriteFile(qvtest::ProgramFolder() + "/a.urf", skinstest::MinimalSkin());
    for (const bool inList : {true, false}) {
        FrmSkin2 d;
        d.show();
        d.cmbTheme->setCurrentIndex(1);
        SelectSkin(d, "a.urf");
        // The cast gives both branches a common type; a list pointer and a dialog pointer do not
        // convert to each other.
        QWidget* target = inList ? static_cast<QWidget*>(d.List1) : &d;
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << inList;
        EXPECT_EQ(d.result(), int(QDialog::Rejected));
        EXPECT_TRUE(d.WasCancel);
        EXPECT_TRUE(d.SkinFileSelected.isEmpty());
        // The box was moved to 1, but Theme keeps the 0 that a missing setting gives.
        EXPECT_EQ(d.Theme, 0);
        EXPECT_FALSE(qvtest::HasConfig("Theme"));
    }
}

TEST(SkinDialog, EscThatClosesTheThemeDropDownLeavesTheDialogOpen)
{
    FrmSkin2 d;
    QWidget* popupList = d.cmbTheme->view(); // the drop-down exists before the dialog shows
    d.show();
    d.cmbTheme->showPopup();
    ASSERT_TRUE(popupList->isVisible());
    // Press and release are sent apart because the press already closes the drop-down; keyClick
    // would send both to the popup's list.
    QTest::keyPress(popupList, Qt::Key_Escape);
    EXPECT_FALSE(popupList->isVisible());
    QTest::keyRelease(d.cmbTheme, Qt::Key_Escape); // the release reaches the box that has the focus again
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.WasCancel);
}

// Unlike Esc, this leaves WasCancel false, so a caller that tests only that flag goes on as if the
// dialog had been accepted, with the theme read at load and no skin.
TEST(SkinDialog, TitleBarCloseSetsNothing)
{
    skinstest::WriteFile(qvtest::ProgramFolder() + "/a.urf", skinstest::MinimalSkin());
    SaveConfig("Theme", "1");
    FrmSkin2 d;
    d.show();
    d.cmbTheme->setCurrentIndex(0);
    SelectSkin(d, "a.urf");
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.WasCancel);
    EXPECT_TRUE(d.SkinFileSelected.isEmpty());
    EXPECT_EQ(d.Theme, 1) << "as read at load";
    EXPECT_EQ(GetConfig("Theme"), "1");
}

// ---- the Skin button's side: what the main window does with the result ----

class SkinCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from a stored theme of 1, which makes a change to 0 visible.
        AppTitle = QStringLiteral("Quorvane");
        SaveConfig("Theme", "1");
        CreateSkinParam();
        skinFile = ShippedSkinInProgramFolder();
    }
    void TearDown() override { SkinParam.reset(); }

    // Runs the Skin button with a script for the dialog; records the order of
    // what happened as the main window would see it.
    void RunSkin(std::function<void(FrmSkin2&)> script)
    {
        // Queued before cmdSkin, since the dialog opens and ends inside that call. The cast relies
        // on the next scripted dialog being a FrmSkin2.
        Dialogs::PushDialogScript([script](QDialog& d) { script(static_cast<FrmSkin2&>(d)); });
        MainDialogs::cmdSkin(icon, [this] {
            // The text captures the state at the moment of the callback, so "theme 0 skin off"
            // proves that the theme was already set and the skin not yet started.
            calls << QStringLiteral("SetSkinParam theme %1 skin %2")
                         .arg(SkinParam->Theme())
                         .arg(ModAppSkin::SkinActive ? "on" : "off");
        });
    }

    // A null icon has cache key 0, the value iconKey starts with, so a real pixmap is needed for
    // the comparison to mean anything.
    QIcon icon = QIcon(QPixmap(16, 16));
    QString skinFile;
    QStringList calls;
};

TEST_F(SkinCommand, AcceptedChoiceSetsTheThemeThenRecoloursThenStartsTheSkin)
{
    QString title;
    qint64 iconKey = 0;
    RunSkin([&](FrmSkin2& d) {
        title = d.windowTitle();
        iconKey = d.windowIcon().cacheKey();
        d.cmbTheme->setCurrentIndex(0);
        SelectSkin(d, "Pelmora.urf");
        Click(d.cmdOk);
    });
    EXPECT_EQ(title, "Select a Skin");
    EXPECT_EQ(iconKey, icon.cacheKey());
    EXPECT_EQ(calls, QStringList{"SetSkinParam theme 0 skin off"});
    EXPECT_EQ(SkinParam->BackColor(), 0xE0E0E0u) << "Pale Blue";
    EXPECT_TRUE(ModAppSkin::SkinActive);
    EXPECT_EQ(ModAppSkin::SkinFile, skinFile);
    EXPECT_EQ(GetConfig("AppSkinOn"), "True");
    EXPECT_EQ(GetConfig("Theme"), "0");
}

TEST_F(SkinCommand, NoSkinSwitchesSkinningOff)
{
    ModAppSkin::SkinOn(skinFile);
    ASSERT_TRUE(ModAppSkin::SkinActive);
    RunSkin([&](FrmSkin2& d) { Click(d.cmdOk); });
    // The callback still sees the old skin on; skinning is switched off only after it.
    EXPECT_EQ(calls, QStringList{"SetSkinParam theme 1 skin on"});
    EXPECT_FALSE(ModAppSkin::SkinActive);
    EXPECT_EQ(GetConfig("AppSkinOn"), "False");
}

TEST_F(SkinCommand, EscLeavesThemeAndSkinAsTheyWere)
{
    ModAppSkin::SkinOn(skinFile);
    SkinParam->SetTheme(1);
    RunSkin([&](FrmSkin2& d) {
        d.cmbTheme->setCurrentIndex(0);
        SelectSkin(d, "{no skin}");
        QTest::keyClick(d.List1, Qt::Key_Escape);
    });
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(SkinParam->Theme(), 1);
    EXPECT_TRUE(ModAppSkin::SkinActive);
    EXPECT_EQ(GetConfig("AppSkinOn"), "True");
    EXPECT_EQ(GetConfig("Theme"), "1");
}

TEST_F(SkinCommand, TitleBarCloseAppliesTheStoredThemeAndSwitchesSkinningOff)
{
    ModAppSkin::SkinOn(skinFile);
    // Makes the running theme differ from the stored 1, so ending at 1 shows that the stored one
    // was applied.
    SkinParam->SetTheme(0);
    RunSkin([&](FrmSkin2& d) {
        // This selection has no effect: only accepting fills SkinFileSelected, and an empty choice
        // means no skin.
        SelectSkin(d, "Pelmora.urf");
        d.close();
    });
    EXPECT_EQ(calls, QStringList{"SetSkinParam theme 1 skin on"});
    EXPECT_EQ(SkinParam->Theme(), 1);
    EXPECT_FALSE(ModAppSkin::SkinActive);
}
