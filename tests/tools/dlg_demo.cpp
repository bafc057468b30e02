// Shows the settings dialog, the about box and the skin dialog one after the
// other and saves a picture of each: dlg_demo <out folder> [zoom] writes
// settings.png, about.png and skin.png there. The skin dialog lists the skin
// files of the build tree's program folder. Settings are read from a
// temporary folder, so the user's own stay untouched. Meant for a look under
// xvfb-run.
#include "app/globals.h"
#include "app/modstation.h"
#include "mainwindow/frmabout.h"
#include "mainwindow/frmsettings.h"
#include "mainwindow/frmskin2.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// A stand-in for the main window's icon: a blue disc with a white note.
QIcon DemoIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x20, 0x67, 0xD0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 30, 30);
    p.setBrush(Qt::white);
    p.drawEllipse(9, 18, 8, 6);
    p.drawRect(15, 8, 2, 13);
    return QIcon(pm);
}

bool Shoot(QWidget& dialog, const QString& path, int zoom)
{
    dialog.show();
    qvtest::Pump(600);
    QImage shot = dialog.screen()->grabWindow(0).toImage();
    shot = shot.copy(dialog.frameGeometry().adjusted(-4, -4, 4, 4).intersected(shot.rect()));
    if (zoom > 1)
        shot = shot.scaled(shot.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const bool ok = shot.save(path);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(path), shot.width(), shot.height());
    dialog.hide();
    qvtest::Pump(100);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 2) {
        std::fprintf(stderr, "usage: dlg_demo <out folder> [zoom]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int zoom = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    QDir().mkpath(out);
    fonts::EnsureRegistered();
    platform::SetProgramFolderOverride(QStringLiteral(QV_TEST_BIN_DIR));
    AppTitle = QStringLiteral("Quorvane");
    modStation::DefaultTrimTool();
    const QIcon icon = DemoIcon();

    bool ok = true;
    FrmSettings& settings = FrmSettingsInstance();
    settings.setWindowIcon(icon);
    ok &= Shoot(settings, out + QStringLiteral("/settings.png"), zoom);

    frmAbout about;
    about.setWindowIcon(icon);
    ok &= Shoot(about, out + QStringLiteral("/about.png"), zoom);

    FrmSkin2 skin;
    skin.setWindowIcon(icon);
    skin.setWindowTitle(QStringLiteral("Select a Skin"));
    ok &= Shoot(skin, out + QStringLiteral("/skin.png"), zoom);
    return ok ? 0 : 1;
}
