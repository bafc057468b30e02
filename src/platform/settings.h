#pragma once
// Per-user settings: text values addressed by application, section and key.
// Stored in an INI file $XDG_CONFIG_HOME/<app>/<app>.conf, one group per
// section, synced after each write.
#include <QString>

namespace platform {

QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
// The file that holds an application's settings.
QString SettingsFilePath(const QString& app);

} // namespace platform
