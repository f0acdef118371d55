// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Arithmetic on premultiplied 32-bit ARGB pixels, done the way pixman does it
// so that our own loops give Cairo's results. For the files of graphics/.

#include <cstdint>

// MANDORO_SCALAR_PIXELS builds the plain loops alone, which the SSE2 ones
// must match to the bit. The two kinds live in namespaces of their own, so
// that a test can hold both.
#if defined(__SSE2__) && !defined(MANDORO_SCALAR_PIXELS)
#define MANDORO_SSE2_PIXELS 1
#include <emmintrin.h>
#endif

namespace graphics
{
#if defined(MANDORO_SSE2_PIXELS)
inline namespace sse2
#else
inline namespace scalar
#endif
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

#if defined(MANDORO_SSE2_PIXELS)
// Over for four pixels at once, with pixman's own SSE2 arithmetic.
inline __m128i Over4(__m128i src, __m128i dst)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i mask = _mm_set1_epi16(0x00FF);
    const __m128i half = _mm_set1_epi16(0x0080);
    const __m128i scale = _mm_set1_epi16(0x0101);
    // dst * (255 - alpha), rounded by 255, two pixels to a register.
    auto weigh = [&](__m128i d, __m128i s) {
        __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i t = _mm_adds_epu16(_mm_mullo_epi16(d, _mm_xor_si128(a, mask)), half);
        return _mm_mulhi_epu16(t, scale);
    };
    const __m128i low = weigh(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi8(src, zero));
    const __m128i high = weigh(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi8(src, zero));
    return _mm_adds_epu8(src, _mm_packus_epi16(low, high));
}

inline bool AllOpaque4(__m128i p)
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(p, alpha), alpha)) & 0x8888) == 0x8888;
}

inline bool AllEmpty4(__m128i p)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi8(p, _mm_setzero_si128())) == 0xFFFF;
}

// Over4 sparing the arithmetic, as pixman does, where the four source pixels
// are all whole or all empty, as most of ours are.
inline __m128i OverMostlyWhole4(__m128i src, __m128i dst)
{
    if (AllOpaque4(src))
        return src;
    if (AllEmpty4(src))
        return dst;
    return Over4(src, dst);
}
#endif

// Pixels whose top byte is undefined, as a picture without alpha has them,
// copied as whole ones.
inline void CopyAsOpaque(const std::uint32_t* from, std::uint32_t* to, int n)
{
    int i = 0;
#if defined(MANDORO_SSE2_PIXELS)
    const __m128i whole = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4)
    {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(p, whole));
    }
#endif
    for (; i < n; ++i)
        to[i] = from[i] | 0xFF000000u;
}

// A row laid over such pixels: to[i] = from[i] over under[i], with under[i]
// taken as whole.
inline void OverOpaque(const std::uint32_t* from, const std::uint32_t* under, std::uint32_t* to,
                       int n)
{
    int i = 0;
#if defined(MANDORO_SSE2_PIXELS)
    const __m128i whole = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4)
    {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i dst =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i)), whole);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), OverMostlyWhole4(src, dst));
    }
#endif
    for (; i < n; ++i)
        to[i] = Over(from[i], under[i] | 0xFF000000u);
}

// Two rows laid over each other: a[i] becomes b[i] over a[i] and b[i]
// becomes a[i] over b[i], both from the pixels as they were.
inline void OverEachOther(std::uint32_t* a, std::uint32_t* b, int n)
{
    int i = 0;
#if defined(MANDORO_SSE2_PIXELS)
    for (; i + 4 <= n; i += 4)
    {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i), OverMostlyWhole4(pb, pa));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + i), OverMostlyWhole4(pa, pb));
    }
#endif
    for (; i < n; ++i)
    {
        const std::uint32_t pa = a[i];
        const std::uint32_t pb = b[i];
        a[i] = Over(pb, pa);
        b[i] = Over(pa, pb);
    }
}

namespace detail
{
// to[i] = from[n - 1 - i] over (from[i] over under), where under is to[i]
// itself or, OnBackground, the opaque background whatever to[i] held.
template <bool OnBackground>
inline void OverWithMirror(const std::uint32_t* from, std::uint32_t* to, int n,
                           std::uint32_t background)
{
    int i = 0;
#if defined(MANDORO_SSE2_PIXELS)
    const __m128i under = _mm_set1_epi32(static_cast<int>(background));
    for (; i + 4 <= n; i += 4)
    {
        __m128i far = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 4 - i));
        far = _mm_shuffle_epi32(far, _MM_SHUFFLE(0, 1, 2, 3));
        __m128i* target = reinterpret_cast<__m128i*>(to + i);
        if (AllOpaque4(far))
        {
            _mm_storeu_si128(target, far);
            continue;
        }
        const __m128i near = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        if (!OnBackground && AllEmpty4(far) && AllEmpty4(near))
            continue;
        const __m128i d = OnBackground ? under : _mm_loadu_si128(target);
        _mm_storeu_si128(target, OverMostlyWhole4(far, OverMostlyWhole4(near, d)));
    }
#endif
    for (; i < n; ++i)
        to[i] = Over(from[n - 1 - i], Over(from[i], OnBackground ? background : to[i]));
}
} // namespace detail

// A row and then its mirror image laid over the target row:
// to[i] = from[n - 1 - i] over (from[i] over to[i]).
inline void OverWithMirror(const std::uint32_t* from, std::uint32_t* to, int n)
{
    detail::OverWithMirror<false>(from, to, n, 0);
}

// The same over an opaque background instead of the target row, which is
// only written: to[i] = from[n - 1 - i] over (from[i] over background).
inline void OverWithMirrorOn(std::uint32_t background, const std::uint32_t* from, std::uint32_t* to,
                             int n)
{
    detail::OverWithMirror<true>(from, to, n, background);
}

} // namespace sse2 or scalar
} // namespace graphics
