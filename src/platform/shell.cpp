/*
 * Opens web links and folders through the desktop and starts programs detached, each call checking
 * its target before anything is launched. Faking is process-wide state: while it is on, calls are
 * appended to a shared list that tests read back, and nothing is started.
 */
#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace Shell {

namespace {
bool g_fake = false;
bool g_fakeRun = true;
QVector<Call> g_calls;
} // namespace

void SetFake(bool on) { g_fake = on; }
bool Fake() { return g_fake; }
void SetFakeRunResult(bool ok) { g_fakeRun = ok; }
const QVector<Call>& Calls() { return g_calls; }
// Leaves the fake switch as it is; only the recorded calls and the Run result go back to their
// defaults.
void ResetCalls()
{
    g_calls.clear();
    g_fakeRun = true;
}

bool IsWebUrl(const QString& url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid())
        return false;
    const QString scheme = u.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

bool OpenUrl(const QString& url)
{
    if (!IsWebUrl(url))
        return false;
    // Comes after the URL check, so a test sees the same refusals as a real run and refused links
    // are not recorded.
    if (g_fake) {
        g_calls.append(Call{QStringLiteral("open"), url, {}});
        return true;
    }
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

bool OpenFolder(const QString& folder)
{
    const QFileInfo fi(folder);
    if (folder.isEmpty() || !fi.isAbsolute() || !fi.isDir())
        return false;
    // Resolves symbolic links and dot segments, so the recorded or opened path may differ from the
    // argument.
    const QString path = fi.canonicalFilePath();
    if (g_fake) {
        g_calls.append(Call{QStringLiteral("folder"), path, {}});
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool Run(const QString& program, const QStringList& args, const QString& workingDir)
{
    // Unlike the two openers, the fake answers before the file check, so tests can name programs
    // that do not exist.
    if (g_fake) {
        g_calls.append(Call{QStringLiteral("run"), program, args});
        return g_fakeRun;
    }
    // Only a name with a slash is checked here; a bare name such as "vlc" is left to the PATH
    // search of startDetached.
    const QFileInfo fi(program);
    if (program.contains(QLatin1Char('/')) && !(fi.isFile() && fi.isExecutable()))
        return false;
    return QProcess::startDetached(program, args, workingDir);
}

} // namespace Shell
