// Shows frame panels in their styles and both themes, and progress bars in
// every colour theme, orientation, caption style and text effect, and saves
// a picture of the window: frame_demo [out.png [zoom]]. Without a path the
// window stays open; a zoom factor enlarges the picture pixel by pixel.
#include "controls/gfxframe.h"
#include "controls/progressbar.h"
#include "platform/ambient.h"
#include "platform/fonts.h"
#include "platform/propertybag.h"
#include "platform/text.h"
#include "skins/cskinparam.h"

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using controls::GFXFrameX;
using controls::ProgressBar;
using platform::RGB;

namespace {

// Stacks sections of GFXFrameX panels and ProgressBars down one HostWindow, each section under a
// caption made by Label. Panel and Bar create a child, place it and load it from a property bag;
// the theme section instead uses setters and a cSkinParam. From the progress bars on, the running
// y in main is the top of the next item, and its last value becomes the window height, so a
// section that grows must also raise its step. The window is then grabbed and saved, or stays open
// without a path.
QLabel* Label(QWidget* parent, const QString& text, int x, int y, int w, uint32_t colour = 0)
{
    auto* l = new QLabel(parent);
    // QLabel guesses the format by default; plain text keeps a caption with markup characters from
    // being read as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setGeometry(x, y, w, 16);
    // The palette is copied, changed and set again, so the other colour roles stay as they were.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, platform::ToQColor(colour));
    l->setPalette(pal);
    return l;
}

// The parent owns the panel. A caller may go on using the returned pointer, as main does to place
// a child, but must not delete it.
GFXFrameX* Panel(QWidget* parent, const platform::PropertyBag& bag, int x, int y, int w, int h)
{
    auto* f = new GFXFrameX(parent);
    f->setGeometry(x, y, w, h);
    f->ReadProperties(bag);
    return f;
}

// The bag is read once, here, so it has to be complete before the call. main drops the result
// because the parent keeps the bar.
ProgressBar* Bar(QWidget* parent, const platform::PropertyBag& bag, int x, int y, int w, int h)
{
    auto* b = new ProgressBar(parent);
    b->setGeometry(x, y, w, h);
    b->ReadProperties(bag);
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt takes its own options out of argv here, so the path and zoom are read only afterwards.
    QApplication app(argc, argv);
    fonts::EnsureRegistered();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    platform::HostWindow window;
    window.setWindowTitle(QStringLiteral("Frame panels and progress bars"));
    window.setFont(fonts::Make(QStringLiteral("Tahoma"), 8));
    window.setBackColor(RGB(224, 224, 224));

    // ---- frame panels: styles, shadows and depths on a grey 224 window ----
    Label(&window, QStringLiteral("Frame panels"), 8, 4, 200);
    struct PanelRow {
        QString title;
        platform::PropertyBag bag;
    };
    const uint32_t fill = RGB(255, 255, 255), border = RGB(96, 96, 160);
    // The first two titles name a shadow of 5/50 that their bags do not set: those panels show
    // what the control uses when the shadow keys are missing.
    const PanelRow panels[] = {
        {QStringLiteral("square, shadow 5/50"),
         {{"FrameStyle", 1}, {"FillColour", fill}, {"BorderColour", border}}},
        {QStringLiteral("rounded, shadow 5/50"),
         {{"FrameStyle", 0}, {"FillColour", fill}, {"BorderColour", border}}},
        {QStringLiteral("rounded 24, shadow 10/80"),
         {{"FrameStyle", 0}, {"CornerDepth", 24}, {"ShadowDepth", 10}, {"ShadowOpacity", 80}, {"FillColour", fill},
          {"BorderColour", border}}},
        {QStringLiteral("square, shadow 3/100"),
         {{"FrameStyle", 1}, {"ShadowDepth", 3}, {"ShadowOpacity", 100}, {"FillColour", RGB(255, 250, 230)},
          {"BorderColour", RGB(160, 120, 40)}}},
        {QStringLiteral("rounded, no shadow"),
         {{"FrameStyle", 0}, {"ShowShadow", false}, {"FillColour", RGB(230, 240, 255)}, {"BorderColour", border}}},
        {QStringLiteral("style 2: background only"),
         {{"FrameStyle", 2}, {"BackColourIs", 1}, {"BackColour", RGB(200, 210, 230)}}},
    };
    // Six panels at a step of 150 start at 8 and end at 758 + 140 = 898, inside the final width of
    // 908.
    int x = 8;
    for (const PanelRow& p : panels) {
        Label(&window, p.title, x, 22, 150);
        // The label is made without a parent and handed to PlaceChild. At 15 twips to the pixel
        // its place is (10, 20) and its size 100 by 16.
        GFXFrameX* f = Panel(&window, p.bag, x, 40, 140, 80);
        // A child control placed in twips on the panel.
        f->PlaceChild(new QLabel(QStringLiteral("child label"), nullptr), 150, 300, 1500, 240);
        x += 150;
    }

    // ---- the two themes of the theme object ----
    Label(&window, QStringLiteral("Themes through the theme object (with text / without)"), 8, 132, 400);
    for (int theme = 0; theme <= 1; ++theme) {
        cSkinParam skin;
        // The theme must be chosen before BackColor and SetGFX are called, since both work from
        // the skin object.
        skin.SetTheme(theme);
        for (int withText = 1; withText >= 0; --withText) {
            // Puts the panel with text left of the one without: theme 1 without text gives 8 + (2
            // + 1) * 225 = 683.
            const int px = 8 + (theme * 2 + (1 - withText)) * 225;
            auto* back = new GFXFrameX(&window);
            back->setGeometry(px, 150, 215, 90);
            back->setFrameStyle(2);
            back->setBackColourIs(1);
            back->setBackColour(skin.BackColor());
            // This frame is a child of the background frame, so its position is relative to it. An
            // 8 pixel margin on each side leaves 199 of 215 and 74 of 90 pixels.
            auto* f = new GFXFrameX(back);
            f->setGeometry(8, 8, 199, 74);
            f->setBackColourIs(1);
            skin.SetGFX(f, withText != 0);
            Label(f, theme == 0 ? QStringLiteral("Pale Blue") : QStringLiteral("Black Night"), 12, 10, 150,
                  withText ? 0 : 0xFFFFFF);
        }
    }

    // ---- progress bars: the ten themes ----
    int y = 252;
    Label(&window, QStringLiteral("Progress bars: themes 1 to 10 (10: custom colours), 10 to 100%"), 8, y, 500);
    y += 18;
    for (int theme = 1; theme <= 10; ++theme) {
        // Five bars to a row: theme 7 goes to column 1 of row 1, at x = 186 and 26 pixels below
        // the first row.
        const int col = (theme - 1) % 5, row = (theme - 1) / 5;
        platform::PropertyBag bag{
            {"Theme", theme}, {"Value", theme * 10}, {"TextStyle", 2}, {"TextEffect", 5},
            {"TextEffectColor", RGB(255, 255, 255)}};
        // Only theme 10 gets the two custom colours, and they must be in the bag before Bar reads
        // it.
        if (theme == 10) {
            bag.WriteColor("PBSCustomeColor1", RGB(220, 60, 20));
            bag.WriteColor("PBSCustomeColor2", RGB(40, 40, 120));
        }
        Bar(&window, bag, 8 + col * 178, y + row * 26, 170, 20);
    }
    // Two rows of 26 pixels and a gap of 6.
    y += 58;

    // ---- text effects and styles ----
    Label(&window, QStringLiteral("Text effects 1 to 5 (plain, raised, sunken, outline, shadow), then disabled"), 8, y,
          600);
    y += 18;
    const char* const effects[] = {"Plain", "Raised", "Sunken", "Outline", "Shadow"};
    // Effects count from 1 and the names from 0. The five bars fill slots 0 to 4, which leaves the
    // sixth, at x = 758, for the disabled bar.
    for (int e = 1; e <= 5; ++e) {
        Bar(&window,
            platform::PropertyBag{{"Theme", 9}, {"Value", 65}, {"TextStyle", 3}, {"Text", QString::fromLatin1(effects[e - 1])},
                                  {"TextEffect", e}, {"TextEffectColor", RGB(255, 255, 255)},
                                  {"TextFont", QVariant::fromValue(fonts::Make(QStringLiteral("Tahoma"), 9, true))}},
            8 + (e - 1) * 150, y, 142, 22);
    }
    Bar(&window,
        platform::PropertyBag{{"Theme", 8}, {"Value", 40}, {"TextStyle", 3}, {"Text", QStringLiteral("Disabled")},
                              {"Enabled", false}, {"TextEffect", 2}, {"TextEffectColor", RGB(255, 255, 255)}},
        8 + 5 * 150, y, 142, 22);
    y += 32;

    // ---- caption alignments and the recording window's bars ----
    Label(&window, QStringLiteral("Caption alignments 1 to 9 (value captions), and bars of the recording window"), 8,
          y, 600);
    y += 18;
    for (int a = 1; a <= 9; ++a) {
        // Fills column by column, three bars deep: alignment 5 goes to column 1, row 1, with a
        // value of 70. The last column ends at 390, which keeps it clear of the bars placed at
        // 410.
        const int col = (a - 1) / 3, row = (a - 1) % 3;
        Bar(&window,
            platform::PropertyBag{{"Theme", 3}, {"Value", 20 + 10 * a}, {"TextStyle", 1}, {"TextAlignment", a},
                                  {"RoundedValue", 8}},
            8 + col * 130, y + row * 34, 122, 30);
    }
    Bar(&window,
        platform::PropertyBag{{"Theme", 9}, {"Value", 72}, {"TextStyle", 3}, {"Text", QStringLiteral("Rec: 3.2 MB 128 kbps")},
                              {"TextEffect", 5}, {"TextEffectColor", RGB(255, 255, 255)}},
        410, y, 417, 20);
    Bar(&window, platform::PropertyBag{{"Theme", 1}, {"Value", 30}, {"TextStyle", 4}}, 410, y + 30, 333, 13);
    Bar(&window, platform::PropertyBag{{"Theme", 1}, {"Value", 85}, {"TextStyle", 4}}, 410, y + 50, 333, 13);
    // Three rows of 34 pixels and a gap of 6; the bars on the right end higher up.
    y += 108;

    // ---- vertical bars ----
    Label(&window, QStringLiteral("Vertical bars (fill from the top)"), 8, y, 300);
    y += 18;
    // Runs through themes 3 to 8 with values from 15 to 90. The last bar ends at x = 204, before
    // the orientation 3 bar at 230.
    for (int i = 0; i < 6; ++i) {
        Bar(&window,
            platform::PropertyBag{{"Orientations", 2}, {"Theme", i + 3}, {"Value", 15 + 15 * i}, {"TextStyle", 1},
                                  {"TextAlignment", 4}},
            8 + i * 34, y, 26, 110);
    }
    Bar(&window,
        platform::PropertyBag{{"Orientations", 3}, {"Theme", 7}, {"TextStyle", 3}, {"Text", QStringLiteral("Orientation 3")}},
        230, y, 160, 24);
    y += 118;

    window.resize(8 + 6 * 150, y);
    window.show();
    // Lets the pending show and paint events run before the window is grabbed.
    QApplication::processEvents();

    if (out.isEmpty())
        return app.exec();
    const int zoom = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    QImage shot = window.grab().toImage();
    // The fast transformation takes the nearest pixel, so enlarged edges stay hard instead of
    // being blended.
    if (zoom > 1)
        shot = shot.scaled(shot.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const bool ok = shot.save(out, "PNG");
    std::printf("%s %s\n", ok ? "saved" : "could not save", qPrintable(out));
    return ok ? 0 : 1;
}
