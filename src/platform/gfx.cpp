/*
 * Draws into a QImage held by Surface, mostly by writing 32-bit pixels straight into its scan
 * lines. Incoming colours pass through Q, which resolves system colours and swaps red and blue
 * into QImage's order, and GetPixel swaps them back. The outlined shapes share one routine that
 * asks an inside test about each pixel, using the same tests as the regions so that drawing and
 * masks agree. Text and normal pictures are left to a QPainter on the same image, while
 * silhouettes are stamped pixel by pixel.
 */
#include "platform/gfx.h"

#include "platform/text.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace gfx {

namespace {
inline uint32_t Q(Colour c) { return ToQRgb(platform::TranslateColor(c)); }
} // namespace

Rgb SplitRgb(Colour c)
{
    const Colour t = platform::TranslateColor(c);
    return {int(t & 0xFF), int((t >> 8) & 0xFF), int((t >> 16) & 0xFF)};
}

Surface::Surface(int width, int height, Colour fill)
{
    Resize(width, height, fill);
}

void Surface::Resize(int width, int height, Colour fill)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size returns before fill is used, so Resize cannot serve to clear the surface.
    if (width == image_.width() && height == image_.height())
        return;
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(Q(fill));
    // A zero width or height produces a null image, so the old pixels are lost and growing again
    // starts from fill.
    if (!image_.isNull() && width > 0 && height > 0) {
        const int w = std::min(width, image_.width());
        const int h = std::min(height, image_.height());
        for (int y = 0; y < h; ++y)
            std::copy_n(reinterpret_cast<const uint32_t*>(image_.constScanLine(y)), w,
                        reinterpret_cast<uint32_t*>(next.scanLine(y)));
    }
    image_ = next;
}

Colour Surface::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return 0xFFFFFF;
    return FromQRgb(reinterpret_cast<const uint32_t*>(image_.constScanLine(y))[x]);
}

void Surface::SetPixel(int x, int y, Colour c)
{
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return;
    reinterpret_cast<uint32_t*>(image_.scanLine(y))[x] = Q(c);
}

void Surface::Clear(Colour c)
{
    if (!image_.isNull())
        image_.fill(Q(c));
}

void Surface::FillRect(int l, int t, int r, int b, Colour c)
{
    // Clipping comes before the row loop because the fill writes through raw pointers with no
    // further bounds check.
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, image_.width());
    b = std::min(b, image_.height());
    if (r <= l || b <= t)
        return;
    const uint32_t q = Q(c);
    for (int y = t; y < b; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(image_.scanLine(y)) + l, r - l, q);
}

void Surface::FillBox(int x1, int y1, int x2, int y2, Colour c)
{
    // The corners may come in any order, and the + 1 turns inclusive corners into FillRect's
    // exclusive edges. (5, 2) to (3, 2) becomes FillRect(3, 2, 6, 3), which is columns 3 to 5 of
    // row 2.
    FillRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1, c);
}

void Surface::Line(int x1, int y1, int x2, int y2, Colour c)
{
    // Integer error stepping, with dy kept negative so that err balances both axes. From (0, 0) to
    // (3, 1) err starts at 2 and the pixels (0, 0), (1, 0) and (2, 1) are set; the loop ends on
    // reaching (3, 1) without painting it. Equal end points draw nothing.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        SetPixel(x, y, c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Paints each pixel that passes inside, with the pen if one of its four direct neighbours fails
// the test and with the brush otherwise. The test is also asked about pixels just beyond the box,
// so it must return false there or the outline has gaps. A 3 by 3 rectangle gets eight pen pixels
// and one brush pixel at its centre.
void Surface::Shape(int l, int t, int r, int b, const std::function<bool(int, int)>& inside, Pen pen, Brush brush)
{
    if (!pen && !brush)
        return;
    // Only the visible part is walked; the outline test still looks at
    // neighbours outside the image.
    const int x0 = std::max(l, 0), x1 = std::min(r, image_.width());
    const int y0 = std::max(t, 0), y1 = std::min(b, image_.height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = pen && (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1));
            if (edge)
                SetPixel(x, y, *pen);
            else if (brush)
                SetPixel(x, y, *brush);
        }
    }
}

void Surface::Rectangle(int l, int t, int r, int b, Pen pen, Brush brush)
{
    Shape(l, t, r, b, [&](int x, int y) { return x >= l && x < r && y >= t && y < b; }, pen, brush);
}

void Surface::RoundRect(int l, int t, int r, int b, int ellipseWidth, int ellipseHeight, Pen pen, Brush brush)
{
    Shape(l, t, r, b, [&](int x, int y) { return InRoundRect(l, t, r, b, ellipseWidth, ellipseHeight, x, y); },
          pen, brush);
}

void Surface::Ellipse(int l, int t, int r, int b, Pen pen, Brush brush)
{
    Shape(l, t, r, b, [&](int x, int y) { return InEllipse(l, t, r, b, x, y); }, pen, brush);
}

void Surface::FillRegion(const Region& region, Colour c)
{
    const uint32_t q = Q(c);
    const QRect bounds(0, 0, image_.width(), image_.height());
    for (const QRect& rect : region.ToQRegion()) {
        // QRect's bottom is inclusive, hence the <= below. A rectangle wholly outside the image
        // gives an empty intersection whose bottom lies above its top, so the loop does not run.
        const QRect clip = rect.intersected(bounds);
        for (int y = clip.top(); y <= clip.bottom(); ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(image_.scanLine(y)) + clip.left(), clip.width(), q);
    }
}

void Surface::GradientFill(int l, int t, int r, int b, Colour c0, Colour c1, int direction)
{
    if (r <= l || b <= t)
        return;
    const Rgb a = SplitRgb(c0), z = SplitRgb(c1);
    const bool vertical = direction == GradientVertical;
    // The length comes from the unclipped rectangle, so a partly hidden gradient keeps the colours
    // it would have when fully visible. A channel going from 0 to 255 over 4 rows takes the values
    // 0, 63, 127 and 191; position len itself lies outside the rectangle.
    const int64_t len = vertical ? int64_t(b) - t : int64_t(r) - l;
    auto at = [&](int64_t pos) {
        auto ch = [&](int p, int q) { return int((int64_t(p) * (len - pos) + int64_t(q) * pos) / len); };
        return MakeRgb(ch(a.r, z.r), ch(a.g, z.g), ch(a.b, z.b));
    };
    const int x0 = std::max(l, 0), x1 = std::min(r, image_.width());
    const int y0 = std::max(t, 0), y1 = std::min(b, image_.height());
    if (x1 <= x0 || y1 <= y0)
        return;
    if (vertical) {
        for (int y = y0; y < y1; ++y)
            FillRect(x0, y, x1, y + 1, at(y - t));
    } else {
        // Any direction other than GradientVertical ends up here and is drawn in columns.
        for (int x = x0; x < x1; ++x)
            FillRect(x, y0, x + 1, y1, at(x - l));
    }
}

void Surface::SetRow(int x, int y, const Colour* pixels, int count)
{
    // Clipping is per pixel, so with x = -2 the first visible pixel is pixels[2] at column 0.
    for (int i = 0; i < count; ++i)
        SetPixel(x + i, y, pixels[i]);
}

void Surface::DrawText(int x, int y, const QString& text, const QFont& font, Colour colour, int flags)
{
    if (text.isEmpty() || image_.isNull())
        return;
    const int qtFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine
        | ((flags & TextMnemonic) ? Qt::TextShowMnemonic : 0);
    QPainter p(&image_);
    p.setFont(font);
    // drawText clips text that does not fit its rectangle, so the measured size gets a little
    // slack.
    const QSize size = TextExtent(text, font, flags) + QSize(4, 2);
    auto draw = [&](int px, int py, Colour c) {
        p.setPen(QColor::fromRgb(Q(c)));
        p.drawText(QRect(px, py, size.width(), size.height()), qtFlags, text);
    };
    if (flags & TextDisabled) {
        // The highlight goes first so that the shadow copy covers it where the two overlap. The
        // colour argument is unused in this case.
        draw(x + 1, y + 1, platform::SysColor(platform::COLOR_BTNHIGHLIGHT));
        draw(x, y, platform::SysColor(platform::COLOR_BTNSHADOW));
    } else {
        draw(x, y, colour);
    }
}

void Surface::DrawPicture(int x, int y, const Picture& picture, int flags, Colour brush)
{
    if (picture.IsNone() || image_.isNull())
        return;
    const QImage& src = picture.Image();
    if (!(flags & (PictureDisabled | PictureMono))) {
        QPainter p(&image_);
        p.drawImage(x, y, src);
        return;
    }
    // The silhouette: opaque pixels, and for bitmaps those that are not
    // white (white is a bitmap's background).
    const bool bitmap = picture.Type() == Picture::Bitmap;
    auto solid = [&](int px, int py) {
        const QRgb c = src.pixel(px, py);
        // Pixels less than half opaque count as background; white pixels of an icon still count as
        // solid.
        if (qAlpha(c) < 128)
            return false;
        return !(bitmap && (c & 0xFFFFFF) == 0xFFFFFF);
    };
    auto stamp = [&](int ox, int oy, Colour c) {
        for (int py = 0; py < src.height(); ++py)
            for (int px = 0; px < src.width(); ++px)
                if (solid(px, py))
                    SetPixel(x + ox + px, y + oy + py, c);
    };
    // When both flags are set, the disabled look takes precedence and brush is ignored.
    if (flags & PictureDisabled) {
        stamp(1, 1, platform::SysColor(platform::COLOR_BTNHIGHLIGHT));
        stamp(0, 0, platform::SysColor(platform::COLOR_BTNSHADOW));
    } else {
        stamp(0, 0, brush);
    }
}

QSize TextExtent(const QString& text, const QFont& font, int flags)
{
    const QFontMetrics fm(font);
    if (flags & TextMnemonic) {
        const QSize s = fm.size(Qt::TextSingleLine | Qt::TextShowMnemonic, text);
        // The height is the font's line height with or without mnemonics, so the flag changes only
        // the width.
        return QSize(s.width(), fm.height());
    }
    return QSize(fm.horizontalAdvance(text), fm.height());
}

int TextWidth(const QString& text, const QFont& font) { return QFontMetrics(font).horizontalAdvance(text); }

int TextHeight(const QFont& font) { return QFontMetrics(font).height(); }

} // namespace gfx
