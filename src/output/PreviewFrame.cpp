#include "output/PreviewFrame.h"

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
    Show(true);
    // Set again once shown: a frame shown a second time otherwise comes up
    // at the size of its tool bar in the screen's corner.
    SetSize(m_size);
    Centre(wxBOTH);
    // The main window, disabled while the preview is up, must not keep the
    // keyboard.
    CallAfter([this] { Raise(); });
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
