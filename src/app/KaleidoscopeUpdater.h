// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Drawing.h"
#include "widgets/GtkWorkarounds.h"

class CanvasRasters;
class Scope;

// Keeps the kaleidoscope view in step with the drawing and the wedge. Ink
// that comes while a stroke is drawn is shown once per frame of the screen,
// whatever number of segments came in it, and at once when the stroke ends;
// a new wedge shows at once. Idle, nothing runs.
class KaleidoscopeUpdater
{
public:
    // Both must outlive the updater; the kaleidoscope is cut from the
    // drawing of the rasters.
    KaleidoscopeUpdater(const CanvasRasters& rasters, Scope& scope);
    KaleidoscopeUpdater(const KaleidoscopeUpdater&) = delete;
    KaleidoscopeUpdater& operator=(const KaleidoscopeUpdater&) = delete;

    // The wedge the kaleidoscope is cut with: rebuilds and repaints at once,
    // with every change of the drawing so far.
    void SetWedge(int sliceCount, int startAngle);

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

    const CanvasRasters& m_rasters;
    Scope& m_scope;
    Drawing::Connection m_connection;
    int m_sliceCount = 16;
    int m_startAngle = 270;
    // The drawing's revision the kaleidoscope was last rebuilt at.
    unsigned long m_shownRevision = 0;
    gtk_workarounds::FrameTick m_frameTick;
};
