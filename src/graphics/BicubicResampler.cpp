// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphics/BicubicResampler.h"

#include "graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace graphics
{

namespace
{
// Resizes a premultiplied image in two passes. MakeTaps works out, once per axis, which source
// pixels feed each destination index and with what weights. Resample then applies the horizontal
// table to every source row and the vertical table to the resulting float rows, rounding to bytes
// only at the end. Tap indices may run past the source, so they are clamped where pixels are read.
constexpr int Channels = 4;
constexpr double KernelRadius = 2.0;

// The taps of one axis: for every destination index, the first source index
// and the normalised weights of the source pixels it takes.
struct Taps
{
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;
    int stride = 0;
};

// Maps destination pixel centres into the source. Halving 4 pixels to 2 gives ratio 2 and radius
// 4, so index 0 is centred at 0.5 and takes source indices -3 to 4. Both sizes must be positive.
Taps MakeTaps(int source, int destination)
{
    const double ratio = double(source) / destination;
    const double widen = std::max(1.0, ratio);
    const double radius = KernelRadius * widen;

    Taps taps;
    taps.stride = int(std::ceil(2 * radius)) + 1;
    taps.first.resize(destination);
    taps.count.resize(destination);
    taps.weights.assign(std::size_t(destination) * taps.stride, 0.0f);
    for (int d = 0; d < destination; ++d)
    {
        const double centre = (d + 0.5) * ratio - 0.5;
        // Both bounds leave out points exactly radius away, where the kernel is zero.
        const int lo = int(std::floor(centre - radius)) + 1;
        const int hi = int(std::ceil(centre + radius)) - 1;
        const int n = std::min(hi - lo + 1, taps.stride);
        double sum = 0;
        std::vector<double> w(n);
        for (int k = 0; k < n; ++k)
        {
            w[k] = BicubicResampler::Kernel((lo + k - centre) / widen);
            sum += w[k];
        }
        taps.first[d] = lo;
        taps.count[d] = n;
        // Dividing by the sum makes the weights add up to 1, so flat areas keep their value even
        // under a widened kernel.
        for (int k = 0; k < n; ++k)
            taps.weights[std::size_t(d) * taps.stride + k] = float(w[k] / sum);
    }
    return taps;
}

std::uint8_t ToByte(float v)
{
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}
} // namespace

// Even in x. The outer piece is negative: 0.5 gives 0.5625 and 1.5 gives -0.0625, so the four taps
// at a midpoint sum to 1.
double BicubicResampler::Kernel(double x)
{
    x = std::fabs(x);
    if (x < 1)
        return (1.5 * x - 2.5) * x * x + 1;
    if (x < 2)
        return ((-0.5 * x + 2.5) * x - 4) * x + 2;
    return 0;
}

Image BicubicResampler::Resample(const Image& source, int width, int height)
{
    Image result(width, height);
    const int sw = source.Width();
    const int sh = source.Height();
    // Empty sizes stop here: MakeTaps divides by the destination, and clamping to sw - 1 or sh - 1
    // needs at least one pixel.
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0)
        return result;

    const Taps across = MakeTaps(sw, width);
    const Taps down = MakeTaps(sh, height);

    // Rows first, into floats, so that nothing is rounded between the passes.
    std::vector<float> rows(std::size_t(sh) * width * Channels);
    for (int y = 0; y < sh; ++y)
    {
        const std::uint32_t* in = source.Row(y);
        float* out = &rows[std::size_t(y) * width * Channels];
        for (int x = 0; x < width; ++x)
        {
            const float* w = &across.weights[std::size_t(x) * across.stride];
            float acc[Channels] = {0, 0, 0, 0};
            for (int k = 0; k < across.count[x]; ++k)
            {
                const std::uint32_t p = in[std::clamp(across.first[x] + k, 0, sw - 1)];
                // Channel 0 is alpha, from shift 24; the final loop relies on this order.
                for (int c = 0; c < Channels; ++c)
                    acc[c] += w[k] * float((p >> (24 - 8 * c)) & 0xFF);
            }
            std::copy(acc, acc + Channels, out + std::size_t(x) * Channels);
        }
    }

    std::vector<float> acc(std::size_t(width) * Channels);
    for (int y = 0; y < height; ++y)
    {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const float* w = &down.weights[std::size_t(y) * down.stride];
        for (int k = 0; k < down.count[y]; ++k)
        {
            const int sy = std::clamp(down.first[y] + k, 0, sh - 1);
            const float* in = &rows[std::size_t(sy) * width * Channels];
            for (std::size_t i = 0; i < acc.size(); ++i)
                acc[i] += w[k] * in[i];
        }
        std::uint32_t* out = result.Row(y);
        for (int x = 0; x < width; ++x)
        {
            const float* p = &acc[std::size_t(x) * Channels];
            // The kernel overshoots at edges; premultiplied colour may not
            // exceed its alpha.
            const std::uint8_t a = ToByte(p[0]);
            const std::uint8_t r = std::min(ToByte(p[1]), a);
            const std::uint8_t g = std::min(ToByte(p[2]), a);
            const std::uint8_t b = std::min(ToByte(p[3]), a);
            out[x] = std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
        }
    }
    // Pixels were written directly, so the surface must be told they changed.
    result.MarkDirty();
    return result;
}

} // namespace graphics
