// Recording speed: a long ICY stream (a new title every 40 intervals) goes
// through the framer and the recording files into one file, against a
// baseline that writes the same number of audio bytes to the same kind of
// file in 64,000-byte writes. Runs alternate between the two; the medians
// and their ratio are printed for each interval size.
//
//   bench_icy_record [--gib N] [--runs N] [--arrival BYTES] [--dir FOLDER]
#include "recorder/recordingengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Fills n bytes with a xorshift generator, so the same seed gives the same bytes in every run. The
// generator would stay at zero for good if it started there; the + 1 lets even seed 0 begin at 1.
QByteArray Noise(qsizetype n, uint32_t seed)
{
    QByteArray a(n, Qt::Uninitialized);
    uint32_t s = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < n; ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        a[i] = char(s);
    }
    return a;
}

// The wire bytes of `cycles` cycles of 40 intervals; interval 0 of each
// cycle carries a new title.
QByteArray BuildWire(int metaInt, int cycles, const QByteArray& pool)
{
    QByteArray wire;
    // Each interval takes metaInt bytes and one length byte, and each cycle adds one title of at
    // most 48 bytes for the cycle counts main uses, so the appends below do not reallocate.
    wire.reserve(qsizetype(cycles) * 40 * (metaInt + 1) + qsizetype(cycles) * 48);
    qsizetype at = 0;
    for (int c = 0; c < cycles; ++c) {
        for (int i = 0; i < 40; ++i) {
            // A slice never runs past the pool; this needs a pool of at least metaInt bytes.
            if (at + metaInt > pool.size())
                at = 0;
            wire.append(pool.constData() + at, metaInt);
            at += metaInt + 17;
            if (i == 0) {
                QByteArray text = "StreamTitle='Artist " + QByteArray::number(c) + " - Song " +
                                  QByteArray::number(c * 7) + "';";
                // The title block is counted in units of 16 bytes and padded with zeros. Cycle 0
                // gives 32 characters, so n = 2 and no padding; cycle 2 gives 33, so n = 3 and 15
                // zeros.
                const qsizetype n = (text.size() + 15) / 16;
                text.append(QByteArray(n * 16 - text.size(), '\0'));
                wire.append(char(n));
                wire.append(text);
            } else {
                // A zero length byte means no new title. It has to be there all the same, since
                // the framing expects a length byte after every metaInt bytes of audio.
                wire.append('\0');
            }
        }
    }
    return wire;
}

struct EngineRun {
    double seconds = 0;
    double audioBytes = 0;
    double fileBytes = 0;
    double bufferPeak = 0;
    qsizetype cachePeak = 0;
};

// Feeds the header and then the wire, round and round, until the framer has counted audioTarget
// bytes. The wire must not be empty, or the loop would never end. The count can pass the target by
// up to one arrival, so main sizes the baseline by the returned audioBytes.
EngineRun RunEngine(const QString& path, int metaInt, const QByteArray& wire, qint64 audioTarget, int arrival)
{
    EngineRun r;
    recorder::RecordingEngine engine;
    engine.ResetStreamFields();
    const QByteArray header = "ICY 200 OK\r\nicy-name:Bench\r\nicy-metaint:" + QByteArray::number(metaInt) +
                              "\r\nicy-br:128\r\n\r\n";
    const auto t0 = Clock::now();
    engine.Files().OutputPath = path;
    engine.OpenFile();
    // The interval announced here must be the one the wire was built with, or audio would be taken
    // for length bytes.
    engine.Framer().DataArrival(header);
    qsizetype at = 0;
    while (engine.Framer().AudioBytes < double(audioTarget)) {
        // The wire holds whole cycles, so going round keeps the framing.
        const qsizetype n = std::min<qsizetype>(arrival, wire.size() - at);
        // Arrivals do not line up with intervals. With 16384-byte arrivals and metaInt 8192, the
        // first one holds 8192 audio bytes, the length byte, a 32-byte title and 8159 bytes of the
        // second interval.
        engine.Framer().DataArrival(wire.constData() + at, n);
        at += n;
        if (at == wire.size())
            at = 0;
        // Sampled between arrivals, so a higher value reached inside a call does not show.
        r.cachePeak = std::max(r.cachePeak, engine.Files().CacheSize());
    }
    // Flushing and closing belong to the timed work, and the byte counts are read only after them.
    engine.FlushStream();
    engine.CloseFile();
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.audioBytes = engine.Framer().AudioBytes;
    r.fileBytes = engine.Files().RealBytes;
    r.bufferPeak = engine.Framer().BufferPeak;
    return r;
}

// Returns the seconds taken, or -1 if the file cannot be opened or a write falls short. Unbuffered
// mode hands each write to the system without a copy in QFile, so the block size below is the real
// write size.
double RunBaseline(const QString& path, const QByteArray& pool, qint64 bytes)
{
    const auto t0 = Clock::now();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return -1;
    qint64 left = bytes;
    qsizetype at = 0;
    while (left > 0) {
        // The last write takes what is left: exactly 1 GiB would be 16,777 full writes and one of
        // 13,824 bytes.
        const qsizetype n = qsizetype(std::min<qint64>(64000, left));
        if (at + n > pool.size())
            at = 0;
        if (f.write(pool.constData() + at, n) != n)
            return -1;
        at += n;
        left -= n;
    }
    f.close();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Sorts its own copy, so the caller's run order stays. An even count gives the mean of the middle
// two: 4, 1, 3, 2 gives 2.5. The list must not be empty, which runs >= 1 ensures.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double gib = 1.0;
    int runs = 5;
    int arrival = 16384;
    QString dir = QDir::tempPath();
    const QStringList args = app.arguments();
    // Options are read in pairs; an unknown name is skipped with its value, and a last name
    // without a value is ignored. Text that is no number reads as 0 and is refused below.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--gib")
            gib = args[i + 1].toDouble();
        else if (args[i] == "--runs")
            runs = args[i + 1].toInt();
        else if (args[i] == "--arrival")
            arrival = args[i + 1].toInt();
        else if (args[i] == "--dir")
            dir = args[i + 1];
    }
    if (gib <= 0 || runs < 1 || arrival < 1) {
        std::fprintf(stderr, "bench_icy_record: bad arguments\n");
        return 2;
    }
    // The folder and what is left in it are deleted when main returns, on the error paths too.
    QTemporaryDir tmp(dir + "/icy_record-XXXXXX");
    if (!tmp.isValid()) {
        std::fprintf(stderr, "bench_icy_record: cannot create a folder in %s\n", qPrintable(dir));
        return 1;
    }
    const qint64 audioTarget = qint64(gib * 1024 * 1024 * 1024);
    const QByteArray pool = Noise(8 * 1024 * 1024, 3);
    std::printf("icy_record: %.2f GiB of audio per run, arrivals of %d bytes, %d runs each, files in %s\n", gib,
                arrival, runs, qPrintable(tmp.path()));
    std::printf("%8s %12s %12s %7s %10s %10s %12s %10s\n", "metaint", "baseline s", "engine s", "ratio",
                "base MB/s", "eng MB/s", "buffer peak", "cache peak");

    for (const int metaInt : {8192, 16000}) {
        // About 64 MB of wire, whole cycles of 40 intervals, reused.
        const int cycles = std::max(1, int((64 << 20) / (40 * (metaInt + 1))));
        // This comes to 204 cycles for 8192 and 104 for 16000.
        const QByteArray wire = BuildWire(metaInt, cycles, pool);
        std::vector<double> base, eng;
        EngineRun last;
        for (int r = 0; r < runs; ++r) {
            const QString bpath = tmp.path() + "/baseline.mp3";
            const QString epath = tmp.path() + "/engine.mp3";
            // The engine goes first because the baseline has to write the byte count it reached.
            // Each file is removed before the next is written, so the disk holds one at a time.
            EngineRun e = RunEngine(epath, metaInt, wire, audioTarget, arrival);
            QFile::remove(epath);
            const double b = RunBaseline(bpath, pool, qint64(e.audioBytes));
            QFile::remove(bpath);
            // Both counts are whole numbers held in doubles, exact far beyond these sizes, so
            // comparing them with != is sound.
            if (b < 0 || e.fileBytes != e.audioBytes) {
                std::fprintf(stderr, "bench_icy_record: a write failed (%.0f of %.0f bytes)\n", e.fileBytes,
                             e.audioBytes);
                return 1;
            }
            base.push_back(b);
            eng.push_back(e.seconds);
            last = e;
        }
        // mb is megabytes of audio, while mb_ and me are the median seconds of baseline and
        // engine; mb / mb_ is therefore a speed.
        const double mb = last.audioBytes / 1e6;
        const double mb_ = Median(base), me = Median(eng);
        std::printf("%8d %12.3f %12.3f %7.2f %10.0f %10.0f %12.0f %10lld\n", metaInt, mb_, me, me / mb_, mb / mb_,
                    mb / me, last.bufferPeak, (long long)last.cachePeak);
        std::fflush(stdout);
    }
    return 0;
}
