/*
 * Takes one recording from the record toggle to the closed file. A playlist address is first
 * downloaded and parsed, then a socket connects without blocking, the request goes out, and
 * arriving bytes are read into the engine's receive buffer. isRecording_ holds the overall state,
 * while awaitingPlaylist_ and connecting_ mark the two waits, so an event that comes after its
 * wait has ended is dropped. cmdRecord_Click both starts and stops, and failure paths call it
 * again to stop.
 */
#include "recorder/streamclient.h"

#include "app/globals.h"
#include "catalogue/filedl.h"
#include "catalogue/playlist.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/text.h"

#include <QTcpSocket>

namespace recorder {

namespace {
const QString kPlsKey = QStringLiteral("PLSREC");
const QString kNoConnection = QStringLiteral("Unable to create connection to Radio Station.");
const QString kNotAccepting = QStringLiteral("Radio Station does not accept connections at the moment.");
const QString kBadHeader = QStringLiteral("Radio Station sent no valid stream header.");
} // namespace

// Each handler swallows exceptions, because Qt does not support one leaving a slot through its
// event dispatch.
StreamClient::StreamClient(QObject* parent) : RecordingEngine(parent), fileDL_(new FileDL(this))
{
    connectTimer_.setSingleShot(true);
    connect(&connectTimer_, &QTimer::timeout, this, [this] {
        try {
            ConnectTimedOut();
        } catch (...) {
        }
    });
    connect(fileDL_, &FileDL::DownloadComplete, this,
            [this](const QString& key, const QByteArray& value, int fileType) {
                try {
                    FileDL_DownloadComplete(key, value, fileType);
                } catch (...) {
                }
            });
    connect(fileDL_, &FileDL::DownloadError, this, [this](const QString& key, int code, const QString& text) {
        try {
            FileDL_DownloadError(key, code, text);
        } catch (...) {
        }
    });
}

StreamClient::~StreamClient()
{
    // Closing mid-recording still keeps what was received.
    if (isRecording_) {
        try {
            FlushStream();
            CloseFile();
        } catch (...) {
        }
    }
    if (ws_) {
        // Disconnected before the abort, whose state change would otherwise call back into an
        // object being destroyed.
        ws_->disconnect(this);
        ws_->abort();
    }
}

void StreamClient::setRecording(bool on)
{
    // The fields change before the signals go out, so a slot that reads them back sees the new
    // state.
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
        // A playlist that finishes downloading after the stop is then ignored.
        awaitingPlaylist_ = false;
        // EndStream comes before CloseFile because it flushes the bytes still waiting for the
        // file.
        EndStream();
        try {
            CloseFile();
        } catch (...) {
        }
        setRecording(false);
        return;
    }
    // Set before BeginRecording, which undoes the start by toggling again and needs isRecording_
    // to be true for that.
    setRecording(true);
    ResetStreamFields();
    // The text may stand anywhere and in any case, so an address ending in "/LISTEN.PLS?x=1" takes
    // the playlist step too.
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
    if (!SingleSong())
        OpenFile();
    StartStream(aStream);
}

void StreamClient::DownloadPlaylist(const QString& address, const QString& key)
{
    QString url = address;
    QString id;
    if (modStation::DirectoryStationId(address, id))
        url = modStation::DirectoryPlaylistUrl(id);
    // Set before the download begins, so a result delivered during the call still counts.
    awaitingPlaylist_ = true;
    fileDL_->BeginDownload(url, key, FileDL::vbAsyncTypeByteArray);
}

void StreamClient::FileDL_DownloadComplete(const QString& Key, const QByteArray& Value, int FileType)
{
    (void)FileType;
    if (Key != kPlsKey || !isRecording_ || !awaitingPlaylist_)
        return;
    awaitingPlaylist_ = false;
    PlsUrl = modStation::TrimStreamAddress(modStation::ParsePls(platform::DecodeAnsi(Value)));
    if (PlsUrl.isEmpty()) {
        // Toggles recording off; the message follows so that it is the last text set.
        cmdRecord_Click();
        setlbStreamText(QStringLiteral("PLS contains no valid stream url"));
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
    cmdRecord_Click();
    setlbStreamText(QStringLiteral("PLS error: ") + QString::number(Code) + QStringLiteral(": ") + Description);
}

bool StreamClient::StartStream(const QString& aStream)
{
    try {
        address_ = ParseAddress(aStream);
        StreamHost = address_.StreamHost;
        StreamPort = address_.StreamPort;
        StreamPath = address_.StreamPath;
        // Raising here sends an unusable address down the same path as one that fails to parse.
        if (!IsUsableAddress(address_))
            platform::Raise(platform::ErrInvalidCall);
    } catch (const platform::Error&) {
        Dialogs::MsgBox(QStringLiteral("Unable to open URL for Radio Station."), Dialogs::vbCritical, AppTitle);
        return false;
    }

    // Reached only with a usable address, so a bad one leaves the current connection as it was.
    DropSocket();
    ResetStreamFields();
    auto* ws = new QTcpSocket(this);
    // Once 262144 bytes wait unread, Qt stops reading and TCP flow control holds the server back.
    ws->setReadBufferSize(kMaxArrivalBytes);
    ws_ = ws;
    connect(ws, &QTcpSocket::connected, this, [this] {
        try {
            WS_Connected();
        } catch (...) {
        }
    });
    connect(ws, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        try {
            WS_Failed(error == QAbstractSocket::RemoteHostClosedError);
        } catch (...) {
        }
    });
    // A server that closes during the wait may show up as a state change, so this reports it like
    // a remote close.
    connect(ws, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        try {
            if (state == QAbstractSocket::ClosingState)
                WS_Failed(true);
        } catch (...) {
        }
    });
    connect(ws, &QTcpSocket::readyRead, this, [this] {
        try {
            WS_DataArrival();
        } catch (...) {
        }
    });
    // Set before connectToHost, because a failure reported during that call would be dropped by
    // WS_Failed otherwise.
    connecting_ = true;
    connectTimer_.start(connectTimeoutMs_);
    // The checks above leave only ports 1 to 65535, so the narrowing loses nothing.
    ws->connectToHost(StreamHost, quint16(StreamPort));
    return true;
}

void StreamClient::WS_Connected()
{
    if (!connecting_)
        return;
    connecting_ = false;
    connectTimer_.stop();
    const QByteArray request = BuildStreamRequest(address_);
    // write only queues the bytes: a full count means the socket took the request, not that the
    // server has it.
    if (!ws_ || ws_->write(request) != request.size())
        setlbStreamText(kNoConnection);
}

void StreamClient::WS_Failed(bool closing)
{
    // Once connected, the socket's errors and its closing go unnoticed.
    if (!connecting_)
        return;
    connecting_ = false;
    connectTimer_.stop();
    setlbStreamText(closing ? kNotAccepting : kNoConnection);
}

void StreamClient::ConnectTimedOut()
{
    if (!connecting_)
        return;
    // Cleared before the abort, which can emit a state change at once and would make WS_Failed
    // report a second reason.
    connecting_ = false;
    if (ws_)
        ws_->abort();
    setlbStreamText(kNoConnection);
}

void StreamClient::WS_DataArrival()
{
    if (!ws_)
        return;
    // Read straight into the receive buffer: one copy less per byte.
    const qint64 available = ws_->bytesAvailable();
    if (available <= 0)
        return;
    char* room = ReserveArrival(qsizetype(available));
    const qint64 got = ws_->read(room, available);
    // A failed read returns -1 and is committed as 0 bytes, so the reserved room is still
    // accounted for.
    if (CommitArrival(qsizetype(available), qsizetype(got < 0 ? 0 : got)) == IcyFramer::Result::HeaderTooLarge) {
        if (isRecording_)
            cmdRecord_Click();
        else
            DropSocket();
        setlbStreamText(kBadHeader);
    }
}

void StreamClient::EndStream()
{
    // Flush and close have separate guards, so a failing flush still lets the socket go.
    try {
        FlushStream();
    } catch (...) {
    }
    try {
        DropSocket();
    } catch (...) {
    }
}

void StreamClient::DropSocket()
{
    connecting_ = false;
    connectTimer_.stop();
    if (!ws_)
        return;
    QTcpSocket* ws = ws_;
    // Cleared first, so code that runs during the close finds no current socket.
    ws_ = nullptr;
    ws->disconnect(this);
    ws->close();
    // Deletion is deferred because this can run inside one of the socket's own signals, as when
    // WS_DataArrival rejects a header.
    ws->deleteLater();
}

} // namespace recorder
