#include "controls/playbar.h"

#include "controls/picbutton.h"
#include "controls/slider.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "platform/propertybag.h"
#include "platform/text.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace controls {

namespace {

// ---- artwork ----

constexpr int kStripHeight = 36;

// Mixes per channel, from a at t = 0 to b at t = 1, with fractions cut off. A t outside 0 to 1
// could leave the valid channel range.
QColor Lerp(const QColor& a, const QColor& b, double t)
{
    return QColor(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                  int(a.blue() + (b.blue() - a.blue()) * t));
}

// The bar's background, one colour per row: a light top row, blue-grey
// shading darker over the upper half, a near-black band turning dark blue
// in its last rows and a light bottom row.
QColor StripRow(int y)
{
    if (y <= 0)
        return QColor(184, 196, 212);
    // Row 1 gives t = 0 and row 17 gives t = 1. Row 9 lies halfway, at t = 0.5, which makes (82,
    // 93, 111).
    if (y <= 17)
        return Lerp(QColor(120, 134, 156), QColor(44, 52, 66), (y - 1) / 16.0);
    if (y <= 31)
        return QColor(12, 13, 17);
    // Rows up to 31 have already returned, so y - 32 is 0, 1 or 2 and stays within the table.
    if (y <= 34) {
        static const QColor blues[3] = {QColor(14, 22, 48), QColor(16, 30, 72), QColor(18, 38, 96)};
        return blues[y - 32];
    }
    return QColor(150, 164, 188);
}

// A picture's background: the strip rows from top on, as the picture sits
// on the bar.
QImage Background(int w, int h, int top)
{
    // The top argument is the picture's pixel row on the bar, so its background continues the
    // strip without a visible edge. Py(60), Py(45) and Py(15) are rows 4, 3 and 1 at 15 twips per
    // pixel, the values the callers pass.
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        // Rows past the strip's end repeat its bottom row.
        const QRgb c = StripRow(std::min(top + y, kStripHeight - 1)).rgb();
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, c);
    }
    return img;
}

// Selects colours in the painters below; Down also shifts the drawn symbol one pixel right and
// down, so that it looks pressed.
enum class Look { Up, Hot, Down, Disabled };

// A glossy round button with a white symbol: the play triangle or the two
// pause bars.
QImage RoundButton(bool pause, Look look)
{
    QImage img = Background(32, 31, 4);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double shift = look == Look::Down ? 1.0 : 0.0;
    const QPointF centre(16 + shift, 15 + shift);
    // The circle reaches from 3.5 to 28.5 across and from 2.5 to 27.5 down. That leaves room in
    // the 32 by 31 picture for the outline and the one pixel shift.
    const double radius = 12.5;
    QColor inner, outer, symbol = Qt::white;
    switch (look) {
    case Look::Up:
        inner = QColor(80, 140, 235);
        outer = QColor(20, 52, 140);
        break;
    case Look::Hot:
        inner = QColor(120, 180, 255);
        outer = QColor(40, 84, 190);
        break;
    case Look::Down:
        inner = QColor(44, 96, 196);
        outer = QColor(10, 32, 104);
        break;
    case Look::Disabled:
        inner = QColor(120, 124, 132);
        outer = QColor(58, 60, 66);
        symbol = QColor(172, 176, 184);
        break;
    }
    // The gradient's centre lies 3 pixels below the button's, so the body looks lit from below.
    // Its farthest edge is 15.5 away, beyond the gradient's 14.5, and simply keeps the outer
    // colour.
    QRadialGradient body(centre + QPointF(0, 3), radius + 2);
    body.setColorAt(0, inner);
    body.setColorAt(1, outer);
    p.setPen(QPen(QColor(8, 16, 40), 1));
    p.setBrush(body);
    p.drawEllipse(centre, radius, radius);
    // The gloss over the upper half.
    QLinearGradient gloss(centre.x(), centre.y() - radius, centre.x(), centre.y());
    gloss.setColorAt(0, QColor(255, 255, 255, look == Look::Disabled ? 90 : 150));
    // The gloss is fully transparent at the button's centre line, so the lower end of the ellipse,
    // which reaches just past that line, shows no edge.
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(QPointF(centre.x(), centre.y() - radius * 0.45), radius * 0.78, radius * 0.5);
    p.setBrush(symbol);
    if (pause) {
        // The bars run from -5.5 to -1.5 and from 1.5 to 5.5 around the centre, which leaves an
        // even gap of 3 pixels.
        p.drawRoundedRect(QRectF(centre.x() - 5.5, centre.y() - 6, 4, 12), 1, 1);
        p.drawRoundedRect(QRectF(centre.x() + 1.5, centre.y() - 6, 4, 12), 1, 1);
    } else {
        // The tip reaches farther from the centre than the flat side, 6.5 against 3.5, because a
        // triangle's weight lies near its flat side. The average of the three corners is then
        // almost at the centre.
        const QPointF tri[3] = {centre + QPointF(-3.5, -6.5), centre + QPointF(-3.5, 6.5), centre + QPointF(6.5, 0)};
        p.drawPolygon(tri, 3);
    }
    return img;
}

// A grey square.
QImage StopButton(Look look)
{
    QImage img = Background(32, 31, 4);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double shift = look == Look::Down ? 1.0 : 0.0;
    // Unshifted, the square's middle is (16, 15), the same as the round button's centre, so the
    // symbols line up along the bar.
    const QRectF square(9 + shift, 8 + shift, 14, 14);
    QColor top, bottom, border(56, 58, 64);
    switch (look) {
    case Look::Up:
        top = QColor(206, 208, 214);
        bottom = QColor(124, 126, 134);
        break;
    case Look::Hot:
        top = QColor(236, 238, 244);
        bottom = QColor(156, 160, 170);
        break;
    case Look::Down:
        top = QColor(160, 162, 168);
        bottom = QColor(92, 94, 100);
        break;
    case Look::Disabled:
        top = QColor(84, 86, 92);
        bottom = QColor(70, 72, 78);
        border = QColor(46, 48, 54);
        break;
    }
    QLinearGradient fill(square.topLeft(), square.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(square, 2, 2);
    return img;
}

// A loudspeaker; with waves (sound on) or with a red stop badge (muted).
QImage MuteButton(bool muted, Look look)
{
    const int h = muted ? 32 : 31;
    QImage img = Background(32, h, 3);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double shift = look == Look::Down ? 1.0 : 0.0;
    const QColor speaker = look == Look::Down ? QColor(214, 220, 232) : QColor(Qt::white);
    // Moves only what is drawn from here on; the background is already painted and must stay
    // aligned with the bar.
    p.translate(shift, shift);
    QPainterPath body;
    body.addRect(QRectF(6, 12, 5, 7));
    QPolygonF cone;
    cone << QPointF(11, 12) << QPointF(17, 7) << QPointF(17, 24) << QPointF(11, 19);
    body.addPolygon(cone);
    p.setPen(Qt::NoPen);
    p.setBrush(speaker);
    // The box and the cone meet at x = 11. Merging them into one outline keeps antialiasing from
    // leaving a faint seam there.
    p.drawPath(body.simplified());
    if (!muted) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(speaker, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, so each wave runs from 50 degrees below
        // to 50 degrees above the horizontal, on the right. The three share the height 15.5, the
        // loudspeaker's middle, and end at x = 22, 26 and 30.
        p.drawArc(QRectF(14, 11.5, 8, 8), -50 * 16, 100 * 16);
        p.drawArc(QRectF(12, 8.5, 14, 14), -50 * 16, 100 * 16);
        p.drawArc(QRectF(10, 5.5, 20, 20), -50 * 16, 100 * 16);
    } else {
        const QColor red = look == Look::Hot ? QColor(242, 52, 48) : QColor(196, 24, 22);
        p.setPen(QPen(QColor(60, 8, 8), 1));
        p.setBrush(red);
        // The badge starts at x = 16.5 and overlaps the cone's edge, so it has to be drawn after
        // the loudspeaker.
        p.drawEllipse(QPointF(22.5, 21), 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(19, 20, 7, 2.2));
    }
    return img;
}

// A thin blue groove across the bar's background.
QImage RailPicture()
{
    // 60 by 32 pixels is the slider's size of 900 by 480 twips at 15 twips per pixel.
    QImage img = Background(60, 32, 1);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(6, 10, 26));
    p.drawRoundedRect(QRectF(3, 14, 54, 4), 2, 2);
    p.setBrush(QColor(48, 98, 200));
    // Inset by one pixel on each side, so the dark groove below remains visible as a rim.
    p.drawRoundedRect(QRectF(4, 15, 52, 2), 1, 1);
    p.setPen(QPen(QColor(120, 160, 226, 140), 1));
    p.drawLine(QPointF(5, 17.5), QPointF(55, 17.5));
    return img;
}

// A small round knob; its corners are transparent.
QImage ThumbPicture()
{
    QImage img(10, 10, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(4, 3.5), 6);
    g.setColorAt(0, QColor(244, 247, 252));
    g.setColorAt(1, QColor(118, 140, 184));
    p.setPen(QPen(QColor(24, 34, 66), 1));
    p.setBrush(g);
    // The half pixel inset keeps the one pixel outline inside the 10 by 10 picture.
    p.drawEllipse(QRectF(0.5, 0.5, 9, 9));
    return img;
}

QImage Strip()
{
    // The columns are identical, so a few are enough: DrawBack can stretch the strip to any width
    // without changing its look.
    QImage img(5, kStripHeight, QImage::Format_RGB32);
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, y, StripRow(y).rgb());
    return img;
}

// RGB32 has no alpha channel, so this suits the pictures painted on an opaque background but not
// the thumb.
gfx::Picture Bitmap(const QImage& img) { return gfx::Picture(img.convertToFormat(QImage::Format_RGB32)); }

PlayBarPictures MakePictures()
{
    PlayBarPictures pics;
    pics.back = Bitmap(Strip());
    pics.playUp = Bitmap(RoundButton(false, Look::Up));
    pics.playDown = Bitmap(RoundButton(false, Look::Down));
    pics.playHot = Bitmap(RoundButton(false, Look::Hot));
    pics.playDisabled = Bitmap(RoundButton(false, Look::Disabled));
    pics.pauseUp = Bitmap(RoundButton(true, Look::Up));
    pics.pauseDown = Bitmap(RoundButton(true, Look::Down));
    pics.pauseHot = Bitmap(RoundButton(true, Look::Hot));
    pics.pauseDisabled = Bitmap(RoundButton(true, Look::Disabled));
    pics.stopUp = Bitmap(StopButton(Look::Up));
    pics.stopDown = Bitmap(StopButton(Look::Down));
    pics.stopHot = Bitmap(StopButton(Look::Hot));
    pics.stopDisabled = Bitmap(StopButton(Look::Disabled));
    pics.muteUp = Bitmap(MuteButton(false, Look::Up));
    // Value 1 means muted, so the down picture carries the red badge. The hot picture carries it
    // too: it appears when the pointer is over a button with sound on, and shows what a click
    // would do.
    pics.muteDown = Bitmap(MuteButton(true, Look::Down));
    pics.muteHot = Bitmap(MuteButton(true, Look::Hot));
    pics.rail = Bitmap(RailPicture());
    // Kept as an icon and not passed through Bitmap, which would lose the transparent corners.
    pics.thumb = gfx::Picture(ThumbPicture(), gfx::Picture::Icon);
    return pics;
}

// ---- layout in twips ----

int Px(int twips) { return platform::TwipsToPixelsX(twips); }
int Py(int twips) { return platform::TwipsToPixelsY(twips); }

constexpr int kShownLeft = 120;
// Far enough left to take a button wholly out of view: about 133 pixels at 15 twips per pixel,
// against a width of 32. The widget is moved and not hidden, so its hideEvent does not run.
constexpr int kHiddenLeft = -2000;

platform::PropertyBag ButtonBag(const gfx::Picture& up, const gfx::Picture& down, const gfx::Picture& hot,
                                const gfx::Picture& disabled, int style = 0)
{
    // The keys must be the ones QKPicButton::ReadProperties reads. Keys left out take its
    // defaults: enabled, Value 0, and a background style that shows the full rectangle. Loading
    // through a bag also avoids the notices and the event processing of setImageUp.
    platform::PropertyBag bag;
    bag.WritePicture(QStringLiteral("ImageDown"), down);
    bag.WritePicture(QStringLiteral("ImageHot"), hot);
    if (!disabled.IsNone())
        bag.WritePicture(QStringLiteral("ImageDisabled"), disabled);
    bag.WritePicture(QStringLiteral("ImageUp"), up);
    if (style != 0)
        bag.WriteLong(QStringLiteral("Style"), style);
    return bag;
}

} // namespace

const PlayBarPictures& ucPlayBar::Pictures()
{
    // Painted on the first call and shared by the bars created after it; the pictures live until
    // the program ends.
    static const PlayBarPictures pictures = MakePictures();
    return pictures;
}

int ucPlayBar::ShownLeft() { return Px(kShownLeft); }
int ucPlayBar::HiddenLeft() { return Px(kHiddenLeft); }

ucPlayBar::ucPlayBar(QWidget* parent)
    : DrawnControl(parent)
{
    SetSurfaceColour(0x000000);
    const PlayBarPictures& pics = Pictures();

    m_cmdQKPlay = new QKPicButton(this);
    m_cmdQKPlay->setObjectName(QStringLiteral("cmdQKPlay"));
    m_cmdQKPlay->ReadProperties(ButtonBag(pics.playUp, pics.playDown, pics.playHot, pics.playDisabled));
    m_cmdQKPlay->move(Px(120), Py(60));
    m_cmdQKPlay->setToolTip(QStringLiteral("Play"));

    m_cmdQKPause = new QKPicButton(this);
    m_cmdQKPause->setObjectName(QStringLiteral("cmdQKPause"));
    m_cmdQKPause->ReadProperties(ButtonBag(pics.pauseUp, pics.pauseDown, pics.pauseHot, pics.pauseDisabled));
    m_cmdQKPause->move(Px(-1120), Py(60));
    m_cmdQKPause->setToolTip(QStringLiteral("Play"));

    m_cmdQKStop = new QKPicButton(this);
    m_cmdQKStop->setObjectName(QStringLiteral("cmdQKStop"));
    m_cmdQKStop->ReadProperties(ButtonBag(pics.stopUp, pics.stopDown, pics.stopHot, pics.stopDisabled));
    m_cmdQKStop->move(Px(600), Py(60));

    m_cmdQKMute = new QKPicButton(this);
    m_cmdQKMute->setObjectName(QStringLiteral("cmdQKMute"));
    m_cmdQKMute->ReadProperties(ButtonBag(pics.muteUp, pics.muteDown, pics.muteHot, gfx::Picture(), 1));
    m_cmdQKMute->move(Px(1440), Py(45));

    m_ucSlider1 = new ucSlider(this);
    m_ucSlider1->setObjectName(QStringLiteral("ucSlider1"));
    platform::PropertyBag sliderBag;
    sliderBag.WritePicture(QStringLiteral("SliderImage"), pics.thumb);
    sliderBag.WriteLong(QStringLiteral("Orientation"), 0);
    sliderBag.WritePicture(QStringLiteral("RailImage"), pics.rail);
    sliderBag.WriteLong(QStringLiteral("RailStyle"), 99);
    sliderBag.WriteLong(QStringLiteral("Max"), 100);
    m_ucSlider1->ReadProperties(sliderBag);
    m_ucSlider1->setGeometry(Px(1920), Py(15), Px(900), Py(480));

    m_lbPlayBar = new QLabel(this);
    m_lbPlayBar->setObjectName(QStringLiteral("lbPlayBar"));
    m_lbPlayBar->setTextFormat(Qt::PlainText);
    m_lbPlayBar->setFont(fonts::Make(QStringLiteral("Tahoma"), 8.25, true));
    m_lbPlayBar->setAutoFillBackground(false);
    m_lbPlayBar->setAttribute(Qt::WA_TranslucentBackground);
    m_lbPlayBar->setMargin(0);
    m_lbPlayBar->setIndent(0);
    m_lbPlayBar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette labelPalette = m_lbPlayBar->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    m_lbPlayBar->setPalette(labelPalette);
    m_lbPlayBar->setGeometry(Px(3000), Py(165), Px(1275), Py(195));
    m_lbPlayBar->setText(QStringLiteral("Station Playing"));

    connect(m_cmdQKPlay, &QKPicButton::Click, this, [this] { PlayClick(); });
    connect(m_cmdQKPause, &QKPicButton::Click, this, [this] { PauseClick(); });
    connect(m_cmdQKStop, &QKPicButton::Click, this, [this] { StopClick(); });
    connect(m_cmdQKMute, &QKPicButton::Click, this, [this] { MuteClick(); });
    connect(m_ucSlider1, &ucSlider::Change, this, [this] { SliderChange(); });

    resize(Px(6690), Py(555));
    DrawBack();

    if (AmbientUserMode()) {
        m_cmdQKStop->setEnabledProperty(false);
        m_lbPlayBar->setText(QString());
    }
}

ucPlayBar::~ucPlayBar() = default;

void ucPlayBar::setCaption(const QString& text)
{
    m_Caption = text;
    m_lbPlayBar->setText(text);
}

void ucPlayBar::setToolTipText(const QString& text)
{
    m_ToolTipText = text;
    setToolTip(platform::PlainToolTip(text));
}

void ucPlayBar::SetState(const QString& State)
{
    const QString state = State.toLower();
    if (state == QLatin1String("stop")) {
        m_cmdQKStop->setEnabledProperty(false);
        ShowButton(m_cmdQKPlay);
        HideButton(m_cmdQKPause);
    } else if (state == QLatin1String("play")) {
        HideButton(m_cmdQKPlay);
        ShowButton(m_cmdQKPause);
        m_cmdQKStop->setEnabledProperty(true);
    }
}

// Only the left edge changes. Play and Pause use the same place, so a call for one goes with
// HideButton for the other, or they would overlap.
void ucPlayBar::ShowButton(QKPicButton* button) { button->move(Px(kShownLeft), button->y()); }

void ucPlayBar::HideButton(QKPicButton* button) { button->move(Px(kHiddenLeft), button->y()); }

void ucPlayBar::PlayClick()
{
    try {
        HideButton(m_cmdQKPlay);
        ShowButton(m_cmdQKPause);
        m_cmdQKStop->setEnabledProperty(true);
        emit ButtonClick(QStringLiteral("Play"));
    } catch (...) {
        platform::ReportSwallowed("ucPlayBar::PlayClick");
    }
}

void ucPlayBar::PauseClick()
{
    try {
        ShowButton(m_cmdQKPlay);
        HideButton(m_cmdQKPause);
        emit ButtonClick(QStringLiteral("Pause"));
    } catch (...) {
        platform::ReportSwallowed("ucPlayBar::PauseClick");
    }
}

void ucPlayBar::StopClick()
{
    try {
        m_cmdQKStop->setEnabledProperty(false);
        ShowButton(m_cmdQKPlay);
        HideButton(m_cmdQKPause);
        emit ButtonClick(QStringLiteral("Stop"));
    } catch (...) {
        platform::ReportSwallowed("ucPlayBar::StopClick");
    }
}

void ucPlayBar::MuteClick()
{
    try {
        emit ButtonClick(m_cmdQKMute->Value() != 0 ? QStringLiteral("Mute") : QStringLiteral("NoMute"));
    } catch (...) {
        platform::ReportSwallowed("ucPlayBar::MuteClick");
    }
}

void ucPlayBar::SliderChange()
{
    platform::Guarded("ucPlayBar::SliderChange", [&] { emit Volume(m_ucSlider1->Value()); });
}

void ucPlayBar::DrawBack()
{
    // The strip covers 540 of the bar's initial 555 twips, so the rows below it show the cleared
    // surface colour.
    ClearSurface();
    // The strip stretched over the bar's width, 540 twips high.
    QPainter p(&Surface().Image());
    p.drawImage(QRect(0, 0, width(), Py(540)), Pictures().back.Image());
    // The painter must let go of the surface's image before the repaint reads it.
    p.end();
    update();
}

void ucPlayBar::resizeEvent(QResizeEvent* event)
{
    DrawnControl::resizeEvent(event);
    platform::Guarded("ucPlayBar::resizeEvent", [&] { DrawBack(); });
}

} // namespace controls
