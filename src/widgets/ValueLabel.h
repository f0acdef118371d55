// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/stattext.h>

// After the toolkit's own static text: included first, it keeps that one out.
#include <wx/generic/stattextg.h>

#include <memory>

class wxFont;
class wxPaintEvent;
class wxString;
class wxWindow;

// The number beside a slider. It changes at every step of auto-rotation, so
// it keeps one size and draws its own text: a toolkit label has the whole
// frame laid out again at each change, and the generic one measures its text
// again at each paint, which costs more than drawing it.
//
// The numbers of its range are drawn through GTK's own text layout (Pango)
// straight onto the window's Cairo context, all laid out once: the toolkit
// would lay out each new number again. That is the one GTK-specific part,
// in ValueLabel.cpp alone; any other text, or no such context, goes the
// toolkit's way.
class ValueLabel : public wxGenericStaticText
{
public:
    // Sized once, for the text widest in font. It shows the whole numbers
    // from lowest to highest, and any other text too, at a higher cost.
    ValueLabel(wxWindow* parent, const wxString& widest, const wxFont& font, int lowest,
               int highest);
    ~ValueLabel() override;

private:
    class NumberLines;

    void OnPaint(wxPaintEvent& event);

    int m_lowest, m_highest;
    std::unique_ptr<NumberLines> m_numbers;
};
