// SPDX-License-Identifier: GPL-3.0-or-later

#include "decoding/PictureHeader.h"

#include "io/Bytes.h"

#include <cstring>

#include <zlib.h>

namespace
{
using io::Big16;
using io::Big32;
using io::Little16;
using io::Little32;

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t length)
{
    return size >= length && std::memcmp(data, magic, length) == 0;
}

// The size from a JPEG's frame header, found by walking the marker segments
// that come before it (application data such as Exif can be long). Bytes
// between segments that are no marker are skipped, as libjpeg skips them.
bool JpegSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height)
{
    size_t at = 2;
    while (at + 1 < size)
    {
        const uint8_t marker = data[at + 1];
        if (data[at] != 0xFF || marker == 0xFF) // a stray byte, or fill before a marker
        {
            ++at;
            continue;
        }
        if (marker == 0x00) // 0xFF standing for a data byte: no marker
        {
            at += 2;
            continue;
        }
        at += 2;
        // Markers without a length: restart markers, start and end of image,
        // the temporary marker.
        if ((marker >= 0xD0 && marker <= 0xD9) || marker == 0x01)
            continue;
        if (at + 2 > size)
            return false;
        const uint32_t length = Big16(data + at);
        if (length < 2)
            return false;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            if (length < 7 || at + 7 > size)
                return false;
            height = Big16(data + at + 3);
            width = Big16(data + at + 5);
            return true;
        }
        at += length;
    }
    return false;
}

// The size of a GIF's first picture, which makes the logical screen where
// the screen has no size or is smaller (as in other readers).
void GifImageSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height)
{
    constexpr size_t ScreenEnd = 13;
    if (size < ScreenEnd)
        return;
    size_t at = ScreenEnd;
    if (data[10] & 0x80)
        at += size_t(3) << ((data[10] & 7) + 1);
    while (at < size)
    {
        if (data[at] == 0x2C) // an image descriptor
        {
            if (at + 9 > size)
                return;
            width = Little16(data + at + 5);
            height = Little16(data + at + 7);
            return;
        }
        if (data[at] != 0x21 || at + 2 > size) // only extensions may come before it
            return;
        // An extension: its label, then blocks of data up to an empty one.
        at += 2;
        while (at < size && data[at] != 0)
            at += size_t(data[at]) + 1;
        ++at;
    }
}

void BmpSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height)
{
    if (size < 18)
        return;
    const uint32_t infoSize = Little32(data + 14);
    if (infoSize == 12 && size >= 26)
    {
        width = Little16(data + 18);
        height = Little16(data + 20);
    }
    else if (infoSize >= 40 && size >= 26)
    {
        const int32_t w = int32_t(Little32(data + 18));
        const int32_t h = int32_t(Little32(data + 22));
        // A negative height means rows from the top down; the width is never
        // negative.
        width = w > 0 ? uint32_t(w) : 0;
        height = h == INT32_MIN ? 0 : uint32_t(h < 0 ? -h : h);
    }
}
} // namespace

PictureHeader PictureHeader::Read(const uint8_t* data, size_t size)
{
    PictureHeader header;
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8))
    {
        header.m_format = Png;
        // The first chunk is always the image header; its checksum tells a
        // damaged size from a real one.
        if (size >= 33 && Big32(data + 8) == 13 && std::memcmp(data + 12, "IHDR", 4) == 0 &&
            crc32(0, data + 12, 17) == Big32(data + 29))
        {
            header.m_width = Big32(data + 16);
            header.m_height = Big32(data + 20);
        }
    }
    else if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))
    {
        header.m_format = Gif;
        if (size >= 10)
        {
            header.m_width = Little16(data + 6);
            header.m_height = Little16(data + 8);
        }
        uint32_t imageWidth = 0, imageHeight = 0;
        GifImageSize(data, size, imageWidth, imageHeight);
        if (imageWidth > header.m_width || imageHeight > header.m_height)
        {
            header.m_width = imageWidth;
            header.m_height = imageHeight;
        }
    }
    else if (StartsWith(data, size, "\xFF\xD8\xFF", 3))
    {
        header.m_format = Jpeg;
        if (!JpegSize(data, size, header.m_width, header.m_height))
            header.m_width = header.m_height = 0;
    }
    else if (StartsWith(data, size, "BM", 2))
    {
        header.m_format = Bmp;
        BmpSize(data, size, header.m_width, header.m_height);
    }
    if (header.m_width == 0 || header.m_height == 0)
        header.m_width = header.m_height = 0;
    return header;
}

bool PictureHeader::IsWithinLimits() const
{
    return HasSize() && m_width <= MaxSide && m_height <= MaxSide &&
           uint64_t(m_width) * m_height <= MaxPixels;
}
