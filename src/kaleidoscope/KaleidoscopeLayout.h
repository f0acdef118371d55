// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Matrix.h"

#include <optional>
#include <vector>

// The circle a kaleidoscope is seen through, for a view or picture size
// pixels square: the ellipse in the integer box (left, top, diameter,
// diameter), with its centre and radius in the same pixels. Everything
// outside it is border or nothing.
struct ViewCircle
{
    static ViewCircle Of(int size);
    // The same circle on a picture k times as large.
    ViewCircle Scaled(double k) const;

    int left, top, diameter;
    double cx, cy, r;
};

// Where every copy of the wedge goes in a kaleidoscope of one slice count
// and start angle, outputSize pixels square, cut from a canvas canvasSize
// pixels square. The copies are laid in pairs (the wedge turned, and
// mirrored and turned), and the method's mirrors complete the circle: Half
// lays the left-right mirror of all pairs over them, Quarter first the
// top-bottom mirror and then the left-right one of that. Every output that
// lays slices, and the fold that undoes them, reads them from here.
class KaleidoscopeLayout
{
public:
    enum class Method
    {
        Full,
        Half,
        Quarter
    };
    static Method MethodFor(int sliceCount);

    // Turns the pairs so that the slices fill the part of the circle the
    // method completes by mirroring.
    static float RotationOffset(int sliceCount, int startAngle);

    // From canvas pixels to the pixels of an output outputSize square.
    static double ScaleFor(int outputSize, int canvasSize);

    // How a copy moves angles about the centre: a point of the wedge at
    // angle a (degrees, clockwise) shows at sign * a + turn, at the same
    // distance from the centre. Kept beside each matrix, from the same
    // numbers, so that undoing a copy needs no matrix inverted.
    struct Turn
    {
        int sign;
        double turn;
    };

    struct Placement
    {
        // From the wedge cut at the start angle in the output's pixels to
        // its place.
        graphics::Matrix matrix;
        Turn turn;
    };

    // The one more copy the quarter method lays after the pairs, through a
    // clip of its own (the pie from `from` through `from + sweep`, before
    // placing): the strip a pulled-back lattice leaves between its last copy
    // and the mirror line.
    struct Closing
    {
        Placement placement;
        float from, sweep;
    };

    KaleidoscopeLayout(int sliceCount, int startAngle, int outputSize, int canvasSize);

    int SliceCount() const { return m_sliceCount; }
    int StartAngle() const { return m_startAngle; }
    int OutputSize() const { return m_outputSize; }
    int CanvasSize() const { return m_canvasSize; }
    Method GetMethod() const { return m_method; }
    // The wedge's angle, in the single precision the copies are turned in.
    float Sweep() const { return m_sweep; }
    // From canvas pixels to output pixels.
    double Scale() const { return m_scale; }
    // The centre every copy turns about, in output pixels.
    double Centre() const { return m_outputSize * 0.5; }

    // The pairs in the order drawn: the turned copy of each pair, then its
    // mirrored one.
    const std::vector<Placement>& Pairs() const { return m_pairs; }
    // The mirrors laid over the pairs, in order, the identity first.
    const std::vector<Placement>& Mirrors() const { return m_mirrors; }
    const std::optional<Closing>& GetClosing() const { return m_closing; }
    // Every copy as one matrix, in the order laid: the pairs under each
    // mirror in turn. Without the closing copy.
    std::vector<graphics::Matrix> Placements() const;

    // The angle where the first pair's turned copy starts in the output; the
    // pairs cover from there less one sweep through CoverEnd().
    double FirstEdge() const { return m_firstEdge; }
    double CoverEnd() const;

    // The view's circle, as a view of the canvas's size shows it, on the
    // output.
    ViewCircle Circle() const;

private:
    int m_sliceCount;
    int m_startAngle;
    int m_outputSize;
    int m_canvasSize;
    Method m_method;
    float m_sweep;
    double m_scale;
    double m_firstEdge;
    std::vector<Placement> m_pairs;
    std::vector<Placement> m_mirrors;
    std::optional<Closing> m_closing;
};
