// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/colour.h>
#include <wx/control.h>

class wxEraseEvent;
class wxFocusEvent;
class wxKeyEvent;
class wxMouseEvent;
class wxPaintEvent;

// A flat owner-drawn button: a rectangle in the background colour with a
// one-pixel frame whose colour tells whether the mouse is over it or pressing
// it, and an optional centred label. Unlabelled, it is a colour swatch of the
// colour grid; labelled, a flat text button. Either sends wxEVT_BUTTON when
// the mouse is released over it or, while it has the keyboard focus, when
// Space or Return is pressed; a dotted black and white frame inside the edge
// marks the focus.
class ColorButton : public wxControl
{
public:
    // colour becomes the background colour and may be invalid, in which case
    // the button paints in the system's button face colour. A labelled button
    // made with wxDefaultSize gets the label's extent plus 4 pixels each way.
    ColorButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxColour& colour,
                const wxPoint& pos, const wxSize& size, long style);
    ~ColorButton() override;

    // The three frame colours take effect at the next paint; none refreshes.
    void SetNormalColor(const wxColour& colour) { m_normalColor = colour; }
    void SetHoverColor(const wxColour& colour) { m_hoverColor = colour; }
    void SetPressedColor(const wxColour& colour) { m_pressedColor = colour; }

    // The frame colour the last paint chose; invalid before the first paint.
    const wxColour& GetFrameColor() const { return m_frameColor; }
    bool IsHover() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }

protected:
    // The label's extent plus 2 pixels each way.
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocusChange(wxFocusEvent& event);
    void SendClick();

    bool m_hover = false;
    bool m_pressed = false;
    wxColour m_frameColor;
    wxColour m_normalColor;
    wxColour m_hoverColor;
    wxColour m_pressedColor;
};
