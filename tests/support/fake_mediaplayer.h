#pragma once
// A media player for tests: it plays nothing, records what it was asked to
// do, and lets the test move it through play states and raise its events.
//
// It follows the player contract (queued, coalesced notices) and a few
// plain transitions so callers see what a real player would do:
// a non-empty URL goes to 9 (preparing), "" or clear() to 1 when something
// was loaded, play to 3, pause to 2 and stop to 1 while something is
// loaded, close to 0. Everything else is up to the test (SetPlayState).
#include "platform/mediaplayer.h"

#include <QStringList>

namespace qvtest {

class FakeMediaPlayer : public platform::MediaPlayer {
    Q_OBJECT
public:
    explicit FakeMediaPlayer(QWidget* parent = nullptr);

    QString URL() const override { return url_; }
    void setURL(const QString& url) override;

    // Moves the player to a state (the notice follows from the event loop).
    void SetPlayState(int state) { changeState(state); }
    void SetStatus(const QString& text) { changeStatus(text); }
    // Raises KeyUp at once, as a key release in the player would.
    void RaiseKeyUp(int keyCode, int shiftState = 0) { emit KeyUp(keyCode, shiftState); }

    // Every URL set, in order (including "").
    QStringList urlHistory;
    int playCalls = 0, pauseCalls = 0, stopCalls = 0, closeCalls = 0, clearCalls = 0;

    // The most recently created fake (null when none is alive).
    static FakeMediaPlayer* Last();
    // Makes the program create fakes (platform::SetMediaPlayerFactory).
    static void Install();

protected:
    void doPlay() override;
    void doPause() override;
    void doStop() override;
    void doClose() override;
    void doClearPlaylist() override;

private:
    QString url_;
};

} // namespace qvtest
