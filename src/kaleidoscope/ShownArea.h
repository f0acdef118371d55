// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Drawing.h"
#include "kaleidoscope/WedgeFold.h"

#include <cstddef>
#include <vector>

// The canvas pixels the kaleidoscope view shows for one slice count and
// start angle: ink anywhere else changes nothing on screen. Each pixel of
// the view is folded back to the canvas point it shows, so the area holds
// the wedge and whatever else the renderer's pairs and mirrors lay out.
class ShownArea
{
public:
    // The view is viewSize pixels square and shows a canvas canvasSize
    // pixels square.
    ShownArea(int sliceCount, int startAngle, int viewSize, int canvasSize);

    // Whether the canvas pixel is shown; none outside the canvas is.
    bool Shows(int x, int y) const;

    // Whether a pen of the width from one canvas point to the other (a dot
    // where they are one) covers the middle of a shown pixel: a brush of
    // its rim alone may stay below what a view or an animation's palette
    // tells apart.
    bool Touches(WedgeFold::Point from, WedgeFold::Point to, double width) const;

    // Whether the stroke's point changes the view: its segment from the
    // point before, or the dot each of the stroke's parts starts with.
    bool ShowsPoint(const Drawing::Stroke& stroke, size_t point) const;

private:
    int m_size;
    std::vector<unsigned char> m_shown;
};
