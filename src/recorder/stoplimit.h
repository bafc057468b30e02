#pragma once
// The stop limit of a recording: the duration of the audio framed so far,
// how far the recording has come towards the limit of the window's stop
// options, and whether it has reached it. Plain arithmetic on what one
// recording has counted (its audio bytes and the bit rate its stream
// announced) and on the limit's text and unit, so a recording's result
// never depends on an earlier one. The window binds it to its statistics
// timer.
#include <QString>
#include <cstdint>

namespace recorder {

enum class StopUnit { Minutes, Megabytes };

struct StopProgress {
    int32_t Seconds = 0;  // the audio's duration at the announced bit rate
    int32_t Percent = 0;  // of the limit, 0 to 100
    bool Reached = false; // the limit is above 0 and Percent is 100
};

// audioBytes / (bitrate / 8 * 1000) seconds, rounded half to even; 0 while
// the stream has announced no bit rate above 0.
int32_t StreamDuration(double audioBytes, int32_t bitrate);

// Minutes: Seconds * 100 / (limit * 60); megabytes: (audioBytes / 1024 * 100)
// / (limit * 1024); rounded half to even and held within 0 to 100. The limit
// is the text as a 16-bit number; a text that is no such number, or a limit
// of 0 or less, shows 0 and never stops.
StopProgress StopLimit(double audioBytes, int32_t bitrate, const QString& limitText, StopUnit unit);

} // namespace recorder
