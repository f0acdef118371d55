// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>

namespace test
{
// Clicks the progress dialog's Cancel button for real, with the X server's
// test extension, once the dialog shows at least the given value. The
// program is inside its own loop then, passing only user input and drawing
// on; this filter sees those events go by. It sends the click without
// waiting for it (waiting would mean a nested yield), and the dialog takes it
// on its next update.
class CancelClicker : public wxEventFilter
{
public:
    explicit CancelClicker(int after) : m_after(after) { wxEvtHandler::AddFilter(this); }
    ~CancelClicker() override { wxEvtHandler::RemoveFilter(this); }

    // The value the dialog showed when the click went out; -1 if never.
    int ClickedAt() const { return m_clickedAt; }

    int FilterEvent(wxEvent& event) override;

private:
    int m_after;
    int m_clickedAt = -1;
};
} // namespace test
