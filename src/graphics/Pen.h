// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Argb.h"

namespace graphics
{

// A solid pen with flat caps, its width in pixels of the target: a plain
// value, read by the drawing context when a line is drawn.
struct Pen
{
    Pen(Argb color, float width) : color(color), width(width) {}

    Argb color;
    float width;
};

} // namespace graphics
