// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/dialog.h>

class wxKeyEvent;

// The help window: the built-in help page in a resizable window of its own.
// It has no parent, so it outlives the main window and keeps the program
// running until it is closed too; closing it destroys it. The page has the
// keyboard focus (the arrows scroll it); Escape and Ctrl+W close the window.
class HelpBox : public wxDialog
{
public:
    // parent is accepted for symmetry with the other information windows and
    // not used.
    HelpBox(wxWindow* parent, const wxString& title);
    ~HelpBox() override;

private:
    void OnCharHook(wxKeyEvent& event);
};
