// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/CanvasRasters.h"

#include "graphics/Context.h"
#include "render/StrokeRenderer.h"

#include <algorithm>

// At one scale: the background with every stroke but the last, the last
// stroke alone on a transparent layer, and the two laid together.
struct CanvasRasters::Kept
{
    Kept(int scale, int side) : scale(scale), base(side, side), layer(side, side), image(side, side)
    {
    }
    int scale;
    graphics::Image base;
    graphics::Image layer;
    graphics::Image image;
    // What the base and the layer hold: the drawing as it stood after that
    // many clears and strokes begun, that many strokes, the last one on the
    // layer with that many of its points.
    unsigned long clears = 0;
    unsigned long strokesBegun = 0;
    size_t strokes = 0;
    size_t points = 0;
    // The drawing's revision the image was laid together at.
    unsigned long revision = 0;
};

CanvasRasters::CanvasRasters(const Drawing& drawing) : m_drawing(drawing)
{
    // Drawing's listeners are told after it has changed; anyone asking for an
    // image before this one is told catches the kept scales up himself.
    m_connection = drawing.Listen([this](Drawing::Change change) { OnDrawingChanged(change); });
}

CanvasRasters::~CanvasRasters() = default;

void CanvasRasters::OnDrawingChanged(Drawing::Change change)
{
    if (change == Drawing::Change::StrokeEnded)
        return;
    // The ink goes onto every scale kept as it comes, one segment at a time;
    // the images are laid together only when asked for.
    for (const auto& kept : m_kept)
        CatchUp(*kept);
}

void CanvasRasters::Redraw(Kept& kept) const
{
    {
        graphics::Context g(kept.base);
        // Drawn over nothing, as Render draws it: a stretched picture's edge
        // pixels are partly transparent.
        g.Clear(0);
        StrokeRenderer::DrawBackground(g, m_drawing, kept.scale);
    }
    const auto& strokes = m_drawing.Strokes();
    const int side = kept.base.Width();
    if (strokes.size() > 1)
    {
        graphics::Context g(kept.base);
        for (size_t s = 0; s + 1 < strokes.size(); ++s)
            StrokeRenderer::DrawStroke(g, side, side, kept.scale, m_drawing.Size(), strokes[s],
                                       strokes[s].points.size());
    }
    graphics::Context(kept.layer).Clear(0);
    kept.clears = m_drawing.Clears();
    kept.strokesBegun = m_drawing.StrokesBegun();
    kept.strokes = strokes.size();
    kept.points = 0;
    // The same steps as the last stroke took when it came, so that the layer
    // goes on exactly as a replay would draw it.
    CatchUp(kept);
}

void CanvasRasters::CatchUp(Kept& kept) const
{
    if (kept.clears != m_drawing.Clears())
    {
        Redraw(kept);
        return;
    }
    const auto& strokes = m_drawing.Strokes();
    if (kept.strokesBegun != m_drawing.StrokesBegun())
    {
        // One stroke begun since the last look, either after the last one,
        // which then stays for good, or in the place of a hidden last one.
        // Anything more is drawn again whole.
        const bool one = m_drawing.StrokesBegun() - kept.strokesBegun == 1;
        const bool replacedHidden = one && strokes.size() == kept.strokes;
        const bool appended =
            one && strokes.size() == kept.strokes + 1 &&
            (kept.strokes == 0 || kept.points == strokes[kept.strokes - 1].points.size());
        if (!appended && !replacedHidden)
        {
            Redraw(kept);
            return;
        }
        if (appended && kept.strokes > 0)
            graphics::Context(kept.base).DrawImage(kept.layer, 0, 0);
        graphics::Context(kept.layer).Clear(0);
        kept.strokesBegun = m_drawing.StrokesBegun();
        kept.strokes = strokes.size();
        kept.points = 0;
    }
    if (strokes.empty())
        return;
    const Drawing::Stroke& last = strokes.back();
    for (; kept.points < last.points.size(); ++kept.points)
        StrokeRenderer::DrawSegment(kept.layer, kept.scale, m_drawing.Size(), last, kept.points);
}

void CanvasRasters::Compose(Kept& kept) const
{
    // The base is opaque: drawn over, it replaces every pixel.
    graphics::Context g(kept.image);
    g.DrawImage(kept.base, 0, 0);
    if (!m_drawing.IsUndone())
        g.DrawImage(kept.layer, 0, 0);
    kept.revision = m_drawing.Revision();
}

const graphics::Image& CanvasRasters::ImageAt(int scale) const
{
    scale = std::max(scale, 1);
    auto found = std::find_if(m_kept.begin(), m_kept.end(),
                              [scale](const auto& kept) { return kept->scale == scale; });
    if (found == m_kept.end())
    {
        auto kept = std::make_unique<Kept>(scale, m_drawing.Size() * scale);
        Redraw(*kept);
        Compose(*kept);
        m_kept.push_back(std::move(kept));
        return m_kept.back()->image;
    }
    Kept& kept = **found;
    CatchUp(kept);
    if (kept.revision != m_drawing.Revision())
        Compose(kept);
    return kept.image;
}
