// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/colour.h>

struct FrameParts;

// The Color menu and the pen colour, picked on the colour grid or chosen in
// the colour dialog, which keeps the user's custom colours between uses.
class ColorCommands
{
public:
    static constexpr int CustomColorCount = 16;

    explicit ColorCommands(FrameParts& parts) : m_parts(parts) {}

    void DrawColor();
    void BackgroundColor();
    void BorderColor();
    // Makes colour the document's pen colour.
    void SetPenColor(const wxColour& colour);

    const wxColour& GetCustomColor(int i) const { return m_customColors[i]; }

private:
    // The colour dialog, opened on initial with the custom colours. On OK,
    // stores the chosen colour opaque in chosen, takes the dialog's custom
    // colours over and returns true; otherwise changes nothing.
    bool ChooseColor(const wxColour& initial, wxColour& chosen);

    FrameParts& m_parts;
    wxColour m_customColors[CustomColorCount];
};
