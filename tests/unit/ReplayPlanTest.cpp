// SPDX-License-Identifier: GPL-3.0-or-later

// The replay's frames: what each shows of the drawing and for how long.

#include "drawing/ReplayPlan.h"
#include "drawing/Drawing.h"
#include "graphics/Image.h"
#include "kaleidoscope/ShownArea.h"
#include "kaleidoscope/SliceRenderer.h"
#include "render/StrokeRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

namespace
{
constexpr int ViewSize = 300;

// The kaleidoscope as a replay frame shows it, inside the circle the border
// leaves open.
std::vector<std::uint32_t> ViewOf(const Drawing& drawing, const ReplayPlan::Frame& frame,
                                  const ScopeSettings& settings)
{
    graphics::Image canvas(drawing.Size(), drawing.Size());
    StrokeRenderer::Render(drawing, canvas, 1, frame.strokes, frame.points);
    graphics::Image view(ViewSize, ViewSize);
    SliceRenderer().Render(canvas, settings, view);
    std::vector<std::uint32_t> pixels;
    const double c = ViewSize / 2.0, r = c - 2;
    for (int y = 0; y < ViewSize; ++y)
        for (int x = 0; x < ViewSize; ++x)
            if (std::hypot(x + 0.5 - c, y + 0.5 - c) <= r)
                pixels.push_back(view.Row(y)[x]);
    return pixels;
}

struct Line
{
    Drawing::Point from, to;
};
} // namespace

// Ink where the kaleidoscope does not look takes no frame: every frame shows
// something the one before did not, and the strokes that do show still come
// in evenly.
TEST(ReplayPlanTest, EveryFrameShowsSomethingNew)
{
    // Four slices at 270: the view shows the canvas's upper right quarter.
    const ScopeSettings settings(4, 270);
    const Line outside1{{40, 200}, {120, 260}}, outside2{{60, 160}, {20, 220}};
    const Line inside1{{170, 60}, {250, 120}}, inside2{{200, 40}, {230, 130}};
    // From the lower left into the upper right quarter and out of the circle.
    const Line across{{60, 240}, {280, 20}};
    const struct
    {
        const char* name;
        std::vector<Line> strokes;
        float width;
        bool inView;
    } cases[] = {
        {"strokes outside before and between",
         {outside1, outside2, inside1, outside1, inside2},
         6,
         true},
        {"a stroke that comes into view and leaves it", {across, inside1}, 4, true},
        {"nothing in view", {outside1, outside2}, 6, false},
        {"a thin pen", {outside2, inside1, outside1}, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drawing drawing(ViewSize);
        for (const Line& line : c.strokes)
        {
            // Forty points a stroke, as a slow hand lays them.
            drawing.BeginStroke(c.width, 0xFF000000, line.from);
            for (int i = 1; i < 40; ++i)
                drawing.AddPoint({line.from.x + (line.to.x - line.from.x) * float(i) / 39,
                                  line.from.y + (line.to.y - line.from.y) * float(i) / 39});
            drawing.EndStroke();
        }
        const ShownArea shown(settings.sliceCount, settings.startAngle, ViewSize, drawing.Size());
        const ReplayPlan plan(drawing, [&](const Drawing::Stroke& stroke, size_t point) {
            return shown.ShowsPoint(stroke, point);
        });
        const auto& frames = plan.Frames();
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames.back().strokes, drawing.VisibleStrokeCount());
        EXPECT_EQ(frames.back().points, 0u);

        std::vector<std::vector<std::uint32_t>> views;
        for (const ReplayPlan::Frame& frame : frames)
            views.push_back(ViewOf(drawing, frame, settings));
        ASSERT_EQ(views.front() != views.back(), c.inView);
        if (!c.inView)
        {
            EXPECT_EQ(frames.size(), 2u) << "the background, held";
            continue;
        }
        for (size_t f = 1; f < frames.size(); ++f)
            EXPECT_TRUE(views[f] != views[f - 1]) << "frame " << f << " shows nothing new";

        // The points that show, shared out as evenly as they go.
        const auto showing = [&](const ReplayPlan::Frame& frame) {
            size_t n = 0;
            for (size_t s = 0; s <= frame.strokes && s < drawing.VisibleStrokeCount(); ++s)
            {
                const auto& stroke = drawing.Strokes()[s];
                const size_t points = s < frame.strokes ? stroke.points.size() : frame.points;
                for (size_t i = 0; i < points; ++i)
                    n += shown.ShowsPoint(stroke, i);
            }
            return n;
        };
        size_t least = SIZE_MAX, most = 0;
        for (size_t f = 1; f < frames.size(); ++f)
        {
            const size_t added = showing(frames[f]) - showing(frames[f - 1]);
            least = std::min(least, added);
            most = std::max(most, added);
        }
        EXPECT_GE(least, 1u);
        EXPECT_LE(most - least, 1u);
    }
}
