#pragma once
// The recorder's own TCP client socket: non-blocking, watched by socket
// notifiers, and without a buffer of its own, so that each arrival is read
// straight into the stream framer's receive buffer (one copy from the
// kernel, none in between). Host names are looked up with QHostInfo; the
// addresses found are tried in turn.
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QHostInfo;

namespace recorder {

class StreamSocket : public QObject {
    Q_OBJECT
public:
    enum class State { Unconnected, Lookup, Connecting, Connected, Ended };

    explicit StreamSocket(QObject* parent = nullptr);
    ~StreamSocket() override;

    State state() const { return state_; }
    // Looks the host up and connects; Connected or ConnectFailed follows.
    void ConnectToHost(const QString& host, quint16 port);
    // Sends a short message whole (the request); false when it cannot go
    // out at once.
    bool Write(const QByteArray& data);
    // Bytes that can be read now.
    qint64 BytesAvailable() const;
    // Reads up to max bytes. 0 when nothing is there yet; at the end of the
    // stream 0 as well, with the state Ended and Ended emitted once the
    // caller's handling has returned.
    qint64 Read(char* data, qint64 max);
    // Stops watching and closes; no signal follows.
    void Close();

signals:
    void Connected();
    // No connection: refused is true when the host answered with a refusal.
    void ConnectFailed(bool refused);
    void ReadyRead();
    // The stream ended: the server closed it (reset false) or the connection
    // was lost (reset true).
    void Ended(bool reset);

private:
    void LookedUp(const QHostInfo& info);
    void TryNextAddress();
    void ConnectDone();
    void Readable();
    void EndWith(bool reset);
    void DropDescriptor();

    State state_ = State::Unconnected;
    int fd_ = -1;
    quint16 port_ = 0;
    QList<QHostAddress> addresses_;
    int lookupId_ = -1;
    bool refused_ = false;
    bool reset_ = false;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
};

} // namespace recorder
