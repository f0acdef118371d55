// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphics/Path.h"

namespace graphics
{

// Collects shapes in call order as plain records of box and angles, building no outline here;
// records compare field by field, without tolerance.
bool Path::Shape::operator==(const Shape& other) const
{
    return kind == other.kind && x == other.x && y == other.y && w == other.w && h == other.h &&
           startDegrees == other.startDegrees && sweepDegrees == other.sweepDegrees;
}

void Path::AddRectangle(int x, int y, int w, int h)
{
    // Fixed zero angles let rectangles with the same box compare equal.
    m_shapes.push_back({Shape::Kind::Rectangle, x, y, w, h, 0, 0});
}

void Path::AddEllipse(int x, int y, int w, int h)
{
    m_shapes.push_back({Shape::Kind::Ellipse, x, y, w, h, 0, 0});
}

void Path::AddPie(int x, int y, int w, int h, float startDegrees, float sweepDegrees)
{
    m_shapes.push_back({Shape::Kind::Pie, x, y, w, h, startDegrees, sweepDegrees});
}

} // namespace graphics
