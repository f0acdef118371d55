// SPDX-License-Identifier: GPL-3.0-or-later

// The animation encoders on their own: frames in, file bytes out, read back
// with the libraries a viewer uses. No window, no file on disk.

#include "animation/GifAnimation.h"
#include "animation/WebpAnimation.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <gif_lib.h>
#include <webp/demux.h>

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

struct Rect
{
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect& o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << r.width << "x" << r.height << "+" << r.left << "+" << r.top;
}

struct Decoded
{
    std::vector<Pixels> frames; // as a viewer shows them, whole
    std::vector<int> delaysMs;
    int loopCount = -1; // -1: no loop given
    std::vector<Rect> written; // the rectangle each frame's picture covers (GIF only)
};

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

struct MemoryReader
{
    const std::vector<unsigned char>* bytes;
    size_t at = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* into, int size)
{
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t n = std::min(size_t(size), reader->bytes->size() - reader->at);
    std::memcpy(into, reader->bytes->data() + reader->at, n);
    reader->at += n;
    return int(n);
}

Decoded DecodeGif(const std::vector<unsigned char>& bytes)
{
    Decoded decoded;
    MemoryReader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadMemory, &error);
    if (!gif)
        return decoded;
    if (DGifSlurp(gif) != GIF_OK || gif->SWidth != Size || gif->SHeight != Size)
    {
        DGifCloseFile(gif, &error);
        return decoded;
    }
    Pixels screen(size_t(Size) * Size * 3, 0);
    for (int i = 0; i < gif->ImageCount; ++i)
    {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x)
            {
                const int index = image.RasterBits[y * d.Width + x];
                if (index == control.TransparentColor || !map || index >= map->ColorCount)
                    continue;
                const GifColorType& c = map->Colors[index];
                unsigned char* p = &screen[3 * (size_t(d.Top + y) * Size + d.Left + x)];
                p[0] = c.Red;
                p[1] = c.Green;
                p[2] = c.Blue;
            }
        decoded.frames.push_back(screen);
        decoded.delaysMs.push_back(control.DelayTime * 10);
        decoded.written.push_back({d.Left, d.Top, d.Width, d.Height});
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e)
        {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            const ExtensionBlock& next = image.ExtensionBlocks[e + 1];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 &&
                next.Bytes[0] == 1)
                decoded.loopCount = next.Bytes[1] | (next.Bytes[2] << 8);
        }
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

Decoded DecodeWebp(const std::vector<unsigned char>& bytes)
{
    Decoded decoded;
    WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return decoded;
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder)
        return decoded;
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder, &info) || info.canvas_width != unsigned(Size) ||
        info.canvas_height != unsigned(Size))
    {
        WebPAnimDecoderDelete(decoder);
        return decoded;
    }
    decoded.loopCount = int(info.loop_count);
    int previousEnd = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder))
    {
        uint8_t* rgba = nullptr;
        int end = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &end))
            break;
        Pixels frame(size_t(Size) * Size * 3);
        for (size_t i = 0; i < size_t(Size) * Size; ++i)
            std::memcpy(&frame[3 * i], rgba + 4 * i, 3);
        decoded.frames.push_back(frame);
        decoded.delaysMs.push_back(end - previousEnd);
        previousEnd = end;
    }
    WebPAnimDecoderDelete(decoder);
    return decoded;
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
Rect ChangedBetween(const Pixels& before, const Pixels& after)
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
        return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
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
            EXPECT_EQ(decoded.written[0], (Rect{0, 0, Size, Size}));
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
