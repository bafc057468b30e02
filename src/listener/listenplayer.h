#pragma once
// Creating the program's media players and the small texts around them.
#include "platform/mediaplayer.h"

#include <QDateTime>
#include <QString>

namespace listener {

// A new media player in parent: the installed factory's (tests), else the
// GStreamer player, which reads playlists with ParsePls.
platform::MediaPlayer* NewMediaPlayer(QWidget* parent);

// A date and time as the system's general date-and-time text: the short
// date and the long time of the system locale (no time zone); the date
// alone at midnight.
QString GeneralDateText(const QDateTime& when);

} // namespace listener
