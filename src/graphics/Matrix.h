// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace graphics
{

// A 2-D affine transform. Starts as the identity; Translate and Rotate are
// applied after what the matrix already does ("append").
class Matrix
{
public:
    Matrix();

    void Translate(double dx, double dy);
    // Degrees, clockwise on screen (y grows downward).
    void Rotate(double degrees);

    // Where the point (x, y) goes.
    void Map(double& x, double& y) const;

    // xx, yx, xy, yy, x0, y0 in Cairo's order.
    double m[6];
};

} // namespace graphics
