// Shows a row of candy buttons for each look in each state and saves a
// picture of the window: candy_demo [out.png [zoom]]. Without a path the
// window stays open; a zoom factor enlarges the picture pixel by pixel.
#include "controls/candybutton.h"
#include "platform/ambient.h"
#include "platform/fonts.h"
#include "platform/propertybag.h"
#include "platform/text.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using controls::CandyButton;

namespace {

// A column is an 80 pixel button and a gap of 6; kTop clears the headings, which end at 24.
constexpr int kColumnWidth = 86, kRowHeight = 32, kLeft = 70, kTop = 28;
// The index is the state number PutInState takes, so both must keep the same order.
const char* const kStates[] = {"normal", "hover", "pressed", "focused", "checked", "disabled"};

void Send(QWidget* w, QEvent* e) { QApplication::sendEvent(w, e); }

// Sends the events straight to the button, so many buttons can show hover, press or focus at once
// although there is one pointer and one focus.
void PutInState(CandyButton* b, int state)
{
    const QPointF mid(b->width() / 2.0, b->height() / 2.0);
    switch (state) {
    case 1: {
        QMouseEvent move(QEvent::MouseMove, mid, b->mapToGlobal(mid), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        Send(b, &move);
        break;
    }
    // No release follows, so the button stays down for the picture.
    case 2: {
        QMouseEvent press(QEvent::MouseButtonPress, mid, b->mapToGlobal(mid), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        Send(b, &press);
        break;
    }
    case 3: {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        Send(b, &in);
        break;
    }
    case 4: b->setChecked(true); break;
    case 5: b->setEnabledProperty(false); break;
    default: break;
    }
}

// Builds the properties a button loads through ReadProperties. Scheme must be 0 to 6; 0 leaves the
// colour entries out.
platform::PropertyBag ButtonBag(int style, const QString& caption, int scheme)
{
    platform::PropertyBag bag{
        {"Font", QVariant::fromValue(fonts::Make(QStringLiteral("Tahoma"), 9))},
        {"Caption", caption},
        {"CaptionHighLite", true},
        {"CaptionHighLiteColor", 0x80000014u},
        {"Style", style},
    };
    if (scheme > 0) {
        // Stored colours as a window keeps them: the scheme's four colours.
        static const uint32_t schemes[6][4] = {
            {0xD06720, 0xE99950, 0xA06710, 0xFFEDB0}, {0xD09060, 0xE06000, 0xA98050, 0xFFFAFA},
            {0x800000, 0xA00000, 0xF00000, 0xFF0000}, {0x000080, 0x0000A0, 0x0000F0, 0x0000FF},
            {0x008000, 0x00A000, 0x00C000, 0x00FF00}, {0x008080, 0x00A0A0, 0x00C0C0, 0x00FFFF},
        };
        // Schemes count from 1 and the table from 0: scheme 3 reads row 2.
        const uint32_t* s = schemes[scheme - 1];
        bag.WriteColor("ColorButtonUp", s[0]);
        bag.WriteColor("ColorButtonHover", s[1]);
        bag.WriteColor("ColorButtonDown", s[2]);
        bag.WriteColor("ColorBright", s[3]);
        bag.WriteLong("ColorScheme", scheme);
    }
    return bag;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Comes before the first fonts::Make, so that the fonts are there when asked for.
    fonts::EnsureRegistered();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    platform::HostWindow window;
    window.setWindowTitle(QStringLiteral("Candy buttons"));
    window.setFont(fonts::Make(QStringLiteral("Tahoma"), 8));

    // Each button with its state, kept until the window is shown.
    QList<std::pair<CandyButton*, int>> states;
    auto addLabel = [&](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, &window);
        l->setGeometry(x, y, w, 20);
        l->setAlignment(Qt::AlignCenter);
    };
    for (int c = 0; c < 6; ++c)
        addLabel(QString::fromLatin1(kStates[c]), kLeft + c * kColumnWidth, 4, kColumnWidth - 6);

    // Rows: looks 0 to 8, then look 7 in schemes 1 to 6, then square look-2 buttons.
    struct Row { int style; int scheme; QString caption; int w, h; };
    QList<Row> rows;
    for (int style = 0; style <= 8; ++style)
        rows.push_back({style, 0, QStringLiteral("&Record"), 80, 24});
    for (int scheme = 1; scheme <= 6; ++scheme)
        rows.push_back({7, scheme, QStringLiteral("Listen"), 80, 24});
    rows.push_back({2, 0, QString(), 26, 26});

    int y = kTop;
    int rowIndex = 0;
    for (const Row& row : rows) {
        ++rowIndex;
        addLabel(row.scheme ? QStringLiteral("7 / s%1").arg(row.scheme) : QStringLiteral("look %1").arg(row.style), 2, y + 2,
                 kLeft - 6);
        for (int c = 0; c < 6; ++c) {
            auto* b = new CandyButton(&window);
            b->setObjectName(QStringLiteral("cmd%1_%2").arg(rowIndex).arg(c));
            // Centres the button in the 80 usable pixels: one 80 wide moves by 0, the square one
            // by (86 - 6 - 26) / 2 = 27.
            b->setGeometry(kLeft + c * kColumnWidth + (kColumnWidth - 6 - row.w) / 2, y, row.w, row.h);
            b->ReadProperties(ButtonBag(row.style, row.caption, row.scheme));
            states.push_back({b, c});
        }
        // Both heights in use, 24 and 26, give a step of 32; a button taller than 26 would push
        // the next row down.
        y += std::max(kRowHeight, row.h + 6);
    }
    window.resize(kLeft + 6 * kColumnWidth, y + 4);
    window.show();
    // Lets the events of showing the window pass first, so that they cannot disturb the states set
    // next.
    QApplication::processEvents();
    for (auto [b, state] : states)
        PutInState(b, state);
    // Handles the repaints the new states asked for before the picture is taken.
    QApplication::processEvents();

    if (out.isEmpty())
        return app.exec();
    // atoi gives 0 for text that is no number, and max turns that and negative values into 1.
    const int zoom = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    QImage shot = window.grab().toImage();
    // The fast transformation repeats pixels instead of blending them, so edges stay sharp: at
    // zoom 3 each pixel becomes a 3 x 3 block.
    if (zoom > 1)
        shot = shot.scaled(shot.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The format is PNG whatever suffix the path has.
    const bool ok = shot.save(out, "PNG");
    std::printf("%s %s\n", ok ? "saved" : "could not save", qPrintable(out));
    // The exit code tells a calling script whether the picture was written.
    return ok ? 0 : 1;
}
