// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

class wxColour;

namespace graphics
{

// 32-bit colour, alpha in bits 24-31, then red, green and blue: the form every
// drawing call of this layer takes.
using Argb = std::uint32_t;

// The grey outside the circles of the canvas and, until the user picks
// another, of the kaleidoscope view.
constexpr Argb BorderGrey = 0xFFA9A9A9;

// A colour the user chose is always stored fully opaque.
Argb ToArgb(const wxColour& colour);

// The alpha is dropped: colours are shown opaque.
wxColour ToColour(Argb argb);

constexpr std::uint8_t AlphaOf(Argb c)
{
    return static_cast<std::uint8_t>(c >> 24);
}
constexpr std::uint8_t RedOf(Argb c)
{
    return static_cast<std::uint8_t>(c >> 16);
}
constexpr std::uint8_t GreenOf(Argb c)
{
    return static_cast<std::uint8_t>(c >> 8);
}
constexpr std::uint8_t BlueOf(Argb c)
{
    return static_cast<std::uint8_t>(c);
}

} // namespace graphics
