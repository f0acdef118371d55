// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>

class wxGauge;

// The small window that comes up while a picture takes a while to decode:
// it says so, shows that work goes on, and offers Cancel. Shown modally, so
// nothing else can start meanwhile; it closes itself with wxID_OK once the
// decoding is over, and with wxID_CANCEL when the user cancels (the Cancel
// button, Escape or the close box).
class DecodeProgress : public wxDialog
{
public:
    // The window's title, untranslated (it is shown translated).
    static const char* const Title;

    // finished turns true, from any thread, when the decoding is over.
    DecodeProgress(wxWindow* parent, const std::atomic<bool>& finished);

private:
    void OnTimer(wxTimerEvent& event);

    const std::atomic<bool>& m_finished;
    wxGauge* m_gauge;
    wxTimer m_timer;
};
