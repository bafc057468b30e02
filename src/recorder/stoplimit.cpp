/*
 * Turns counted audio bytes into seconds and into a percentage of the user's limit; StopLimit
 * takes its seconds from StreamDuration, and both results pass through Held for rounding and
 * bounds.
 */
#include "recorder/stoplimit.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace recorder {

namespace {

// The limit box's text as a 16-bit number; false when it holds none.
bool LimitValue(const QString& text, int32_t& limit)
{
    double v = 0;
    if (!platform::TryCDblText(text, v))
        return false;
    v = platform::RoundHalfEven(v);
    // Written as a negation so that NaN, which fails every comparison, is turned away before the
    // cast.
    if (!(v >= -32768 && v <= 32767))
        return false;
    limit = int32_t(v);
    return true;
}

int32_t Held(double v, double low, double high)
{
    if (std::isnan(v))
        return int32_t(low);
    return int32_t(std::clamp(platform::RoundHalfEven(v), low, high));
}

} // namespace

int32_t StreamDuration(double audioBytes, int32_t bitrate)
{
    if (bitrate <= 0 || !(audioBytes > 0))
        return 0;
    return Held(audioBytes / (double(bitrate) / 8.0 * 1000.0), 0, 2147483647.0);
}

StopProgress StopLimit(double audioBytes, int32_t bitrate, const QString& limitText, StopUnit unit)
{
    StopProgress p;
    p.Seconds = StreamDuration(audioBytes, bitrate);
    int32_t limit = 0;
    if (!LimitValue(limitText, limit) || limit == 0)
        return p;
    const double percent = unit == StopUnit::Minutes ? double(p.Seconds) * 100.0 / (double(limit) * 60.0)
                                                     : (audioBytes / 1024.0 * 100.0) / (double(limit) * 1024.0);
    p.Percent = Held(percent, 0, 100);
    // Percent is already rounded, so a 10-minute limit counts as reached at 597 seconds: 99.5
    // rounds to the even 100.
    p.Reached = limit > 0 && p.Percent == 100;
    return p;
}

} // namespace recorder
