// Opens a listening window on a local test stream and saves a picture of it.
//
//   listen_demo <out.png> [--video]
//
// Without --video the window plays a playlist served on 127.0.0.1 whose
// stream is an endless 440 Hz MP3 tone; with --video it plays a motion-JPEG
// test clip from a temporary file. Audio goes to the sink named by
// QUORVANE_GST_AUDIO_SINK ("fakesink sync=true" when unset).
#include "listener/frmlisten.h"
#include "platform/mediaplayer.h"
#include "support/http_fixture.h"
#include "support/listener_media.h"
#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

// Sets up a local source, either a playlist leading to an endless tone or a generated clip, lets a
// FrmListen play it and takes a picture once the player reports playing. main never enters the
// application's event loop, so all waiting goes through Pump, which handles events until its time
// is up. The server and the temporary folder belong to main and must last until the window has
// been closed. Failures to prepare, play or save end with code 1, wrong usage with 2.
void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application or any player exists, and only when the caller has not chosen a
    // sink. The fallback drops the sound but keeps pace with the clock.
    if (qEnvironmentVariableIsEmpty("QUORVANE_GST_AUDIO_SINK"))
        qputenv("QUORVANE_GST_AUDIO_SINK", "fakesink sync=true");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: listen_demo <out.png> [--video]\n");
        return 2;
    }
    const QString out = args[1];
    // The switch may stand anywhere, but the output path is always the first argument.
    const bool video = args.contains(QStringLiteral("--video"));

    qvtest::HttpFixture http;
    // The folder and the clip in it are deleted when this object goes, so it must outlive
    // playback.
    QTemporaryDir dir;
    QString address;
    if (video) {
        address = dir.filePath(QStringLiteral("testclip.avi"));
        if (!qvtest::MakeAvi(address, 100, 320, 240)) {
            std::fprintf(stderr, "cannot make the clip\n");
            return 1;
        }
    } else {
        const QByteArray mp3 = qvtest::MakeMp3(2000);
        // The server has to be running before the routes are built, because the playlist holds its
        // full address.
        if (mp3.isEmpty() || !http.start()) {
            std::fprintf(stderr, "cannot make the stream\n");
            return 1;
        }
        qvtest::HttpFixture::Route live = qvtest::HttpFixture::Ok(mp3, "audio/mpeg");
        // A stated length would tell the player where the tone ends, so an endless reply must
        // leave it out.
        live.contentLength = false;
        live.endless = true;
        http.route("/tone", live);
        http.route("/tone.pls", qvtest::HttpFixture::Ok("[playlist]\nNumberOfEntries=1\nFile1="
                                                            + http.url(QStringLiteral("/tone")).toUtf8()
                                                            + "\nTitle1=(#1 - 1/10) Test Tone\nLength1=-1\n"
                                                              "Version=2\n",
                                                        "audio/x-scpls"));
        address = http.url(QStringLiteral("/tone.pls"));
    }

    // The pointer turns null if the window is deleted while events are handled, which is why it is
    // tested before each use in the wait.
    QPointer<FrmListen> window = new FrmListen;
    window->ARow = -1;
    window->StreamURL = address;
    window->stationName = video ? QStringLiteral("testclip.avi") : QStringLiteral("Test Tone 440 Hz");
    window->move(40, 40);
    window->show();
    window->Play();

    QElapsedTimer t;
    t.start();
    while (window && window->MPlayer->playState() != platform::MediaPlayer::psPlaying && t.elapsed() < 15000)
        Pump(50);
    // The loop ends on playing, on a lost window or after 15 seconds, so the cause is checked
    // again here.
    if (!window || window->MPlayer->playState() != platform::MediaPlayer::psPlaying) {
        std::fprintf(stderr, "the window did not start playing: %s\n",
                     window ? qPrintable(window->Caption()) : "closed");
        return 1;
    }
    Pump(1500);

    QImage shot;
    // The screen grab also catches video drawn outside Qt's own painting. If it is empty or its
    // pixel size differs from the window's, the widget is rendered instead.
    if (QScreen* screen = window->screen())
        shot = screen->grabWindow(window->winId()).toImage();
    if (shot.isNull() || shot.size() != window->size())
        shot = window->grab().toImage();
    // Saving does not create missing folders. A bare file name resolves to the current folder.
    QDir().mkpath(QFileInfo(out).absolutePath());
    if (!shot.save(out)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(out));
        return 1;
    }
    std::printf("title: %s\nplayer: state %d, %s\nsaved: %s\n", qPrintable(window->Caption()),
                window->MPlayer->playState(), qPrintable(window->MPlayer->status()), qPrintable(out));
    window->close();
    // Gives the events left by closing time to run while the server and folder still exist.
    Pump(100);
    return 0;
}
