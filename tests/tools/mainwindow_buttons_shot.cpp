// Starts the program as a normal run does (its own start-up hooks, the build
// tree's program folder; data folder and settings from the environment),
// then clicks the main window's buttons one after the other as a user
// would and saves a picture of what each opens: the settings, skin and
// about dialogs, the open dialog of Trim MP3, Replay and Load PLS, the
// question of Delete, a listening window and a recording window.
//
//   mainwindow_buttons_shot <out folder>
//
// Run it under xvfb-run with a fresh HOME: the tool writes a station file
// of its own there, with addresses on 127.0.0.1 (port 9, where nothing
// answers), so the listening and recording windows reach no real server.
// Every dialog is answered by cancelling it, so nothing is changed,
// started or opened; the shell is the recording fake all the same, so no
// browser and no trim tool can start.
#include "app/globals.h"
#include "app/modconst.h"
#include "app/modstation.h"
#include "catalogue/station.h"
#include "controls/candybutton.h"
#include "grid/lynxgrid.h"
#include "listener/frmlisten.h"
#include "mainwindow/frmstations.h"
#include "mainwindow/programhooks.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "platform/shell.h"
#include "platform/windows.h"
#include "recorder/frmqv.h"
#include "support/testenv.h"
#include "support/window_shot.h"

#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QString g_out;
bool g_ok = true;

void Shot(QWidget* w, const QString& name)
{
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool ok = w && qvtest::SaveWindowShot(w, path);
    std::printf("%s %s\n", ok ? "saved" : "missing", qPrintable(path));
    g_ok &= ok;
}

// Clicks a button that opens a modal window, takes its picture once it
// has settled, and cancels it.
void ShootModal(controls::CandyButton* button, const QString& name)
{
    QTimer::singleShot(800, [name] {
        QWidget* modal = QApplication::activeModalWidget();
        Shot(modal, name);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else if (modal) {
            modal->close();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    qvtest::Pump(200);
}

// Clicks a button that opens a window of kind W, takes its picture and
// closes it.
template <class W>
void ShootWindow(controls::CandyButton* button, const QString& name)
{
    QTest::mouseClick(button, Qt::LeftButton);
    W* opened = nullptr;
    qvtest::WaitFor([&] {
        for (QWidget* w : platform::LoadedWindows())
            if (auto* k = qobject_cast<W*>(w); k && k->isVisible())
                opened = k;
        return opened != nullptr;
    });
    qvtest::Pump(800);
    Shot(opened, name);
    if (opened)
        opened->close();
    qvtest::Pump(200);
}

// A few stations whose addresses lead nowhere.
void WriteCatalogue()
{
    QDir().mkpath(modConst::GetDataFolder());
    Stations = {StationRecord{}};
    const char* const names[][3] = {{"Loopback Jazz", "Jazz", "Web"}, {"Loopback Rock", "Rock", "FM"},
                                    {"Loopback Talk", "Talk", "Web"}};
    for (const auto& n : names) {
        StationRecord s;
        s.Name = QString::fromLatin1(n[0]);
        s.Genre = QString::fromLatin1(n[1]);
        s.Category = QString::fromLatin1(n[2]);
        s.BitRate = QStringLiteral("128");
        s.Format = QStringLiteral("MP3");
        s.OutputFile = QStringLiteral("./%STATION%_%DATE%_%TIME%.mp3");
        s.Rating = 3;
        s.StreamURL = QStringLiteral("http://127.0.0.1:9/") + s.Genre.toLower();
        s.InfoUrl = QStringLiteral("http://127.0.0.1:9/info");
        Stations.append(s);
    }
    StationCount = int32_t(Stations.size()) - 1;
    modStation::SaveStations();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mainwindow_buttons_shot <out folder>\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    char* qtArgv[] = {argv[0], nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    fonts::EnsureRegistered();
    Shell::SetFake(true);

    platform::SetProgramFolderOverride(QStringLiteral(QV_TEST_BIN_DIR));
    WriteCatalogue();
    mainwindow::InstallProgramHooks();
    auto* main = modStation::Main({}) ? qobject_cast<FrmStations*>(FrmStationsInstance.data()) : nullptr;
    if (!main) {
        std::fprintf(stderr, "the main window did not open\n");
        return 1;
    }
    qvtest::Pump(1500);
    Shot(main, QStringLiteral("main"));

    ShootModal(main->cmdSettings, QStringLiteral("settings"));
    ShootModal(main->cmdSkin, QStringLiteral("skin"));
    ShootModal(main->cmdAbout, QStringLiteral("about"));
    ShootModal(main->cmdTrim, QStringLiteral("trim-open"));
    ShootModal(main->cmdReplay, QStringLiteral("replay-open"));
    ShootModal(main->cmdLoadPls, QStringLiteral("loadpls-open"));
    main->LynxGrid->GotoCell(0, FrmStations::ColStation);
    qvtest::Pump(200);
    ShootModal(main->cmdDel, QStringLiteral("delete-question"));
    ShootWindow<FrmListen>(main->cmdListen, QStringLiteral("listen"));
    ShootWindow<FrmQV>(main->cmdRecord, QStringLiteral("record"));
    std::fflush(stdout);
    std::_Exit(g_ok ? 0 : 1); // no shut-down: the station file stays as it was
}
