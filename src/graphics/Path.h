// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>

namespace graphics
{

// A figure made of closed shapes, filled and clipped with the even-odd rule:
// a rectangle plus an ellipse covers what lies outside the ellipse, a pie plus
// its ellipse the ellipse less the pie. Shapes take an integer box; an
// ellipse's centre is (x + w/2, y + h/2).
class Path
{
public:
    Path();
    ~Path();
    Path(Path&&) noexcept;
    Path& operator=(Path&&) noexcept;

    void Reset();
    void AddRectangle(int x, int y, int w, int h);
    void AddEllipse(int x, int y, int w, int h);
    // A pie of the ellipse in the box, from startDegrees clockwise through
    // sweepDegrees.
    void AddPie(int x, int y, int w, int h, float startDegrees, float sweepDegrees);

    // The recorded shapes, for the drawing context (PathImpl.h).
    struct Impl;
    const Impl& Recorded() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace graphics
