// SPDX-License-Identifier: GPL-3.0-or-later

#include "decoding/Orientation.h"

#include "decoding/PictureDecoder.h"
#include "io/Bytes.h"

#include <cstring>
#include <utility>

namespace
{
// Finds the orientation value in a JPEG's Exif block and rearranges decoded pixels by it. FromExif
// searches the first directory of the TIFF data through a Tiff view, and data it can't make sense
// of yields Upright, for which TurnUpright does nothing. TurnUpright walks the result's pixels and
// fetches each from its stored place, with SwapsSides deciding the result's shape.
constexpr uint8_t ExifName[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr size_t TiffAt = sizeof ExifName;
constexpr uint16_t OrientationTag = 0x0112;
constexpr uint16_t ShortType = 3;
constexpr size_t EntrySize = 12;

struct Tiff
{
    // Borrowed from the caller. Offsets count from the byte-order mark, not from "Exif".
    const uint8_t* data;
    size_t size;
    bool bigEndian;

    // Subtracting after the first test avoids at + length, which could overflow with an offset
    // taken from the file.
    bool Fits(size_t at, size_t length) const { return at <= size && length <= size - at; }
    // Neither getter checks bounds: call Fits first.
    uint32_t Get16(size_t at) const
    {
        return bigEndian ? io::Big16(data + at) : io::Little16(data + at);
    }
    uint32_t Get32(size_t at) const
    {
        return bigEndian ? io::Big32(data + at) : io::Little32(data + at);
    }
};
} // namespace

int orientation::FromExif(const uint8_t* data, size_t size)
{
    // The 8 bytes are the TIFF header, so the mark and the directory offset can be read without
    // Fits.
    if (size < TiffAt + 8 || std::memcmp(data, ExifName, TiffAt) != 0)
        return Upright;
    Tiff tiff{data + TiffAt, size - TiffAt, false};
    if (std::memcmp(tiff.data, "MM\0*", 4) == 0)
        tiff.bigEndian = true;
    else if (std::memcmp(tiff.data, "II*\0", 4) != 0)
        return Upright;
    // The first directory, which describes the main picture.
    const size_t directory = tiff.Get32(4);
    if (!tiff.Fits(directory, 2))
        return Upright;
    const size_t entries = tiff.Get16(directory);
    for (size_t i = 0; i < entries; ++i)
    {
        // Entries follow a 2-byte count: with the directory at 8, entry 3 is at 8 + 2 + 36 = 46.
        const size_t entry = directory + 2 + i * EntrySize;
        if (!tiff.Fits(entry, EntrySize))
            return Upright;
        if (tiff.Get16(entry) != OrientationTag)
            continue;
        // A single short fills the first two of the four value bytes in either byte order.
        const uint32_t value = tiff.Get16(entry + 8);
        if (tiff.Get16(entry + 2) != ShortType || tiff.Get32(entry + 4) != 1 || value < 1 ||
            value > 8)
            return Upright;
        return int(value);
    }
    return Upright;
}

bool orientation::SwapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

void orientation::TurnUpright(RgbaPicture& picture, int orientation)
{
    if (orientation <= Upright || orientation > 8)
        return;
    const uint32_t w = picture.width, h = picture.height;
    const bool swap = SwapsSides(orientation);
    const uint32_t outWidth = swap ? h : w, outHeight = swap ? w : h;
    // The picture is replaced only once this copy is full, so a failed allocation leaves it
    // unchanged.
    std::vector<uint8_t> turned(picture.pixels.size());
    for (uint32_t y = 0; y < outHeight; ++y)
    {
        uint8_t* out = &turned[size_t(y) * outWidth * 4];
        for (uint32_t x = 0; x < outWidth; ++x, out += 4)
        {
            // The stored pixel that lands at (x, y) once upright.
            uint32_t sx = x, sy = y;
            switch (orientation)
            {
            case 2: // mirrored
                sx = w - 1 - x;
                break;
            case 3: // half round
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4: // mirrored top to bottom
                sy = h - 1 - y;
                break;
            case 5: // mirrored along the diagonal
                sx = y;
                sy = x;
                break;
            // A stored 3 x 2 picture becomes 2 x 3, and its (0, 0) comes from stored (0, 1), the
            // bottom left.
            case 6: // a quarter round, clockwise
                sx = y;
                sy = h - 1 - x;
                break;
            case 7: // mirrored along the other diagonal
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            case 8: // a quarter round, anticlockwise
                sx = w - 1 - y;
                sy = x;
                break;
            }
            // The row stride is the stored width w, since sx and sy are stored coordinates.
            std::memcpy(out, &picture.pixels[(size_t(sy) * w + sx) * 4], 4);
        }
    }
    picture.pixels = std::move(turned);
    picture.width = outWidth;
    picture.height = outHeight;
}
