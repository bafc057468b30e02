/*
 * Keeps a picture's pixels in one fixed format and reports its size in units derived from the
 * screen resolution. The conversions read the primary screen on each call, so a picture's HIMETRIC
 * size can change with the screen while its pixel size stays the same.
 */
#include "platform/gfx_picture.h"

#include "platform/text.h"

#include <QGuiApplication>
#include <QScreen>

namespace gfx {

namespace {
double Dpi(bool x)
{
    // Used when there is no GUI application or screen, and when the screen reports no positive
    // resolution.
    double dpi = 96.0;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = app->primaryScreen())
            dpi = x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
    }
    return dpi > 0 ? dpi : 96.0;
}
} // namespace

// An inch is 2540 HIMETRIC units, so at 96 dpi a 16-pixel width converts to about 423.3.
double HimetricToPixelsX(double himetric) { return himetric * Dpi(true) / 2540.0; }
double HimetricToPixelsY(double himetric) { return himetric * Dpi(false) / 2540.0; }
double PixelsToHimetricX(double pixels) { return pixels * 2540.0 / Dpi(true); }
double PixelsToHimetricY(double pixels) { return pixels * 2540.0 / Dpi(false); }

Picture::Picture(const QImage& image, int kind)
    : image_(image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32))
    , kind_(image.isNull() ? int(None) : kind)
{
}

Picture Picture::Load(const QString& path, int kind)
{
    QImage img;
    if (!img.load(path))
        return Picture();
    return Picture(img, kind);
}

int Picture::Width() const
{
    return IsNone() ? 0 : int(platform::RoundHalfEven(PixelsToHimetricX(image_.width())));
}

int Picture::Height() const
{
    return IsNone() ? 0 : int(platform::RoundHalfEven(PixelsToHimetricY(image_.height())));
}

bool Picture::operator==(const Picture& other) const
{
    // Two empty pictures are equal whatever kind or image they hold.
    if (IsNone() || other.IsNone())
        return IsNone() == other.IsNone();
    return kind_ == other.kind_ && image_ == other.image_;
}

} // namespace gfx
