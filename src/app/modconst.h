#pragma once
// Folder and file routines.
#include <QString>

namespace modConst {

// The per-user data folder ($XDG_DATA_HOME/PelmoQuorvane/), with a trailing
// "/"; computed afresh on each call. Empty when no home can be found.
QString GetDataFolder();
// GetDataFolder() followed by "Rec/" (not checked for existence).
QString RecordingsFolder();
// True for an existing regular file that is not hidden (name starting with ".").
bool FileExists(const QString& path);
// True for an existing folder.
bool IsFolder(const QString& path);
// Creates every missing folder of the path (mode 0700 for new ones); an
// existing level is passed over; any other failure raises platform::Error
// (75 path/file access, 76 path not found).
void MakeDirs(const QString& path);

} // namespace modConst
