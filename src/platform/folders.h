#pragma once
// Where the program's files live.
#include <QString>

namespace platform {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
QString XdgDataHome();
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
QString XdgConfigHome();

// The program folder (where the sample recordings, skin file and animation
// are): the executable's folder when it holds the program files (build
// tree), else <prefix>/share/quorvane found relative to the executable.
// No trailing "/".
QString ProgramFolder();
// Tests point the program folder somewhere else; an empty text restores the
// real one.
void SetProgramFolderOverride(const QString& folder);

// The running program's absolute path (what a scheduled task starts).
QString ExecutablePath();
// Tests name another program; an empty text restores the real one.
void SetExecutablePathOverride(const QString& path);

} // namespace platform
