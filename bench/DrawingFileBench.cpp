// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing file: writing it (Save Drawing) and reading it (Open, the
// reading the decoding process does, here in this process) for 1,000 and
// 10,000 strokes of 40 points, with the file's size as a counter. The
// read alone, without the process's start and the answer's way back.
//
// Run: build/test/bench/mandoro_bench --benchmark_filter=DrawingFile

#include "decoding/DrawingReader.h"
#include "drawing/DrawingFile.h"
#include "graphics/Context.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr int PointsPerStroke = 40;
constexpr int CanvasSide = 300;

// Strokes wandering over the canvas in random steps, of the pen's widths
// and some colours; the kaleidoscope a flat colour.
DocumentState Drawing(int strokes)
{
    std::mt19937 random(36);
    std::uniform_real_distribution<float> step(-4.0f, 4.0f), place(0.0f, float(CanvasSide));
    std::uniform_int_distribution<int> width(1, 10);
    std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFF);
    DocumentState state;
    for (int s = 0; s < strokes; ++s)
    {
        Drawing::Stroke stroke{float(width(random)), 0xFF000000u | colour(random), {}, {}};
        float x = place(random), y = place(random);
        for (int p = 0; p < PointsPerStroke; ++p)
        {
            stroke.points.push_back({x, y});
            x += step(random);
            y += step(random);
        }
        state.strokes.push_back(std::move(stroke));
    }
    return state;
}

graphics::Image Kaleidoscope()
{
    graphics::Image merged(CanvasSide, CanvasSide);
    graphics::Context(merged).Clear(0xFF4080C0);
    return merged;
}

void BM_DrawingFileWrite(benchmark::State& bench)
{
    const DocumentState state = Drawing(int(bench.range(0)));
    const graphics::Image merged = Kaleidoscope();
    size_t bytes = 0;
    for (auto _ : bench)
    {
        const std::vector<unsigned char> file = DrawingFile::Write(state, merged);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    bench.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_DrawingFileWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DrawingFileRead(benchmark::State& bench)
{
    const std::vector<unsigned char> file =
        DrawingFile::Write(Drawing(int(bench.range(0))), Kaleidoscope());
    for (auto _ : bench)
    {
        const DrawingRead read =
            drawing_reader::Read(file.data(), file.size(), CanvasSide, CanvasSide);
        if (read.result != DecodeResult::Decoded)
            bench.SkipWithError("the written drawing was not read");
        benchmark::DoNotOptimize(read.content.strokes.data());
    }
    bench.counters["file_bytes"] = double(file.size());
}
BENCHMARK(BM_DrawingFileRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
