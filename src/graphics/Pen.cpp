// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphics/Pen.h"

#include "graphics/CairoPtr.h"

namespace graphics
{

struct Pen::Impl
{
    CairoPatternPtr pattern;
};

namespace
{
cairo_pattern_t* SolidPattern(Argb c)
{
    // Cairo takes each channel as a double from 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2.
    return cairo_pattern_create_rgba(RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0,
                                     AlphaOf(c) / 255.0);
}
} // namespace

Pen::Pen(Argb color, float width) : m_impl(std::make_unique<Impl>()), m_color(color), m_width(width)
{
    SetColor(color);
}

// Defaulted here, where Impl is complete, because unique_ptr cannot destroy an incomplete type.
Pen::~Pen() = default;
Pen::Pen(Pen&&) noexcept = default;
Pen& Pen::operator=(Pen&&) noexcept = default;

void Pen::SetColor(Argb color)
{
    m_color = color;
    // Replaces the pattern, so fetch Pattern() again after a colour change.
    m_impl->pattern.reset(SolidPattern(color));
}

cairo_pattern_t* Pen::Pattern() const
{
    return m_impl->pattern.get();
}

} // namespace graphics
