// A standalone ICY stream server on 127.0.0.1 for benchmarks and tests that
// run the program in its own process. Every connection gets a header and a
// generated stream: noise audio in intervals of --metaint bytes, a title
// "Song n" every --title-every intervals (from the first), --bytes audio
// bytes in all (0: endless), as fast as the client reads or paced to the bit
// rate with --realtime; then the connection is closed (or, with --abort,
// dropped with a reset). With --mp3 the audio is that recording played over
// and over, paced to its bit rate (read from its first frame unless
// --bitrate is given), so a player hears a station. With --status the reply
// is no stream but that HTTP status with a small page (and --location for a
// redirect). The first line written is "port <n>".
//
//   icy_server_main --metaint 16000 --bytes 10000000 --expect audio.bin --connections 1
//   icy_server_main --status "302 Found" --location http://127.0.0.1:8000/live
//   icy_server_main --port 8000 --mp3 build-test/bin/sample.mp3
#include "support/icy_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

// The bit rate in kbit/s of the first MPEG audio layer III frame in the
// first 64 KiB; 0 when there is none.
int Mp3BitRate(const QByteArray& bytes)
{
    static const int mpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int mpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    const qsizetype end = std::min<qsizetype>(bytes.size(), 64 * 1024) - 3;
    for (qsizetype i = 0; i < end; ++i) {
        const auto b1 = uchar(bytes[i + 1]), b2 = uchar(bytes[i + 2]);
        if (uchar(bytes[i]) != 0xFF || (b1 & 0xE0) != 0xE0)
            continue;
        const int version = (b1 >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        const int layer = (b1 >> 1) & 3;   // 1: layer III
        const int index = b2 >> 4;
        if (version == 1 || layer != 1 || index == 0 || index == 15 || ((b2 >> 2) & 3) == 3)
            continue;
        return version == 3 ? mpeg1[index] : mpeg2[index];
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("ICY test stream server on 127.0.0.1"));
    p.addHelpOption();
    const QCommandLineOption port({"p", "port"}, "Port to listen on (0: any free one).", "n", "0");
    const QCommandLineOption metaint("metaint", "Audio bytes per interval (0: no metadata).", "n", "8192");
    const QCommandLineOption bitrate("bitrate", "Announced bit rate in kbit/s.", "n", "128");
    const QCommandLineOption titleEvery("title-every", "A new title every n intervals (0: none).", "n", "40");
    const QCommandLineOption bytes("bytes", "Audio bytes per connection (0: endless).", "n", "0");
    const QCommandLineOption realtime("realtime", "Pace the audio to the bit rate.");
    const QCommandLineOption name("name", "icy-name of the stream.", "text", "Test Radio");
    const QCommandLineOption genre("genre", "icy-genre of the stream.", "text", "Test");
    const QCommandLineOption seed("seed", "Seed of the generated audio.", "n", "7");
    const QCommandLineOption expect("expect", "Write the audio of one connection to this file first.", "file");
    const QCommandLineOption status("status", "Answer with this HTTP status (\"404 Not Found\") instead of a stream.",
                                    "text");
    const QCommandLineOption location("location", "Location header of the --status reply.", "url");
    const QCommandLineOption abortOption("abort", "End each connection with a reset instead of a close.");
    const QCommandLineOption connections("connections", "Exit after this many connections (0: never).", "n", "0");
    const QCommandLineOption mp3("mp3", "Loop this MP3 file as the audio, paced to its bit rate.", "file");
    p.addOptions({port, metaint, bitrate, titleEvery, bytes, realtime, name, genre, seed, expect, status, location,
                  abortOption, connections, mp3});
    p.process(app);

    qvtest::IcyGenerator::Options g;
    g.metaInt = p.value(metaint).toInt();
    g.titleEvery = p.value(titleEvery).toInt();
    g.totalAudio = p.value(bytes).toLongLong();
    g.seed = p.value(seed).toUInt();
    int kbps = p.value(bitrate).toInt();
    if (p.isSet(mp3)) {
        QFile in(p.value(mp3));
        if (!in.open(QIODevice::ReadOnly) || (g.loopAudio = in.readAll()).isEmpty()) {
            std::fprintf(stderr, "icy_server_main: cannot read %s\n", qPrintable(p.value(mp3)));
            return 1;
        }
        if (!p.isSet(bitrate))
            kbps = Mp3BitRate(g.loopAudio);
        if (kbps <= 0) {
            std::fprintf(stderr, "icy_server_main: no MP3 frame in %s: give --bitrate\n", qPrintable(p.value(mp3)));
            return 2;
        }
    }
    if (g.metaInt < 0 || g.metaInt > 1048576 || g.titleEvery < 0 || g.totalAudio < 0 || kbps <= 0) {
        std::fprintf(stderr, "icy_server_main: bad option value\n");
        return 2;
    }

    if (p.isSet(expect)) {
        if (g.totalAudio == 0) {
            std::fprintf(stderr, "icy_server_main: --expect needs --bytes\n");
            return 2;
        }
        QFile out(p.value(expect));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "icy_server_main: cannot write %s\n", qPrintable(p.value(expect)));
            return 1;
        }
        qvtest::IcyGenerator gen(g);
        bool ok = true;
        gen.onAudio = [&](const char* d, qsizetype n) { ok = ok && out.write(d, n) == n; };
        while (!gen.Done())
            gen.Next(1 << 20);
        if (!ok) {
            std::fprintf(stderr, "icy_server_main: cannot write %s\n", qPrintable(p.value(expect)));
            return 1;
        }
    }

    qvtest::IcyServer server;
    if (!server.start(quint16(p.value(port).toUInt()))) {
        std::fprintf(stderr, "icy_server_main: cannot listen\n");
        return 1;
    }
    const QByteArray header = qvtest::IcyStream::HeaderText(g.metaInt, kbps, p.value(name).toUtf8(),
                                                            p.value(genre).toUtf8());
    const int pace = p.isSet(realtime) || p.isSet(mp3) ? kbps * 1000 / 8 : 0;
    qvtest::IcyServer::Script script;
    if (p.isSet(status))
        script.Send(qvtest::IcyStream::StatusReply(p.value(status).toUtf8(), p.value(location).toUtf8()));
    else
        script.Send(header).Generate(g, pace);
    if (p.isSet(abortOption))
        script.Abort();
    else
        script.Close();
    server.setScript(script);

    const int wanted = p.value(connections).toInt();
    QTimer done;
    done.setInterval(50);
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (wanted > 0 && server.finishedCount() >= wanted && server.openConnections() == 0)
            app.quit();
    });
    done.start();

    std::printf("port %u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
