// The progress bar: bounds of Value, Min and Max, the bands and fills of
// the themes on the retained surface, greying, the window shape, captions,
// the gradient helpers and stored properties.
#include "controls/progressbar.h"
#include "platform/ambient.h"
#include "platform/fonts.h"
#include "platform/propertybag.h"
#include "platform/text.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using controls::ProgressBar;
using platform::RGB;

namespace {

// One logged caption call. The defaulted equality compares position, text and colour, so a whole
// list can be checked for content and drawing order at once.
struct Draw {
    int x, y;
    QString text;
    uint32_t colour;
    bool operator==(const Draw&) const = default;
};
// Lets a failed comparison print readable draws. The base goes back to decimal after the hex
// colour, or later numbers on the same stream would print in hex.
std::ostream& operator<<(std::ostream& os, const Draw& d)
{
    return os << "(" << d.x << "," << d.y << " '" << d.text.toStdString() << "' " << std::hex << d.colour << std::dec
              << ")";
}

// Opens protected members to the tests and hooks the two virtual drawing steps. DrawBar starts a
// new log and DrawCaption fills it, so a test can set a property and then inspect the redraw it
// caused.
class ProbeBar : public ProgressBar {
public:
    using ProgressBar::BuildColourRamp;
    using ProgressBar::GreyColour;
    using ProgressBar::m_Colours;
    using ProgressBar::ProgressBar;
    using ProgressBar::RampColour;
    using ProgressBar::RampStep;
    // Counts from construction. Virtual calls made inside the base constructor do not reach this
    // override, so the count starts at zero for a new bar.
    int redraws = 0;
    // When true, captions are logged but not painted, so the surface keeps only bands, fill and
    // border.
    bool record = false;
    // Holds the captions of the latest redraw only, in call order. An empty list therefore means
    // that redraw had no caption.
    QList<Draw> draws;

protected:
    void DrawBar() override
    {
        ++redraws;
        // Must come before the base call, which is where the captions get logged. Clearing
        // afterwards would leave the list empty.
        draws.clear();
        ProgressBar::DrawBar();
    }
    void DrawCaption(int x, int y, const QString& caption, uint32_t colour) override
    {
        draws.push_back({x, y, caption, colour});
        if (!record)
            ProgressBar::DrawCaption(x, y, caption, colour);
    }
};

// Gradient colour at pos of len, as the drawing layer makes it.
uint32_t Grad(uint32_t a, uint32_t b, int len, int pos)
{
    // Interpolates one channel with integer division, so fractions are dropped. For 248 to 233
    // over 10 at position 1 it gives (248 * 9 + 233) / 10 = 246. The length must not be zero.
    auto ch = [&](int shift) {
        const int p = int((a >> shift) & 0xFF), q = int((b >> shift) & 0xFF);
        return (p * (len - pos) + q * pos) / len;
    };
    return RGB(ch(0), ch(8), ch(16));
}

uint32_t Grey(int g) { return RGB(g, g, g); }

// Even palette entries 0, 2, ..., 16 of some fixed themes.
struct ThemeRow {
    int theme;
    // Indexed by palette entry divided by two. Entries 0 and 1 here are the upper track gradient,
    // 2 and 3 the lower track, 4 and 5 the upper fill, 6 and 7 the lower fill, and 8 the border.
    uint32_t c[9];
};
// Some tests pick a row by position, not by theme number: index 0 is theme 1 and index 2 is theme
// 8. Reordering the rows would break them.
const ThemeRow kThemeRows[] = {
    {1, {RGB(248, 246, 242), RGB(233, 227, 211), RGB(226, 215, 182), RGB(239, 233, 215), RGB(251, 244, 223),
         RGB(239, 213, 133), RGB(203, 166, 57), RGB(237, 224, 187), RGB(204, 168, 62)}},
    {5, {RGB(243, 242, 248), RGB(213, 211, 233), RGB(186, 182, 226), RGB(217, 215, 239), RGB(225, 223, 251),
         RGB(142, 133, 239), RGB(70, 57, 203), RGB(191, 187, 237), RGB(74, 62, 204)}},
    {8, {RGB(250, 253, 254), RGB(228, 243, 252), RGB(199, 230, 249), RGB(237, 247, 253), RGB(225, 247, 255),
         RGB(67, 208, 255), RGB(63, 112, 233), RGB(63, 226, 246), RGB(23, 139, 211)}},
    {9, {RGB(231, 243, 232), RGB(225, 219, 225), RGB(179, 189, 179), RGB(226, 238, 226), RGB(223, 251, 223),
         RGB(108, 255, 108), RGB(26, 228, 26), RGB(217, 244, 217), RGB(188, 184, 188)}},
};

// The bar is created with the host as its parent and is not deleted here, since a Qt parent
// deletes its children. The same goes for further bars that tests create on the host.
struct BarFixture : ::testing::Test {
    platform::HostWindow host;
    ProbeBar* bar = nullptr;

    void SetUp() override
    {
        // Set before the bar is made, because a new bar starts with the host's font as its caption
        // font.
        host.setFont(fonts::Make(QStringLiteral("Tahoma"), 8));
        bar = new ProbeBar(&host);
        bar->setObjectName(QStringLiteral("Bar"));
        // With Max at 100, a width of 100 makes one unit of Value one column of fill. The height
        // of 20 puts the band boundary at row 10.
        bar->setGeometry(0, 0, 100, 20);
        bar->setTextStyle(4); // no caption unless a test asks for one
        bar->Refresh();
    }
    // Reads the retained surface and not the window, so it works while the host is hidden and also
    // sees pixels that the window shape cuts off.
    uint32_t At(int x, int y) const { return bar->Surface().GetPixel(x, y); }
};

} // namespace

TEST_F(BarFixture, ValueMinAndMaxBoundEachOther)
{
    bar->setValue(150);
    EXPECT_EQ(bar->Value(), 100);
    bar->setValue(-5);
    EXPECT_EQ(bar->Value(), 0);

    bar->setMax(0);
    EXPECT_EQ(bar->Max(), 1);
    bar->setMax(100);
    bar->setMin(20);
    EXPECT_EQ(bar->Value(), 20); // raised with Min
    // Min is 20 at this point, so a Max of 10 is replaced by 21 and Value stays at 20.
    bar->setMax(10);
    EXPECT_EQ(bar->Max(), 21); // not above Min: Min + 1
    // Equal bounds are refused too: 21 would match Max, so Min becomes 20 and the range keeps a
    // width of at least one.
    bar->setMin(21);
    EXPECT_EQ(bar->Min(), 20); // not below Max: Max - 1
    bar->setMin(-3);
    EXPECT_EQ(bar->Min(), 0);
    bar->setMax(100);
    bar->setValue(80);

    // Lowering Max below Value lowers Value, with its own notice and redraw.
    QSignalSpy spy(bar, &ProgressBar::PropertyChanged);
    // Taken after Value is 80, so the difference covers only the next call.
    const int before = bar->redraws;
    bar->setMax(60);
    EXPECT_EQ(bar->Max(), 60);
    EXPECT_EQ(bar->Value(), 60);
    // Fatal on failure, because the next lines index both entries. The Value notice comes first:
    // Value is brought down to 60 before the new Max is announced.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("Value"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("Max"));
    EXPECT_EQ(bar->redraws, before + 2);
    bar->setMin(59);
    EXPECT_EQ(bar->Value(), 60); // not below Min: left alone
}

// The cases run in order on one bar and build on each other. Value 3 fits under Max 300 and above
// Min 1, so no set forces a second property to change, which would add a notice and a redraw.
TEST_F(BarFixture, EveryPropertySetNotifiesAndRedraws)
{
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"Value", [&] { bar->setValue(3); }},
        {"Max", [&] { bar->setMax(300); }},
        {"Min", [&] { bar->setMin(1); }},
        {"RoundedValue", [&] { bar->setRoundedValue(7); }},
        {"Enabled", [&] { bar->setEnabledProperty(false); }},
        {"Theme", [&] { bar->setTheme(4); }},
        {"TextStyle", [&] { bar->setTextStyle(2); }},
        {"Orientations", [&] { bar->setOrientations(2); }},
        {"TextAlignment", [&] { bar->setTextAlignment(1); }},
        {"Text", [&] { bar->setText(QStringLiteral("x")); }},
        {"TextEffectColor", [&] { bar->setTextEffectColor(1); }},
        {"TextEffect", [&] { bar->setTextEffect(3); }},
        {"TextForeColor", [&] { bar->setTextForeColor(2); }},
        {"TextFont", [&] { bar->setTextFont(fonts::Make(QStringLiteral("Tahoma"), 11)); }},
        {"PBSCustomeColor1", [&] { bar->setPBSCustomeColor1(3); }},
        {"PBSCustomeColor2", [&] { bar->setPBSCustomeColor2(4); }},
    };
    for (const Case& c : cases) {
        // A new spy for each case keeps earlier notices out of the count.
        QSignalSpy spy(bar, &ProgressBar::PropertyChanged);
        const int before = bar->redraws;
        c.set();
        ASSERT_EQ(spy.count(), 1) << c.name;
        EXPECT_EQ(spy.at(0).at(0).toString(), QString::fromLatin1(c.name));
        EXPECT_EQ(bar->redraws, before + 1) << c.name;
    }
    // The caption font is also the control's drawing font; the widget stays enabled.
    EXPECT_EQ(bar->font().pointSize(), 11);
    EXPECT_FALSE(bar->Enabled());
    EXPECT_TRUE(bar->isEnabled());
}

TEST_F(BarFixture, HorizontalBandsAndFillInTheThemeColours)
{
    for (const ThemeRow& t : kThemeRows) {
        bar->setTheme(t.theme);
        bar->setValue(50); // fill extent 50 of 100
        // Palette entries come in equal pairs: 0 and 1 both match c[0], 2 and 3 match c[1], and
        // the single entry 16 matches c[8].
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(bar->m_Colours[size_t(i)], t.c[i / 2]) << t.theme << " entry " << i;
        // Lower bands start at row r(20 / 2) = 10 in their first colour.
        EXPECT_EQ(At(75, 10), t.c[2]) << t.theme;
        EXPECT_EQ(At(25, 10), t.c[6]) << t.theme;
        // Columns 0 to 49 make up the 50 columns of fill, so 49 is the last filled column and 50
        // the first of the track.
        EXPECT_EQ(At(49, 10), t.c[6]) << t.theme;
        EXPECT_EQ(At(50, 10), t.c[2]) << t.theme;
        // Upper bands: a gradient over rows 0 to 9 (row 0 is the border).
        EXPECT_EQ(At(75, 1), Grad(t.c[0], t.c[1], 10, 1)) << t.theme;
        // Halfway through the upper fill band. For theme 1 the red channel is (251 * 5 + 239 * 5)
        // / 10 = 245.
        EXPECT_EQ(At(25, 5), Grad(t.c[4], t.c[5], 10, 5)) << t.theme;
        // The last row and column lie outside the border's rectangle, and
        // outside the window shape: they are never shown.
        EXPECT_EQ(At(75, 19), Grad(t.c[2], t.c[3], 10, 9)) << t.theme;
        EXPECT_EQ(At(99, 10), t.c[2]) << t.theme;
        EXPECT_FALSE(bar->mask().contains(QPoint(75, 19)));
        EXPECT_FALSE(bar->mask().contains(QPoint(99, 10)));
        // Border: rounded outline (0, 0) to (99, 19), the window's last
        // column and row.
        for (auto [x, y] : {std::pair{50, 0}, {0, 10}, {98, 10}, {50, 18}, {25, 18}}) {
            // The points cover the top, left, right and bottom edges, the last one below the fill.
            // It shows that the border is painted over the fill as well as over the track.
            EXPECT_EQ(At(x, y), t.c[8]) << t.theme << " border " << x << "," << y;
            EXPECT_TRUE(bar->mask().contains(QPoint(x, y))) << x << "," << y;
        }
    }
}

TEST_F(BarFixture, BandsAndFillRoundHalvesToEven)
{
    const ThemeRow& t = kThemeRows[0];
    // Height 25: the lower band starts at r(12.5) = 12; height 27 at r(13.5) = 14.
    bar->resize(100, 25);
    // Qt holds back the resize event of a hidden widget until it is shown. Showing the host
    // delivers the first resize, and later ones then take effect at once.
    host.show();
    EXPECT_EQ(At(75, 12), t.c[2]);
    EXPECT_EQ(At(75, 11), Grad(t.c[0], t.c[1], 12, 11));
    bar->resize(100, 27);
    EXPECT_EQ(At(75, 14), t.c[2]);
    EXPECT_EQ(At(75, 13), Grad(t.c[0], t.c[1], 14, 13));
    // Width 101 at 50%: 50.5 fills 50 columns; width 103: 51.5 fills 52.
    bar->resize(101, 20);
    // Value is still the initial 50, so 101 * 50 / 100 = 50.5 rounds to 50 columns, the last being
    // column 49.
    EXPECT_EQ(At(49, 10), t.c[6]);
    EXPECT_EQ(At(50, 10), t.c[2]);
    bar->resize(103, 20);
    // 51.5 rounds up to the even 52, so column 51 is filled and 52 is track.
    EXPECT_EQ(At(51, 10), t.c[6]);
    EXPECT_EQ(At(52, 10), t.c[2]);
}

TEST_F(BarFixture, FillIsMeasuredFromZeroAndNeedsAValue)
{
    const ThemeRow& t = kThemeRows[0];
    bar->setMin(20);
    bar->setValue(20);
    // Value equals Min, yet 100 * 20 / 100 = 20 columns are filled. A fill measured from Min would
    // be empty here.
    EXPECT_EQ(At(19, 10), t.c[6]);
    EXPECT_EQ(At(20, 10), t.c[2]);
    bar->setMin(0);
    bar->setValue(0);
    // Column 1 is sampled because column 0 belongs to the border and would hide whether a fill was
    // drawn.
    EXPECT_EQ(At(1, 10), t.c[2]);
    EXPECT_EQ(At(1, 5), Grad(t.c[0], t.c[1], 10, 5));
}

TEST_F(BarFixture, VerticalBarFillsFromTheTop)
{
    const ThemeRow& t = kThemeRows[0];
    bar->resize(20, 100);
    // The resize made while hidden reaches the bar here, before the orientation and value are set.
    host.show();
    bar->setOrientations(2);
    bar->setValue(30); // fill extent r(100 * 30 / 100) = 30 rows
    // Right bands start at column r(20 / 2) = 10, each a left-to-right gradient.
    EXPECT_EQ(At(10, 20), t.c[6]);
    // Rows 0 to 29 hold the fill, so row 29 is its last and row 30 the first of the track.
    EXPECT_EQ(At(10, 29), t.c[6]);
    EXPECT_EQ(At(10, 30), t.c[2]);
    EXPECT_EQ(At(10, 60), t.c[2]);
    // The left band spans columns 0 to 9, so column 1 is one step of ten into the gradient: red is
    // (251 * 9 + 239) / 10 = 249.
    EXPECT_EQ(At(1, 20), Grad(t.c[4], t.c[5], 10, 1));
    EXPECT_EQ(At(1, 60), Grad(t.c[0], t.c[1], 10, 1));
    EXPECT_EQ(At(15, 60), Grad(t.c[2], t.c[3], 10, 5));
    EXPECT_EQ(At(10, 0), t.c[8]);
    // Any other orientation: border only, on the cleared background.
    bar->setOrientations(3);
    EXPECT_EQ(At(10, 20), 0xF0F0F0u);
    EXPECT_EQ(At(0, 50), t.c[8]);
}

TEST_F(BarFixture, DisabledBarIsGreyOnEveryRedraw)
{
    bar->setTheme(8);
    bar->setValue(50);
    bar->setEnabledProperty(false);
    const ThemeRow& t = kThemeRows[2];
    // Grey is the rounded mean of the channels: (250 + 253 + 254) / 3 = 252.33 gives 252. The case
    // of 1.67 below gives 2, which rules out plain truncation.
    EXPECT_EQ(ProbeBar::GreyColour(RGB(250, 253, 254)), Grey(252));
    EXPECT_EQ(ProbeBar::GreyColour(RGB(1, 1, 2)), Grey(1));   // 1.33
    EXPECT_EQ(ProbeBar::GreyColour(RGB(2, 2, 3)), Grey(2));   // 2.33
    EXPECT_EQ(ProbeBar::GreyColour(RGB(0, 0, 5)), Grey(2));   // 1.67
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(bar->m_Colours[size_t(i)], ProbeBar::GreyColour(t.c[i / 2])) << i;
    EXPECT_EQ(bar->m_Colours[0], Grey(252));
    EXPECT_EQ(At(25, 10), ProbeBar::GreyColour(t.c[6]));
    EXPECT_EQ(At(50, 0), ProbeBar::GreyColour(t.c[8]));

    // A theme outside 1 to 10 keeps the palette, and greying a grey changes nothing.
    const auto before = bar->m_Colours;
    bar->setTheme(11);
    EXPECT_EQ(bar->m_Colours, before);
    // Enabling alone does not bring the colours back: theme 11 supplies no palette, so the grey
    // entries stay until a theme in range loads new ones.
    bar->setEnabledProperty(true);
    EXPECT_EQ(bar->m_Colours, before);
    bar->setTheme(8);
    EXPECT_EQ(bar->m_Colours[0], t.c[0]);
}

TEST_F(BarFixture, CustomThemeLightensBothColours)
{
    bar->setPBSCustomeColor1(RGB(100, 20, 250));
    bar->setPBSCustomeColor2(RGB(0, 0, 200));
    bar->setTheme(10);
    // From the custom colour the entries add 180, 50, 0 and 80 to each channel, capped at 255. For
    // (100, 20, 250) the first is (280, 200, 430), capped to (255, 200, 255).
    const uint32_t c1Even[] = {RGB(255, 200, 255), RGB(150, 70, 255), RGB(100, 20, 250), RGB(180, 100, 255)};
    const uint32_t c2Even[] = {RGB(180, 180, 255), RGB(50, 50, 250), RGB(0, 0, 200), RGB(80, 80, 255)};
    for (int i = 0; i < 4; ++i) {
        // The second custom colour supplies the track entries 0 to 7 and the first one the fill
        // entries 8 to 15, each shade stored twice.
        EXPECT_EQ(bar->m_Colours[size_t(2 * i)], c2Even[i]) << i;
        EXPECT_EQ(bar->m_Colours[size_t(2 * i + 1)], c2Even[i]) << i;
        EXPECT_EQ(bar->m_Colours[size_t(8 + 2 * i)], c1Even[i]) << i;
        EXPECT_EQ(bar->m_Colours[size_t(9 + 2 * i)], c1Even[i]) << i;
    }
    // The border takes the second custom colour without lightening.
    EXPECT_EQ(bar->m_Colours[16], RGB(0, 0, 200));
    EXPECT_EQ(At(25, 10), RGB(100, 20, 250));
    EXPECT_EQ(At(75, 10), RGB(0, 0, 200));
    // A system colour value is taken by its low bytes, untranslated.
    bar->setPBSCustomeColor2(0x8000000F);
    // The low byte 0x0F is the red channel, so red is 15 and the high byte is ignored. The palette
    // follows at once because theme 10 is already active.
    EXPECT_EQ(bar->m_Colours[4], RGB(15, 0, 0));
    EXPECT_EQ(At(75, 10), RGB(15, 0, 0));
}

TEST_F(BarFixture, WindowShapeIsTheRoundedRectangleSetOnlyWhenItChanges)
{
    EXPECT_TRUE(bar->HasShape());
    // The corner size of 5 is the initial RoundedValue, and the far edges are the widget's width
    // and height.
    EXPECT_EQ(bar->Shape(), gfx::Region::RoundRect(0, 0, 100, 20, 5, 5));
    EXPECT_FALSE(bar->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(bar->mask().contains(QPoint(50, 0)));
    // Columns 0 to 98 and rows 0 to 18: the shape ends with the border.
    EXPECT_TRUE(bar->mask().contains(QPoint(98, 10)));
    EXPECT_FALSE(bar->mask().contains(QPoint(99, 10)));
    EXPECT_TRUE(bar->mask().contains(QPoint(50, 18)));
    EXPECT_FALSE(bar->mask().contains(QPoint(50, 19)));
    // The baseline for the checks below: new values and texts redraw the bar but must not set the
    // mask again.
    const int updates = bar->MaskUpdates();
    for (int v = 0; v <= 100; v += 10)
        bar->setValue(v);
    bar->setText(QStringLiteral("12 kbps"));
    EXPECT_EQ(bar->MaskUpdates(), updates);
    bar->setRoundedValue(9);
    EXPECT_EQ(bar->MaskUpdates(), updates + 1);
    EXPECT_EQ(bar->Shape(), gfx::Region::RoundRect(0, 0, 100, 20, 9, 9));
    host.show();
    bar->resize(120, 20);
    // Only one more update than before, so showing the host at an unchanged size sets no new mask
    // and the resize sets exactly one.
    EXPECT_EQ(bar->MaskUpdates(), updates + 2);
    EXPECT_TRUE(bar->mask().contains(QPoint(118, 10)));
    EXPECT_FALSE(bar->mask().contains(QPoint(119, 10)));
}

TEST_F(BarFixture, CaptionTextByStyle)
{
    bar->record = true;
    struct Case {
        int style, value, max;
        QString text;
    };
    // Percentages carry up to 15 significant digits: 100 / 3 ends in a 3 and 200 / 3 is rounded to
    // end in a 7. Very small results switch to exponent form, as 100 / 10000000 does with 1E-05.
    const Case cases[] = {
        {1, 42, 100, "42"},
        {2, 1, 3, "33.3333333333333%"},
        {2, 50, 100, "50%"},
        {2, 2, 3, "66.6666666666667%"},
        {2, 1, 10000000, "1E-05%"},
        {2, 1, 2147483647, "4.6566128752458E-08%"},
        {3, 10, 100, "my text"},
    };
    bar->setText(QStringLiteral("my text"));
    bar->setTextEffect(1);
    for (const Case& c : cases) {
        // Max goes first because Value is capped by the Max in force. Going from Max 3 to Value 50
        // the other way round would leave Value at 3.
        bar->setMax(c.max);
        bar->setValue(c.value);
        bar->setTextStyle(c.style);
        // Effect 1 draws the caption once, so a single entry is expected.
        ASSERT_EQ(bar->draws.size(), 1) << c.text.toStdString();
        EXPECT_EQ(bar->draws[0].text, c.text);
    }
    for (int style : {0, 4, -1}) {
        bar->setTextStyle(style);
        EXPECT_TRUE(bar->draws.isEmpty()) << style;
    }
    // Back to a style that shows text, so an empty list below can only come from the effect.
    bar->setTextStyle(3);
    for (int effect : {0, 6}) {
        bar->setTextEffect(effect);
        EXPECT_TRUE(bar->draws.isEmpty()) << effect;
    }
}

TEST_F(BarFixture, CaptionOriginForEachAlignment)
{
    bar->record = true;
    bar->setTextStyle(3);
    bar->setTextEffect(1);
    bar->setText(QStringLiteral("Rec 128"));
    const QFont font = bar->TextFont();
    const double SW = 100, SH = 20;
    const double TW = gfx::TextWidth(QStringLiteral("Rec 128"), font), TH = gfx::TextHeight(font);
    auto r = [](double v) { return int(platform::RoundHalfEven(v)); };
    // Left, centre and right origins. The bar and text sizes are doubles, so halves survive until
    // the rounding to even.
    const int xs[] = {1, r(SW / 2 - TW / 2 - 1), r(SW - TW - 3)};
    const int ys[] = {0, r(SH / 2 - TH / 2 - 1), r(SH - TH - 1)};
    for (int a = 1; a <= 9; ++a) {
        bar->setTextAlignment(a);
        ASSERT_EQ(bar->draws.size(), 1);
        // Alignments run down each column first: 8 gives 7 / 3 = 2, the right column, and 7 % 3 =
        // 1, the middle row.
        EXPECT_EQ(bar->draws[0].x, xs[(a - 1) / 3]) << a;
        EXPECT_EQ(bar->draws[0].y, ys[(a - 1) % 3]) << a;
    }
    // Alignments outside 1 to 9 leave the origin at (0, 0), which differs from the (1, 0) of
    // alignment 1.
    for (int a : {0, 10}) {
        bar->setTextAlignment(a);
        EXPECT_EQ(bar->draws[0].x, 0) << a;
        EXPECT_EQ(bar->draws[0].y, 0) << a;
    }
    // A caption as wide as the bar starts left of it.
    bar->setText(QString(40, QLatin1Char('W')));
    bar->setTextAlignment(9);
    // The right-aligned origin is 100 - TW - 3, which goes negative for wide text and is not held
    // at zero.
    EXPECT_LT(bar->draws[0].x, 0);
}

TEST_F(BarFixture, CaptionEffectsDrawInOrder)
{
    bar->record = true;
    bar->setTextStyle(3);
    bar->setText(QStringLiteral("A"));
    bar->setTextAlignment(1); // origin (1, 0)
    bar->setTextForeColor(RGB(10, 20, 30));
    bar->setTextEffectColor(RGB(250, 250, 100));
    const QString A = QStringLiteral("A");
    // The grey of effects 2 and 3 is a constant, independent of both caption colours.
    const uint32_t main = RGB(10, 20, 30), fx = RGB(250, 250, 100), mid = Grey(128);
    struct Case {
        int effect;
        QList<Draw> draws;
    };
    // Offsets are relative to the origin (1, 0), so (0, -1) is one pixel up and left. The main
    // text comes last in each list, so it lies on top of its edges or shadow.
    const Case cases[] = {
        {1, {{1, 0, A, main}}},
        {2, {{0, -1, A, fx}, {2, 1, A, mid}, {1, 0, A, main}}},
        {3, {{2, 1, A, fx}, {0, 0, A, mid}, {1, 0, A, main}}},
        {4, {{2, 0, A, fx}, {0, 0, A, fx}, {1, -1, A, fx}, {1, 1, A, fx}, {1, 0, A, main}}},
        {5, {{2, 1, A, fx}, {1, 0, A, main}}},
    };
    for (const Case& c : cases) {
        bar->setTextEffect(c.effect);
        EXPECT_EQ(bar->draws, c.draws) << c.effect;
    }
    // Disabled: main and effect colours grey, the mid grey of raised and sunken as it is.
    bar->setEnabledProperty(false);
    bar->setTextEffect(2);
    // The means are (250 + 250 + 100) / 3 = 200 for the effect colour and (10 + 20 + 30) / 3 = 20
    // for the main one.
    const QList<Draw> greyed{{0, -1, A, Grey(200)}, {2, 1, A, mid}, {1, 0, A, Grey(20)}};
    EXPECT_EQ(bar->draws, greyed);
}

TEST_F(BarFixture, CaptionIsDrawnOnTheSurfaceInsideItsBox)
{
    bar->setValue(0);
    // Taken while the style still suppresses the caption. The deep copy keeps later drawing on the
    // surface from changing the reference.
    const QImage blank = bar->Surface().Image().copy();
    bar->setTextForeColor(RGB(200, 0, 0));
    bar->setTextEffect(1);
    bar->setTextAlignment(5);
    bar->setText(QStringLiteral("88"));
    bar->setTextStyle(3);
    // Recording is off, so the caption is both logged here and painted on the surface, and its
    // logged origin gives the box to check.
    ASSERT_EQ(bar->draws.size(), 1);
    const Draw d = bar->draws[0];
    const int TW = gfx::TextWidth(d.text, bar->TextFont()), TH = gfx::TextHeight(bar->TextFont());
    int inside = 0, outside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            if (bar->Surface().Image().pixel(x, y) != blank.pixel(x, y))
                ++(x >= d.x && x < d.x + TW + 1 && y >= d.y && y < d.y + TH ? inside : outside);
    // Without this, a caption that was not painted at all would also pass the check on outside
    // pixels.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(BarFixture, ColourRampsRoundHalvesToEven)
{
    using RC = ProbeBar::RampColour;
    // Blue steps of 63.75, green 2.5, red 0.75.
    const auto ramp = ProbeBar::BuildColourRamp(4, RC{0, 0, 0}, RC{255, 10, 3});
    // A ramp of n steps has n + 1 records, as both end colours are included.
    ASSERT_EQ(ramp.size(), 5u);
    // Fields run blue, green, red. Record 1 is 63.75, 2.5 and 0.75, giving 64, 2 and 1; record 3
    // is 191.25, 7.5 and 2.25, giving 191, 8 and 2.
    const RC want[] = {{0, 0, 0}, {64, 2, 1}, {128, 5, 2}, {191, 8, 2}, {255, 10, 3}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ramp[size_t(i)].blue, want[i].blue) << i;
        EXPECT_EQ(ramp[size_t(i)].green, want[i].green) << i;
        EXPECT_EQ(ramp[size_t(i)].red, want[i].red) << i;
    }
    // Falling ramps and empty steps.
    const auto down = ProbeBar::BuildColourRamp(2, RC{9, 9, 9}, RC{0, 9, 8});
    EXPECT_EQ(down[1].blue, 4); // 4.5 to even
    EXPECT_EQ(down[1].green, 9);
    EXPECT_EQ(down[1].red, 8); // 8.5 to even
    EXPECT_EQ(ProbeBar::RampStep(0, 5), 0.0f);
    // A zero in either argument gives a step of zero, so there is no division by zero.
    EXPECT_EQ(ProbeBar::RampStep(7, 0), 0.0f);
    // With no steps there is still one record, so the result is not empty.
    EXPECT_EQ(ProbeBar::BuildColourRamp(0, RC{1, 2, 3}, RC{4, 5, 6}).size(), 1u);
}

TEST_F(BarFixture, FourColourGradientPaintsRowByRow)
{
    gfx::Surface s(10, 6, 0x777777);
    // Covers columns 2 to 5 and rows 1 to 3. Blue rises by 90 / 3 = 30 per row and red by 100 / 4
    // = 25 per column.
    int32_t left = 2, top = 1, width = 4, height = 3;
    // Blue down the left side 0, 30, 60 (90 never drawn); red across 0, 25, 50, 75.
    bar->DrawGradientFourColour(s, left, top, width, height, RGB(0, 0, 0), RGB(100, 0, 0), RGB(0, 0, 90),
                                RGB(100, 0, 90));
    EXPECT_EQ(s.GetPixel(2, 1), RGB(0, 0, 0));
    EXPECT_EQ(s.GetPixel(3, 1), RGB(25, 0, 0));
    EXPECT_EQ(s.GetPixel(5, 1), RGB(75, 0, 0));
    EXPECT_EQ(s.GetPixel(6, 1), 0x777777u); // the ramp's last record is not drawn
    EXPECT_EQ(s.GetPixel(2, 2), RGB(0, 0, 30));
    EXPECT_EQ(s.GetPixel(2, 3), RGB(0, 0, 60));
    // Both directions add up: three columns across give red 75 and two rows down give blue 60.
    EXPECT_EQ(s.GetPixel(5, 3), RGB(75, 0, 60));
    EXPECT_EQ(s.GetPixel(2, 4), 0x777777u);
    EXPECT_EQ(s.GetPixel(1, 1), 0x777777u);
}

TEST_F(BarFixture, TwoColourGradientTakesRightAndBottomEdges)
{
    gfx::Surface s(12, 8, 0x777777);
    // The last two are edges and not sizes, and they are not painted: columns 2 to 5 and rows 3
    // and 4 are covered.
    int32_t l = 2, t = 3, r = 6, b = 5;
    bar->GradientTwoColour(s, 0, RGB(0, 0, 0), RGB(200, 0, 0), l, t, r, b);
    EXPECT_EQ(s.GetPixel(2, 3), RGB(0, 0, 0));
    // Direction 0 runs left to right: 200 over four columns is 50 per column.
    EXPECT_EQ(s.GetPixel(3, 4), RGB(50, 0, 0));
    EXPECT_EQ(s.GetPixel(5, 4), RGB(150, 0, 0));
    EXPECT_EQ(s.GetPixel(6, 4), 0x777777u);
    EXPECT_EQ(s.GetPixel(3, 5), 0x777777u);
    bar->GradientTwoColour(s, 1, 0x8000000F, RGB(0, 0, 0), l, t, r, b);
    EXPECT_EQ(s.GetPixel(4, 3), RGB(15, 0, 0)); // low bytes, not the button face
    // Direction 1 runs top to bottom over two rows, so the second is 15 / 2 = 7.5, cut to 7. The
    // colour ramps would round the same half to 8.
    EXPECT_EQ(s.GetPixel(4, 4), RGB(7, 0, 0));
}

TEST_F(BarFixture, NewInstanceGetsTheDesignerValues)
{
    auto* fresh = new ProbeBar(&host);
    EXPECT_EQ(fresh->Max(), 100);
    EXPECT_EQ(fresh->Min(), 0);
    EXPECT_EQ(fresh->Value(), 50);
    EXPECT_EQ(fresh->RoundedValue(), 5);
    EXPECT_TRUE(fresh->Enabled());
    EXPECT_EQ(fresh->Theme(), 1);
    EXPECT_EQ(fresh->TextForeColor(), 0u);
    EXPECT_EQ(fresh->Text(), QStringLiteral("ProgressBar"));
    EXPECT_EQ(fresh->TextAlignment(), 5);
    EXPECT_EQ(fresh->TextEffect(), 5);
    EXPECT_EQ(fresh->TextEffectColor(), RGB(255, 255, 255));
    EXPECT_EQ(fresh->TextStyle(), 3);
    EXPECT_EQ(fresh->Orientations(), 1);
    EXPECT_TRUE(platform::PropertyBag::SameFont(fresh->TextFont(), host.font()));
    EXPECT_EQ(fresh->PBSCustomeColor1(), 0u);
    EXPECT_EQ(fresh->PBSCustomeColor2(), 0u);
    // Attached after construction, so only the explicit call below is counted.
    QSignalSpy spy(fresh, &ProgressBar::PropertyChanged);
    fresh->InitProperties();
    EXPECT_EQ(spy.count(), 14); // through the property sets
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("Max"));
    EXPECT_EQ(spy.at(13).at(0).toString(), QStringLiteral("TextFont"));
}

TEST_F(BarFixture, StoredPropertiesRoundTripInTheirOrder)
{
    platform::PropertyBag none;
    auto* plain = new ProbeBar(&host);
    plain->setObjectName(QStringLiteral("Bar_Cache"));
    // An empty bag gives each property its read default. These differ from the values of a new
    // instance: text effect 1 and not 5, text style 1 and not 3.
    plain->ReadProperties(none);
    EXPECT_EQ(plain->redraws, 16); // one per property read
    EXPECT_EQ(plain->Text(), QStringLiteral("Bar_Cache")); // the name the window knows it by
    EXPECT_EQ(plain->TextEffect(), 1);
    EXPECT_EQ(plain->TextStyle(), 1);
    EXPECT_EQ(plain->TextEffectColor(), RGB(200, 200, 200));
    plain->WriteProperties(none);
    // Values equal to their read defaults are left out, so a bar read from nothing writes nothing.
    EXPECT_TRUE(none.IsEmpty()) << none.Keys().join(',').toStdString();

    // The values below differ from the read defaults, so that all sixteen keys get written. Max is
    // raised before Value, or 250 would be cut to 100.
    bar->setOrientations(2);
    bar->setMax(500);
    bar->setMin(5);
    bar->setValue(250);
    bar->setRoundedValue(0);
    bar->setEnabledProperty(false);
    bar->setTheme(9);
    bar->setTextStyle(2);
    bar->setTextFont(fonts::Make(QStringLiteral("Tahoma"), 10, true));
    bar->setTextForeColor(RGB(1, 2, 3));
    bar->setTextAlignment(9);
    bar->setText(QStringLiteral("Recording"));
    bar->setTextEffectColor(RGB(255, 255, 255));
    bar->setTextEffect(5);
    bar->setPBSCustomeColor2(RGB(4, 5, 6));
    bar->setPBSCustomeColor1(RGB(7, 8, 9));
    platform::PropertyBag bag;
    bar->WriteProperties(bag);
    EXPECT_EQ(bag.Keys(), (QStringList{"Orientations", "Max", "Min", "Value", "RoundedValue", "Enabled", "Theme",
                                       "TextStyle", "TextFont", "TextForeColor", "TextAlignment", "Text",
                                       "TextEffectColor", "TextEffect", "PBSCustomeColor2", "PBSCustomeColor1"}));
    auto* copy = new ProbeBar(&host);
    // The size is not among the stored keys, so it has to match by hand before the two surfaces
    // can be compared.
    copy->setGeometry(0, 0, 100, 20);
    copy->ReadProperties(bag);
    platform::PropertyBag again;
    copy->WriteProperties(again);
    EXPECT_EQ(again, bag);
    EXPECT_EQ(copy->Surface().Image(), bar->Surface().Image());

    // A caption equal to the control's name is not written and reads back.
    bar->setText(QStringLiteral("Bar"));
    platform::PropertyBag named;
    bar->WriteProperties(named);
    EXPECT_FALSE(named.Contains(QStringLiteral("Text")));
}

TEST_F(BarFixture, ReadingGoesThroughTheSettersMaxFirstAndSkipsFailures)
{
    bar->setTheme(6);
    // Value is listed first, but 150 survives only because Max 200 is applied before it.
    bar->ReadProperties(platform::PropertyBag{{"Value", 150}, {"Max", 200}});
    EXPECT_EQ(bar->Value(), 150);
    bar->ReadProperties(platform::PropertyBag{{"Value", 150}});
    // The missing Max falls back to its default of 100 instead of keeping 200, and that in turn
    // caps the 150.
    EXPECT_EQ(bar->Max(), 100);
    EXPECT_EQ(bar->Value(), 100);
    bar->ReadProperties(platform::PropertyBag{{"Max", -4}, {"Min", 9}, {"Value", -2}});
    // -4 becomes 1, then Min 9 is brought down to Max - 1 = 0, and Value -2 is raised to 0.
    EXPECT_EQ(bar->Max(), 1);
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Value(), 0);

    // Set again because the reads above had no Theme key and so loaded the default.
    bar->setTheme(6);
    bar->setTextAlignment(3);
    bar->ReadProperties(platform::PropertyBag{
        {"Theme", QStringLiteral("dark")}, {"Min", QStringLiteral("x")}, {"Value", 7}, {"TextAlignment", 2.0}});
    EXPECT_EQ(bar->Theme(), 6); // a type mismatch keeps the previous value
    EXPECT_EQ(bar->Min(), 0);
    // Max was 1 before this read. Its absence from the bag restores 100 first, which leaves room
    // for 7.
    EXPECT_EQ(bar->Value(), 7);
    // A whole number stored as a double is accepted for an integer property, unlike the strings
    // above.
    EXPECT_EQ(bar->TextAlignment(), 2);
}
