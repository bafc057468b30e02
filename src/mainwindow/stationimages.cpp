/*
 * Paints the window's small pictures with QPainter instead of loading image files. The helpers
 * each return a finished 16 x 16 pixmap on a transparent ground, which FillStationImages stores
 * under a key; StationsIcon draws its badge separately for each size.
 */
#include "mainwindow/stationimages.h"

#include "grid/imagelist.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mainwindow {

namespace {

QPixmap Blank(int size)
{
    QPixmap p(size, size);
    // A new QPixmap has undefined content, so without this fill stray pixels could show around the
    // shapes.
    p.fill(Qt::transparent);
    return p;
}

// A person: head and shoulders; a woman's figure widens into a skirt.
QPixmap Figure(const QColor& colour, bool female)
{
    QPixmap p = Blank(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(colour.darker(150), 1));
    g.setBrush(colour);
    // The head ends at y 6.5, just above the body, which starts at 7 or 7.5.
    g.drawEllipse(QRectF(5, 0.5, 6, 6));
    QPainterPath body;
    if (female) {
        body.moveTo(8, 7);
        body.lineTo(13.5, 15.5);
        body.lineTo(2.5, 15.5);
    } else {
        body.moveTo(3, 15.5);
        body.lineTo(3, 10);
        // The control point sits on the corner, which rounds the shoulder; the other side mirrors
        // it around x 8.
        body.quadTo(3, 7.5, 6, 7.5);
        body.lineTo(10, 7.5);
        body.quadTo(13, 7.5, 13, 10);
        body.lineTo(13, 15.5);
    }
    // Joins the last point to the first, so the outline also gets its missing edge.
    body.closeSubpath();
    g.drawPath(body);
    return p;
}

QPixmap PlaySymbol(const QColor& colour)
{
    QPixmap p = Blank(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(colour.darker(140), 1));
    g.setBrush(colour);
    const QPointF triangle[] = {{4.5, 2.5}, {13.5, 8}, {4.5, 13.5}};
    g.drawPolygon(triangle, 3);
    return p;
}

} // namespace

void FillStationImages(ImageList& list)
{
    // Matches the size the helpers draw at; change both together.
    list.setImageSize(16, 16);
    list.Add(Figure(QColor(70, 130, 210), false), QStringLiteral("MALE1"));
    list.Add(Figure(QColor(40, 90, 170), false), QStringLiteral("MALE2"));
    list.Add(Figure(QColor(20, 50, 110), false), QStringLiteral("MALE3"));
    list.Add(Figure(QColor(235, 120, 170), true), QStringLiteral("FEMALE1"));
    list.Add(Figure(QColor(205, 70, 130), true), QStringLiteral("FEMALE2"));
    list.Add(Figure(QColor(150, 30, 90), true), QStringLiteral("FEMALE3"));
    list.Add(PlaySymbol(QColor(40, 110, 220)), QStringLiteral("PLAY"));
    list.Add(PlaySymbol(QColor(150, 150, 150)), QStringLiteral("NOTPLAY"));
}

QIcon StationsIcon()
{
    QIcon icon;
    // Drawing each size afresh keeps the edges sharp, and all measures below are fractions of s.
    for (const int size : {16, 32, 48}) {
        QPixmap p = Blank(size);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        QLinearGradient fill(0, 0, 0, s);
        fill.setColorAt(0, QColor(90, 160, 235));
        fill.setColorAt(1, QColor(30, 80, 170));
        g.setPen(QPen(QColor(20, 50, 110), s / 16));
        g.setBrush(fill);
        // The inset is half the pen width, so the rim stays inside the pixmap: at 32 the pen is 2
        // wide, the ellipse runs from 1 to 31 and its rim reaches 0 and 32.
        g.drawEllipse(QRectF(s / 32, s / 32, s - s / 16, s - s / 16));
        g.setPen(Qt::NoPen);
        g.setBrush(Qt::white);
        const QPointF triangle[] = {{s * 0.38, s * 0.27}, {s * 0.75, s * 0.5}, {s * 0.38, s * 0.73}};
        g.drawPolygon(triangle, 3);
        // Painting must be finished before the pixmap is handed to the icon.
        g.end();
        icon.addPixmap(p);
    }
    return icon;
}

} // namespace mainwindow
