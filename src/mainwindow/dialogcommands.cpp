/*
 * Each command gives its dialog the caller's icon and runs it modally. The settings dialog is one
 * shared object that outlives the call, while the skin and about boxes live on the stack for a
 * single showing. Only the skin command has results to apply here.
 */
#include "mainwindow/dialogcommands.h"

#include "mainwindow/frmabout.h"
#include "mainwindow/frmsettings.h"
#include "mainwindow/frmskin2.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "skins/cskinparam.h"
#include "skins/modappskin.h"

namespace MainDialogs {

void cmdSettings(const QIcon& icon)
{
    FrmSettings& dialog = FrmSettingsInstance();
    dialog.setWindowIcon(icon);
    Dialogs::ExecModal(dialog);
}

void cmdSkin(const QIcon& icon, const std::function<void()>& SetSkinParam)
{
    // Copies of the results, since the dialog is destroyed at the end of the block, before the
    // theme and skin are applied.
    bool wasCancel = false;
    int32_t theme = 0;
    QString skinFile;
    {
        FrmSkin2 FrmSkin2Instance;
        FrmSkin2Instance.setWindowIcon(icon);
        FrmSkin2Instance.setWindowTitle(QStringLiteral("Select a Skin"));
        Dialogs::ExecModal(FrmSkin2Instance);
        wasCancel = FrmSkin2Instance.WasCancel;
        theme = FrmSkin2Instance.Theme;
        skinFile = FrmSkin2Instance.SkinFileSelected;
    }
    if (wasCancel)
        return;
    if (SkinParam)
        SkinParam->SetTheme(theme);
    // An empty function is allowed; the window is then not recoloured.
    if (SetSkinParam)
        SetSkinParam();
    if (!skinFile.isEmpty())
        ModAppSkin::SkinOn(platform::ProgramFolder() + QLatin1Char('/') + skinFile);
    else
        ModAppSkin::SkinDisable();
}

void cmdAbout(const QIcon& icon)
{
    frmAbout about;
    about.setWindowIcon(icon);
    Dialogs::ExecModal(about);
    about.setWindowIcon(QIcon());
}

} // namespace MainDialogs
