// SPDX-License-Identifier: GPL-3.0-or-later

#include "kaleidoscope/KaleidoscopeLayout.h"

#include <cmath>

namespace
{
// Pulls the pairs back a tenth of a degree where they would otherwise start
// exactly on the line the mirrors reflect about.
constexpr float SeamShift = 0.1f;

graphics::Matrix RotationAbout(float degrees, float cx, float cy)
{
    using graphics::Matrix;
    return Matrix::Translation(-cx, -cy) * Matrix::Rotation(degrees) * Matrix::Translation(cx, cy);
}
} // namespace

ViewCircle ViewCircle::Of(int size)
{
    // The border is drawn a pixel and a half wide round the picture's own
    // square, so the circle stays clear of it.
    const double radius = (size - 3) / 2.0;
    return {1, 1, size - 3, 1 + radius, 1 + radius, radius};
}

ViewCircle ViewCircle::Scaled(double k) const
{
    return {left, top, diameter, cx * k, cy * k, r * k};
}

KaleidoscopeLayout::Method KaleidoscopeLayout::MethodFor(int sliceCount)
{
    switch (sliceCount)
    {
    case 6:
    case 10:
        return Method::Full;
    case 18:
    case 30:
        return Method::Half;
    default:
        return Method::Quarter;
    }
}

float KaleidoscopeLayout::RotationOffset(int sliceCount, int startAngle)
{
    const float sweep = static_cast<float>(360.0 / sliceCount);
    const float base = static_cast<float>(270 - startAngle);
    const float r = std::fmod(base, sweep);

    float offset = r == 0.0f ? -SeamShift : 0.0f;
    switch (sliceCount)
    {
    case 8:
    case 16:
    case 24:
        offset = offset + sweep;
        break;
    case 6:
    case 10:
    case 18:
    case 30:
        offset = sweep;
        if (r == 0.0f || std::fabs(r / sweep) == 0.5f)
            offset = sweep - SeamShift;
        break;
    default:
        break;
    }
    return offset;
}

double KaleidoscopeLayout::ScaleFor(int outputSize, int canvasSize)
{
    return canvasSize > 0 ? double(outputSize) / canvasSize : 1.0;
}

KaleidoscopeLayout::KaleidoscopeLayout(int sliceCount, int startAngle, int outputSize,
                                       int canvasSize)
    : m_sliceCount(sliceCount), m_startAngle(startAngle), m_outputSize(outputSize),
      m_canvasSize(canvasSize), m_method(MethodFor(sliceCount)),
      m_sweep(static_cast<float>(360.0 / sliceCount)), m_scale(ScaleFor(outputSize, canvasSize))
{
    using graphics::Matrix;
    // Single precision throughout, as the copies have always been turned:
    // the fold and every output see the same angles to the last bit.
    const float size = float(outputSize);
    const float baseRotation = static_cast<float>(270 - startAngle);
    const float rotationOffset = RotationOffset(sliceCount, startAngle);
    m_firstEdge = 270.0 + double(rotationOffset);
    const float cx = size * 0.5f;
    const float cy = size * 0.5f;
    const float limit = m_method == Method::Full ? 360 : m_method == Method::Half ? 180 : 90;
    // The left-right mirror takes angle a to 180 - a.
    const Matrix flipX = Matrix::Scaling(-1, 1) * Matrix::Translation(size, 0);
    const auto turned = [&](float degrees) {
        return Placement{RotationAbout(degrees, cx, cy), Turn{1, degrees}};
    };
    // Mirrored about the vertical centre line first, then turned.
    const auto mirrored = [&](float degrees) {
        return Placement{flipX * RotationAbout(degrees, cx, cy), Turn{-1, 180.0 + degrees}};
    };
    float x = 0;
    do
    {
        m_pairs.push_back(turned(rotationOffset + baseRotation + x));
        m_pairs.push_back(mirrored(rotationOffset - baseRotation + x));
        x = x + 2 * m_sweep;
    } while (x < limit);

    const double d = outputSize;
    const Matrix mirrorX = Matrix::Scaling(-1, 1) * Matrix::Translation(d, 0);
    const Matrix mirrorY = Matrix::Scaling(1, -1) * Matrix::Translation(0, d);
    m_mirrors.push_back({Matrix(), Turn{1, 0}});
    switch (m_method)
    {
    case Method::Full:
        break;
    case Method::Half:
        m_mirrors.push_back({mirrorX, Turn{-1, 180}});
        break;
    case Method::Quarter:
        // The top-bottom mirror takes a to -a; both together turn half
        // round.
        m_mirrors.push_back({mirrorY, Turn{-1, 0}});
        m_mirrors.push_back({mirrorX, Turn{-1, 180}});
        m_mirrors.push_back({mirrorY * mirrorX, Turn{1, 180}});
        break;
    }

    if (m_method == Method::Quarter)
    {
        // The pairs end short of the horizontal mirror line by the seam
        // shift when they are pulled back, and neither the quarter nor its
        // mirror covers the strip between: the next copy of the lattice
        // (mirrored, as every odd one) fills the strip on the quarter's
        // side, and the mirrors do the rest.
        const int pairs = static_cast<int>(m_pairs.size() / 2);
        const double end = 270.0 + rotationOffset - m_sweep + 2.0 * m_sweep * pairs;
        const double strip = 360.0 * std::ceil(end / 360.0) - end;
        if (strip > 1e-6 && strip < m_sweep)
        {
            const float next = static_cast<float>(2 * m_sweep * pairs);
            // The mirrored copy shows the wedge's far edge first.
            m_closing = Closing{mirrored(rotationOffset - baseRotation + next),
                                static_cast<float>(startAngle + m_sweep - strip),
                                static_cast<float>(strip)};
        }
    }
}

std::vector<graphics::Matrix> KaleidoscopeLayout::Placements() const
{
    std::vector<graphics::Matrix> placements;
    placements.reserve(m_mirrors.size() * m_pairs.size());
    for (const Placement& mirror : m_mirrors)
        for (const Placement& pair : m_pairs)
            placements.push_back(pair.matrix * mirror.matrix);
    return placements;
}

double KaleidoscopeLayout::CoverEnd() const
{
    return m_firstEdge + (double(m_pairs.size()) - 1) * double(m_sweep);
}

ViewCircle KaleidoscopeLayout::Circle() const
{
    return ViewCircle::Of(m_canvasSize).Scaled(m_scale);
}
