/*
 * Runs a recording from the Record button to its end. cmdRecord_Click toggles: a start goes, after
 * a playlist download where the text names one, through BeginRecording and StartStream to a new
 * socket, whose signals drive the WS_ handlers. Arriving bytes go into the framer, and Arrived
 * acts on its verdict: open the file, follow a redirect or end. EndRecording stops a running
 * recording by calling cmdRecord_Click again, so isRecording_ has to be right before anything can
 * fail. connecting_ and awaitingPlaylist_ let handlers ignore results that come too late.
 */
#include "recorder/streamclient.h"

#include "app/globals.h"
#include "catalogue/filedl.h"
#include "catalogue/playlist.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "platform/text.h"
#include "recorder/streamsocket.h"

#include <algorithm>

namespace recorder {

namespace {
const QString kPlsKey = QStringLiteral("PLSREC");
const QString kBadUrl = QStringLiteral("Unable to open URL for Radio Station.");
const QString kNoConnection = QStringLiteral("Unable to create connection to Radio Station.");
const QString kNotAccepting = QStringLiteral("Radio Station does not accept connections at the moment.");
const QString kBadHeader = QStringLiteral("Radio Station sent no valid stream header.");
const QString kClosed = QStringLiteral("Radio Station closed the connection.");
const QString kLost = QStringLiteral("Connection to Radio Station lost.");
} // namespace

StreamClient::StreamClient(QObject* parent) : RecordingEngine(parent), fileDL_(new FileDL(this))
{
    connectTimer_.setSingleShot(true);
    connect(&connectTimer_, &QTimer::timeout, this,
            [this] { platform::Guarded("StreamClient::ConnectTimedOut", [&] { ConnectTimedOut(); }); });
    connect(&stallTimer_, &QTimer::timeout, this,
            [this] { platform::Guarded("StreamClient::CheckStall", [&] { CheckStall(); }); });
    connect(fileDL_, &FileDL::DownloadComplete, this,
            [this](const QString& key, const QByteArray& value, int fileType) {
                platform::Guarded("StreamClient::FileDL_DownloadComplete",
                                  [&] { FileDL_DownloadComplete(key, value, fileType); });
            });
    connect(fileDL_, &FileDL::DownloadError, this, [this](const QString& key, int code, const QString& text) {
        platform::Guarded("StreamClient::FileDL_DownloadError", [&] { FileDL_DownloadError(key, code, text); });
    });
}

StreamClient::~StreamClient()
{
    // Closing mid-recording still keeps what was received.
    if (isRecording_) {
        // The cached audio has to be written here: the destructor of RecordingFiles only releases
        // the file, without writing the cache.
        platform::Guarded("StreamClient::~StreamClient", [&] {
            FlushStream();
            CloseFile();
        });
    }
    if (ws_) {
        // Cut off first, so that nothing Close may signal reaches the handlers of an object being
        // destroyed.
        ws_->disconnect(this);
        ws_->Close();
    }
}

void StreamClient::setRecording(bool on)
{
    isRecording_ = on;
    recordCaption_ = on ? QStringLiteral("Stop") : QStringLiteral("Record");
    modeEnabled_ = !on;
    emit cmdRecordCaptionChanged(recordCaption_);
    emit SetMode(!on);
    emit IsRecordingChanged(on);
}

void StreamClient::cmdRecord_Click()
{
    setlbSongText(QString());
    if (isRecording_) {
        // A playlist that still arrives after the stop is then ignored.
        awaitingPlaylist_ = false;
        openOnAccept_ = false;
        // The stream is flushed before the file is closed, since the flush can hand over last
        // audio that CloseFile must still write out.
        EndStream();
        platform::Guarded("StreamClient::CloseFile", [&] { CloseFile(); });
        setRecording(false);
        return;
    }
    // Set before the attempt: BeginRecording and EndRecording stop by calling this method again,
    // which would start anew if isRecording_ were still false.
    setRecording(true);
    ResetStreamFields();
    redirects_ = 0;
    if (streamText_.toLower().contains(QStringLiteral(".pls")))
        DownloadPlaylist(streamText_, kPlsKey);
    else
        BeginRecording(streamText_);
}

void StreamClient::BeginRecording(const QString& aStream)
{
    Files().OutputPath = BuildFileName();
    if (StopOverwrite()) {
        cmdRecord_Click();
        return;
    }
    // Without one file per song the file is opened once the server answers
    // with audio; each song opens its own otherwise.
    openOnAccept_ = !SingleSong();
    StartStream(aStream);
}

void StreamClient::DownloadPlaylist(const QString& address, const QString& key)
{
    QString url = address;
    QString id;
    if (modStation::DirectoryStationId(address, id))
        url = modStation::DirectoryPlaylistUrl(id);
    awaitingPlaylist_ = true;
    fileDL_->BeginDownload(url, key, FileDL::vbAsyncTypeByteArray);
}

void StreamClient::FileDL_DownloadComplete(const QString& Key, const QByteArray& Value, int FileType)
{
    (void)FileType;
    // Only the playlist the running recording waits for counts; an answer after a stop, or a
    // second one, is dropped.
    if (Key != kPlsKey || !isRecording_ || !awaitingPlaylist_)
        return;
    awaitingPlaylist_ = false;
    PlsUrl = modStation::TrimStreamAddress(modStation::ParsePls(platform::DecodeAnsi(Value)));
    if (PlsUrl.isEmpty()) {
        EndRecording(QStringLiteral("PLS contains no valid stream url"));
        return;
    }
    setlbStreamText(QStringLiteral("Connecting to: ") + PlsUrl);
    BeginRecording(PlsUrl);
}

void StreamClient::FileDL_DownloadError(const QString& Key, int Code, const QString& Description)
{
    if (Key != kPlsKey || !isRecording_ || !awaitingPlaylist_)
        return;
    awaitingPlaylist_ = false;
    EndRecording(QStringLiteral("PLS error: ") + QString::number(Code) + QStringLiteral(": ") + Description);
}

bool StreamClient::StartStream(const QString& aStream)
{
    try {
        address_ = ParseAddress(aStream);
        StreamHost = address_.StreamHost;
        StreamPort = address_.StreamPort;
        StreamPath = address_.StreamPath;
        // Parsing lets port 0 or a host with a "_" through; raising here sends them down the same
        // path as a text that cannot be parsed.
        if (!IsUsableAddress(address_))
            platform::Raise(platform::ErrInvalidCall);
    } catch (const platform::Error&) {
        // Nobody answers a message box in command-line mode.
        if (!CommandMode)
            Dialogs::MsgBox(kBadUrl, Dialogs::vbCritical, AppTitle);
        emit StreamEnded(kBadUrl);
        return false;
    }

    // A redirect comes here with the old socket still in place. It goes first, then the fields are
    // reset, so the new server's header is read afresh.
    DropSocket();
    ResetStreamFields();
    auto* ws = new StreamSocket(this);
    ws_ = ws;
    connect(ws, &StreamSocket::Connected, this,
            [this] { platform::Guarded("StreamClient::WS_Connected", [&] { WS_Connected(); }); });
    connect(ws, &StreamSocket::ConnectFailed, this,
            [this] { platform::Guarded("StreamClient::WS_Error", [&] { WS_ConnectFailed(); }); });
    // The data-arrival handling ends at its first failure; the guard logs it.
    connect(ws, &StreamSocket::ReadyRead, this,
            [this] { platform::Guarded("StreamClient::WS_DataArrival", [&] { WS_DataArrival(); }); });
    connect(ws, &StreamSocket::Ended, this,
            [this](bool reset) { platform::Guarded("StreamClient::WS_Close", [&] { WS_Ended(reset); }); });
    // Set before the connect, so that a result signalled at once is not ignored by the handlers.
    connecting_ = true;
    connectTimer_.start(connectTimeoutMs_);
    // The cast keeps the value: the checks above leave only ports 1 to 65535.
    ws->ConnectToHost(StreamHost, quint16(StreamPort));
    return true;
}

void StreamClient::WS_Connected()
{
    if (!connecting_)
        return;
    connecting_ = false;
    connectTimer_.stop();
    // The station that closes before it has the request does not take it.
    if (!ws_ || !ws_->Write(BuildStreamRequest(address_))) {
        Failed(kNotAccepting);
        return;
    }
    arrived_ = false;
    stallTimer_.start(stallTimeoutMs_);
}

void StreamClient::WS_ConnectFailed()
{
    if (!connecting_)
        return;
    connecting_ = false;
    connectTimer_.stop();
    Failed(kNoConnection);
}

void StreamClient::WS_Ended(bool reset)
{
    // Everything that came before the end has been framed by now.
    if (!Framer().HeaderReceived)
        EndRecording(kBadHeader);
    else
        EndRecording(reset ? kLost : kClosed);
}

void StreamClient::ConnectTimedOut()
{
    if (!connecting_)
        return;
    // Cleared before Close, so a connect result that still comes is ignored and the failure is
    // reported once.
    connecting_ = false;
    if (ws_)
        ws_->Close();
    Failed(kNoConnection);
}

// Nothing has come since the last check: the connection is gone without a
// word (no close and no reset ever reaches a socket that only receives).
void StreamClient::CheckStall()
{
    if (!ws_) {
        stallTimer_.stop();
        return;
    }
    // Bytes still waiting count as well: this thread may have been held up
    // longer than a check (a blocking call elsewhere) with the stream alive.
    if (arrived_ || ws_->BytesAvailable() > 0) {
        // Each check uses up the flag, so a silent stream is ended between one and two periods
        // after its last bytes. With a period of 10 seconds, bytes read at second 1 satisfy the
        // check at 10, and the one at 20 ends the recording.
        arrived_ = false;
        return;
    }
    EndRecording(Framer().HeaderReceived ? kLost : kBadHeader);
}

void StreamClient::WS_DataArrival()
{
    StreamSocket* ws = ws_;
    if (!ws)
        return;
    arrived_ = true;
    // One read of all that has come, straight into the receive buffer.
    const qint64 size = std::clamp(ws->BytesAvailable(), kMinArrivalBytes, kMaxArrivalBytes);
    char* room = ReserveArrival(qsizetype(size));
    const qint64 got = ws->Read(room, size);
    Arrived(CommitArrival(qsizetype(size), qsizetype(got)));
}

// Carries out the framer's verdict on the bytes just committed. The cases that end or replace the
// connection return at once; the others go on to the file check, because a new title met while
// framing can also have tried to open a file.
void StreamClient::Arrived(IcyFramer::Result result)
{
    switch (result) {
    case IcyFramer::Result::Ok:
        break;
    case IcyFramer::Result::Accepted:
        // Cleared at once, so the file, which OpenFile empties, is opened once per start; a
        // redirect leaves the flag set for the server that finally accepts.
        if (openOnAccept_) {
            openOnAccept_ = false;
            OpenFile();
        }
        break;
    case IcyFramer::Result::HeaderTooLarge:
        EndRecording(kBadHeader);
        return;
    case IcyFramer::Result::Redirect:
        FollowRedirect();
        return;
    case IcyFramer::Result::Refused: {
        const QString status = Framer().Reply().text;
        EndRecording(status.isEmpty() ? kBadHeader : QStringLiteral("Server answered: ") + status);
        return;
    }
    }
    // A recording whose file cannot be created records nothing.
    if (!Files().CreateFailure.isEmpty())
        EndRecording(Files().CreateFailure);
}

void StreamClient::FollowRedirect()
{
    const ReplyStatus reply = Framer().Reply();
    const QString answer = QStringLiteral("Server answered: ") + reply.text;
    // The count is reset only by a start from cmdRecord_Click, so the limit covers the whole chain
    // and servers that redirect to each other cannot keep it going.
    if (redirects_ >= kMaxRedirects) {
        EndRecording(answer + QStringLiteral(" (too many redirects)"));
        return;
    }
    const QString next = RedirectTarget(address_, reply.location);
    if (next.isEmpty()) {
        EndRecording(answer + QStringLiteral(" (redirect not followed)"));
        return;
    }
    ++redirects_;
    setlbStreamText(QStringLiteral("Connecting to: ") + next);
    StartStream(next);
}

// A failure that leaves the recording in its state until the user stops it
// (the window keeps "Stop", as after any failed start).
void StreamClient::Failed(const QString& reason)
{
    setlbStreamText(reason);
    emit StreamEnded(reason);
}

void StreamClient::EndRecording(const QString& reason)
{
    if (isRecording_)
        cmdRecord_Click();
    else
        DropSocket();
    setlbStreamText(reason);
    emit StreamEnded(reason);
}

void StreamClient::EndStream()
{
    // Two guards, so that a flush that fails does not keep the socket from being dropped.
    platform::Guarded("StreamClient::EndStream", [&] { FlushStream(); });
    platform::Guarded("StreamClient::EndStream", [&] { DropSocket(); });
}

void StreamClient::DropSocket()
{
    connecting_ = false;
    connectTimer_.stop();
    stallTimer_.stop();
    if (!ws_)
        return;
    StreamSocket* ws = ws_;
    // ws_ is cleared before Close, so a handler entered meanwhile finds no socket.
    ws_ = nullptr;
    ws->disconnect(this);
    ws->Close();
    // This can run inside one of the socket's own signals, as when WS_Ended ends the recording;
    // deleting it directly would destroy the sender in mid-signal.
    ws->deleteLater();
}

} // namespace recorder
