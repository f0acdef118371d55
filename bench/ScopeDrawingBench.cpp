// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing on the kaleidoscope: the cost of one mouse move, folded into the
// wedge and added to the drawing, for few and many slices. The fold finds
// the slice from the angle, so the cost must not grow with the slice count;
// the rebuild of the kaleidoscope, once per frame, is measured on its own
// (BM_ScopeRebuild), and the same move on the canvas is BM_StrokeSegment.
//
// Run under a display: xvfb-run -a build/bench/mandoro_bench
//     --benchmark_filter=ScopeMove

#include "drawing/Document.h"
#include "drawing/Drawing.h"
#include "kaleidoscope/Scope.h"
#include "kaleidoscope/ScopePen.h"
#include "kaleidoscope/WedgeFold.h"
#include "render/CanvasRasters.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <cmath>
#include <vector>

namespace
{

constexpr int Size = 300;

// The moves go round a circle of radius 100 a degree at a time, as a hand
// drawing a ring does: with many slices one move in a few crosses an edge.
WedgeFold::Point MoveAt(int i)
{
    const double a = (i % 360) * M_PI / 180;
    return {150 + 100 * std::cos(a), 150 + 100 * std::sin(a)};
}

wxMouseEvent Mouse(wxEventType type, wxWindow* window, WedgeFold::Point p)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.m_x = static_cast<int>(std::lround(p.x));
    event.m_y = static_cast<int>(std::lround(p.y));
    event.m_leftDown = type != wxEVT_LEFT_UP;
    return event;
}

// A motion event on the real view, handled as under the mouse: the fold and
// the segment added to the drawing (and drawn on its canvas image).
void BM_ScopeMove(benchmark::State& state)
{
    const int slices = static_cast<int>(state.range(0));
    // A red pen 4 pixels wide, the wedge straight up.
    Document document(Size);
    document.SetSliceCount(slices);
    const Drawing& drawing = document.GetDrawing();
    const CanvasRasters rasters(drawing);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* scope = new Scope(frame, wxID_ANY, document, wxDefaultPosition, wxSize(Size, Size), 0);
    scope->EnableDrawing();
    scope->Rebuild(rasters.Image());
    frame->SetClientSize(Size, Size);
    scope->SetSize(Size, Size);
    // The press captures the mouse, which only a window on screen can.
    frame->Show();
    for (int i = 0; i < 50 && !frame->IsShownOnScreen(); ++i)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    wxTheApp->Yield(true);

    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, scope, MoveAt(0));
    scope->GetEventHandler()->ProcessEvent(down);
    int i = 1;
    for (auto _ : state)
    {
        wxMouseEvent motion = Mouse(wxEVT_MOTION, scope, MoveAt(i++));
        scope->GetEventHandler()->ProcessEvent(motion);
    }
    wxMouseEvent up = Mouse(wxEVT_LEFT_UP, scope, MoveAt(i));
    scope->GetEventHandler()->ProcessEvent(up);
    state.counters["points"] = benchmark::Counter(
        double(drawing.Strokes().empty() ? 0 : drawing.Strokes().back().points.size()) / i);
    frame->Destroy();
    wxTheApp->Yield(true);
}

// The fold alone: the segment of one move, split at the slice edges it
// crosses and folded into the wedge.
void BM_ScopeMoveFoldOnly(benchmark::State& state)
{
    const WedgeFold fold(static_cast<int>(state.range(0)), 270, Size, Size);
    std::vector<WedgeFold::Point> out;
    out.reserve(64);
    int i = 0;
    for (auto _ : state)
    {
        out.clear();
        fold.FoldSegment(MoveAt(i), MoveAt(i + 1), out);
        benchmark::DoNotOptimize(out.data());
        ++i;
    }
}

} // namespace

BENCHMARK(BM_ScopeMove)->ArgName("slices")->Arg(4)->Arg(16)->Arg(36)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScopeMoveFoldOnly)
    ->ArgName("slices")
    ->Arg(4)
    ->Arg(16)
    ->Arg(36)
    ->Unit(benchmark::kMicrosecond);
