// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The plain loops of graphics/Premultiplied.h, built in a file of their own
// without SSE2, to hold against the SSE2 ones of the other files.

#include <cstdint>

namespace scalar_pixels
{
std::uint32_t Over(std::uint32_t src, std::uint32_t dst);
void CopyAsOpaque(const std::uint32_t* from, std::uint32_t* to, int n);
void OverOpaque(const std::uint32_t* from, const std::uint32_t* under, std::uint32_t* to, int n);
void OverEachOther(std::uint32_t* a, std::uint32_t* b, int n);
void OverWithMirror(const std::uint32_t* from, std::uint32_t* to, int n);
void OverWithMirrorOn(std::uint32_t background, const std::uint32_t* from, std::uint32_t* to,
                      int n);
} // namespace scalar_pixels
