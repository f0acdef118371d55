// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace graphics
{

// A 2-D affine transform, a plain value. Transforms are built from the named
// factories and composed with operator*, which reads in the order the steps
// are applied: a * b applies a first, then b.
class Matrix
{
public:
    // The identity.
    Matrix() = default;
    Matrix(double xx, double yx, double xy, double yy, double x0, double y0)
        : xx(xx), yx(yx), xy(xy), yy(yy), x0(x0), y0(y0)
    {
    }

    static Matrix Translation(double dx, double dy);
    static Matrix Scaling(double sx, double sy);
    // Degrees, clockwise on screen (y grows downward).
    static Matrix Rotation(double degrees);

    // Where the point (x, y) goes.
    void Map(double& x, double& y) const;

    // Cairo's order: x' = xx x + xy y + x0, y' = yx x + yy y + y0.
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
};

// a applied first, then b.
Matrix operator*(const Matrix& a, const Matrix& b);

} // namespace graphics
