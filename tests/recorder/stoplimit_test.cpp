#include "recorder/stoplimit.h"

#include <gtest/gtest.h>

using recorder::StopLimit;
using recorder::StopUnit;

TEST(StopLimit, Table)
{
    const auto M = StopUnit::Minutes;
    const auto MB = StopUnit::Megabytes;
    struct Case {
        double audio;
        int bitrate;
        const char* limit;
        StopUnit unit;
        int seconds;
        int percent;
        bool reached;
    } cases[] = {
        // From 99.5 % on the rounded percentage is 100.
        {3582.0 * 16000, 128, "60", M, 3582, 100, true},
        {3581.0 * 16000, 128, "60", M, 3581, 99, false},
        {35820.0 * 16000, 128, "600", M, 35820, 100, true},
        {104333312, 128, "100", MB, 6521, 100, true},
        {104333311, 0, "100", MB, 0, 99, false},
        // A new recording has counted nothing: whatever an earlier one had.
        {0, 128, "1", M, 0, 0, false},
        {0, 0, "1", MB, 0, 0, false},
        // A stream without a bit rate (icy-br:0, none, or a negative one)
        // has no duration: the time limit never comes.
        {1e9, 0, "60", M, 0, 0, false},
        {1e9, -128, "1", M, 0, 0, false},
        {1e9, 0, "1", MB, 0, 100, true},
        // Limits that do not stop.
        {1e9, 128, "abc", MB, 62500, 0, false},
        {1e9, 128, "", M, 62500, 0, false},
        {1e9, 128, "0", M, 62500, 0, false},
        {1e9, 128, "-5", MB, 62500, 0, false},
        {1e9, 128, "32768", MB, 62500, 0, false},
        // The text as a number: blanks around it, rounding half to even.
        {2.5 * 60 * 16000, 128, " 2.5 ", M, 150, 100, true},
        {1.5 * 1048576, 128, "32767", MB, 98, 0, false},
        // Far past the limit it stays reached.
        {1e15, 128, "1", MB, 2147483647, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.audio) + " " + std::to_string(c.bitrate) + " '" + c.limit + "'");
        const recorder::StopProgress p = StopLimit(c.audio, c.bitrate, QString::fromLatin1(c.limit), c.unit);
        EXPECT_EQ(p.Seconds, c.seconds);
        EXPECT_EQ(p.Percent, c.percent);
        EXPECT_EQ(p.Reached, c.reached);
    }
}
