// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

namespace graphics
{

// A figure made of closed shapes, filled and clipped with the even-odd rule:
// a rectangle plus an ellipse covers what lies outside the ellipse, a pie plus
// its ellipse the ellipse less the pie. Shapes take an integer box; an
// ellipse's centre is (x + w/2, y + h/2). A plain list of the shapes: the
// drawing context turns it into lines and curves when it fills or clips.
class Path
{
public:
    struct Shape
    {
        enum class Kind
        {
            Rectangle,
            Ellipse,
            Pie
        };
        Kind kind;
        int x, y, w, h;
        // Pies only: degrees, clockwise.
        float startDegrees, sweepDegrees;

        bool operator==(const Shape& other) const;
        bool operator!=(const Shape& other) const { return !(*this == other); }
    };

    void Reset() { m_shapes.clear(); }
    void AddRectangle(int x, int y, int w, int h);
    void AddEllipse(int x, int y, int w, int h);
    // A pie of the ellipse in the box, from startDegrees clockwise through
    // sweepDegrees.
    void AddPie(int x, int y, int w, int h, float startDegrees, float sweepDegrees);

    // In the order they were added.
    const std::vector<Shape>& Shapes() const { return m_shapes; }

private:
    std::vector<Shape> m_shapes;
};

} // namespace graphics
