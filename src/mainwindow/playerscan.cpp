/*
 * Turns the player's numeric states into a caption and into a rating, and runs the liveness scan
 * on top of that rating. RunScan notes the station of each row up front, then drives the host
 * through stop, select, play and poll, one row after another. Between these steps it lets events
 * run and rechecks the host, because a handler may have ended the scan or changed the grid.
 */
#include "mainwindow/playerscan.h"

#include "app/globals.h"

#include <QList>
#include <algorithm>
#include <optional>

namespace mainwindow {

namespace {
// The player's published play states (platform::MediaPlayer).
constexpr int kStopped = 1;
constexpr int kPaused = 2;
constexpr int kPlaying = 3;
constexpr int kBuffering = 6;
constexpr int kReady = 10;
} // namespace

StateCaption PlayStateCaption(int state, const QString& stationName)
{
    StateCaption c;
    switch (state) {
    case kStopped:
        c.stopPlayer = true;
        break;
    case kPaused:
        c.change = !stationName.isEmpty();
        c.text = QStringLiteral("Paused: ") + stationName;
        break;
    case kPlaying:
        c.change = !stationName.isEmpty();
        c.text = QStringLiteral("Playing: ") + stationName;
        break;
    case kReady:
        break;
    default:
        // Keeps the index into PlayStateNames within 0 to 15: state 6 uses entry 6 and ends in "
        // 6", while -1 and 16 change nothing.
        if (state >= 0 && state < 16) {
            c.change = true;
            c.text = stationName + QStringLiteral(" ... ") + PlayStateNames[state] + u' ' + QString::number(state);
        }
        break;
    }
    // Paused or playing without a name has already built a text such as "Paused: ", so it is
    // dropped here.
    if (!c.change)
        c.text.clear();
    return c;
}

int32_t ScanRating(int playState)
{
    switch (playState) {
    case kPlaying: return 4;
    case kBuffering: return 3;
    case kStopped: return 2;
    default: return 0;
    }
}

bool IsLiveRating(int32_t rating) { return rating == 4 || rating == 3; }

ScanEnd RunScan(ScanHost& host, int32_t startRow, bool stopAtFirstLive)
{
    const int32_t first = std::max(startRow, 0);
    const int32_t n = host.RowCount();
    // What each row showed when the scan began.
    QList<int32_t> stations;
    for (int32_t i = first; i < n; ++i)
        stations << host.StationOfRow(i);
    // After pending events: how the scan ends, when it must.
    auto settle = [&](int32_t row) -> std::optional<ScanEnd> {
        host.ProcessEvents();
        // Asked before the row count, since the host may have lost its window while events ran and
        // could not count rows then.
        if (!host.StillScanning())
            return ScanEnd::Stopped;
        if (host.RowCount() != n)
            return ScanEnd::RowsChanged;
        // The list begins at first, not at row 0: with first 5, row 7 is entry 2.
        const int32_t station = stations.at(row - first);
        if (station < 0 || host.StationOfRow(row) != station)
            return ScanEnd::RowsChanged;
        return std::nullopt;
    };

    for (int32_t i = first; i < n; ++i) {
        const int32_t station = stations.at(i - first);
        if (auto end = settle(i))
            return *end;
        host.StopPlaying();
        if (auto end = settle(i))
            return *end;
        host.SelectRow(i);
        if (auto end = settle(i))
            return *end;
        host.PlayCurrentRow();
        if (auto end = settle(i))
            return *end;

        int32_t rating = kRatingNoAnswer;
        for (int poll = 0; poll < kScanPolls; ++poll) {
            if (auto end = settle(i))
                return *end;
            // A rating of 0 counts as false, so -1 or an undecided state waits and polls again,
            // for about 10 seconds (101 times 100 ms) before the row keeps kRatingNoAnswer.
            if (const int32_t r = ScanRating(host.ReportedState(station))) {
                rating = r;
                break;
            }
            host.Wait(kScanPollWaitMs);
        }
        host.Rate(i, station, rating);
        if (stopAtFirstLive && IsLiveRating(rating))
            return ScanEnd::LiveFound;
    }
    return ScanEnd::Finished;
}

} // namespace mainwindow
