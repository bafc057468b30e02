/*
 * Gives the process-wide values their storage and routes settings through one fixed application
 * and section; the window pointers are QPointers, so each turns null by itself when its window is
 * destroyed.
 */
#include "app/globals.h"
#include "platform/settings.h"

QString AppTitle;
QString DataFolder;
QString CommandArgs;
bool CommandMode = false;
QString TrimMP3Tool;
QString OptGenre, OptCategory, OptType, OptRating;
QString PlayStateNames[16];
QPointer<QWidget> FrmStationsInstance;
QPointer<QWidget> FrmQVInstance;

QString GetConfig(const QString& key, const QString& defaultValue)
{
    return platform::GetSetting(QLatin1String(kSettingsApp), QLatin1String(kSettingsSection), key, defaultValue);
}

void SaveConfig(const QString& key, const QString& value)
{
    platform::SaveSetting(QLatin1String(kSettingsApp), QLatin1String(kSettingsSection), key, value);
}
