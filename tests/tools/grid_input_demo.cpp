// A grid of a few hundred stations driven by real input events: sorted by a
// header click and sub-sorted by a Ctrl+click, scrolled with the wheel, and
// with the text editor open on a cell after Enter and some typing. Saves a
// picture of the window: grid_input_demo [out.png]. Without a path the window
// stays open for trying the grid by hand.
#include "grid/lynxgrid.h"
#include "platform/ambient.h"
#include "platform/fonts.h"
#include "platform/propertybag.h"
#include "platform/text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdio>

namespace {

// Fills a LynxGrid with 300 generated rows and then works it as a user would, through Mouse, Click
// and Key. sendEvent returns only after the widget has handled the event, so each step acts on the
// result of the one before: sort, sub-sort, scroll, pick a row, open the editor, type. The grid
// must be filled and shown first, because the click positions come from its column widths, header
// height and row tops. The result is saved, or the window is left open for use by hand.
void Mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton b, Qt::MouseButtons held,
           Qt::KeyboardModifiers mods = {})
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), b, held, mods);
    QApplication::sendEvent(w, &e);
}

// The move comes first so the grid learns the pointer position before the press. The release
// reports no held buttons, since Qt leaves out the one just let go.
void Click(QWidget* w, QPointF pos, Qt::KeyboardModifiers mods = {})
{
    Mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, mods);
    Mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, mods);
    Mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, mods);
}

// The caller names the receiver, so focus plays no part: Return goes to the grid, typed characters
// to the editor. A line edit inserts the text of the press, not its key code.
void Key(QWidget* w, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    fonts::EnsureRegistered();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    platform::HostWindow window;
    window.setWindowTitle(QStringLiteral("Grid: input and editing"));
    window.setFont(fonts::Make(QStringLiteral("Tahoma"), 8));
    window.resize(776, 436);

    auto* grid = new LynxGrid(&window);
    grid->setGeometry(8, 8, 760, 420);
    platform::PropertyBag bag{{"ScaleUnits", 3},      {"RowHeightMin", 22},     {"ColumnSort", true},
                              {"Editable", true},     {"EditTrigger", 18},      {"AllowUserResizing", 1},
                              {"HotHeaderTracking", false}, {"HideSelection", false}, {"ThemeColor", 2}};
    grid->ReadProperties(bag);

    // The order must match the cells built for each row. The header clicks further down also rely
    // on the first two widths, 190 and 90.
    struct Column {
        const char* caption;
        int width;
        int type;
    } const columns[] = {
        {"Name", 190, 0}, {"Genre", 90, 0},    {"Bit", 45, 1},   {"Format", 60, 0},
        {"Category", 90, 0}, {"Rating", 50, 1}, {"Last played", 110, 2}, {"Stream", 220, 0},
    };
    for (const Column& c : columns)
        grid->AddColumn(QString::fromLatin1(c.caption), float(c.width), 4, c.type);

    const char* const genres[] = {"Jazz", "Ambient", "Rock", "Classical", "News", "Electronic", "Folk"};
    const char* const words[] = {"Blue", "Night", "Harbour", "Velvet", "North", "Coast", "Echo", "Lantern", "River",
                                 "Static", "Orbit", "Meadow"};
    const int bitrates[] = {64, 96, 128, 192, 256, 320};
    grid->setRedraw(false);
    // Each multiplier shares no factor with the length of its list, so every entry gets used, and
    // the rows are the same on every run. Row 0 is "Blue Velvet Radio 1", row 1 "Lantern River
    // Radio 2"; the number keeps names unique.
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("%1 %2 Radio %3")
                                 .arg(QString::fromLatin1(words[(i * 7) % 12]), QString::fromLatin1(words[(i * 5 + 3) % 12]))
                                 .arg(i + 1);
        // Days stop at 28, so each date is valid in any month. The padding gives row 7 the port
        // 8007 and keeps the dates at one width.
        QStringList cells{name,
                          QString::fromLatin1(genres[(i * 3) % 7]),
                          QString::number(bitrates[(i * 11) % 6]),
                          (i % 4) ? QStringLiteral("MP3") : QStringLiteral("AAC"),
                          (i % 3) ? QStringLiteral("Music") : QStringLiteral("Talk"),
                          QString::number(1 + (i * 13) % 5),
                          QStringLiteral("2024-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                          QStringLiteral("http://127.0.0.1:8%1/stream").arg(i % 1000, 3, 10, QLatin1Char('0'))};
        grid->AddItem(cells.join(QLatin1Char('\t')));
    }
    grid->setRedraw(true);
    grid->RefreshView();

    window.show();
    QApplication::processEvents();

    // Sort by genre with a header click, then by name inside each genre.
    QWidget* vp = grid->viewport();
    const double headerY = grid->HeaderHeight() / 2.0;
    // Aims at the middle of the Genre header: 190 pixels of Name plus half of 90. The next click,
    // at 95, is the middle of Name; with Ctrl it adds a key and keeps the genre order.
    Click(vp, QPointF(190 + 45, headerY));
    Click(vp, QPointF(95, headerY), Qt::ControlModifier);

    // Three notches down, then a click on a row and Enter to edit its name.
    for (int i = 0; i < 3; ++i) {
        // An angle of -120 is one wheel notch towards the user. The pixel delta stays empty, as
        // with an ordinary mouse.
        QWheelEvent wheel(QPointF(100, 100), vp->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &wheel);
    }
    // The row top is asked for only now because sorting and scrolling have moved the rows. Adding
    // 11 aims at the middle of a row of 22 pixels.
    Click(vp, QPointF(95, grid->RowTop(8) + 11));
    Key(grid, Qt::Key_Return, QStringLiteral("\r"));
    // If no editor opened, the typing is skipped and the picture is still taken.
    if (QLineEdit* ed = grid->TextEditor()) {
        // Moving the cursor to the end also drops any selection, so the typed text is added to the
        // name and does not replace it.
        ed->setCursorPosition(ed->text().size());
        for (const QChar ch : QStringLiteral(" (edited)"))
            Key(ed, ch.isLetter() ? Qt::Key_A + (ch.unicode() - 'a') : Qt::Key_unknown, QString(ch));
    }
    QApplication::processEvents();

    if (out.isEmpty())
        return app.exec();
    const bool ok = window.grab().toImage().save(out, "PNG");
    std::printf("%s %s\n", ok ? "saved" : "could not save", qPrintable(out));
    return ok ? 0 : 1;
}
