// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphics/Path.h"

#include "graphics/PathImpl.h"

#include <cmath>

namespace graphics
{

namespace
{
constexpr double DegToRad = M_PI / 180.0;

void EllipseArc(cairo_t* cr, double cx, double cy, double rx, double ry, double from, double to)
{
    const SaveGuard saved(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, to);
}
} // namespace

Path::Path() : m_impl(std::make_unique<Impl>()) {}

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
        const SaveGuard saved(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, w / 2.0, h / 2.0);
        cairo_arc_negative(cr, 0, 0, 1, from, to);
    }
    cairo_close_path(cr);
    m_impl->recorded.reset();
}

void Path::Impl::AppendTo(cairo_t* cr) const
{
    if (!recorded)
        recorded.reset(cairo_copy_path(scratch.get()));
    cairo_append_path(cr, recorded.get());
}

} // namespace graphics
