// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/StrokeRenderer.h"

#include "graphics/Context.h"
#include "graphics/Image.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"
#include "graphics/Pen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// The picture stretched to side x side at the top left, nearest pixel, the
// way the toolkit's default rescale picks them (in 16.16 fixed point). In
// bands, so that a large target costs no second copy of itself.
void DrawStretched(graphics::Context& g, const graphics::Image& picture, int side)
{
    constexpr int BandRows = 256;
    const long long xStep = (static_cast<long long>(picture.Width()) << 16) / side;
    const long long yStep = (static_cast<long long>(picture.Height()) << 16) / side;
    std::vector<int> columns(static_cast<size_t>(side));
    for (int x = 0; x < side; ++x)
        columns[size_t(x)] = std::min(picture.Width() - 1, int((x * xStep) >> 16));
    for (int top = 0; top < side; top += BandRows)
    {
        graphics::Image band(side, std::min(BandRows, side - top));
        for (int y = 0; y < band.Height(); ++y)
        {
            const std::uint32_t* from =
                picture.Row(std::min(picture.Height() - 1, int(((top + y) * yStep) >> 16)));
            std::uint32_t* to = band.Row(y);
            for (int x = 0; x < side; ++x)
                to[x] = from[columns[size_t(x)]];
        }
        band.MarkDirty();
        g.DrawImage(band, 0, top);
    }
}
} // namespace

namespace StrokeRenderer
{

void DrawBackground(graphics::Context& g, const Drawing& drawing, double scale)
{
    const int size = drawing.Size();
    if (const graphics::Image* picture = drawing.Picture())
    {
        if (scale == 1)
            g.DrawImage(*picture, 0, 0);
        else if (drawing.LargePicture() && scale > 1)
            DrawStretched(g, *drawing.LargePicture(), int(std::lround(size * scale)));
        else
            g.DrawImageRect(*picture, 0, 0, float(size * scale), float(size * scale));
    }
    else
    {
        graphics::Path box;
        box.AddRectangle(0, 0, int(std::ceil(size * scale)), int(std::ceil(size * scale)));
        g.FillPath(box, drawing.GetBackgroundColor());
    }
}

void DrawSegment(graphics::Image& layer, double scale, int size, const Drawing::Stroke& stroke,
                 size_t i, int left, int top)
{
    graphics::Context g(layer);
    g.SetSmoothing(graphics::Smoothing::HighQuality);
    if (scale != 1 || left != 0 || top != 0)
        g.SetTransform(graphics::Matrix::Scaling(scale, scale) *
                       graphics::Matrix::Translation(-left, -top));

    graphics::Path disc;
    disc.AddEllipse(0, 0, size, size);
    g.SetClip(disc);

    const Drawing::Point to = stroke.points[i];
    const Drawing::Point from = stroke.StartsPart(i) ? to : stroke.points[i - 1];
    g.DrawLine(graphics::Pen(stroke.color, stroke.width), from.x, from.y, to.x, to.y);
    // The dot gives every stroke round ends and round joints. The line
    // keeps flat caps: round ones would put two overlapping caps on every
    // joint, their anti-aliased rims adding up, while the dot covers each
    // joint once; and a press that never moves still leaves its mark.
    const float d = stroke.width;
    g.FillEllipse(to.x - d / 2, to.y - d / 2, d, d, stroke.color);
}

void DrawStroke(graphics::Context& g, int width, int height, double scale, int size,
                const Drawing::Stroke& stroke, size_t points)
{
    if (points == 0)
        return;
    // The layer covers only the box the stroke reaches, moved by whole
    // pixels, which draws the same pixels: at print sizes a layer the size
    // of the target for every stroke costs many times the strokes.
    float left = stroke.points[0].x, right = left, top = stroke.points[0].y, bottom = top;
    for (size_t i = 1; i < points; ++i)
    {
        left = std::min(left, stroke.points[i].x);
        right = std::max(right, stroke.points[i].x);
        top = std::min(top, stroke.points[i].y);
        bottom = std::max(bottom, stroke.points[i].y);
    }
    // Half the pen and the pixels its smoothed rim touches.
    const double reach = stroke.width / 2.0 + 2;
    const int x0 = std::max(0, int(std::floor((left - reach) * scale)));
    const int y0 = std::max(0, int(std::floor((top - reach) * scale)));
    const int x1 = std::min(width, int(std::ceil((right + reach) * scale)));
    const int y1 = std::min(height, int(std::ceil((bottom + reach) * scale)));
    if (x1 <= x0 || y1 <= y0)
        return;
    graphics::Image layer(x1 - x0, y1 - y0);
    for (size_t i = 0; i < points; ++i)
        DrawSegment(layer, scale, size, stroke, i, x0, y0);
    g.DrawImage(layer, x0, y0);
}

void Render(const Drawing& drawing, graphics::Image& target, double scale)
{
    Render(drawing, target, scale, drawing.VisibleStrokeCount());
}

void Render(const Drawing& drawing, graphics::Image& target, double scale, size_t strokes,
            size_t points)
{
    graphics::Context g(target);
    DrawBackground(g, drawing, scale);
    const size_t visible = drawing.VisibleStrokeCount();
    if (strokes >= visible)
    {
        strokes = visible;
        points = 0;
    }
    const auto& all = drawing.Strokes();
    for (size_t s = 0; s < strokes + (points > 0 ? 1 : 0); ++s)
    {
        const Drawing::Stroke& stroke = all[s];
        DrawStroke(g, target.Width(), target.Height(), scale, drawing.Size(), stroke,
                   s < strokes ? stroke.points.size() : std::min(points, stroke.points.size()));
    }
}

} // namespace StrokeRenderer
