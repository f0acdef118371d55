// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/KaleidoscopeUpdater.h"

#include "kaleidoscope/Scope.h"
#include "render/CanvasRasters.h"

KaleidoscopeUpdater::KaleidoscopeUpdater(const CanvasRasters& rasters, Scope& scope)
    : m_rasters(rasters), m_scope(scope), m_shownRevision(rasters.GetDrawing().Revision()),
      m_frameTick(scope, [this] { return OnFrame(); })
{
    m_connection =
        rasters.GetDrawing().Listen([this](Drawing::Change change) { OnDrawingChanged(change); });
}

void KaleidoscopeUpdater::SetWedge(int sliceCount, int startAngle)
{
    m_sliceCount = sliceCount;
    m_startAngle = startAngle;
    Rebuild();
}

void KaleidoscopeUpdater::OnDrawingChanged(Drawing::Change change)
{
    if (change == Drawing::Change::StrokeEnded)
    {
        // The end of a stroke does not wait for the next frame's rebuild.
        ShowPendingChanges();
        return;
    }
    // The kaleidoscope follows in the same frame as the ink, once for all
    // the changes that came since the last one.
    m_frameTick.Request();
}

void KaleidoscopeUpdater::Rebuild()
{
    // The view is cut from the drawing at the screen's scale; the outputs
    // ask the view for the kaleidoscope of the drawing's size when they
    // need it.
    m_scope.Rebuild(m_rasters, m_sliceCount, m_startAngle);
    // The rebuild took every change so far.
    m_shownRevision = m_rasters.GetDrawing().Revision();
}

void KaleidoscopeUpdater::ShowPendingChanges()
{
    if (m_shownRevision != m_rasters.GetDrawing().Revision())
        Rebuild();
}

bool KaleidoscopeUpdater::OnFrame()
{
    if (m_shownRevision == m_rasters.GetDrawing().Revision())
        return false; // a frame without a change: rest until the next one
    Rebuild();
    return true;
}
