// Shows the play bar in its stopped, playing, paused and muted states, the
// slider in its drawn and picture looks and the value tip of a slider being
// dragged, and saves a picture of the screen: skins_demo [out.png [zoom]].
// Without a path the window stays open. Meant for a look under xvfb-run.
#include "controls/picbutton.h"
#include "controls/playbar.h"
#include "controls/slider.h"
#include "controls/slidertip.h"
#include "platform/fonts.h"
#include "support/skins_helpers.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

using controls::QKPicButton;
using controls::ucPlayBar;
using controls::ucSlider;

namespace {

QLabel* Caption(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(fonts::Make(QStringLiteral("Tahoma"), 8.25));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(40, 40, 40));
    l->setPalette(p);
    l->move(x, y);
    l->adjustSize();
    return l;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int zoom = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Play bar and slider"));
    window.setAutoFillBackground(true);
    QPalette wp = window.palette();
    wp.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    window.setPalette(wp);
    window.resize(560, 330);
    window.move(20, 20);

    const char* const states[] = {"stopped", "playing", "paused", "muted, volume 70"};
    QList<ucPlayBar*> bars;
    for (int i = 0; i < 4; ++i) {
        Caption(&window, QString::fromLatin1(states[i]), 10, 14 + i * 48);
        auto* bar = new ucPlayBar(&window);
        bar->move(100, 4 + i * 48);
        bars << bar;
    }
    bars[0]->setCaption(QStringLiteral("Stopped"));
    bars[1]->SetState(QStringLiteral("Play"));
    bars[1]->setCaption(QStringLiteral("Playing: Demo FM"));
    bars[2]->SetState(QStringLiteral("Play"));
    skinstest::ClickAt(bars[2]->cmdQKPause(), {10, 10});
    bars[2]->setCaption(QStringLiteral("Paused: Demo FM"));
    bars[3]->SetState(QStringLiteral("Play"));
    skinstest::ClickAt(bars[3]->cmdQKMute(), {10, 10});
    skinstest::Leave(bars[3]->cmdQKMute());
    bars[3]->setCaption(QStringLiteral("Muted"));
    skinstest::Press(bars[3]->ucSlider1(), {40, 16});
    skinstest::Release(bars[3]->ucSlider1(), {40, 16});

    // Sliders: drawn rails in their styles, horizontal and vertical.
    const int top = 4 * 48 + 16;
    Caption(&window, QStringLiteral("rail styles 0 to 3"), 10, top);
    for (int style = 0; style < 4; ++style) {
        auto* s = new ucSlider(&window);
        s->setOrientation(0);
        s->setRailStyle(style);
        s->move(130 + style * 90, top - 4);
        s->resize(80, 16);
        s->setValue(3 + style);
    }
    Caption(&window, QStringLiteral("vertical"), 10, top + 40);
    auto* vertical = new ucSlider(&window);
    vertical->move(130, top + 30);
    vertical->resize(16, 80);
    vertical->setValue(7);

    // A volume slider being dragged, with its value tip.
    Caption(&window, QStringLiteral("dragging (tip)"), 200, top + 70);
    auto* dragBar = new ucPlayBar(&window);
    dragBar->move(300, top + 60);
    dragBar->resize(250, 37);
    dragBar->setCaption(QStringLiteral("Volume"));

    window.show();
    QTimer::singleShot(300, [&] {
        // Press on the slider's rail: the thumb jumps there and the tip shows.
        skinstest::Press(dragBar->ucSlider1(), {38, 16});
        skinstest::Move(dragBar->ucSlider1(), {42, 16}, Qt::LeftButton);
    });
    if (!out.isEmpty()) {
        QTimer::singleShot(900, [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            QImage shot = screen->grabWindow(0).toImage();
            const QRect area = window.frameGeometry().adjusted(-4, -4, 4, 4).intersected(shot.rect());
            shot = shot.copy(area);
            if (zoom > 1)
                shot = shot.scaled(shot.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            const bool ok = shot.save(out);
            std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(out), shot.width(),
                        shot.height());
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
