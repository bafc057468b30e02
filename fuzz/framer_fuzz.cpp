// libFuzzer target for the stream framer. The input's first bytes choose
// the interval, whether a header is put in front, the song filter and how
// the rest is split into arrivals; the rest is the stream (where "#", "$"
// and "%" may stand for the texts the framer looks for). Checked on every
// input: no crash or sanitizer report, the receive buffer stays within its
// limit, and the audio handed out never exceeds the bytes that came in.
#include "recorder/icyframer.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "framer_fuzz: %s\n", what);
    std::abort();
}

struct Host : recorder::IcyFramerHost {
    recorder::IcyFramer* framer = nullptr;
    double audioOut = 0;
    bool duplicateNext = false; // the change interval, again for the new file
    bool fileOpen = false;
    bool openOnSong = false;
    QString scan;

    void WriteToDisk(const char* data, qsizetype size, bool) override
    {
        if (size < 0 || (size > 0 && !data))
            Fail("bad write");
        if (duplicateNext) {
            duplicateNext = false;
            return;
        }
        audioOut += double(size);
    }
    bool OnSongChange(const QString& title) override
    {
        if (title != framer->Song())
            Fail("song change with another title");
        fileOpen = fileOpen || openOnSong;
        duplicateNext = openOnSong;
        return openOnSong;
    }
    bool OutputFileOpen() const override { return fileOpen; }
    void StreamWithoutTitles() override { fileOpen = true; }
    QString ScanSong() const override { return scan; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t flags = data[0];
    const int metaInt = 1 + ((data[1] | (data[2] << 8)) % 4096);
    uint32_t split = data[3] * 2654435761u + 1;

    Host host;
    recorder::IcyFramer framer(host);
    host.framer = &framer;
    host.openOnSong = flags & 2;
    if (flags & 4)
        host.scan = QStringLiteral("a");
    framer.RecordEnabled = flags & 8;

    QByteArray stream;
    if (!(flags & 1))
        stream = "ICY 200 OK\r\nicy-br:128\r\nicy-metaint:" + QByteArray::number(metaInt) + "\r\n\r\n";
    QByteArray body(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    if (flags & 32) {
        // Short cuts to the texts the framer looks for.
        body.replace('#', "StreamTitle='");
        body.replace('$', "';StreamUrl='");
        body.replace('%', "\r\nicy-name:");
    }
    stream += body;

    // The audio can only come from bytes behind the header.
    double bytesIn = 0;
    const int maxPiece = (flags & 16) ? 3 * metaInt + 7 : 64;
    qsizetype at = 0;
    while (at < stream.size()) {
        split = split * 1103515245u + 12345u;
        const qsizetype n = std::min<qsizetype>(1 + (split >> 8) % uint32_t(maxPiece), stream.size() - at);
        const qsizetype limitBefore = framer.ResyncLimit();
        const auto result = framer.DataArrival(stream.constData() + at, n);
        at += n;
        bytesIn += double(n);
        const qsizetype limit = std::max({limitBefore, framer.ResyncLimit(), recorder::IcyFramer::kMaxHeaderBytes});
        if (framer.RecvBufferSize() > limit + n)
            Fail("receive buffer past its limit");
        if (result == recorder::IcyFramer::Result::HeaderTooLarge)
            break;
        if (host.audioOut > bytesIn)
            Fail("more audio out than bytes in");
    }
    for (int i = 0; i < 4; ++i)
        framer.DataArrival(nullptr, 0);
    framer.EndStream();
    if (framer.RecvBufferSize() != 0)
        Fail("bytes left after the end");
    if (host.audioOut > bytesIn)
        Fail("more audio out than bytes in");
    if (framer.AudioBytes != host.audioOut)
        Fail("AudioBytes does not match the audio handed out");
    return 0;
}
