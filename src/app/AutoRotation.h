// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/event.h>
#include <wx/timer.h>

#include <functional>

// Turns the kaleidoscope by a degree at each step while it runs, from the
// angle it was started at, wrapping after 359. Its timer runs only while it
// does, so an idle window never wakes the program.
class AutoRotation : public wxEvtHandler
{
public:
    AutoRotation();
    ~AutoRotation() override;

    // Shows and applies an angle, once per step.
    std::function<void(int degrees)> onStep;

    void Start(int fromDegrees);
    void Stop();
    bool IsRunning() const { return m_timer.IsRunning(); }

private:
    void OnTimer(wxTimerEvent& event);

    int m_angle = 0;
    wxTimer m_timer;
};
