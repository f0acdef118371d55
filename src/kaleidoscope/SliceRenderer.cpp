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
// How far each copy of the wedge reaches past its edges, in degrees. Two
// neighbours meet on one line, but each is placed by its own turn: a pixel
// whose centre lies on that line (every one on a diagonal, at some counts),
// or between the two roundings of it, would otherwise be left to neither.
// Neighbours mirror each other across their edge, so on it both show the
// same; the reach is far too short to touch any other pixel's centre.
constexpr float EdgeReach = 0.001f;
} // namespace

SliceRenderer::SliceRenderer() = default;
SliceRenderer::~SliceRenderer() = default;

SliceRenderer::Method SliceRenderer::MethodFor(int sliceCount)
{
    return KaleidoscopeLayout::MethodFor(sliceCount);
}

float SliceRenderer::RotationOffset(int sliceCount, int startAngle)
{
    return KaleidoscopeLayout::RotationOffset(sliceCount, startAngle);
}

// Where the pairs go for one rebuild, under one of the layout's mirrors.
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

    Layout(const KaleidoscopeLayout& layout, const graphics::Matrix& mirror);
};

SliceRenderer::Layout::Layout(const KaleidoscopeLayout& layout, const graphics::Matrix& mirror)
    : scale(layout.Scale())
{
    for (const KaleidoscopeLayout::Placement& pair : layout.Pairs())
        placements.push_back(pair.matrix * mirror);
    const int size = layout.OutputSize();
    wedge.AddPie(0, 0, size, size, static_cast<float>(layout.StartAngle()) - EdgeReach,
                 layout.Sweep() + 2 * EdgeReach);
    if (const auto& closing = layout.GetClosing())
    {
        closings.push_back(closing->placement.matrix * mirror);
        closingClip.AddPie(0, 0, size, size, closing->from - EdgeReach,
                           closing->sweep + 2 * EdgeReach);
    }
}

void SliceRenderer::Render(const graphics::Image& source, const ScopeSettings& settings,
                           graphics::Image& destination)
{
    Render(source,
           KaleidoscopeLayout(settings.sliceCount, settings.startAngle, destination.Width(),
                              source.Width()),
           destination);
}

void SliceRenderer::Render(const graphics::Image& source, const KaleidoscopeLayout& kaleidoscope,
                           graphics::Image& destination)
{
    const int w = destination.Width();
    const Layout layout(kaleidoscope, graphics::Matrix());
    if (m_scratch.Width() != w || m_scratch.Height() != destination.Height())
        m_scratch = graphics::Image(w, destination.Height());

    // Each method paints the whole destination, white under the slices. The
    // mirrors are laid as whole-image flips, exact and far cheaper than
    // laying every copy through its clip again.
    graphics::Context g(destination);
    switch (kaleidoscope.GetMethod())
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

void SliceRenderer::RenderEveryCopy(const graphics::Image& source,
                                    const KaleidoscopeLayout& kaleidoscope,
                                    graphics::Image& destination) const
{
    graphics::Context g(destination);
    g.Clear(White);
    g.SetImagePath(m_imagePath);
    for (const KaleidoscopeLayout::Placement& mirror : kaleidoscope.Mirrors())
        DrawPairs(g, source, Layout(kaleidoscope, mirror.matrix));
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
