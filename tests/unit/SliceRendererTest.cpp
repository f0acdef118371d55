// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/ImageSupport.h"

#include "graphics/Image.h"
#include "kaleidoscope/SliceRenderer.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

namespace
{

constexpr int Size = 300;
constexpr double Centre = Size / 2.0;
constexpr int StartAngles[] = {0, 90, 271, 280, 300, 359, 270, 135};

// A source that changes by at most a few levels per pixel, so that bilinear
// resampling and sub-degree placement stay within a few levels, and that is
// nowhere near white.
wxColour SourceAt(double x, double y)
{
    const double r = 120 + 80 * std::sin(x * 0.045 + 0.3);
    const double g = 120 + 80 * std::sin(y * 0.04 + 1.1);
    const double b = 110 + 60 * std::sin((x + y) * 0.03);
    return wxColour(static_cast<unsigned char>(std::lround(r)),
                    static_cast<unsigned char>(std::lround(g)),
                    static_cast<unsigned char>(std::lround(b)));
}

// The picture as an opaque image.
graphics::Image ImageFrom(const wxImage& picture)
{
    graphics::Image image(picture.GetWidth(), picture.GetHeight());
    const unsigned char* rgb = picture.GetData();
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x, rgb += 3)
            image.Row(y)[x] = 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
    image.MarkDirty();
    return image;
}

graphics::Image SmoothSource()
{
    wxImage image(Size, Size);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
        {
            const wxColour c = SourceAt(x, y);
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        }
    return ImageFrom(image);
}

wxImage Render(const graphics::Image& source, int slices, int startAngle)
{
    graphics::Image destination(Size, Size);
    SliceRenderer().Render(source, ScopeSettings(slices, startAngle), destination);
    return graphics::ToWxImage(destination);
}

double Normalised(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// Angular distance from a to the nearest slice edge of the lattice starting at
// 270 + offset.
double DistanceToEdge(double angle, double offset, double sweep)
{
    const double phase = Normalised(angle - 270.0 - offset);
    const double within = std::fmod(phase, sweep);
    return std::min(within, sweep - within);
}

// Where the slices must lie, from the slice count and the start angle alone.
// The slice just clockwise of straight up (270) shows the wedge straight when
// the count is an odd multiple of four and mirrored otherwise; the slices are
// pulled back a tenth of a degree when the start angle lies a whole number of
// sweeps from straight up (or, for counts that are not multiples of four, half
// a sweep more), where they would otherwise begin on a mirror line.
struct Geometry
{
    int slices;
    int startAngle;
    double sweep;
    double idealOffset; // where the straight slices begin, past 270
    double offset;      // the same with the tenth-of-a-degree seam shift

    Geometry(int n, int start)
        : slices(n), startAngle(start), sweep(360.0 / n), idealOffset(n % 8 == 4 ? 0.0 : sweep),
          offset(idealOffset - (OnMirrorLine(n, start) ? 0.1 : 0.0))
    {
    }

    static bool OnMirrorLine(int n, int start)
    {
        const double sweeps = (270.0 - start) * n / 360.0;
        const bool whole = sweeps == std::round(sweeps);
        const bool half = std::fabs(sweeps - std::round(sweeps)) == 0.5;
        return whole || (n % 4 != 0 && half);
    }

    // Whether a pixel centre at this angle and radius is far enough from every
    // slice edge (and seam) for its colour to be judged.
    bool Judged(double angle, double radius) const
    {
        const double margin = 0.35 + (2.0 / radius) * 180.0 / M_PI;
        return DistanceToEdge(angle, offset, sweep) > margin &&
               DistanceToEdge(angle, idealOffset, sweep) > margin;
    }

    // The source angle a destination angle shows: even slices (counted
    // clockwise from the ray at 270 + offset) straight, odd ones mirrored.
    double SourceAngle(double angle) const
    {
        const double phase = Normalised(angle - 270.0 - offset);
        const int slice = static_cast<int>(std::floor(phase / sweep));
        const double within = phase - slice * sweep;
        return startAngle + (slice % 2 == 0 ? within : sweep - within);
    }
};

std::string Where(int x, int y, double angle, double radius)
{
    std::ostringstream s;
    s << "pixel (" << x << ", " << y << ") at angle " << angle << ", radius " << radius;
    return s.str();
}

} // namespace

TEST(SliceRendererOffset, PutsTheSlicesWhereTheCountAndStartAngleSay)
{
    for (int slices : SliceRenderer::SliceCounts)
        for (int start = 0; start < 360; ++start)
        {
            const Geometry geometry(slices, start);
            EXPECT_NEAR(SliceRenderer::RotationOffset(slices, start), geometry.offset, 1e-4)
                << slices << " slices at start angle " << start;
        }
}

// One rendering per slice count and start angle, judged pixel by pixel
// against where the slices must lie and what they must show.
class SliceRendererGeometry : public ::testing::TestWithParam<int>
{
protected:
    static const graphics::Image& Source()
    {
        static const graphics::Image source = SmoothSource();
        return source;
    }

    // Renders the slice count under test at every start angle in turn and
    // hands each rendering to judge; stops at the first fatal failure.
    static void AtEveryStartAngle(
        const std::function<void(const Geometry& geometry, const wxImage& out)>& judge)
    {
        const int slices = GetParam();
        for (int start : StartAngles)
        {
            SCOPED_TRACE("start angle " + std::to_string(start));
            judge(Geometry(slices, start), Render(Source(), slices, start));
            if (HasFatalFailure())
                return;
        }
    }
};

TEST_P(SliceRendererGeometry, EverySliceShowsTheWedgeAtTheStartAngle)
{
    AtEveryStartAngle([&](const Geometry& geometry, const wxImage& out) {
        int judged = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
            {
                const double dx = x + 0.5 - Centre, dy = y + 0.5 - Centre;
                const double radius = std::hypot(dx, dy);
                if (radius < 12 || radius > 146)
                    continue;
                const double angle = Normalised(std::atan2(dy, dx) * 180.0 / M_PI);
                if (!geometry.Judged(angle, radius))
                    continue;
                ++judged;
                const double a = geometry.SourceAngle(angle) * M_PI / 180.0;
                const wxColour expected = SourceAt(Centre + radius * std::cos(a) - 0.5,
                                                   Centre + radius * std::sin(a) - 0.5);
                const wxColour actual = test::PixelAt(out, x, y);
                if (!test::Near(actual, expected, 6))
                {
                    FAIL() << Where(x, y, angle, radius) << ": " << test::Describe(actual)
                           << ", expected " << test::Describe(expected) << " from source angle "
                           << geometry.SourceAngle(angle);
                }
            }
        EXPECT_GT(judged, 40000);
    });
}

TEST_P(SliceRendererGeometry, NeighboursMirrorEachOtherAcrossTheirEdge)
{
    const int slices = GetParam();
    AtEveryStartAngle([&](const Geometry& geometry, const wxImage& out) {
        for (int edge = 0; edge < slices; ++edge)
        {
            const double edgeAngle = 270.0 + geometry.idealOffset + edge * geometry.sweep;
            for (double radius = 30; radius <= 140; radius += 11)
            {
                // Pixel pairs reflected across the ray, far enough from it that
                // neither lies on the seam.
                const double delta = std::min(geometry.sweep / 2 - 0.5, 3.0 + 400.0 / radius);
                const double a1 = (edgeAngle - delta) * M_PI / 180.0;
                const double a2 = (edgeAngle + delta) * M_PI / 180.0;
                const int x1 = static_cast<int>(std::floor(Centre + radius * std::cos(a1)));
                const int y1 = static_cast<int>(std::floor(Centre + radius * std::sin(a1)));
                const int x2 = static_cast<int>(std::floor(Centre + radius * std::cos(a2)));
                const int y2 = static_cast<int>(std::floor(Centre + radius * std::sin(a2)));
                const wxColour c1 = test::PixelAt(out, x1, y1);
                const wxColour c2 = test::PixelAt(out, x2, y2);
                // A pixel apart at most after rounding to the grid: a few levels.
                ASSERT_TRUE(test::Near(c1, c2, 10))
                    << "edge at " << edgeAngle << ", radius " << radius << ": (" << x1 << ", " << y1
                    << ") " << test::Describe(c1) << " vs (" << x2 << ", " << y2 << ") "
                    << test::Describe(c2);
            }
        }
    });
}

// The source is nowhere near white: a white pixel is one no copy of the wedge
// covered, on an edge both neighbours left to the other or in the strip the
// tenth-of-a-degree shift leaves at a mirror line.
TEST_P(SliceRendererGeometry, NothingLeftWhiteOnTheSeams)
{
    AtEveryStartAngle([&](const Geometry&, const wxImage& out) {
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
            {
                const double dx = x + 0.5 - Centre, dy = y + 0.5 - Centre;
                const double radius = std::hypot(dx, dy);
                if (radius > 148)
                    continue;
                const wxColour c = test::PixelAt(out, x, y);
                ASSERT_FALSE(c.Red() >= 250 && c.Green() >= 250 && c.Blue() >= 250)
                    << "white "
                    << Where(x, y, Normalised(std::atan2(dy, dx) * 180.0 / M_PI), radius);
            }
    });
}

INSTANTIATE_TEST_SUITE_P(AllCounts, SliceRendererGeometry,
                         ::testing::ValuesIn(SliceRenderer::SliceCounts),
                         [](const auto& info) { return std::to_string(info.param) + "_slices"; });

TEST(SliceRenderer, SlicesStayInPlaceWhateverTheStartAngle)
{
    // A source whose wedge at each start angle is blue in its first half and
    // yellow in its second: the blue half-slices must lie in the same places
    // for every start angle, up to the seam shift along the edges.
    const int slices = 12;
    const double sweep = 360.0 / slices;
    std::vector<bool> first;
    for (int start : {270, 300, 0, 135, 271})
    {
        SCOPED_TRACE(start);
        wxImage source(Size, Size);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
            {
                const double angle =
                    Normalised(std::atan2(y + 0.5 - Centre, x + 0.5 - Centre) * 180.0 / M_PI);
                const bool blue = Normalised(angle - start) < sweep / 2;
                source.SetRGB(x, y, blue ? 0 : 255, blue ? 0 : 255, blue ? 200 : 0);
            }
        const wxImage out = Render(ImageFrom(source), slices, start);
        std::vector<bool> mask;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                mask.push_back(out.GetBlue(x, y) > 100);
        if (first.empty())
        {
            first = mask;
            continue;
        }
        int differing = 0;
        std::string firstDifference;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
            {
                const double radius = std::hypot(x + 0.5 - Centre, y + 0.5 - Centre);
                if (radius >= 140 || mask[y * Size + x] == first[y * Size + x])
                    continue;
                if (differing++ == 0)
                    firstDifference = Where(
                        x, y,
                        Normalised(std::atan2(y + 0.5 - Centre, x + 0.5 - Centre) * 180.0 / M_PI),
                        radius);
            }
        // The edges between blue and yellow halves run 140 pixels out from
        // the centre, 24 of them; a tenth of a degree moves each by under a
        // pixel at the rim.
        EXPECT_LT(differing, 24 * 140) << differing << " pixels differ from start angle 270, "
                                       << "first " << firstDifference;
    }
}

// A destination of another size gets the same kaleidoscope, the source
// stretched to fit: what the full-size one shows at the same place, to within
// what bilinear sampling at another scale moves, away from the seams and the
// rim.
TEST_P(SliceRendererGeometry, AnyDestinationSizeShowsTheSameKaleidoscope)
{
    const int slices = GetParam();
    const int start = 280;
    const Geometry geometry(slices, start);
    const wxImage full = Render(Source(), slices, start);
    for (int size : {120, 451, 900})
    {
        SCOPED_TRACE("size " + std::to_string(size));
        graphics::Image destination(size, size);
        SliceRenderer().Render(Source(), ScopeSettings(slices, start), destination);
        const wxImage out = graphics::ToWxImage(destination);
        ASSERT_EQ(out.GetWidth(), size);
        const double scale = double(size) / Size;
        int judged = 0;
        for (int y = 0; y < size; y += 3)
            for (int x = 0; x < size; x += 3)
            {
                // The same point of the full-size picture, at a pixel centre.
                const double fx = (x + 0.5) / scale, fy = (y + 0.5) / scale;
                const double dx = fx - Centre, dy = fy - Centre;
                const double radius = std::hypot(dx, dy);
                const double angle = Normalised(std::atan2(dy, dx) * 180 / M_PI);
                if (radius < 20 || radius > 140 || !geometry.Judged(angle, radius / 2))
                    continue;
                const int px = static_cast<int>(fx), py = static_cast<int>(fy);
                ++judged;
                ASSERT_TRUE(test::Near(test::PixelAt(out, x, y), test::PixelAt(full, px, py), 8))
                    << Where(x, y, angle, radius) << ": "
                    << test::Describe(test::PixelAt(out, x, y)) << " vs "
                    << test::Describe(test::PixelAt(full, px, py));
            }
        EXPECT_GT(judged, size * size / 9 / 5);
        // Outside the circle the destination stays white.
        EXPECT_EQ(test::Describe(test::PixelAt(out, 1, 1)), "(255, 255, 255)");
    }
}
