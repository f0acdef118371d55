// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/QuietSlider.h"

#include <gtk/gtk.h>

#include <vector>

struct QuietSlider::Signals
{
    // A new allocation moves the knob's travel. Any other laying out by GTK
    // checks the map against where GTK put the knob.
    static void Allocated(GtkWidget* scale, GdkRectangle*, gpointer data)
    {
        auto* self = static_cast<QuietSlider*>(data);
        if (self->m_making || !self->m_haveMap)
            return;
        if (self->Allocation() != self->m_map.allocation)
        {
            self->m_haveMap = false;
            return;
        }
        int edge = 0;
        gtk_range_get_slider_range(GTK_RANGE(scale), &edge, nullptr);
        if (edge != self->KnobEdgeAt(gtk_range_get_value(GTK_RANGE(scale))))
            self->m_haveMap = self->m_mapHolds = false;
    }

    // A new theme, font or state may size the knob or trough anew.
    static void StyleUpdated(GtkWidget*, gpointer data)
    {
        static_cast<QuietSlider*>(data)->m_haveMap = false;
    }
};

QuietSlider::QuietSlider(wxWindow* parent, int value, int minimum, int maximum, long style)
    : wxSlider(parent, wxID_ANY, value, minimum, maximum, wxDefaultPosition, wxDefaultSize, style,
               wxDefaultValidator, "slider")
{
    g_signal_connect(m_scale, "size-allocate", G_CALLBACK(Signals::Allocated), this);
    g_signal_connect(m_scale, "style-updated", G_CALLBACK(Signals::StyleUpdated), this);
}

QuietSlider::~QuietSlider()
{
    g_signal_handlers_disconnect_by_data(m_scale, this);
}

void QuietSlider::SetValue(int value)
{
    const double shown = gtk_range_get_value(GTK_RANGE(m_scale));
    if (value >= GetMin() && value <= GetMax() && value != shown && CanMoveQuietly() &&
        KnobEdgeAt(value) == KnobEdgeAt(shown))
        SetAdjustment(value, true);
    else
        wxSlider::SetValue(value);
}

bool QuietSlider::CanMoveQuietly()
{
    GtkWidget* scale = m_scale;
    // With the pointer over the slider, GTK also works out at each new value
    // which part of it is under the pointer, and lights that part. The map
    // is worked out for horizontal sliders running left to right.
    if (!m_mapHolds || !gtk_widget_get_mapped(scale) ||
        (gtk_widget_get_state_flags(scale) & GTK_STATE_FLAG_PRELIGHT) || HasFlag(wxSL_VERTICAL) ||
        gtk_range_get_inverted(GTK_RANGE(scale)) ||
        gtk_widget_get_direction(scale) == GTK_TEXT_DIR_RTL)
        return false;
    return m_haveMap || MakeMap();
}

// Lays the slider out at both ends of its range and back at its value, with
// nobody told of the values tried and nothing painted in between.
bool QuietSlider::MakeMap()
{
    GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(m_scale));
    const double value = gtk_adjustment_get_value(adjustment);
    const double lowest = gtk_adjustment_get_lower(adjustment);
    const double highest =
        gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment);
    if (highest <= lowest)
        return false;

    m_making = true;
    m_map.lowestEdge = KnobEdgeLaidOutAt(lowest);
    m_map.travel = KnobEdgeLaidOutAt(highest) - m_map.lowestEdge;
    const int edge = KnobEdgeLaidOutAt(value);
    m_making = false;

    m_map.allocation = Allocation();
    m_haveMap = m_mapHolds = KnobEdgeAt(value) == edge;
    return m_haveMap;
}

// As GTK works it out, from the lower end of the knob's travel, in whole
// pixels rounded toward it.
int QuietSlider::KnobEdgeAt(double value) const
{
    GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(m_scale));
    const double lowest = gtk_adjustment_get_lower(adjustment);
    const double span =
        gtk_adjustment_get_upper(adjustment) - lowest - gtk_adjustment_get_page_size(adjustment);
    return m_map.lowestEdge + static_cast<int>(m_map.travel * ((value - lowest) / span));
}

int QuietSlider::KnobEdgeLaidOutAt(double value)
{
    SetAdjustment(value, false);
    gtk_widget_queue_allocate(m_scale);
    GtkAllocation allocation;
    int baseline = -1;
    gtk_widget_get_allocated_size(m_scale, &allocation, &baseline);
    gtk_widget_size_allocate_with_baseline(m_scale, &allocation, baseline);
    int edge = 0;
    gtk_range_get_slider_range(GTK_RANGE(m_scale), &edge, nullptr);
    return edge;
}

wxRect QuietSlider::Allocation() const
{
    GtkAllocation allocation;
    gtk_widget_get_allocated_size(m_scale, &allocation, nullptr);
    return {allocation.x, allocation.y, allocation.width, allocation.height};
}

// The range's own handler of a new value is what lays it out and paints it
// again: it alone is held back, or every handler when the value is only
// tried, so that nobody hears of it.
void QuietSlider::SetAdjustment(double value, bool tellListeners)
{
    GtkRange* range = GTK_RANGE(m_scale);
    GtkAdjustment* adjustment = gtk_range_get_adjustment(range);
    static const guint valueChanged = g_signal_lookup("value-changed", GTK_TYPE_ADJUSTMENT);
    const auto match = GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED |
                                        (tellListeners ? G_SIGNAL_MATCH_DATA : 0));
    std::vector<gulong> held;
    while (const gulong handler =
               g_signal_handler_find(adjustment, match, valueChanged, 0, nullptr, nullptr, range))
    {
        g_signal_handler_block(adjustment, handler);
        held.push_back(handler);
    }
    gtk_adjustment_set_value(adjustment, value);
    for (const gulong handler : held)
        g_signal_handler_unblock(adjustment, handler);
    if (tellListeners)
    {
        // What the range's handler would have told the range's own
        // listeners: the toolkit keeps the value it reports from it.
        GTKDisableEvents();
        g_signal_emit_by_name(range, "value-changed");
        GTKEnableEvents();
    }
}
