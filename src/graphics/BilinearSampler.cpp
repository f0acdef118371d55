// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphics/BilinearSampler.h"

#include "graphics/Premultiplied.h"

#include <cmath>
#include <cstring>

#if defined(MANDORO_SSE2_PIXELS)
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

#if defined(MANDORO_SSE2_PIXELS)
// The weights of a 7-bit fraction w as one vector: 128 - w in lanes 0-3,
// w in lanes 4-7. Built once, so the inner loop loads its weights instead
// of assembling them lane by lane.
struct WeightPairs
{
    __m128i pair[WeightOne];
    WeightPairs()
    {
        for (int w = 0; w < WeightOne; ++w)
            pair[w] = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(WeightOne - w)),
                                         _mm_set1_epi16(static_cast<short>(w)));
    }
};

const WeightPairs& Weights()
{
    static const WeightPairs weights;
    return weights;
}

// The same blend for the common case of four taps inside the source: the two
// pixel pairs are adjacent in memory, so each is one load, and the lanes of a
// vector register do what Spread and Gather do by hand above. The arithmetic
// and its rounding are those of Blend, bit for bit.
//
// The blend across: lanes 0-3 the top row's, lanes 4-7 the bottom row's.
inline __m128i Across(const std::uint32_t* top, const std::uint32_t* bottom, __m128i weights)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(WeightOne / 2);
    const __m128i upper = _mm_mullo_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero), weights);
    const __m128i lower = _mm_mullo_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero),
        weights);
    const __m128i rows =
        _mm_add_epi16(_mm_unpacklo_epi64(upper, lower), _mm_unpackhi_epi64(upper, lower));
    return _mm_srli_epi16(_mm_add_epi16(rows, half), WeightBits);
}

inline std::uint32_t BlendInside(const std::uint32_t* top, const std::uint32_t* bottom,
                                 __m128i across, __m128i down)
{
    const __m128i half = _mm_set1_epi16(WeightOne / 2);
    const __m128i rows = _mm_mullo_epi16(Across(top, bottom, across), down);
    __m128i sum = _mm_add_epi16(rows, _mm_srli_si128(rows, 8));
    sum = _mm_srli_epi16(_mm_add_epi16(sum, half), WeightBits);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}

// Two neighbouring destination pixels at once, a in the low half of the
// result and b in the high half: the blends across as above, then both
// blends down in one register.
inline std::uint64_t BlendTwoInside(__m128i a, __m128i b, __m128i downA, __m128i downB)
{
    const __m128i half = _mm_set1_epi16(WeightOne / 2);
    const __m128i tops = _mm_unpacklo_epi64(a, b);
    const __m128i bottoms = _mm_unpackhi_epi64(a, b);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(tops, _mm_unpacklo_epi64(downA, downB)),
                                      _mm_mullo_epi16(bottoms, _mm_unpackhi_epi64(downA, downB)));
    const __m128i blend = _mm_srli_epi16(_mm_add_epi16(sum, half), WeightBits);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(blend, blend)));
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

// The first column in [from, to) whose mask byte is clear, or to; eight
// bytes at a time while none of them is.
inline int FirstClear(const std::uint8_t* mask, int from, int to)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
    int x = from;
    for (; x + 8 <= to; x += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, mask + x, sizeof word);
        if ((word - Ones) & ~word & Highs)
            break;
    }
    while (x < to && mask[x])
        ++x;
    return x;
}

// Pixman works in 16.16 fixed point; rounding positions the same way keeps
// the weights equal to its own.
inline std::int64_t Fixed(double v)
{
    return static_cast<std::int64_t>(std::llround(v * 65536.0));
}
} // namespace

namespace
{
// One run of masked pixels of a row: the pixels whose taps all lie inside the
// source form one stretch (the taps move linearly along the row), drawn two
// at a time; the ones before and after it take the general path.
class Run
{
public:
    Run(const BilinearSampler::Pixels& source, std::int64_t dxx, std::int64_t dyx)
        : m_source(source), m_dxx(dxx), m_dyx(dyx)
    {
    }

    void Draw(std::uint32_t* row, int from, int to, std::int64_t u, std::int64_t v) const
    {
        int x = from;
        for (; x < to && !Inside(u, v); ++x, u += m_dxx, v += m_dyx)
            DrawEdge(row, x, u, v);
        int end = to;
        for (; end > x; --end)
        {
            const std::int64_t lastU = u + m_dxx * (end - 1 - x);
            const std::int64_t lastV = v + m_dyx * (end - 1 - x);
            if (Inside(lastU, lastV))
                break;
            DrawEdge(row, end - 1, lastU, lastV);
        }
        DrawInside(row, x, end, u, v);
    }

private:
    bool Inside(std::int64_t u, std::int64_t v) const
    {
        const std::int64_t x0 = u >> 16, y0 = v >> 16;
        return x0 >= 0 && y0 >= 0 && x0 + 1 < m_source.width && y0 + 1 < m_source.height;
    }

    static int Weight(std::int64_t p)
    {
        return static_cast<int>((p >> (16 - WeightBits)) & (WeightOne - 1));
    }

    const std::uint32_t* Taps(std::int64_t u, std::int64_t v) const
    {
        return reinterpret_cast<const std::uint32_t*>(m_source.data +
                                                      static_cast<int>(v >> 16) * m_source.stride) +
               static_cast<int>(u >> 16);
    }

    void DrawEdge(std::uint32_t* row, int x, std::int64_t u, std::int64_t v) const
    {
        const int x0 = static_cast<int>(u >> 16), y0 = static_cast<int>(v >> 16);
        const std::uint32_t sample =
            Blend(Tap(m_source, x0, y0), Tap(m_source, x0 + 1, y0), Tap(m_source, x0, y0 + 1),
                  Tap(m_source, x0 + 1, y0 + 1), Weight(u), Weight(v));
        row[x] = Over(sample, row[x]);
    }

    void DrawInside(std::uint32_t* row, int x, int end, std::int64_t u, std::int64_t v) const
    {
        const int stride = m_source.stride / 4;
#if defined(MANDORO_SSE2_PIXELS)
        const WeightPairs& weights = Weights();
        for (; x + 1 < end; x += 2)
        {
            const std::uint32_t* a = Taps(u, v);
            const __m128i acrossA = Across(a, a + stride, weights.pair[Weight(u)]);
            const __m128i downA = weights.pair[Weight(v)];
            u += m_dxx;
            v += m_dyx;
            const std::uint32_t* b = Taps(u, v);
            const __m128i acrossB = Across(b, b + stride, weights.pair[Weight(u)]);
            const __m128i downB = weights.pair[Weight(v)];
            u += m_dxx;
            v += m_dyx;
            const std::uint64_t two = BlendTwoInside(acrossA, acrossB, downA, downB);
            if ((two & 0xFF000000FF000000ull) == 0xFF000000FF000000ull)
                std::memcpy(row + x, &two, sizeof two);
            else
            {
                row[x] = Over(static_cast<std::uint32_t>(two), row[x]);
                row[x + 1] = Over(static_cast<std::uint32_t>(two >> 32), row[x + 1]);
            }
        }
        if (x < end)
        {
            const std::uint32_t* a = Taps(u, v);
            row[x] =
                Over(BlendInside(a, a + stride, weights.pair[Weight(u)], weights.pair[Weight(v)]),
                     row[x]);
        }
#else
        for (; x < end; ++x, u += m_dxx, v += m_dyx)
        {
            const std::uint32_t* a = Taps(u, v);
            row[x] =
                Over(Blend(a[0], a[1], a[stride], a[stride + 1], Weight(u), Weight(v)), row[x]);
        }
#endif
    }

    const BilinearSampler::Pixels& m_source;
    const std::int64_t m_dxx, m_dyx;
};
} // namespace

void BilinearSampler::Draw(const Pixels& destination, const std::uint8_t* mask, int maskStride,
                           int left, int top, int right, int bottom, const Pixels& source,
                           const Inverse& m)
{
    const std::int64_t dxx = Fixed(m[0]), dyx = Fixed(m[1]);
    const Run run(source, dxx, dyx);
    for (int y = top; y < bottom; ++y)
    {
        const std::uint8_t* maskRow = mask + y * maskStride;
        auto* row = reinterpret_cast<std::uint32_t*>(destination.data + y * destination.stride);
        const double cy = y + 0.5;
        // Source position of the first pixel centre of the row, less half a
        // pixel for the bilinear taps; each run steps on from it as if every
        // pixel before had been visited.
        const std::int64_t u = Fixed(m[0] * (left + 0.5) + m[2] * cy + m[4]) - 32768;
        const std::int64_t v = Fixed(m[1] * (left + 0.5) + m[3] * cy + m[5]) - 32768;
        for (int x = FirstSet(maskRow, left, right); x < right;)
        {
            const int end = FirstClear(maskRow, x, right);
            run.Draw(row, x, end, u + dxx * (x - left), v + dyx * (x - left));
            x = FirstSet(maskRow, end, right);
        }
    }
}

} // namespace graphics
