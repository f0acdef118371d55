// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/ReplayPlan.h"

#include "drawing/Drawing.h"

#include <algorithm>

ReplayPlan::ReplayPlan(const Drawing& drawing)
{
    const auto& strokes = drawing.Strokes();
    const size_t visible = drawing.VisibleStrokeCount();
    size_t total = 0;
    for (size_t s = 0; s < visible; ++s)
        total += strokes[s].points.size();

    const size_t steps = std::clamp<size_t>(total, 1, MaxSteps);
    m_frames.push_back({0, 0, StepMs});
    // The stroke the next frame ends in, and the points before it.
    size_t stroke = 0, before = 0;
    for (size_t step = 1; step <= steps; ++step)
    {
        // An even share of the points by this step: as there are no more
        // steps than points, every step adds at least one.
        const size_t shown = (step * total + steps - 1) / steps;
        while (stroke < visible && before + strokes[stroke].points.size() <= shown)
            before += strokes[stroke++].points.size();
        m_frames.push_back({stroke, shown - before, step == steps ? HoldMs : StepMs});
    }
}

std::vector<int> ReplayPlan::Delays() const
{
    std::vector<int> delays;
    for (const Frame& frame : m_frames)
        delays.push_back(frame.delayMs);
    return delays;
}
