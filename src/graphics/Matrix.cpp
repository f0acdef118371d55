// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphics/Matrix.h"

#include "graphics/CairoPtr.h"

#include <cmath>

namespace graphics
{

namespace
{
// Cairo's own arithmetic, so that a transform composed here is bit for bit
// what the same steps give on a Cairo context.
cairo_matrix_t ToCairo(const Matrix& m)
{
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
    return c;
}

Matrix FromCairo(const cairo_matrix_t& c)
{
    return Matrix(c.xx, c.yx, c.xy, c.yy, c.x0, c.y0);
}
} // namespace

Matrix Matrix::Translation(double dx, double dy)
{
    cairo_matrix_t c;
    cairo_matrix_init_translate(&c, dx, dy);
    return FromCairo(c);
}

Matrix Matrix::Scaling(double sx, double sy)
{
    cairo_matrix_t c;
    cairo_matrix_init_scale(&c, sx, sy);
    return FromCairo(c);
}

Matrix Matrix::Rotation(double degrees)
{
    cairo_matrix_t c;
    cairo_matrix_init_rotate(&c, degrees * M_PI / 180.0);
    return FromCairo(c);
}

void Matrix::Map(double& x, double& y) const
{
    const cairo_matrix_t c = ToCairo(*this);
    cairo_matrix_transform_point(&c, &x, &y);
}

Matrix operator*(const Matrix& a, const Matrix& b)
{
    const cairo_matrix_t ca = ToCairo(a), cb = ToCairo(b);
    cairo_matrix_t result;
    // cairo_matrix_multiply(r, a, b) applies a first, then b.
    cairo_matrix_multiply(&result, &ca, &cb);
    return FromCairo(result);
}

} // namespace graphics
