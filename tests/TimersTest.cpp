// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowTest.h"

#include "kaleidoscope/Scope.h"
#include "widgets/ValueLabel.h"

#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <functional>

using test::Scroll;

namespace
{

// Counts the timer events that reach the owners of the program's timers (the
// main window, the slider column, auto-rotation and the recovery copy) and
// the kaleidoscope view, whose updates follow the screen's frames instead,
// whatever their id. Bound last, so it sees each event first and passes it
// on.
class TimerEventCounter
{
public:
    explicit TimerEventCounter(MainWindow* frame)
        : m_owners{frame, frame->GetSliders(), &frame->GetAutoRotation(), frame->GetScope(),
                   &frame->GetRecoveryKeeper()}
    {
        for (wxEvtHandler* owner : m_owners)
            owner->Bind(wxEVT_TIMER, &TimerEventCounter::OnTimer, this);
    }
    ~TimerEventCounter()
    {
        for (wxEvtHandler* owner : m_owners)
            owner->Unbind(wxEVT_TIMER, &TimerEventCounter::OnTimer, this);
    }
    int Count() const { return m_count; }
    void Reset() { m_count = 0; }

private:
    void OnTimer(wxTimerEvent& event)
    {
        ++m_count;
        event.Skip();
    }

    wxEvtHandler* m_owners[5];
    int m_count = 0;
};

class TimersTest : public test::MainWindowTest
{
protected:
    // No timer is running, the canvas waits for no frame, and no timer fires
    // over a quiet spell.
    void ExpectAsleep()
    {
        MainWindow* frame = Frame();
        EXPECT_TRUE(test::WaitFor([&] {
            return !frame->GetKaleidoscopeUpdater().IsUpdatePending() &&
                   !frame->GetSliders()->IsRotationPending() &&
                   !frame->GetAutoRotation().IsRunning() && !frame->GetRecoveryKeeper().IsPending();
        })) << "kaleidoscope waiting for a frame: "
            << frame->GetKaleidoscopeUpdater().IsUpdatePending()
            << ", update timer running: " << frame->GetSliders()->IsRotationPending();
        TimerEventCounter counter(frame);
        test::Pump(300);
        EXPECT_EQ(counter.Count(), 0) << "timer events while nothing changes";
    }
};

} // namespace

TEST_F(TimersTest, IdleWindowRunsNoTimer)
{
    ExpectAsleep();
}

// Each kind of work wakes the timers it needs; once it is done they stop.
TEST_F(TimersTest, TimersStopWhenTheirWorkIsDone)
{
    MainWindow* frame = Frame();
    struct WorkCase
    {
        const char* name;
        std::function<void()> start;
        std::function<bool()> done;
    };
    const wxImage blank = test::ScopeImageOf(frame);
    const WorkCase cases[] = {
        {"a stroke", [&] { test::Drag(frame->GetCanvas(), wxPoint(60, 80), wxPoint(240, 80)); },
         [&] { return !bool(test::ImagesMatch(blank, test::ScopeImageOf(frame))); }},
        {"a Rotation slider movement",
         [&] { Scroll(frame->GetSliders()->GetRotationSlider(), 40, wxEVT_SCROLL_THUMBTRACK); },
         [&] { return frame->GetSliders()->GetRotationLabel()->GetLabel() == "40"; }},
        {"auto-rotation switched on, then off",
         [&] {
             SendCommand(MainWindow::ID_AUTO_ROTATE);
             ASSERT_TRUE(test::WaitFor(
                 [&] { return frame->GetSliders()->GetRotationSlider()->GetValue() > 41; }));
             SendCommand(MainWindow::ID_AUTO_ROTATE);
         },
         [&] { return !frame->GetAutoRotation().IsRunning(); }},
    };
    for (const WorkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.start();
        ASSERT_TRUE(test::WaitFor(c.done));
        ExpectAsleep();
    }
    frame->GetDocument().SetModified(false);
}

// The canvas stops waiting for frames only after the last segment of a stroke
// has reached the kaleidoscope: rebuilding it afresh changes nothing.
TEST_F(TimersTest, KaleidoscopeHasEverySegmentOnceTheTimersStop)
{
    MainWindow* frame = Frame();
    Canvas* canvas = frame->GetCanvas();
    frame->GetDocument().SetPenWidth(8);
    test::MouseDown(canvas, wxPoint(60, 80));
    for (int x = 70; x <= 240; x += 10)
        test::MouseMove(canvas, wxPoint(x, 80 + (x % 30)));
    test::MouseUp(canvas, wxPoint(240, 80));
    ASSERT_TRUE(test::WaitFor([&] { return !frame->GetKaleidoscopeUpdater().IsUpdatePending(); }));

    const wxImage shown = test::ScopeImageOf(frame);
    frame->GetDocument().SetRotation(frame->GetSliders()->GetRotationSlider()->GetValue());
    EXPECT_TRUE(test::ImagesMatch(shown, test::ScopeImageOf(frame)));
    frame->GetDocument().SetModified(false);
}
