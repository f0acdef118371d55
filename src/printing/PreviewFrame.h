// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/print.h>

class wxKeyEvent;

// The print preview's frame: the toolkit's preview frame, usable from the
// keyboard like the program's other windows. It takes the keyboard focus
// when it opens (where the toolkit's Escape closes it) and Ctrl+W closes it
// too.
class PreviewFrame : public wxPreviewFrame
{
public:
    PreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title,
                 const wxSize& size);
    ~PreviewFrame() override;

    // Builds the frame's contents, shows it at its size in the middle of the
    // screen and gives it the keyboard.
    void Open();

private:
    void OnCharHook(wxKeyEvent& event);

    wxSize m_size;
};
