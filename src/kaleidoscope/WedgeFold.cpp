// SPDX-License-Identifier: GPL-3.0-or-later

#include "kaleidoscope/WedgeFold.h"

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
    : WedgeFold(KaleidoscopeLayout(sliceCount, startAngle, viewSize, canvasSize))
{
}

WedgeFold::WedgeFold(const KaleidoscopeLayout& layout)
    : m_startAngle(layout.StartAngle()), m_sweep(layout.Sweep()), m_firstEdge(layout.FirstEdge()),
      m_coverEnd(layout.CoverEnd()), m_centre(layout.Centre()),
      m_radius(ViewCircle::Of(layout.OutputSize()).r), m_canvasCentre(layout.CanvasSize() / 2.0),
      m_scale(layout.Scale())
{
    // Each pair's copy undone: the slice it lands on, counted from the
    // first pair's mirrored copy, takes the inverse of its turn.
    const int slots = layout.SliceCount();
    m_slices.resize(size_t(slots));
    for (const KaleidoscopeLayout::Placement& pair : layout.Pairs())
    {
        const KaleidoscopeLayout::Turn& t = pair.turn;
        // Where the copy starts in the view: the wedge's first edge, or its
        // last one for a mirrored copy.
        const double start = t.sign > 0 ? m_startAngle + t.turn : t.turn - m_startAngle - m_sweep;
        const long slot = std::lround(Wrapped(start - m_firstEdge + m_sweep) / m_sweep) % slots;
        m_slices[size_t(slot)] = Piece{t.sign, -t.sign * t.turn};
    }
    for (const KaleidoscopeLayout::Placement& mirror : layout.Mirrors())
        if (mirror.turn.sign != 1 || mirror.turn.turn != 0)
            m_mirrors.push_back(mirror.turn);
    // The mirror laid last lies on top.
    std::reverse(m_mirrors.begin(), m_mirrors.end());

    // A mirror reflects the grid's origin as it reflects every angle.
    m_gridOrigins.push_back(Wrapped(m_firstEdge));
    for (const KaleidoscopeLayout::Turn& mirror : m_mirrors)
    {
        m_gridOrigins.push_back(Wrapped(mirror.sign * m_firstEdge + mirror.turn));
        // A reflection's lines are where it takes a to itself.
        if (mirror.sign < 0)
            for (double line : {mirror.turn / 2, mirror.turn / 2 + 180})
                m_mirrorLines.push_back(Wrapped(line));
    }
    std::sort(m_mirrorLines.begin(), m_mirrorLines.end());
    m_mirrorLines.erase(std::unique(m_mirrorLines.begin(), m_mirrorLines.end()),
                        m_mirrorLines.end());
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
    return m_slices[size_t(slice + 1)];
}

std::optional<WedgeFold::Piece> WedgeFold::PieceAt(double angle) const
{
    // Each mirror lays the reflected picture over what lies beneath
    // wherever the reflection holds a slice, so the last one that does wins.
    for (const KaleidoscopeLayout::Turn& mirror : m_mirrors)
    {
        // Every mirror is its own inverse.
        const double reflected = mirror.sign * (angle - mirror.turn);
        if (PairsCover(reflected))
        {
            const Piece p = *PairPieceAt(reflected);
            return Piece{p.sign * mirror.sign, p.offset - p.sign * mirror.sign * mirror.turn};
        }
    }
    return PairPieceAt(angle);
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
