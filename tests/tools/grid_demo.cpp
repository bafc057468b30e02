// Paints a filled station grid in each header look and colour set and saves
// one picture of them all.
//
//   grid_demo <out.png>
//
// Panels: ThemeStyle 0 to 4 (push buttons, flat buttons, visual styles, blue,
// dark) with ThemeColor 1, 2 and 3, and the flat look that ThemeStyle 2 falls
// back to without visual styles. Each grid is sorted by name (arrow up) and
// by genre inside equal names, has row check boxes, a check-box column, a
// progress column, a play image, one selected row and the focus frame.
#include "grid/imagelist.h"
#include "grid/lynxgrid.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

// Renders six LynxGrids one after another and pastes their pictures into one sheet, two across and
// three down. MakeGrid fills a grid, shows it, then sorts and selects; between these steps Pump
// handles events for at least the given time, sleeping briefly so that it does not spin. main then
// draws a header state on two of the grids, grabs each one and lets it go before the next is made.
// All the grids share one ImageList, which main keeps alive for the whole run.
void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

QPixmap PlayIcon(const QColor& c)
{
    QPixmap p(16, 16);
    // A new pixmap has undefined content, so it must be cleared before the triangle is drawn.
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(c);
    painter.setPen(c.darker(140));
    const QPointF tri[] = {{4, 2}, {13, 8}, {4, 14}};
    painter.drawPolygon(tri, 3);
    return p;
}

struct Station {
    const char* name;
    const char* genre;
    const char* bitrate;
    const char* lastDate;
    bool single;
    int buffer;
};

// Jazz Lounge appears twice with different genres so that the second sort key has a tie to settle:
// Dance comes before Jazz. An empty date gives an empty cell.
const Station kStations[] = {
    {"Rock & Roll FM", "Rock", "128", "2024-03-05 21:14", false, 80},
    {"Jazz Lounge", "Jazz", "96", "2024-02-28 08:02", true, 45},
    {"Classic Hits 24/7", "Pop", "192", "", false, 100},
    {"Metal Forge", "Metal", "320", "2023-12-31 23:59", false, 10},
    {"Ambient Drift", "Mixed", "64", "2024-01-15 12:00", true, 0},
    {"Talk & News", "Talk", "32", "2024-03-01 07:30", false, 60},
    {"Jazz Lounge", "Dance", "128", "2024-03-04 19:45", false, 30},
    {"Country Roads", "Country", "128", "", true, 95},
};

// The caller owns the grid but must keep the image list alive as long as the grid. The steps are
// ordered: columns before rows, and sorting only once the rows are in.
std::unique_ptr<LynxGrid> MakeGrid(int style, int colour, bool themes, ImageList* images)
{
    auto g = std::make_unique<LynxGrid>();
    g->InitProperties();
    g->setThemesAvailable(themes);
    g->setFont(fonts::DefaultFont());
    g->setScaleUnits(3);
    g->setRowHeightMin(22);
    g->setImageList(images);
    g->setCheckBoxes(true);
    g->setHideSelection(false);
    g->setBackColorBkg(0x80000005u);
    g->AddColumn(QStringLiteral("Name"), 150);
    g->AddColumn(QStringLiteral("Genre"), 80);
    g->AddColumn(QStringLiteral("Bit rate"), 60, 6, 1);
    g->AddColumn(QStringLiteral("Last played"), 110, 4, 2);
    g->AddColumn(QStringLiteral("Single"), 50, 5, 3);
    g->AddColumn(QStringLiteral("Buffer"), 70, 4, 4);
    // Redraw stays off while rows and cell states are set one by one, and is turned on again
    // before the grid is shown.
    g->setRedraw(false);
    for (const Station& s : kStations) {
        // Tabs split the text over the first four columns; the check box and progress columns are
        // set through the returned row. Passing all four strings to one arg call keeps a percent
        // sign in a name from being taken as a placeholder.
        const int32_t r = g->AddItem(QStringLiteral("%1\t%2\t%3\t%4")
                                         .arg(QString::fromUtf8(s.name), QString::fromUtf8(s.genre),
                                              QString::fromUtf8(s.bitrate), QString::fromUtf8(s.lastDate)));
        g->setCellChecked(r, 4, s.single);
        g->setCellProgressValue(r, 5, s.buffer);
        g->setCellImage(r, 1, QStringLiteral("NOTPLAY"));
    }
    // These row numbers follow the order of kStations because the sort has not run yet: 2 is
    // Classic Hits 24/7 and 3 is Metal Forge.
    g->setItemChecked(2, true);
    g->setItemImage(0, QStringLiteral("PLAY"));
    g->setCellFontBold(3, 0, true);
    g->setCellForeColor(5, 2, 0x0000C0);
    g->setThemeColor(colour);
    g->setThemeStyle(style);
    if (style == 4)
        g->setForeColorHdr(0xFFFFFF); // as the main window's theme gives the dark look
    g->setRedraw(true);
    // Must match w and h in main, which pastes the picture unscaled.
    g->resize(540, 240);
    g->show();
    Pump(50);
    g->Sort(0, 1, 1, 1);
    // Selection and focus are set after the sort, so sorting cannot move them off the chosen row.
    g->setItemSelected(3, true);
    g->setRow(3);
    g->RefreshView();
    Pump(50);
    return g;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    fonts::EnsureRegistered();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: grid_demo <out.png>\n");
        return 2;
    }
    ImageList images;
    // The keys must match the names that MakeGrid gives to its cells and items.
    images.Add(PlayIcon(QColor(0x20, 0x60, 0xE0)), QStringLiteral("PLAY"));
    images.Add(PlayIcon(QColor(0xA0, 0xA0, 0xA0)), QStringLiteral("NOTPLAY"));

    struct Panel {
        int style, colour;
        bool themes;
        const char* title;
    } panels[] = {
        {0, 1, true, "ThemeStyle 0 (push buttons), ThemeColor 1"},
        {1, 1, true, "ThemeStyle 1 (flat buttons), ThemeColor 1"},
        {2, 1, true, "ThemeStyle 2 (visual styles), ThemeColor 1"},
        {2, 2, false, "ThemeStyle 2 without visual styles (flat), ThemeColor 2"},
        {3, 2, true, "ThemeStyle 3 (blue), ThemeColor 2"},
        {4, 3, true, "ThemeStyle 4 (dark), ThemeColor 3"},
    };
    const int w = 540, h = 240, title = 20;
    // Two columns and three gaps of 10 make 1110 pixels; three rows of 270 and a last gap make
    // 820.
    QImage sheet(w * 2 + 30, (h + title + 10) * 3 + 10, QImage::Format_RGB32);
    sheet.fill(QColor(0xE8, 0xE8, 0xE8));
    QPainter p(&sheet);
    for (int i = 0; i < 6; ++i) {
        auto g = MakeGrid(panels[i].style, panels[i].colour, panels[i].themes, &images);
        if (i == 1)
            g->DrawHeaderCell(1, LynxGrid::HeaderHot);
        if (i == 4)
            g->DrawHeaderCell(2, LynxGrid::HeaderPressed);
        g->viewport()->repaint();
        // The grab is a picture of its own, so it can still be drawn while the grid is destroyed
        // at the end of each pass.
        const QPixmap shot = g->grab();
        // Panel 3 is in column 1 of row 1, so it starts at x = 560 and y = 280.
        const int x = 10 + (i % 2) * (w + 10);
        const int y = 10 + (i / 2) * (h + title + 10);
        p.setPen(Qt::black);
        p.drawText(x, y + 14, QString::fromUtf8(panels[i].title) + (i == 1 ? "; Genre hot" : i == 4 ? "; Bit rate pressed" : ""));
        p.drawPixmap(x, y + title, shot);
    }
    // The painter has to let go of the image before it is saved.
    p.end();
    if (!sheet.save(args[1])) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(args[1]));
        return 1;
    }
    std::printf("saved %s\n", qPrintable(args[1]));
    return 0;
}
