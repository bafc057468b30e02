#pragma once
// Media made on the spot for player tests and demos.
#include <QByteArray>
#include <QString>

namespace qvtest {

// An MP3 (MPEG-1 layer III, 44.1 kHz stereo, 128 kbit/s CBR) of a sine tone
// lasting about ms milliseconds; empty when it cannot be made.
QByteArray MakeMp3(int ms = 1000);
// An AVI of motion-JPEG test frames (width x height, 10 frames a second)
// written to path; false when it cannot be made.
bool MakeAvi(const QString& path, int frames = 20, int width = 160, int height = 120);

} // namespace qvtest
