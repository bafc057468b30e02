#pragma once
// What the main window's Settings, Skin and About buttons do: each shows its
// dialog modally with the main window's icon and applies the result. The
// main window passes what they need of it.
#include <QIcon>
#include <functional>

namespace MainDialogs {

// The one settings dialog; it writes what it changes itself.
void cmdSettings(const QIcon& icon);

// The skin dialog, titled "Select a Skin". Unless it was cancelled with
// Esc: the chosen theme goes to the theme object (SkinParam.SetTheme), then
// SetSkinParam recolours the main window, then the chosen skin file of the
// program folder is started, or skinning is switched off when none was
// chosen.
void cmdSkin(const QIcon& icon, const std::function<void()>& SetSkinParam);

// A new about box for one showing.
void cmdAbout(const QIcon& icon);

} // namespace MainDialogs
