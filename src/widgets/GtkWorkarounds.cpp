// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/GtkWorkarounds.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>

void gtk_workarounds::MarkModal(wxTopLevelWindow& window)
{
    gtk_window_set_modal(GTK_WINDOW(window.GetHandle()), TRUE);
}
