// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/panel.h>

#include <functional>

class wxColour;
class wxCommandEvent;
class wxMouseEvent;
class wxStaticText;

// The current-colour indicator above a grid of colour swatches. A swatch
// picked with the mouse or the keyboard is reported; so is a click on the
// indicator, which asks for a colour of the user's own.
class ColorGrid : public wxPanel
{
public:
    explicit ColorGrid(wxWindow* parent);
    ~ColorGrid() override;

    std::function<void(const wxColour& colour)> onColorPicked;
    std::function<void()> onIndicatorClicked;

    // Shows colour in the indicator.
    void ShowColor(const wxColour& colour);

    // For the tests, which drive the real swatches.
    wxStaticText* GetIndicator() const { return m_indicator; }
    // The panel whose children are the swatches, row by row.
    wxPanel* GetSwatches() const { return m_swatches; }

private:
    void OnIndicator(wxMouseEvent& event);
    void OnSwatch(wxMouseEvent& event);
    void OnSwatchKey(wxCommandEvent& event);
    void Pick(const wxColour& colour);

    wxStaticText* m_indicator = nullptr;
    wxPanel* m_swatches = nullptr;
};
