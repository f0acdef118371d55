// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

// What a picture's own header says about it: its format, recognised from the
// first bytes whatever the file is called, and its size in pixels. Read
// before any pixel is decoded, so that a picture too large to open is refused
// for the price of a few bytes.
class PictureHeader
{
public:
    enum Format
    {
        Unknown,
        Bmp,
        Gif,
        Jpeg,
        Png
    };

    // The largest picture Mandoro opens: generous for photos, and far below
    // what would take the machine's memory (four bytes a pixel while
    // decoding).
    static constexpr uint32_t MaxSide = 16384;
    static constexpr uint64_t MaxPixels = 100000000;

    // Reads the header at the start of data. A recognised format whose header
    // is cut short or gives a zero size leaves the size at zero.
    static PictureHeader Read(const uint8_t* data, size_t size);

    Format GetFormat() const { return m_format; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }

    // A known format with a size of at least one pixel.
    bool HasSize() const { return m_format != Unknown && m_width > 0 && m_height > 0; }
    // Within MaxSide on either side and MaxPixels in all.
    bool IsWithinLimits() const;

private:
    Format m_format = Unknown;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};
