#pragma once
// A picture object: a bitmap or an icon with its size, as controls store and
// draw it. An empty picture is "none".
#include <QImage>
#include <QMetaType>
#include <QString>

namespace gfx {

class Picture {
public:
    // Picture kinds as the runtime numbers them.
    enum Kind : int { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, EnhMetafile = 4 };

    Picture() = default;
    // A bitmap (or, with kind Icon, an icon whose transparent pixels show
    // through). A null image gives no picture.
    explicit Picture(const QImage& image, int kind = Bitmap);
    // Loads an image file; no picture when it cannot be read.
    static Picture Load(const QString& path, int kind = Bitmap);

    bool IsNone() const { return kind_ == None || image_.isNull(); }
    int Type() const { return IsNone() ? int(None) : kind_; }
    const QImage& Image() const { return image_; }

    // Size in pixels.
    int PixelWidth() const { return IsNone() ? 0 : image_.width(); }
    int PixelHeight() const { return IsNone() ? 0 : image_.height(); }
    // Size in HIMETRIC units (0.01 mm) at the screen's logical resolution,
    // rounded, like a picture object reports it.
    int Width() const;
    int Height() const;

    // The same picture: both none, or the same kind and the same pixels.
    bool operator==(const Picture& other) const;
    bool operator!=(const Picture& other) const { return !(*this == other); }

private:
    QImage image_;
    int kind_ = None;
};

// HIMETRIC to pixels and back, at the screen's logical resolution (no
// rounding: callers round as they need).
double HimetricToPixelsX(double himetric);
double HimetricToPixelsY(double himetric);
double PixelsToHimetricX(double pixels);
double PixelsToHimetricY(double pixels);

} // namespace gfx

Q_DECLARE_METATYPE(gfx::Picture)
