#pragma once
// Process-wide values every window reads, created at start-up.
#include <QPointer>
#include <QString>
#include <QWidget>

extern QString AppTitle;          // "Quorvane"
extern QString DataFolder;        // per-user data folder, trailing "/"
extern QString CommandArgs;       // the command line, blanks trimmed
extern bool CommandMode;          // one recording window, no main window
extern QString TrimMP3Tool;       // the trim-tool command
extern QString OptGenre, OptCategory, OptType, OptRating; // main window filters
extern QString PlayStateNames[16];
extern QPointer<QWidget> FrmStationsInstance; // the main window
extern QPointer<QWidget> FrmQVInstance;       // the command-line recording window

// Settings store address.
inline const char* const kSettingsApp = "PelmoQuorvane";
inline const char* const kSettingsSection = "CONFIG";
QString GetConfig(const QString& key, const QString& defaultValue = QString());
void SaveConfig(const QString& key, const QString& value);
