#pragma once
// The stream client of a recording window: the record toggle, the playlist
// step, the connection to the stream server and the data arrivals, on top
// of a RecordingEngine. The window owns one, passes its inputs to it and
// binds its labels and buttons to its signals.
//
// The connect wait does not block: StartStream starts the connection and
// returns; the request goes out once connected. The wait ends on the
// connection, on a socket error or the server closing, when the recording
// is stopped, and after ConnectTimeoutMs. Once the request is out, a
// connection that brings nothing for a whole StallTimeoutMs counts as lost.
//
// The reply's status decides: audio is recorded (its file is opened only
// then, so a refused request leaves no file), a redirect is followed (http
// only, at most kMaxRedirects hops, the same request sent again), anything
// else stops the recording with a text that names the status. The end of
// the stream stops the recording too, after every byte received has been
// written. StreamEnded tells the window whenever the recording ends or fails
// by itself, not by the user or a stop limit.
#include "recorder/recordingengine.h"
#include "recorder/streamaddress.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

class FileDL;

namespace recorder {

class StreamSocket;

class StreamClient : public RecordingEngine {
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 15000;
    // Each arrival is one read of what has come, within these bounds.
    static constexpr qint64 kMinArrivalBytes = 4096;
    static constexpr qint64 kMaxArrivalBytes = 1024 * 1024;
    static constexpr int kMaxRedirects = 5;
    // A connection that brings nothing for a whole check of this length has
    // dropped without a word (a lost network, a server that stalls).
    static constexpr int kStallTimeoutMs = 30000;

    explicit StreamClient(QObject* parent = nullptr);
    ~StreamClient() override;

    // txtStream: the stream or playlist address.
    QString StreamText() const { return streamText_; }
    void setStreamText(const QString& s) { streamText_ = s; }

    bool IsRecording() const { return isRecording_; }
    // The caption of cmdRecord: "Record" or "Stop".
    QString cmdRecordCaption() const { return recordCaption_; }
    // The inputs SetMode governs are enabled.
    bool ModeEnabled() const { return modeEnabled_; }
    // The connect wait is under way.
    bool Connecting() const { return connecting_; }

    // The record toggle.
    void cmdRecord_Click();
    // Parses the address and starts the connection; false (after the
    // message box) when the address cannot be used.
    bool StartStream(const QString& aStream);
    // What is left in the receive buffer goes out, the socket is closed.
    void EndStream();

    // The playlist step's events.
    void FileDL_DownloadComplete(const QString& Key, const QByteArray& Value, int FileType);
    void FileDL_DownloadError(const QString& Key, int Code, const QString& Description);

    int ConnectTimeoutMs() const { return connectTimeoutMs_; }
    void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    int StallTimeoutMs() const { return stallTimeoutMs_; }
    void setStallTimeoutMs(int ms) { stallTimeoutMs_ = ms; }

    StreamSocket* WS() const { return ws_; }
    FileDL* Downloader() const { return fileDL_; }

    // Parsed from the stream address.
    QString StreamHost;
    int32_t StreamPort = 0;
    QString StreamPath;
    // The stream address taken from the last playlist.
    QString PlsUrl;

signals:
    void cmdRecordCaptionChanged(const QString& caption);
    void SetMode(bool State);
    void IsRecordingChanged(bool recording);
    // The recording ended or failed by itself (refused or dropped by the
    // server, no connection, no usable playlist or address, no file); reason
    // is the text lbStream shows.
    void StreamEnded(const QString& reason);

private:
    void BeginRecording(const QString& aStream);
    void DownloadPlaylist(const QString& address, const QString& key);
    void WS_Connected();
    void WS_ConnectFailed();
    void WS_DataArrival();
    void WS_Ended(bool reset);
    void Arrived(IcyFramer::Result result);
    void FollowRedirect();
    void ConnectTimedOut();
    void CheckStall();
    void Failed(const QString& reason);
    void EndRecording(const QString& reason);
    void DropSocket();
    void setRecording(bool on);

    QString streamText_;
    bool isRecording_ = false;
    QString recordCaption_ = QStringLiteral("Record");
    bool modeEnabled_ = true;
    bool connecting_ = false;
    bool awaitingPlaylist_ = false;
    bool openOnAccept_ = false; // the file opens once the reply announces audio
    int redirects_ = 0;
    int connectTimeoutMs_ = kConnectTimeoutMs;
    int stallTimeoutMs_ = kStallTimeoutMs;
    StreamAddress address_;
    StreamSocket* ws_ = nullptr;
    FileDL* fileDL_ = nullptr;
    QTimer connectTimer_;
    QTimer stallTimer_;
    bool arrived_ = false; // something arrived since the last stall check
};

} // namespace recorder
