#pragma once
// Stream addresses: splitting an address into host, port and path, the
// checks an address must pass before anything is sent, the request that
// asks a stream server for its audio with in-band metadata, and the address
// a redirect leads to.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace recorder {

struct StreamAddress {
    QString StreamHost;
    int32_t StreamPort = 80;
    QString StreamPath = QStringLiteral("/");
};

// Splits a stream address. "http://" is removed in any letter case (or,
// when the address holds "icyx://", that instead); the host runs up to the
// first ":" (then the port follows up to the next "/") or the first "/";
// the path is "/" when the address names none. Blanks, tabs, CR and LF
// around the address are dropped first. A port text that is not a number
// raises error 13, one outside 0 to 65535 error 6.
StreamAddress ParseAddress(const QString& aStream);

// True when the address may be connected to: a host of letters, digits,
// "." and "-" only, a port from 1 up, and a path without control
// characters, so nothing taken from the address can add a line to the
// request.
bool IsUsableAddress(const StreamAddress& address);

// The request for the stream: the request line, Host (without the port),
// User-Agent, Accept, Icy-MetaData and Connection lines, each ended by
// CR LF, then an empty line. Characters are sent as their ANSI codes.
QByteArray BuildStreamRequest(const StreamAddress& address);

// The address a redirect's Location leads to, resolved against the address
// that was asked (a relative Location stays on its server), as a stream
// address ("http://host:port/path"); empty when it is not an http address
// that passes IsUsableAddress.
QString RedirectTarget(const StreamAddress& from, const QString& location);

} // namespace recorder
