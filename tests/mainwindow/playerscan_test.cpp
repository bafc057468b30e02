// The liveness scan's rules on a scripted host: which rows it rates, from
// what, how long it polls, and how a stop or a changed grid ends it.
#include "mainwindow/playerscan.h"

#include <QList>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

using mainwindow::RunScan;
using mainwindow::ScanEnd;

namespace {

// A grid of rows (a station each) and a player that reports, for each
// station, one state after a number of waits; -1: it never decides.
struct ScriptedHost : mainwindow::ScanHost {
    struct Answer {
        int state = -1;
        int afterWaits = 0;
    };
    QList<int32_t> rows;
    QMap<int32_t, Answer> answers; // by station
    // Runs at every ProcessEvents with its count (from 1): a stop, a refill.
    std::function<void(int)> onEvents;

    bool scanning = true;
    int events = 0;
    int32_t playing = 0;     // the station opened by PlayCurrentRow, 0 none
    int waitsSinceOpen = 0;
    int totalWaits = 0;
    QList<int32_t> selected;
    QList<QPair<int32_t, int32_t>> rated; // (row, rating)

    void ProcessEvents() override
    {
        ++events;
        if (onEvents)
            onEvents(events);
    }
    bool StillScanning() const override { return scanning; }
    int32_t RowCount() const override { return int32_t(rows.size()); }
    int32_t StationOfRow(int32_t row) const override { return rows.at(row); }
    void StopPlaying() override { playing = 0; }
    void SelectRow(int32_t row) override { selected << row; }
    void PlayCurrentRow() override
    {
        playing = rows.at(selected.last());
        waitsSinceOpen = 0;
    }
    int ReportedState(int32_t station) const override
    {
        if (playing != station || !answers.contains(station))
            return -1;
        const Answer a = answers.value(station);
        return waitsSinceOpen >= a.afterWaits ? a.state : 9;
    }
    void Wait(int ms) override
    {
        EXPECT_EQ(ms, 100);
        ++waitsSinceOpen;
        ++totalWaits;
    }
    void Rate(int32_t row, int32_t /*station*/, int32_t rating) override { rated << qMakePair(row, rating); }
};

using Rated = QList<QPair<int32_t, int32_t>>;

} // namespace

TEST(ScanRules, PlayingBufferingAndStoppedDecideEveryOtherStatePollsAgain)
{
    for (int s = -1; s <= 16; ++s) {
        const int32_t expected = s == 3 ? 4 : s == 6 ? 3 : s == 1 ? 2 : 0;
        EXPECT_EQ(mainwindow::ScanRating(s), expected) << s;
        EXPECT_EQ(mainwindow::IsLiveRating(mainwindow::ScanRating(s)), s == 3 || s == 6) << s;
    }
}

TEST(ScanRules, RatesFromTheStartRowDownAndANonAnswerAfterTheLastOf101Polls)
{
    ScriptedHost h;
    h.rows = {11, 12, 13, 14, 15, 16, 17};
    h.answers = {{13, {3, 5}}, {14, {6, 0}}, {15, {1, 100}}, {16, {-1, 0}}, {17, {3, 101}}};
    EXPECT_EQ(RunScan(h, 2, false), ScanEnd::Finished);
    EXPECT_EQ(h.selected, (QList<int32_t>{2, 3, 4, 5, 6}));
    // Row 5 never decides; row 6 would only after a 102nd poll.
    EXPECT_EQ(h.rated, (Rated{{2, 4}, {3, 3}, {4, 2}, {5, 1}, {6, 1}}));
    EXPECT_EQ(h.totalWaits, 5 + 0 + 100 + 101 + 101);
}

TEST(ScanRules, StoppingAtTheFirstLiveStationLeavesTheRestAlone)
{
    for (const int live : {3, 6}) {
        ScriptedHost h;
        h.rows = {1, 2, 3, 4};
        h.answers = {{1, {1, 0}}, {3, {live, 2}}, {4, {3, 0}}};
        EXPECT_EQ(RunScan(h, -1, true), ScanEnd::LiveFound) << "no current row: from row 0";
        EXPECT_EQ(h.rated, (Rated{{0, 2}, {1, 1}, {2, mainwindow::ScanRating(live)}})) << live;
        EXPECT_EQ(h.playing, 3) << "the live station plays on";
    }
}

TEST(ScanRules, AnEmptyGridIsNoScan)
{
    ScriptedHost h;
    EXPECT_EQ(RunScan(h, 0, false), ScanEnd::Finished);
    EXPECT_EQ(h.events, 0);
    EXPECT_TRUE(h.rated.isEmpty());
}

TEST(ScanRules, AStopOrAChangedGridEndsTheScanWithoutRatingTheRowItIsOn)
{
    struct Case {
        const char* what;
        std::function<void(ScriptedHost&)> change;
        ScanEnd end;
    };
    const Case cases[] = {
        {"stopped", [](ScriptedHost& h) { h.scanning = false; }, ScanEnd::Stopped},
        {"a row deleted", [](ScriptedHost& h) { h.rows.removeLast(); }, ScanEnd::RowsChanged},
        {"a row added", [](ScriptedHost& h) { h.rows << 99; }, ScanEnd::RowsChanged},
        {"the row refilled", [](ScriptedHost& h) { h.rows[1] = 42; }, ScanEnd::RowsChanged},
        {"the catalogue renumbered", [](ScriptedHost& h) { h.rows = {-1, -1, -1}; }, ScanEnd::RowsChanged},
    };
    for (const Case& c : cases) {
        // Row 0 answers at once; row 1 never does and changes during its
        // 20th poll, or between the rows.
        for (const bool midPoll : {true, false}) {
            ScriptedHost h;
            h.rows = {1, 2, 3};
            h.answers = {{1, {3, 0}}};
            bool changed = false;
            h.onEvents = [&](int) {
                const bool now = midPoll ? h.playing == 2 && h.waitsSinceOpen == 20 : h.rated.size() == 1;
                if (now && !changed) {
                    changed = true;
                    c.change(h);
                }
            };
            EXPECT_EQ(RunScan(h, 0, false), c.end) << c.what << midPoll;
            EXPECT_EQ(h.rated, (Rated{{0, 4}})) << c.what << midPoll;
        }
    }
}
