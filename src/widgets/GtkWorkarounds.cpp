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
