#include "graphics/Path.h"

#include "graphics/CairoPtr.h"

#include <cmath>

namespace graphics
{

// The shapes are built on a scratch context with the identity transform, so
// the recorded coordinates are the caller's; Cairo places them by the target's
// transform when they are appended.
struct Path::Impl
{
    CairoSurfacePtr scratchSurface{cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)};
    CairoContextPtr scratch{cairo_create(scratchSurface.get())};
    mutable CairoPathPtr recorded;
};

namespace
{
constexpr double DegToRad = M_PI / 180.0;

void EllipseArc(cairo_t* cr, double cx, double cy, double rx, double ry, double from, double to)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
}
} // namespace

Path::Path() : m_impl(std::make_unique<Impl>())
{
    m_status = cairo_status(m_impl->scratch.get());
}

Path::~Path() = default;
Path::Path(Path&&) noexcept = default;
Path& Path::operator=(Path&&) noexcept = default;

void Path::Reset()
{
    cairo_new_path(m_impl->scratch.get());
    m_impl->recorded.reset();
}

void Path::AddRectangle(int x, int y, int w, int h)
{
    cairo_t* cr = m_impl->scratch.get();
    cairo_new_sub_path(cr);
    cairo_rectangle(cr, x, y, w, h);
    m_impl->recorded.reset();
}

void Path::AddEllipse(int x, int y, int w, int h)
{
    cairo_t* cr = m_impl->scratch.get();
    cairo_new_sub_path(cr);
    EllipseArc(cr, x + w / 2.0, y + h / 2.0, w / 2.0, h / 2.0, 0, 2 * M_PI);
    cairo_close_path(cr);
    m_impl->recorded.reset();
}

void Path::AddPie(int x, int y, int w, int h, float startDegrees, float sweepDegrees)
{
    cairo_t* cr = m_impl->scratch.get();
    const double cx = x + w / 2.0, cy = y + h / 2.0;
    const double from = startDegrees * DegToRad;
    const double to = (double(startDegrees) + double(sweepDegrees)) * DegToRad;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy);
    if (sweepDegrees >= 0)
        EllipseArc(cr, cx, cy, w / 2.0, h / 2.0, from, to);
    else
    {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, w / 2.0, h / 2.0);
        cairo_arc_negative(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    }
    cairo_close_path(cr);
    m_impl->recorded.reset();
}

void Path::AppendTo(cairo_t* cr) const
{
    if (!m_impl->recorded)
        m_impl->recorded.reset(cairo_copy_path(m_impl->scratch.get()));
    cairo_append_path(cr, m_impl->recorded.get());
}

} // namespace graphics
