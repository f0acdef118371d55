// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/gdicmn.h>
#include <wx/slider.h>

// A slider that the program moves many times a second, as auto-rotation moves
// the Rotation slider. GTK answers every new value by measuring the slider,
// laying it out and painting all of it again, marks and focus outline too:
// about a quarter of an auto-rotation step. Yet a degree moves the knob by
// less than a pixel, so most steps change nothing on screen. SetValue takes
// GTK's whole way only when the knob lands on another pixel; otherwise only
// the value changes, for the program, GTK and accessibility tools alike, and
// the screen keeps what GTK would have painted again.
//
// Its knob also stays under the pointer while dragged. GTK holds a dragged
// knob on any mark up to 12 pixels from the pointer, and marks 15 degrees
// apart on the Rotation slider are 5 pixels apart: the knob would stick to
// them, lag and jump back. So a drag gets the value that puts the knob under
// the pointer, worked out from the same map; the marks are still drawn, the
// keyboard still stops on them, and GTK's fine adjustment with Shift is left
// as GTK makes it. A press held still on the knob before the drag does not
// turn it on, as it does on GTK's own sliders: the knob would creep at a
// quarter of the pointer's pace and stick to the marks.
class QuietSlider : public wxSlider
{
public:
    QuietSlider(wxWindow* parent, int value, int minimum, int maximum, long style);
    ~QuietSlider() override;

    // As wxSlider::SetValue: no scroll event.
    void SetValue(int value) override;

private:
    struct Signals;

    // Where GTK puts the knob's left edge for each value: the edge at the
    // lowest value, plus the knob's travel times the value's share of the
    // range, rounded down. Both numbers are asked of GTK itself, for the
    // slider's present allocation.
    struct KnobMap
    {
        wxRect allocation;
        int lowestEdge = 0;
        int travel = 0;
    };

    bool CanMoveQuietly();
    // Whether the map describes this slider at all: horizontal, left to right.
    bool MapApplies() const;
    bool MakeMap();
    int KnobEdgeAt(double value) const;
    // The value at which the knob's left edge would be at edge, not held to
    // the range.
    double ValueAtEdge(int edge) const;
    int KnobEdgeLaidOutAt(double value);
    wxRect Allocation() const;
    void SetAdjustment(double value, bool tellListeners);

    KnobMap m_map;
    bool m_haveMap = false;
    // Cleared for good once GTK puts the knob elsewhere than the map says.
    bool m_mapHolds = true;
    bool m_making = false;

    // Where the pointer holds the knob in a drag: from the knob's left edge.
    int m_grabOffset = 0;
    // Set while the value under the pointer goes through GTK in place of
    // the one it held to a mark.
    bool m_resending = false;
};
