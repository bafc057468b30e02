/*
 * Feeds made-up radio streams to IcyFramer, which cuts a stream into header, audio and title
 * blocks, and checks what comes out. IcyStream builds the bytes and keeps the audio that should
 * result; Rig passes the bytes on in chosen pieces, and FakeHost records the calls the framer
 * makes. Other tests set LastIcyText and call ParseIcyText directly, or check the reading of the
 * reply status. Many streams are damaged on purpose, to check that the framer finds the intervals
 * again, keeps its buffer bounded and gives the same audio however the bytes were split.
 */
#include "recorder/icyframer.h"

#include "app/moddata.h"
#include "platform/text.h"
#include "support/icy_server.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using qvtest::IcyStream;
using recorder::IcyFramer;

namespace {

// Records what the framer hands out. "stored" is what the recording files
// would keep: the audio written while the filter passes.
struct FakeHost : recorder::IcyFramerHost {
    // Set by Rig. WriteToDisk needs it to read the filter state at the moment of the write.
    IcyFramer* framer = nullptr;
    // Audio handed out whether or not the filter passes, so it shows framing errors that "stored"
    // would hide.
    QByteArray all;
    QByteArray stored;
    int flushes = 0;
    QStringList songChanges;
    // The answer to a song change. True stands for a new file, and the framer then writes the
    // interval of the change a second time.
    bool openOnSong = false;
    bool fileOpen = true;
    int withoutTitles = 0;
    QString scan;
    QString streamName, genre, song, songTip, linkA, linkB;
    bool waitScan = false;

    void WriteToDisk(const char* data, qsizetype size, bool flush) override
    {
        all.append(data, size);
        if (framer->RecordEnabled)
            stored.append(data, size);
        if (flush)
            ++flushes;
    }
    bool OnSongChange(const QString& title) override
    {
        songChanges << title;
        return openOnSong;
    }
    bool OutputFileOpen() const override { return fileOpen; }
    void StreamWithoutTitles() override
    {
        ++withoutTitles;
        // From here on the framer sees an open file, as it would after a real host had opened one.
        fileOpen = true;
    }
    QString ScanSong() const override { return scan; }
    void ShowStreamName(const QString& s) override { streamName = s; }
    void ShowGenre(const QString& s) override { genre = s; }
    void ShowSong(const QString& s) override { song = s; }
    void SetSongToolTip(const QString& s) override { songTip = s; }
    void ShowWaitScan(bool v) override { waitScan = v; }
    void SetHyperlinkA(const QString& s) override { linkA = s; }
    void SetHyperlinkB(const QString& s) override { linkB = s; }
};

// The host must be declared before the framer, which is built with a reference to it; the pointer
// back is set once both exist. A copied Rig would still point to the members of the first.
struct Rig {
    FakeHost host;
    IcyFramer framer{host};
    qsizetype maxBuffer = 0;
    qsizetype maxArrival = 0;

    Rig() { host.framer = &framer; }

    IcyFramer::Result Arrive(const QByteArray& bytes)
    {
        const IcyFramer::Result r = framer.DataArrival(bytes);
        // Measured after the arrival was framed, so this is what the framer keeps between arrivals
        // and not its highest fill inside one.
        maxBuffer = std::max(maxBuffer, framer.RecvBufferSize());
        maxArrival = std::max(maxArrival, bytes.size());
        return r;
    }
    // Feeds bytes in pieces of the given size.
    void Feed(const QByteArray& bytes, qsizetype piece)
    {
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            Arrive(bytes.mid(at, piece));
    }
    // Arrivals without bytes, as a live stream would bring more: they run a
    // pending recovery and frame what it uncovers.
    void Settle()
    {
        // One arrival may not finish a recovery, because the uncovered data can fail again, so
        // there are several.
        for (int i = 0; i < 8; ++i)
            Arrive(QByteArray());
    }
    // Feeds bytes in random pieces of 1 to maxPiece bytes.
    void FeedRandom(const QByteArray& bytes, quint32 seed, int maxPiece)
    {
        // A fixed seed gives the same pieces on each run, so a failure can be repeated.
        QRandomGenerator rng(seed);
        for (qsizetype at = 0; at < bytes.size();) {
            // bounded() gives 0 to maxPiece - 1. The added 1 avoids empty pieces, with which the
            // loop would not move on.
            const qsizetype n = 1 + rng.bounded(maxPiece);
            Arrive(bytes.mid(at, n));
            at += n;
        }
    }
};

// The bare text, without the length byte and the zero padding that IcyStream::Block puts around
// it.
QByteArray Title(const char* t) { return QByteArray("StreamTitle='") + t + "';"; }

} // namespace

TEST(IcyFramer, HeaderIsTakenWhenCompleteAndFramesNothing)
{
    Rig r;
    IcyStream s(16);
    s.Header(128, "  Night Radio ", "Jazz ", " http://night.example/ ").Intervals(2, Title("One"));
    // The four bytes of the blank line count as part of the header.
    const qsizetype headerLength = s.wire.indexOf("\r\n\r\n") + 4;

    r.Arrive(s.wire.left(10));
    EXPECT_FALSE(r.framer.HeaderReceived);
    r.Arrive(s.wire.mid(10, headerLength - 10 + 5)); // the header's end and 5 bytes behind it
    EXPECT_TRUE(r.framer.HeaderReceived);
    EXPECT_EQ(r.framer.HeaderText, QString::fromLatin1(s.wire.left(headerLength)));
    EXPECT_EQ(r.framer.LastIcyText, r.framer.HeaderText);
    EXPECT_EQ(r.framer.RecvBufferSize(), 5);
    EXPECT_EQ(r.framer.MetaInt, 16);
    EXPECT_EQ(r.framer.StreamBitrate, 128);
    EXPECT_EQ(r.framer.IcyUrl, "http://night.example/");
    EXPECT_EQ(r.host.linkA, "http://night.example/");
    EXPECT_EQ(r.host.streamName, "Night Radio");
    EXPECT_EQ(r.host.genre, "Jazz");
    // The arrival that completes the header frames nothing, even if audio follows in it.
    EXPECT_TRUE(r.host.all.isEmpty());

    r.Arrive(s.wire.mid(headerLength + 5));
    EXPECT_EQ(r.host.all, s.audio);
    // Two intervals but one block: Intervals puts the title into its first interval and leaves the
    // others without one.
    EXPECT_EQ(r.framer.MetaBlocks, 1);
    EXPECT_EQ(r.framer.AudioBytes, 32);
}

TEST(IcyFramer, HeaderFieldsTable)
{
    // The interval is used from 1 to 1,048,576; other values and text count as 0. A bitrate that
    // is no plain number, or is as large as 40000, also gives 0. Header names must be in lower
    // case here, unlike the keys of a title block.
    struct Case {
        const char* header;
        int metaInt;
        int bitrate;
    } cases[] = {
        {"ICY 200 OK\r\nicy-metaint:8192\r\nicy-br:128\r\n\r\n", 8192, 128},
        {"HTTP/1.0 200 OK\r\nicy-metaint: 16000 \r\nicy-br: 64\r\n\r\n", 16000, 64},
        {"ICY 200 OK\r\nicy-metaint:abc\r\nicy-br:128\r\n\r\n", 0, 128},
        {"ICY 200 OK\r\nicy-metaint:0\r\n\r\n", 0, 0},
        {"ICY 200 OK\r\nicy-metaint:-8\r\n\r\n", 0, 0},
        {"ICY 200 OK\r\nicy-metaint:1048577\r\n\r\n", 0, 0},
        {"ICY 200 OK\r\nicy-metaint:1048576\r\n\r\n", 1048576, 0},
        {"ICY 200 OK\r\nicy-br:128,64\r\nicy-metaint:10\r\n\r\n", 10, 0},
        {"ICY 200 OK\r\nicy-br:40000\r\nicy-metaint:10\r\n\r\n", 10, 0},
        {"ICY 200 OK\r\nICY-METAINT:10\r\nIcy-Br:128\r\n\r\n", 0, 0},
        {"ICY 404 Not Found\r\n\r\n", 0, 0},
        {"\r\n\r\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        Rig r;
        r.framer.MetaInt = 777; // from an earlier recording: never used
        r.framer.StreamBitrate = 0;
        r.Arrive(c.header);
        EXPECT_TRUE(r.framer.HeaderReceived);
        EXPECT_EQ(r.framer.MetaInt, c.metaInt);
        EXPECT_EQ(r.framer.StreamBitrate, c.bitrate);
    }
}

TEST(ReplyStatus, Table)
{
    using K = recorder::ReplyStatus;
    // The text loses a known protocol word but keeps the phrase: "ICY 2000 OK" gives "2000 OK"
    // with code 0, as the code must have three digits. An unknown first line is kept whole.
    // Location is found in any letter case and trimmed, and it stays empty unless the kind is
    // Redirect, so the 304 case has none.
    struct Case {
        const char* header;
        K::Kind kind;
        int code;
        const char* text;
        const char* location;
    } cases[] = {
        {"ICY 200 OK\r\n\r\n", K::Record, 200, "200 OK", ""},
        {"HTTP/1.0 200 OK\r\n\r\n", K::Record, 200, "200 OK", ""},
        {"HTTP/1.1 200\r\n\r\n", K::Record, 200, "200", ""},
        {"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n", K::Refuse, 404, "404 Not Found", ""},
        {"HTTP/1.0 302 Found\r\nLocation: /live \r\n\r\n", K::Redirect, 302, "302 Found", "/live"},
        {"HTTP/1.1 301 Moved\r\nLOCATION:http://b/\r\n\r\n", K::Redirect, 301, "301 Moved", "http://b/"},
        {"HTTP/1.1 303 See Other\r\nlocation: x\r\n\r\n", K::Redirect, 303, "303 See Other", "x"},
        {"HTTP/1.1 307 Temporary\r\nLocation: x\r\n\r\n", K::Redirect, 307, "307 Temporary", "x"},
        {"HTTP/1.1 308 Permanent\r\nLocation: x\r\n\r\n", K::Redirect, 308, "308 Permanent", "x"},
        // A redirect without a Location, or a status that is none.
        {"HTTP/1.0 302 Found\r\n\r\n", K::Refuse, 302, "302 Found", ""},
        {"HTTP/1.0 304 Not Modified\r\nLocation: x\r\n\r\n", K::Refuse, 304, "304 Not Modified", ""},
        {"ICY 401 Service Unavailable\r\n\r\n", K::Refuse, 401, "401 Service Unavailable", ""},
        // Not a known status line at all.
        {"HTTP/2 200\r\n\r\n", K::Refuse, 0, "HTTP/2 200", ""},
        {"ICY 2000 OK\r\n\r\n", K::Refuse, 0, "2000 OK", ""},
        {"icy-name:No Status\r\nicy-metaint:10\r\n\r\n", K::Refuse, 0, "icy-name:No Status", ""},
        {"\r\n\r\n", K::Refuse, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const recorder::ReplyStatus r = recorder::ReadReplyStatus(QString::fromLatin1(c.header));
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.location, c.location);
    }
}

TEST(IcyFramer, RefusedReplyFramesNothingOfItsBody)
{
    for (const QByteArray& status : {QByteArray("404 Not Found"), QByteArray("302 Found")}) {
        SCOPED_TRACE(status.constData());
        Rig r;
        r.framer.RecordEnabled = true;
        // Both replies are built with the same target, yet the 404 must stay a refusal.
        const QByteArray reply = IcyStream::StatusReply(status, "/elsewhere");
        const qsizetype headerEnd = reply.indexOf("\r\n\r\n") + 4;
        const IcyFramer::Result expected =
            status.startsWith("302") ? IcyFramer::Result::Redirect : IcyFramer::Result::Refused;
        EXPECT_EQ(r.Arrive(reply.left(headerEnd + 5)), expected);
        // The result is kept: later arrivals repeat it, and their bytes are dropped instead of
        // buffered.
        EXPECT_EQ(r.Arrive(reply.mid(headerEnd + 5) + IcyStream::Audio(5000, 1)), expected);
        r.framer.EndStream();
        EXPECT_TRUE(r.host.all.isEmpty());
        EXPECT_EQ(r.framer.AudioBytes, 0);
        EXPECT_EQ(r.framer.RecvBufferSize(), 0);
        EXPECT_TRUE(r.host.streamName.isEmpty());
    }
    Rig ok;
    // Accepted comes once, from the arrival that completes the header; later ones return Ok.
    EXPECT_EQ(ok.Arrive(IcyStream::HeaderText(100)), IcyFramer::Result::Accepted);
    EXPECT_EQ(ok.Arrive(IcyStream::Audio(50, 1)), IcyFramer::Result::Ok);
}

TEST(IcyFramer, WithoutMetaIntTheWholeBodyIsAudio)
{
    Rig r;
    // Left from another stream. The header names no interval, so this has to become 0, or title
    // lengths would be read out of the audio.
    r.framer.MetaInt = 8192;
    const QByteArray body = IcyStream::Audio(50000, 3);
    const QByteArray wire = IcyStream::HeaderText(0) + body;
    r.host.fileOpen = false;
    r.Feed(wire, 777);
    r.framer.EndStream();
    EXPECT_EQ(r.framer.MetaInt, 0);
    EXPECT_EQ(r.host.stored, body);
    EXPECT_EQ(r.framer.AudioBytes, double(body.size()));
    // With no file open the host is asked once, before the first write, so the body is stored from
    // its first byte.
    EXPECT_EQ(r.host.withoutTitles, 1);
    // Without intervals there is nothing to wait for, so the buffer never holds more than one
    // piece.
    EXPECT_LE(r.maxBuffer, 777);
}

TEST(IcyFramer, HeaderWithoutBlankLineIsRefusedAtItsLimit)
{
    Rig r;
    // The header must end in CR LF CR LF. Bare line feeds never complete it, so the audio behind
    // them counts towards the limit.
    const QByteArray lfOnly = "ICY 200 OK\nicy-metaint:16\n\n" + IcyStream::Audio(40000, 1);
    IcyFramer::Result last = IcyFramer::Result::Ok;
    for (qsizetype at = 0; at < lfOnly.size() && last == IcyFramer::Result::Ok; at += 1000)
        last = r.Arrive(lfOnly.mid(at, 1000));
    EXPECT_EQ(last, IcyFramer::Result::HeaderTooLarge);
    EXPECT_FALSE(r.framer.HeaderReceived);
    // The limit is checked after a piece was added, so the buffer may exceed it by one piece of
    // 1000 bytes.
    EXPECT_LE(r.framer.RecvBufferSize(), IcyFramer::kMaxHeaderBytes + 1000);

    Rig big;
    // This header is complete and comes in one arrival, but it is longer than the limit by its
    // other text, so finding the blank line does not save it.
    const QByteArray header = "ICY 200 OK\r\nx:" + QByteArray(IcyFramer::kMaxHeaderBytes, 'a') + "\r\n\r\n";
    EXPECT_EQ(big.Arrive(header), IcyFramer::Result::HeaderTooLarge);
}

TEST(IcyFramer, MetadataTable)
{
    // Keys match in any letter case but must start right at the beginning of their part.
    // Apostrophes are removed wherever they stand, and a value ends at the next ";" or "=", so
    // "A;B" becomes "A" and "x=y" becomes "x".
    struct Case {
        QByteArray block;
        const char* title; // nullptr: no title change
        const char* link;
    } cases[] = {
        {Title("Artist - Song"), "Artist - Song", ""},
        {Title("Don't Stop"), "Dont Stop", ""},
        {Title("A;B"), "A", ""},
        {Title("x=y"), "x", ""},
        {"streamtitle='lower';", "lower", ""},
        {"STREAMTITLE='upper';StreamUrl='http://x.example/a';", "upper", "http://x.example/a"},
        {"StreamTitle='  padded  ';", "padded", ""},
        {"StreamTitle='no end'", "no end", ""},
        {"StreamUrl='http://only.example/';", nullptr, "http://only.example/"},
        {"Title='other';junk;;=;", nullptr, ""},
        {" StreamTitle='blank before key';", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block.constData());
        Rig r;
        // The zero bytes stand for the padding of a real block and must not show up in a title or
        // link.
        r.framer.LastIcyText = QString::fromLatin1(c.block + QByteArray(13, '\0'));
        bool changed = false;
        r.framer.ParseIcyText(changed);
        EXPECT_EQ(changed, c.title != nullptr);
        EXPECT_EQ(r.framer.Song(), c.title ? QString::fromLatin1(c.title) : QString());
        EXPECT_EQ(r.host.linkB, QString::fromLatin1(c.link));
    }
}

TEST(IcyFramer, BlockWithLineBreaksIsReadAsHeaderLines)
{
    Rig r;
    r.framer.HeaderReceived = true;
    r.framer.MetaInt = 100;
    // Inside a block icy-name is the song and not the station, and its apostrophes stay.
    r.framer.LastIcyText = QStringLiteral("icy-name: Night 'Show' \r\nicy-genre:Talk\r\nicy-metaint:abc\r\n");
    bool changed = false;
    r.framer.ParseIcyText(changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(r.framer.Song(), "Night 'Show'");
    EXPECT_EQ(r.host.songTip, "Night 'Show'");
    EXPECT_EQ(r.host.genre, "Talk");
    EXPECT_EQ(r.framer.MetaInt, 100); // an unusable interval inside a block changes nothing
    EXPECT_TRUE(r.host.streamName.isEmpty());

    // Fewer than three lines: nothing is read.
    Rig two;
    two.framer.LastIcyText = QStringLiteral("icy-br:99\r\n");
    two.framer.ParseIcyText(changed);
    EXPECT_EQ(two.framer.StreamBitrate, 0);
}

TEST(IcyFramer, SongFilter)
{
    struct Step {
        const char* title;
        bool enabled;
        bool wait;
    };
    const Step steps[] = {
        {"Remix Hour", true, false}, // "mix" in any case passes
        {"Jazz Hour", false, true},
        {"Jazz Hour", false, true},  // unchanged title changes nothing
        {"MIXED TAPES", true, false},
        {"mixed tapes", true, false}, // a change of letter case is a change
    };
    Rig r;
    r.host.scan = QStringLiteral("mix");
    int changes = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title);
        r.framer.LastIcyText = QString::fromLatin1(Title(s.title));
        bool changed = false;
        r.framer.ParseIcyText(changed);
        // Adds 1 for a change. Five steps give 4, because the second "Jazz Hour" is the same title
        // again.
        changes += changed;
        EXPECT_EQ(r.framer.RecordEnabled, s.enabled);
        EXPECT_EQ(r.host.waitScan, s.wait);
        EXPECT_EQ(r.framer.WaitingForMatch(), s.wait);
    }
    EXPECT_EQ(changes, 4);

    // Without a filter text every title passes; the sign is left as it was.
    r.host.scan.clear();
    r.framer.LastIcyText = QString::fromLatin1(Title("Jazz"));
    bool changed = false;
    r.framer.ParseIcyText(changed);
    EXPECT_TRUE(r.framer.RecordEnabled);
}

TEST(IcyFramer, LengthBytesAndPartialIntervals)
{
    // A length byte n stands for n × 16 bytes of text: 17 gives 272 and 255 gives 4080. With 0 the
    // interval ends at the length byte itself.
    const int m = 32;
    for (int n : {0, 1, 2, 17, 255}) {
        SCOPED_TRACE(n);
        Rig r;
        r.framer.RecordEnabled = true;
        QByteArray text = n ? Title("T") : QByteArray();
        // Title("T") is exactly 16 bytes long, so n = 1 needs no padding.
        text += QByteArray(n * 16 - text.size(), '\0');
        const QByteArray audio = IcyStream::Audio(m, 9);
        QByteArray interval = audio + char(n) + text;
        r.Arrive(IcyStream::HeaderText(m));
        // Everything but the interval's last byte: nothing is framed.
        r.Arrive(interval.left(interval.size() - 1));
        EXPECT_TRUE(r.host.all.isEmpty());
        // A partial interval stays in the buffer whole; its audio is not handed out early.
        EXPECT_EQ(r.framer.RecvBufferSize(), interval.size() - 1);
        r.Arrive(interval.right(1));
        EXPECT_EQ(r.host.all, audio);
        EXPECT_EQ(r.framer.RecvBufferSize(), 0);
        // A length of 0 is no block and is not counted.
        EXPECT_EQ(r.framer.MetaBlocks, n ? 1 : 0);
        EXPECT_EQ(r.framer.AudioBytes, m);
    }
}

TEST(IcyFramer, TitleChangeFlushesAndFeedsTheNewFile)
{
    Rig r;
    r.host.openOnSong = true;
    IcyStream s(20);
    s.Header().Intervals(2, Title("One")).Intervals(2, Title("Two"));
    r.Arrive(s.wire.left(s.wire.indexOf("\r\n\r\n") + 4));
    r.Arrive(s.wire.mid(s.wire.indexOf("\r\n\r\n") + 4));
    EXPECT_EQ(r.host.songChanges, QStringList({"One", "Two"}));
    // One flush for each title change, so the old file is complete before the new one begins.
    EXPECT_EQ(r.host.flushes, 2);
    // The intervals of the two changes went out twice: old file and new file.
    EXPECT_EQ(r.host.all, s.audio.left(20) + s.audio.left(20) + s.audio.mid(20, 20) + s.audio.mid(40, 20) +
                              s.audio.mid(40, 20) + s.audio.mid(60));
    // The host received 120 bytes, but an interval written twice counts once.
    EXPECT_EQ(r.framer.AudioBytes, 80);
    EXPECT_EQ(r.framer.MetaBlocks, 2);
}

TEST(IcyFramer, Statistics)
{
    Rig r;
    // The first arrival sets the average to its own size; halving against 0 would give 50.
    r.Arrive(QByteArray(100, 'a'));
    EXPECT_EQ(r.framer.AvgPacket, 100);
    r.Arrive(QByteArray(51, 'a'));
    EXPECT_EQ(r.framer.AvgPacket, 76); // (51 + 100) / 2 = 75.5, to the even 76
    r.Arrive(QByteArray(1, 'a'));
    EXPECT_EQ(r.framer.AvgPacket, 38); // 38.5 to 38
    EXPECT_EQ(r.framer.MaxPacket, 100);
    // 100 + 51 + 1: without a complete header nothing leaves the buffer.
    EXPECT_EQ(r.framer.BufferPeak, 152);
    r.framer.ResetStream();
    EXPECT_EQ(r.framer.AvgPacket, 0);
    EXPECT_EQ(r.framer.BufferPeak, 0);
    EXPECT_EQ(r.framer.RecvBufferSize(), 0);
}

TEST(IcyFramer, JunkBetweenIntervalsIsSkipped)
{
    const int m = 64;
    IcyStream s(m);
    s.Header().Intervals(3, Title("One"));
    // Raw bytes are not added to s.audio, so the comparison below also proves that none of them
    // was stored.
    s.Raw("\x01\x02junk");
    // The length byte read after the junk comes from the next interval's
    // audio; make it point at a garbage block.
    QByteArray a = IcyStream::Audio(m, 50);
    // The framer reads 64 bytes of audio: the 6 junk bytes and 58 of this interval. Its next
    // length byte is therefore a[58], which is a[m - 6], and 5 makes it take 80 bytes of audio for
    // a block.
    a[m - 6] = char(5);
    s.Interval(a).Intervals(40).Intervals(3, Title("Two")).Intervals(3);

    for (int piece : {1, 7, 65, 300, 5000}) {
        SCOPED_TRACE(piece);
        Rig r;
        r.Feed(s.wire, piece);
        r.Settle();
        // The 41 intervals between the junk and the next title are kept too: the framer counts
        // back from the title in whole intervals.
        EXPECT_EQ(r.host.stored, s.audio);
        EXPECT_EQ(r.framer.ResyncCount, 1);
        EXPECT_EQ(r.framer.DiscardedBytes, 6);
        EXPECT_FALSE(r.framer.ResyncNeeded);
    }
}

TEST(IcyFramer, UnreadableTitleIsDroppedWithItsBlock)
{
    const int m = 50;
    IcyStream s(m);
    s.Header().Intervals(2, Title("One"));
    // The byte 0xE9 fails the character check, so the framer treats the whole block as a loss of
    // alignment.
    const QByteArray bad = "StreamTitle='Caf\xE9 Del Mar';";
    const QByteArray badAudio = IcyStream::Audio(m, 77);
    s.Interval(badAudio, bad).Intervals(3).Intervals(2, Title("Two"));
    Rig r;
    r.Feed(s.wire, m + 1); // interval-sized arrivals
    r.Settle();
    EXPECT_EQ(r.host.stored, s.audio);
    EXPECT_EQ(r.framer.ResyncCount, 1);
    // The text has 27 bytes and is padded to 32; with its length byte 33 are dropped. The audio in
    // front of the block is kept.
    EXPECT_EQ(r.framer.DiscardedBytes, double(IcyStream::Block(bad).size()));
    EXPECT_EQ(r.host.songChanges, QStringList({"One", "Two"}));
    // The dropped block is not counted.
    EXPECT_EQ(r.framer.MetaBlocks, 2);
    EXPECT_EQ(r.framer.LastIcyText, QString::fromLatin1(IcyStream::Block(Title("Two")).mid(1)));
}

TEST(IcyFramer, RealignmentThatReadsAudioMovesToTheTitlesInterval)
{
    const int m = 100;
    IcyStream s(m);
    s.Header().Intervals(2, Title("One"));
    // A garbage block whose last byte, read as a length after the first
    // realignment, sends the framer into audio.
    QByteArray junk(48, 'x');
    junk[0] = char(0xC8);
    // 9 read as a length takes in 144 bytes, which here are audio.
    junk[47] = char(9);
    QByteArray interval = IcyStream::Audio(m, 5) + char(3) + junk;
    s.Raw(interval);
    s.Intervals(4).Intervals(3, Title("Two"));
    const QByteArray titleInterval = s.audio.right(3 * m);

    Rig r;
    r.Feed(s.wire, 40);
    r.Settle();
    EXPECT_FALSE(r.framer.ResyncNeeded);
    EXPECT_GE(r.framer.ResyncCount, 2);
    // What is stored between these two ends is left open, since the second realignment may skip
    // some of it.
    EXPECT_TRUE(r.host.stored.startsWith(s.audio.left(2 * m)));
    EXPECT_TRUE(r.host.stored.endsWith(titleInterval));
    EXPECT_EQ(r.host.songChanges, QStringList({"One", "Two"}));
    EXPECT_EQ(r.framer.RecvBufferSize(), 0);
}

TEST(IcyFramer, GarbageWithoutTitlesKeepsTheBufferBounded)
{
    const int m = 200;
    Rig r;
    r.framer.RecordEnabled = true;
    r.Arrive(IcyStream::HeaderText(m));
    // The last byte makes the block fail. Even the good audio in front of it is held back until a
    // title confirms the position.
    r.Arrive(IcyStream::Audio(m, 1) + char(1) + QByteArray(15, 'a') + char(0xEE)); // a bad block
    const qsizetype limit = r.framer.ResyncLimit();
    double fed = 0;
    for (int i = 0; i < 400; ++i) {
        // The sizes keep changing, so the arrivals do not line up with the interval of 200 bytes.
        const QByteArray junk = IcyStream::Audio(1000 + i, uint32_t(i + 10));
        r.Arrive(junk);
        fed += junk.size();
        // The buffer may exceed the limit by no more than the newest arrival.
        ASSERT_LE(r.framer.RecvBufferSize(), limit + junk.size());
    }
    EXPECT_TRUE(r.framer.ResyncNeeded);
    // Nearly all of the junk must have been dropped as it came in, not when the title arrived.
    EXPECT_GT(r.framer.DiscardedBytes, fed - 2 * limit);
    EXPECT_TRUE(r.host.all.isEmpty()); // no garbage became audio

    // A title finally comes: framing resumes on the intervals in front of it.
    IcyStream s(m);
    s.Intervals(30).Intervals(2, Title("Back"));
    r.Feed(s.wire, 500);
    r.Settle();
    EXPECT_FALSE(r.framer.ResyncNeeded);
    EXPECT_EQ(r.host.songChanges, QStringList({"Back"}));
    EXPECT_TRUE(r.host.stored.endsWith(s.audio.right(2 * m)));
}

TEST(IcyFramer, TitlesInGarbageDoNotPileUp)
{
    // Every realignment finds a "title" and fails again at once.
    const int m = 100;
    Rig r;
    r.Arrive(IcyStream::HeaderText(m));
    QByteArray junk;
    while (junk.size() < 20000)
        junk += "xStreamTitle\xff\x07";
    for (int i = 0; i < 200; ++i) {
        r.Arrive(junk);
        // Stricter than the test above: no allowance for the last arrival, so a false title must
        // not leave its bytes waiting for the next one.
        ASSERT_LE(r.framer.RecvBufferSize(), r.framer.ResyncLimit()) << i;
    }
    EXPECT_GT(r.framer.ResyncCount, 200);
}

TEST(IcyFramer, SplitsDoNotChangeTheAudio)
{
    // The interval is prime, so a block rarely starts at the edge of a piece.
    const int m = 97;
    IcyStream s(m);
    s.Header(128, "Split FM").Intervals(5, Title("One")).Intervals(3, "StreamTitle='';");
    s.Raw("garbage!");
    s.Intervals(20).Intervals(4, Title("Two"));
    s.Raw(IcyStream::Audio(m, 123) + char(2) + QByteArray(32, char(0xF0))); // an interval with a bad block
    s.Intervals(10).Intervals(6, Title("Three")).Intervals(8, Title("Caf\xE9"));
    s.Intervals(25, "icy-name:Four\r\nx\r\n\r\n").Tail(IcyStream::Audio(40, 99));

    // The reference for the other runs. It shows that the split has no effect, while the song list
    // at the end checks the result itself.
    Rig whole;
    whole.Feed(s.wire, 200);
    whole.Settle();
    whole.framer.EndStream();
    ASSERT_GE(whole.framer.ResyncCount, 2);
    for (quint32 seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Rig r;
        // Odd seeds give pieces of up to 40 bytes, which cut length bytes and titles apart; even
        // ones give up to 3000, with many intervals in one arrival.
        r.FeedRandom(s.wire, seed, seed % 2 ? 40 : 3000);
        r.Settle();
        r.framer.EndStream();
        EXPECT_EQ(r.host.stored, whole.host.stored);
        EXPECT_EQ(r.host.all, whole.host.all);
        EXPECT_EQ(r.host.songChanges, whole.host.songChanges);
        EXPECT_LE(r.maxBuffer, r.framer.ResyncLimit() + r.maxArrival);
    }
    // The empty title counts as a change, the unreadable one does not appear, and "Four" comes
    // from a block with line breaks.
    EXPECT_EQ(whole.host.songChanges, QStringList({"One", "", "Two", "Three", "Four"}));
}

TEST(IcyFramer, StreamWithoutTitlesIsRecorded)
{
    const int m = 10;
    {
        // Sixteen intervals without any block.
        Rig r;
        r.host.fileOpen = false;
        IcyStream s(m);
        s.Header().Intervals(20);
        r.Feed(s.wire, 11);
        EXPECT_EQ(r.host.withoutTitles, 1);
        EXPECT_TRUE(r.framer.RecordEnabled);
        // The first 16 intervals, 160 bytes, are gone before the file is opened; the other 40
        // bytes are stored.
        EXPECT_EQ(r.host.stored, s.audio.mid(16 * m));
    }
    {
        // A block with an empty title; with a filter text nothing passes.
        Rig r;
        r.host.fileOpen = false;
        // The recording is announced to the host all the same, but an empty title cannot match the
        // filter.
        r.host.scan = QStringLiteral("rock");
        IcyStream s(m);
        s.Header().Intervals(3, "StreamTitle='';");
        r.Feed(s.wire, 500);
        r.Settle();
        EXPECT_EQ(r.host.withoutTitles, 1);
        EXPECT_FALSE(r.framer.RecordEnabled);
        EXPECT_TRUE(r.host.waitScan);
    }
    {
        // A title that comes before the sixteenth interval: audio before it
        // stays unstored, nothing is opened without a song.
        Rig r;
        r.host.fileOpen = false;
        r.host.openOnSong = true;
        IcyStream s(m);
        s.Header().Intervals(5).Intervals(20, Title("Late"));
        r.Feed(s.wire, 500);
        r.Settle();
        EXPECT_EQ(r.host.withoutTitles, 0);
        // The interval of the change is written twice, as the title passes the filter before the
        // first of the two writes: 10 bytes and then the last 200 of 250.
        EXPECT_EQ(r.host.stored, s.audio.mid(5 * m, m) + s.audio.mid(5 * m));
    }
}

TEST(IcyFramer, EndStreamWritesOnlyTheAudioLeft)
{
    const int m = 30;
    IcyStream s(m);
    s.Header().Intervals(2, Title("One"));
    const QByteArray partial = IcyStream::Audio(m, 4);
    const QByteArray wire = s.wire + partial + char(2) + QByteArray("StreamTi");

    // The cuts end the stream between intervals, inside the audio, right before the length byte,
    // and inside a title. The last has 35 bytes, of which the 30 of audio are written and the 5 of
    // the unfinished block dropped.
    for (qsizetype cut : {qsizetype(0), qsizetype(10), qsizetype(m), qsizetype(m + 5)}) {
        SCOPED_TRACE(cut);
        Rig r;
        r.Arrive(wire.left(s.wire.indexOf("\r\n\r\n") + 4));
        r.Arrive(wire.mid(s.wire.indexOf("\r\n\r\n") + 4, s.wire.size() - (s.wire.indexOf("\r\n\r\n") + 4) + cut));
        const int before = r.host.flushes;
        r.framer.EndStream();
        EXPECT_EQ(r.host.stored, s.audio + partial.left(std::min<qsizetype>(cut, m)));
        // One flush even if nothing was left to write.
        EXPECT_EQ(r.host.flushes, before + 1);
        EXPECT_EQ(r.framer.RecvBufferSize(), 0);
        EXPECT_EQ(r.framer.AudioBytes, double(s.audio.size() + std::min<qsizetype>(cut, m)));
    }

    // Stopped before the header was complete: nothing is audio.
    Rig early;
    // Audio would pass the filter, so it is the unfinished header that keeps these bytes out.
    early.framer.RecordEnabled = true;
    early.Arrive("ICY 200 OK\r\nicy-metaint:30\r\n");
    early.framer.EndStream();
    EXPECT_TRUE(early.host.all.isEmpty());
    EXPECT_EQ(early.host.flushes, 1);
}

TEST(IcyFramer, EndStreamFramesEverythingStillBuffered)
{
    const int m = 50;
    IcyStream s(m);
    s.Header().Intervals(3, Title("One")).Intervals(2, Title("Two"));
    s.Raw(IcyStream::Audio(m, 77) + char(1) + QByteArray(16, char(0xF0))); // a block that fails the check
    s.Intervals(4).Intervals(3, Title("Three")).Tail(IcyStream::Audio(20, 5));
    const qsizetype headerEnd = s.wire.indexOf("\r\n\r\n") + 4;

    // The stream goes on: later arrivals frame everything.
    Rig live;
    // The reference: small pieces and empty arrivals give the recovery time to finish before the
    // end.
    live.Feed(s.wire, 40);
    live.Settle();
    live.framer.EndStream();
    ASSERT_EQ(live.framer.ResyncCount, 1);

    // It stops right after the arrivals that brought the rest (in one piece,
    // and in pieces that end on the failing block): the same file.
    for (const qsizetype piece : {s.wire.size(), qsizetype(5 * (m + 1) + 2 * 16 + 30)}) {
        SCOPED_TRACE(piece);
        Rig r;
        r.Arrive(s.wire.left(headerEnd));
        r.Feed(s.wire.mid(headerEnd), piece);
        const int flushes = r.host.flushes;
        // No Settle comes before this, so EndStream itself has to finish a pending recovery and
        // frame what that uncovers.
        r.framer.EndStream();
        EXPECT_EQ(r.host.stored, live.host.stored);
        EXPECT_EQ(r.host.songChanges, live.host.songChanges);
        EXPECT_EQ(r.framer.AudioBytes, live.framer.AudioBytes);
        // At least one flush more; title changes framed at the end add their own.
        EXPECT_GT(r.host.flushes, flushes);
        EXPECT_EQ(r.framer.RecvBufferSize(), 0);
    }
}

TEST(IcyFramer, CharacterCheckMatchesTheTextRule)
{
    // The framer checks raw bytes, the other rule decoded text. They must agree on all 256 byte
    // values, or a block could pass one check and fail the other.
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        const QString text = platform::DecodeAnsi(QByteArray(1, c));
        EXPECT_EQ(IcyFramer::IsMetadataCorrupt(&c, 1), modData::IsMetadataCorrupt(text)) << b;
    }
}
