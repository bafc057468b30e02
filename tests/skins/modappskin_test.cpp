#include "app/globals.h"
#include "app/modstation.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "skins/cskinparam.h"
#include "skins/modappskin.h"
#include "skins/skinengine.h"
#include "support/skins_helpers.h"
#include "support/testenv.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// QFile::copy doesn't overwrite, so a repeated call in the same test leaves the first copy in
// place and still returns its path.
QString ShippedInProgramFolder()
{
    const QString dest = qvtest::ProgramFolder() + "/Pelmora.urf";
    QFile::copy(skinstest::ShippedSkinPath(), dest);
    return dest;
}

// The palette is shared by the whole application, which makes this colour a quick sign of which
// skin is applied.
QColor WindowColour() { return QApplication::palette().color(QPalette::Window); }

} // namespace

TEST(SkinGlue, FreshStartUsesTheShippedSkinAndStoresItsFullPath)
{
    const QString path = ShippedInProgramFolder();
    EXPECT_TRUE(ModAppSkin::SkinInit());
    EXPECT_TRUE(ModAppSkin::SkinActive);
    EXPECT_EQ(ModAppSkin::SkinFile, path);
    // Neither setting existed before this start; a successful start writes both.
    EXPECT_EQ(GetConfig("AppSkinOn"), "True");
    EXPECT_EQ(GetConfig("AppSkinFile"), path);
    EXPECT_EQ(WindowColour(), QColor(0xdd, 0xe3, 0xec));
}

TEST(SkinGlue, StoredSkinFileIsUsedAndASecondInitDoesNothing)
{
    ShippedInProgramFolder();
    const QString mine = skinstest::WriteFile(qvtest::Home() + "/mine.urf", skinstest::MinimalSkin());
    SaveConfig("AppSkinFile", mine);
    ASSERT_TRUE(ModAppSkin::SkinInit());
    EXPECT_EQ(ModAppSkin::SkinFile, mine);
    EXPECT_EQ(WindowColour(), QColor(0x10, 0x20, 0x30));
    // Changing the setting would show up in SkinFile if the second call read it again.
    SaveConfig("AppSkinFile", "");
    EXPECT_TRUE(ModAppSkin::SkinInit()); // already active: left as it is
    EXPECT_EQ(ModAppSkin::SkinFile, mine);
}

TEST(SkinGlue, AppSkinOnDecidesWhetherInitStartsASkin)
{
    struct Case {
        const char* value;
        bool starts;
    };
    // Words are matched without regard to case, and numbers count too: 0 is off, -1 is on.
    const Case cases[] = {{"False", false}, {"fALSE", false}, {"0", false},
                          {"TRUE", true},   {"true", true},   {"-1", true}};
    for (const Case& c : cases) {
        // A skin left active by the round before would make SkinInit return at once and hide the
        // effect of the new value.
        ModAppSkin::SkinOff();
        ShippedInProgramFolder();
        SaveConfig("AppSkinOn", c.value);
        EXPECT_EQ(ModAppSkin::SkinInit(), c.starts) << c.value;
        EXPECT_EQ(skinengine::SkinApplied(), c.starts) << c.value;
        if (!c.starts) {
            // A start that is declined doesn't rewrite the text, so "fALSE" isn't turned into
            // "False".
            EXPECT_EQ(GetConfig("AppSkinOn"), c.value) << "left as it was";
        }
    }
}

TEST(SkinGlue, AppSkinOnThatIsNoBooleanIsAnError)
{
    ShippedInProgramFolder();
    SaveConfig("AppSkinOn", "maybe");
    try {
        // The conversion error leaves SkinInit as an exception, before any skin is started.
        ModAppSkin::SkinInit();
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, 13);
    }
    EXPECT_FALSE(ModAppSkin::SkinActive);
}

TEST(SkinGlue, MissingSkinFileChangesNothing)
{
    EXPECT_FALSE(ModAppSkin::SkinInit()); // no Pelmora.urf in the program folder
    EXPECT_FALSE(ModAppSkin::SkinActive);
    EXPECT_FALSE(qvtest::HasConfig("AppSkinOn"));
    EXPECT_FALSE(qvtest::HasConfig("AppSkinFile"));

    ModAppSkin::SkinOn(qvtest::Home() + "/nowhere.urf");
    ModAppSkin::SkinOn(qvtest::Home()); // a folder is no skin file
    EXPECT_FALSE(qvtest::HasConfig("AppSkinOn"));
    EXPECT_FALSE(skinengine::SkinApplied());
}

TEST(SkinGlue, RefusedFileSwitchesSkinningOffAndLeavesNoSkin)
{
    // Taken before the first skin, so that the later comparison is with the unskinned look and not
    // with the good skin.
    const QPalette before = QApplication::palette();
    const QString good = ShippedInProgramFolder();
    ModAppSkin::SkinOn(good);
    ASSERT_TRUE(ModAppSkin::SkinActive);
    const QString bad = skinstest::WriteFile(qvtest::ProgramFolder() + "/Broken.urf", "urf 1\nwindow = blue\n");
    // The good skin is active at this point. A refused file must remove it too and not leave the
    // old look in place.
    ModAppSkin::SkinOn(bad);
    EXPECT_FALSE(ModAppSkin::SkinActive);
    EXPECT_FALSE(skinengine::SkinApplied());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), before.color(QPalette::Window));
    EXPECT_EQ(GetConfig("AppSkinOn"), "False");
    EXPECT_EQ(GetConfig("AppSkinFile"), good); // the last accepted file stays stored
    // A later start does not try again.
    EXPECT_FALSE(ModAppSkin::SkinInit());
}

TEST(SkinGlue, OffAndDisable)
{
    const QPalette before = QApplication::palette();
    // Disable without a skin only stores the setting.
    ModAppSkin::SkinDisable();
    EXPECT_EQ(GetConfig("AppSkinOn"), "False");
    EXPECT_FALSE(qvtest::HasConfig("AppSkinFile"));

    const QString path = ShippedInProgramFolder();
    ModAppSkin::SkinOn(path);
    ASSERT_TRUE(ModAppSkin::SkinActive);
    EXPECT_EQ(GetConfig("AppSkinOn"), "True");
    ModAppSkin::SkinOff();
    EXPECT_FALSE(ModAppSkin::SkinActive);
    EXPECT_EQ(WindowColour(), before.color(QPalette::Window));
    EXPECT_EQ(GetConfig("AppSkinOn"), "True"); // off is not remembered

    ModAppSkin::SkinOn(path);
    ModAppSkin::SkinDisable();
    EXPECT_FALSE(ModAppSkin::SkinActive);
    EXPECT_EQ(WindowColour(), before.color(QPalette::Window));
    EXPECT_EQ(GetConfig("AppSkinOn"), "False");
}

TEST(SkinGlue, StartUpRunsTheSkinAndThemeHooks)
{
    ShippedInProgramFolder();
    SaveConfig("Theme", "0");
    modStation::StartupHooks hooks;
    // The hooks must be filled and handed to modStation before Main, because Main is what runs
    // them.
    ModAppSkin::InstallStartupHooks(hooks);
    modStation::SetStartupHooks(hooks);
    modStation::Main({});
    EXPECT_TRUE(ModAppSkin::SkinActive);
    ASSERT_TRUE(SkinParam);
    EXPECT_EQ(SkinParam->Theme(), 0);
    EXPECT_EQ(SkinParam->BackColor(), 0xE0E0E0u);
    // An empty list shows that no hook ended in an error message.
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
    modStation::Hooks().SkinOff();
    EXPECT_FALSE(skinengine::SkinApplied());
}

TEST(SkinGlue, StartUpFailsOnAnAppSkinOnThatIsNoBoolean)
{
    SaveConfig("AppSkinOn", "perhaps");
    modStation::StartupHooks hooks;
    ModAppSkin::InstallStartupHooks(hooks);
    modStation::SetStartupHooks(hooks);
    // Here the type mismatch doesn't reach the caller: Main turns it into one message box that
    // carries the error number and text.
    modStation::Main({});
    ASSERT_EQ(Dialogs::ShownBoxes().size(), 1);
    EXPECT_EQ(Dialogs::ShownBoxes()[0].text, "Main Error: 13 : Type mismatch");
    EXPECT_EQ(Dialogs::ShownBoxes()[0].title, "Quorvane about to Terminate!");
}
