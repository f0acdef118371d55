// SPDX-License-Identifier: GPL-3.0-or-later
// Export of the kaleidoscope at print sizes: the rendering from the strokes
// and the PNG encoding timed apart (process CPU time, counters render_s and
// encode_s, with the file's size in MiB), and the peak memory of a whole
// export at the largest size, measured in a child process that does nothing
// else (peak_MiB: its largest resident size, the program's own pages
// included).
//
// Run: build/release/bench/mandoro_bench --benchmark_filter=Export

#include "drawing/Drawing.h"
#include "export/KaleidoscopeExport.h"
#include "export/RasterEncoders.h"
#include "graphics/Image.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr int DrawingSize = 300;

double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Fifty strokes of forty points, four colours and several widths: a busy
// drawing as a user makes it.
const Drawing& StrokeDrawing()
{
    static Drawing* drawing = [] {
        auto* d = new Drawing(DrawingSize);
        const graphics::Argb colours[] = {0xFFFF0000, 0xFF00A000, 0xFF0000FF, 0xFF808000};
        for (int s = 0; s < 50; ++s)
        {
            float x = 150 + 120 * float(std::cos(s * 0.7)),
                  y = 150 + 120 * float(std::sin(s * 1.3));
            d->BeginStroke(1.0f + float(s % 7), colours[s % 4], {x, y});
            for (int i = 1; i < 40; ++i)
            {
                x += 4 * float(std::cos(s + i * 0.2));
                y += 4 * float(std::sin(s * 0.5 + i * 0.15));
                d->AddPoint({x, y});
            }
            d->EndStroke();
        }
        return d;
    }();
    return *drawing;
}

const ScopeSettings Settings(16, 270);

void BM_ExportPng(benchmark::State& state)
{
    const int size = int(state.range(0));
    double render = 0, encode = 0;
    size_t bytesOut = 0;
    for (auto _ : state)
    {
        const double t0 = CpuSeconds();
        const graphics::Image image =
            KaleidoscopeExport::Render(StrokeDrawing(), Settings, size, false);
        const double t1 = CpuSeconds();
        std::vector<unsigned char> bytes;
        std::string error;
        export_encoders::Png(
            image, true, [](double) { return true; }, bytes, error);
        const double t2 = CpuSeconds();
        render += t1 - t0;
        encode += t2 - t1;
        bytesOut = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    const double n = double(state.iterations());
    state.counters["render_s"] = render / n;
    state.counters["encode_s"] = encode / n;
    state.counters["MiB"] = double(bytesOut) / (1024.0 * 1024.0);
}

// A whole export (KaleidoscopeExport::Encode) in a child process: its peak
// resident size, and its CPU time.
void BM_ExportPeakMemory(benchmark::State& state)
{
    const int size = int(state.range(0));
    double peakMiB = 0;
    for (auto _ : state)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            KaleidoscopeExport::Options options;
            options.size = size;
            std::vector<unsigned char> bytes;
            std::string error;
            const auto result = KaleidoscopeExport::Encode(StrokeDrawing(), Settings, options,
                                                           nullptr, bytes, error);
            _exit(result == KaleidoscopeExport::Result::Saved ? 0 : 1);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the export failed");
        peakMiB = double(usage.ru_maxrss) / 1024.0;
        state.SetIterationTime(double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6);
    }
    state.counters["peak_MiB"] = peakMiB;
}
} // namespace

BENCHMARK(BM_ExportPng)
    ->Arg(2400)
    ->Arg(4800)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ExportPeakMemory)
    ->Arg(8192)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
