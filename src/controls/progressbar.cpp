/*
 * Draws a progress bar into the surface kept by DrawnControl and keeps Value, Max and Min
 * consistent with each other. A property set corrects its argument where limits apply, stores it
 * and calls Changed, which announces the name and redraws through DrawBar. DrawBar derives the
 * percentage, fill extent and palette from the stored fields on every pass, then paints bands,
 * border and caption in that order, later steps covering earlier ones. Construction and
 * ReadProperties use the same property sets, so the order of their calls matters: the limits have
 * to be in place before the value.
 */
#include "controls/progressbar.h"

#include "platform/error.h"
#include "platform/guard.h"
#include "platform/text.h"

#include <QLocale>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace controls {

namespace {

// Rounded to the nearest integer, halves to even; error 6 when it does not fit.
int32_t R(double v) { return platform::CLng(v); }

// The colour arithmetic works on the three low bytes as they stand.
constexpr uint32_t Low(uint32_t c) { return c & 0xFFFFFFu; }

// Short enough to keep the theme table readable, and constexpr so that the table is built at
// compile time. Red ends up in the lowest byte, which the shifts in LightenColour and
// DrawGradientFourColour rely on.
constexpr uint32_t C(int r, int g, int b) { return platform::RGB(r, g, b); }

// Fixed themes 1 to 9: colours of the even palette entries 0, 2, ..., 16.
constexpr uint32_t kThemes[9][9] = {
    {C(248, 246, 242), C(233, 227, 211), C(226, 215, 182), C(239, 233, 215), C(251, 244, 223), C(239, 213, 133),
     C(203, 166, 57), C(237, 224, 187), C(204, 168, 62)},
    {C(247, 248, 242), C(231, 233, 211), C(222, 226, 182), C(237, 239, 215), C(249, 251, 223), C(230, 239, 133),
     C(190, 203, 57), C(233, 237, 187), C(192, 204, 62)},
    {C(242, 248, 243), C(211, 233, 213), C(182, 226, 186), C(215, 239, 217), C(223, 251, 225), C(133, 239, 142),
     C(57, 203, 70), C(187, 237, 191), C(62, 204, 74)},
    {C(242, 248, 247), C(211, 233, 231), C(182, 226, 222), C(215, 239, 237), C(223, 251, 249), C(133, 239, 230),
     C(57, 203, 190), C(187, 237, 233), C(62, 204, 192)},
    {C(243, 242, 248), C(213, 211, 233), C(186, 182, 226), C(217, 215, 239), C(225, 223, 251), C(142, 133, 239),
     C(70, 57, 203), C(191, 187, 237), C(74, 62, 204)},
    {C(248, 242, 247), C(233, 211, 231), C(226, 182, 222), C(239, 215, 237), C(251, 223, 249), C(239, 133, 230),
     C(203, 57, 190), C(237, 187, 233), C(204, 62, 192)},
    {C(248, 242, 242), C(233, 211, 211), C(226, 182, 182), C(239, 215, 215), C(251, 223, 223), C(239, 133, 133),
     C(203, 57, 57), C(237, 187, 187), C(204, 62, 62)},
    {C(250, 253, 254), C(228, 243, 252), C(199, 230, 249), C(237, 247, 253), C(225, 247, 255), C(67, 208, 255),
     C(63, 112, 233), C(63, 226, 246), C(23, 139, 211)},
    {C(231, 243, 232), C(225, 219, 225), C(179, 189, 179), C(226, 238, 226), C(223, 251, 223), C(108, 255, 108),
     C(26, 228, 26), C(217, 244, 217), C(188, 184, 188)},
};

// Used by a new bar; ReadProperties falls back to the ambient display name instead.
const QString kPlaceholderCaption = QStringLiteral("ProgressBar");

} // namespace

ProgressBar::ProgressBar(QWidget* parent)
    : DrawnControl(parent)
{
    // The property sets redraw, and DrawBar is virtual. During construction the call reaches
    // ProgressBar's own DrawBar, so an override in a derived class does not see these first
    // redraws.
    InitProperties();
}

// ---------------------------------------------------------------- properties

void ProgressBar::Changed(const char* name)
{
    // The new value is already stored when listeners hear of it, but the surface still holds the
    // old picture. A failure while drawing stays inside Guarded, so the property set itself still
    // succeeds and the repaint is still requested.
    NotifyPropertyChanged(QString::fromLatin1(name));
    platform::Guarded("ProgressBar::Changed", [&] { DrawBar(); });
    update();
}

void ProgressBar::setValue(int32_t value)
{
    // Out-of-range values are corrected silently: with limits 0 to 100, 250 becomes 100 and -5
    // becomes 0. The announcement and redraw follow even when the value did not change.
    if (value > m_Max)
        value = m_Max;
    if (value < m_Min)
        value = m_Min;
    m_Value = value;
    Changed("Value");
}

void ProgressBar::setMax(int32_t value)
{
    // The floor of 1 keeps the divisor in DrawBar above zero, and the test against Min then keeps
    // the range non-empty. With Min 40, a request for -3 becomes 1 and then 41. Min is below the
    // present Max, so adding 1 to it cannot overflow.
    if (value < 1)
        value = 1;
    if (value <= m_Min)
        value = m_Min + 1;
    m_Max = value;
    // Value is lowered only after the new Max is stored, since setValue clamps against it. With
    // Value 80, setMax(60) announces Value first and Max second, with a redraw for each.
    if (m_Value > m_Max)
        setValue(m_Max);
    Changed("Max");
}

void ProgressBar::setMin(int32_t value)
{
    // Because Max is at least 1, Max - 1 is never negative, so the second test only catches
    // negative requests. With Max 100, 150 becomes 99 and -4 becomes 0.
    if (value >= m_Max)
        value = m_Max - 1;
    if (value < 0)
        value = 0;
    m_Min = value;
    // As in setMax, a Value left outside the new limit is moved through setValue and announced
    // before Min: Value 10 becomes 20 after setMin(20).
    if (m_Value < m_Min)
        setValue(m_Min);
    Changed("Min");
}

void ProgressBar::setRoundedValue(int32_t value)
{
    // Serves as both width and height of the corner ellipse, for the window shape and the border
    // alike, so the two curves stay matched.
    m_RoundedValue = value;
    Changed("RoundedValue");
}

void ProgressBar::setEnabledProperty(bool value)
{
    m_Enabled = value;
    Changed("Enabled");
}

void ProgressBar::setTheme(int32_t value)
{
    // Numbers outside 1 to 10 are stored as well; LoadThemeColours then leaves the palette
    // untouched.
    m_Theme = value;
    Changed("Theme");
}

void ProgressBar::setTextStyle(int32_t value)
{
    m_TextStyle = value;
    Changed("TextStyle");
}

void ProgressBar::setOrientations(int32_t value)
{
    m_Orientations = value;
    Changed("Orientations");
}

void ProgressBar::setTextAlignment(int32_t value)
{
    m_TextAlignment = value;
    Changed("TextAlignment");
}

void ProgressBar::setText(const QString& value)
{
    m_Text = value;
    Changed("Text");
}

void ProgressBar::setTextEffectColor(uint32_t value)
{
    m_TextEffectColor = value;
    Changed("TextEffectColor");
}

void ProgressBar::setTextEffect(int32_t value)
{
    m_TextEffect = value;
    Changed("TextEffect");
}

void ProgressBar::setTextForeColor(uint32_t value)
{
    m_TextForeColor = value;
    Changed("TextForeColor");
}

void ProgressBar::setTextFont(const QFont& value)
{
    // The stored copy is what the caption is measured and drawn with; the widget's own font is set
    // too so that the two agree.
    m_TextFont = value;
    QWidget::setFont(value);
    Changed("TextFont");
}

void ProgressBar::setPBSCustomeColor1(uint32_t value)
{
    // Shows only under theme 10, where it colours the fill.
    m_PBSCustomeColor1 = value;
    Changed("PBSCustomeColor1");
}

void ProgressBar::setPBSCustomeColor2(uint32_t value)
{
    // Shows only under theme 10, where it colours the background bands and the border.
    m_PBSCustomeColor2 = value;
    Changed("PBSCustomeColor2");
}

// --------------------------------------------------------- stored properties

void ProgressBar::InitProperties()
{
    // The fields start at zero, so Max has to come first: setValue(50) against a Max of 0 would be
    // clamped to 0. The redraws before setOrientations(1) paint no bands, because orientation 0
    // matches neither case in DrawBar.
    setMax(100);
    setMin(0);
    setValue(50);
    setRoundedValue(5);
    setEnabledProperty(true);
    setTheme(1);
    setTextForeColor(0);
    setText(kPlaceholderCaption);
    setTextAlignment(5);
    setTextEffect(5);
    setTextEffectColor(C(255, 255, 255));
    setTextStyle(3);
    setOrientations(1);
    setTextFont(AmbientFont());
}

void ProgressBar::ReadProperties(const platform::PropertyBag& bag)
{
    // A property whose read or set fails keeps its value; the next one is read.
    auto read = [](auto&& step) { platform::Guarded("ProgressBar::ReadProperties", step); };
    // Limits before value, or the value would be clamped against the old ones. Reading Max 500,
    // Min 200 and Value 300 into a new bar sets Max to 500, Min to 200 (lifting Value from 50 to
    // 200) and then Value to 300. With Value read first, 300 would be cut to 100 and end at 200.
    read([&] { setMax(bag.ReadLong(QStringLiteral("Max"), 100)); });
    read([&] { setMin(bag.ReadLong(QStringLiteral("Min"), 0)); });
    read([&] { setValue(bag.ReadLong(QStringLiteral("Value"), 50)); });
    read([&] { setRoundedValue(bag.ReadLong(QStringLiteral("RoundedValue"), 5)); });
    read([&] { setEnabledProperty(bag.ReadBool(QStringLiteral("Enabled"), true)); });
    read([&] { setTheme(bag.ReadLong(QStringLiteral("Theme"), 1)); });
    // The fallbacks match those in WriteProperties, not the starting values of InitProperties: a
    // missing TextStyle reads as 1, whereas a new bar starts with 3. The text effect and its
    // colour differ in the same way.
    read([&] { setTextStyle(bag.ReadLong(QStringLiteral("TextStyle"), 1)); });
    read([&] { setOrientations(bag.ReadLong(QStringLiteral("Orientations"), 1)); });
    read([&] { setText(bag.ReadString(QStringLiteral("Text"), AmbientDisplayName())); });
    read([&] { setTextEffectColor(bag.ReadColor(QStringLiteral("TextEffectColor"), C(200, 200, 200))); });
    read([&] { setTextEffect(bag.ReadLong(QStringLiteral("TextEffect"), 1)); });
    read([&] { setTextAlignment(bag.ReadLong(QStringLiteral("TextAlignment"), 5)); });
    read([&] { setTextFont(bag.ReadFont(QStringLiteral("TextFont"), AmbientFont())); });
    read([&] { setTextForeColor(bag.ReadColor(QStringLiteral("TextForeColor"), 0)); });
    read([&] { setPBSCustomeColor2(bag.ReadColor(QStringLiteral("PBSCustomeColor2"), 0)); });
    read([&] { setPBSCustomeColor1(bag.ReadColor(QStringLiteral("PBSCustomeColor1"), 0)); });
}

void ProgressBar::WriteProperties(platform::PropertyBag& bag) const
{
    // The last argument of each call is the property's default and has to equal the fallback in
    // ReadProperties; change the two together.
    bag.WriteLong(QStringLiteral("Orientations"), m_Orientations, 1);
    bag.WriteLong(QStringLiteral("Max"), m_Max, 100);
    bag.WriteLong(QStringLiteral("Min"), m_Min, 0);
    bag.WriteLong(QStringLiteral("Value"), m_Value, 50);
    bag.WriteLong(QStringLiteral("RoundedValue"), m_RoundedValue, 5);
    bag.WriteBool(QStringLiteral("Enabled"), m_Enabled, true);
    bag.WriteLong(QStringLiteral("Theme"), m_Theme, 1);
    bag.WriteLong(QStringLiteral("TextStyle"), m_TextStyle, 1);
    bag.WriteFont(QStringLiteral("TextFont"), m_TextFont, AmbientFont());
    bag.WriteColor(QStringLiteral("TextForeColor"), m_TextForeColor, 0u);
    bag.WriteLong(QStringLiteral("TextAlignment"), m_TextAlignment, 5);
    // The same default as the reader, so that a caption equal to the
    // control's name comes back as written.
    bag.WriteString(QStringLiteral("Text"), m_Text, AmbientDisplayName());
    bag.WriteColor(QStringLiteral("TextEffectColor"), m_TextEffectColor, C(200, 200, 200));
    bag.WriteLong(QStringLiteral("TextEffect"), m_TextEffect, 1);
    bag.WriteColor(QStringLiteral("PBSCustomeColor2"), m_PBSCustomeColor2, 0u);
    bag.WriteColor(QStringLiteral("PBSCustomeColor1"), m_PBSCustomeColor1, 0u);
}

// ------------------------------------------------------------------ events

void ProgressBar::resizeEvent(QResizeEvent* event)
{
    DrawnControl::resizeEvent(event);
    // Window shape, fill extent and caption position all depend on the size, so the whole picture
    // is drawn anew rather than stretched.
    platform::Guarded("ProgressBar::resizeEvent", [&] { DrawBar(); });
    update();
}

// ---------------------------------------------------------------- colours

uint32_t ProgressBar::LightenColour(uint32_t colour, int amount)
{
    // Works on one channel at a time, so an overflow cannot spill into the next one. With amount
    // 180, 57 becomes 237 and 203 becomes 255 (from 383). The absolute value matters only for
    // negative amounts: 30 with -50 gives 20.
    auto channel = [&](int shift) {
        const int v = std::abs(int((colour >> shift) & 0xFF) + amount);
        return std::min(v, 255);
    };
    return platform::RGB(channel(0), channel(8), channel(16));
}

uint32_t ProgressBar::GreyColour(uint32_t colour)
{
    // A plain average without weights: (203, 166, 57) sums to 426 and gives 142. A colour that is
    // already grey comes back unchanged, so greying twice does no harm.
    const int sum = platform::RedOf(colour) + platform::GreenOf(colour) + platform::BlueOf(colour);
    const int g = int(platform::RoundHalfEven(sum / 3.0));
    return platform::RGB(g, g, g);
}

void ProgressBar::LoadThemeColours()
{
    // Spreads nine table entries over the 17 palette slots: entry 3, for example, fills slots 6
    // and 7, and the ninth goes to slot 16 alone. A theme outside 1 to 10 takes neither branch,
    // and the palette stays as it was.
    if (m_Theme >= 1 && m_Theme <= 9) {
        const uint32_t* theme = kThemes[m_Theme - 1];
        for (int i = 0; i < 8; ++i) {
            m_Colours[2 * i] = theme[i];
            m_Colours[2 * i + 1] = theme[i];
        }
        m_Colours[16] = theme[8];
    } else if (m_Theme == 10) {
        const uint32_t c1 = Low(m_PBSCustomeColor1), c2 = Low(m_PBSCustomeColor2);
        // The first four entries become slots 0 to 6, the background, and come from custom colour
        // 2; the last four become slots 8 to 14, the fill, from custom colour 1. A colour 1 of (0,
        // 0, 200) starts the fill at (180, 180, 255).
        const uint32_t even[8] = {LightenColour(c2, 180), LightenColour(c2, 50), c2, LightenColour(c2, 80),
                                  LightenColour(c1, 180), LightenColour(c1, 50), c1, LightenColour(c1, 80)};
        for (int i = 0; i < 8; ++i) {
            m_Colours[2 * i] = even[i];
            m_Colours[2 * i + 1] = even[i];
        }
        m_Colours[16] = c2;
    }
}

// --------------------------------------------------------------- gradients

void ProgressBar::GradientTwoColour(gfx::Surface& hDC, int32_t Direction, uint32_t StartColor, uint32_t EndColor,
                                    int32_t& Left, int32_t& Top, int32_t& Width, int32_t& Height)
{
    // Every Direction other than 0 counts as vertical. Width and Height go through as right and
    // bottom coordinates, in contrast to DrawGradientFourColour, where they are sizes.
    hDC.GradientFill(Left, Top, Width, Height, Low(StartColor), Low(EndColor),
                     Direction == 0 ? gfx::GradientHorizontal : gfx::GradientVertical);
}

float ProgressBar::RampStep(int delta, int32_t count)
{
    // A count of 0 would divide by zero; the ramp then consists of the start colour alone.
    if (delta == 0 || count == 0)
        return 0.0f;
    return float(double(delta) / double(count));
}

std::vector<ProgressBar::RampColour> ProgressBar::BuildColourRamp(int32_t count, RampColour a, RampColour b)
{
    // Without this test a count of -1 would give a size of 0 and lower counts an enormous one
    // after the conversion to size_t.
    if (count < 0)
        return {};
    std::vector<RampColour> ramp(size_t(count) + 1);
    // The pointer to member lets one loop serve all three channels.
    auto fill = [&](uint8_t RampColour::*byte) {
        const float step = RampStep(int(b.*byte) - int(a.*byte), count);
        for (int32_t i = 0; i <= count; ++i) {
            // Each entry is computed from the start value, not from its neighbour, so rounding
            // errors do not add up. From 0 to 10 over 4 steps of 2.5 the entries are 0, 2, 5, 8
            // and 10, halves going to the even number.
            const double v = platform::RoundHalfEven(double(step) * i + (a.*byte));
            // The step is a float, so a product may land slightly outside the byte range; the
            // clamp keeps the conversion from wrapping.
            ramp[size_t(i)].*byte = uint8_t(std::clamp(v, 0.0, 255.0));
        }
    };
    fill(&RampColour::blue);
    fill(&RampColour::green);
    fill(&RampColour::red);
    return ramp;
}

void ProgressBar::DrawGradientFourColour(gfx::Surface& ObjectHDC, int32_t& Left, int32_t& Top, int32_t& Width,
                                         int32_t& Height, uint32_t TopLeftColour, uint32_t TopRightColour,
                                         uint32_t BottomLeftColour, uint32_t BottomRightColour)
{
    auto record = [](uint32_t c) {
        // The order blue, green, red follows the member order of RampColour, which this positional
        // initialiser depends on.
        return RampColour{uint8_t((c >> 16) & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t(c & 0xFF)};
    };
    if (Width <= 0 || Height <= 0)
        return;
    // Blends in two stages: one ramp down each side gives the end colours of every row, and a ramp
    // between those two fills the row. Ramps hold one entry more than is painted: a width of 4
    // from 0 to 100 shows 0, 25, 50 and 75.
    const auto left = BuildColourRamp(Height, record(TopLeftColour), record(BottomLeftColour));
    const auto right = BuildColourRamp(Height, record(TopRightColour), record(BottomRightColour));
    std::vector<gfx::Colour> row(static_cast<size_t>(Width));
    for (int32_t y = 0; y < Height; ++y) {
        const auto ramp = BuildColourRamp(Width, left[size_t(y)], right[size_t(y)]);
        for (int32_t x = 0; x < Width; ++x) {
            const RampColour& c = ramp[size_t(x)];
            row[size_t(x)] = platform::RGB(c.red, c.green, c.blue);
        }
        ObjectHDC.SetRow(Left, Top + y, row.data(), Width);
    }
}

// ----------------------------------------------------------------- redraw

QString ProgressBar::PercentText(double percent)
{
    char buffer[64];
    // Up to 15 significant digits without trailing zeros: 50 prints as "50", and 1 of 3 as
    // "33.3333333333333". The dot is then exchanged for the decimal point of the default locale.
    std::snprintf(buffer, sizeof buffer, "%.15G", percent);
    QString text = QString::fromLatin1(buffer);
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

void ProgressBar::DrawBar()
{
    gfx::Surface& s = Surface();
    // Kept as doubles so that halves survive until R rounds them.
    const double SW = width(), SH = height();
    const int32_t rv = m_RoundedValue;
    // Every step is independent: a failing one is skipped.
    auto step = [](auto&& f) { platform::Guarded("ProgressBar::DrawBar", f); };

    // 1. Window shape (the mask changes only when the region does).
    step([&] { SetShape(gfx::Region::RoundRect(0, 0, R(SW), R(SH), rv, rv)); });

    // 2. Percentage and fill extent.
    double P = 0;
    int32_t F = 0;
    // The percentage is measured from 0: Value 100 of Max 200 is 50 percent whatever Min is, and
    // fills 150 of 300 pixels. P and F live outside the step because the bands and the caption use
    // them, and they stay 0 if it fails early.
    step([&] {
        P = double(m_Value) * 100.0 / double(m_Max);
        F = R((m_Orientations == 2 ? SH : SW) * P / 100.0);
    });

    // 3, 4. Palette, greyed when disabled.
    step([&] { LoadThemeColours(); });
    // Greys the palette in place. For themes 1 to 10 the step above reloads it on every redraw, so
    // the colours return once the bar is enabled again.
    if (!m_Enabled)
        for (uint32_t& c : m_Colours)
            c = GreyColour(c);

    // 5. Background.
    step([&] { ClearSurface(); });

    const auto& c = m_Colours;
    auto band = [&](int32_t direction, int from, int to, double l, double t, double r, double b) {
        step([&] {
            // Named variables are needed because GradientTwoColour takes non-const references.
            // Adjoining bands round the same number and therefore meet exactly: for a height of 21
            // the upper band ends and the lower one starts at 10. Rounding happens inside the
            // step, so an overflow costs one band only.
            int32_t L = R(l), T = R(t), Rt = R(r), B = R(b);
            GradientTwoColour(s, direction, c[size_t(from)], c[size_t(to)], L, T, Rt, B);
        });
    };
    if (m_Orientations == 1) {
        // 6. Horizontal bands, each from its top edge to its bottom edge.
        band(1, 0, 2, 0, 0, SW, SH / 2);
        band(1, 4, 6, 0, SH / 2, SW, SH);
        // The fill goes over the finished background. A small value can still round to no width: 1
        // of 1000 on a bar 100 pixels wide gives F = 0.
        if (m_Value >= 1) {
            band(1, 8, 10, 0, 0, F, SH / 2);
            band(1, 12, 14, 0, SH / 2, F, SH);
        }
    } else if (m_Orientations == 2) {
        // 7. Vertical bands, each from its left edge to its right edge; the
        // fill grows downward.
        band(0, 0, 2, 0, 0, SW / 2, SH);
        band(0, 4, 6, SW / 2, 0, SW, SH);
        if (m_Value >= 1) {
            band(0, 8, 10, 0, 0, SW / 2, F);
            band(0, 12, 14, SW / 2, 0, SW, F);
        }
    }

    // 9. Border.
    step([&] { s.RoundRect(0, 0, R(SW - 1), R(SH - 1), rv, rv, Low(c[16]), gfx::NoBrush); });

    // 10. Caption.
    step([&] {
        // Drawn last, so that neither bands nor border cover the text. The return for an unknown
        // style leaves only this step.
        QString caption;
        switch (m_TextStyle) {
        case 1: caption = QString::number(m_Value); break;
        case 2: caption = PercentText(P) + QLatin1Char('%'); break;
        case 3: caption = m_Text; break;
        default: return;
        }
        DrawBarText(caption, m_TextAlignment);
    });
}

void ProgressBar::DrawBarText(const QString& caption, int32_t alignment)
{
    uint32_t main = m_TextForeColor, effect = m_TextEffectColor;
    // The caption colours are not part of the palette, so they have to be greyed separately.
    if (!m_Enabled) {
        main = GreyColour(main);
        effect = GreyColour(effect);
    }
    const double SW = width(), SH = height();
    const double TW = gfx::TextWidth(caption, m_TextFont);
    const double TH = gfx::TextHeight(m_TextFont);
    // With a bar of 200 by 20 and a text of 60 by 12, the columns start at 1, 69 and 137 and the
    // rows at 0, 3 and 7. A text wider than the bar gets a negative centre position: 60 in 50
    // starts at -6.
    const int32_t left = 1, centre = R(SW / 2 - TW / 2 - 1), right = R(SW - TW - 3);
    const int32_t top = 0, middle = R(SH / 2 - TH / 2 - 1), bottom = R(SH - TH - 1);
    int32_t x = 0, y = 0;
    // The numbers run down each column before moving to the next, so 2 is left middle and 4 is
    // centre top. Any other number keeps (0, 0).
    switch (alignment) {
    case 1: x = left; y = top; break;
    case 2: x = left; y = middle; break;
    case 3: x = left; y = bottom; break;
    case 4: x = centre; y = top; break;
    case 5: x = centre; y = middle; break;
    case 6: x = centre; y = bottom; break;
    case 7: x = right; y = top; break;
    case 8: x = right; y = middle; break;
    case 9: x = right; y = bottom; break;
    default: break;
    }
    constexpr uint32_t grey = C(128, 128, 128);
    // Effects are made of shifted copies painted under the main text, so the main copy has to be
    // the last one. The shifts of one pixel are not included in the position worked out above.
    switch (m_TextEffect) {
    case 1: DrawCaption(x, y, caption, main); break;
    case 2:
        DrawCaption(x - 1, y - 1, caption, effect);
        DrawCaption(x + 1, y + 1, caption, grey);
        DrawCaption(x, y, caption, main);
        break;
    case 3:
        DrawCaption(x + 1, y + 1, caption, effect);
        DrawCaption(x - 1, y, caption, grey);
        DrawCaption(x, y, caption, main);
        break;
    case 4:
        DrawCaption(x + 1, y, caption, effect);
        DrawCaption(x - 1, y, caption, effect);
        DrawCaption(x, y - 1, caption, effect);
        DrawCaption(x, y + 1, caption, effect);
        DrawCaption(x, y, caption, main);
        break;
    case 5:
        DrawCaption(x + 1, y + 1, caption, effect);
        DrawCaption(x, y, caption, main);
        break;
    default: break;
    }
}

void ProgressBar::DrawCaption(int x, int y, const QString& caption, uint32_t colour)
{
    // DrawBarText puts all text on the surface through this method, so an override sees every
    // copy, five of them for the outline effect.
    Surface().DrawText(x, y, caption, m_TextFont, colour);
}

} // namespace controls
