// SPDX-License-Identifier: GPL-3.0-or-later

#include "scope/SliceRenderer.h"

#include "graphics/Context.h"
#include "graphics/Image.h"
#include "graphics/Matrix.h"

#include <wx/bitmap.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr graphics::Argb White = 0xFFFFFFFF;
constexpr graphics::Argb Transparent = 0x00000000;
// Pulls the pairs back a tenth of a degree where they would otherwise start
// exactly on the line the mirrors reflect about.
constexpr float SeamShift = 0.1f;

// Turns about (cx, cy) instead of the origin: the centre is moved to the origin, stays put during
// the turn and is moved back.
graphics::Matrix RotationAbout(float degrees, float cx, float cy)
{
    graphics::Matrix m;
    m.Translate(-cx, -cy);
    m.Rotate(degrees);
    m.Translate(cx, cy);
    return m;
}
} // namespace

SliceRenderer::SliceRenderer() = default;
SliceRenderer::~SliceRenderer() = default;

// The offered counts that divide by 4 have slice edges on both the vertical and the horizontal
// centre line, so a quarter can be mirrored twice. 6, 10, 18 and 30 have them only on the vertical
// one, which allows a single mirroring at most.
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

// In degrees, added to the angle of each pair. With 8 slices of 45 degrees, a pair centred on 270
// would cover 225 to 315; the offset of 45 moves it to 270 to 360, the quarter that is then
// mirrored.
float SliceRenderer::RotationOffset(int sliceCount, int startAngle)
{
    const float sweep = static_cast<float>(360.0 / sliceCount);
    const float base = static_cast<float>(270 - startAngle);
    // The exact comparisons below work because the sweep of each offered count fits a float
    // exactly, such as 22.5 for 16. r takes the sign of base, negative for start angles above 270,
    // hence the fabs.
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
        // With 6 slices and start angle 240, r is 30, half the sweep of 60, so the offset is 59.9;
        // at 250, r is 20 and it stays 60.
        if (r == 0.0f || std::fabs(r / sweep) == 0.5f)
            offset = sweep - SeamShift;
        break;
    default:
        break;
    }
    return offset;
}

void SliceRenderer::Render(const wxBitmap& source, wxBitmap* destination, int sliceCount,
                           int startAngle)
{
    m_source.AssignOpaque(source);
    RenderAgain(destination, sliceCount, startAngle);
}

// Needs an earlier Render, which fills m_source. DrawPair and DrawPairs read the fields set here,
// so they have to be set before any drawing.
void SliceRenderer::RenderAgain(wxBitmap* destination, int sliceCount, int startAngle)
{
    const graphics::Image& s = m_source;

    m_sliceCount = sliceCount;
    m_startAngle = startAngle;
    m_destination = destination;
    m_sweep = static_cast<float>(360.0 / sliceCount);
    m_width = destination->GetWidth();
    m_height = destination->GetHeight();
    m_cx = m_width * 0.5f;
    m_cy = m_height * 0.5f;
    m_baseRotation = static_cast<float>(270 - startAngle);
    m_rotationOffset = RotationOffset(sliceCount, startAngle);

    m_wedgePath.Reset();
    m_wedgePath.AddPie(0, 0, m_width, m_height, static_cast<float>(startAngle), m_sweep);
    if (m_scratch.Width() != m_width || m_scratch.Height() != m_height)
        m_scratch = graphics::Image(m_width, m_height);

    // Each method paints the whole destination, white under the slices.
    graphics::Context g(*m_destination);
    switch (MethodFor(sliceCount))
    {
    case Method::Full:
        RenderFull(g, s);
        break;
    case Method::Half:
        RenderHalf(g, s);
        break;
    case Method::Quarter:
        RenderQuarter(g, s);
        break;
    }
}

// Lays two copies that meet along the wedge's start edge, at 270 + m_rotationOffset + x degrees:
// the plain one clockwise of it, the mirrored one on the other side. The clip is set after each
// transform because the path is in source coordinates.
void SliceRenderer::DrawPair(graphics::Context& g, const graphics::Image& source, float x)
{
    g.SetTransform(RotationAbout(m_rotationOffset + m_baseRotation + x, m_cx, m_cy));
    g.SetClip(m_wedgePath);
    g.DrawImage(source, 0, 0);

    // Mirror about the vertical centre line first, then rotate.
    g.SetTransform(RotationAbout(m_rotationOffset - m_baseRotation + x, m_cx, m_cy));
    // These act on a point in reverse order: x becomes -x, then m_width - x, and only then is it
    // turned.
    g.TranslateTransform(m_width, 0);
    g.ScaleTransform(-1, 1);
    g.SetClip(m_wedgePath);
    g.DrawImage(source, 0, 0);
}

// Steps by the two slices of a pair: 12 slices with limit 90 give pairs at 0 and 60. With 4 slices
// the first step already reaches 180, so one pair is drawn.
void SliceRenderer::DrawPairs(graphics::Context& g, const graphics::Image& source, float limit)
{
    float x = 0;
    do
    {
        DrawPair(g, source, x);
        x = x + 2 * m_sweep;
    } while (x < limit);
}

void SliceRenderer::DrawPairsOnScratch(const graphics::Image& source, float limit)
{
    graphics::Context ga(m_scratch);
    // The scratch image is kept between renders, so the last picture has to go first. Its empty
    // parts must be transparent, or they would hide slices when it is laid over its own mirror
    // image.
    ga.Clear(Transparent);
    ga.SetImagePath(m_imagePath);
    DrawPairs(ga, source, limit);
}

void SliceRenderer::RenderFull(graphics::Context& g, const graphics::Image& source)
{
    // Straight onto the white destination: source-over is associative, so
    // this is the slices laid into a transparent image and that laid over
    // white, less one image to clear and one pass over every pixel.
    g.Clear(White);
    g.SetImagePath(m_imagePath);
    DrawPairs(g, source, 360);
}

// For 18 slices, the pairs at 0, 40, 80, 120 and 160 cover 200 degrees clockwise from the top: the
// right half and one slice more.
void SliceRenderer::RenderHalf(graphics::Context& g, const graphics::Image& source)
{
    DrawPairsOnScratch(source, 180);
    g.ClearAndDrawImageAndMirror(White, m_scratch);
}

void SliceRenderer::RenderQuarter(graphics::Context& g, const graphics::Image& source)
{
    DrawPairsOnScratch(source, 90);
    // Completes the half from the quarter, so it has to come before the last mirroring. The
    // context that drew on the scratch image ended with DrawPairsOnScratch.
    m_scratch.OverlayMirrorTopBottom();
    g.ClearAndDrawImageAndMirror(White, m_scratch);
}
