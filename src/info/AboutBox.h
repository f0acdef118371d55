// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/dialog.h>

class wxCommandEvent;
class wxKeyEvent;

// The about box: name, picture, version, notice line and a link to the
// maker's web site. Modeless and fixed in size; closing it destroys it.
class AboutBox : public wxDialog
{
public:
    AboutBox(wxWindow* parent, const wxString& title);
    ~AboutBox() override;

private:
    // Following the link (a release over it, or Space or Return while it has
    // the focus) opens the web site and closes the box.
    void OnLink(wxCommandEvent& event);
    // Escape and Ctrl+W close the box wherever the focus is.
    void OnCharHook(wxKeyEvent& event);
};
