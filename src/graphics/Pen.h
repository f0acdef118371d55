// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Argb.h"

#include <memory>

typedef struct _cairo_pattern cairo_pattern_t;

namespace graphics
{

// A solid pen with flat caps, its width in pixels of the target.
class Pen
{
public:
    Pen(Argb color, float width);
    ~Pen();
    Pen(Pen&&) noexcept;
    Pen& operator=(Pen&&) noexcept;

    void SetColor(Argb color);
    Argb GetColor() const { return m_color; }
    void SetWidth(float width) { m_width = width; }
    float GetWidth() const { return m_width; }

private:
    friend class Context;
    cairo_pattern_t* Pattern() const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    Argb m_color;
    float m_width;
};

} // namespace graphics
