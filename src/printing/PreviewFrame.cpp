// SPDX-License-Identifier: GPL-3.0-or-later

#include "printing/PreviewFrame.h"

#include "widgets/GtkWorkarounds.h"

#include <wx/event.h>

namespace
{
const wxString FrameName = "frame";
} // namespace

PreviewFrame::PreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title,
                           const wxSize& size)
    : wxPreviewFrame(preview, parent, title, wxDefaultPosition, size,
                     wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, FrameName),
      m_size(size)
{
    Bind(wxEVT_CHAR_HOOK, &PreviewFrame::OnCharHook, this);
}

PreviewFrame::~PreviewFrame() = default;

void PreviewFrame::Open()
{
    Initialize();
    // The preview disables every other window of the program while it is
    // shown: the window manager must know that it is modal.
    gtk_workarounds::MarkModal(*this);
    Show(true);
    // Set again once shown: a frame shown a second time otherwise comes up
    // at the size of its tool bar in the screen's corner.
    SetSize(m_size);
    Centre(wxBOTH);
}

void PreviewFrame::OnCharHook(wxKeyEvent& event)
{
    // Escape is the toolkit's own: passed on, it closes the frame too.
    if (event.GetKeyCode() == 'W' && event.GetModifiers() == wxMOD_CONTROL)
    {
        Close(true);
        return;
    }
    event.Skip();
}
