// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/KaleidoscopeUpdater.h"

#include "kaleidoscope/Scope.h"

#include <gtk/gtk.h>

KaleidoscopeUpdater::KaleidoscopeUpdater(Drawing& drawing, Scope& scope)
    : m_drawing(drawing), m_scope(scope)
{
    m_connection = drawing.Listen([this](Drawing::Change change) { OnDrawingChanged(change); });
}

KaleidoscopeUpdater::~KaleidoscopeUpdater()
{
    if (m_frameCallback)
        gtk_widget_remove_tick_callback(m_scope.GetHandle(), m_frameCallback);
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
    m_drawingChanged = true;
    // The kaleidoscope follows in the same frame as the ink, once for all
    // the changes that came since the last one.
    RequestFrame();
}

void KaleidoscopeUpdater::Rebuild()
{
    m_scope.Rebuild(m_drawing.Image(), m_sliceCount, m_startAngle);
    // The rebuild took every change so far.
    m_drawingChanged = false;
}

void KaleidoscopeUpdater::ShowPendingChanges()
{
    if (m_drawingChanged)
        Rebuild();
}

void KaleidoscopeUpdater::RequestFrame()
{
    if (!m_frameCallback)
        m_frameCallback =
            gtk_widget_add_tick_callback(m_scope.GetHandle(), FrameTick, this, nullptr);
}

bool KaleidoscopeUpdater::OnFrame()
{
    if (!m_drawingChanged)
    {
        // A frame without a change: the clock may rest until the next one.
        m_frameCallback = 0;
        return false;
    }
    Rebuild();
    return true;
}

int KaleidoscopeUpdater::FrameTick(GtkWidget*, GdkFrameClock*, void* updater)
{
    return static_cast<KaleidoscopeUpdater*>(updater)->OnFrame() ? G_SOURCE_CONTINUE
                                                                 : G_SOURCE_REMOVE;
}
