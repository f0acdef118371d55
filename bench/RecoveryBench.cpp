// SPDX-License-Identifier: GPL-3.0-or-later
// What keeping a recovery copy costs the window's thread: taking the
// drawing's values and the kaleidoscope as shown and handing them to the
// store, whose own thread encodes and writes the file meanwhile (as it does
// while the user draws on). Drawings of 1,000 and 10,000 strokes of 40
// points; the worst hand-over of the run is the counter worst_ms.
//
// Run under a display: xvfb-run -a build/bench/mandoro_bench --benchmark_filter=Recovery

#include "app/FrameParts.h"
#include "app/RecoveryKeeper.h"
#include "drawing/Document.h"
#include "drawing/Drawing.h"
#include "files/RecoveryStore.h"
#include "kaleidoscope/Scope.h"

#include <benchmark/benchmark.h>

#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr int Size = 300;
constexpr int PointsPerStroke = 40;

void BM_RecoveryHandOver(benchmark::State& state)
{
    const int strokes = int(state.range(0));
    std::string folder =
        (std::filesystem::temp_directory_path() / "mandoro-recovery-bench.XXXXXX").string();
    if (!::mkdtemp(folder.data()))
    {
        state.SkipWithError("no folder for the copies");
        return;
    }

    Document document(Size);
    Drawing& drawing = document.GetDrawing();
    for (int s = 0; s < strokes; ++s)
    {
        const float y = float(20 + s % 260);
        drawing.BeginStroke(float(1 + s % 8), 0xFF000000u | unsigned(s * 2654435761u >> 8),
                            {20.0f, y});
        for (int p = 1; p < PointsPerStroke; ++p)
            drawing.AddPoint({20.0f + 6.5f * float(p), y + 10.0f * std::sin(float(p + s))});
        drawing.EndStroke();
    }

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    FrameParts parts;
    parts.frame = frame;
    parts.document = &document;
    parts.drawing = &drawing;
    parts.scope =
        new Scope(frame, wxID_ANY, document, wxDefaultPosition, wxSize(Size, Size), wxNO_BORDER);
    {
        RecoveryKeeper keeper(parts, folder);
        double worst = 0;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            keeper.KeepNow();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            worst = std::max(worst, took.count());
            state.SetIterationTime(took.count());
        }
        state.counters["worst_ms"] = worst * 1e3;
        keeper.GetStore()->Flush();
        state.counters["copy_MiB"] =
            double(std::filesystem::file_size(keeper.GetStore()->CopyPath())) / (1 << 20);
    }
    frame->Destroy();
    std::filesystem::remove_all(folder);
}
} // namespace

BENCHMARK(BM_RecoveryHandOver)
    ->ArgName("strokes")
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
