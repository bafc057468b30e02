/*
 * Takes one TCP connection at a time from host name to end of stream, driven by the event loop.
 * ConnectToHost fills addresses_, from a literal or a lookup, and TryNextAddress takes them off in
 * order until ConnectDone finds an attempt without error. From then on the read notifier runs
 * Readable, whose listener pulls the bytes with Read. Read only notes the end in state_; Readable
 * closes the descriptor and emits Ended afterwards. Late callbacks are sorted out by state_ and
 * fd_, so both must be right before a signal goes out.
 */
#include "recorder/streamsocket.h"

#include <QHostInfo>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace recorder {

namespace {

// The socket address of a host address and port; its length, 0 when the
// address is neither IPv4 nor IPv6.
socklen_t SocketAddress(const QHostAddress& address, quint16 port, sockaddr_storage& out)
{
    std::memset(&out, 0, sizeof out);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* in = reinterpret_cast<sockaddr_in*>(&out);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(address.toIPv4Address());
        return sizeof(sockaddr_in);
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&out);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR a = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &a, sizeof a);
        // A link-local address names its interface (by name or number).
        const QString scope = address.scopeId();
        bool number = false;
        // A scope of "2" gives 2 directly. A name such as "eth0" fails the conversion, leaves 0
        // and is looked up next; an empty scope stays 0.
        in6->sin6_scope_id = scope.toUInt(&number);
        if (!number && !scope.isEmpty())
            in6->sin6_scope_id = ::if_nametoindex(scope.toLocal8Bit().constData());
        return sizeof(sockaddr_in6);
    }
    return 0;
}

} // namespace

StreamSocket::StreamSocket(QObject* parent) : QObject(parent) {}

StreamSocket::~StreamSocket() { Close(); }

void StreamSocket::ConnectToHost(const QString& host, quint16 port)
{
    // Drops an earlier attempt first, so that fd_ is -1 again and an old lookup cannot deliver its
    // addresses to this one.
    Close();
    port_ = port;
    refused_ = false;
    reset_ = false;
    QHostAddress literal;
    if (literal.setAddress(host)) {
        addresses_ = {literal};
        state_ = State::Connecting;
        // Reported from the event loop, like every other outcome.
        QMetaObject::invokeMethod(this, &StreamSocket::TryNextAddress, Qt::QueuedConnection);
        return;
    }
    state_ = State::Lookup;
    lookupId_ = QHostInfo::lookupHost(host, this, &StreamSocket::LookedUp);
}

void StreamSocket::LookedUp(const QHostInfo& info)
{
    lookupId_ = -1;
    if (state_ != State::Lookup)
        return;
    // A failed lookup becomes an empty list, so TryNextAddress falls straight through to
    // ConnectFailed(false).
    addresses_ = info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>();
    state_ = State::Connecting;
    TryNextAddress();
}

void StreamSocket::TryNextAddress()
{
    // A queued call can arrive after Close, or twice after two quick ConnectToHost calls. The
    // state check drops the first kind, the descriptor check keeps the second from starting
    // another attempt beside the running one.
    if (state_ != State::Connecting || fd_ >= 0)
        return;
    while (!addresses_.isEmpty()) {
        sockaddr_storage sa;
        const socklen_t length = SocketAddress(addresses_.takeFirst(), port_, sa);
        if (length == 0)
            continue;
        fd_ = ::socket(sa.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            continue;
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&sa), length) == 0) {
            ConnectDone();
            return;
        }
        // The attempt goes on in the background. The socket turns writable when it is over,
        // whether it succeeded or failed, and ConnectDone finds out which.
        if (errno == EINPROGRESS) {
            writeNotifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Write, this);
            connect(writeNotifier_, &QSocketNotifier::activated, this, &StreamSocket::ConnectDone);
            return;
        }
        // One refusal is remembered across all addresses: if the first refuses and the second is
        // unreachable, ConnectFailed still reports true. errno is read before DropDescriptor,
        // whose close may change it.
        refused_ = refused_ || errno == ECONNREFUSED;
        DropDescriptor();
    }
    state_ = State::Unconnected;
    emit ConnectFailed(refused_);
}

void StreamSocket::ConnectDone()
{
    if (writeNotifier_) {
        // A connected socket is writable nearly all the time, so this notifier would keep firing
        // if it stayed enabled.
        writeNotifier_->setEnabled(false);
        writeNotifier_->deleteLater();
        writeNotifier_ = nullptr;
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    if (error != 0) {
        refused_ = refused_ || error == ECONNREFUSED;
        DropDescriptor();
        // The state is still Connecting and fd_ is -1 again, which is what the guard in
        // TryNextAddress needs to go on with the next address.
        TryNextAddress();
        return;
    }
    addresses_.clear();
    state_ = State::Connected;
    readNotifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &StreamSocket::Readable);
    emit Connected();
}

bool StreamSocket::Write(const QByteArray& data)
{
    if (state_ != State::Connected)
        return false;
    qsizetype sent = 0;
    while (sent < data.size()) {
        // A send may take only part of the data, hence the loop. A full send buffer ends it with
        // false, possibly after some bytes have left. MSG_NOSIGNAL turns a broken connection into
        // an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd_, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

qint64 StreamSocket::BytesAvailable() const
{
    // A result of 0 does not tell an idle connection from an ended one; only a Read does.
    int n = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &n) != 0)
        return 0;
    return n;
}

qint64 StreamSocket::Read(char* data, qint64 max)
{
    if (state_ != State::Connected || max <= 0)
        return 0;
    for (;;) {
        const ssize_t n = ::recv(fd_, data, size_t(max), 0);
        if (n > 0)
            return n;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        // 0: the server closed the stream; an error: the connection is lost.
        state_ = State::Ended;
        // An orderly close makes recv return 0 and leaves reset_ false; only a negative result
        // counts as a lost connection.
        reset_ = n < 0;
        return 0;
    }
}

void StreamSocket::Readable()
{
    // Bytes the listener leaves unread make the notifier fire again. If the listener calls Close
    // here, the state is Unconnected afterwards and no Ended follows.
    emit ReadyRead();
    // The end is told once the reader is done with what came before it.
    if (state_ == State::Ended && fd_ >= 0)
        EndWith(reset_);
}

void StreamSocket::EndWith(bool reset)
{
    // The state stays Ended, so Read and Write do nothing until the next ConnectToHost.
    DropDescriptor();
    emit Ended(reset);
}

void StreamSocket::Close()
{
    if (lookupId_ >= 0) {
        QHostInfo::abortHostLookup(lookupId_);
        lookupId_ = -1;
    }
    addresses_.clear();
    DropDescriptor();
    state_ = State::Unconnected;
}

void StreamSocket::DropDescriptor()
{
    // A notifier may be the one whose signal is running: it goes later.
    for (QSocketNotifier** n : {&readNotifier_, &writeNotifier_}) {
        if (*n) {
            (*n)->setEnabled(false);
            (*n)->deleteLater();
            *n = nullptr;
        }
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace recorder
