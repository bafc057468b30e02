#include "controls/gfxframe.h"

#include "platform/error.h"
#include "platform/guard.h"
#include "platform/text.h"

#include <QResizeEvent>
#include <algorithm>
#include <functional>

namespace controls {

namespace {

// The painter's coordinates are 16-bit: a result outside that range is an
// overflow (error 6), as in the original arithmetic.
int Int16(int64_t v)
{
    if (v < -32768 || v > 32767)
        platform::Raise(platform::ErrOverflow);
    return int(v);
}

int ClampChannel(int64_t c) { return int(std::clamp<int64_t>(c, 0, 255)); }

} // namespace

GFXFrameX::GFXFrameX(QWidget* parent)
    : DrawnControl(parent)
{
    InitProperties();
}

// ---------------------------------------------------------------- properties

void GFXFrameX::setFrameStyle(int32_t value)
{
    // There is no range check: for values other than 0 and 1 DrawFrame leaves just the cleared
    // background. The notice goes out before the repaint, so listeners run while the surface still
    // shows the old frame, and an error in the repaint leaves the new value stored and announced.
    m_FrameStyle = value;
    NotifyPropertyChanged(QStringLiteral("FrameStyle"));
    Repaint();
}

void GFXFrameX::setShadowOpacity(int16_t value)
{
    // The range keeps 100 minus the opacity a valid step of the 100-step blend in DrawFrame.
    m_ShadowOpacity = std::clamp<int16_t>(value, 0, 100);
    NotifyPropertyChanged(QStringLiteral("ShadowOpacity"));
    Repaint();
}

void GFXFrameX::setShowShadow(bool value)
{
    m_ShowShadow = value;
    NotifyPropertyChanged(QStringLiteral("ShowShadow"));
    Repaint();
}

void GFXFrameX::setShadowDepth(int16_t value)
{
    if (value < 2)
        value = 2;
    else if (value > 40)
        value = 50;
    m_ShadowDepth = value;
    NotifyPropertyChanged(QStringLiteral("ShadowDepth"));
    Repaint();
}

// Hides the base Refresh, which only shows the surface again; this one redraws the frame and can
// throw. The base version is not virtual, so a call through a DrawnControl pointer does not
// redraw.
void GFXFrameX::Refresh() { Repaint(); }

void GFXFrameX::setFillColour(uint32_t value)
{
    m_FillColour = value;
    NotifyPropertyChanged(QStringLiteral("FillColour"));
    Repaint();
}

void GFXFrameX::setBackColour(uint32_t value)
{
    m_BackColour = value;
    NotifyPropertyChanged(QStringLiteral("BackColour"));
    Repaint();
}

void GFXFrameX::setBackColourIs(int32_t value)
{
    m_BackColourIs = value;
    NotifyPropertyChanged(QStringLiteral("BackColourIs"));
    Repaint();
}

void GFXFrameX::setBorderColour(uint32_t value)
{
    m_BorderColour = value;
    NotifyPropertyChanged(QStringLiteral("BorderColour"));
    Repaint();
}

void GFXFrameX::setCornerDepth(int16_t value)
{
    m_CornerDepth = std::clamp<int16_t>(value, 0, 50);
    NotifyPropertyChanged(QStringLiteral("CornerDepth"));
    Repaint();
}

// ----------------------------------------------------------------- container

void GFXFrameX::PlaceChild(QWidget* child, int left, int top, int width, int height)
{
    if (!child)
        return;
    // Qt hides a widget when its parent changes, so an adopted child must be shown again. A child
    // that is already here keeps its visibility and only moves.
    if (child->parentWidget() != this) {
        child->setParent(this);
        child->show();
    }
    child->setGeometry(platform::TwipsToPixelsRect(left, top, width, height));
}

// --------------------------------------------------------- stored properties

void GFXFrameX::InitProperties()
{
    // Both colours take a copy of the ambient colour. If the container's colour changes later, the
    // fill keeps this copy, while Background() looks the colour up again as long as BackColourIs
    // is 0.
    const uint32_t ambient = AmbientBackColor();
    m_FrameStyle = 1;
    m_ShadowOpacity = 50;
    m_ShowShadow = true;
    m_ShadowDepth = 5;
    m_FillColour = ambient;
    m_BackColour = ambient;
    m_BackColourIs = 0;
    m_BorderColour = 0;
    m_CornerDepth = 10;
}

void GFXFrameX::ReadProperties(const platform::PropertyBag& bag)
{
    // The defaults here repeat those of InitProperties and WriteProperties; change them in all
    // three places together. No PropertyChanged is sent for loaded values.
    const uint32_t ambient = AmbientBackColor();
    m_FrameStyle = bag.ReadLong(QStringLiteral("FrameStyle"), 1);
    m_ShadowOpacity = bag.ReadInt(QStringLiteral("ShadowOpacity"), 50);
    m_ShowShadow = bag.ReadBool(QStringLiteral("ShowShadow"), true);
    const int16_t depth = bag.ReadInt(QStringLiteral("ShadowDepth"), 5);
    // A depth below 1 would divide by zero in the shadow blend; it reads as
    // the setter's lower bound.
    m_ShadowDepth = depth < 1 ? 2 : depth;
    m_FillColour = bag.ReadColor(QStringLiteral("FillColour"), ambient);
    m_BackColour = bag.ReadColor(QStringLiteral("BackColour"), ambient);
    m_BackColourIs = bag.ReadLong(QStringLiteral("BackColourIs"), 0);
    m_BorderColour = bag.ReadColor(QStringLiteral("BorderColour"), 0);
    m_CornerDepth = bag.ReadInt(QStringLiteral("CornerDepth"), 10);
    Repaint();
}

void GFXFrameX::WriteProperties(platform::PropertyBag& bag) const
{
    // The ambient colour at the time of writing serves as the default for both colours, just as
    // ReadProperties uses the one at the time of reading.
    const uint32_t ambient = AmbientBackColor();
    bag.WriteLong(QStringLiteral("FrameStyle"), m_FrameStyle, 1);
    bag.WriteInt(QStringLiteral("ShadowOpacity"), m_ShadowOpacity, 50);
    bag.WriteBool(QStringLiteral("ShowShadow"), m_ShowShadow, true);
    bag.WriteInt(QStringLiteral("ShadowDepth"), m_ShadowDepth, 5);
    bag.WriteColor(QStringLiteral("FillColour"), m_FillColour, ambient);
    bag.WriteColor(QStringLiteral("BackColour"), m_BackColour, ambient);
    bag.WriteLong(QStringLiteral("BackColourIs"), m_BackColourIs, 0);
    bag.WriteColor(QStringLiteral("BorderColour"), m_BorderColour, 0u);
    bag.WriteInt(QStringLiteral("CornerDepth"), m_CornerDepth, 10);
}

// ------------------------------------------------------------------- events

void GFXFrameX::AmbientChanged(const QString&)
{
    // The panel keeps what it had drawn.
    platform::Guarded("GFXFrameX::AmbientChanged", [&] { Repaint(); });
}

void GFXFrameX::resizeEvent(QResizeEvent* event)
{
    DrawnControl::resizeEvent(event);
    // The panel keeps what it had drawn.
    platform::Guarded("GFXFrameX::resizeEvent", [&] { Repaint(); });
}

// ------------------------------------------------------------------ painting

void GFXFrameX::Repaint()
{
    try {
        DrawFrame();
    } catch (...) {
        // DrawFrame clears the surface before it can fail, so the window is updated even then, and
        // the caller still gets the error.
        update();
        throw;
    }
    update();
}

int GFXFrameX::PixelWidth() const
{
    return platform::TwipsToPixelsX(double(platform::PixelsToTwipsX(width())));
}

int GFXFrameX::PixelHeight() const
{
    return platform::TwipsToPixelsX(double(platform::PixelsToTwipsY(height())));
}

// Any nonzero BackColourIs selects the panel's own colour; 0 follows the container.
uint32_t GFXFrameX::Background() const { return m_BackColourIs != 0 ? m_BackColour : AmbientBackColor(); }

uint32_t GFXFrameX::BlendStep(uint32_t a, uint32_t b, int steps, int step)
{
    // Moves each channel from a towards b by step times the truncated quotient. From 100 to 200 in
    // 5 steps the quotient is -20, so step 2 gives 140 and step 5 gives 200. The division comes
    // first, so a difference smaller than steps changes nothing. steps must not be 0.
    auto channel = [&](int shift) {
        const int64_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        return ClampChannel(ca - ((ca - cb) / steps) * step);
    };
    return platform::RGB(channel(0), channel(8), channel(16));
}

GFXFrameX::ColourSample GFXFrameX::SplitColour(uint32_t colour)
{
    // The channels are doubles so that SmoothShadowCorners can sum and divide them without losing
    // fractions.
    ColourSample s;
    s.red = double(colour & 0xFF);
    s.green = double((colour >> 8) & 0xFF);
    s.blue = double((colour >> 16) & 0xFF);
    s.colour = colour;
    return s;
}

uint32_t GFXFrameX::GetNeighbourColour(int x, int y, int direction) const
{
    const gfx::Surface& s = Surface();
    // Directions run clockwise from the pixel above: 0 above, 1 right, 2 below, 3 left.
    switch (direction) {
    case 0: return s.GetPixel(x, y - 1);
    case 1: return s.GetPixel(x + 1, y);
    case 2: return s.GetPixel(x, y + 1);
    case 3: return s.GetPixel(x - 1, y);
    default: return 0;
    }
}

void GFXFrameX::SmoothShadowCorners(uint32_t background)
{
    gfx::Surface& s = Surface();
    const int Ws = PixelWidth(), Hs = PixelHeight();
    const int SD = m_ShadowDepth;
    const int twoCD = Int16(2 * int64_t(m_CornerDepth));
    const int fourSD = Int16(4 * int64_t(SD));
    struct Box {
        int x0, x1, y0, y1;
    };
    // Bounds are inclusive. With a width of 200, corner depth 10 and shadow depth 5, the
    // right-hand boxes span x 180 to 197 and the bottom-left one x 5 to 20. A corner depth of 0 or
    // 1 leaves the boxes empty.
    const Box boxes[3] = {
        {Ws - twoCD, Ws - 3, Hs - twoCD, Hs - 3}, // bottom-right
        {Ws - twoCD, Ws - 3, SD, fourSD},          // top-right
        {SD, fourSD, Hs - twoCD, Hs - 3},          // bottom-left
    };
    ColourSample samples[5];
    for (const Box& box : boxes) {
        for (int x = box.x0; x <= box.x1; ++x) {
            for (int y = box.y0; y <= box.y1; ++y) {
                // Only pixels still in the exact background colour are filled, which are the gaps
                // between the rounded outlines. The surface is changed in place, so a filled pixel
                // counts as a neighbour for those below and to the right of it.
                if (s.GetPixel(x, y) != background)
                    continue;
                samples[4] = ColourSample();
                for (int d = 0; d < 4; ++d) {
                    samples[d] = SplitColour(GetNeighbourColour(x, y, d));
                    samples[4].red += samples[d].red;
                    samples[4].green += samples[d].green;
                    samples[4].blue += samples[d].blue;
                }
                samples[4].red /= 4;
                samples[4].green /= 4;
                samples[4].blue /= 4;
                // Halves round to the even number: neighbours of 100, 100, 101 and 101 average
                // 100.5 and give 100.
                samples[4].colour = platform::RGB(int(platform::RoundHalfEven(samples[4].red)),
                                                  int(platform::RoundHalfEven(samples[4].green)),
                                                  int(platform::RoundHalfEven(samples[4].blue)));
                s.SetPixel(x, y, samples[4].colour);
            }
        }
    }
}

void GFXFrameX::DrawFrame()
{
    const uint32_t bg = Background();
    // The colour must be set before the clear, which fills the surface with it.
    SetSurfaceColour(bg);
    ClearSurface();

    const int SD = m_ShadowDepth;
    const int CD = m_CornerDepth;
    const int W = PixelWidth(), H = PixelHeight();
    if (m_FrameStyle != 0 && m_FrameStyle != 1)
        return;
    const bool rounded = m_FrameStyle == 0;
    gfx::Surface& s = Surface();
    auto shape = [&](int l, int t, int r, int b, gfx::Pen pen, gfx::Brush brush) {
        if (rounded)
            s.RoundRect(l, t, r, b, CD, CD, pen, brush);
        else
            s.Rectangle(l, t, r, b, pen, brush);
    };

    if (!m_ShowShadow) {
        shape(0, 0, W, H, m_BorderColour, m_FillColour);
        return;
    }
    // Blends from black to the background: opacity 100 takes step 0 and stays black, while opacity
    // 50 over a background channel of 200 gives 100.
    const uint32_t shadow = BlendStep(0, bg, 100, Int16(100 - int64_t(m_ShadowOpacity)));
    const int twoSD = Int16(2 * int64_t(SD));
    // Draws nested outlines from the darkest inside to the lightest outside. With depth 5 and
    // width 100 the first runs from x 10 to 95 and the last from 5 to 100. They have no brush, so
    // a larger outline does not cover the smaller ones.
    for (int i = 0; i <= SD; ++i)
        shape(twoSD - i, twoSD - i, W - SD + i, H - SD + i, BlendStep(shadow, bg, SD, i), gfx::NoBrush);
    // Must come before the panel is drawn: a fill equal to the background, as by default, would
    // otherwise be taken for gaps inside the corner boxes.
    if (rounded)
        SmoothShadowCorners(bg);
    // Drawn last, the panel covers the upper left part of the outlines and leaves the shadow
    // showing along the right and bottom.
    shape(0, 0, W - SD, H - SD, m_BorderColour, m_FillColour);
}

} // namespace controls
