// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Colours and pixel reads for the tests of graphics::Image.

#include "graphics/Argb.h"
#include "graphics/Image.h"

namespace test
{

constexpr graphics::Argb White = 0xFFFFFFFF;
constexpr graphics::Argb Red = 0xFFFF0000;
constexpr graphics::Argb Blue = 0xFF0000FF;

inline graphics::Argb PixelOf(const graphics::Image& image, int x, int y)
{
    return image.Row(y)[x];
}

} // namespace test
