// SPDX-License-Identifier: GPL-3.0-or-later

#include "animation/AnimationFile.h"

#include "animation/GifAnimation.h"
#include "animation/WebpAnimation.h"
#include "files/AtomicWrite.h"
#include "files/PlainWords.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace
{
// Every so many frames one is looked at for the GIF's palette: a drawing
// shows other parts of itself as the wedge turns, and the palette must hold
// them all. The frame held longest is looked at too: it is the one seen
// most (the finished picture of a replay).
constexpr int PaletteSampleStep = 20;
// While the frames are being encoded, the caller hears of progress at least
// this often, so that its progress dialog stays responsive.
constexpr std::chrono::milliseconds ProgressInterval(20);
// Frames rendered but not yet in the file, per encoding thread: enough to
// keep every thread busy, few enough to keep the memory small.
constexpr int FramesInFlightPerThread = 3;

// The two steps of a GIF frame: palette entries, then into the file.
struct GifSteps
{
    GifAnimation& encoder;
    const AnimationFile::Delays& delays;
    using Local = GifAnimation::Lookup;
    std::vector<std::uint8_t> Prepare(const unsigned char* rgb, Local& lookup) const
    {
        return encoder.IndicesOf(rgb, lookup);
    }
    bool Commit(int frame, const std::vector<std::uint8_t>& indices)
    {
        encoder.SetDelay(delays[frame]);
        return encoder.AddIndexedFrame(indices);
    }
};

// The two steps of a WebP frame: encoded on its own, then into the file.
struct WebpSteps
{
    WebpAnimation& encoder;
    const AnimationFile::Delays& delays;
    struct Local
    {
    };
    std::vector<unsigned char> Prepare(const unsigned char* rgb, Local&) const
    {
        return encoder.EncodeFrame(rgb);
    }
    bool Commit(int frame, const std::vector<unsigned char>& encoded)
    {
        encoder.SetDelay(delays[frame]);
        return encoder.AddEncodedFrame(encoded);
    }
};

// Renders the frames on this thread, which owns the toolkit's drawing
// objects, while worker threads prepare the frames rendered so far, as many
// at once as there are processors, and put them into the file in order.
// Frames already rendered (for the palette) are taken from ready. This
// thread stays with the caller's progress report throughout, so that a
// cancel is heard at once; a cancel or a failure stops the workers before
// this returns.
template <typename Steps> class FramePipeline
{
public:
    using Prepared = decltype(std::declval<const Steps&>().Prepare(
        nullptr, std::declval<typename Steps::Local&>()));

    FramePipeline(Steps& steps, int frameCount, std::map<int, wxImage>& ready)
        : m_steps(steps), m_frameCount(frameCount), m_ready(ready)
    {
        const int threads = std::max(1, int(std::thread::hardware_concurrency()));
        m_inFlightLimit = threads * FramesInFlightPerThread;
        m_prepared.resize(frameCount);
        m_isPrepared.resize(frameCount);
        for (int i = 0; i < threads; ++i)
            m_workers.emplace_back([this] { Serve(); });
    }

    ~FramePipeline()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }

    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    AnimationFile::Result Run(const AnimationFile::FrameMaker& makeFrame,
                              const AnimationFile::Progress& progress, int width, int height)
    {
        const size_t frameBytes = size_t(width) * height * 3;
        for (int frame = 0; frame < m_frameCount; ++frame)
        {
            if (!WaitUntil([&] { return m_rendered - m_committed < m_inFlightLimit; }, progress))
                return m_failed ? AnimationFile::Result::Failed : AnimationFile::Result::Cancelled;
            const auto found = m_ready.find(frame);
            wxImage image = found != m_ready.end() ? found->second : makeFrame(frame);
            if (found != m_ready.end())
                m_ready.erase(found);
            if (!image.IsOk() || image.GetWidth() != width || image.GetHeight() != height)
                return AnimationFile::Result::Failed;
            // The workers get a copy of their own: the toolkit's pictures
            // share their data without locks.
            std::vector<unsigned char> rgb(image.GetData(), image.GetData() + frameBytes);
            int committed;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_jobs.emplace_back(frame, std::move(rgb));
                ++m_rendered;
                committed = m_committed;
            }
            m_changed.notify_one();
            if (!progress(committed))
                return AnimationFile::Result::Cancelled;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_allRendered = true;
        }
        m_changed.notify_all();
        if (!WaitUntil([&] { return m_committed == m_frameCount; }, progress))
            return m_failed ? AnimationFile::Result::Failed : AnimationFile::Result::Cancelled;
        return progress(m_frameCount) ? AnimationFile::Result::Saved
                                      : AnimationFile::Result::Cancelled;
    }

private:
    // Waits until done holds, telling progress what is committed every
    // so often; false if a frame failed or progress cancelled.
    template <typename Condition>
    bool WaitUntil(Condition done, const AnimationFile::Progress& progress)
    {
        for (;;)
        {
            int committed;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait_for(lock, ProgressInterval, [&] { return m_failed || done(); });
                if (m_failed)
                    return false;
                if (done())
                    return true;
                committed = m_committed;
            }
            if (!progress(committed))
                return false;
        }
    }

    // A worker: prepares frames while there are any, putting them into the
    // file when their turn comes.
    void Serve()
    {
        typename Steps::Local local;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_changed.wait(lock, [&] { return m_stop || !m_jobs.empty() || m_allRendered; });
            if (m_stop || m_jobs.empty())
                return;
            auto [frame, rgb] = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            auto prepared = m_steps.Prepare(rgb.data(), local);
            rgb = {};
            lock.lock();
            m_prepared[frame] = std::move(prepared);
            m_isPrepared[frame] = true;
            // Whoever finds the next frame prepared puts it into the file,
            // one thread at a time and in order.
            while (!m_committing && !m_stop && !m_failed && m_committed < m_frameCount &&
                   m_isPrepared[m_committed])
            {
                m_committing = true;
                const int next = m_committed;
                lock.unlock();
                const bool added = m_steps.Commit(next, m_prepared[next]);
                lock.lock();
                m_prepared[next] = {};
                m_committing = false;
                if (added)
                    ++m_committed;
                else
                    m_failed = true;
                m_changed.notify_all();
            }
        }
    }

    Steps& m_steps;
    const int m_frameCount;
    std::map<int, wxImage>& m_ready;
    int m_inFlightLimit = 1;
    std::vector<std::thread> m_workers;

    // All below is guarded by m_mutex, but for a prepared frame while it is
    // put into the file: only the committing thread touches it then.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<int, std::vector<unsigned char>>> m_jobs;
    std::vector<Prepared> m_prepared;
    std::vector<bool> m_isPrepared;
    int m_rendered = 0;
    int m_committed = 0;
    bool m_committing = false;
    bool m_allRendered = false;
    bool m_stop = false;
    bool m_failed = false;
};
} // namespace

const FileTypes& AnimationFile::Types()
{
    // GIF first: it plays anywhere; WebP is the smaller, true-colour choice.
    static const FileTypes types = {{"GIF", {"gif"}}, {"WebP", {"webp"}}};
    return types;
}

AnimationFile::Delays AnimationFile::TurnDelays()
{
    return Delays(FrameCount, FrameDelayMs);
}

AnimationFile::Result AnimationFile::Encode(Format format, const FrameMaker& makeFrame,
                                            const Progress& progress,
                                            std::vector<unsigned char>& bytes)
{
    return Encode(format, TurnDelays(), makeFrame, progress, bytes);
}

AnimationFile::Result AnimationFile::Encode(Format format, const Delays& delaysMs,
                                            const FrameMaker& makeFrame, const Progress& progress,
                                            std::vector<unsigned char>& bytes)
{
    bytes.clear();
    const int frameCount = int(delaysMs.size());
    if (frameCount == 0)
        return Result::Failed;
    std::map<int, wxImage> ready;
    ready[0] = makeFrame(0);
    if (!ready[0].IsOk())
        return Result::Failed;
    const int width = ready[0].GetWidth(), height = ready[0].GetHeight();

    Result result;
    if (format == Format::Webp)
    {
        WebpAnimation encoder(width, height, delaysMs[0]);
        WebpSteps steps{encoder, delaysMs};
        result = FramePipeline<WebpSteps>(steps, frameCount, ready)
                     .Run(makeFrame, progress, width, height);
        if (result == Result::Saved)
            bytes = encoder.Finish();
    }
    else
    {
        GifAnimation encoder(width, height, delaysMs[0]);
        std::vector<int> sampled;
        for (int frame = PaletteSampleStep; frame < frameCount; frame += PaletteSampleStep)
            sampled.push_back(frame);
        sampled.push_back(
            int(std::max_element(delaysMs.begin(), delaysMs.end()) - delaysMs.begin()));
        for (int frame : sampled)
        {
            if (ready.count(frame))
                continue;
            ready[frame] = makeFrame(frame);
            if (!progress(0))
                return Result::Cancelled;
        }
        std::vector<wxImage> samples;
        for (const auto& [frame, image] : ready)
            samples.push_back(image);
        encoder.ChoosePalette(samples);
        samples.clear();
        GifSteps steps{encoder, delaysMs};
        result = FramePipeline<GifSteps>(steps, frameCount, ready)
                     .Run(makeFrame, progress, width, height);
        if (result == Result::Saved)
            bytes = encoder.Finish();
    }
    if (result == Result::Saved && bytes.empty())
        result = Result::Failed;
    return result;
}

AnimationFile::Result AnimationFile::Save(const wxString& path, const FrameMaker& makeFrame,
                                          const Progress& progress)
{
    return Save(path, TurnDelays(), makeFrame, progress);
}

AnimationFile::Result AnimationFile::Save(const wxString& path, const Delays& delaysMs,
                                          const FrameMaker& makeFrame, const Progress& progress)
{
    const int type = FindFileType(Types(), path);
    if (type < 0)
    {
        wxLogError(_("Could not save \"%s\": animations are saved as %s files."), path,
                   DescribeFileTypes(Types()));
        return Result::Failed;
    }
    std::vector<unsigned char> bytes;
    const Result result = Encode(static_cast<Format>(type), delaysMs, makeFrame, progress, bytes);
    if (result == Result::Failed)
    {
        wxLogError(_("Cannot encode the animation for \"%s\"."), path);
        return result;
    }
    if (result == Result::Cancelled)
        return result;
    const int error = WriteAtomically(std::string(path.fn_str()), bytes.data(), bytes.size());
    if (error != 0)
    {
        ReportSaveFailure(path, error);
        return Result::Failed;
    }
    return Result::Saved;
}
