#pragma once
// The stream framer: takes the bytes of a stream reply as they arrive, cuts
// the reply header, reads its icy- fields, separates the audio of every
// metadata interval from the metadata blocks, reads titles and links from
// the blocks, keeps the song filter's state, finds the framing again when a
// block turns out to be garbage, and keeps the statistics the monitor
// shows. It knows nothing of sockets, files or windows: audio, titles and
// texts go out through an IcyFramerHost.
//
// Wire format: a header up to and including the first CR LF CR LF; then
// intervals of MetaInt audio bytes, one length byte N and 16 * N bytes of
// metadata text ("StreamTitle='...';StreamUrl='...';" padded with NULs).
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace recorder {

// What the status line of a reply header (and its Location) says about the
// body behind it: "ICY 200", "HTTP/1.0 200" and "HTTP/1.1 200" are audio;
// 301, 302, 303, 307 and 308 with a Location send the request elsewhere;
// anything else refuses it.
struct ReplyStatus {
    enum Kind { Record, Redirect, Refuse };
    Kind kind = Refuse;
    int code = 0;     // 0 when the status line holds none
    QString text;     // the status as written behind the protocol ("404 Not Found"); the
                      // whole line when it names no known protocol
    QString location; // the Location of a redirect
};
ReplyStatus ReadReplyStatus(const QString& header);

class IcyFramerHost {
public:
    virtual ~IcyFramerHost() = default;

    // Audio bytes of the stream, in order (the disk cache of the recording
    // files); flush asks for the cache to go out. The bytes lie in the
    // receive buffer and stay valid until ReceiveBufferMoves.
    virtual void WriteToDisk(const char* data, qsizetype size, bool flush) = 0;
    // The receive buffer is about to change (after each arrival, at the end
    // and at the reset of a stream): a host that kept pointers given to
    // WriteToDisk copies what it still needs now.
    virtual void ReceiveBufferMoves() {}
    // A new title arrived; true when a new file was opened for it (one file
    // per song), so the interval of the change is written to it as well.
    virtual bool OnSongChange(const QString& title) = 0;
    // An output file is open.
    virtual bool OutputFileOpen() const = 0;
    // The stream gives no title and no file is open: record it into one
    // file without the song in its name.
    virtual void StreamWithoutTitles() = 0;
    // The song filter's text (empty: every title passes).
    virtual QString ScanSong() const = 0;

    // Texts for the window.
    virtual void ShowStreamName(const QString& name) { (void)name; }
    virtual void ShowGenre(const QString& genre) { (void)genre; }
    virtual void ShowSong(const QString& title) { (void)title; }
    virtual void SetSongToolTip(const QString& tip) { (void)tip; }
    virtual void ShowWaitScan(bool visible) { (void)visible; }
    virtual void SetHyperlinkA(const QString& link) { (void)link; }
    virtual void SetHyperlinkB(const QString& link) { (void)link; }
};

class IcyFramer {
public:
    // Longest reply header accepted, blank line included.
    static constexpr qsizetype kMaxHeaderBytes = 16 * 1024;
    // Largest usable "icy-metaint:".
    static constexpr int32_t kMaxMetaInt = 1048576;
    // Longest metadata block (length byte 255).
    static constexpr qsizetype kMaxBlockBytes = 16 * 255;
    // Intervals without any metadata block after which a stream counts as
    // one without titles.
    static constexpr int kIntervalsWithoutTitles = 16;

    explicit IcyFramer(IcyFramerHost& host);

    // Accepted: this arrival completed a reply header that announces audio.
    // Redirect and Refused: the header's status asks for another address or
    // refuses the request (Reply() tells which); nothing of the body is
    // framed or written, and the stream should be given up.
    enum class Result { Ok, HeaderTooLarge, Accepted, Redirect, Refused };

    // Forgets the previous stream: the fields a new connection starts with,
    // its counts and its bit rate among them (HeaderText, IcyUrl, MetaInt,
    // RecordEnabled and the song stay).
    void ResetStream();
    // One arrival of bytes. Before the header is complete the bytes are
    // collected; the arrival that completes the header frames nothing.
    // After a refusing header the bytes are dropped.
    // After it, every complete interval is framed. HeaderTooLarge: no blank
    // line within kMaxHeaderBytes; the stream should be given up.
    Result DataArrival(const char* data, qsizetype size);
    Result DataArrival(const QByteArray& data) { return DataArrival(data.constData(), data.size()); }
    // The same, with the bytes read by the caller straight into the receive
    // buffer: ReserveArrival gives room for size bytes at its end,
    // CommitArrival takes the got bytes of them that were filled.
    char* ReserveArrival(qsizetype size);
    Result CommitArrival(qsizetype reserved, qsizetype got);
    // The stream ends: every complete interval still in the receive buffer
    // is framed (realigning first when that is pending), then the audio of
    // the unfinished interval (without its length byte and metadata) goes
    // out with a flush, and the buffer is emptied.
    void EndStream();

    // Reads LastIcyText: header lines when it holds CR LF, else metadata.
    // TitleChanged becomes true when the song title changed.
    void ParseIcyText(bool& TitleChanged);
    void ParseMetadata(bool& TitleChanged);

    // Bytes received and not yet framed.
    QByteArray RecvBuffer() const { return buf_.mid(head_); }
    qsizetype RecvBufferSize() const { return buf_.size() - head_; }
    // Largest receive buffer the recovery keeps while it searches.
    qsizetype ResyncLimit() const { return 2 * (qsizetype(MetaInt) + 4081); }

    // The status of the last reply header.
    const ReplyStatus& Reply() const { return reply_; }

    // The song title last shown (the memory that tells a change); the record
    // toggle clears it.
    const QString& Song() const { return song_; }
    void setSong(const QString& title);
    // The song filter's "waiting for match" sign is shown.
    bool WaitingForMatch() const { return waitingForMatch_; }

    // True when a metadata text holds a byte the recorder does not accept:
    // below 32 other than 0, 10 and 13, or above 122.
    static bool IsMetadataCorrupt(const char* data, qsizetype size);

    // ---- stream state and statistics ----
    bool HeaderReceived = false;
    QString HeaderText;        // the reply header, blank line included
    QString LastIcyText;       // the header, then each accepted metadata block
    int32_t MetaBlocks = 0;    // accepted non-empty metadata blocks
    double AudioBytes = 0;     // audio bytes framed (written or not)
    QString IcyUrl;
    int32_t StreamBitrate = 0; // kbit/s
    int32_t MetaInt = 0;       // 0: the reply announced no usable interval
    bool ResyncNeeded = false;
    double BufferPeak = 0;
    int32_t AvgPacket = 0;
    double MaxPacket = 0;
    int32_t ResyncCount = 0;
    double DiscardedBytes = 0;
    bool RecordEnabled = false; // the current title passes the song filter

private:
    Result Arrived(qsizetype size);
    Result Refusal() const;
    void HandleTitle(const QString& title, bool& changed);
    void ParseHeaderLines(bool& changed);
    Result HeaderArrived(qsizetype headerLength);
    void NoTitles();
    void FrameIntervals();
    bool Recover();
    void WholeBodyAudio();
    void Compact();

    IcyFramerHost& host_;
    QByteArray buf_;         // RecvBuffer is buf_ from head_ on
    qsizetype head_ = 0;
    qsizetype headerSearch_ = 0;
    QString song_;
    ReplyStatus reply_;
    bool refused_ = false;         // the reply's status refused the request
    bool waitingForMatch_ = false;
    bool sawBlock_ = false;        // a non-empty metadata block came in this stream
    int emptyIntervals_ = 0;       // intervals framed before the first block
    bool bodyStarted_ = false;     // whole-body audio: the no-title step ran
    bool resyncAtInterval_ = false; // the buffer starts with the interval whose block failed
};

} // namespace recorder
