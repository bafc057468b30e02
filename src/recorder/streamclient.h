#pragma once
// The stream client of a recording window: the record toggle, the playlist
// step, the connection to the stream server and the data arrivals, on top
// of a RecordingEngine. The window owns one, passes its inputs to it and
// binds its labels and buttons to its signals.
//
// The connect wait does not block: StartStream starts the connection and
// returns; the request goes out once connected. The wait ends on the
// connection, on a socket error or the server closing, when the recording
// is stopped, and after ConnectTimeoutMs.
#include "recorder/recordingengine.h"
#include "recorder/streamaddress.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

class FileDL;
class QTcpSocket;

namespace recorder {

class StreamClient : public RecordingEngine {
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 15000;
    // Most bytes taken from the socket in one arrival.
    static constexpr qint64 kMaxArrivalBytes = 256 * 1024;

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

    QTcpSocket* WS() const { return ws_; }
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

private:
    void BeginRecording(const QString& aStream);
    void DownloadPlaylist(const QString& address, const QString& key);
    void WS_Connected();
    void WS_Failed(bool closing);
    void WS_DataArrival();
    void ConnectTimedOut();
    void DropSocket();
    void setRecording(bool on);

    QString streamText_;
    bool isRecording_ = false;
    QString recordCaption_ = QStringLiteral("Record");
    bool modeEnabled_ = true;
    bool connecting_ = false;
    bool awaitingPlaylist_ = false;
    int connectTimeoutMs_ = kConnectTimeoutMs;
    StreamAddress address_;
    QTcpSocket* ws_ = nullptr;
    FileDL* fileDL_ = nullptr;
    QTimer connectTimer_;
};

} // namespace recorder
