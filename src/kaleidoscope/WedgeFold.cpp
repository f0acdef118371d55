// SPDX-License-Identifier: GPL-3.0-or-later

#include "kaleidoscope/WedgeFold.h"

#include "kaleidoscope/SliceRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double DegreesPerRadian = 180.0 / M_PI;
// The border covers a pixel and a half of the kaleidoscope's own circle;
// what it hides is not drawn on.
constexpr double BorderWidth = 1.5;
// Crossings closer than this to a segment's ends, as a fraction of it, add
// nothing the ends do not.
constexpr double CrossingMargin = 1e-9;
constexpr double EdgeTolerance = 1e-9;
// The renderer leaves seams of a fifth of a degree or less unpainted where
// it pulls the pairs off a mirror line; a point there takes its ink from the
// slice beside it.
constexpr double GapNudge = 0.25;
// Folded points closer than this, in canvas pixels, are one point.
constexpr double SamePoint = 1e-6;
// A segment turns through less than half a turn, so it crosses each of the
// four grids of edges at most 360 / (2 * 10) + 1 times, and four mirror
// lines.
constexpr int MaxCrossings = 4 * 19 + 4 + 8;

double Wrapped(double degrees)
{
    const double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

double AngleOf(double dx, double dy)
{
    return Wrapped(std::atan2(dy, dx) * DegreesPerRadian);
}

bool Near(WedgeFold::Point a, WedgeFold::Point b)
{
    return std::fabs(a.x - b.x) < SamePoint && std::fabs(a.y - b.y) < SamePoint;
}
} // namespace

WedgeFold::WedgeFold(int sliceCount, int startAngle, int viewSize, int canvasSize)
    : m_startAngle(startAngle)
{
    // The same single-precision steps as the renderer, so that the slices
    // fall where it puts them.
    const float sweep = static_cast<float>(360.0 / sliceCount);
    m_sweep = sweep;
    m_firstEdge = 270.0 + double(SliceRenderer::RotationOffset(sliceCount, startAngle));
    float limit = 360;
    switch (SliceRenderer::MethodFor(sliceCount))
    {
    case SliceRenderer::Method::Full:
        m_method = Method::Full;
        break;
    case SliceRenderer::Method::Half:
        m_method = Method::Half;
        limit = 180;
        break;
    case SliceRenderer::Method::Quarter:
        m_method = Method::Quarter;
        limit = 90;
        break;
    }
    int pairs = 0;
    float x = 0;
    do
    {
        ++pairs;
        x = x + 2 * sweep;
    } while (x < limit);
    m_coverEnd = m_firstEdge + (2 * pairs - 1) * m_sweep;

    m_centre = viewSize / 2.0;
    m_radius = m_centre - BorderWidth;
    m_canvasCentre = canvasSize / 2.0;
    m_scale = canvasSize > 0 ? double(viewSize) / canvasSize : 1.0;

    // The left-right mirror reflects angle a to 180 - a, the top-bottom one
    // to -a.
    m_gridOrigins.push_back(Wrapped(m_firstEdge));
    if (m_method != Method::Full)
    {
        m_gridOrigins.push_back(Wrapped(180.0 - m_firstEdge));
        m_mirrorLines = {90.0, 270.0};
    }
    if (m_method == Method::Quarter)
    {
        m_gridOrigins.push_back(Wrapped(-m_firstEdge));
        m_gridOrigins.push_back(Wrapped(180.0 + m_firstEdge));
        m_mirrorLines = {0.0, 90.0, 180.0, 270.0};
    }
}

bool WedgeFold::Inside(Point view) const
{
    // Points that clipping put on the edge count as inside, whatever the
    // rounding.
    return std::hypot(view.x - m_centre, view.y - m_centre) <= m_radius + EdgeTolerance;
}

bool WedgeFold::PairsCover(double angle) const
{
    // Relative to the first pair, from its mirrored slice on.
    const double u = Wrapped(angle - m_firstEdge + m_sweep) - m_sweep;
    return u < m_coverEnd - m_firstEdge;
}

std::optional<WedgeFold::Piece> WedgeFold::PairPieceAt(double angle) const
{
    const double u = Wrapped(angle - m_firstEdge + m_sweep) - m_sweep;
    if (u >= m_coverEnd - m_firstEdge)
        return std::nullopt;
    const int slice = std::max(-1, static_cast<int>(std::floor(u / m_sweep)));
    const double sliceStart = m_firstEdge + slice * m_sweep;
    // Even slices show the wedge as it is, from its first edge on; odd ones
    // mirrored, from its last edge on.
    if (slice % 2 == 0)
        return Piece{1, m_startAngle - sliceStart};
    return Piece{-1, m_startAngle + m_sweep + sliceStart};
}

std::optional<WedgeFold::Piece> WedgeFold::PieceAt(double angle) const
{
    // Each mirror lays the reflected picture over the unreflected one
    // wherever the reflection holds a slice, so the reflection wins there.
    auto mirroredTopBottom = [this](double a) -> std::optional<Piece> {
        if (PairsCover(-a))
        {
            const Piece p = *PairPieceAt(-a);
            return Piece{-p.sign, p.offset};
        }
        return PairPieceAt(a);
    };
    switch (m_method)
    {
    case Method::Full:
        return PairPieceAt(angle);
    case Method::Half:
        if (PairsCover(180.0 - angle))
        {
            const Piece p = *PairPieceAt(180.0 - angle);
            return Piece{-p.sign, p.offset + 180.0 * p.sign};
        }
        return PairPieceAt(angle);
    case Method::Quarter:
        if (PairsCover(180.0 - angle) || PairsCover(angle - 180.0))
        {
            const Piece p = *mirroredTopBottom(180.0 - angle);
            return Piece{-p.sign, p.offset + 180.0 * p.sign};
        }
        return mirroredTopBottom(angle);
    }
    return std::nullopt;
}

WedgeFold::Piece WedgeFold::PieceNear(double angle) const
{
    for (double nudge : {0.0, GapNudge, -GapNudge})
        if (const std::optional<Piece> piece = PieceAt(angle + nudge))
            return *piece;
    return Piece{1, m_startAngle - m_firstEdge};
}

WedgeFold::Point WedgeFold::Apply(const Piece& piece, Point view) const
{
    const double dx = view.x - m_centre;
    const double dy = view.y - m_centre;
    const double r = std::hypot(dx, dy) / m_scale;
    const double a = (piece.offset + piece.sign * AngleOf(dx, dy)) / DegreesPerRadian;
    return {m_canvasCentre + r * std::cos(a), m_canvasCentre + r * std::sin(a)};
}

std::optional<WedgeFold::Point> WedgeFold::Fold(Point view) const
{
    if (!Inside(view))
        return std::nullopt;
    return Apply(PieceNear(AngleOf(view.x - m_centre, view.y - m_centre)), view);
}

bool WedgeFold::Clip(Point& from, Point& to) const
{
    // |from + t (to - from) - centre| <= radius for t in [0, 1].
    const double ax = from.x - m_centre, ay = from.y - m_centre;
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double a = dx * dx + dy * dy;
    const double c = ax * ax + ay * ay - m_radius * m_radius;
    if (a == 0)
        return c <= 0;
    const double b = ax * dx + ay * dy;
    const double discriminant = b * b - a * c;
    if (discriminant < 0)
        return false;
    const double root = std::sqrt(discriminant);
    const double t0 = std::max(0.0, (-b - root) / a);
    const double t1 = std::min(1.0, (-b + root) / a);
    if (t0 > t1)
        return false;
    const Point start = from;
    if (t0 > 0)
        from = {start.x + t0 * dx, start.y + t0 * dy};
    if (t1 < 1)
        to = {start.x + t1 * dx, start.y + t1 * dy};
    return true;
}

void WedgeFold::FoldSegment(Point from, Point to, std::vector<Point>& out) const
{
    const double ax = from.x - m_centre, ay = from.y - m_centre;
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0)
    {
        if (const auto p = Fold(to))
            out.push_back(*p);
        return;
    }
    // A segment passing close by the centre turns through nearly half a
    // turn, and which way round is lost in rounding: split it where it comes
    // closest, so that each half turns through less than a quarter.
    const double closest = -(ax * dx + ay * dy) / length2;
    const double fromHalfTurn =
        std::fabs(Wrapped(AngleOf(to.x - m_centre, to.y - m_centre) - AngleOf(ax, ay)) - 180.0);
    if (fromHalfTurn < 90.0 && closest > CrossingMargin && closest < 1 - CrossingMargin)
    {
        const Point middle{from.x + closest * dx, from.y + closest * dy};
        FoldStraight(from, middle, out);
        FoldStraight(middle, to, out);
        return;
    }
    FoldStraight(from, to, out);
}

void WedgeFold::FoldStraight(Point from, Point to, std::vector<Point>& out) const
{
    const double ax = from.x - m_centre, ay = from.y - m_centre;
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double start = AngleOf(ax, ay);
    double turn = Wrapped(AngleOf(to.x - m_centre, to.y - m_centre) - start);
    if (turn > 180.0)
        turn -= 360.0;
    const double low = std::min(0.0, turn), high = std::max(0.0, turn);

    // Every edge angle the segment turns through, as a fraction along it.
    double crossings[MaxCrossings];
    int count = 0;
    auto addCrossing = [&](double angle) {
        const double ux = std::cos(angle / DegreesPerRadian),
                     uy = std::sin(angle / DegreesPerRadian);
        const double across = dx * uy - dy * ux;
        if (across == 0)
            return;
        const double t = -(ax * uy - ay * ux) / across;
        if (t > CrossingMargin && t < 1 - CrossingMargin && count < MaxCrossings)
            crossings[count++] = t;
    };
    for (double origin : m_gridOrigins)
    {
        // Grid angles origin + k sweep with start + low < angle < start + high.
        const double first = std::ceil((start + low - origin) / m_sweep);
        const double last = std::floor((start + high - origin) / m_sweep);
        for (double k = first; k <= last; ++k)
            addCrossing(origin + k * m_sweep);
    }
    for (double line : m_mirrorLines)
    {
        const double rel = Wrapped(line - start);
        if ((rel <= high) || (rel - 360.0 >= low))
            addCrossing(line);
    }
    std::sort(crossings, crossings + count);

    // Each stretch between crossings lies in one piece: the one at its
    // middle.
    double t0 = 0;
    for (int i = 0; i <= count; ++i)
    {
        const double t1 = i < count ? crossings[i] : 1.0;
        if (t1 - t0 <= CrossingMargin && i < count)
            continue;
        const double mid = 0.5 * (t0 + t1);
        const Piece piece = PieceNear(AngleOf(ax + mid * dx, ay + mid * dy));
        const Point a = Apply(piece, {from.x + t0 * dx, from.y + t0 * dy});
        const Point b = Apply(piece, {from.x + t1 * dx, from.y + t1 * dy});
        // Where the pieces meet the fold is continuous, and the stretch's
        // start is the last point already given; only across a seam does it
        // jump.
        if (t0 > 0 && (out.empty() || !Near(out.back(), a)))
            out.push_back(a);
        out.push_back(b);
        t0 = t1;
    }
}
