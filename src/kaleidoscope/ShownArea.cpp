// SPDX-License-Identifier: GPL-3.0-or-later

#include "kaleidoscope/ShownArea.h"

#include <algorithm>
#include <cmath>

namespace
{
// The distance from p to the segment from a to b.
double DistanceToSegment(WedgeFold::Point p, WedgeFold::Point a, WedgeFold::Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = 0;
    // A segment of no length, a dot, keeps t at 0: the distance is then to a, and nothing is
    // divided by zero.
    if (length2 > 0)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}
} // namespace

// Folds the centre of each view pixel into the wedge and marks the canvas pixel it lands in; view
// pixels that fold to nothing mark none.
ShownArea::ShownArea(int sliceCount, int startAngle, int viewSize, int canvasSize)
    : m_size(canvasSize), m_shown(size_t(canvasSize) * size_t(canvasSize), 0)
{
    const WedgeFold fold(sliceCount, startAngle, viewSize, canvasSize);
    for (int y = 0; y < viewSize; ++y)
        for (int x = 0; x < viewSize; ++x)
            if (const auto at = fold.Fold({x + 0.5, y + 0.5}))
            {
                const int cx = int(std::floor(at->x)), cy = int(std::floor(at->y));
                // Without the upper bound on cx, a point on the right edge would mark the next
                // row's first pixel.
                if (cx >= 0 && cy >= 0 && cx < m_size && cy < m_size)
                    m_shown[size_t(cy) * size_t(m_size) + size_t(cx)] = 1;
            }
}

bool ShownArea::Shows(int x, int y) const
{
    return x >= 0 && y >= 0 && x < m_size && y < m_size &&
           m_shown[size_t(y) * size_t(m_size) + size_t(x)];
}

bool ShownArea::Touches(WedgeFold::Point from, WedgeFold::Point to, double width) const
{
    const double reach = width / 2;
    // The box of pixels the stroke can reach, cut to the canvas: x from 10 to 14 at width 4 gives
    // columns 8 to 16. A segment far outside leaves the loops empty.
    const int left = std::max(0, int(std::floor(std::min(from.x, to.x) - reach)));
    const int right = std::min(m_size - 1, int(std::ceil(std::max(from.x, to.x) + reach)));
    const int top = std::max(0, int(std::floor(std::min(from.y, to.y) - reach)));
    const int bottom = std::min(m_size - 1, int(std::ceil(std::max(from.y, to.y) + reach)));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (Shows(x, y) && DistanceToSegment({x + 0.5, y + 0.5}, from, to) <= reach)
                return true;
    return false;
}

bool ShownArea::ShowsPoint(const Drawing::Stroke& stroke, size_t point) const
{
    const Drawing::Point to = stroke.points[point];
    // A point that starts a part has no segment leading to it, so it is tested as a dot; joining
    // it to the previous point would count a gap the pen never drew.
    const Drawing::Point from = stroke.StartsPart(point) ? to : stroke.points[point - 1];
    return Touches({from.x, from.y}, {to.x, to.y}, stroke.width);
}
