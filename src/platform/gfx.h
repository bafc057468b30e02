#pragma once
// The drawing layer of the drawn controls: a retained RGB32 image with the
// primitives the controls' painters use, with exact, machine-independent
// pixel semantics. Colours are 0x00BBGGRR; system colours (0x800000nn) are
// translated through the fixed table of platform::TranslateColor when drawn.
//
// Conventions:
// - GetPixel outside the image reads white; writes outside are clipped.
// - FillRect and the shapes take left, top, right, bottom with right and
//   bottom exclusive; FillBox includes both corners.
// - Line draws from the first point up to, not including, the end point.
// - Rectangle, RoundRect and Ellipse cover the columns l..r-1 and rows
//   t..b-1: Rectangle the pixels of Region::Rect of the same parameters,
//   RoundRect and Ellipse those of the region one column and one row larger
//   (the region calls leave out the last ones; drawing does not). A pen
//   draws the shape's one-pixel outline in the pen colour and the brush
//   fills the rest. Without a pen the brush fills the whole shape; without a
//   brush only the outline is drawn.
// - Text and pictures go through QPainter; everything else is per pixel.
#include "platform/gfx_picture.h"
#include "platform/gfx_region.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

namespace gfx {

using Colour = uint32_t;
using Pen = std::optional<Colour>;   // nullopt: no outline
using Brush = std::optional<Colour>; // nullopt: hollow
inline constexpr std::nullopt_t NoPen = std::nullopt;
inline constexpr std::nullopt_t NoBrush = std::nullopt;

enum GradientDirection : int { GradientHorizontal = 0, GradientVertical = 1 };

// Text drawing flags.
enum TextFlags : int {
    TextPlain = 0,
    TextMnemonic = 1, // "&" underlines the next character, "&&" is one "&"
    TextDisabled = 2, // embossed: button highlight one pixel right and down, then button shadow
};

// Picture drawing flags.
enum PictureFlags : int {
    PictureNormal = 0,
    PictureDisabled = 1, // embossed silhouette like disabled text
    PictureMono = 2,     // silhouette filled with the brush colour
};

// 0x00BBGGRR from a QImage pixel and back.
inline Colour FromQRgb(uint32_t argb)
{
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}
inline uint32_t ToQRgb(Colour c)
{
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

class Surface {
public:
    Surface() = default;
    Surface(int width, int height, Colour fill = 0xFFFFFF);

    // New size; the pixels that stay inside keep their colour, new ones get fill.
    void Resize(int width, int height, Colour fill = 0xFFFFFF);
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool IsNull() const { return image_.isNull(); }
    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }

    Colour GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Colour c);
    void Clear(Colour c);
    void FillRect(int l, int t, int r, int b, Colour c);
    void FillBox(int x1, int y1, int x2, int y2, Colour c);
    void Line(int x1, int y1, int x2, int y2, Colour c);
    void Rectangle(int l, int t, int r, int b, Pen pen, Brush brush);
    void RoundRect(int l, int t, int r, int b, int ellipseWidth, int ellipseHeight, Pen pen, Brush brush);
    void Ellipse(int l, int t, int r, int b, Pen pen, Brush brush);
    void FillRegion(const Region& region, Colour c);
    // Two-colour gradient over (l, t, r, b): each channel at position pos of
    // len (columns for horizontal, rows for vertical) is
    // (c0 * (len - pos) + c1 * pos) / len, truncated.
    void GradientFill(int l, int t, int r, int b, Colour c0, Colour c1, int direction);
    // One row of pixels starting at (x, y), clipped.
    void SetRow(int x, int y, const Colour* pixels, int count);

    // Text with its top-left corner at (x, y), no background.
    void DrawText(int x, int y, const QString& text, const QFont& font, Colour colour, int flags = TextPlain);
    // A picture at (x, y) at its own size; brush is the fill of PictureMono.
    void DrawPicture(int x, int y, const Picture& picture, int flags = PictureNormal, Colour brush = 0);

private:
    void Shape(int l, int t, int r, int b, const std::function<bool(int, int)>& inside, Pen pen, Brush brush);
    QImage image_;
};

// Size of a text in a font. With TextMnemonic the "&" prefixes are not
// measured; otherwise the text is measured as written.
QSize TextExtent(const QString& text, const QFont& font, int flags = TextPlain);
int TextWidth(const QString& text, const QFont& font);  // as written
int TextHeight(const QFont& font);                       // the font's line height

// Colour channels of a (translated) colour.
struct Rgb {
    int r = 0, g = 0, b = 0;
};
Rgb SplitRgb(Colour c); // translates system colours first
constexpr Colour MakeRgb(int r, int g, int b)
{
    return Colour(r & 0xFF) | (Colour(g & 0xFF) << 8) | (Colour(b & 0xFF) << 16);
}

} // namespace gfx
