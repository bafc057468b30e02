// Main window benchmark on a catalogue of 100,000 stations: FillGrid, a
// filter change (the Filter button with a genre that about a tenth of the
// stations hold, and back to no filter), and start-up of a fresh process to
// the first paint of the main window with its peak memory. Baselines from
// the same run: building the grid's texts into a std::vector<QString>
// (fill and filter) and loading the station file alone (start-up). Prints
// medians and ratios.
//
//   bench_mainwindow [stations] [runs]
#include "app/globals.h"
#include "app/modstation.h"
#include "catalogue/station.h"
#include "grid/lynxgrid.h"
#include "mainwindow/frmstations.h"
#include "mainwindow/programhooks.h"
#include "platform/fonts.h"
#include "skins/cskinparam.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// WriteStationFile indexes this with i % 10, so it must keep ten entries. main filters on "Jazz",
// which stations 2, 12, 22 and so on receive.
const char* const kGenres[] = {"Rock", "Pop", "Jazz", "Classical", "Talk", "Dance", "Metal", "Country", "World", "80s"};

// Takes a copy to sort and needs at least one value; main ensures that by raising runs to 1 or
// more.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The peak resident memory of this process, in MB.
double PeakRssMb()
{
    // This is Linux's process status file; where it is missing the result is 0. A line such as
    // "VmHWM: 123456 kB" loses its tag, and its first word divided by 1024 gives 120.6.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// Writes a version line, a line with the separator, two comment lines and then one line per
// station with its fields in the order the comment names. Line breaks go before each station, so
// the file ends without one. If the file cannot be opened, the whole process ends with code 1.
void WriteStationFile(const QString& path, int count)
{
    const QChar sep(0x00B1);
    QString text = QStringLiteral("2.1\r\n") + sep +
                   QStringLiteral("\r\n# two first lines :  version  and seperator.\r\n#format is:  Name Genre BitRate "
                                  "Format Category OutputFile SingleSong Rating LastDate CallSign StreamURL InfoUrl");
    for (int i = 1; i <= count; ++i) {
        // Every value follows from i, so a given count always produces the same file. Station 7
        // gets Country, Category 7, True, rating 1 and the date 2024-03-8.
        const QStringList f = {
            QStringLiteral("Station %1").arg(i), QString::fromLatin1(kGenres[i % 10]), QStringLiteral("128"),
            QStringLiteral("MP3"), QStringLiteral("Category %1").arg(i % 50),
            QStringLiteral(".\\%STATION%_%DATE%_%TIME%.mp3"), (i % 7 == 0) ? QStringLiteral("True") : QStringLiteral("False"),
            QString::number(i % 6), QStringLiteral("2024-03-%1 21:14").arg(i % 28 + 1), QStringLiteral("S%1").arg(i),
            QStringLiteral("http://127.0.0.1:8000/stream/%1").arg(i), QStringLiteral("http://example.invalid/%1").arg(i)};
        text += QStringLiteral("\r\n") + f.join(sep);
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        std::exit(1);
    // The byte order mark for little-endian UTF-16. The size below is doubled because size()
    // counts 16-bit units, not bytes.
    out.write("\xFF\xFE", 2);
    out.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The same texts the grid is given, into a plain vector.
double Baseline(size_t& sink)
{
    QElapsedTimer t;
    t.start();
    std::vector<QString> texts;
    // Room for the whole catalogue up front, so that growing the vector is not part of the
    // measured time.
    texts.reserve(size_t(StationCount) * 13);
    // Stations are numbered from 1; entry 0 is not read.
    for (int32_t i = 1; i <= StationCount; ++i) {
        const StationRecord& s = Stations.at(i);
        // Copying a QString shares its characters, so these ten cost a reference count each, while
        // the rating below is formatted anew.
        for (const QString* v : {&s.Name, &s.Genre, &s.BitRate, &s.Format, &s.Category, &s.OutputFile, &s.LastDate,
                                 &s.CallSign, &s.StreamURL, &s.InfoUrl})
            texts.push_back(*v);
        texts.push_back(s.SingleSong ? QStringLiteral("True") : QStringLiteral("False"));
        texts.push_back(QString::number(s.Rating));
    }
    sink += texts.size();
    return Ms(t);
}

// A child process: start-up as the program runs it, to the first paint of
// the main window's grid. Prints "startup <ms> peak <MB>".
int StartupChild(char* program, QElapsedTimer& sinceStart)
{
    // Qt gets an argument list without the child switch. QApplication keeps referring to both
    // variables, so they have to live as long as it does.
    char* qtArgv[] = {program, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    fonts::EnsureRegistered();
    mainwindow::InstallProgramHooks();
    // Installed on the application, this sees events before their receivers do. The window may not
    // exist yet, in which case the cast gives null and the event is passed over. Returning false
    // lets every event go on to its receiver.
    struct FirstPaint : QObject {
        bool seen = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* w = qobject_cast<FrmStations*>(FrmStationsInstance.data());
            if (event->type() == QEvent::Paint && w && watched == w->LynxGrid->viewport())
                seen = true;
            return false;
        }
    } paint;
    // In place before Main runs, so a paint that happens during Main counts too.
    app.installEventFilter(&paint);
    if (!modStation::Main({}))
        return 1;
    // The flag is set just before the grid handles the paint, but the clock is read only after
    // processEvents returns, so that paint is included. The loop has no limit of its own; main
    // gives up on the child after 120 seconds.
    while (!paint.seen)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // main splits this line at spaces and reads words 1 and 3, so the order of the words matters.
    std::printf("startup %.1f peak %.1f rows %d\n", Ms(sinceStart), PeakRssMb(),
                static_cast<FrmStations*>(FrmStationsInstance.data())->LynxGrid->ItemCount());
    // _Exit runs no destructors and does not flush stdio, so without this flush the line could be
    // lost in a pipe.
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    // Started before anything else, so the child's figure covers all of main, though not the
    // loading of the program before it.
    QElapsedTimer sinceStart;
    sinceStart.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && QByteArray(argv[1]) == "--startup-child")
        return StartupChild(argv[0], sinceStart);

    // Text that is no number reads as 0 and is raised to 1, as is anything smaller.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    // A home of its own holding the station file.
    QTemporaryDir home;
    // The children inherit this environment, so they and this process look for their data under
    // the same temporary home.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    QDir().mkpath(home.path() + "/data/PelmoQuorvane");
    WriteStationFile(home.path() + "/data/PelmoQuorvane/Stations.txt", count);

    // Start-up, each in a fresh process: the whole of start-up against the
    // station file's load alone, timed in this process.
    std::vector<double> startup, peak;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--startup-child")});
        // On a timeout main returns, and the QProcess destructor kills the child.
        if (!child.waitForFinished(120000)) {
            std::fprintf(stderr, "start-up child did not finish\n");
            return 1;
        }
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
        if (words.size() < 4 || words[0] != "startup") {
            std::fprintf(stderr, "start-up child: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        startup.push_back(words[1].toDouble());
        peak.push_back(words[3].toDouble());
    }

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    fonts::EnsureRegistered();
    AppTitle = QStringLiteral("Quorvane");
    // Besides the timings, these loads leave the catalogue in memory for the window and for
    // Baseline.
    std::vector<double> load;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        modStation::LoadStations();
        load.push_back(Ms(t));
    }
    CreateSkinParam();
    FrmStations window; // loads: one fill
    // Shown and its events handled before any timing, so that the window's first display does not
    // fall into the first run.
    window.show();
    QCoreApplication::processEvents();

    std::vector<double> base, fill, filterOn, filterOff, rFill, rOn, rOff;
    size_t sink = 0;
    for (int i = 0; i < runs; ++i) {
        // The baseline is measured anew in each run, so each ratio compares times taken close
        // together, and a slow spell of the machine affects both sides.
        const double b = Baseline(sink);
        QElapsedTimer t;
        t.start();
        window.FillGrid();
        const double f = Ms(t);
        // The genre is chosen before the clock restarts, so only the button's handler is timed.
        window.cmbGenre->setCurrentText(QStringLiteral("Jazz"));
        t.start();
        window.cmdFilter_Click();
        const double on = Ms(t);
        // With 100,000 stations a run adds 1,200,000 texts and, if the filter holds, 10,000 rows,
        // so the printed sink also shows whether the filter took effect.
        sink += size_t(window.LynxGrid->ItemCount());
        window.cmbGenre->setCurrentIndex(0);
        t.start();
        window.cmdFilter_Click();
        const double off = Ms(t);
        base.push_back(b);
        fill.push_back(f);
        filterOn.push_back(on);
        filterOff.push_back(off);
        rFill.push_back(f / b);
        rOn.push_back(on / b);
        rOff.push_back(off / b);
    }
    // Start-ups and loads were timed in different processes and do not pair up run by run, so each
    // start-up is divided by the median load.
    std::vector<double> rStartup;
    for (double s : startup)
        rStartup.push_back(s / Median(load));

    // The goals are only printed beside the figures; missing one does not change the exit code.
    std::printf("main window: %d stations, %d runs (sink %zu)\n", count, runs, sink);
    std::printf("  baseline (the grid's texts into std::vector<QString>): median %.1f ms\n", Median(base));
    std::printf("  FillGrid, every station:          median %.1f ms, ratio median %.2f (goal < 1000 ms)\n",
                Median(fill), Median(rFill));
    std::printf("  Filter genre \"Jazz\" (a tenth):    median %.1f ms, ratio median %.2f (goal < 300 ms)\n",
                Median(filterOn), Median(rOn));
    std::printf("  Filter back to none (every row):  median %.1f ms, ratio median %.2f (goal < 300 ms)\n",
                Median(filterOff), Median(rOff));
    std::printf("  baseline (LoadStations alone):    median %.1f ms\n", Median(load));
    std::printf("  start-up to the first paint:      median %.1f ms, ratio median %.2f (goal < 2000 ms)\n",
                Median(startup), Median(rStartup));
    std::printf("  peak memory of that process:      median %.1f MB (goal < 400 MB)\n", Median(peak));
    return 0;
}
