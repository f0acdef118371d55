// SPDX-License-Identifier: GPL-3.0-or-later

#include "kaleidoscope/SliceRenderer.h"

#include "graphics/Context.h"
#include "graphics/Image.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr graphics::Argb White = 0xFFFFFFFF;
constexpr graphics::Argb Transparent = 0x00000000;
// Pulls the pairs back a tenth of a degree where they would otherwise start
// exactly on the line the mirrors reflect about.
constexpr float SeamShift = 0.1f;
// How far each copy of the wedge reaches past its edges, in degrees. Two
// neighbours meet on one line, but each is placed by its own turn: a pixel
// whose centre lies on that line (every one on a diagonal, at some counts),
// or between the two roundings of it, would otherwise be left to neither.
// Neighbours mirror each other across their edge, so on it both show the
// same; the reach is far too short to touch any other pixel's centre.
constexpr float EdgeReach = 0.001f;

graphics::Matrix RotationAbout(float degrees, float cx, float cy)
{
    using graphics::Matrix;
    return Matrix::Translation(-cx, -cy) * Matrix::Rotation(degrees) * Matrix::Translation(cx, cy);
}
} // namespace

SliceRenderer::SliceRenderer() = default;
SliceRenderer::~SliceRenderer() = default;

SliceRenderer::Method SliceRenderer::MethodFor(int sliceCount)
{
    switch (sliceCount)
    {
    case 6:
    case 10:
        return Method::Full;
    case 18:
    case 30:
        return Method::Half;
    default:
        return Method::Quarter;
    }
}

float SliceRenderer::RotationOffset(int sliceCount, int startAngle)
{
    const float sweep = static_cast<float>(360.0 / sliceCount);
    const float base = static_cast<float>(270 - startAngle);
    const float r = std::fmod(base, sweep);

    float offset = r == 0.0f ? -SeamShift : 0.0f;
    switch (sliceCount)
    {
    case 8:
    case 16:
    case 24:
        offset = offset + sweep;
        break;
    case 6:
    case 10:
    case 18:
    case 30:
        offset = sweep;
        if (r == 0.0f || std::fabs(r / sweep) == 0.5f)
            offset = sweep - SeamShift;
        break;
    default:
        break;
    }
    return offset;
}

// Where the pairs go for one rebuild.
struct SliceRenderer::Layout
{
    std::vector<graphics::Matrix> placements;
    // From source pixels to destination pixels.
    double scale;
    graphics::Path wedge;
    // One more copy, placed by closing, through its own clip: in the quarter
    // layout, the strip a pulled-back lattice leaves between its last copy
    // and the line its mirrors are laid about; none elsewhere.
    std::vector<graphics::Matrix> closings;
    graphics::Path closingClip;
};

std::vector<graphics::Matrix> SliceRenderer::Placements(const ScopeSettings& settings, float width,
                                                        float height)
{
    const float sweep = static_cast<float>(360.0 / settings.sliceCount);
    const float baseRotation = static_cast<float>(270 - settings.startAngle);
    const float rotationOffset = RotationOffset(settings.sliceCount, settings.startAngle);
    const float cx = width * 0.5f;
    const float cy = height * 0.5f;
    const float limit = MethodFor(settings.sliceCount) == Method::Full   ? 360
                        : MethodFor(settings.sliceCount) == Method::Half ? 180
                                                                         : 90;
    const graphics::Matrix mirror =
        graphics::Matrix::Scaling(-1, 1) * graphics::Matrix::Translation(width, 0);
    std::vector<graphics::Matrix> placements;
    float x = 0;
    do
    {
        placements.push_back(RotationAbout(rotationOffset + baseRotation + x, cx, cy));
        // Mirrored about the vertical centre line first, then turned.
        placements.push_back(mirror * RotationAbout(rotationOffset - baseRotation + x, cx, cy));
        x = x + 2 * sweep;
    } while (x < limit);
    return placements;
}

void SliceRenderer::Render(const graphics::Image& source, const ScopeSettings& settings,
                           graphics::Image& destination)
{
    const int w = destination.Width();
    Layout layout;
    layout.placements = Placements(settings, float(w), float(destination.Height()));
    layout.scale = source.Width() > 0 ? double(w) / source.Width() : 1.0;
    const float sweep = static_cast<float>(360.0 / settings.sliceCount);
    layout.wedge.AddPie(0, 0, w, destination.Height(),
                        static_cast<float>(settings.startAngle) - EdgeReach, sweep + 2 * EdgeReach);
    if (MethodFor(settings.sliceCount) == Method::Quarter)
    {
        // The pairs end short of the horizontal mirror line by the seam
        // shift when they are pulled back, and neither the quarter nor its
        // mirror covers the strip between: the next copy of the lattice
        // (mirrored, as every odd one) fills the strip on the quarter's
        // side, and the mirrors do the rest.
        const int pairs = static_cast<int>(layout.placements.size() / 2);
        const double end = 270.0 + RotationOffset(settings.sliceCount, settings.startAngle) -
                           sweep + 2.0 * sweep * pairs;
        const double strip = 360.0 * std::ceil(end / 360.0) - end;
        if (strip > 1e-6 && strip < sweep)
        {
            const float baseRotation = static_cast<float>(270 - settings.startAngle);
            const float x = static_cast<float>(2 * sweep * pairs);
            const graphics::Matrix mirror =
                graphics::Matrix::Scaling(-1, 1) * graphics::Matrix::Translation(float(w), 0);
            layout.closings.push_back(
                mirror * RotationAbout(RotationOffset(settings.sliceCount, settings.startAngle) -
                                           baseRotation + x,
                                       w * 0.5f, destination.Height() * 0.5f));
            // The mirrored copy shows the wedge's far edge first.
            const float from = static_cast<float>(settings.startAngle + sweep - strip);
            layout.closingClip.AddPie(0, 0, w, destination.Height(), from - EdgeReach,
                                      static_cast<float>(strip) + 2 * EdgeReach);
        }
    }
    if (m_scratch.Width() != w || m_scratch.Height() != destination.Height())
        m_scratch = graphics::Image(w, destination.Height());

    // Each method paints the whole destination, white under the slices.
    graphics::Context g(destination);
    switch (MethodFor(settings.sliceCount))
    {
    case Method::Full:
        // Straight onto the white destination: source-over is associative,
        // so this is the slices laid into a transparent image and that laid
        // over white, less one image to clear and one pass over every pixel.
        g.Clear(White);
        g.SetImagePath(m_imagePath);
        DrawPairs(g, source, layout);
        break;
    case Method::Half:
        DrawPairsOnScratch(source, layout);
        g.ClearAndDrawImageAndMirror(White, m_scratch);
        break;
    case Method::Quarter:
        DrawPairsOnScratch(source, layout);
        m_scratch.OverlayMirrorTopBottom();
        g.ClearAndDrawImageAndMirror(White, m_scratch);
        break;
    }
}

void SliceRenderer::DrawPairs(graphics::Context& g, const graphics::Image& source,
                              const Layout& layout) const
{
    // The clip lies in the destination's pixels; only the picture is
    // stretched.
    const graphics::Matrix stretch = graphics::Matrix::Scaling(layout.scale, layout.scale);
    const auto lay = [&](const std::vector<graphics::Matrix>& places, const graphics::Path& clip) {
        for (const graphics::Matrix& place : places)
        {
            g.SetTransform(place);
            g.SetClip(clip);
            if (layout.scale != 1)
                g.SetTransform(stretch * place);
            g.DrawImage(source, 0, 0);
        }
    };
    lay(layout.placements, layout.wedge);
    lay(layout.closings, layout.closingClip);
}

void SliceRenderer::DrawPairsOnScratch(const graphics::Image& source, const Layout& layout)
{
    graphics::Context ga(m_scratch);
    ga.Clear(Transparent);
    ga.SetImagePath(m_imagePath);
    DrawPairs(ga, source, layout);
}
