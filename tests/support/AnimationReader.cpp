// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/AnimationReader.h"

#include <gif_lib.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace test
{
namespace
{
// Turns a GIF or WebP held in memory into whole RGB pictures with their times and loop count.
// giflib pulls its input through a callback that advances a position in the buffer, and its
// partial frames are painted here onto one lasting screen; libwebp composes the frames itself, so
// that path just drops the alpha. Both decoders return an empty result when the library cannot
// open the bytes.
struct MemoryReader
{
    const unsigned char* bytes;
    size_t size;
    size_t at = 0;
};

// Hands giflib the next bytes, cut to what is left: with size 10 and at 8, a request for 5 copies
// and returns 2. at never passes size, so the unsigned subtraction cannot wrap.
int ReadMemory(GifFileType* gif, GifByteType* into, int size)
{
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t n = std::min(size_t(size), reader->size - reader->at);
    std::memcpy(into, reader->bytes + reader->at, n);
    reader->at += n;
    return int(n);
}
} // namespace

DecodedAnimation DecodeGif(const void* bytes, size_t size)
{
    DecodedAnimation animation;
    MemoryReader reader{static_cast<const unsigned char*>(bytes), size};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadMemory, &error);
    if (!gif)
        return animation;
    if (DGifSlurp(gif) != GIF_OK)
    {
        DGifCloseFile(gif, &error);
        return animation;
    }
    wxImage screen(gif->SWidth, gif->SHeight);
    for (int i = 0; i < gif->ImageCount; ++i)
    {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        GraphicsControlBlock control{};
        // A frame without a graphics control block leaves these values standing: no transparent
        // index and a delay of 0.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (d.ColorMap)
            ++animation.localPalettes;
        unsigned char* pixels = screen.GetData();
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x)
            {
                const int index = image.RasterBits[y * d.Width + x];
                // A skipped pixel keeps what earlier frames painted there; a picture reaching past
                // the right or bottom edge is clipped.
                if (index == control.TransparentColor || !map || index >= map->ColorCount ||
                    d.Left + x >= gif->SWidth || d.Top + y >= gif->SHeight)
                    continue;
                const GifColorType& c = map->Colors[index];
                unsigned char* p = pixels + 3 * (size_t(d.Top + y) * gif->SWidth + d.Left + x);
                p[0] = c.Red;
                p[1] = c.Green;
                p[2] = c.Blue;
            }
        // wxImage copies share their pixels and GetData does not separate them, so without Copy
        // the next frame would paint over this one.
        animation.frames.push_back(screen.Copy());
        // GIF counts delays in hundredths of a second: 7 becomes 70 ms.
        animation.delaysMs.push_back(control.DelayTime * 10);
        animation.written.push_back(wxRect(d.Left, d.Top, d.Width, d.Height));
        // The loop extension comes before the first frame's picture.
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e)
        {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            const ExtensionBlock& next = image.ExtensionBlocks[e + 1];
            // The count sits in the sub-block after the name, low byte first: 44 and 1 give 44 +
            // 256 = 300.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 &&
                next.Bytes[0] == 1)
                animation.loopCount = next.Bytes[1] | (next.Bytes[2] << 8);
        }
    }
    DGifCloseFile(gif, &error);
    return animation;
}

DecodedAnimation DecodeWebp(const void* bytes, size_t size)
{
    DecodedAnimation animation;
    WebPData data{static_cast<const uint8_t*>(bytes), size};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return animation;
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder)
        return animation;
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder, &info))
    {
        WebPAnimDecoderDelete(decoder);
        return animation;
    }
    animation.loopCount = int(info.loop_count);
    int previousEnd = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder))
    {
        uint8_t* rgba = nullptr;
        int end = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &end))
            break;
        wxImage frame(int(info.canvas_width), int(info.canvas_height));
        unsigned char* rgb = frame.GetData();
        for (size_t i = 0; i < size_t(info.canvas_width) * info.canvas_height; ++i)
            std::memcpy(rgb + 3 * i, rgba + 4 * i, 3);
        animation.frames.push_back(frame);
        // libwebp reports when a frame ends, counted from the start: ends of 70 and 140 give
        // delays of 70 and 70.
        animation.delaysMs.push_back(end - previousEnd);
        previousEnd = end;
    }
    WebPAnimDecoderDelete(decoder);
    return animation;
}
} // namespace test
