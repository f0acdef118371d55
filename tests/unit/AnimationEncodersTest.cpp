// SPDX-License-Identifier: GPL-3.0-or-later

// The animation encoders on their own: frames in, file bytes out, read back
// with the libraries a viewer uses. No window, no file on disk.

#include "animation/GifAnimation.h"
#include "animation/WebpAnimation.h"
#include "support/AnimationReader.h"

#include <gtest/gtest.h>

#include <wx/image.h>


#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int Size = 16;
constexpr int DelayMs = 70;

using Pixels = std::vector<unsigned char>; // packed RGB rows, Size x Size

// Frames as a viewer shows them, whole, as packed RGB rows.
struct Decoded
{
    std::vector<Pixels> frames;
    std::vector<int> delaysMs;
    int loopCount = -1;
    // The rectangle each frame's picture covers (GIF only).
    std::vector<wxRect> written;
};

Decoded ReadBack(const test::DecodedAnimation& animation)
{
    Decoded decoded;
    for (const wxImage& frame : animation.frames)
    {
        if (frame.GetWidth() != Size || frame.GetHeight() != Size)
            return {};
        decoded.frames.emplace_back(frame.GetData(), frame.GetData() + size_t(Size) * Size * 3);
    }
    decoded.delaysMs = animation.delaysMs;
    decoded.loopCount = animation.loopCount;
    decoded.written = animation.written;
    return decoded;
}

Decoded DecodeGif(const std::vector<unsigned char>& bytes)
{
    return ReadBack(test::DecodeGif(bytes.data(), bytes.size()));
}

Decoded DecodeWebp(const std::vector<unsigned char>& bytes)
{
    return ReadBack(test::DecodeWebp(bytes.data(), bytes.size()));
}

// A blue ground with a black band on top and a yellow 4 x 4 square that moves
// right by 4 pixels a frame; the last frame repeats the one before, which a
// viewer must still show for its time.
std::vector<Pixels> MovingSquare()
{
    std::vector<Pixels> frames;
    for (int square : {0, 4, 8, 8})
    {
        Pixels p(size_t(Size) * Size * 3);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
            {
                unsigned char* q = &p[3 * (size_t(y) * Size + x)];
                const bool inSquare = x >= square && x < square + 4 && y >= 8 && y < 12;
                const unsigned char rgb[3] = {
                    static_cast<unsigned char>(y < 2 ? 0 : inSquare ? 250 : 30),
                    static_cast<unsigned char>(y < 2 ? 0 : inSquare ? 200 : 60),
                    static_cast<unsigned char>(y < 2 ? 0 : inSquare ? 10 : 200)};
                std::memcpy(q, rgb, 3);
            }
        frames.push_back(p);
    }
    return frames;
}

std::vector<unsigned char> EncodeGif(const std::vector<Pixels>& frames)
{
    GifAnimation gif(Size, Size, DelayMs);
    std::vector<wxImage> samples;
    for (const Pixels& p : frames)
    {
        wxImage image(Size, Size);
        std::memcpy(image.GetData(), p.data(), p.size());
        samples.push_back(image);
    }
    gif.ChoosePalette(samples);
    GifAnimation::Lookup lookup;
    for (const Pixels& p : frames)
        if (!gif.AddIndexedFrame(gif.IndicesOf(p.data(), lookup)))
            return {};
    return gif.Finish();
}

std::vector<unsigned char> EncodeWebp(const std::vector<Pixels>& frames)
{
    WebpAnimation webp(Size, Size, DelayMs);
    for (const Pixels& p : frames)
        if (!webp.AddEncodedFrame(webp.EncodeFrame(p.data())))
            return {};
    return webp.Finish();
}

// The largest difference of any channel of any pixel.
int WorstError(const Pixels& a, const Pixels& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// The mean difference per channel.
double MeanError(const Pixels& a, const Pixels& b)
{
    long total = 0;
    for (size_t i = 0; i < a.size(); ++i)
        total += std::abs(int(a[i]) - int(b[i]));
    return double(total) / double(a.size());
}

// The smallest rectangle holding every pixel that differs; a frame that
// changes nothing is written as its first pixel.
wxRect ChangedBetween(const Pixels& before, const Pixels& after)
{
    int left = Size, top = Size, right = -1, bottom = -1;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            if (std::memcmp(&before[3 * (size_t(y) * Size + x)], &after[3 * (size_t(y) * Size + x)],
                            3) != 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return wxRect(0, 0, 1, 1);
    return wxRect(left, top, right - left + 1, bottom - top + 1);
}
} // namespace

TEST(AnimationEncoders, WriteEveryFrameWithItsTimeLoopingForEver)
{
    const struct
    {
        const char* name;
        std::vector<unsigned char> (*encode)(const std::vector<Pixels>&);
        Decoded (*decode)(const std::vector<unsigned char>&);
        // GIF's palette holds a few flat colours exactly. WebP is lossy: on
        // so small a picture its edges ring by up to half the range, but the
        // mean stays well under the 23 levels a step of the square makes.
        int worstError;
        double meanError;
        bool changedRectangleOnly;
    } cases[] = {
        {"GIF", EncodeGif, DecodeGif, 0, 0, true},
        {"WebP", EncodeWebp, DecodeWebp, 255, 12, false},
    };

    const std::vector<Pixels> frames = MovingSquare();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> bytes = c.encode(frames);
        ASSERT_FALSE(bytes.empty());
        const Decoded decoded = c.decode(bytes);
        ASSERT_EQ(decoded.frames.size(), frames.size());
        EXPECT_EQ(decoded.loopCount, 0) << "loops for ever";
        EXPECT_EQ(decoded.delaysMs, std::vector<int>(frames.size(), DelayMs));
        for (size_t k = 0; k < frames.size(); ++k)
        {
            SCOPED_TRACE("frame " + std::to_string(k));
            const double error = MeanError(decoded.frames[k], frames[k]);
            EXPECT_LE(WorstError(decoded.frames[k], frames[k]), c.worstError);
            EXPECT_LE(error, c.meanError);
            // Each frame where it belongs: nearer its own picture than any
            // other.
            for (const Pixels& other : frames)
            {
                if (other != frames[k])
                {
                    EXPECT_LT(error, MeanError(decoded.frames[k], other));
                }
            }
        }
        if (c.changedRectangleOnly)
        {
            // After the first, a frame writes only where it differs from
            // what is shown; the rest of that rectangle is transparent.
            EXPECT_EQ(decoded.written[0], wxRect(0, 0, Size, Size));
            for (size_t k = 1; k < frames.size(); ++k)
                EXPECT_EQ(decoded.written[k], ChangedBetween(frames[k - 1], frames[k]))
                    << "frame " << k;
        }
    }
}

TEST(AnimationEncoders, WriteNothingWithoutFramesOrForAFrameOfTheWrongSize)
{
    const std::vector<Pixels> frames = MovingSquare();
    {
        GifAnimation none(Size, Size, DelayMs);
        EXPECT_TRUE(none.Finish().empty()) << "GIF with no frame";
        WebpAnimation nothing(Size, Size, DelayMs);
        EXPECT_TRUE(nothing.Finish().empty()) << "WebP with no frame";
    }
    // A frame whose entries do not fill the size spoils the whole file, even
    // with good frames before and after.
    GifAnimation gif(Size, Size, DelayMs);
    wxImage sample(Size, Size);
    std::memcpy(sample.GetData(), frames[0].data(), frames[0].size());
    gif.ChoosePalette({sample});
    GifAnimation::Lookup lookup;
    EXPECT_TRUE(gif.AddIndexedFrame(gif.IndicesOf(frames[0].data(), lookup)));
    EXPECT_FALSE(gif.AddIndexedFrame(std::vector<std::uint8_t>(Size * (Size - 1))));
    EXPECT_FALSE(gif.AddIndexedFrame(gif.IndicesOf(frames[1].data(), lookup)));
    EXPECT_TRUE(gif.Finish().empty());
    // A frame that could not be encoded does the same to a WebP.
    WebpAnimation webp(Size, Size, DelayMs);
    EXPECT_TRUE(webp.AddEncodedFrame(webp.EncodeFrame(frames[0].data())));
    EXPECT_FALSE(webp.AddEncodedFrame({}));
    EXPECT_FALSE(webp.AddEncodedFrame(webp.EncodeFrame(frames[1].data())));
    EXPECT_TRUE(webp.Finish().empty());
}
