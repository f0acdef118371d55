// SPDX-License-Identifier: GPL-3.0-or-later

#include "kaleidoscope/KaleidoscopeLayout.h"

#include "drawing/Drawing.h"
#include "export/VectorExport.h"
#include "graphics/Image.h"
#include "graphics/Matrix.h"
#include "kaleidoscope/ScopeSettings.h"
#include "kaleidoscope/SliceRenderer.h"
#include "kaleidoscope/WedgeFold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int Size = 300;
// Rotation 0 (the wedge's first edge straight up) and an odd one.
constexpr int StartAngles[] = {270, 313};
constexpr double DegreesPerRadian = 180.0 / M_PI;

double Wrapped(double degrees)
{
    const double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

graphics::Matrix Inverse(const graphics::Matrix& m)
{
    const double det = m.xx * m.yy - m.xy * m.yx;
    graphics::Matrix inverse(m.yy / det, -m.yx / det, -m.xy / det, m.xx / det, 0, 0);
    double x = m.x0, y = m.y0;
    inverse.Map(x, y);
    inverse.x0 = -x;
    inverse.y0 = -y;
    return inverse;
}

// Whether the point (in the output's pixels) lies in the wedge cut at the
// start angle, clear of its edges by the margin.
bool InWedge(double x, double y, int startAngle, double sweep, double margin)
{
    const double a =
        Wrapped(std::atan2(y - Size / 2.0, x - Size / 2.0) * DegreesPerRadian - startAngle);
    return a > margin && a < sweep - margin;
}

// A point placed by a copy shows, in the kaleidoscope, whatever the last copy
// laid over it shows: found by undoing every copy's matrix.
std::optional<WedgeFold::Point> ShownBy(const KaleidoscopeLayout& layout, WedgeFold::Point view)
{
    std::optional<WedgeFold::Point> shown;
    for (const graphics::Matrix& place : layout.Placements())
    {
        double x = view.x, y = view.y;
        Inverse(place).Map(x, y);
        if (InWedge(x, y, layout.StartAngle(), layout.Sweep(), 0.01))
            shown = WedgeFold::Point{x, y};
    }
    return shown;
}

// The fold undoes the layout: a point drawn in the wedge and carried to its
// place by any copy, mirrored or not, folds back to a point of the wedge at
// the same distance from the centre, and to the very point the copy laid on
// top there shows.
TEST(KaleidoscopeLayout, TheFoldTakesEveryCopyBackIntoTheWedge)
{
    for (int slices : SliceRenderer::SliceCounts)
        for (int start : StartAngles)
        {
            const KaleidoscopeLayout layout(slices, start, Size, Size);
            const WedgeFold fold(layout);
            const std::vector<graphics::Matrix> placements = layout.Placements();
            for (size_t i = 0; i < placements.size(); ++i)
                for (const double along : {0.3, 0.5, 0.8})
                    for (const double radius : {40.0, 120.0})
                    {
                        SCOPED_TRACE(std::to_string(slices) + " slices at " +
                                     std::to_string(start) + ", copy " + std::to_string(i) + ", " +
                                     std::to_string(along) + " across, radius " +
                                     std::to_string(radius));
                        const double a = (start + along * layout.Sweep()) / DegreesPerRadian;
                        double x = Size / 2.0 + radius * std::cos(a);
                        double y = Size / 2.0 + radius * std::sin(a);
                        placements[i].Map(x, y);
                        const std::optional<WedgeFold::Point> folded = fold.Fold({x, y});
                        ASSERT_TRUE(folded);
                        EXPECT_TRUE(InWedge(folded->x, folded->y, start, layout.Sweep(), -1e-6))
                            << "folded to " << folded->x << ", " << folded->y;
                        EXPECT_NEAR(std::hypot(folded->x - Size / 2.0, folded->y - Size / 2.0),
                                    radius, 1e-6);
                        const std::optional<WedgeFold::Point> shown = ShownBy(layout, {x, y});
                        ASSERT_TRUE(shown);
                        EXPECT_NEAR(folded->x, shown->x, 1e-6);
                        EXPECT_NEAR(folded->y, shown->y, 1e-6);
                    }
        }
}

// The copies, mirrors included, reach every slice of the circle: none is
// left white.
TEST(KaleidoscopeLayout, TheCopiesTileTheCircle)
{
    for (int slices : SliceRenderer::SliceCounts)
        for (int start : StartAngles)
        {
            SCOPED_TRACE(std::to_string(slices) + " slices at " + std::to_string(start));
            const KaleidoscopeLayout layout(slices, start, Size, Size);
            std::vector<int> covered(size_t(slices), 0);
            for (const graphics::Matrix& place : layout.Placements())
            {
                const double a = (start + layout.Sweep() / 2) / DegreesPerRadian;
                double x = Size / 2.0 + 100 * std::cos(a), y = Size / 2.0 + 100 * std::sin(a);
                place.Map(x, y);
                // The slice of the grid the copy's middle lands on, counted
                // from the first pair's.
                const double at =
                    Wrapped(std::atan2(y - Size / 2.0, x - Size / 2.0) * DegreesPerRadian -
                            layout.FirstEdge());
                ++covered[size_t(int(std::floor(at / layout.Sweep()))) % size_t(slices)];
            }
            for (int slice = 0; slice < slices; ++slice)
                EXPECT_GE(covered[size_t(slice)], 1) << "slice " << slice << " left empty";
        }
}

// A source that changes by a few levels a pixel and differs everywhere from
// its own mirrors and turns, so that a copy turned the wrong way, mirrored
// about the wrong line or left out shows, while bilinear sampling at a
// position rounded a little differently stays within a level or two.
graphics::Image Source()
{
    graphics::Image image(Size, Size);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
        {
            const auto level = [](double v) { return unsigned(std::lround(v)); };
            image.Row(y)[x] = 0xFF000000u | level(120 + 80 * std::sin(x * 0.045 + 0.3)) << 16 |
                              level(120 + 80 * std::sin(y * 0.04 + 1.1)) << 8 |
                              level(110 + 60 * std::sin((2 * x + y) * 0.02));
        }
    image.MarkDirty();
    return image;
}

// The renderer flips whole images for the mirrors; laying every copy the
// layout names through its own clip must give the same kaleidoscope wherever
// the view shows it. (Beyond the view's circle, under the border, the rim of
// each clip is a curve only close to a circle, and it turns with the copy.)
TEST(KaleidoscopeLayout, TheRenderersFlipsLayEveryCopyWhereTheLayoutSays)
{
    const graphics::Image source = Source();
    SliceRenderer renderer;
    for (int slices : SliceRenderer::SliceCounts)
        for (int start : StartAngles)
            for (const int size : {Size, 2 * Size})
            {
                SCOPED_TRACE(std::to_string(slices) + " slices at " + std::to_string(start) + ", " +
                             std::to_string(size) + " pixels");
                const KaleidoscopeLayout layout(slices, start, size, Size);
                graphics::Image flipped(size, size), plain(size, size);
                renderer.Render(source, layout, flipped);
                renderer.RenderEveryCopy(source, layout, plain);
                const ViewCircle circle = layout.Circle();
                int differing = 0, worst = 0;
                std::string first;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                    {
                        if (std::hypot(x + 0.5 - circle.cx, y + 0.5 - circle.cy) > circle.r)
                            continue;
                        const std::uint32_t p = flipped.Row(y)[x], q = plain.Row(y)[x];
                        int most = 0;
                        for (int shift : {0, 8, 16, 24})
                            most = std::max(most, std::abs(int((p >> shift) & 0xFF) -
                                                           int((q >> shift) & 0xFF)));
                        if (most > 2)
                        {
                            if (differing++ == 0)
                            {
                                char text[96];
                                std::snprintf(text, sizeof text, "(%d, %d): %08X against %08X", x,
                                              y, unsigned(p), unsigned(q));
                                first = text;
                            }
                            worst = std::max(worst, most);
                        }
                    }
                EXPECT_EQ(differing, 0) << "first at " << first << ", worst by " << worst;
            }
}

// The vector export lays the wedge by the layout's matrices, in its order,
// in the canvas's units whatever the export's size.
TEST(KaleidoscopeLayout, TheVectorExportLaysEveryCopyWhereTheLayoutSays)
{
    Drawing drawing(Size);
    for (int slices : SliceRenderer::SliceCounts)
        for (int start : StartAngles)
        {
            SCOPED_TRACE(std::to_string(slices) + " slices at " + std::to_string(start));
            std::vector<unsigned char> bytes;
            std::string error;
            ASSERT_TRUE(export_vectors::Svg(
                drawing, ScopeSettings(slices, start), 2400, false, [](double) { return true; },
                bytes, error))
                << error;
            const std::string svg(bytes.begin(), bytes.end());
            std::vector<graphics::Matrix> written;
            const std::string mark = "<use xlink:href=\"#slice\" transform=\"matrix(";
            for (size_t at = svg.find(mark); at != std::string::npos; at = svg.find(mark, at + 1))
            {
                graphics::Matrix m;
                ASSERT_EQ(std::sscanf(svg.c_str() + at + mark.size(), "%lf %lf %lf %lf %lf %lf",
                                      &m.xx, &m.yx, &m.xy, &m.yy, &m.x0, &m.y0),
                          6);
                written.push_back(m);
            }
            const std::vector<graphics::Matrix> expected =
                KaleidoscopeLayout(slices, start, Size, Size).Placements();
            ASSERT_EQ(written.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
            {
                SCOPED_TRACE("copy " + std::to_string(i));
                for (const auto& [got, want] : {std::pair{written[i].xx, expected[i].xx},
                                                {written[i].yx, expected[i].yx},
                                                {written[i].xy, expected[i].xy},
                                                {written[i].yy, expected[i].yy}})
                    EXPECT_NEAR(got, want, 1e-6);
                EXPECT_NEAR(written[i].x0, expected[i].x0, 1e-4);
                EXPECT_NEAR(written[i].y0, expected[i].y0, 1e-4);
            }
        }
}

} // namespace
