// SPDX-License-Identifier: GPL-3.0-or-later
// Save Animation: one whole turn (360 frames) rendered off screen through the
// Scope and encoded, per format and per kind of picture, with the frames per
// second, the time of the whole turn and the file size. For comparison, the
// toolkit's own GIF writer fed with frames quantised one by one. At 1200 x
// 1200, a frame and a whole GIF with the strokes drawn again for every frame
// against cut from one canvas drawn once.
//
// Run under a display: xvfb-run -a build/test/bench/mandoro_bench
//     --benchmark_filter=Animation

#include "BenchPictures.h"
#include "animation/AnimationFile.h"
#include "drawing/Document.h"
#include "drawing/Drawing.h"
#include "export/KaleidoscopeExport.h"
#include "graphics/Image.h"
#include "kaleidoscope/Scope.h"
#include "kaleidoscope/SliceRenderer.h"

#include "graphics/Context.h"
#include "graphics/Pen.h"

#include <benchmark/benchmark.h>

#include <wx/anidecod.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/mstream.h>
#include <wx/quantize.h>
#include <wx/rawbmp.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

constexpr int Size = 300;
constexpr int Slices = 16;

// Stands for a pasted photo: smooth colour gradients and soft shapes under a
// little grain, so that it has tens of thousands of colours.
wxBitmap PhotoLike()
{
    wxImage image(Size, Size);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grain(-6, 6);
    unsigned char* p = image.GetData();
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
        {
            const double sky = double(y) / Size;
            const double blob =
                std::exp(-((x - 200.0) * (x - 200.0) + (y - 110.0) * (y - 110.0)) / 3000.0);
            const double wave = 0.5 + 0.5 * std::sin(x * 0.03 + y * 0.02);
            const int r = int(40 + 180 * sky + 60 * blob) + grain(random);
            const int g = int(90 + 100 * wave * (1 - sky) + 50 * blob) + grain(random);
            const int b = int(200 - 150 * sky + 30 * wave) + grain(random);
            *p++ = static_cast<unsigned char>(std::clamp(r, 0, 255));
            *p++ = static_cast<unsigned char>(std::clamp(g, 0, 255));
            *p++ = static_cast<unsigned char>(std::clamp(b, 0, 255));
        }
    return wxBitmap(image);
}

struct Turn
{
    Document document{Size};
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    Scope* scope = new Scope(frame, wxID_ANY, document, wxDefaultPosition, wxSize(Size, Size), 0);
    graphics::Image source;
    wxBitmap view{Size, Size, -1};

    explicit Turn(const wxBitmap& picture) : source(graphics::Image::FromBitmap(picture)) {}
    ~Turn()
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxImage Frame(int k)
    {
        scope->RenderViewAt(source, Slices, (270 + k) % 360, view);
        return view.ConvertToImage();
    }
};

void Report(benchmark::State& state, size_t bytes)
{
    state.counters["fps"] =
        benchmark::Counter(double(AnimationFile::FrameCount) * double(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["KiB"] = double(bytes) / 1024.0;
}

// Arguments: format (0 GIF, 1 WebP), picture (0 strokes, 1 photo).
void BM_AnimationTurn(benchmark::State& state)
{
    const auto format =
        state.range(0) == 0 ? AnimationFile::Format::Gif : AnimationFile::Format::Webp;
    Turn turn(state.range(1) == 0 ? bench::StrokeDrawing() : PhotoLike());
    std::vector<unsigned char> bytes;
    for (auto _ : state)
    {
        const auto result = AnimationFile::Encode(
            format, [&](int k) { return turn.Frame(k); }, [](int) { return true; }, bytes);
        if (result != AnimationFile::Result::Saved)
            state.SkipWithError("encoding failed");
    }
    Report(state, bytes.size());
}

// Rendering alone: what every format pays before encoding.
void BM_AnimationFramesOnly(benchmark::State& state)
{
    Turn turn(bench::StrokeDrawing());
    for (auto _ : state)
        for (int k = 0; k < AnimationFile::FrameCount; ++k)
            benchmark::DoNotOptimize(turn.Frame(k).GetData());
    Report(state, 0);
}

// The toolkit's writer: each frame quantised on its own (its own palette,
// the way wxQuantize works), then wxGIFHandler::SaveAnimation.
void BM_AnimationToolkitGif(benchmark::State& state)
{
    Turn turn(state.range(1) == 0 ? bench::StrokeDrawing() : PhotoLike());
    size_t size = 0;
    for (auto _ : state)
    {
        wxImageArray frames;
        for (int k = 0; k < AnimationFile::FrameCount; ++k)
        {
            wxImage quantised;
            wxPalette* palette = nullptr;
            wxQuantize::Quantize(turn.Frame(k), quantised, &palette, 256, nullptr,
                                 wxQUANTIZE_FILL_DESTINATION_IMAGE | wxQUANTIZE_RETURN_8BIT_DATA);
            quantised.SetPalette(*palette);
            delete palette;
            frames.Add(quantised);
        }
        wxMemoryOutputStream out;
        wxGIFHandler handler;
        if (!handler.SaveAnimation(frames, &out, false, AnimationFile::FrameDelayMs))
            state.SkipWithError("toolkit GIF failed");
        size = out.GetSize();
    }
    Report(state, size);
}

// Forty strokes of thirty points, four colours and several widths.
const Drawing& LargeDrawing()
{
    static const Drawing* drawing = [] {
        auto* d = new Drawing(Size);
        const graphics::Argb colours[] = {0xFFFF0000, 0xFF00A000, 0xFF0000FF, 0xFF808000};
        for (int s = 0; s < 40; ++s)
        {
            float x = 150 + 110 * float(std::cos(s * 0.9)),
                  y = 150 + 110 * float(std::sin(s * 1.1));
            d->BeginStroke(1.0f + float(s % 6), colours[s % 4], {x, y});
            for (int i = 1; i < 30; ++i)
            {
                x += 4 * float(std::cos(s + i * 0.25));
                y += 4 * float(std::sin(s * 0.5 + i * 0.2));
                d->AddPoint({x, y});
            }
            d->EndStroke();
        }
        return d;
    }();
    return *drawing;
}

// The frames of a turn at a larger size: each drawn from the strokes again
// (cut 0, as the export renders one picture), or cut from a canvas drawn
// once (cut 1, as Save Animation makes them).
struct LargeTurn
{
    const Drawing& drawing = LargeDrawing();
    const int size;
    const bool cut;
    ScopeSettings settings{Slices, 270};
    graphics::Image canvas{0, 0};
    graphics::Image frame;
    SliceRenderer renderer;

    LargeTurn(int size, bool cut) : size(size), cut(cut), frame(size, size)
    {
        if (cut)
            canvas = KaleidoscopeExport::RenderCanvas(drawing, size);
    }
    const graphics::Image& Frame(int k)
    {
        settings.startAngle = (270 + k) % 360;
        if (cut)
            KaleidoscopeExport::Cut(canvas, drawing.Size(), settings, false, renderer, frame);
        else
            frame = KaleidoscopeExport::Render(drawing, settings, size, false);
        return frame;
    }
};

// One frame of Save Animation at 1200 x 1200, the picture alone (before the
// toolkit's copy and the encoding).
void BM_AnimationLargeFrame(benchmark::State& state)
{
    LargeTurn turn(int(state.range(0)), state.range(1) != 0);
    int k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(turn.Frame(k++ % AnimationFile::FrameCount).Row(0));
}

// The whole GIF of a turn at 1200 x 1200, the canvas drawn inside the timing.
void BM_AnimationLargeTurn(benchmark::State& state)
{
    std::vector<unsigned char> bytes;
    for (auto _ : state)
    {
        LargeTurn turn(int(state.range(0)), state.range(1) != 0);
        const auto result = AnimationFile::Encode(
            AnimationFile::Format::Gif, [&](int k) { return graphics::ToWxImage(turn.Frame(k)); },
            [](int) { return true; }, bytes);
        if (result != AnimationFile::Result::Saved)
            state.SkipWithError("encoding failed");
    }
    Report(state, bytes.size());
}

} // namespace

BENCHMARK(BM_AnimationLargeFrame)
    ->ArgsProduct({{1200}, {0, 1}})
    ->ArgNames({"size", "cut"})
    ->Unit(benchmark::kMillisecond);
// Wall-clock time and the CPU time of the whole process, as for the turn
// below; one save each, they take long.
BENCHMARK(BM_AnimationLargeTurn)
    ->ArgsProduct({{1200}, {0, 1}})
    ->ArgNames({"size", "cut"})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The turn is encoded on worker threads beside the rendering: the time is the
// wall-clock time the user waits, the CPU time that of the whole process.
BENCHMARK(BM_AnimationTurn)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"webp", "photo"})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationFramesOnly)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationToolkitGif)
    ->Args({0, 0})
    ->Args({0, 1})
    ->ArgNames({"", "photo"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
