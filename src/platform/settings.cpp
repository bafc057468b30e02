/*
 * Reads and writes one text value per call, each call opening the INI file anew. Both directions
 * take the path from SettingsFilePath, so reader and writer agree on the file.
 */
#include "platform/settings.h"
#include "platform/error.h"
#include "platform/folders.h"

#include <QDir>
#include <QSettings>

namespace platform {

QString SettingsFilePath(const QString& app)
{
    return XdgConfigHome() + QLatin1Char('/') + app + QLatin1Char('/') + app + QStringLiteral(".conf");
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s(SettingsFilePath(app), QSettings::IniFormat);
    s.beginGroup(section);
    const QVariant v = s.value(key);
    // A stored empty text counts as valid and is returned; only an absent key gives the default.
    if (!v.isValid())
        return defaultValue;
    return v.toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    const QString path = SettingsFilePath(app);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(section);
    s.setValue(key, value);
    s.endGroup();
    // Syncing here makes the status read next cover the write itself.
    s.sync();
    if (s.status() != QSettings::NoError)
        Raise(ErrPathFileAccess, QStringLiteral("Cannot write the settings file ") + path);
}

} // namespace platform
