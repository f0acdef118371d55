// SPDX-License-Identifier: GPL-3.0-or-later

#include "kaleidoscope/WedgeFold.h"
#include "drawing/Drawing.h"
#include "graphics/Image.h"
#include "kaleidoscope/ScopePen.h"
#include "kaleidoscope/SliceRenderer.h"
#include "render/CanvasRasters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Point = WedgeFold::Point;

// 256 so that a channel holds one canvas coordinate per level.
constexpr int CanvasSize = 256;
constexpr int StartAngles[] = {270, 0, 271, 300, 135, 359, 45};

// The view shows the canvas, but not the border over the circle's rim.
double ViewRadius(int viewSize)
{
    return viewSize / 2.0 - 1.5;
}

std::string Describe(Point p)
{
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}

double Distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A canvas whose pixel at column x, row y holds red x and green y: the
// kaleidoscope made from it says at each of its pixels which canvas point
// it shows, with no knowledge of how the slices were laid out. Blue stays
// 0, so the white the renderer leaves on its seams stands out.
graphics::Image CoordinateCanvas()
{
    graphics::Image image(CanvasSize, CanvasSize);
    for (int y = 0; y < CanvasSize; ++y)
        for (int x = 0; x < CanvasSize; ++x)
            image.Row(y)[x] = 0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8;
    image.MarkDirty();
    return image;
}

struct Shown
{
    bool painted;
    Point canvas;
};

// The canvas point the kaleidoscope's pixel shows. Pixel x covers x to x + 1,
// so its centre is x + 0.5, and canvas pixel x's colour sits at x + 0.5.
Shown ShownAt(const graphics::Image& scope, int x, int y)
{
    const std::uint32_t p = scope.Row(y)[x];
    if ((p & 0xFF) != 0)
        return {false, {0, 0}};
    return {true, {((p >> 16) & 0xFF) + 0.5, ((p >> 8) & 0xFF) + 0.5}};
}

graphics::Image Kaleidoscope(const graphics::Image& canvas, int slices, int start, int viewSize)
{
    graphics::Image scope(viewSize, viewSize);
    SliceRenderer().Render(canvas, ScopeSettings(slices, start), scope);
    return scope;
}

// Where the view's slice edges lie (to a tenth of a degree), whatever the
// start angle: one straight up, and one a slice's width from the last all
// round. Only used to make sure the pixels beside them were judged.
std::vector<double> EdgeAngles(int slices)
{
    const double sweep = 360.0 / slices;
    std::vector<double> edges;
    for (int k = 0; k < slices; ++k)
        edges.push_back(270.0 + k * sweep);
    return edges;
}

struct Case
{
    int slices;
    int viewSize;
};

class WedgeFoldGeometry : public ::testing::TestWithParam<Case>
{
};

} // namespace

// Every pixel of the kaleidoscope inside the circle, at every slice count and
// several start angles, folds to the canvas point that the kaleidoscope shows
// there: on both sides of every slice edge (where a pair mirrors and where
// one pair meets the next), of the mirror lines that complete halves and
// quarters, and up to the circle.
TEST_P(WedgeFoldGeometry, EveryPixelFoldsToTheCanvasPointItShows)
{
    const Case c = GetParam();
    static const graphics::Image canvas = CoordinateCanvas();
    for (int start : StartAngles)
    {
        SCOPED_TRACE(std::to_string(c.slices) + " slices, start angle " + std::to_string(start) +
                     ", view " + std::to_string(c.viewSize));
        const graphics::Image scope = Kaleidoscope(canvas, c.slices, start, c.viewSize);
        const WedgeFold fold(c.slices, start, c.viewSize, CanvasSize);
        const double centre = c.viewSize / 2.0;
        const double scale = double(c.viewSize) / CanvasSize;
        // Canvas levels come rounded, and a pixel centre is sampled between
        // canvas pixels.
        const double tolerance = 1.0;
        const std::vector<double> edges = EdgeAngles(c.slices);
        int judged = 0, nearEdges = 0;
        for (int y = 0; y < c.viewSize; ++y)
            for (int x = 0; x < c.viewSize; ++x)
            {
                const Point view{x + 0.5, y + 0.5};
                const double r = std::hypot(view.x - centre, view.y - centre);
                const auto folded = fold.Fold(view);
                if (r > ViewRadius(c.viewSize) + 0.01)
                {
                    ASSERT_FALSE(folded) << "outside the circle at " << Describe(view);
                    continue;
                }
                if (r < ViewRadius(c.viewSize) - 0.01)
                {
                    ASSERT_TRUE(folded) << "inside the circle at " << Describe(view);
                }
                const Shown shown = ShownAt(scope, x, y);
                if (!folded || !shown.painted)
                    continue;
                ++judged;
                const double angle = std::atan2(view.y - centre, view.x - centre) * 180 / M_PI;
                for (double edge : edges)
                {
                    const double apart = std::remainder(angle - edge, 360.0);
                    if (std::fabs(apart) * M_PI / 180 * r < 4 * scale)
                        ++nearEdges;
                }
                ASSERT_LE(Distance(*folded, shown.canvas), tolerance)
                    << "view pixel " << Describe(view) << " shows canvas point "
                    << Describe(shown.canvas) << " but folds to " << Describe(*folded);
            }
        // The renderer leaves only its seams white, and the pixels beside
        // the edges were judged too.
        EXPECT_GT(judged, 0.99 * M_PI * std::pow(ViewRadius(c.viewSize), 2));
        EXPECT_GT(nearEdges, c.slices * ViewRadius(c.viewSize) * 2);
    }
}

INSTANTIATE_TEST_SUITE_P(AllCounts, WedgeFoldGeometry,
                         ::testing::Values(Case{4, 256}, Case{6, 256}, Case{8, 256}, Case{10, 256},
                                           Case{12, 256}, Case{16, 256}, Case{18, 256},
                                           Case{20, 256}, Case{24, 256}, Case{30, 256},
                                           Case{36, 256}, Case{12, 512}, Case{6, 160}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::to_string(info.param.slices) + "Slices" +
                                    std::to_string(info.param.viewSize) + "View";
                         });

namespace
{

struct Segment
{
    const char* what;
    // Polar in the view: radius as a fraction of the circle's, angle in
    // degrees.
    double r0, a0, r1, a1;
};

Point Polar(double centre, double radius, double degrees)
{
    const double a = degrees * M_PI / 180;
    return {centre + radius * std::cos(a), centre + radius * std::sin(a)};
}

double DistanceToPolyline(Point p, const std::vector<Point>& line)
{
    double best = Distance(p, line.front());
    for (size_t i = 1; i < line.size(); ++i)
    {
        const Point a = line[i - 1], b = line[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        const double t =
            length2 == 0 ? 0
                         : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
        best = std::min(best, Distance(p, {a.x + t * dx, a.y + t * dy}));
    }
    return best;
}

} // namespace

// A segment drawn on the view and folded runs in the canvas exactly where
// the fold of each of its points lies: every crossing into another slice
// (straight or mirrored, across a mirror line, close by the centre or
// straight through it) gives a corner in the wedge, and nothing leaves the
// wedge but by the renderer's seams.
TEST(WedgeFoldSegment, RunsThroughTheFoldOfEveryPointOfTheSegment)
{
    const Segment segments[] = {
        {"across the edge straight up", 0.6, 260, 0.6, 280},
        {"across a quarter of the circle", 0.8, 300, 0.5, 45},
        {"across the bottom mirror line", 0.7, 80, 0.7, 100},
        {"across the right mirror line", 0.9, 350, 0.4, 15},
        {"close by the centre", 0.5, 10, 0.5, 189},
        {"through the centre", 0.9, 200, 0.9, 20},
        {"rim to rim", 0.99, 120, 0.99, 300},
        {"within one slice", 0.3, 271, 0.35, 272},
    };
    const int viewSize = 300, canvasSize = 200;
    const double centre = viewSize / 2.0, radius = ViewRadius(viewSize);
    const double scale = double(viewSize) / canvasSize;
    for (int slices : SliceRenderer::SliceCounts)
        for (int start : {270, 300, 7})
            for (const Segment& s : segments)
            {
                SCOPED_TRACE(std::to_string(slices) + " slices, start angle " +
                             std::to_string(start) + ", " + s.what);
                const WedgeFold fold(slices, start, viewSize, canvasSize);
                const Point from = Polar(centre, s.r0 * radius, s.a0);
                const Point to = Polar(centre, s.r1 * radius, s.a1);
                std::vector<Point> line{*fold.Fold(from)};
                fold.FoldSegment(from, to, line);
                ASSERT_LE(Distance(line.back(), *fold.Fold(to)), 1e-6);
                for (int i = 0; i <= 500; ++i)
                {
                    const double t = i / 500.0;
                    const Point p{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
                    ASSERT_LE(DistanceToPolyline(*fold.Fold(p), line), 1e-3)
                        << "the fold of view point " << Describe(p) << " at " << t
                        << " along is off the folded line";
                }
                const double sweep = 360.0 / slices;
                for (const Point& q : line)
                {
                    const double dx = q.x - canvasSize / 2.0, dy = q.y - canvasSize / 2.0;
                    ASSERT_LE(std::hypot(dx, dy), radius / scale + 1e-6);
                    if (std::hypot(dx, dy) < 1e-6)
                        continue;
                    const double into =
                        std::remainder(std::atan2(dy, dx) * 180 / M_PI - start - sweep / 2, 360.0);
                    // The renderer turns its pairs a tenth of a degree off
                    // the mirror lines; the slivers and seams that leaves
                    // show a little beyond the wedge's edges.
                    ASSERT_LE(std::fabs(into), sweep / 2 + 0.3)
                        << "folded point " << Describe(q) << " outside the wedge";
                }
            }
}

// Crossing one slice edge, the folded stroke turns back at the wedge's edge:
// the crossing is a point of its own, on the edge.
TEST(WedgeFoldSegment, SplitsASegmentWhereItCrossesASliceEdge)
{
    // 8 slices from 300 degrees: the view's edges lie every 45 degrees from
    // straight up, and the wedge runs from 300 to 345.
    const WedgeFold fold(8, 300, 256, 256);
    const Point from = Polar(128, 80, 80), to = Polar(128, 100, 100);
    std::vector<Point> out;
    fold.FoldSegment(from, to, out);
    ASSERT_EQ(out.size(), 2u);
    const double angle = std::atan2(out[0].y - 128, out[0].x - 128) * 180 / M_PI + 360;
    EXPECT_NEAR(angle, 345, 1e-6) << Describe(out[0]);
}

namespace
{

constexpr int PenViewSize = 300;
constexpr double PenCentre = PenViewSize / 2.0;
const ScopePen::Pen RedPen{3, 0xFFFF0000};

struct PenFixture
{
    Drawing drawing{200};
    ScopePen pen{drawing};
    PenFixture() { pen.SetLayout(12, 270, PenViewSize); }

    double CanvasRadiusOf(const Drawing::Point& p) const
    {
        return std::hypot(p.x - 100.0, p.y - 100.0);
    }
};

} // namespace

// Only the circle is drawn on: a drag that leaves it lifts the pen on the
// edge, one that comes back puts it down there again in a new part of the
// same stroke, and one that stays outside draws nothing at all.
TEST(ScopePen, DrawsOnlyInsideTheCircle)
{
    const double edge = ViewRadius(PenViewSize) * 200 / PenViewSize;
    {
        SCOPED_TRACE("out and back in");
        PenFixture f;
        f.pen.Press(Polar(PenCentre, 100, 300), RedPen);
        f.pen.MoveTo(Polar(PenCentre, 200, 300));
        f.pen.MoveTo(Polar(PenCentre, 200, 330));
        f.pen.MoveTo(Polar(PenCentre, 100, 330));
        f.pen.Release(Polar(PenCentre, 100, 330));
        const auto& strokes = f.drawing.Strokes();
        ASSERT_EQ(strokes.size(), 1u);
        const auto& points = strokes[0].points;
        ASSERT_EQ(strokes[0].partStarts.size(), 1u);
        const size_t back = strokes[0].partStarts[0];
        ASSERT_GT(back, 1u);
        ASSERT_LT(back, points.size());
        EXPECT_NEAR(f.CanvasRadiusOf(points[back - 1]), edge, 1e-3) << "out at the edge";
        EXPECT_NEAR(f.CanvasRadiusOf(points[back]), edge, 1e-3) << "back in at the edge";
        EXPECT_NEAR(f.CanvasRadiusOf(points.back()), 100 * 200.0 / PenViewSize, 1e-3);
        EXPECT_EQ(strokes[0].width, RedPen.width);
        EXPECT_EQ(strokes[0].color, RedPen.color);
    }
    {
        SCOPED_TRACE("out, back in and out again, released outside");
        PenFixture f;
        f.pen.Press(Polar(PenCentre, 100, 300), RedPen);
        f.pen.MoveTo(Polar(PenCentre, 200, 300));
        f.pen.MoveTo(Polar(PenCentre, 100, 330));
        f.pen.MoveTo(Polar(PenCentre, 200, 330));
        f.pen.MoveTo(Polar(PenCentre, 200, 350));
        f.pen.Release(Polar(PenCentre, 200, 10));
        ASSERT_EQ(f.drawing.Strokes().size(), 1u);
        EXPECT_EQ(f.drawing.Strokes()[0].partStarts.size(), 1u);
        for (const Drawing::Point& p : f.drawing.Strokes()[0].points)
            EXPECT_LE(f.CanvasRadiusOf(p), edge + 1e-3);
    }
    {
        SCOPED_TRACE("across the circle in one move, from outside to outside");
        PenFixture f;
        // 50 pixels above the centre: from 200 to 340 degrees round.
        f.pen.Press({0, 100}, RedPen);
        f.pen.MoveTo({PenViewSize, 100});
        f.pen.Release({PenViewSize, 100});
        const auto& strokes = f.drawing.Strokes();
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_NEAR(f.CanvasRadiusOf(strokes[0].points.front()), edge, 1e-3);
        EXPECT_NEAR(f.CanvasRadiusOf(strokes[0].points.back()), edge, 1e-3);
        EXPECT_GE(strokes[0].points.size(), 7u) << "the stroke crosses 5 slice edges";
    }
    {
        SCOPED_TRACE("outside all along");
        PenFixture f;
        f.pen.Press({2, 2}, RedPen);
        f.pen.MoveTo({2, 40});
        f.pen.MoveTo({40, 2});
        f.pen.Release({41, 2});
        EXPECT_TRUE(f.drawing.Strokes().empty());
    }
    {
        SCOPED_TRACE("a click inside");
        PenFixture f;
        f.pen.Press(Polar(PenCentre, 50, 10), RedPen);
        f.pen.Release(Polar(PenCentre, 50, 10));
        ASSERT_EQ(f.drawing.Strokes().size(), 1u);
        EXPECT_EQ(f.drawing.Strokes()[0].points.size(), 1u);
    }
}

namespace
{

// Polar to canvas points, around the canvas's centre.
Drawing::Point CanvasPolar(double size, double radius, double degrees)
{
    const Point p = Polar(size / 2, radius, degrees);
    return {float(p.x), float(p.y)};
}

// How two kaleidoscopes differ: the largest difference in any channel, and
// how many pixels differ by more than two levels.
struct Difference
{
    int largest = 0;
    int pixelsBeyondTwo = 0;
};

Difference Compare(const graphics::Image& a, const graphics::Image& b)
{
    Difference d;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
        {
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(int((a.Row(y)[x] >> shift) & 0xFF) -
                                               int((b.Row(y)[x] >> shift) & 0xFF)));
            d.largest = std::max(d.largest, most);
            d.pixelsBeyondTwo += most > 2;
        }
    return d;
}

} // namespace

// The same strokes drawn on the canvas and drawn on the kaleidoscope in
// another slice make the same kaleidoscope: one inside a slice, shown in a
// straight slice that is not the wedge's own place, and one across the edge
// into a mirrored slice, which on the canvas is the stroke turned back at the
// wedge's edge. Both come out within a level or two, the rounding of the
// folded points under the smoothing of the pen's edges.
TEST(ScopePen, DrawsWhatTheSameStrokeOnTheCanvasDraws)
{
    // 8 slices from 300 degrees: the wedge runs from 300 to 345; the view's
    // straight slices start at 315 + 90 m and show it from its first edge,
    // its mirrored ones start at 270 + 90 m and show it from its last edge.
    constexpr int Slices = 8, Start = 300, Size = 256;
    const double c = Size / 2.0;
    auto straight = [&](double radius, double canvasAngle, int m) {
        return Polar(c, radius, 315 + 90 * m + (canvasAngle - Start));
    };

    Drawing onCanvas(Size), onScope(Size);
    ScopePen pen(onScope);
    pen.SetLayout(Slices, Start, Size);

    const double within[][2] = {{40, 305}, {70, 315}, {95, 330}, {110, 340}};
    onCanvas.BeginStroke(4, 0xFF0000FF, CanvasPolar(Size, within[0][0], within[0][1]));
    pen.Press(straight(within[0][0], within[0][1], 2), {4, 0xFF0000FF});
    for (size_t i = 1; i < std::size(within); ++i)
    {
        onCanvas.AddPoint(CanvasPolar(Size, within[i][0], within[i][1]));
        pen.MoveTo(straight(within[i][0], within[i][1], 2));
    }
    onCanvas.EndStroke();
    pen.Release(straight(within[3][0], within[3][1], 2));

    // Across the edge at 90 degrees in the view, which is the wedge's last
    // edge: from straight slice 1 into the mirrored slice after it.
    const Point from = straight(70, 330, 1);
    const Point to = Polar(c, 110, 105);
    // Where the view's line crosses the ray at 90 degrees: x = c there.
    const double t = (c - from.x) / (to.x - from.x);
    const double crossing = from.y + t * (to.y - from.y) - c;
    onCanvas.BeginStroke(6, 0xFF00A000, CanvasPolar(Size, 70, 330));
    onCanvas.AddPoint(CanvasPolar(Size, crossing, 345));
    // 105 degrees in the mirrored slice from 90 is 15 back from the last
    // edge.
    onCanvas.AddPoint(CanvasPolar(Size, 110, 345 - 15));
    onCanvas.EndStroke();
    pen.Press(from, {6, 0xFF00A000});
    pen.MoveTo(to);
    pen.Release(to);

    ASSERT_EQ(onScope.Strokes().size(), 2u);
    EXPECT_EQ(onScope.Strokes()[1].points.size(), 3u);
    const graphics::Image a = Kaleidoscope(CanvasRasters(onCanvas).Image(), Slices, Start, Size);
    const graphics::Image b = Kaleidoscope(CanvasRasters(onScope).Image(), Slices, Start, Size);
    const Difference d = Compare(a, b);
    EXPECT_LE(d.largest, 2);
    EXPECT_EQ(d.pixelsBeyondTwo, 0);
    // And the strokes are there at all.
    EXPECT_GT(Compare(a, Kaleidoscope(CanvasRasters(Drawing(Size)).Image(), Slices, Start, Size))
                  .pixelsBeyondTwo,
              500);
}
