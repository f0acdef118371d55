// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/KaleidoscopeUpdater.h"

#include "kaleidoscope/Scope.h"
#include "render/CanvasRasters.h"

KaleidoscopeUpdater::KaleidoscopeUpdater(Document& document, const CanvasRasters& rasters,
                                         Scope& scope)
    : m_drawing(document.GetDrawing()), m_rasters(rasters), m_scope(scope),
      m_shownRevision(m_drawing.Revision()), m_frameTick(scope, [this] { return OnFrame(); })
{
    m_connection = m_drawing.Listen([this](Drawing::Change change) { OnDrawingChanged(change); });
    m_documentConnection = document.Listen([this](Document::Change change) {
        // The wedge, with every change of the drawing so far.
        if (change == Document::Change::Wedge || change == Document::Change::Everything)
            Rebuild();
    });
    // The view shows the document from the start, cut at the screen's own
    // scale: until its first change it would otherwise show a white image
    // of the view's size, blown up on a screen of more pixels.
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
    if (change == Drawing::Change::Replaced)
    {
        // Not a stream of ink: one change, shown at once.
        Rebuild();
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
    m_scope.Rebuild(m_rasters);
    // The rebuild took every change so far.
    m_shownRevision = m_drawing.Revision();
}

void KaleidoscopeUpdater::ShowPendingChanges()
{
    if (m_shownRevision != m_drawing.Revision())
        Rebuild();
}

bool KaleidoscopeUpdater::OnFrame()
{
    if (m_shownRevision == m_drawing.Revision())
        return false; // a frame without a change: rest until the next one
    Rebuild();
    return true;
}
