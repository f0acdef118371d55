#pragma once

#include <wx/stattext.h>

// After the toolkit's own static text: included first, it keeps that one out.
#include <wx/generic/stattextg.h>

class wxFont;
class wxPaintEvent;
class wxString;
class wxWindow;

// The number beside a slider. It changes at every step of auto-rotation, so
// it keeps one size and draws its own text: a toolkit label has the whole
// frame laid out again at each change, and the generic one measures its text
// again at each paint, which costs more than drawing it.
class ValueLabel : public wxGenericStaticText
{
public:
    // Sized once, for the text widest in font.
    ValueLabel(wxWindow* parent, const wxString& widest, const wxFont& font);

private:
    void OnPaint(wxPaintEvent& event);
};
