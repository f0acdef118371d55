// SPDX-License-Identifier: GPL-3.0-or-later
// Another program's window to drag files from, as a file manager offers
// them: a window titled "Drag source" whose whole inside starts a drag of
// the files named on the command line (as text/uri-list, copied). The
// end-to-end scenarios drag from it with the real mouse.

#include <gtk/gtk.h>

#include <vector>

namespace
{
std::vector<gchar*> g_uris;

void OnDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer)
{
    std::vector<gchar*> uris(g_uris);
    uris.push_back(nullptr);
    gtk_selection_data_set_uris(data, uris.data());
}

// What the window under the pointer answered, for the scenario to wait on
// before it lets go: "accepted" once a window takes the drop.
void OnActionChanged(GdkDragContext*, GdkDragAction action, gpointer)
{
    g_print(action ? "accepted\n" : "refused\n");
}

void OnDragBegin(GtkWidget*, GdkDragContext* context, gpointer)
{
    g_print("drag began\n");
    g_signal_connect(context, "action-changed", G_CALLBACK(OnActionChanged), nullptr);
}

void OnDragEnd(GtkWidget*, GdkDragContext*, gpointer)
{
    g_print("drag ended\n");
}

gboolean OnDragFailed(GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer)
{
    g_print("drag failed: %d\n", int(result));
    return TRUE;
}
} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    for (int i = 1; i < argc; ++i)
        g_uris.push_back(g_filename_to_uri(argv[i], nullptr, nullptr));

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 160, 120);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), area);
    gtk_container_add(GTK_CONTAINER(area), gtk_label_new("drag me"));
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_source_add_uri_targets(area);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(OnDragDataGet), nullptr);
    g_signal_connect(area, "drag-end", G_CALLBACK(OnDragEnd), nullptr);
    g_signal_connect(area, "drag-failed", G_CALLBACK(OnDragFailed), nullptr);
    g_signal_connect(area, "drag-begin", G_CALLBACK(OnDragBegin), nullptr);

    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
