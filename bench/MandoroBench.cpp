// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the kaleidoscope rebuild, the stroke, painting and the
// Rotation slider's auto-rotation step, with the least work any 300 x 300
// kaleidoscope can cost measured in the same run: a gather of the image
// through a precomputed index table (and the same at 600 x 600, for the views
// on a desktop scaled to 200 %). Each rebuild is also
// printed as a multiple of that floor ("x_floor"), in process CPU time, so that
// other work on the machine disturbs the ratio less. The same rebuilds drawn
// through Cairo's own image path show what the hand-written sampler saves;
// where GEGL is installed, its mirrors filter on the same image shows what a
// general-purpose library takes ("x_worst": times our slowest rebuild).
//
// Run under a display: xvfb-run -a build/bench/mandoro_bench

#include "BenchPictures.h"
#include "app/KaleidoscopeUpdater.h"
#include "canvas/Canvas.h"
#include "drawing/BackgroundPicture.h"
#include "drawing/Document.h"
#include "drawing/Drawing.h"
#include "graphics/Context.h"
#include "graphics/Image.h"
#include "graphics/Pen.h"
#include "kaleidoscope/Scope.h"
#include "kaleidoscope/SliceRenderer.h"
#include "render/CanvasRasters.h"
#include "widgets/QuietSlider.h"

#ifdef MANDORO_BENCH_GEGL
#include <gegl.h>
#endif

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wx/slider.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace
{

constexpr int Size = 300;
// The floor of each size measured (the view's, and the 200 % screen's).
std::map<int, double> g_floorSeconds;
// The last measured rebuild of each slice count (the trial runs that size the
// iteration count come first and are overwritten).
std::map<int, double> g_rebuildSeconds;

// CPU time of the whole process (GEGL may use helper threads): what the code
// costs, whatever else the machine runs.
double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// The floor: every destination pixel fetched from a precomputed source index,
// for a kaleidoscope of the given size.
void BM_GatherFloor(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const double half = size / 2.0;
    std::vector<std::uint32_t> source(size * size), destination(size * size);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<std::uint32_t>(i * 2654435761u);
    std::vector<std::int32_t> index(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // A mirrored, rotated wedge lookup, computed once.
            const double dx = x + 0.5 - half, dy = y + 0.5 - half;
            const double r = std::hypot(dx, dy);
            double a = std::fmod(std::atan2(dy, dx) * 180 / M_PI + 360, 22.5);
            if (static_cast<int>(std::atan2(dy, dx) * 180 / M_PI / 22.5) % 2)
                a = 22.5 - a;
            const double sa = (270 + a) * M_PI / 180;
            const int sx =
                std::min(size - 1, std::max(0, static_cast<int>(half + r * std::cos(sa))));
            const int sy =
                std::min(size - 1, std::max(0, static_cast<int>(half + r * std::sin(sa))));
            index[y * size + x] = r > half ? -1 : sy * size + sx;
        }
    double total = 0;
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        for (size_t i = 0; i < destination.size(); ++i)
        {
            const std::int32_t k = index[i];
            destination[i] = k < 0 ? 0xFFFFFFFFu : source[k];
        }
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
        total += CpuSeconds() - start;
    }
    g_floorSeconds[size] = total / static_cast<double>(state.iterations());
}

// Scope::Rebuild on a real Scope, as the kaleidoscope updater calls it.
void BM_ScopeRebuild(benchmark::State& state)
{
    const int slices = static_cast<int>(state.range(0));
    const graphics::Image source = graphics::Image::FromBitmap(bench::StrokeDrawing());
    Document document(Size);
    document.SetSliceCount(slices);
    document.SetRotation(1);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* scope = new Scope(frame, wxID_ANY, document, wxDefaultPosition, wxSize(Size, Size), 0);
    double total = 0;
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        scope->Rebuild(source);
        total += CpuSeconds() - start;
    }
    const double perIteration = total / static_cast<double>(state.iterations());
    if (g_floorSeconds[Size] > 0)
        state.counters["x_floor"] = perIteration / g_floorSeconds[Size];
    g_rebuildSeconds[slices] = perIteration;
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

// The same rebuilds with every slice drawn through Cairo's own image path
// instead of our sampler.
void BM_RebuildThroughCairo(benchmark::State& state)
{
    const int slices = static_cast<int>(state.range(0));
    const graphics::Image source = graphics::Image::FromBitmap(bench::StrokeDrawing());
    graphics::Image image(Size, Size);
    const ScopeSettings settings(slices, 271);
    SliceRenderer renderer;
    renderer.SetImagePath(graphics::ImagePath::Cairo);
    double total = 0;
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        renderer.Render(source, settings, image);
        total += CpuSeconds() - start;
    }
    if (g_floorSeconds[Size] > 0)
        state.counters["x_floor"] =
            total / static_cast<double>(state.iterations()) / g_floorSeconds[Size];
}

#ifdef MANDORO_BENCH_GEGL
// GEGL's mirrors filter, one thread, on the same image: the angle changes at
// every render, as in auto-rotation, so that nothing comes from a cache.
// Between its renders the slowest slice count of the rebuild rows is rebuilt
// again, on a real Scope as there: this machine's speed drifts from one row to
// the next, and only times taken side by side give a ratio ("x_worst") that
// does not drift with it.
void BM_GeglMirrors(benchmark::State& state)
{
    g_object_set(gegl_config(), "threads", 1, nullptr);
    const wxBitmap source = bench::StrokeDrawing();
    const wxImage picture = source.ConvertToImage();
    const graphics::Image sourceImage = graphics::Image::FromBitmap(source);
    const Babl* format = babl_format("R'G'B' u8");
    const GeglRectangle area = {0, 0, Size, Size};
    GeglBuffer* input = gegl_buffer_new(&area, format);
    gegl_buffer_set(input, &area, 0, format, picture.GetData(), GEGL_AUTO_ROWSTRIDE);
    GeglNode* graph = gegl_node_new();
    GeglNode* from =
        gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", input, nullptr);
    GeglNode* mirrors = gegl_node_new_child(graph, "operation", "gegl:mirrors", "n_segs", 8, "c_x",
                                            0.5, "c_y", 0.5, nullptr);
    gegl_node_link(from, mirrors);
    std::vector<unsigned char> output(Size * Size * 4);

    int worstSlices = 0;
    double worst = 0;
    for (const auto& rebuild : g_rebuildSeconds)
    {
        if (rebuild.second > worst)
        {
            worst = rebuild.second;
            worstSlices = rebuild.first;
        }
    }
    Document document(Size);
    if (worstSlices > 0)
        document.SetSliceCount(worstSlices);
    document.SetRotation(1);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* scope = new Scope(frame, wxID_ANY, document, wxDefaultPosition, wxSize(Size, Size), 0);
    constexpr int RebuildsPerRender = 10;

    double total = 0, ours = 0;
    int step = 0;
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        gegl_node_set(mirrors, "m_angle", static_cast<double>(step++ % 360), nullptr);
        gegl_node_blit(mirrors, 1.0, &area, babl_format("R'G'B'A u8"), output.data(),
                       GEGL_AUTO_ROWSTRIDE, GEGL_BLIT_DEFAULT);
        total += CpuSeconds() - start;
        benchmark::DoNotOptimize(output.data());
        if (worstSlices == 0)
            continue;
        state.PauseTiming();
        const double oursStart = CpuSeconds();
        for (int i = 0; i < RebuildsPerRender; ++i)
            scope->Rebuild(sourceImage);
        ours += (CpuSeconds() - oursStart) / RebuildsPerRender;
        state.ResumeTiming();
    }
    if (ours > 0)
    {
        state.counters["worst_slices"] = worstSlices;
        state.counters["worst_us"] = ours / static_cast<double>(state.iterations()) * 1e6;
        state.counters["x_worst"] = total / ours;
    }
    frame->Destroy();
    wxTheApp->ProcessIdle();
    g_object_unref(graph);
    g_object_unref(input);
}
#endif

// A shown main-window-like pair of canvas and scope for the mouse and paint
// benchmarks.
struct Views
{
    Document document{Size};
    Drawing& drawing = document.GetDrawing();
    CanvasRasters rasters{drawing};
    wxFrame* frame;
    Canvas* canvas;
    Scope* scope;
    std::unique_ptr<KaleidoscopeUpdater> updater;

    Views()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench");
        // As the main window sets them up.
        frame->SetOwnFont(frame->GetFont());
        frame->SetOwnForegroundColour(frame->GetForegroundColour());
        frame->SetOwnBackgroundColour(frame->GetBackgroundColour());
        canvas = new Canvas(frame, wxID_ANY, document, rasters, wxDefaultPosition,
                            wxSize(Size, Size), 0);
        canvas->SetBackgroundColour(*wxWHITE);
        scope = new Scope(frame, wxID_ANY, document, wxDefaultPosition, wxSize(Size, Size), 0);
        scope->SetBackgroundColour(*wxWHITE);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(canvas);
        row->Add(scope);
        frame->SetSizerAndFit(row);
        updater = std::make_unique<KaleidoscopeUpdater>(document, rasters, *scope);
        frame->Show();
        for (int i = 0; i < 50 && !frame->IsShownOnScreen(); ++i)
        {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        wxTheApp->Yield(true);
    }
    ~Views()
    {
        updater.reset();
        frame->Destroy();
        wxTheApp->Yield(true);
    }
};

wxMouseEvent MouseEvent(wxEventType type, wxWindow* window, int x, int y)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.m_x = x;
    event.m_y = y;
    event.m_leftDown = true;
    return event;
}

// One stroke segment: a motion event with the left button down, handled by
// the canvas (line, round dot, clip to the disc on the stroke layer).
void BM_StrokeSegment(benchmark::State& state)
{
    Views views;
    wxMouseEvent down = MouseEvent(wxEVT_LEFT_DOWN, views.canvas, 150, 150);
    views.canvas->GetEventHandler()->ProcessEvent(down);
    int i = 0;
    for (auto _ : state)
    {
        const double a = (i++ % 360) * M_PI / 180;
        wxMouseEvent motion =
            MouseEvent(wxEVT_MOTION, views.canvas, 150 + static_cast<int>(100 * std::cos(a)),
                       150 + static_cast<int>(100 * std::sin(a)));
        views.canvas->GetEventHandler()->ProcessEvent(motion);
    }
    wxMouseEvent up = MouseEvent(wxEVT_LEFT_UP, views.canvas, 150, 150);
    up.m_leftDown = false;
    views.canvas->GetEventHandler()->ProcessEvent(up);
}

// A whole repaint of a control, through the toolkit: invalidate, then let
// the paint handler run at once.
void BM_CanvasPaint(benchmark::State& state)
{
    Views views;
    for (auto _ : state)
    {
        views.canvas->Refresh(true, nullptr);
        views.canvas->Update();
    }
}

void BM_ScopePaint(benchmark::State& state)
{
    Views views;
    for (auto _ : state)
    {
        views.scope->Refresh(true, nullptr);
        views.scope->Update();
    }
}

// Steps of auto-rotation as the two views take them: the wedge turned by a
// degree, the kaleidoscope rebuilt, and both repainted where they changed.
// The slider and its number, which the toolkit draws, are not in it.
void StepRotation(benchmark::State& state, Views& views)
{
    views.drawing.SetPicture(
        BackgroundPicture(bench::StrokeDrawing().ConvertToImage(), 0xFFFFFFFF, Size));
    int degrees = 0;
    for (auto _ : state)
    {
        degrees = (degrees + 1) % 360;
        views.document.SetRotation(degrees);
        views.canvas->Update();
        views.scope->Update();
    }
}

void BM_RotationStep(benchmark::State& state)
{
    Views views;
    StepRotation(state, views);
}

// The windows made while it lives are on a desktop scaled to 200 %, as GTK
// makes them under GDK_SCALE=2, without a process of their own.
class ScaledScreen
{
public:
    ScaledScreen() { SetScale(2); }
    ~ScaledScreen() { SetScale(1); }
    ScaledScreen(const ScaledScreen&) = delete;
    ScaledScreen& operator=(const ScaledScreen&) = delete;

private:
    static void SetScale(int scale)
    {
        GdkDisplay* display = gdk_display_get_default();
        if (GDK_IS_X11_DISPLAY(display))
            gdk_x11_display_set_window_scale(display, scale);
    }
};

// The kaleidoscope rebuild on a desktop scaled to 200 %, as the updater asks
// for it: the view's 600 x 600 pixels cut from the drawing at twice its
// size (the outputs' image of the drawing's size is cut only when asked for).
void BM_ScopeRebuild200(benchmark::State& state)
{
    const int slices = static_cast<int>(state.range(0));
    ScaledScreen scaled;
    Document document(Size);
    document.SetSliceCount(slices);
    document.SetRotation(1);
    Drawing& drawing = document.GetDrawing();
    drawing.SetPicture(
        BackgroundPicture(bench::StrokeDrawing().ConvertToImage(), 0xFFFFFFFF, Size));
    const CanvasRasters rasters(drawing);
    rasters.ImageAt(2);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* scope = new Scope(frame, wxID_ANY, document, wxDefaultPosition, wxSize(Size, Size), 0);
    if (scope->ScreenScale() != 2)
        state.SkipWithError("the desktop could not be scaled");
    double total = 0;
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        scope->Rebuild(rasters);
        total += CpuSeconds() - start;
    }
    if (g_floorSeconds[2 * Size] > 0)
        state.counters["x_floor600"] =
            total / static_cast<double>(state.iterations()) / g_floorSeconds[2 * Size];
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

// The 600 x 600 cut alone, from the drawing at twice its size.
void BM_SliceRender600(benchmark::State& state)
{
    const int slices = static_cast<int>(state.range(0));
    Drawing drawing(Size);
    drawing.SetPicture(
        BackgroundPicture(bench::StrokeDrawing().ConvertToImage(), 0xFFFFFFFF, Size));
    const CanvasRasters rasters(drawing);
    const graphics::Image& source = rasters.ImageAt(2);
    graphics::Image image(2 * Size, 2 * Size);
    const ScopeSettings settings(slices, 271);
    SliceRenderer renderer;
    double total = 0;
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        renderer.Render(source, settings, image);
        total += CpuSeconds() - start;
    }
    if (g_floorSeconds[2 * Size] > 0)
        state.counters["x_floor600"] =
            total / static_cast<double>(state.iterations()) / g_floorSeconds[2 * Size];
}

// One step of auto-rotation on a desktop scaled to 200 %: both views at the
// screen's resolution, in the process's CPU time.
void BM_RotationStep200(benchmark::State& state)
{
    ScaledScreen scaled;
    Views views;
    if (views.scope->ScreenScale() != 2)
        state.SkipWithError("the desktop could not be scaled");
    StepRotation(state, views);
}

// The Scope's view drawn into a bitmap: its paint without the toolkit's
// repaint machinery (also what Save Scope, Copy and Print cost).
void BM_ScopeRenderTo(benchmark::State& state)
{
    Views views;
    wxBitmap output(Size, Size, -1);
    for (auto _ : state)
        views.scope->RenderTo(output);
}

// One auto-rotation step of the Rotation slider: a degree further, laid out
// and painted by GTK, in the process's CPU time (under a bare X server
// without a window manager GTK does more at each frame than on a desktop). The toolkit's own slider
// takes GTK's whole way at every value; the quiet one only when its knob
// lands on another pixel.
void BM_RotationSliderStep(benchmark::State& state)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    wxSlider* slider = state.range(0) ? new QuietSlider(frame, 0, 0, 360, wxSL_AUTOTICKS)
                                      : new wxSlider(frame, wxID_ANY, 0, 0, 360, wxDefaultPosition,
                                                     wxDefaultSize, wxSL_AUTOTICKS);
    slider->SetTickFreq(15);
    slider->SetMinSize(wxSize(157, -1));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(slider);
    frame->SetSizerAndFit(row);
    frame->Show();
    for (int i = 0; i < 50 && !frame->IsShownOnScreen(); ++i)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    GdkFrameClock* clock = gtk_widget_get_frame_clock(frame->GetHandle());
    bool painted = false;
    const gulong handler = g_signal_connect_swapped(
        clock, "after-paint", G_CALLBACK(+[](bool* flag) { *flag = true; }), &painted);
    // Until GTK has laid out and painted the frame that shows the value.
    auto waitForFrame = [&] {
        painted = false;
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
        while (!painted)
            g_main_context_iteration(nullptr, TRUE);
    };
    waitForFrame();
    int value = 0;
    for (auto _ : state)
    {
        value = (value + 1) % 361;
        slider->SetValue(value);
        waitForFrame();
    }
    g_signal_handler_disconnect(clock, handler);
    frame->Destroy();
    wxTheApp->Yield(true);
}

// The slice counts the program offers, one run each.
void EverySliceCount(benchmark::internal::Benchmark* b)
{
    for (int n : SliceRenderer::SliceCounts)
        b->Arg(n);
}

} // namespace

BENCHMARK(BM_GatherFloor)->ArgName("size")->Arg(Size)->Arg(2 * Size)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScopeRebuild)
    ->ArgName("slices")
    ->Apply(EverySliceCount)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildThroughCairo)
    ->ArgName("slices")
    ->Apply(EverySliceCount)
    ->Unit(benchmark::kMicrosecond);
#ifdef MANDORO_BENCH_GEGL
BENCHMARK(BM_GeglMirrors)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(BM_StrokeSegment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanvasPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScopePaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScopeRenderTo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RotationStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScopeRebuild200)
    ->ArgName("slices")
    ->Apply(EverySliceCount)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliceRender600)
    ->ArgName("slices")
    ->Apply(EverySliceCount)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RotationStep200)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RotationSliderStep)
    ->ArgName("quiet")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(360) // a whole turn
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    wxTheApp->CallOnInit();
#ifdef MANDORO_BENCH_GEGL
    gegl_init(nullptr, nullptr);
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#ifdef MANDORO_BENCH_GEGL
    gegl_exit();
#endif
    wxEntryCleanup();
    return 0;
}
