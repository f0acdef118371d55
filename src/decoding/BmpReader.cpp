// SPDX-License-Identifier: GPL-3.0-or-later

#include "decoding/BmpReader.h"

#include "decoding/PictureDecoder.h"
#include "io/Bytes.h"

#include <array>
#include <cstring>

namespace
{
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;
constexpr size_t FileHeaderSize = 14;

enum Compression : uint32_t
{
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    AlphaBitFields = 6
};

using io::Little16;
using io::Little32;

// One colour channel held in some bits of a pixel, scaled to 0..255.
class Channel
{
public:
    Channel() = default;
    explicit Channel(uint32_t mask) : m_mask(mask)
    {
        if (mask == 0)
            return;
        while (!(mask & 1))
        {
            mask >>= 1;
            ++m_shift;
        }
        m_max = mask;
    }
    bool IsPresent() const { return m_mask != 0; }
    uint8_t Of(uint32_t pixel) const
    {
        if (m_max == 0)
            return 0;
        return uint8_t(uint64_t((pixel & m_mask) >> m_shift) * 255 / m_max);
    }

private:
    uint32_t m_mask = 0;
    uint32_t m_shift = 0;
    uint32_t m_max = 0;
};

struct Layout
{
    uint32_t width = 0;
    uint32_t height = 0;
    bool topDown = false;
    uint32_t bits = 0;
    uint32_t compression = Rgb;
    std::array<uint8_t, 256 * 4> palette{}; // blue, green, red, unused
    uint32_t colors = 0;
    Channel red, green, blue, alpha;
};

bool ReadLayout(const uint8_t* data, size_t size, Layout& layout)
{
    if (size < FileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t infoSize = Little32(data + FileHeaderSize);
    const uint8_t* info = data + FileHeaderSize;
    size_t paletteAt = FileHeaderSize + infoSize;
    uint32_t paletteEntrySize = 4;
    if (infoSize == CoreHeaderSize)
    {
        if (size < FileHeaderSize + CoreHeaderSize)
            return false;
        layout.width = Little16(info + 4);
        layout.height = Little16(info + 6);
        layout.bits = Little16(info + 10);
        paletteEntrySize = 3;
    }
    else if (infoSize >= InfoHeaderSize && infoSize <= size - FileHeaderSize)
    {
        const int32_t width = int32_t(Little32(info + 4));
        const int32_t height = int32_t(Little32(info + 8));
        if (width <= 0 || height == 0 || height == INT32_MIN)
            return false;
        layout.width = uint32_t(width);
        layout.topDown = height < 0;
        layout.height = uint32_t(height < 0 ? -height : height);
        layout.bits = Little16(info + 14);
        layout.compression = Little32(info + 16);
        layout.colors = Little32(info + 32);
        if (layout.compression == BitFields || layout.compression == AlphaBitFields)
        {
            // The masks follow a plain information header, or are part of a
            // longer one.
            const size_t masks = layout.compression == AlphaBitFields ? 4 : 3;
            const uint8_t* at = info + InfoHeaderSize;
            if (infoSize == InfoHeaderSize)
            {
                if (size < FileHeaderSize + InfoHeaderSize + masks * 4)
                    return false;
                paletteAt += masks * 4;
            }
            else if (infoSize < InfoHeaderSize + masks * 4)
                return false;
            layout.red = Channel(Little32(at));
            layout.green = Channel(Little32(at + 4));
            layout.blue = Channel(Little32(at + 8));
            if (masks == 4 || infoSize >= InfoHeaderSize + 16)
                layout.alpha = Channel(Little32(at + 12));
        }
    }
    else
        return false;

    if (layout.width == 0 || layout.height == 0)
        return false;
    switch (layout.compression)
    {
    case Rgb:
        if (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && layout.bits != 16 &&
            layout.bits != 24 && layout.bits != 32)
            return false;
        if (layout.bits == 16)
        {
            layout.red = Channel(0x7C00);
            layout.green = Channel(0x03E0);
            layout.blue = Channel(0x001F);
        }
        else if (layout.bits == 32)
        {
            layout.red = Channel(0x00FF0000);
            layout.green = Channel(0x0000FF00);
            layout.blue = Channel(0x000000FF);
        }
        break;
    case Rle8:
        if (layout.bits != 8 || layout.topDown)
            return false;
        break;
    case Rle4:
        if (layout.bits != 4 || layout.topDown)
            return false;
        break;
    case BitFields:
    case AlphaBitFields:
        if (layout.bits != 16 && layout.bits != 32)
            return false;
        break;
    default:
        return false;
    }

    if (layout.bits <= 8)
    {
        const uint32_t most = 1u << layout.bits;
        if (layout.colors == 0 || layout.colors > most)
            layout.colors = most;
        // A palette cut short by the pixel data keeps only the entries that
        // are there; the rest stay black. Pixel data said to begin before it
        // leave it empty, rather than taking colours from them.
        const uint32_t dataAt = Little32(data + 10);
        const size_t paletteEnd = dataAt < size ? dataAt : size;
        for (uint32_t i = 0; i < layout.colors; ++i)
        {
            const size_t at = paletteAt + size_t(i) * paletteEntrySize;
            if (at + 3 > paletteEnd)
                break;
            std::memcpy(&layout.palette[i * 4], data + at, 3);
        }
    }
    return true;
}

void PutColor(RgbaPicture& picture, const Layout& layout, uint32_t x, uint32_t row, uint32_t index)
{
    const uint32_t y = layout.topDown ? row : layout.height - 1 - row;
    uint8_t* out = &picture.pixels[(size_t(y) * picture.width + x) * 4];
    const uint8_t* color = &layout.palette[(index & 0xFF) * 4];
    out[0] = color[2];
    out[1] = color[1];
    out[2] = color[0];
    out[3] = 255;
}

// The rows must all be there (checked before the pixels were allocated).
bool ReadUncompressed(const uint8_t* pixels, const Layout& layout, RgbaPicture& picture)
{
    const size_t stride = (size_t(layout.width) * layout.bits + 31) / 32 * 4;
    const bool fields = layout.bits == 16 || layout.bits == 32;
    for (uint32_t row = 0; row < layout.height; ++row)
    {
        const uint8_t* in = pixels + size_t(row) * stride;
        const uint32_t y = layout.topDown ? row : layout.height - 1 - row;
        uint8_t* out = &picture.pixels[size_t(y) * picture.width * 4];
        for (uint32_t x = 0; x < layout.width; ++x, out += 4)
        {
            if (layout.bits == 24)
            {
                out[0] = in[x * 3 + 2];
                out[1] = in[x * 3 + 1];
                out[2] = in[x * 3];
                out[3] = 255;
            }
            else if (fields)
            {
                const uint32_t pixel =
                    layout.bits == 16 ? Little16(in + x * 2) : Little32(in + size_t(x) * 4);
                out[0] = layout.red.Of(pixel);
                out[1] = layout.green.Of(pixel);
                out[2] = layout.blue.Of(pixel);
                out[3] = layout.alpha.IsPresent() ? layout.alpha.Of(pixel) : 255;
            }
            else
            {
                const size_t bit = size_t(x) * layout.bits;
                const uint32_t index =
                    (in[bit / 8] >> (8 - layout.bits - bit % 8)) & ((1u << layout.bits) - 1);
                PutColor(picture, layout, x, row, index);
            }
        }
    }
    picture.hasAlpha = fields && layout.alpha.IsPresent();
    return true;
}

// Run-length encoded rows, from the bottom up. Pixels the runs skip stay
// transparent. The picture is whole at its end code, once every row has
// ended, or once the last row is full.
bool ReadRunLength(const uint8_t* in, size_t available, const Layout& layout, RgbaPicture& picture)
{
    const bool nibbles = layout.compression == Rle4;
    uint32_t x = 0, row = 0;
    size_t at = 0;
    auto put = [&](uint32_t index) {
        if (x < layout.width && row < layout.height)
            PutColor(picture, layout, x, row, index);
        ++x;
    };
    while (at + 2 <= available)
    {
        const uint8_t count = in[at], value = in[at + 1];
        at += 2;
        if (count > 0)
        {
            for (uint32_t i = 0; i < count; ++i)
                put(nibbles ? (i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value)
        {
        case 0: // end of line
            x = 0;
            ++row;
            break;
        case 1: // end of picture
            picture.hasAlpha = true;
            return true;
        case 2: // move right and up
            if (at + 2 > available)
                return false;
            x += in[at];
            row += in[at + 1];
            at += 2;
            break;
        default:
        {
            // value pixels given one by one, padded to a 16-bit boundary.
            const size_t bytes = nibbles ? (size_t(value) + 1) / 2 : value;
            if (at + bytes > available)
                return false;
            for (uint32_t i = 0; i < value; ++i)
                put(nibbles ? (i % 2 ? in[at + i / 2] & 0x0F : in[at + i / 2] >> 4) : in[at + i]);
            at += (bytes + 1) / 2 * 2;
        }
        }
        if (row >= layout.height)
        {
            picture.hasAlpha = true;
            return true;
        }
    }
    // The data ended without the end of the picture: whole only if the last
    // row had been filled, so that nothing after could have changed a pixel.
    picture.hasAlpha = true;
    return row + 1 == layout.height && x >= layout.width;
}
} // namespace

bool BmpReader::Read(const uint8_t* data, size_t size, RgbaPicture& picture)
{
    Layout layout;
    if (!ReadLayout(data, size, layout))
        return false;
    const uint32_t dataAt = Little32(data + 10);
    if (dataAt >= size)
        return false;
    const bool runLength = layout.compression == Rle8 || layout.compression == Rle4;
    // Uncompressed rows must all be there, checked before the pixels are
    // allocated: a tiny file claiming a huge picture costs nothing.
    // The last row's padding may be missing: writers stop at its last pixel.
    const size_t stride = (size_t(layout.width) * layout.bits + 31) / 32 * 4;
    const size_t lastRow = (size_t(layout.width) * layout.bits + 7) / 8;
    if (!runLength &&
        ((size - dataAt) < lastRow || (size - dataAt - lastRow) / stride < layout.height - 1))
        return false;
    picture.width = layout.width;
    picture.height = layout.height;
    picture.hasAlpha = false;
    picture.pixels.assign(size_t(layout.width) * layout.height * 4, 0);
    if (runLength)
        return ReadRunLength(data + dataAt, size - dataAt, layout, picture);
    return ReadUncompressed(data + dataAt, layout, picture);
}
