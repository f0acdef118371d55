// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Drawing.h"

#include <cstddef>
#include <functional>
#include <vector>

// How a drawing plays back as it was made: first the background alone, then
// the strokes coming in the order they were drawn, point by point, a few
// frames a second, and at last the finished picture held a while. The points
// that show are shared out evenly among the frames, so that a drawing of a
// few strokes shows them being drawn and one of hundreds adds several a
// frame, and the playback never runs longer than MaxSteps frames whatever
// was drawn. A point that shows nothing (ink outside what the kaleidoscope
// shows) takes no frame of its own: every frame shows something new. A
// hidden last stroke is not part of it.
class ReplayPlan
{
public:
    static constexpr int StepMs = 200;
    static constexpr int MaxSteps = 50;
    static constexpr int HoldMs = 2000;

    // What one frame shows: so many visible strokes whole and so many points
    // of the next (as StrokeRenderer::Render takes them), and for how long.
    struct Frame
    {
        size_t strokes;
        size_t points;
        int delayMs;
    };

    // Whether the stroke's point (its segment from the point before, or the
    // dot the stroke starts with) changes the picture the replay shows.
    using Shows = std::function<bool(const Drawing::Stroke& stroke, size_t point)>;

    // Every point shows.
    explicit ReplayPlan(const Drawing& drawing);
    ReplayPlan(const Drawing& drawing, const Shows& shows);

    // At least two: the background, and the finished picture last (the
    // same picture for a drawing without strokes).
    const std::vector<Frame>& Frames() const { return m_frames; }
    // How long each frame shows, in order.
    std::vector<int> Delays() const;

private:
    std::vector<Frame> m_frames;
};
