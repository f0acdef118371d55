#include "graphics/BilinearSampler.h"

#include "graphics/Premultiplied.h"

#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace graphics
{

namespace
{
constexpr int WeightBits = 7;
constexpr int WeightOne = 1 << WeightBits;

inline std::uint32_t Tap(const BilinearSampler::Pixels& s, int x, int y)
{
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return 0;
    return reinterpret_cast<const std::uint32_t*>(s.data + y * s.stride)[x];
}

// Bilinear blend of four premultiplied pixels, across then down, each pass
// with 7-bit weights and rounding; lanes never exceed 255 * 128.
inline std::uint32_t Blend(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br,
                           int wx, int wy)
{
    constexpr std::uint64_t Half = 0x0040004000400040ull;
    const std::uint64_t ix = static_cast<std::uint64_t>(WeightOne - wx);
    const std::uint64_t top =
        ((Spread(tl) * ix + Spread(tr) * wx + Half) >> WeightBits) & 0x00FF00FF00FF00FFull;
    const std::uint64_t bottom =
        ((Spread(bl) * ix + Spread(br) * wx + Half) >> WeightBits) & 0x00FF00FF00FF00FFull;
    const std::uint64_t iy = static_cast<std::uint64_t>(WeightOne - wy);
    return Gather((top * iy + bottom * wy + Half) >> WeightBits);
}

#ifdef __SSE2__
// The same blend for the common case of four taps inside the source: the two
// pixel pairs are adjacent in memory, so each is one load, and the lanes of a
// vector register do what Spread and Gather do by hand above. The arithmetic
// and its rounding are those of Blend, bit for bit.
inline std::uint32_t BlendInside(const std::uint32_t* top, const std::uint32_t* bottom, int wx,
                                 int wy)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(WeightOne / 2);
    // Lanes 0-3 weigh the left tap, lanes 4-7 the right one.
    const __m128i across =
        _mm_set_epi16(static_cast<short>(wx), static_cast<short>(wx), static_cast<short>(wx),
                      static_cast<short>(wx), static_cast<short>(WeightOne - wx),
                      static_cast<short>(WeightOne - wx), static_cast<short>(WeightOne - wx),
                      static_cast<short>(WeightOne - wx));
    const __m128i upper = _mm_mullo_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero), across);
    const __m128i lower = _mm_mullo_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero), across);
    // Lanes 0-3 the top row's blend, lanes 4-7 the bottom row's.
    __m128i rows =
        _mm_add_epi16(_mm_unpacklo_epi64(upper, lower), _mm_unpackhi_epi64(upper, lower));
    rows = _mm_srli_epi16(_mm_add_epi16(rows, half), WeightBits);
    const __m128i down =
        _mm_set_epi16(static_cast<short>(wy), static_cast<short>(wy), static_cast<short>(wy),
                      static_cast<short>(wy), static_cast<short>(WeightOne - wy),
                      static_cast<short>(WeightOne - wy), static_cast<short>(WeightOne - wy),
                      static_cast<short>(WeightOne - wy));
    rows = _mm_mullo_epi16(rows, down);
    __m128i sum = _mm_add_epi16(rows, _mm_srli_si128(rows, 8));
    sum = _mm_srli_epi16(_mm_add_epi16(sum, half), WeightBits);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
}
#else
inline std::uint32_t BlendInside(const std::uint32_t* top, const std::uint32_t* bottom, int wx,
                                 int wy)
{
    return Blend(top[0], top[1], bottom[0], bottom[1], wx, wy);
}
#endif

// The first column in [from, to) whose mask byte is set, or to; eight bytes
// at a time.
inline int FirstSet(const std::uint8_t* mask, int from, int to)
{
    int x = from;
    for (; x + 8 <= to; x += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, mask + x, sizeof word);
        if (word)
            break;
    }
    while (x < to && !mask[x])
        ++x;
    return x;
}

// The last column in [from, to) whose mask byte is set, or from - 1.
inline int LastSet(const std::uint8_t* mask, int from, int to)
{
    int x = to;
    for (; x - 8 >= from; x -= 8)
    {
        std::uint64_t word;
        std::memcpy(&word, mask + x - 8, sizeof word);
        if (word)
            break;
    }
    while (x > from && !mask[x - 1])
        --x;
    return x - 1;
}

// Pixman works in 16.16 fixed point; rounding positions the same way keeps
// the weights equal to its own.
inline std::int64_t Fixed(double v)
{
    return static_cast<std::int64_t>(std::llround(v * 65536.0));
}
} // namespace

void BilinearSampler::Draw(const Pixels& destination, const std::uint8_t* mask, int maskStride,
                           int left, int top, int right, int bottom, const Pixels& source,
                           const Inverse& m)
{
    const std::int64_t dxx = Fixed(m[0]), dyx = Fixed(m[1]);
    for (int y = top; y < bottom; ++y)
    {
        const std::uint8_t* maskRow = mask + y * maskStride;
        auto* row = reinterpret_cast<std::uint32_t*>(destination.data + y * destination.stride);
        const double cy = y + 0.5;
        // Source position of the first pixel centre of the row, less half a
        // pixel for the bilinear taps; then stepped along the row.
        std::int64_t u = Fixed(m[0] * (left + 0.5) + m[2] * cy + m[4]) - 32768;
        std::int64_t v = Fixed(m[1] * (left + 0.5) + m[3] * cy + m[5]) - 32768;
        // A slice covers a narrow span of a wide box: skip to the first and
        // stop after the last masked pixel of the row, stepping the position
        // as if every pixel before had been visited.
        const int first = FirstSet(maskRow, left, right);
        const int end = LastSet(maskRow, first, right) + 1;
        u += dxx * (first - left);
        v += dyx * (first - left);
        for (int x = first; x < end; ++x, u += dxx, v += dyx)
        {
            if (!maskRow[x])
                continue;
            const int x0 = static_cast<int>(u >> 16), y0 = static_cast<int>(v >> 16);
            const int wx = static_cast<int>((u >> (16 - WeightBits)) & (WeightOne - 1));
            const int wy = static_cast<int>((v >> (16 - WeightBits)) & (WeightOne - 1));
            std::uint32_t sample;
            if (x0 >= 0 && y0 >= 0 && x0 + 1 < source.width && y0 + 1 < source.height)
            {
                const auto* top0 =
                    reinterpret_cast<const std::uint32_t*>(source.data + y0 * source.stride) + x0;
                const auto* top1 =
                    reinterpret_cast<const std::uint32_t*>(source.data + (y0 + 1) * source.stride) +
                    x0;
                sample = BlendInside(top0, top1, wx, wy);
            }
            else
            {
                sample = Blend(Tap(source, x0, y0), Tap(source, x0 + 1, y0),
                               Tap(source, x0, y0 + 1), Tap(source, x0 + 1, y0 + 1), wx, wy);
            }
            row[x] = Over(sample, row[x]);
        }
    }
}

} // namespace graphics
