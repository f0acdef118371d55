// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Owning pointers for the Cairo objects of this layer. Only files of graphics/
// include this header: nothing else sees <cairo.h>.

#include <cairo.h>
#include <memory>

namespace graphics
{

struct CairoDeleter
{
    void operator()(cairo_t* p) const { cairo_destroy(p); }
    void operator()(cairo_surface_t* p) const { cairo_surface_destroy(p); }
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
    void operator()(cairo_path_t* p) const { cairo_path_destroy(p); }
};

using CairoContextPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, CairoDeleter>;
using CairoPathPtr = std::unique_ptr<cairo_path_t, CairoDeleter>;

// Saves cr's state for as long as it lives and restores it at the end of the
// scope, however that is left.
class SaveGuard
{
public:
    explicit SaveGuard(cairo_t* cr) : m_cr(cr) { cairo_save(cr); }
    ~SaveGuard() { cairo_restore(m_cr); }
    SaveGuard(const SaveGuard&) = delete;
    SaveGuard& operator=(const SaveGuard&) = delete;

private:
    cairo_t* m_cr;
};

inline void SetSourceArgb(cairo_t* cr, unsigned int argb)
{
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

} // namespace graphics
