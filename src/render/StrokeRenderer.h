// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Drawing.h"

#include <cstddef>

namespace graphics
{
class Context;
class Image;
} // namespace graphics

// Draws a drawing's strokes and background at any scale. Every image of the
// drawing is made through these, the kept ones and the outputs alike, so that
// they all come out the same, pixel for pixel.
namespace StrokeRenderer
{
// Draws the drawing scale times its size into the top left of the target,
// over whatever it holds: the background, then each visible stroke on a
// transparent layer of its own laid over it.
void Render(const Drawing& drawing, graphics::Image& target, double scale);
// The same as the drawing stood while it was being made: that many of the
// visible strokes whole, then that many points of the next one, as the mouse
// laid them. Counts beyond what is visible draw it all.
void Render(const Drawing& drawing, graphics::Image& target, double scale, size_t strokes,
            size_t points = 0);

// The background at the scale, over a target that holds nothing yet.
void DrawBackground(graphics::Context& g, const Drawing& drawing, double scale);
// The segment of the stroke that ends at its point i, onto its layer, whose
// top left corner lies at (left, top) of the drawing scaled; size is the
// drawing's, whose disc clips it.
void DrawSegment(graphics::Image& layer, double scale, int size, const Drawing::Stroke& stroke,
                 size_t i, int left = 0, int top = 0);
// The stroke's first segments, up to its point count, onto a transparent
// layer of their own, laid over g, whose target is width x height.
void DrawStroke(graphics::Context& g, int width, int height, double scale, int size,
                const Drawing::Stroke& stroke, size_t points);
} // namespace StrokeRenderer
