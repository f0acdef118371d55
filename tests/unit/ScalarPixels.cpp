// SPDX-License-Identifier: GPL-3.0-or-later

// Built with MANDORO_SCALAR_PIXELS (see tests/CMakeLists.txt).
#include "ScalarPixels.h"

#include "graphics/Premultiplied.h"

#if defined(MANDORO_SSE2_PIXELS)
#error "this file must be built with the plain loops"
#endif

namespace scalar_pixels
{
std::uint32_t Over(std::uint32_t src, std::uint32_t dst)
{
    // The graphics:: prefix is needed here and in the wrappers below: a bare Over would find this
    // function first and call itself without end.
    return graphics::Over(src, dst);
}

void CopyAsOpaque(const std::uint32_t* from, std::uint32_t* to, int n)
{
    graphics::CopyAsOpaque(from, to, n);
}

// Only the third pointer can be written through; the two rows before it are read-only.
void OverOpaque(const std::uint32_t* from, const std::uint32_t* under, std::uint32_t* to, int n)
{
    graphics::OverOpaque(from, under, to, n);
}

// Both rows can change in place, so a comparison needs fresh copies of each and must check both.
void OverEachOther(std::uint32_t* a, std::uint32_t* b, int n)
{
    graphics::OverEachOther(a, b, n);
}

void OverWithMirror(const std::uint32_t* from, std::uint32_t* to, int n)
{
    graphics::OverWithMirror(from, to, n);
}

void OverWithMirrorOn(std::uint32_t background, const std::uint32_t* from, std::uint32_t* to, int n)
{
    graphics::OverWithMirrorOn(background, from, to, n);
}
} // namespace scalar_pixels
