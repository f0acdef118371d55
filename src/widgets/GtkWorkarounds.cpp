// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/GtkWorkarounds.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <utility>

void gtk_workarounds::MarkModal(wxTopLevelWindow& window)
{
    gtk_window_set_modal(GTK_WINDOW(window.GetHandle()), TRUE);
}

void gtk_workarounds::SettleOwnSize(wxWindow& window)
{
    // Deprecated in GTK 3 without a replacement that does the same.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_resize_mode(GTK_CONTAINER(window.GetHandle()), GTK_RESIZE_QUEUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

namespace
{
// Asks for every move on the window the toolkit's mouse events come through.
void DropMotionHints(wxWindow& window)
{
    if (GdkWindow* drawn = window.GTKGetDrawingWindow())
        gdk_window_set_events(
            drawn, GdkEventMask(gdk_window_get_events(drawn) & ~GDK_POINTER_MOTION_HINT_MASK));
}

void OnRealized(GtkWidget*, wxWindow* window)
{
    DropMotionHints(*window);
}
} // namespace

void gtk_workarounds::HearEveryMove(wxWindow& window)
{
    // The window's own events decide what a press's grab of the mouse
    // hears until the capture's grab takes over.
    GtkWidget* widget = window.GetHandle();
    if (gtk_widget_get_realized(widget))
        DropMotionHints(window);
    g_signal_connect_after(widget, "realize", G_CALLBACK(OnRealized), &window);
}

void gtk_workarounds::CaptureEveryMove(wxWindow& window)
{
    window.CaptureMouse();
    // The toolkit grabs the mouse asking for hints. Grabbed again, on the
    // same window, through the seat, which asks for every move; the
    // toolkit's release of the capture ends this grab as it would have
    // ended its own.
    GdkWindow* drawn = window.GTKGetDrawingWindow();
    if (drawn && gdk_window_is_visible(drawn))
        gdk_seat_grab(gdk_display_get_default_seat(gdk_window_get_display(drawn)), drawn,
                      GDK_SEAT_CAPABILITY_POINTER, FALSE, nullptr, nullptr, nullptr, nullptr);
}

gtk_workarounds::FrameTick::FrameTick(wxWindow& window, std::function<bool()> onFrame)
    : m_window(window), m_onFrame(std::move(onFrame))
{
}

gtk_workarounds::FrameTick::~FrameTick()
{
    if (m_callback)
        gtk_widget_remove_tick_callback(m_window.GetHandle(), m_callback);
}

void gtk_workarounds::FrameTick::Request()
{
    if (!m_callback)
        m_callback = gtk_widget_add_tick_callback(m_window.GetHandle(), Tick, this, nullptr);
}

int gtk_workarounds::FrameTick::Tick(GtkWidget*, GdkFrameClock*, void* tick)
{
    auto* self = static_cast<FrameTick*>(tick);
    if (self->m_onFrame())
        return G_SOURCE_CONTINUE;
    // The clock may rest until the next request.
    self->m_callback = 0;
    return G_SOURCE_REMOVE;
}
