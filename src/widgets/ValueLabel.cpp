#include "widgets/ValueLabel.h"

#include <wx/dcclient.h>
#include <wx/font.h>
#include <wx/string.h>
#include <wx/window.h>

ValueLabel::ValueLabel(wxWindow* parent, const wxString& widest, const wxFont& font)
    : wxGenericStaticText(parent, wxID_ANY, widest, wxDefaultPosition, wxDefaultSize,
                          wxST_NO_AUTORESIZE, "staticText")
{
    SetFont(font);
    // Its own colours spare each paint a look-up in the theme.
    SetOwnForegroundColour(parent->GetForegroundColour());
    SetOwnBackgroundColour(parent->GetBackgroundColour());
    // The best size of the widest text becomes the least size too, so that
    // the sizer keeps it whatever the label shows later.
    SetInitialSize(GetBestSize());
    // Bound after the generic label's own handler, so it runs first.
    Bind(wxEVT_PAINT, &ValueLabel::OnPaint, this);
}

void ValueLabel::OnPaint(wxPaintEvent& event)
{
    if (!IsEnabled())
    {
        // The generic label draws the disabled look.
        event.Skip();
        return;
    }
    wxPaintDC dc(this);
    // One line at the top left, where the generic label puts it.
    dc.DrawText(GetLabel(), 0, 0);
}
