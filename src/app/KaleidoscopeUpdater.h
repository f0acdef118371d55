// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Document.h"
#include "drawing/Drawing.h"
#include "widgets/GtkWorkarounds.h"

class CanvasRasters;
class Scope;

// Keeps the kaleidoscope view in step with the document. Ink that comes
// while a stroke is drawn is shown once per frame of the screen, whatever
// number of segments came in it, and at once when the stroke ends; a new
// wedge, an undo, a cleared drawing or a picture show at once. Idle, nothing
// runs.
class KaleidoscopeUpdater
{
public:
    // All must outlive the updater; the kaleidoscope is cut from the
    // rasters, which are those of the document's drawing.
    KaleidoscopeUpdater(Document& document, const CanvasRasters& rasters, Scope& scope);
    KaleidoscopeUpdater(const KaleidoscopeUpdater&) = delete;
    KaleidoscopeUpdater& operator=(const KaleidoscopeUpdater&) = delete;

    // Whether the updater waits for the screen's next frame: while a
    // stroke's segments come, and for one frame after the last. Idle, it
    // never does.
    bool IsUpdatePending() const { return m_frameTick.IsPending(); }

private:
    void OnDrawingChanged(Drawing::Change change);
    void Rebuild();
    // Rebuilds if the drawing changed since the last rebuild.
    void ShowPendingChanges();
    // Run before the screen paints a frame: shows the changes since the last
    // frame; returns whether to run again at the next one.
    bool OnFrame();

    const Drawing& m_drawing;
    const CanvasRasters& m_rasters;
    Scope& m_scope;
    Drawing::Connection m_connection;
    Document::Connection m_documentConnection;
    // The drawing's revision the kaleidoscope was last rebuilt at.
    unsigned long m_shownRevision = 0;
    gtk_workarounds::FrameTick m_frameTick;
};
