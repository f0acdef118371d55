// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace graphics
{

// Draws a transformed picture with bilinear filtering, source-over, through a
// one-byte-per-pixel mask. Cairo does the same through pixman's general path,
// which costs about 25 ns a pixel for a rotation; the kaleidoscope does this
// for every slice of every rebuild, so this is the one draw we do by hand. It
// reproduces Cairo's result: pixel centres map through the inverse transform,
// taps beyond the source's edge count as transparent, weights are quantised to
// 7 bits as pixman does.
class BilinearSampler
{
public:
    struct Pixels
    {
        std::uint8_t* data; // premultiplied 32-bit ARGB, native endian
        int stride;         // bytes per row
        int width;
        int height;
    };

    // Inverse transform: destination pixel space to source pixel space, in
    // Cairo's order (xx, yx, xy, yy, x0, y0).
    using Inverse = double[6];

    // Composites source over destination at every pixel whose mask byte is
    // non-zero, within the rows top to bottom (exclusive) and columns left to
    // right (exclusive).
    static void Draw(const Pixels& destination, const std::uint8_t* mask, int maskStride, int left,
                     int top, int right, int bottom, const Pixels& source, const Inverse& inverse);
};

} // namespace graphics
