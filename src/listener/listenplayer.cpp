/*
 * Picks the player implementation, with an installed factory taking precedence, and formats a
 * moment in the system locale for the station list.
 */
#include "listener/listenplayer.h"

#include "catalogue/playlist.h"
#include "platform/mediaplayer_gst.h"

#include <QLocale>
#include <QRegularExpression>

namespace listener {

platform::MediaPlayer* NewMediaPlayer(QWidget* parent)
{
    if (const auto& factory = platform::CurrentMediaPlayerFactory())
        return factory(parent);
    return new platform::GstMediaPlayer(parent, [](const QString& text) { return modStation::ParsePls(text); });
}

QString GeneralDateText(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0))
        return date;
    // The long time format without its time zone ("t", "tt", ...).
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    // A format such as "h:mm:ss AP t" becomes "h:mm:ss AP". The zone is replaced by a space so
    // that parts on either side of it stay apart; trimming removes the space left at an end.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.replace(zone, QStringLiteral(" "));
    timeFormat = timeFormat.trimmed();
    return date + u' ' + locale.toString(when.time(), timeFormat);
}

} // namespace listener
