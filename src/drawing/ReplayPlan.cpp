// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/ReplayPlan.h"

#include "drawing/Drawing.h"

#include <algorithm>

ReplayPlan::ReplayPlan(const Drawing& drawing)
    : ReplayPlan(drawing, [](const Drawing::Stroke&, size_t) { return true; })
{
}

ReplayPlan::ReplayPlan(const Drawing& drawing, const Shows& shows)
{
    const auto& strokes = drawing.Strokes();
    const size_t visible = drawing.VisibleStrokeCount();
    // For each point that shows, the drawing as it stands right after it.
    std::vector<Frame> after;
    for (size_t s = 0; s < visible; ++s)
        for (size_t i = 0; i < strokes[s].points.size(); ++i)
            if (shows(strokes[s], i))
            {
                if (i + 1 < strokes[s].points.size())
                    after.push_back({s, i + 1, StepMs});
                else
                    after.push_back({s + 1, 0, StepMs});
            }

    const size_t total = after.size();
    const size_t steps = std::clamp<size_t>(total, 1, MaxSteps);
    m_frames.push_back({0, 0, StepMs});
    for (size_t step = 1; step < steps; ++step)
    {
        // An even share of the points that show by this step: as there are
        // no more steps than such points, every step adds at least one, and
        // all but the last step leave some for it.
        const size_t shown = (step * total + steps - 1) / steps;
        m_frames.push_back(after[shown - 1]);
    }
    // Whatever comes after the last point that shows adds nothing to see.
    m_frames.push_back({visible, 0, HoldMs});
}

std::vector<int> ReplayPlan::Delays() const
{
    std::vector<int> delays;
    for (const Frame& frame : m_frames)
        delays.push_back(frame.delayMs);
    return delays;
}
