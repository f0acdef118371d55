// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/AutoRotation.h"

namespace
{
// In milliseconds: at one degree a step, a full turn takes 360 x 60 ms, about 21.6 seconds.
constexpr int StepInterval = 60;
}

AutoRotation::AutoRotation()
{
    m_timer.SetOwner(this);
    Bind(wxEVT_TIMER, &AutoRotation::OnTimer, this, m_timer.GetId());
}

AutoRotation::~AutoRotation() = default;

void AutoRotation::Start(int fromDegrees)
{
    m_angle = fromDegrees;
    m_timer.Start(StepInterval, wxTIMER_CONTINUOUS);
}

void AutoRotation::Stop()
{
    if (m_timer.IsRunning())
        m_timer.Stop();
}

void AutoRotation::OnTimer(wxTimerEvent&)
{
    if (onStep)
        onStep(m_angle);
    // Advanced only after the report, so the first step shows the starting angle itself; 359 is
    // followed by 0.
    if (++m_angle >= 360)
        m_angle = 0;
}
