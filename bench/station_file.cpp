// Station file speed: saves and loads a generated catalogue of N stations
// (default 100,000) and compares with baselines measured in the same run:
//   load against reading the same file and decoding it to a QString in one call,
//   save against writing the same bytes with one write.
// Usage: bench_station_file [N] [runs]
#include "app/globals.h"
#include "catalogue/station.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

// Builds the catalogue from a fixed seed, so repeated runs of one build measure the same data.
// Record 0 is a blank placeholder: the stations occupy 1 to n, and StationCount leaves the
// placeholder out.
void Generate(int n)
{
    static const char* const genres[] = {"Pop", "Rock", "Jazz", "Classical", "Electronic", "Hip Hop", "Country",
                                         "Talk", "News", "Ambient", "Blues", "Reggae", "Metal", "Soul", "Latin",
                                         "World", "Folk", "Dance", "Trance", "House", "Oldies", "80s", "90s",
                                         "Chillout", "Lounge", "Soundtrack", "Gospel", "Punk", "Indie", "Funk"};
    static const char* const categories[] = {"", "Favourites", "favourites", "Work", "Night", "Morning", "Car",
                                             "Kids", "Party", "Study", "Sleep", "Sport", "Local", "Abroad",
                                             "Test", "Recorded", "Later", "Old", "New", "Misc"};
    static const char* const words[] = {"Sunrise", "Blue",   "City",  "Wave",  "Coast",   "Metro",  "Star",
                                        "Valley",  "Harbor", "North", "Groove", "Crystal", "Summit", "Urban",
                                        "Velvet",  "Echo",   "Pulse", "River", "Golden",  "Midnight"};
    static const char* const bitrates[] = {"32", "64", "96", "128", "160", "192", "256", "320"};
    static const char* const formats[] = {"mp3", "aac", "ogg", "aac+"};
    std::mt19937 rng(12345);
    // Gives 0 to k - 1. Where it indexes a table, k must not exceed the table's length: 20 words,
    // 30 genres, 8 bit rates, 4 formats, 20 categories.
    const auto pick = [&](int k) { return int(rng() % unsigned(k)); };

    Stations = QList<StationRecord>(1);
    Stations.reserve(n + 1);
    for (int i = 1; i <= n; ++i) {
        StationRecord r;
        // The two words fill %1 and %2 in one call and i then fills %3, which makes each name
        // unique even when the words repeat.
        r.Name = QStringLiteral("%1 %2 Radio %3 FM").arg(words[pick(20)], words[pick(20)]).arg(i);
        r.Genre = genres[pick(30)];
        r.BitRate = bitrates[pick(8)];
        r.Format = formats[pick(4)];
        r.Category = categories[pick(20)];
        // Three outcomes in four are non-zero, so about three quarters of the stations get the
        // pattern with the song in it.
        r.OutputFile = pick(4) ? QStringLiteral(".\\%STATION%_%SONG%_%DATE%_%TIME%.mp3")
                               : QStringLiteral(".\\%STATION%_%DATE%_%TIME%.mp3");
        r.SingleSong = pick(2);
        r.Rating = pick(6);
        // About a third of the records keep an empty date. The day comes first and stops at 28, so
        // it is valid in each month; the numbers are padded to two digits, 7 becoming "07".
        if (pick(3))
            r.LastDate = QStringLiteral("%1/%2/2024 %3:%4:%5")
                             .arg(1 + pick(28), 2, 10, QChar('0'))
                             .arg(1 + pick(12), 2, 10, QChar('0'))
                             .arg(pick(24), 2, 10, QChar('0'))
                             .arg(pick(60), 2, 10, QChar('0'))
                             .arg(pick(60), 2, 10, QChar('0'));
        if (pick(2))
            r.CallSign = QStringLiteral("K%1").arg(100 + pick(900));
        r.StreamURL = QStringLiteral("http://stream%1.example-radio.net:8000/live/stream_%2.mp3").arg(pick(50)).arg(i);
        if (pick(4))
            r.InfoUrl = QStringLiteral("http://www.example-radio-%1.com/").arg(i);
        Stations.append(r);
    }
    StationCount = n;
}

// Whatever fn creates locally is also destroyed before the clock is read, so freeing the buffers
// counts towards a baseline.
double TimeMs(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

// v must not be empty; main makes sure of at least one run.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::max(0, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    Dialogs::SetScripted(true); // a damaged file must not open a window
    AppTitle = QStringLiteral("Quorvane");
    StationFileName = QStringLiteral("Stations.txt");
    QDir().mkpath(home.path() + QStringLiteral("/PelmoQuorvane"));
    const QString path = modStation::StationFilePath();
    const QString plain = home.path() + QStringLiteral("/PelmoQuorvane/plain.bin");

    Generate(n);
    modStation::SaveStations(); // the file exists from here on, so each save also keeps a backup
    QByteArray fileBytes;
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        fileBytes = f.readAll();
    }
    const QList<StationRecord> generated = Stations;

    std::vector<double> save, saveBase, saveBaseSync, load, loadBase;
    for (int r = 0; r < runs; ++r) {
        Stations = generated;
        StationCount = n;
        // The catalogue just freed leaves a million small free blocks; let the
        // allocator sort them out now rather than inside the next timed step
        // (the program itself saves and loads on a settled heap).
        malloc_trim(0);
        save.push_back(TimeMs([] { modStation::SaveStations(); }));

        saveBase.push_back(TimeMs([&] {
            QFile f(plain);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(fileBytes);
            f.close();
        }));
        saveBaseSync.push_back(TimeMs([&] {
            QFile f(plain);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(fileBytes);
            f.flush();
            ::fsync(f.handle());
            f.close();
        }));

        // Start-up loads into an empty catalogue.
        Stations = QList<StationRecord>(1);
        StationCount = 0;
        malloc_trim(0);
        load.push_back(TimeMs([] { modStation::LoadStations(); }));
        if (StationCount != n || !Dialogs::ShownBoxes().isEmpty()) {
            std::fprintf(stderr, "load gave %d stations, %d boxes\n", StationCount, int(Dialogs::ShownBoxes().size()));
            return 1;
        }

        qsizetype decoded = 0;
        loadBase.push_back(TimeMs([&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll();
            QStringDecoder decode(QStringDecoder::Utf16LE);
            const QString text = decode(bytes);
            decoded = text.size();
        }));
        if (decoded == 0)
            return 1;
    }

    // A file can declare any separator. One of 50,000 characters that
    // nearly repeats itself ("a...ab"), with a name holding a long run of its
    // first character, against the same small catalogue saved with "±": the
    // separator check and the cleaning must stay linear in their lengths.
    std::vector<double> longSep, shortSep;
    {
        const QString hostile = QString(50000, u'a') + u'b';
        Stations = QList<StationRecord>(1);
        for (int i = 1; i <= 10; ++i) {
            StationRecord r;
            r.Name = QString(100000, u'a') + QStringLiteral(" %1").arg(i);
            r.Genre = QStringLiteral("Pop");
            Stations.append(r);
        }
        StationCount = 10;
        for (int r = 0; r < runs; ++r) {
            FieldSeparator = hostile;
            longSep.push_back(TimeMs([] { modStation::SaveStations(); }));
            FieldSeparator = QStringLiteral("\u00B1");
            shortSep.push_back(TimeMs([] { modStation::SaveStations(); }));
        }
    }

    const double mSave = Median(save), mSaveBase = Median(saveBase), mSaveSync = Median(saveBaseSync);
    const double mLoad = Median(load), mLoadBase = Median(loadBase);
    std::printf("stations: %d, file: %.1f MB, runs: %d (medians)\n", n, double(fileBytes.size()) / 1e6, runs);
    std::printf("load:  %8.1f ms   baseline read+decode: %8.1f ms   ratio %.2f (goal <= 3)\n", mLoad, mLoadBase,
                mLoad / mLoadBase);
    std::printf("save:  %8.1f ms   baseline one write:   %8.1f ms   ratio %.2f (goal <= 3)\n", mSave, mSaveBase,
                mSave / mSaveBase);
    std::printf("       (save includes the backup and flushes the new file to disk;\n"
                "        one write followed by fsync: %.1f ms, ratio %.2f)\n",
                mSaveSync, mSave / mSaveSync);
    std::printf("long separator save: %8.1f ms   same stations with \"\u00B1\": %8.1f ms   ratio %.2f\n",
                Median(longSep), Median(shortSep), Median(longSep) / Median(shortSep));
    return 0;
}
