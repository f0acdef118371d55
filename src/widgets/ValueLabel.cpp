#include "widgets/ValueLabel.h"

#include "widgets/PaintBackground.h"

#include <wx/dcclient.h>
#include <wx/font.h>
#include <wx/graphics.h>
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
    // It paints its own background: the toolkit would otherwise set up a
    // second device context at each repaint only to offer an erase event.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The best size of the widest text becomes the least size too, so that
    // the sizer keeps it whatever the label shows later.
    SetInitialSize(GetBestSize());
    // Bound after the generic label's own handler, so it runs first.
    Bind(wxEVT_PAINT, &ValueLabel::OnPaint, this);
}

void ValueLabel::OnPaint(wxPaintEvent& event)
{
    {
        wxPaintDC dc(this);
        widgets::PaintBackground(*this, dc);
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        if (IsEnabled() && gc)
        {
            // One line at the top left, where the generic label puts it.
            // Straight through the graphics context: the DC's own DrawText
            // measures the text again for a bounding box nobody reads.
            if (!GetLabel().empty())
                gc->DrawText(GetLabel(), 0, 0);
            return;
        }
    }
    // The generic label draws the disabled look over the background.
    event.Skip();
}
