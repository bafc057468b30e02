#pragma once
// The embedded player's rules, without the window: what the play bar shows
// for a play state the player reports, and the liveness scan, which plays
// the grid's stations one after the other and rates each from what the
// player reports for it.
//
// The scan talks to its window through ScanHost only; FrmStations binds it
// (frmstations_scan.cpp). After every step that lets other events run it
// checks that it is still wanted and that the grid still shows what it
// showed when the scan began: the row count, and the station of the row it
// is on.
#include <QString>
#include <cstdint>

namespace mainwindow {

// ---- the play bar caption ----

// What a reported play state does to the play bar.
struct StateCaption {
    bool stopPlayer = false; // state 1: StopPlayer resets the bar
    bool change = false;     // the caption becomes text
    QString text;
};
// States: 1 stops, 2 "Paused: " and 3 "Playing: " + the name (only with a
// name), 10 and states outside 0 to 15 change nothing, any other the name,
// " ... ", its PlayStateNames text, a blank and the number.
StateCaption PlayStateCaption(int state, const QString& stationName);

// ---- the liveness scan ----

inline constexpr int kScanPolls = 101;       // polls of one row at most
inline constexpr int kScanPollWaitMs = 100;  // the wait after each poll
inline constexpr int32_t kRatingNoAnswer = 1; // no deciding state within the polls

// The rating a play state gives a station: 4 playing, 3 buffering, 2
// stopped; 0 for any other state (the scan polls again).
int32_t ScanRating(int playState);
// A rating that ends a scan stopping at the first live station.
bool IsLiveRating(int32_t rating);

// What the scan needs of its window.
class ScanHost {
public:
    virtual ~ScanHost() = default;
    // Runs pending window events (other handlers, a Stop among them).
    virtual void ProcessEvents() = 0;
    // False once the scan was stopped (or its window is gone).
    virtual bool StillScanning() const = 0;
    virtual int32_t RowCount() const = 0;
    // The station a row shows; a negative value when the catalogue was
    // renumbered since the scan began.
    virtual int32_t StationOfRow(int32_t row) const = 0;
    // The play bar state "Stop" and the player stopped.
    virtual void StopPlaying() = 0;
    // Makes the row current and selected; the row before it is unselected.
    virtual void SelectRow(int32_t row) = 0;
    // The play bar command "Play" and the play bar state "Play".
    virtual void PlayCurrentRow() = 0;
    // The last play state the player reported for the station since
    // PlayCurrentRow opened it; -1 when none was (not opened yet, opened on
    // another station, or nothing reported since).
    virtual int ReportedState(int32_t station) const = 0;
    virtual void Wait(int ms) = 0;
    // Stores the rating into the station and shows the row again.
    virtual void Rate(int32_t row, int32_t station, int32_t rating) = 0;
};

enum class ScanEnd {
    Finished,    // after the last row
    Stopped,     // no longer wanted; the row being polled is not rated
    LiveFound,   // stopping at the first live station: it plays on
    RowsChanged, // rows deleted, added or refilled meanwhile
};

// Scans rows startRow to the last one. Errors of the host reach the caller.
ScanEnd RunScan(ScanHost& host, int32_t startRow, bool stopAtFirstLive);

} // namespace mainwindow
