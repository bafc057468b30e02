#pragma once
// Starting and removing the skin, and the settings that remember it.
#include <QString>

namespace modStation {
struct StartupHooks;
}

namespace ModAppSkin {

// A skin file has been accepted and is applied.
extern bool SkinActive;
// The path of the skin file last accepted.
extern QString SkinFile;

// Starts the skin engine on a skin file. A missing file changes nothing.
// Accepted: SkinActive, SkinFile, "True" under AppSkinOn and the path under
// AppSkinFile. Refused: SkinActive cleared, "False" under AppSkinOn, and
// the program is left unskinned.
void SkinOn(const QString& path);
// Start-up: when AppSkinOn (default "True") is true and no skin is active,
// starts the skin file AppSkinFile, or "Pelmora.urf" in the program folder
// when that is empty. An AppSkinOn that is neither a boolean text nor a
// number raises error 13. Returns SkinActive.
bool SkinInit();
// Removes an active skin.
void SkinOff();
// SkinOff, then "False" under AppSkinOn.
void SkinDisable();

// Fills start-up's SkinInit, SkinOff and CreateSkinParam entries.
void InstallStartupHooks(modStation::StartupHooks& hooks);

} // namespace ModAppSkin
