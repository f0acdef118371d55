// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Drawing.h"
#include "graphics/Argb.h"
#include "kaleidoscope/WedgeFold.h"

#include <optional>
#include <vector>

// Turns the mouse on the kaleidoscope view into strokes of the drawing: each
// point folded into the master wedge, each segment split where it crosses
// from one slice into another. Only the circle is drawn on: a drag that
// leaves it lifts the pen at the edge, and one that comes back in puts it
// down there again, a new part of the same stroke, so that nothing is drawn
// across what the mouse went round and one Undo takes the whole drag. Knows
// no window, so that it runs in the tests and the benchmarks as it runs
// under the mouse.
class ScopePen
{
public:
    struct Pen
    {
        // In canvas pixels.
        float width;
        graphics::Argb color;
    };

    // The drawing must outlive the pen.
    explicit ScopePen(Drawing& drawing);

    // The kaleidoscope the view shows; the points that come after are folded
    // for it. Cheap when nothing changed.
    void SetLayout(int sliceCount, int startAngle, int viewSize);

    // A press at a view point: the stroke starts there if it is inside the
    // circle.
    void Press(WedgeFold::Point view, Pen pen);
    // The mouse moved on with the button down.
    void MoveTo(WedgeFold::Point view);
    // The button came up; the point is where.
    void Release(WedgeFold::Point view);
    // The mouse was taken from us: the stroke ends where it got to.
    void Cancel();

    bool IsDown() const { return m_down; }

private:
    void EndStroke();

    Drawing& m_drawing;
    std::optional<WedgeFold> m_fold;
    int m_sliceCount = 0, m_startAngle = 0, m_viewSize = 0;
    bool m_down = false;
    // This drag has begun a stroke of the drawing.
    bool m_inStroke = false;
    // The pen touches: the last point given lies inside the circle.
    bool m_touching = false;
    Pen m_pen{1, 0};
    WedgeFold::Point m_last{0, 0};
    // Reused between moves, so that a move allocates nothing.
    std::vector<WedgeFold::Point> m_folded;
};
