#pragma once

#include <wx/dialog.h>

class wxKeyEvent;
class wxMouseEvent;

// The about box: name, picture, version, notice line and a link to the
// maker's web site. Modeless and fixed in size; closing it destroys it.
class AboutBox : public wxDialog
{
public:
    AboutBox(wxWindow* parent, const wxString& title);
    ~AboutBox() override;

private:
    // Following the link opens the web site and closes the box.
    void OnLinkLeftUp(wxMouseEvent& event);
    // Escape closes the box; Enter (main or keypad) follows the link.
    void OnLinkKeyDown(wxKeyEvent& event);
};
