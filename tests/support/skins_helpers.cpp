/*
 * Supplies skin text and synthetic mouse input for widget tests, and resets skin state between
 * tests. Static initialisation installs a message filter and registers a reset with the test
 * environment. The mouse helpers funnel into one sender that delivers the event synchronously to
 * the given widget, so its handlers have run when the helper returns.
 */
#include "support/skins_helpers.h"

#include "controls/slidertip.h"
#include "skins/modappskin.h"
#include "skins/skinengine.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QWidget>
#include <QFile>
#include <QFileInfo>

namespace skinstest {

namespace {
// Null until static initialisation below stores the handler that was replaced; QuietHandler passes
// on to it whatever it does not drop.
QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform cannot raise windows and says so on every raise of
// the value tip; that line is noise in test output.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support raise()"))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Every test starts unskinned.
const bool g_registered = [] {
    g_previousHandler = qInstallMessageHandler(QuietHandler);
    // Can run before the globals of testenv.cpp are set up, because the list behind OnEachTest is
    // built on first use.
    qvtest::OnEachTest([] {
        skinengine::SkinRemove();
        ModAppSkin::SkinActive = false;
        ModAppSkin::SkinFile.clear();
        controls::CloseSliderTip();
    });
    return true;
}();
} // namespace

QByteArray MinimalSkin(const QByteArray& extraLines)
{
    (void)g_registered;
    QByteArray s = "urf 1\n"
                   "window = #102030\n"
                   "window-text = #a0b0c0\n"
                   "base = #010203\n"
                   "text = #fafbfc\n"
                   "button = #405060\n"
                   "button-text = #d0e0f0\n"
                   "highlight = #ff0080\n"
                   "highlighted-text = #00ff00\n";
    // The base text ends in a newline, so extraLines starts on its own line.
    return s + extraLines;
}

QString WriteFile(const QString& path, const QByteArray& bytes)
{
    // QFile creates the file but not its missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QString ShippedSkinPath() { return QStringLiteral(QV_SOURCE_DIR "/resources/Pelmora.urf"); }

namespace {
void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, mods);
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

void Press(QWidget* w, QPoint at, Qt::MouseButton button, Qt::MouseButtons alsoHeld, Qt::KeyboardModifiers mods)
{
    // Qt counts the pressed button in buttons() on a press but leaves the released one out on a
    // release, so Release passes stillHeld unchanged.
    Send(w, QEvent::MouseButtonPress, at, button, alsoHeld | button, mods);
}

void Release(QWidget* w, QPoint at, Qt::MouseButton button, Qt::MouseButtons stillHeld, Qt::KeyboardModifiers mods)
{
    Send(w, QEvent::MouseButtonRelease, at, button, stillHeld, mods);
}

void Move(QWidget* w, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers mods)
{
    Send(w, QEvent::MouseMove, at, Qt::NoButton, held, mods);
}

void DoubleClick(QWidget* w, QPoint at)
{
    // Sends only the double-click event; a full gesture needs ClickAt before it and Release after.
    Send(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, {});
}

void Leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

void ClickAt(QWidget* w, QPoint at)
{
    Press(w, at);
    Release(w, at);
}

} // namespace skinstest
