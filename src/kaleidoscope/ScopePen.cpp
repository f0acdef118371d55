// SPDX-License-Identifier: GPL-3.0-or-later

#include "kaleidoscope/ScopePen.h"

namespace
{
Drawing::Point ToDrawing(WedgeFold::Point p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}
} // namespace

ScopePen::ScopePen(Drawing& drawing) : m_drawing(drawing) {}

void ScopePen::SetLayout(int sliceCount, int startAngle, int viewSize)
{
    if (m_fold && sliceCount == m_sliceCount && startAngle == m_startAngle &&
        viewSize == m_viewSize)
        return;
    m_fold.emplace(sliceCount, startAngle, viewSize, m_drawing.Size());
    m_sliceCount = sliceCount;
    m_startAngle = startAngle;
    m_viewSize = viewSize;
}

void ScopePen::Press(WedgeFold::Point view, Pen pen)
{
    // A press while a stroke is open (a release that went astray) ends it
    // first.
    if (m_inStroke)
        EndStroke();
    m_down = true;
    m_pen = pen;
    m_last = view;
    if (!m_fold)
        return;
    if (const std::optional<WedgeFold::Point> at = m_fold->Fold(view))
    {
        m_drawing.BeginStroke(m_pen.width, m_pen.color, ToDrawing(*at));
        m_inStroke = true;
        m_touching = true;
    }
}

void ScopePen::MoveTo(WedgeFold::Point view)
{
    if (!m_down || !m_fold)
        return;
    WedgeFold::Point from = m_last;
    WedgeFold::Point to = view;
    m_last = view;
    if (!m_fold->Clip(from, to))
    {
        m_touching = false;
        return;
    }
    if (!m_touching)
    {
        // Into the circle, or across it: the pen comes down at the edge, a
        // stroke's first part or the next part of this drag's stroke.
        const std::optional<WedgeFold::Point> at = m_fold->Fold(from);
        if (!at)
            return;
        if (m_inStroke)
            m_drawing.BeginPart(ToDrawing(*at));
        else
            m_drawing.BeginStroke(m_pen.width, m_pen.color, ToDrawing(*at));
        m_inStroke = true;
        m_touching = true;
    }
    m_folded.clear();
    m_fold->FoldSegment(from, to, m_folded);
    for (const WedgeFold::Point& p : m_folded)
        m_drawing.AddPoint(ToDrawing(p));
    // Out across the edge: the pen lifts there, and the stroke waits for
    // the drag to come back or end.
    if (to.x != view.x || to.y != view.y)
        m_touching = false;
}

void ScopePen::Release(WedgeFold::Point view)
{
    if (m_down && (view.x != m_last.x || view.y != m_last.y))
        MoveTo(view);
    m_down = false;
    if (m_inStroke)
        EndStroke();
}

void ScopePen::Cancel()
{
    m_down = false;
    if (m_inStroke)
        EndStroke();
}

void ScopePen::EndStroke()
{
    m_inStroke = false;
    m_touching = false;
    m_drawing.EndStroke();
}
