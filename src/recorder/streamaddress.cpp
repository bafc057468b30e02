/*
 * Takes a typed or redirected address to the request bytes for it: ParseAddress splits the text,
 * IsUsableAddress judges the parts, and BuildStreamRequest joins them without checks of its own,
 * so the address must have passed IsUsableAddress first. RedirectTarget puts its result through
 * the same split and check, but hands back text that is parsed again for the new connection.
 */
#include "recorder/streamaddress.h"

#include "platform/error.h"
#include "platform/text.h"

#include <QUrl>

namespace recorder {

StreamAddress ParseAddress(const QString& aStream)
{
    const QString address = platform::TrimBlanksAndLineEnds(aStream);
    QString s = address;
    s.remove(QStringLiteral("http://"), Qt::CaseInsensitive);
    if (address.contains(QStringLiteral("icyx://"), Qt::CaseInsensitive)) {
        s = address;
        s.remove(QStringLiteral("icyx://"), Qt::CaseInsensitive);
    }

    StreamAddress out;
    QString host;
    qsizetype p = 0; // 1-based position of the "/" that starts the path
    const qsizetype c = s.indexOf(u':') + 1;
    if (c > 0) {
        // Positions are 1-based, with 0 for none: "host:8000/live" gives c = 5 and p = 10, so the
        // port text is the 4 characters between them and the path starts at index 9.
        p = s.indexOf(u'/', c - 1) + 1;
        if (p == 0) {
            s += u'/';
            p = s.size();
        }
        const QString portText = s.mid(c, p - 1 - c);
        const double port = platform::RoundHalfEven(platform::CDblText(portText));
        if (!(port >= 0 && port <= 65535))
            platform::Raise(platform::ErrOverflow);
        out.StreamPort = int32_t(port);
        host = s.left(c - 1);
    } else {
        out.StreamPort = 80;
        p = s.indexOf(u'/') + 1;
        if (p == 0) {
            host = s;
            // With p at the end of s, the test below leaves the path at "/".
            p = s.size();
        } else {
            host = s.left(p - 1);
        }
    }
    out.StreamHost = host;
    out.StreamPath = QStringLiteral("/");
    if (p != s.size())
        out.StreamPath = s.mid(p - 1);
    return out;
}

bool IsUsableAddress(const StreamAddress& address)
{
    // Port 0 gets through ParseAddress and is stopped here.
    if (address.StreamHost.isEmpty() || address.StreamPort < 1)
        return false;
    for (const QChar c : address.StreamHost) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        u == u'.' || u == u'-';
        if (!ok)
            return false;
    }
    for (const QChar c : address.StreamPath)
        if (platform::IsControlChar(c))
            return false;
    return true;
}

QByteArray BuildStreamRequest(const StreamAddress& address)
{
    const QString request = QStringLiteral("GET ") + address.StreamPath + QStringLiteral(" HTTP/1.0\r\n") +
                            QStringLiteral("Host: ") + address.StreamHost + QStringLiteral("\r\n") +
                            QStringLiteral("User-Agent: WinampMPEG/2.7\r\n") +
                            QStringLiteral("Accept: */*\r\n") +
                            QStringLiteral("Icy-MetaData: 1\r\n") +
                            QStringLiteral("Connection: Close\r\n") +
                            QStringLiteral("\r\n");
    return platform::EncodeAnsi(request);
}

QString RedirectTarget(const StreamAddress& from, const QString& location)
{
    const QUrl base(QStringLiteral("http://%1:%2").arg(from.StreamHost).arg(from.StreamPort) + from.StreamPath);
    const QUrl target = base.resolved(QUrl(location));
    // Login data is refused as well: ParseAddress would take the ":" in "user:pw@host" for the one
    // before the port.
    if (!target.isValid() || target.scheme() != QLatin1String("http") || !target.userInfo().isEmpty())
        return QString();
    // A fragment has no place in an HTTP request line, so it is cut off before the address is
    // parsed.
    const QString address = target.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    try {
        if (!IsUsableAddress(ParseAddress(address)))
            return QString();
    } catch (const platform::Error&) {
        return QString();
    }
    return address;
}

} // namespace recorder
