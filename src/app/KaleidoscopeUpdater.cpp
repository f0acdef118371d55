// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/KaleidoscopeUpdater.h"

#include "kaleidoscope/Scope.h"

KaleidoscopeUpdater::KaleidoscopeUpdater(Document& document, Scope& scope)
    : m_drawing(document.GetDrawing()), m_scope(scope),
      m_frameTick(scope, [this] { return OnFrame(); })
{
    m_connection = m_drawing.Listen([this](Drawing::Change change) { OnDrawingChanged(change); });
    m_documentConnection = document.Listen([this](Document::Change change) {
        // The wedge, with every change of the drawing so far.
        if (change == Document::Change::Wedge || change == Document::Change::Everything)
            Rebuild();
    });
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
    m_drawingChanged = true;
    // The kaleidoscope follows in the same frame as the ink, once for all
    // the changes that came since the last one.
    m_frameTick.Request();
}

void KaleidoscopeUpdater::Rebuild()
{
    // A screen of more pixels shows the kaleidoscope cut from the drawing at
    // its own scale; the outputs still take the one of the drawing's size.
    const int scale = m_scope.ScreenScale();
    m_scope.Rebuild(m_drawing.Image(), scale > 1 ? &m_drawing.ImageAt(scale) : nullptr);
    // The rebuild took every change so far.
    m_drawingChanged = false;
}

void KaleidoscopeUpdater::ShowPendingChanges()
{
    if (m_drawingChanged)
        Rebuild();
}

bool KaleidoscopeUpdater::OnFrame()
{
    if (!m_drawingChanged)
        return false; // a frame without a change: rest until the next one
    Rebuild();
    return true;
}
