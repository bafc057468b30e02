#pragma once
// Pixel regions: sets of whole pixels built from rectangles, rounded
// rectangles, ellipses, per-pixel tests and their combinations. A region
// becomes a widget's mask through ToQRegion().
//
// Coordinates follow the classic region calls. A rectangle given by left,
// top, right and bottom covers the columns left..right-1 and the rows
// top..bottom-1. A rounded rectangle or an ellipse of the same corners
// leaves out one more column and row: it covers left..right-2 and
// top..bottom-2, with the shape the drawing layer gives (left, top,
// right-1, bottom-1). So a window shaped by RoundRect(0, 0, w, h) ends where
// an outline drawn from (0, 0) to (w-1, h-1) ends.
#include <QRect>
#include <QRegion>
#include <functional>

namespace gfx {

// Shape tests shared by regions and by the drawing primitives.
// The ellipse inscribed in (l, t, r, b): pixel centres on or inside it.
bool InEllipse(int l, int t, int r, int b, int x, int y);
// The rectangle (l, t, r, b) whose corners are quarter ellipses ew wide and
// eh high (clamped to the rectangle's size; 0 gives square corners).
bool InRoundRect(int l, int t, int r, int b, int ew, int eh, int x, int y);

class Region {
public:
    enum CombineMode : int { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

    Region() = default; // empty
    explicit Region(const QRegion& r) : region_(r) {}

    static Region Rect(int l, int t, int r, int b);
    // Both without the last column and row (see above).
    static Region RoundRect(int l, int t, int r, int b, int ellipseWidth, int ellipseHeight);
    static Region Ellipse(int l, int t, int r, int b);
    // The pixels (x, y) with l <= x < r and t <= y < b for which inside(x, y)
    // holds.
    static Region FromTest(int l, int t, int r, int b, const std::function<bool(int, int)>& inside);

    // a And b, a Or b, a Xor b, a Diff b (in a, not in b), Copy (a).
    Region Combined(const Region& other, int mode) const;
    Region United(const Region& other) const { return Region(region_.united(other.region_)); }
    Region Intersected(const Region& other) const { return Region(region_.intersected(other.region_)); }
    Region Subtracted(const Region& other) const { return Region(region_.subtracted(other.region_)); }
    Region Xored(const Region& other) const { return Region(region_.xored(other.region_)); }
    Region Translated(int dx, int dy) const { return Region(region_.translated(dx, dy)); }

    bool Contains(int x, int y) const { return region_.contains(QPoint(x, y)); }
    bool IsEmpty() const { return region_.isEmpty(); }
    QRect Bounds() const { return region_.boundingRect(); }
    const QRegion& ToQRegion() const { return region_; }

    bool operator==(const Region& other) const { return region_ == other.region_; }
    bool operator!=(const Region& other) const { return !(*this == other); }

private:
    QRegion region_;
};

} // namespace gfx
