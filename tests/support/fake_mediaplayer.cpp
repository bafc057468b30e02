/*
 * A media player for tests that plays nothing: it counts the calls it gets and reports the
 * playlist and state changes a test expects. The URL decides most outcomes, since play, pause and
 * stop are counted but change no state while it is empty.
 */
#include "support/fake_mediaplayer.h"

#include "support/testenv.h"

#include <QPointer>

namespace qvtest {

namespace {
// QPointer turns null when the player is deleted, so Last() doesn't return a dangling pointer.
QPointer<FakeMediaPlayer>& LastFake()
{
    static QPointer<FakeMediaPlayer> p;
    return p;
}
} // namespace

FakeMediaPlayer::FakeMediaPlayer(QWidget* parent) : platform::MediaPlayer(parent) { LastFake() = this; }

FakeMediaPlayer* FakeMediaPlayer::Last() { return LastFake().data(); }

void FakeMediaPlayer::Install()
{
    platform::SetMediaPlayerFactory([](QWidget* parent) { return new FakeMediaPlayer(parent); });
}

void FakeMediaPlayer::setURL(const QString& url)
{
    urlHistory << url;
    if (url.isEmpty()) {
        // Clearing an empty player is recorded in the history but sends no notice.
        if (url_.isEmpty())
            return;
        url_.clear();
        notifyPlaylistChange();
        changeState(psStopped);
        return;
    }
    url_ = url;
    notifyPlaylistChange();
    // Loading stops at transitioning; doPlay is needed to reach playing.
    changeState(psTransitioning);
}

void FakeMediaPlayer::doPlay()
{
    ++playCalls;
    if (!url_.isEmpty())
        changeState(psPlaying);
}

void FakeMediaPlayer::doPause()
{
    ++pauseCalls;
    if (!url_.isEmpty())
        changeState(psPaused);
}

void FakeMediaPlayer::doStop()
{
    ++stopCalls;
    if (!url_.isEmpty())
        changeState(psStopped);
}

void FakeMediaPlayer::doClose()
{
    ++closeCalls;
    if (!url_.isEmpty())
        notifyPlaylistChange();
    url_.clear();
    changeState(psUndefined);
}

void FakeMediaPlayer::doClearPlaylist()
{
    ++clearCalls;
    if (url_.isEmpty())
        return;
    url_.clear();
    notifyPlaylistChange();
    changeState(psStopped);
}

} // namespace qvtest

namespace {
// A test that installs the fake leaves it to itself.
const bool g_resetFactory = (qvtest::OnEachTest([] { platform::SetMediaPlayerFactory({}); }), true);
} // namespace
