#include "platform/gfx_region.h"

#include <QVector>
#include <algorithm>
#include <cstdint>

namespace gfx {

bool InEllipse(int l, int t, int r, int b, int x, int y)
{
    const int64_t w = int64_t(r) - l;
    const int64_t h = int64_t(b) - t;
    if (w <= 0 || h <= 0 || x < l || x >= r || y < t || y >= b)
        return false;
    // Doubled distances of the pixel centre from the ellipse centre keep the
    // test in integers: (X / w)^2 + (Y / h)^2 <= 1.
    const int64_t X = 2 * int64_t(x) + 1 - (int64_t(l) + r);
    const int64_t Y = 2 * int64_t(y) + 1 - (int64_t(t) + b);
    // The inequality is multiplied by w * w * h * h to avoid division, and its sums fit in 64 bits
    // while w * h is at most 2^31. In a 4 by 4 box, pixel (0, 0) has X = Y = -3 and gives 288 >
    // 256, so it is outside; pixel (1, 0) gives 160 and is inside.
    return X * X * h * h + Y * Y * w * w <= w * w * h * h;
}

bool InRoundRect(int l, int t, int r, int b, int ew, int eh, int x, int y)
{
    const int64_t w = int64_t(r) - l;
    const int64_t h = int64_t(b) - t;
    if (w <= 0 || h <= 0 || x < l || x >= r || y < t || y >= b)
        return false;
    // Clamping to the box keeps opposite corners from overlapping. At full width and height the
    // shape equals InEllipse.
    const int64_t cw = std::min<int64_t>(std::max(ew, 0), w);
    const int64_t ch = std::min<int64_t>(std::max(eh, 0), h);
    if (cw == 0 || ch == 0)
        return true;
    // Corner bands: pixels whose centre lies within half an ellipse of an edge.
    int64_t X, Y;
    // X is the doubled distance from the centre of the nearer corner ellipse. With l = 0, r = 10
    // and ew = 4, columns 0, 1, 8 and 9 are in the bands; the others are in the straight part and
    // need no ellipse test.
    if (2 * (int64_t(x) - l) + 1 < cw)
        X = 2 * int64_t(x) + 1 - (2 * int64_t(l) + cw);
    else if (2 * (int64_t(r) - 1 - x) + 1 < cw)
        X = 2 * int64_t(x) + 1 - (2 * int64_t(r) - cw);
    else
        return true;
    if (2 * (int64_t(y) - t) + 1 < ch)
        Y = 2 * int64_t(y) + 1 - (2 * int64_t(t) + ch);
    else if (2 * (int64_t(b) - 1 - y) + 1 < ch)
        Y = 2 * int64_t(y) + 1 - (2 * int64_t(b) - ch);
    else
        return true;
    return X * X * ch * ch + Y * Y * cw * cw <= cw * cw * ch * ch;
}

Region Region::Rect(int l, int t, int r, int b)
{
    if (r <= l || b <= t)
        return Region();
    // QRect's corner points are inclusive, so the exclusive right and bottom lose one.
    return Region(QRegion(QRect(QPoint(l, t), QPoint(r - 1, b - 1))));
}

// The round-rect and elliptic region calls leave out the last column and
// row: their shape is the drawn one of a rectangle one pixel narrower and
// one pixel lower.
Region Region::RoundRect(int l, int t, int r, int b, int ellipseWidth, int ellipseHeight)
{
    const int r1 = r - 1, b1 = b - 1;
    return FromTest(l, t, r1, b1,
                    [&](int x, int y) { return InRoundRect(l, t, r1, b1, ellipseWidth, ellipseHeight, x, y); });
}

Region Region::Ellipse(int l, int t, int r, int b)
{
    const int r1 = r - 1, b1 = b - 1;
    return FromTest(l, t, r1, b1, [&](int x, int y) { return InEllipse(l, t, r1, b1, x, y); });
}

Region Region::FromTest(int l, int t, int r, int b, const std::function<bool(int, int)>& inside)
{
    if (r <= l || b <= t)
        return Region();
    // Runs of each row; rows with the same runs as the row above extend its
    // band, so the rectangles come out in the canonical banded form.
    QVector<QRect> rects;
    QVector<QPair<int, int>> prevRuns, runs;
    int bandStart = 0; // index in rects of the previous row's band
    for (int y = t; y < b; ++y) {
        runs.clear();
        int x = l;
        while (x < r) {
            while (x < r && !inside(x, y))
                ++x;
            if (x >= r)
                break;
            // The first pixel of a run is tested a second time below, so inside must give the same
            // answer for the same pixel.
            const int start = x;
            while (x < r && inside(x, y))
                ++x;
            runs.push_back({start, x});
        }
        // Besides equal runs, the band must have one rectangle per run and end on the row directly
        // above. A 4 by 4 ellipse gives three rectangles: row 0, rows 1 to 2 merged, and row 3.
        if (!runs.isEmpty() && runs == prevRuns && y > t && rects.size() - bandStart == runs.size()
            && rects.last().bottom() == y - 1) {
            for (int i = bandStart; i < rects.size(); ++i)
                rects[i].setBottom(y);
        } else {
            bandStart = int(rects.size());
            for (const auto& run : runs)
                rects.push_back(QRect(QPoint(run.first, y), QPoint(run.second - 1, y)));
        }
        prevRuns = runs;
    }
    QRegion region;
    if (!rects.isEmpty())
        region.setRects(rects.constData(), int(rects.size()));
    return Region(region);
}

Region Region::Combined(const Region& other, int mode) const
{
    switch (mode) {
    case And: return Intersected(other);
    case Or: return United(other);
    case Xor: return Xored(other);
    case Diff: return Subtracted(other);
    case Copy: return *this;
    // An unknown mode yields an empty region.
    default: return Region();
    }
}

} // namespace gfx
