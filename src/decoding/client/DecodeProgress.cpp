// SPDX-License-Identifier: GPL-3.0-or-later

#include "decoding/client/DecodeProgress.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace
{
// Only marked for the translation catalogue here; the lookup happens in _() when the window is
// built, once a language can be set.
const char* const Message = wxTRANSLATE("Reading the picture...");
// How often the window looks whether the decoding is over, and moves its
// bar.
constexpr int TickMs = 50;
constexpr int GaugeWidth = 240;
constexpr int Border = 12;
} // namespace

const char* const DecodeProgress::Title = wxTRANSLATE("Opening Picture");

// The flag is kept by reference, so it must outlive the window.
DecodeProgress::DecodeProgress(wxWindow* parent, const std::atomic<bool>& finished)
    : wxDialog(parent, wxID_ANY, _(Title)), m_finished(finished), m_timer(this)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, _(Message)), wxSizerFlags().Border(wxALL, Border));
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(GaugeWidth, -1));
    sizer->Add(m_gauge, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, Border));
    // wxDialog itself ends the modal loop for wxID_CANCEL, so no handler is bound.
    sizer->Add(new wxButton(this, wxID_CANCEL), wxSizerFlags().Right().Border(wxALL, Border));
    SetSizerAndFit(sizer);
    CentreOnParent();
    Bind(wxEVT_TIMER, &DecodeProgress::OnTimer, this);
    m_timer.Start(TickMs);
}

void DecodeProgress::OnTimer(wxTimerEvent&)
{
    if (m_finished)
    {
        // Stopped first, so that no later tick calls EndModal a second time.
        m_timer.Stop();
        EndModal(wxID_OK);
        return;
    }
    // How much is left is unknown, so the bar moves without showing a share done.
    m_gauge->Pulse();
}
