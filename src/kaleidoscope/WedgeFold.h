// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kaleidoscope/KaleidoscopeLayout.h"

#include <optional>
#include <vector>

// Finds, for a point of the kaleidoscope view, the point of the canvas that
// the kaleidoscope shows there: the inverse of the kaleidoscope's layout for one
// slice count and start angle, including the pairs it turns off the wedge's
// own angle and the halves and quarters it completes by mirroring. A stroke
// drawn on the view and folded so lands in the master wedge, and every slice
// shows it by construction. Knows no window: points in, points out.
class WedgeFold
{
public:
    struct Point
    {
        double x, y;
    };

    // The view is viewSize pixels square and shows the kaleidoscope of a
    // canvas canvasSize pixels square stretched to it.
    WedgeFold(int sliceCount, int startAngle, int viewSize, int canvasSize);
    // The inverse of the layout, whose output is the view.
    explicit WedgeFold(const KaleidoscopeLayout& layout);

    // Whether the point lies inside the circle the view shows; nothing
    // outside it is drawn.
    bool Inside(Point view) const;

    // The canvas point shown at the view point, or nothing outside the
    // circle.
    std::optional<Point> Fold(Point view) const;

    // The canvas points of the segment from one view point to the next, both
    // inside the circle: every point where the segment crosses from one slice
    // into another, folded, then the end, appended to out (the start is not),
    // so that the folded segment runs on unbroken in the wedge.
    void FoldSegment(Point from, Point to, std::vector<Point>& out) const;

    // Cuts the segment to the part inside the circle; false if none is.
    bool Clip(Point& from, Point& to) const;

private:
    // Within one piece of the view the fold turns the angle about the centre
    // as sourceAngle = offset + sign * viewAngle, the radius scaled alone.
    struct Piece
    {
        int sign;
        double offset;
    };
    std::optional<Piece> PieceAt(double angle) const;
    // The piece the renderer's pairs lay at the angle, before any mirror.
    std::optional<Piece> PairPieceAt(double angle) const;
    bool PairsCover(double angle) const;
    // The piece at the angle, or beside it on a seam the renderer leaves
    // unpainted.
    Piece PieceNear(double angle) const;
    Point Apply(const Piece& piece, Point view) const;
    // Folds the part of a segment that crosses no edge but possibly its
    // ends.
    void FoldStraight(Point from, Point to, std::vector<Point>& out) const;

    int m_startAngle;
    double m_sweep;
    // The angle where the first pair's straight slice starts in the view.
    double m_firstEdge;
    // The pairs' slices cover from m_firstEdge - m_sweep through this.
    double m_coverEnd;
    double m_centre;
    double m_radius;
    double m_canvasCentre;
    double m_scale;
    // The piece of each slice the pairs cover, from m_firstEdge - m_sweep
    // on.
    std::vector<Piece> m_slices;
    // The layout's mirrors but the identity, the one laid last first.
    std::vector<KaleidoscopeLayout::Turn> m_mirrors;
    // Angles where the fold may change from one piece to another: the
    // slice edges of every grid the mirrors make (all of spacing m_sweep)
    // and the mirror lines themselves.
    std::vector<double> m_gridOrigins;
    std::vector<double> m_mirrorLines;
};
