#pragma once
// Opening links, local folders and starting programs. Links open only when
// they are http or https addresses with a host; a local open shows an
// existing folder and nothing else; programs start from an argument list,
// never through a shell. In tests the calls are recorded instead.
#include <QString>
#include <QStringList>
#include <QVector>

namespace Shell {

// True for an http or https URL that names a host.
bool IsWebUrl(const QString& url);
// Opens a web address in the user's browser; false when refused or failed.
bool OpenUrl(const QString& url);
// Shows an existing local folder (absolute path) in the desktop's file
// manager; false for anything else: files and programs are never opened.
bool OpenFolder(const QString& folder);
// Starts a program detached with the given arguments; false when it cannot
// be started (missing file, not executable).
bool Run(const QString& program, const QStringList& args, const QString& workingDir = QString());

// ---- faking (tests) ----
struct Call {
    QString kind; // "open", "folder" or "run"
    QString target;
    QStringList args;
};
void SetFake(bool on);
bool Fake();
// Result the fake returns for Run (OpenUrl still refuses non-web links).
void SetFakeRunResult(bool ok);
const QVector<Call>& Calls();
void ResetCalls();

} // namespace Shell
