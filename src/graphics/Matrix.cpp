// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphics/Matrix.h"

#include "graphics/CairoPtr.h"

#include <cmath>
#include <cstring>

namespace graphics
{

namespace
{
static_assert(sizeof(cairo_matrix_t) == sizeof(double[6]), "matrix layout");

cairo_matrix_t ToCairo(const double (&m)[6])
{
    cairo_matrix_t c;
    std::memcpy(&c, m, sizeof c);
    return c;
}

void FromCairo(const cairo_matrix_t& c, double (&m)[6])
{
    std::memcpy(m, &c, sizeof c);
}

void Append(double (&m)[6], const cairo_matrix_t& step)
{
    cairo_matrix_t current = ToCairo(m);
    cairo_matrix_t result;
    // cairo_matrix_multiply(r, a, b) applies a first, then b.
    cairo_matrix_multiply(&result, &current, &step);
    FromCairo(result, m);
}
} // namespace

Matrix::Matrix() : m{1, 0, 0, 1, 0, 0} {}

void Matrix::Translate(double dx, double dy)
{
    cairo_matrix_t step;
    cairo_matrix_init_translate(&step, dx, dy);
    Append(m, step);
}

void Matrix::Rotate(double degrees)
{
    cairo_matrix_t step;
    cairo_matrix_init_rotate(&step, degrees * M_PI / 180.0);
    Append(m, step);
}

void Matrix::Map(double& x, double& y) const
{
    cairo_matrix_t c = ToCairo(m);
    cairo_matrix_transform_point(&c, &x, &y);
}

} // namespace graphics
