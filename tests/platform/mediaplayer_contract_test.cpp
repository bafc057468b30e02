// The notices every player gives, shown with the test player: queued, only
// on change, and reporting the values as they are when delivered.
#include "platform/inputcodes.h"
#include "support/fake_mediaplayer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::MediaPlayer;
using qvtest::FakeMediaPlayer;

TEST(PlayerNotices, AreQueuedCoalescedAndOnlyForChanges)
{
    FakeMediaPlayer p;
    QList<int> states;
    int statusChanges = 0;
    QObject::connect(&p, &MediaPlayer::PlayStateChange, [&](int s) { states << s; });
    QObject::connect(&p, &MediaPlayer::StatusChange, [&] { ++statusChanges; });
    QSignalSpy list(&p, &MediaPlayer::PlaylistChange);

    // An empty address on a player that holds none is no change, so no notice may even be queued;
    // the event loop runs once to prove that none was waiting.
    p.setURL(QString()); // nothing loaded
    QCoreApplication::processEvents();
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(statusChanges + list.count(), 0);

    // Two changes fall before one pass of the event loop. The address alone would leave the player
    // in psTransitioning, but psPlaying has replaced it by the time the notice goes out, so
    // psTransitioning is never heard.
    p.setURL(QStringLiteral("http://127.0.0.1:9/a"));
    p.SetPlayState(MediaPlayer::psPlaying);
    EXPECT_TRUE(states.isEmpty()) << "nothing from inside a set";
    QCoreApplication::processEvents();
    EXPECT_EQ(states, QList<int>{MediaPlayer::psPlaying}) << "one notice with the state at delivery";
    EXPECT_EQ(statusChanges, 1);
    EXPECT_EQ(list.count(), 1);

    // A change is judged against the state last reported, not the state last set. Playing, paused,
    // playing ends where the listener already is, so both notices are dropped.
    p.SetPlayState(MediaPlayer::psPaused);
    p.SetPlayState(MediaPlayer::psPlaying); // back where it was reported
    QCoreApplication::processEvents();
    EXPECT_EQ(states.size(), 1);
    EXPECT_EQ(statusChanges, 1);

    // The status text is compared on its own: StatusChange goes out while PlayStateChange stays
    // silent, because the state is still psPlaying.
    p.SetStatus(QStringLiteral("Buffering (10%)"));
    QCoreApplication::processEvents();
    EXPECT_EQ(states.size(), 1);
    EXPECT_EQ(statusChanges, 2) << "a new status text alone";

    // Stop, then a new address at once: no stale "stopped".
    p.currentPlaylist().clear();
    // Both calls must come before the event loop runs. A pass between them could deliver the state
    // left by the clear, which the last check forbids.
    p.setURL(QStringLiteral("http://127.0.0.1:9/b"));
    QCoreApplication::processEvents();
    EXPECT_EQ(states.last(), MediaPlayer::psTransitioning);
    EXPECT_FALSE(states.contains(MediaPlayer::psStopped));
}

TEST(PlayerNotices, AHandlerThatChangesThePlayerHearsTheNewStateNext)
{
    FakeMediaPlayer p;
    QList<int> states;
    QObject::connect(&p, &MediaPlayer::PlayStateChange, [&](int s) {
        states << s;
        if (s == MediaPlayer::psReady) {
            // The new address queues a second notice, and the nested event loop delivers it before
            // this call returns. The handler is then entered again with psTransitioning, which
            // fails the test above, so the nesting ends there. The state must be recorded as
            // delivered before this point or the order in the list would be reversed.
            p.setURL(QStringLiteral("http://127.0.0.1:9/again")); // a reload ...
            QCoreApplication::processEvents();                    // ... heard from inside
        }
    });
    p.SetPlayState(MediaPlayer::psReady);
    QCoreApplication::processEvents();
    EXPECT_EQ(states, (QList<int>{MediaPlayer::psReady, MediaPlayer::psTransitioning}));
}

TEST(PlayerKeys, MapToTheClassicCodes)
{
    // Letters and digits keep their ASCII codes, both Enter keys give 13, and a key without a
    // code, such as Key_Eacute, gives 0 rather than its Qt value.
    struct { int qt; int code; } cases[] = {{Qt::Key_Escape, 27}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
                                            {Qt::Key_A, 65},      {Qt::Key_Z, 90},      {Qt::Key_5, 53},
                                            {Qt::Key_F1, 112},    {Qt::Key_Space, 32},  {Qt::Key_Left, 37},
                                            {Qt::Key_Down, 40},   {Qt::Key_Eacute, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::VirtualKey(c.qt), c.code) << c.qt;
    // The result is a sum of bits: Shift 1 plus Alt 4 makes 5, and Control alone is 2.
    EXPECT_EQ(platform::ShiftState(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(platform::ShiftState(Qt::ControlModifier), 2);
}
