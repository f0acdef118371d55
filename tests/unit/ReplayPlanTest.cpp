// SPDX-License-Identifier: GPL-3.0-or-later

// The replay's frames: what each shows of the drawing and for how long.

#include "drawing/ReplayPlan.h"
#include "drawing/Drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace
{

constexpr int Size = 100;

// Strokes of the given numbers of points, each along its own row.
void DrawStrokes(Drawing& drawing, const std::vector<size_t>& pointCounts)
{
    for (size_t s = 0; s < pointCounts.size(); ++s)
    {
        const float y = 10.0f + float(s % 80);
        drawing.BeginStroke(2, 0xFF000000, {10, y});
        for (size_t i = 1; i < pointCounts[s]; ++i)
            drawing.AddPoint({10.0f + float(i % 80), y});
        drawing.EndStroke();
    }
}

// The points a frame shows, over all strokes.
size_t PointsShown(const Drawing& drawing, const ReplayPlan::Frame& frame)
{
    size_t n = frame.points;
    for (size_t s = 0; s < frame.strokes; ++s)
        n += drawing.Strokes()[s].points.size();
    return n;
}

} // namespace

TEST(ReplayPlanTest, StartsBareAddsTheStrokesInOrderAndHoldsTheEnd)
{
    const struct
    {
        const char* name;
        std::vector<size_t> strokes;
        bool undoLast;
        // Frames, and the points each one adds (for the plans that add them
        // one by one, or evenly).
        size_t frames;
    } cases[] = {
        {"empty drawing", {}, false, 2},
        {"one click", {1}, false, 2},
        {"a few short strokes, point by point", {3, 1, 5}, false, 10},
        {"just as many points as steps", {25, 25}, false, 51},
        {"one long stroke", {400}, false, 51},
        {"hundreds of strokes, several a frame", std::vector<size_t>(500, 4), false, 51},
        {"the undone last stroke left out", {3, 1, 300}, true, 5},
        {"only stroke undone", {7}, true, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drawing drawing(Size);
        DrawStrokes(drawing, c.strokes);
        if (c.undoLast)
            drawing.Undo();
        const ReplayPlan plan(drawing);
        const auto& frames = plan.Frames();
        ASSERT_EQ(frames.size(), c.frames);

        // The background alone, then the finished picture last, held.
        EXPECT_EQ(frames.front().strokes, 0u);
        EXPECT_EQ(frames.front().points, 0u);
        EXPECT_EQ(frames.back().strokes, drawing.VisibleStrokeCount());
        EXPECT_EQ(frames.back().points, 0u);
        const std::vector<int> delays = plan.Delays();
        ASSERT_EQ(delays.size(), frames.size());
        EXPECT_EQ(delays.back(), 2000);
        // A few frames a second, all alike, for up to ten seconds whatever
        // was drawn.
        for (size_t f = 0; f + 1 < delays.size(); ++f)
        {
            EXPECT_EQ(delays[f], delays[0]) << "frame " << f;
            EXPECT_GE(delays[f], 100) << "frame " << f;
            EXPECT_LE(delays[f], 500) << "frame " << f;
        }
        const int drawingMs = std::accumulate(delays.begin(), delays.end() - 1, 0);
        EXPECT_LE(drawingMs, 10000);

        // Every frame adds to the one before, and as evenly as points go:
        // the shares differ by at most one point.
        size_t least = SIZE_MAX, most = 0;
        for (size_t f = 1; f < frames.size(); ++f)
        {
            SCOPED_TRACE("frame " + std::to_string(f));
            // The points counted stay within their stroke: a stroke shown
            // whole is counted as a stroke.
            if (frames[f].strokes < drawing.VisibleStrokeCount())
            {
                EXPECT_LT(frames[f].points, drawing.Strokes()[frames[f].strokes].points.size());
            }
            const size_t added =
                PointsShown(drawing, frames[f]) - PointsShown(drawing, frames[f - 1]);
            least = std::min(least, added);
            most = std::max(most, added);
        }
        if (drawing.VisibleStrokeCount() > 0)
        {
            EXPECT_GE(least, 1u);
            EXPECT_LE(most - least, 1u);
        }
    }
}
