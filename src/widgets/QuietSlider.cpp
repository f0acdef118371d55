// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/QuietSlider.h"

#include <gtk/gtk.h>

#include <cmath>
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

    // Runs before GTK's own handling of the press, which may yet move the
    // knob (see ValueUnderPointer). A press on the knob keeps its place on
    // it for the whole drag, as GTK does.
    static gboolean Pressed(GtkWidget* scale, GdkEventButton* event, gpointer data)
    {
        int x = 0;
        if (PointerX(scale, reinterpret_cast<const GdkEvent*>(event), &x))
        {
            int edge = 0;
            gtk_range_get_slider_range(GTK_RANGE(scale), &edge, nullptr);
            static_cast<QuietSlider*>(data)->m_grabOffset = x - edge;
        }
        return GDK_EVENT_PROPAGATE;
    }

    // GTK asks for a new value. In a drag, it may have put a mark near the
    // pointer in place of the value under it: that value goes through
    // instead, and the one GTK held back goes nowhere.
    static gboolean ChangeValue(GtkRange* range, GtkScrollType scroll, double value, gpointer data)
    {
        auto* self = static_cast<QuietSlider*>(data);
        if (scroll != GTK_SCROLL_JUMP || self->m_resending)
            return FALSE;
        GdkEvent* event = gtk_get_current_event();
        if (!event)
            return FALSE;
        double underPointer = 0;
        const bool dragged = ValueUnderPointer(self, event, &underPointer);
        gdk_event_free(event);
        if (!dragged || underPointer == value)
            return FALSE;
        self->m_resending = true;
        gboolean handled = FALSE;
        g_signal_emit_by_name(range, "change-value", scroll, underPointer, &handled);
        self->m_resending = false;
        return TRUE;
    }

    // GTK's long press on a range: a press held still on the knob for about
    // a second. GTK answers it by turning on its fine adjustment, which
    // moves the knob at a quarter of the pointer's pace and holds it on the
    // marks; yet many people press, pause and only then drag. So the range
    // of a quiet slider never hears of it: its handler goes before it runs,
    // once and for all. Shift still turns fine adjustment on.
    //
    // The long press is GTK's own gesture inside the range, out of reach
    // until it fires; hence a hook on the gesture's signal, which runs
    // before any handler of it.
    static gboolean LongPressed(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
    {
        if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0]))
            return TRUE;
        auto* gesture = GTK_EVENT_CONTROLLER(g_value_get_object(&values[0]));
        GtkWidget* scale = gtk_event_controller_get_widget(gesture);
        if (scale && g_object_get_qdata(G_OBJECT(scale), Quark()))
            g_signal_handlers_disconnect_matched(gesture, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                                 nullptr, scale);
        return TRUE; // for every long press to come
    }

    // Marks the scale of a quiet slider.
    static GQuark Quark()
    {
        static const GQuark quark = g_quark_from_static_string("mandoro-quiet-slider");
        return quark;
    }

    // The value under the pointer when GTK moves the knob with the mouse:
    // as the pointer moves in a drag, or when a press beside the knob moves
    // the knob's middle under the pointer before the drag. Fine adjustment
    // (Shift) and touch are left to GTK.
    static bool ValueUnderPointer(QuietSlider* self, const GdkEvent* event, double* value)
    {
        GtkWidget* scale = self->m_scale;
        const GdkEventType type = gdk_event_get_event_type(event);
        if (type != GDK_MOTION_NOTIFY && type != GDK_BUTTON_PRESS)
            return false;
        GtkStyleContext* style = gtk_widget_get_style_context(scale);
        if (!gtk_style_context_has_class(style, "dragging") ||
            gtk_style_context_has_class(style, "fine-tune"))
            return false;
        if (!self->MapApplies() || !self->m_mapHolds || !(self->m_haveMap || self->MakeMap()) ||
            self->m_map.travel <= 0)
            return false;
        int x = 0;
        if (!PointerX(scale, event, &x))
            return false;
        if (type == GDK_BUTTON_PRESS)
        {
            int start = 0, end = 0;
            gtk_range_get_slider_range(GTK_RANGE(scale), &start, &end);
            self->m_grabOffset = (end - start) / 2;
        }
        *value = self->ValueAtEdge(x - self->m_grabOffset);
        return true;
    }

    // The pointer's column in the slider's own coordinates, whichever window
    // the event came through; in whole pixels, as GTK takes it.
    static bool PointerX(GtkWidget* scale, const GdkEvent* event, int* x)
    {
        double rootX = 0, rootY = 0;
        GdkWindow* window = gtk_widget_get_window(scale);
        if (!window || !gdk_event_get_root_coords(event, &rootX, &rootY))
            return false;
        int originX = 0, originY = 0;
        gdk_window_get_origin(window, &originX, &originY);
        GtkAllocation allocation;
        gtk_widget_get_allocation(scale, &allocation);
        *x = static_cast<int>(std::floor(rootX)) - originX - allocation.x;
        return true;
    }
};

QuietSlider::QuietSlider(wxWindow* parent, int value, int minimum, int maximum, long style)
    : wxSlider(parent, wxID_ANY, value, minimum, maximum, wxDefaultPosition, wxDefaultSize, style,
               wxDefaultValidator, "slider")
{
    g_signal_connect(m_scale, "size-allocate", G_CALLBACK(Signals::Allocated), this);
    g_signal_connect(m_scale, "style-updated", G_CALLBACK(Signals::StyleUpdated), this);
    g_signal_connect(m_scale, "button-press-event", G_CALLBACK(Signals::Pressed), this);
    g_signal_connect(m_scale, "change-value", G_CALLBACK(Signals::ChangeValue), this);

    g_object_set_qdata(G_OBJECT(m_scale), Signals::Quark(), this);
    // The range made its long press gesture: the signal is known by now.
    static const gulong longPressHook [[maybe_unused]] =
        g_signal_add_emission_hook(g_signal_lookup("pressed", GTK_TYPE_GESTURE_LONG_PRESS), 0,
                                   Signals::LongPressed, nullptr, nullptr);
}

QuietSlider::~QuietSlider()
{
    g_object_set_qdata(G_OBJECT(m_scale), Signals::Quark(), nullptr);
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
        (gtk_widget_get_state_flags(scale) & GTK_STATE_FLAG_PRELIGHT) || !MapApplies())
        return false;
    return m_haveMap || MakeMap();
}

bool QuietSlider::MapApplies() const
{
    GtkWidget* scale = m_scale;
    return !HasFlag(wxSL_VERTICAL) && !gtk_range_get_inverted(GTK_RANGE(scale)) &&
           gtk_widget_get_direction(scale) != GTK_TEXT_DIR_RTL;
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
// pixels rounded toward it. GTK adds the share of the travel to the lower
// end before it rounds: a dragged value whose share falls a hair short of a
// whole pixel may still land on it.
int QuietSlider::KnobEdgeAt(double value) const
{
    GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(m_scale));
    const double lowest = gtk_adjustment_get_lower(adjustment);
    const double span =
        gtk_adjustment_get_upper(adjustment) - lowest - gtk_adjustment_get_page_size(adjustment);
    return static_cast<int>(m_map.lowestEdge + m_map.travel * ((value - lowest) / span));
}

double QuietSlider::ValueAtEdge(int edge) const
{
    GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(m_scale));
    const double lowest = gtk_adjustment_get_lower(adjustment);
    const double span =
        gtk_adjustment_get_upper(adjustment) - lowest - gtk_adjustment_get_page_size(adjustment);
    double value = lowest + span * (edge - m_map.lowestEdge) / m_map.travel;
    // Worked back, the share of the travel may fall a hair short of the
    // pixel, and GTK would put the knob one pixel before it.
    while (KnobEdgeAt(value) < edge)
        value = std::nextafter(value, HUGE_VAL);
    return value;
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
