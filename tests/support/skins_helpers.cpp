#include "support/skins_helpers.h"

#include "skins/modappskin.h"
#include "skins/skinengine.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace skinstest {

namespace {
// Every test starts unskinned.
const bool g_registered = [] {
    qvtest::OnEachTest([] {
        skinengine::SkinRemove();
        ModAppSkin::SkinActive = false;
        ModAppSkin::SkinFile.clear();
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
    return s + extraLines;
}

QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QString ShippedSkinPath() { return QStringLiteral(QV_SOURCE_DIR "/resources/Pelmora.urf"); }

} // namespace skinstest
