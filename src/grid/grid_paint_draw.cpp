// LynxGrid: the small drawing steps of the painter. All of them draw into the
// retained surface and honour the cell clip while the painter has one set:
// lines, rectangles, text, check boxes, frame-control buttons, visual-style
// parts, image-list pictures and the dotted focus frame.
#include "grid/imagelist.h"
#include "grid/lynxgrid.h"

#include "platform/text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t SysBtnFace = 0x8000000Fu;
constexpr uint32_t SysBtnShadow = 0x80000010u;
constexpr uint32_t SysBtnHighlight = 0x80000014u;
constexpr uint32_t Sys3DDarkShadow = 0x80000015u;
constexpr uint32_t Sys3DLight = 0x80000016u;
constexpr uint32_t SysWindow = 0x80000005u;
constexpr uint32_t SysWindowText = 0x80000008u;
constexpr uint32_t SysHighlight = 0x8000000Du;

QRect ToQRect(const LynxGrid::PxRect& r)
{
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

bool IsEmpty(const LynxGrid::PxRect& r)
{
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

} // namespace

// ---- colours ----

uint32_t LynxGrid::TranslateColor(uint32_t c)
{
    return platform::TranslateColor(c);
}

uint32_t LynxGrid::AlphaBlendColor(uint32_t a, uint32_t b, int weight)
{
    const uint32_t ca = TranslateColor(a);
    const uint32_t cb = TranslateColor(b);
    auto channel = [weight](int x, int y) {
        return int(platform::RoundHalfEven((255 - weight) * double(y) / 255.0 + weight * double(x) / 255.0));
    };
    return platform::RGB(channel(platform::RedOf(ca), platform::RedOf(cb)),
                         channel(platform::GreenOf(ca), platform::GreenOf(cb)),
                         channel(platform::BlueOf(ca), platform::BlueOf(cb)));
}

uint32_t LynxGrid::InvertColor(uint32_t c)
{
    return TranslateColor(c) ^ 0xFFFFFFu;
}

// ---- clip ----

void LynxGrid::SetPaintClip(const PxRect& r)
{
    paintClip_ = r;
    paintClipOn_ = true;
}

LynxGrid::PxRect LynxGrid::Clipped(const PxRect& r) const
{
    PxRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, surface_.Width()),
             std::min(r.Bottom, surface_.Height())};
    if (paintClipOn_) {
        c.Left = std::max(c.Left, paintClip_.Left);
        c.Top = std::max(c.Top, paintClip_.Top);
        c.Right = std::min(c.Right, paintClip_.Right);
        c.Bottom = std::min(c.Bottom, paintClip_.Bottom);
    }
    return c;
}

// ---- lines and rectangles ----

void LynxGrid::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width)
{
    // A pen of width w covers w rows (or columns) around the line, the
    // middle one on it; widths below 1 draw one pixel. The end point is not
    // drawn.
    const int32_t w = std::max(width, 1);
    const int32_t before = (w - 1) / 2;
    if (y1 == y2) {
        if (x1 == x2)
            return;
        const int32_t l = x1 < x2 ? x1 : x2 + 1;
        const int32_t r = x1 < x2 ? x2 : x1 + 1;
        DrawRect({l, y1 - before, r, y1 - before + w}, colour, true);
    } else if (x1 == x2) {
        const int32_t t = y1 < y2 ? y1 : y2 + 1;
        const int32_t b = y1 < y2 ? y2 : y1 + 1;
        DrawRect({x1 - before, t, x1 - before + w, b}, colour, true);
    } else {
        for (int32_t k = 0; k < w; ++k)
            surface_.Line(x1 - before + k, y1, x2 - before + k, y2, colour);
    }
}

void LynxGrid::DrawRect(const PxRect& r, uint32_t colour, bool fill)
{
    if (fill) {
        const PxRect c = Clipped(r);
        if (!IsEmpty(c))
            surface_.FillRect(c.Left, c.Top, c.Right, c.Bottom, colour);
        return;
    }
    if (IsEmpty(r))
        return;
    DrawRect({r.Left, r.Top, r.Right, r.Top + 1}, colour, true);
    DrawRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, colour, true);
    DrawRect({r.Left, r.Top, r.Left + 1, r.Bottom}, colour, true);
    DrawRect({r.Right - 1, r.Top, r.Right, r.Bottom}, colour, true);
}

void LynxGrid::DrawGradient(const PxRect& r, uint32_t colour1, uint32_t colour2, bool vertical)
{
    // Widening each channel to 16 bits and back gives the 8-bit rule of the
    // surface's gradient exactly.
    const PxRect c = Clipped(r);
    if (IsEmpty(c))
        return;
    if (!paintClipOn_ && c.Left == r.Left && c.Top == r.Top && c.Right == r.Right && c.Bottom == r.Bottom) {
        surface_.GradientFill(r.Left, r.Top, r.Right, r.Bottom, colour1, colour2,
                              vertical ? gfx::GradientVertical : gfx::GradientHorizontal);
        return;
    }
    const uint32_t a = TranslateColor(colour1), b = TranslateColor(colour2);
    const int32_t len = vertical ? r.Bottom - r.Top : r.Right - r.Left;
    auto mix = [&](int32_t pos) {
        auto ch = [&](int x, int y) { return int((int64_t(x) * (len - pos) + int64_t(y) * pos) / len); };
        return platform::RGB(ch(platform::RedOf(a), platform::RedOf(b)), ch(platform::GreenOf(a), platform::GreenOf(b)),
                             ch(platform::BlueOf(a), platform::BlueOf(b)));
    };
    if (vertical) {
        for (int32_t y = c.Top; y < c.Bottom; ++y)
            surface_.FillRect(c.Left, y, c.Right, y + 1, mix(y - r.Top));
    } else {
        for (int32_t x = c.Left; x < c.Right; ++x)
            surface_.FillRect(x, c.Top, x + 1, c.Bottom, mix(x - r.Left));
    }
}

// ---- text ----

void LynxGrid::DrawCellText(const QString& text, const PxRect& r, int flags)
{
    if (text.isEmpty() || IsEmpty(r))
        return;
    const PxRect clip = Clipped(r);
    if (IsEmpty(clip))
        return;
    // Without wide-character calls the text would pass through the ANSI
    // code page first.
    QString t = isNT_ ? text : platform::DecodeAnsi(platform::EncodeAnsi(text));

    int qt = 0;
    switch (flags & 3) {
    case 1:
    case 3: qt |= Qt::AlignHCenter; break;
    case 2: qt |= Qt::AlignRight; break;
    default: qt |= Qt::AlignLeft; break;
    }
    const bool singleLine = flags & 0x20;
    if (singleLine) {
        qt |= Qt::TextSingleLine;
        switch (flags & 12) {
        case 4: qt |= Qt::AlignVCenter; break;
        case 8: qt |= Qt::AlignBottom; break;
        default: qt |= Qt::AlignTop; break;
        }
        if (flags & 0x40000)
            t = QFontMetrics(paintFont_).elidedText(t, Qt::ElideRight, r.Right - r.Left, Qt::TextSingleLine);
    } else {
        // Vertical placement needs a single line; more lines start at the top.
        qt |= Qt::AlignTop;
        if (flags & 0x10)
            qt |= Qt::TextWordWrap;
    }
    // No mnemonic flag: an "&" is drawn as it stands.
    QPainter p(&surface_.Image());
    p.setClipRect(ToQRect(clip));
    p.setFont(paintFont_);
    p.setPen(platform::ToQColor(paintTextColour_));
    p.drawText(ToQRect(r), qt, t);
}

// ---- visual styles ----

bool LynxGrid::DrawThemePart(const QString& cls, int part, int state, const PxRect& r)
{
    if (!themesAvailable_ || themeStyle_ < 2 || themeStyle_ > 4)
        return false;
    QStyle* st = style();
    if (!st)
        return false;
    const bool header = cls.compare(QLatin1String("Header"), Qt::CaseInsensitive) == 0 && part == 1;
    const bool checkBox = cls.compare(QLatin1String("Button"), Qt::CaseInsensitive) == 0 && part == 3;
    if (!header && !checkBox)
        return false;
    if (IsEmpty(r))
        return true;
    const PxRect clip = Clipped(r);
    if (IsEmpty(clip))
        return true;

    QPainter p(&surface_.Image());
    p.setClipRect(ToQRect(clip));
    if (header) {
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = ToQRect(r);
        opt.orientation = Qt::Horizontal;
        opt.position = QStyleOptionHeader::Middle;
        opt.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        if (state == HeaderHot)
            opt.state |= QStyle::State_MouseOver | QStyle::State_Raised;
        else if (state == HeaderPressed)
            opt.state |= QStyle::State_Sunken;
        else
            opt.state |= QStyle::State_Raised;
        st->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
    } else {
        // The check mark's square, as large as the rectangle allows, centred.
        const int32_t side = std::min(r.Right - r.Left, r.Bottom - r.Top);
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = QRect(r.Left + (r.Right - r.Left - side) / 2, r.Top + (r.Bottom - r.Top - side) / 2, side, side);
        opt.state = QStyle::State_Enabled | (state >= 5 && state <= 8 ? QStyle::State_On : QStyle::State_Off);
        st->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
    }
    return true;
}

// ---- check boxes and frame controls ----

void LynxGrid::DrawCheckBox(const PxRect& r, bool checked)
{
    if (!DrawThemePart(QStringLiteral("Button"), 3, checked ? 5 : 0, r))
        DrawFrameCheck(r, checked);
}

void LynxGrid::DrawFrameCheck(const PxRect& r, bool checked)
{
    // Flat check box: a square as large as the rectangle allows, centred,
    // with a one-pixel shadow frame, a window-colour inside and the check
    // mark in window text.
    const int32_t side = std::min(r.Right - r.Left, r.Bottom - r.Top);
    if (side <= 0)
        return;
    const int32_t l = r.Left + (r.Right - r.Left - side) / 2;
    const int32_t t = r.Top + (r.Bottom - r.Top - side) / 2;
    const PxRect box{l, t, l + side, t + side};
    DrawRect(box, SysWindow, true);
    DrawRect(box, SysBtnShadow, false);
    if (!checked)
        return;
    static const char* const mark[7] = {"......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X...."};
    const int32_t ml = l + (side - 7) / 2;
    const int32_t mt = t + (side - 7) / 2;
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 7; ++x)
            if (mark[y][x] == 'X')
                DrawRect({ml + x, mt + y, ml + x + 1, mt + y + 1}, SysWindowText, true);
}

void LynxGrid::DrawFrameButton(const PxRect& r, int style)
{
    // Push buttons: raised (normal and hot look alike), flat (a shadow
    // frame) or pushed (sunken), filled with the button face.
    if (IsEmpty(r))
        return;
    auto edge = [&](const PxRect& e, uint32_t topLeft, uint32_t bottomRight) {
        DrawRect({e.Left, e.Top, e.Right - 1, e.Top + 1}, topLeft, true);
        DrawRect({e.Left, e.Top, e.Left + 1, e.Bottom - 1}, topLeft, true);
        DrawRect({e.Left, e.Bottom - 1, e.Right, e.Bottom}, bottomRight, true);
        DrawRect({e.Right - 1, e.Top, e.Right, e.Bottom}, bottomRight, true);
    };
    const PxRect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    if (style & 0x200) {
        DrawRect(r, SysBtnFace, true);
        edge(r, SysBtnShadow, SysBtnHighlight);
        edge(inner, Sys3DDarkShadow, Sys3DLight);
    } else if (style & 0x4000) {
        DrawRect(r, SysBtnFace, true);
        DrawRect(r, SysBtnShadow, false);
    } else {
        DrawRect(r, SysBtnFace, true);
        edge(r, Sys3DLight, Sys3DDarkShadow);
        edge(inner, SysBtnHighlight, SysBtnShadow);
    }
}

// ---- images and the focus frame ----

void LynxGrid::DrawListImage(int32_t reference, int32_t x, int32_t y, bool selected)
{
    if (!imageList_ || reference == 0)
        return;
    // Images given by key are kept as negated list indexes.
    const QPixmap& picture = imageList_->Picture(std::abs(reference));
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    if (selected) {
        // Selected: half blended with the highlight colour.
        const QColor h = platform::ToQColor(SysHighlight);
        for (int py = 0; py < image.height(); ++py) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(py));
            for (int px = 0; px < image.width(); ++px) {
                const QRgb c = line[px];
                if (qAlpha(c) == 0)
                    continue;
                line[px] = qRgba((qRed(c) + h.red()) / 2, (qGreen(c) + h.green()) / 2, (qBlue(c) + h.blue()) / 2,
                                 qAlpha(c));
            }
        }
    }
    const PxRect clip = Clipped({x, y, x + image.width(), y + image.height()});
    if (IsEmpty(clip))
        return;
    QPainter p(&surface_.Image());
    p.setClipRect(ToQRect(clip));
    p.drawImage(x, y, image);
}

void LynxGrid::DrawFocusDots(const PxRect& r)
{
    // Every other pixel of the frame inverted, on the pattern of the
    // surface's origin.
    const PxRect c = Clipped(r);
    if (IsEmpty(c))
        return;
    auto invert = [&](int32_t x, int32_t y) {
        if (x >= c.Left && x < c.Right && y >= c.Top && y < c.Bottom && ((x + y) & 1) == 0)
            surface_.SetPixel(x, y, surface_.GetPixel(x, y) ^ 0xFFFFFFu);
    };
    for (int32_t x = r.Left; x < r.Right; ++x) {
        invert(x, r.Top);
        if (r.Bottom - 1 > r.Top)
            invert(x, r.Bottom - 1);
    }
    for (int32_t y = r.Top + 1; y < r.Bottom - 1; ++y) {
        invert(r.Left, y);
        if (r.Right - 1 > r.Left)
            invert(r.Right - 1, y);
    }
}
