#include "recorder/icyframer.h"

#include "platform/error.h"
#include "platform/text.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace recorder {

namespace {

const QByteArray kHeaderEnd = QByteArrayLiteral("\r\n\r\n");
const QByteArray kStreamTitle = QByteArrayLiteral("StreamTitle");

// "icy-br:" as a 16-bit number; 0 when it does not convert.
int32_t BitrateValue(const QString& text)
{
    try {
        return platform::CInt16(platform::CDblText(text));
    } catch (const platform::Error&) {
        return 0;
    }
}

// "icy-metaint:" when it is a usable interval, else 0.
int32_t MetaIntValue(const QString& text)
{
    try {
        const int32_t v = platform::CLngText(text);
        // The upper bound also limits buffering, since FrameIntervals writes nothing of an
        // interval until its audio and length byte are complete.
        return (v >= 1 && v <= IcyFramer::kMaxMetaInt) ? v : 0;
    } catch (const platform::Error&) {
        return 0;
    }
}

} // namespace

ReplyStatus ReadReplyStatus(const QString& header)
{
    ReplyStatus r;
    const QStringList lines = platform::Split(header, QStringLiteral("\r\n"));
    const QString status = lines.value(0);
    const qsizetype blank = status.indexOf(u' ');
    const QString protocol = blank < 0 ? status : status.left(blank);
    const bool known = protocol == QLatin1String("ICY") || protocol == QLatin1String("HTTP/1.0") ||
                       protocol == QLatin1String("HTTP/1.1");
    r.text = known ? platform::Trim(status.mid(blank + 1)) : status;
    if (!known || blank < 0)
        return r;
    const QString code = r.text.left(r.text.indexOf(u' '));
    if (code.size() == 3 && code.at(0).isDigit() && code.at(1).isDigit() && code.at(2).isDigit())
        r.code = code.toInt();
    if (r.code == 200) {
        r.kind = ReplyStatus::Record;
        return r;
    }
    if (r.code == 301 || r.code == 302 || r.code == 303 || r.code == 307 || r.code == 308) {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            if (line.startsWith(QLatin1String("location:"), Qt::CaseInsensitive)) {
                r.location = line.mid(9).trimmed();
                break;
            }
        }
        if (!r.location.isEmpty())
            r.kind = ReplyStatus::Redirect;
    }
    return r;
}

IcyFramer::IcyFramer(IcyFramerHost& host) : host_(host) {}

void IcyFramer::ResetStream()
{
    HeaderReceived = false;
    LastIcyText.clear();
    MetaBlocks = 0;
    AudioBytes = 0;
    StreamBitrate = 0;
    host_.ReceiveBufferMoves();
    buf_.clear();
    head_ = 0;
    headerSearch_ = 0;
    ResyncNeeded = false;
    BufferPeak = 0;
    AvgPacket = 0;
    MaxPacket = 0;
    ResyncCount = 0;
    DiscardedBytes = 0;
    reply_ = ReplyStatus();
    refused_ = false;
    sawBlock_ = false;
    emptyIntervals_ = 0;
    bodyStarted_ = false;
    resyncAtInterval_ = false;
}

void IcyFramer::setSong(const QString& title) { song_ = title; }

bool IcyFramer::IsMetadataCorrupt(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        // Accepts NUL (the padding), LF, CR and the codes 32 to 122. One byte outside these, such
        // as a tab or an accented letter, rejects the whole block.
        if (b > 122 || (b < 32 && b != 0 && b != 10 && b != 13))
            return true;
    }
    return false;
}

// The returned pointer holds only until buf_ changes again. CommitArrival must follow with the
// same size, or the unfilled bytes would count as received.
char* IcyFramer::ReserveArrival(qsizetype size)
{
    const qsizetype old = buf_.size();
    buf_.resize(old + size);
    return buf_.data() + old;
}

IcyFramer::Result IcyFramer::CommitArrival(qsizetype reserved, qsizetype got)
{
    // A negative count is treated as 0, which gives back the whole reservation. With 4096 reserved
    // and 1000 received, 3096 bytes are cut from the end.
    got = std::clamp<qsizetype>(got, 0, reserved);
    buf_.resize(buf_.size() - (reserved - got));
    if (got == 0)
        return Result::Ok;
    return Arrived(got);
}

IcyFramer::Result IcyFramer::DataArrival(const char* data, qsizetype size)
{
    buf_.append(data, size);
    return Arrived(size);
}

IcyFramer::Result IcyFramer::Refusal() const
{
    return reply_.kind == ReplyStatus::Redirect ? Result::Redirect : Result::Refused;
}

IcyFramer::Result IcyFramer::Arrived(qsizetype size)
{
    if (refused_) {
        buf_.clear();
        head_ = 0;
        return Refusal();
    }
    const double length = double(RecvBufferSize());
    if (length > BufferPeak)
        BufferPeak = length;
    const double arrival = double(size);
    if (AvgPacket == 0)
        AvgPacket = int32_t(std::min(arrival, 2147483647.0));
    AvgPacket = int32_t(platform::RoundHalfEven((arrival + double(AvgPacket)) / 2.0));
    if (arrival > MaxPacket)
        MaxPacket = arrival;

    if (!HeaderReceived) {
        const qsizetype end = buf_.indexOf(kHeaderEnd, std::max(head_, headerSearch_));
        if (end < 0) {
            headerSearch_ = std::max(head_, buf_.size() - (kHeaderEnd.size() - 1));
            return RecvBufferSize() > kMaxHeaderBytes ? Result::HeaderTooLarge : Result::Ok;
        }
        const qsizetype headerLength = end + kHeaderEnd.size() - head_;
        if (headerLength > kMaxHeaderBytes)
            return Result::HeaderTooLarge;
        const Result result = HeaderArrived(headerLength);
        Compact();
        return result;
    }

    if (MetaInt <= 0) {
        WholeBodyAudio();
    } else {
        if (!ResyncNeeded || Recover())
            FrameIntervals();
        // A stream that fails again right after each realignment must not
        // pile up: past the limit the recovery runs again at once.
        while (ResyncNeeded && RecvBufferSize() > ResyncLimit() && Recover())
            FrameIntervals();
    }
    Compact();
    return Result::Ok;
}

IcyFramer::Result IcyFramer::HeaderArrived(qsizetype headerLength)
{
    LastIcyText = platform::DecodeAnsi(buf_.mid(head_, headerLength));
    head_ += headerLength;
    HeaderText = LastIcyText;
    // Only this reply's own announcement frames this reply.
    MetaInt = 0;
    reply_ = ReadReplyStatus(LastIcyText);
    if (reply_.kind != ReplyStatus::Record) {
        // An error page or a redirect is no audio: none of it is framed.
        HeaderReceived = true;
        refused_ = true;
        buf_.clear();
        head_ = 0;
        return Refusal();
    }
    bool changed = false;
    ParseIcyText(changed);
    HeaderReceived = true;
    return Result::Accepted;
}

void IcyFramer::WholeBodyAudio()
{
    if (!bodyStarted_) {
        bodyStarted_ = true;
        if (song_.isEmpty())
            NoTitles();
    }
    const qsizetype n = RecvBufferSize();
    if (n > 0) {
        host_.WriteToDisk(buf_.constData() + head_, n, false);
        AudioBytes += double(n);
        head_ += n;
    }
}

// May run repeatedly for one stream, as the host is asked to begin only while no output file is
// open.
void IcyFramer::NoTitles()
{
    // A stream without titles passes the filter only when there is none.
    if (host_.ScanSong().isEmpty()) {
        RecordEnabled = true;
    } else {
        RecordEnabled = false;
        waitingForMatch_ = true;
        host_.ShowWaitScan(true);
    }
    if (!host_.OutputFileOpen())
        host_.StreamWithoutTitles();
}

// Consumes complete intervals and leaves a partial one for the next arrival. With MetaInt 8192 and
// a length byte of 3, the block has 48 bytes and the interval needs 8192 + 1 + 48 = 8241.
void IcyFramer::FrameIntervals()
{
    for (;;) {
        const qsizetype m = MetaInt; // a block may announce a new interval for the next one
        if (m <= 0 || RecvBufferSize() <= m)
            return;
        const qsizetype l = 16 * qsizetype(static_cast<unsigned char>(buf_.at(head_ + m)));
        if (l == 0) {
            host_.WriteToDisk(buf_.constData() + head_, m, false);
            head_ += m + 1;
            AudioBytes += double(m);
            // The equality test lets this fire once per reply at most, and only if no block has
            // come before.
            if (!sawBlock_ && ++emptyIntervals_ == kIntervalsWithoutTitles && song_.isEmpty())
                NoTitles();
            continue;
        }
        if (RecvBufferSize() < m + 1 + l)
            return;
        sawBlock_ = true;
        if (IsMetadataCorrupt(buf_.constData() + head_ + m + 1, l)) {
            ResyncNeeded = true;
            // head_ still points at the start of the failing interval, which lets Recover or
            // EndStream keep its audio.
            resyncAtInterval_ = true;
            return;
        }
        LastIcyText = platform::DecodeAnsi(buf_.mid(head_ + m + 1, l));
        bool changed = false;
        ParseIcyText(changed);
        host_.WriteToDisk(buf_.constData() + head_, m, changed);
        AudioBytes += double(m);
        // When the host returns true, the same interval is written a second time after the song
        // change; AudioBytes counts it once.
        if (changed && host_.OnSongChange(song_))
            host_.WriteToDisk(buf_.constData() + head_, m, false);
        head_ += m + 1 + l;
        MetaBlocks += 1;
        if (song_.isEmpty())
            NoTitles();
    }
}

// Returns true with head_ at a presumed interval start, or false when more data is needed.
bool IcyFramer::Recover()
{
    const qsizetype m1 = qsizetype(MetaInt) + 1;
    const qsizetype limit = ResyncLimit();
    // While no usable title shows within the limit, drop the front of the
    // buffer in steps of a fixed size (keeping the tail, where a title may
    // have begun), so what survives does not depend on how the bytes were
    // split into arrivals.
    const qsizetype cut = limit - 10;
    qsizetype p = -1;
    for (;;) {
        const qsizetype length = RecvBufferSize();
        // A title in the first interval's audio cannot be a block of it.
        p = length > m1 ? buf_.indexOf(kStreamTitle, head_ + m1) : -1;
        if (p >= 0)
            p -= head_;
        if (p >= 0 && p < cut)
            break;
        if (length > limit) {
            head_ += cut;
            DiscardedBytes += double(cut);
            // After the cut the front is no longer a known interval start, so its bytes must not
            // be written as audio.
            resyncAtInterval_ = false;
            continue;
        }
        if (p >= 0)
            break;
        return false;
    }

    // Offset at which an interval would begin if the intervals in front of
    // the title's block carried empty metadata.
    qsizetype d = (p - m1) % m1;
    if (d == 0) {
        const qsizetype l = 16 * qsizetype(static_cast<unsigned char>(buf_.at(head_ + m1 - 1)));
        if (p == m1 && resyncAtInterval_ && RecvBufferSize() >= m1 + l) {
            // The failing block is the title itself (one the recorder cannot
            // read): keep the interval's audio, drop the block unread.
            host_.WriteToDisk(buf_.constData() + head_, m1 - 1, false);
            AudioBytes += double(m1 - 1);
            // For MetaInt 8192 and a length byte of 2 this skips 8193 + 32 = 8225 bytes, of which
            // 33 count as discarded.
            head_ += m1 + l;
            ResyncNeeded = false;
            resyncAtInterval_ = false;
            ResyncCount += 1;
            DiscardedBytes += double(1 + l);
            return true;
        }
        // Framing from here has failed before: start at the interval just
        // in front of the title's block.
        d = p - m1;
    }
    head_ += d;
    ResyncNeeded = false;
    resyncAtInterval_ = false;
    ResyncCount += 1;
    DiscardedBytes += double(d);
    return true;
}

void IcyFramer::EndStream()
{
    qsizetype audio = 0;
    if (HeaderReceived && !refused_) {
        if (MetaInt <= 0) {
            if (RecvBufferSize() > 0 && !bodyStarted_) {
                bodyStarted_ = true;
                if (song_.isEmpty())
                    NoTitles();
            }
            audio = RecvBufferSize();
        } else {
            // Every complete interval still buffered goes out first, also
            // behind a realignment that is still pending.
            for (;;) {
                const qsizetype before = head_;
                if (ResyncNeeded && !Recover())
                    break;
                FrameIntervals();
                if (!ResyncNeeded || head_ == before)
                    break;
            }
            // Then the start of the unfinished interval: its audio, without
            // its length byte and metadata.
            if (!ResyncNeeded || resyncAtInterval_)
                audio = std::min(RecvBufferSize(), qsizetype(MetaInt));
        }
    }
    host_.WriteToDisk(buf_.constData() + head_, audio, true);
    AudioBytes += double(audio);
    host_.ReceiveBufferMoves();
    buf_.clear();
    head_ = 0;
    headerSearch_ = 0;
}

void IcyFramer::Compact()
{
    host_.ReceiveBufferMoves();
    if (head_ == 0)
        return;
    // What is left (less than an interval, as a rule) moves to the front;
    // the buffer keeps its room, so arrivals do not allocate.
    const qsizetype live = buf_.size() - head_;
    if (live > 0)
        std::memmove(buf_.data(), buf_.constData() + head_, size_t(live));
    buf_.resize(live);
    headerSearch_ = std::max<qsizetype>(0, headerSearch_ - head_);
    head_ = 0;
}

void IcyFramer::ParseIcyText(bool& TitleChanged)
{
    // The text itself decides the parser, so a metadata block containing CRLF is read as header
    // lines.
    if (LastIcyText.contains(QStringLiteral("\r\n")))
        ParseHeaderLines(TitleChanged);
    else
        ParseMetadata(TitleChanged);
}

void IcyFramer::ParseHeaderLines(bool& changed)
{
    const QStringList lines = platform::Split(LastIcyText, QStringLiteral("\r\n"));
    if (lines.size() < 3)
        return;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("icy-url:"))) {
            IcyUrl = platform::Trim(line.mid(8));
            host_.SetHyperlinkA(IcyUrl);
        } else if (line.startsWith(QLatin1String("icy-br:"))) {
            StreamBitrate = BitrateValue(line.mid(7));
        } else if (line.startsWith(QLatin1String("icy-name:"))) {
            const QString value = platform::Trim(line.mid(9));
            if (!HeaderReceived) {
                host_.ShowStreamName(value);
            } else {
                HandleTitle(value, changed);
                host_.SetSongToolTip(song_);
            }
        } else if (line.startsWith(QLatin1String("icy-genre:"))) {
            host_.ShowGenre(platform::Trim(line.mid(10)));
        } else if (line.startsWith(QLatin1String("icy-metaint:"))) {
            const int32_t v = MetaIntValue(line.mid(12));
            // Inside a metadata block only a usable interval is taken.
            if (!HeaderReceived || v > 0)
                MetaInt = v;
        }
    }
}

void IcyFramer::ParseMetadata(bool& TitleChanged)
{
    QString text = LastIcyText;
    qsizetype end = text.size();
    // Blocks are padded with NULs to a multiple of 16; left in place, they would end up in the
    // last value.
    while (end > 0 && text.at(end - 1) == QChar(u'\0'))
        --end;
    text.truncate(end);

    const QStringList items = platform::Split(text, QStringLiteral(";"));
    for (const QString& item : items) {
        // Only the part between the first and second equals sign is kept, and apostrophes are
        // removed throughout: StreamTitle='A - B' gives A - B.
        const QStringList pieces = platform::Split(item, QStringLiteral("="));
        const QString key = pieces.at(0).toLower();
        QString value = pieces.size() > 1 ? pieces.at(1) : QString();
        value.remove(u'\'');
        value = platform::Trim(value);
        if (key == QLatin1String("streamtitle"))
            HandleTitle(value, TitleChanged);
        else if (key == QLatin1String("streamurl"))
            host_.SetHyperlinkB(value);
    }
}

void IcyFramer::HandleTitle(const QString& title, bool& changed)
{
    // A repeated title leaves the filter state untouched and does not set changed.
    if (title == song_)
        return;
    RecordEnabled = true;
    const QString scan = host_.ScanSong();
    if (!scan.isEmpty()) {
        // Case is ignored and any position matches: the filter "live" accepts "Song (Live)".
        if (!title.contains(scan, Qt::CaseInsensitive)) {
            waitingForMatch_ = true;
            host_.ShowWaitScan(true);
            RecordEnabled = false;
        } else {
            waitingForMatch_ = false;
            host_.ShowWaitScan(false);
        }
    }
    changed = true;
    song_ = title;
    host_.ShowSong(title);
}

} // namespace recorder
