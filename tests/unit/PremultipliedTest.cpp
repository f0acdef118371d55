// SPDX-License-Identifier: GPL-3.0-or-later

// The pixel arithmetic our own loops share with pixman: every source alpha,
// channel and destination channel against the definition, and the SSE2 rows
// against the plain ones.

#include "ScalarPixels.h"

#include "graphics/Premultiplied.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{

// pixman's rounded x * y / 255.
unsigned Mul(unsigned x, unsigned y)
{
    const unsigned t = x * y + 0x80;
    return ((t >> 8) + t) >> 8;
}

// Source-over of premultiplied pixels, one channel at a time.
std::uint32_t OverByDefinition(std::uint32_t src, std::uint32_t dst)
{
    const unsigned alpha = src >> 24;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const unsigned s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        const unsigned c = s + Mul(d, 255 - alpha);
        out |= std::uint32_t(c > 255 ? 255 : c) << shift;
    }
    return out;
}

// Every alpha, every channel value it allows and every destination value,
// each lane of the pair different, so that a carry between lanes shows.
template <typename Check> void ForEveryPair(Check check)
{
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c <= a; ++c)
        {
            const std::uint32_t src = a << 24 | c << 16 | ((c * 7) % (a + 1)) << 8 | (a - c);
            for (unsigned d = 0; d < 256; ++d)
            {
                const std::uint32_t dst = d << 24 | (255 - d) << 16 | d << 8 | ((d * 13) & 0xFF);
                if (!check(src, dst))
                    return;
            }
        }
}

TEST(Premultiplied, OverIsSourceOverAsPixmanRoundsIt)
{
    ForEveryPair([](std::uint32_t src, std::uint32_t dst) {
        const std::uint32_t want = OverByDefinition(src, dst);
        EXPECT_EQ(graphics::Over(src, dst), want) << std::hex << src << " over " << dst;
        EXPECT_EQ(scalar_pixels::Over(src, dst), want) << std::hex << src << " over " << dst;
        return !::testing::Test::HasFailure();
    });
}

#if defined(MANDORO_SSE2_PIXELS)
TEST(Premultiplied, FourAtOnceIsOverOfEach)
{
    std::vector<std::uint32_t> src, dst;
    ForEveryPair([&](std::uint32_t s, std::uint32_t d) {
        src.push_back(s);
        dst.push_back(d);
        if (src.size() < 4)
            return true;
        const __m128i out = graphics::OverMostlyWhole4(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(src.data())),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst.data())));
        std::uint32_t got[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(got), out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], graphics::Over(src[i], dst[i]))
                << std::hex << src[i] << " over " << dst[i];
        src.clear();
        dst.clear();
        return !::testing::Test::HasFailure();
    });
}
#endif

// Rows of every length round the SSE2 width, of pixels whole, empty or in
// between, alone and in runs of four alike, which the SSE2 rows take short
// cuts through.
std::vector<std::vector<std::uint32_t>> Rows(std::uint32_t seed)
{
    std::mt19937 random(seed);
    auto pixel = [&](int kind) -> std::uint32_t {
        const std::uint32_t r = random();
        switch (kind)
        {
        case 0:
            return 0;
        case 1:
            return r | 0xFF000000u;
        default:
        {
            const unsigned a = r >> 24;
            return a << 24 | (((r >> 16) & 0xFF) % (a + 1)) << 16 |
                   (((r >> 8) & 0xFF) % (a + 1)) << 8 | ((r & 0xFF) % (a + 1));
        }
        }
    };
    std::vector<std::vector<std::uint32_t>> rows;
    for (int n = 0; n <= 41; ++n)
        for (int variant = 0; variant < 6; ++variant)
        {
            std::vector<std::uint32_t> row(n);
            for (int i = 0; i < n; ++i)
            {
                // Runs of four of one kind in some variants, mixed in others.
                const int kind = variant < 3 ? int(random() % 3) : ((i / 4 + variant) % 3);
                row[i] = pixel(kind);
            }
            rows.push_back(row);
        }
    return rows;
}

TEST(Premultiplied, SseRowsGiveWhatThePlainRowsGive)
{
    const auto from = Rows(1), under = Rows(2);
    for (size_t k = 0; k < from.size(); ++k)
    {
        const std::vector<std::uint32_t>& f = from[k];
        const std::vector<std::uint32_t>& u = under[k];
        const int n = static_cast<int>(f.size());
        SCOPED_TRACE(::testing::Message() << "row " << k << ", " << n << " pixels");
        std::vector<std::uint32_t> fast(n), plain(n);

        graphics::CopyAsOpaque(f.data(), fast.data(), n);
        scalar_pixels::CopyAsOpaque(f.data(), plain.data(), n);
        EXPECT_EQ(fast, plain) << "CopyAsOpaque";

        graphics::OverOpaque(f.data(), u.data(), fast.data(), n);
        scalar_pixels::OverOpaque(f.data(), u.data(), plain.data(), n);
        EXPECT_EQ(fast, plain) << "OverOpaque";

        std::vector<std::uint32_t> fastA = f, fastB = u, plainA = f, plainB = u;
        graphics::OverEachOther(fastA.data(), fastB.data(), n);
        scalar_pixels::OverEachOther(plainA.data(), plainB.data(), n);
        EXPECT_EQ(fastA, plainA) << "OverEachOther";
        EXPECT_EQ(fastB, plainB) << "OverEachOther";

        fast = u;
        plain = u;
        graphics::OverWithMirror(f.data(), fast.data(), n);
        scalar_pixels::OverWithMirror(f.data(), plain.data(), n);
        EXPECT_EQ(fast, plain) << "OverWithMirror";

        for (const std::uint32_t background : {0xFFFFFFFFu, 0xFF204060u})
        {
            graphics::OverWithMirrorOn(background, f.data(), fast.data(), n);
            scalar_pixels::OverWithMirrorOn(background, f.data(), plain.data(), n);
            EXPECT_EQ(fast, plain) << "OverWithMirrorOn " << std::hex << background;
        }
    }
}

} // namespace
