#pragma once

// Arithmetic on premultiplied 32-bit ARGB pixels, done the way pixman does it
// so that our own loops give Cairo's results. For the files of graphics/.

#include <cstdint>

namespace graphics
{

// The four channels of a pixel, each in a 16-bit lane, so that one
// multiplication weighs all four.
inline std::uint64_t Spread(std::uint32_t p)
{
    std::uint64_t x = p;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}

inline std::uint32_t Gather(std::uint64_t x)
{
    x &= 0x00FF00FF00FF00FFull;
    x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
    return static_cast<std::uint32_t>(x | (x >> 16));
}

// src composited over dst.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst)
{
    const std::uint32_t alpha = src >> 24;
    if (alpha == 0xFF)
        return src;
    if (alpha == 0)
        return dst;
    // dst * (255 - alpha) / 255 per lane, rounded, then a saturating add.
    std::uint64_t d = Spread(dst) * (255 - alpha) + 0x0080008000800080ull;
    d = ((d + ((d >> 8) & 0x00FF00FF00FF00FFull)) >> 8) & 0x00FF00FF00FF00FFull;
    std::uint64_t sum = Spread(src) + d;
    // Lanes hold at most 510: clamp the ones that went past 255.
    const std::uint64_t over = (sum & 0x0100010001000100ull) >> 8;
    sum |= over * 0xFF;
    return Gather(sum);
}

} // namespace graphics
