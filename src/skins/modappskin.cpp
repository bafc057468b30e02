#include "skins/modappskin.h"

#include "app/globals.h"
#include "app/modconst.h"
#include "app/modstation.h"
#include "platform/folders.h"
#include "platform/guard.h"
#include "platform/text.h"
#include "skins/cskinparam.h"
#include "skins/skinengine.h"

namespace ModAppSkin {

bool SkinActive = false;
QString SkinFile;

void SkinOn(const QString& path)
{
    // The engine is part of the program, so only the skin file can be
    // missing. Each step's failure is passed over.
    auto step = [](auto&& f) { platform::Guarded("ModAppSkin::SkinOn", f); };
    bool exists = false;
    step([&] { exists = modConst::FileExists(path); });
    if (!exists)
        return;
    int started = 0;
    step([&] { started = skinengine::SkinStart(path); });
    if (started != 0) {
        SkinActive = true;
        SkinFile = path;
        step([&] { SaveConfig(QStringLiteral("AppSkinOn"), QStringLiteral("True")); });
        step([&] { SaveConfig(QStringLiteral("AppSkinFile"), path); });
    } else {
        SkinActive = false;
        step([&] { SaveConfig(QStringLiteral("AppSkinOn"), QStringLiteral("False")); });
    }
}

bool SkinInit()
{
    const bool on = platform::CBoolText(GetConfig(QStringLiteral("AppSkinOn"), QStringLiteral("True")));
    // An active skin is kept, so a second call does not load the file again.
    if (on && !SkinActive) {
        QString file = GetConfig(QStringLiteral("AppSkinFile"), QString());
        if (file.isEmpty())
            file = platform::ProgramFolder() + QStringLiteral("/Pelmora.urf");
        SkinActive = false;
        SkinOn(file);
    }
    return SkinActive;
}

void SkinOff()
{
    if (SkinActive) {
        platform::Guarded("ModAppSkin::SkinOff", [&] { skinengine::SkinRemove(); });
        SkinActive = false;
    }
}

void SkinDisable()
{
    SkinOff();
    SaveConfig(QStringLiteral("AppSkinOn"), QStringLiteral("False"));
}

void InstallStartupHooks(modStation::StartupHooks& hooks)
{
    hooks.SkinInit = [] { SkinInit(); };
    hooks.SkinOff = [] { SkinOff(); };
    hooks.CreateSkinParam = [] { CreateSkinParam(); };
}

} // namespace ModAppSkin
