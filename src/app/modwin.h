#pragma once
#include <QString>
#include <QStringList>

namespace modWin {

// Starts a program with an argument list (no shell); true when it started.
// The verb and show command are accepted for the callers' sake: a program is
// always opened, with a normal window.
bool ShellRun(const QString& file, const QString& verb, const QStringList& parameters,
              const QString& folder, int showCommand);

// The version family table: 1 Windows 95, 2 98, 3 Me, 4 NT 4, 5 2000,
// 6 XP / Server 2003, 7 NT 6.x, 0 other (or when the query failed).
int WindowsVersionFromRecord(bool queryOk, int platformId, int major, int minor);
// The family of the version record the system reports (this system reports
// itself as the NT family, version 6).
int GetWindowsVersion();

} // namespace modWin
