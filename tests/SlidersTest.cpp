// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"

#include "kaleidoscope/Scope.h"
#include "kaleidoscope/SliceRenderer.h"
#include "widgets/QuietSlider.h"
#include "widgets/ValueLabel.h"

#include <wx/font.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using test::Asked;
using test::Scroll;
using test::StartAngleFor;

namespace
{

constexpr int ImageSize = 300;

const wxEventType ScrollTypes[] = {
    wxEVT_SCROLL_CHANGED,  wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,
    wxEVT_SCROLL_LINEUP,   wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,
    wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE};

wxStaticText* CaptionLabel(MainWindow* frame, const wxString& text)
{
    for (wxWindow* child : frame->GetSliders()->GetChildren())
    {
        auto* label = dynamic_cast<wxStaticText*>(child);
        if (label && label->GetLabel() == text)
            return label;
    }
    return nullptr;
}

// What the window showed when an auto-rotation step was about to run, that is
// the outcome of the step before.
struct Shown
{
    int slider;
    wxString label;
    float startAngle;
};

// Watches the auto-rotation timer. Bound after auto-rotation's own handler,
// so it runs first and sees the outcome of the previous step; the first
// record is the state before the first step.
class StepRecorder
{
public:
    explicit StepRecorder(MainWindow* frame) : m_frame(frame)
    {
        m_frame->GetAutoRotation().Bind(wxEVT_TIMER, &StepRecorder::OnTimer, this);
    }
    ~StepRecorder()
    {
        m_frame->GetAutoRotation().Unbind(wxEVT_TIMER, &StepRecorder::OnTimer, this);
    }

    // Waits until count steps have shown their outcome.
    bool WaitForSteps(size_t count)
    {
        return test::WaitFor([&] { return m_seen.size() >= count + 1; });
    }
    // The outcome of step i, counted from 1.
    const Shown& Step(size_t i) const { return m_seen.at(i); }
    void Clear() { m_seen.clear(); }

private:
    void OnTimer(wxTimerEvent& event)
    {
        m_seen.push_back({m_frame->GetSliders()->GetRotationSlider()->GetValue(),
                          m_frame->GetSliders()->GetRotationLabel()->GetLabel(),
                          float(m_frame->GetDocument().GetStartAngle())});
        event.Skip();
    }

    MainWindow* m_frame;
    std::vector<Shown> m_seen;
};

// Applies a Rotation slider value by hand and waits for the update timer.
void SetRotationByHand(MainWindow* frame, int value)
{
    Scroll(frame->GetSliders()->GetRotationSlider(), value, wxEVT_SCROLL_CHANGED);
    ASSERT_TRUE(test::WaitFor([&] {
        return frame->GetSliders()->GetRotationLabel()->GetLabel() ==
                   wxString::Format("%d", value) &&
               frame->GetDocument().GetStartAngle() == StartAngleFor(value);
    }));
}

// Rows of red pixels (the starting pen colour) in column x near row y.
int StrokeThicknessAt(const wxImage& image, int x, int y)
{
    int rows = 0;
    for (int row = y - 15; row <= y + 15; ++row)
        if (image.GetRed(x, row) > 200 && image.GetGreen(x, row) < 128)
            ++rows;
    return rows;
}

class SlidersTest : public test::MainWindowTest
{
};

// Where GTK has put a horizontal slider's knob, in the slider's client
// coordinates: the left edge and width of the box it moves (the knob's tip;
// the knob overhangs it) and the middle row of the trough.
struct KnobPlace
{
    int left;
    int width;
    int y;
};

KnobPlace KnobOf(wxSlider* slider)
{
    GtkRange* range = GTK_RANGE(slider->m_scale);
    int start = 0, end = 0;
    gtk_range_get_slider_range(range, &start, &end);
    GdkRectangle trough;
    gtk_range_get_range_rect(range, &trough);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(slider->m_scale, slider->GetHandle(), start,
                                     trough.y + trough.height / 2, &x, &y);
    return {x, end - start, y};
}

} // namespace

// Each slider starts where the views do, and its ends give the values a user
// expects at the ends: a whole turn, the fewest and the most slices, the
// thinnest and the widest pen.
TEST_F(SlidersTest, SlidersStartWhereTheViewsAreAndReachTheirEnds)
{
    struct SliderCase
    {
        const char* caption;
        wxSlider* slider;
        ValueLabel* value;
        const char *shown, *lowest, *highest;
    };
    MainWindow* frame = Frame();
    EXPECT_EQ(frame->GetDocument().GetSliceCount(), 16);
    EXPECT_EQ(frame->GetDocument().GetStartAngle(), StartAngleFor(0));
    EXPECT_EQ(frame->GetDocument().GetPenWidth(), 4.0f);
    const SliderCase cases[] = {
        {"Rotation:", frame->GetSliders()->GetRotationSlider(),
         frame->GetSliders()->GetRotationLabel(), "0", "0", "360"},
        {"Slices:", frame->GetSliders()->GetSlicesSlider(), frame->GetSliders()->GetSlicesLabel(),
         "16", "4", "36"},
        {"Pen Width:", frame->GetSliders()->GetPenWidthSlider(),
         frame->GetSliders()->GetPenWidthLabel(), "4", "1", "10"},
    };
    for (const SliderCase& c : cases)
    {
        SCOPED_TRACE(c.caption);
        ASSERT_NE(CaptionLabel(frame, c.caption), nullptr);
        EXPECT_FALSE(c.slider->HasFlag(wxSL_VERTICAL));
        EXPECT_EQ(c.value->GetLabel(), c.shown);
        Scroll(c.slider, c.slider->GetMin(), wxEVT_SCROLL_TOP);
        EXPECT_TRUE(test::WaitFor([&] { return c.value->GetLabel() == c.lowest; }))
            << c.value->GetLabel();
        Scroll(c.slider, c.slider->GetMax(), wxEVT_SCROLL_BOTTOM);
        EXPECT_TRUE(test::WaitFor([&] { return c.value->GetLabel() == c.highest; }))
            << c.value->GetLabel();
    }
    EXPECT_EQ(frame->GetDocument().GetSliceCount(), 36);
    EXPECT_EQ(frame->GetDocument().GetStartAngle(), StartAngleFor(360));
    EXPECT_EQ(frame->GetDocument().GetPenWidth(), 10.0f);
}

// Captions above their sliders, the value labels in a column of their own to
// the right, wide enough for the widest value, then the canvas and the
// kaleidoscope side by side.
TEST_F(SlidersTest, ControlsAreLaidOutInAGridLeftOfThePictures)
{
    MainWindow* frame = Frame();
    wxWindow* rows[] = {
        CaptionLabel(frame, "Rotation:"),  frame->GetSliders()->GetRotationSlider(),
        CaptionLabel(frame, "Slices:"),    frame->GetSliders()->GetSlicesSlider(),
        CaptionLabel(frame, "Pen Width:"), frame->GetSliders()->GetPenWidthSlider()};
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE("row " + std::to_string(i));
        ASSERT_NE(rows[i], nullptr);
        if (i > 0)
        {
            EXPECT_GE(rows[i]->GetRect().GetTop(), rows[i - 1]->GetRect().GetBottom());
        }
    }

    const wxRect canvas = frame->GetCanvas()->GetRect();
    const wxRect scope = frame->GetScope()->GetRect();
    wxSlider* sliders[] = {frame->GetSliders()->GetRotationSlider(),
                           frame->GetSliders()->GetSlicesSlider(),
                           frame->GetSliders()->GetPenWidthSlider()};
    ValueLabel* values[] = {frame->GetSliders()->GetRotationLabel(),
                            frame->GetSliders()->GetSlicesLabel(),
                            frame->GetSliders()->GetPenWidthLabel()};
    const int widestValue = values[0]->GetTextExtent("360").x;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE("slider " + std::to_string(i));
        const wxRect slider = sliders[i]->GetRect();
        const wxRect value = values[i]->GetRect();
        EXPECT_EQ(slider.x, sliders[0]->GetRect().x);
        EXPECT_EQ(slider.width, sliders[0]->GetRect().width);
        EXPECT_GE(value.x, slider.GetRight());
        EXPECT_EQ(value.x, values[0]->GetRect().x);
        // The labels keep their size whatever they show: room for the widest.
        EXPECT_GE(value.width, widestValue);
        EXPECT_TRUE(value.y >= slider.y && value.y < slider.GetBottom());
        EXPECT_LE(value.x + widestValue, canvas.x);
        EXPECT_GE(canvas.x - slider.x, 200);
    }

    EXPECT_EQ(canvas.GetSize(), wxSize(ImageSize, ImageSize));
    EXPECT_EQ(scope.GetSize(), wxSize(ImageSize, ImageSize));
    EXPECT_EQ(canvas.y, 2);
    EXPECT_EQ(scope.y, 2);
    EXPECT_EQ(scope.x, canvas.GetRight() + 1 + 2);
}

// The window is the panel fitted round its contents, nothing more. That it
// keeps that size under a window manager is for the end-to-end suite.
TEST_F(SlidersTest, FrameIsTheFittedPanel)
{
    MainWindow* frame = Frame();
    auto* panel = static_cast<wxPanel*>(frame->GetSliders()->GetParent());
    EXPECT_EQ(panel->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(panel->GetSize(), panel->GetSizer()->GetMinSize());
    EXPECT_EQ(frame->GetClientSize(), panel->GetSize());
}

// However many scroll events come between two ticks of the update timer, the
// views follow once, with the last value.
TEST_F(SlidersTest, RotationScrollsAreAppliedByTheUpdateTimerWithTheLastValue)
{
    MainWindow* frame = Frame();
    ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(frame));
    const wxImage before = test::ScopeImageOf(frame);

    int value = 0;
    for (wxEventType type : ScrollTypes)
        Scroll(frame->GetSliders()->GetRotationSlider(), value += 4, type);

    // No event loop has run: the scroll handler itself applied nothing.
    EXPECT_EQ(frame->GetDocument().GetStartAngle(), StartAngleFor(0));
    EXPECT_EQ(frame->GetSliders()->GetRotationLabel()->GetLabel(), "0");
    EXPECT_TRUE(test::ImagesMatch(before, test::ScopeImageOf(frame)));

    ASSERT_TRUE(
        test::WaitFor([&] { return frame->GetSliders()->GetRotationLabel()->GetLabel() == "36"; }));
    EXPECT_EQ(frame->GetDocument().GetStartAngle(), StartAngleFor(36));
    const wxImage applied = test::ScopeImageOf(frame);
    EXPECT_FALSE(test::ImagesMatch(before, applied));
    // The kaleidoscope is the one made at 36 degrees.
    frame->GetDocument().SetRotation(36);
    EXPECT_TRUE(test::ImagesMatch(applied, test::ScopeImageOf(frame)));
}

TEST_F(SlidersTest, RotationScrollWithAnUnchangedValueAppliesNothing)
{
    MainWindow* frame = Frame();
    ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(frame));
    ASSERT_NO_FATAL_FAILURE(SetRotationByHand(frame, 20));
    const wxImage applied = test::ScopeImageOf(frame);

    // Every value the column reports, on its way to the document.
    int reported = 0;
    SliderColumn* sliders = frame->GetSliders();
    const auto apply = sliders->onRotation;
    sliders->onRotation = [&](int degrees) {
        ++reported;
        apply(degrees);
    };
    Scroll(frame->GetSliders()->GetRotationSlider(), 20, wxEVT_SCROLL_THUMBRELEASE);
    test::Pump(200);
    EXPECT_EQ(reported, 0);
    EXPECT_TRUE(test::ImagesMatch(applied, test::ScopeImageOf(frame)));

    Scroll(frame->GetSliders()->GetRotationSlider(), 21, wxEVT_SCROLL_THUMBRELEASE);
    EXPECT_TRUE(test::WaitFor(
        [&] { return !bool(test::ImagesMatch(applied, test::ScopeImageOf(frame))); }));
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(frame->GetSliders()->GetRotationLabel()->GetLabel(), "21");
}

// The real slider dragged with the real mouse: auto-rotation stops and the
// views follow the thumb.
TEST_F(SlidersTest, DraggingTheRotationSliderStopsAutoRotationAndTurnsTheWedge)
{
    MainWindow* frame = Frame();
    wxSlider* slider = frame->GetSliders()->GetRotationSlider();
    test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
    ASSERT_TRUE(test::WaitFor([&] { return slider->GetValue() >= 2; }));

    const wxSize size = slider->GetClientSize();
    test::Drag(slider, wxPoint(size.x / 4, size.y / 3), wxPoint(size.x * 3 / 4, size.y / 3));

    EXPECT_FALSE(frame->GetAutoRotation().IsRunning());
    const int value = slider->GetValue();
    EXPECT_GT(value, 100);
    EXPECT_TRUE(test::WaitFor([&] {
        return frame->GetSliders()->GetRotationLabel()->GetLabel() ==
                   wxString::Format("%d", value) &&
               frame->GetDocument().GetStartAngle() == StartAngleFor(value);
    }));
}

namespace
{

// The real mouse drags the Rotation slider's knob 2 pixels at a time with the
// button held all the way: the knob stays under the pointer and the value
// never goes against it. GTK would hold the knob on the marks, 15 degrees
// apart, and a press on the trough would put it on a mark.
class RotationDrag
{
public:
    // The slider starts at 0.
    explicit RotationDrag(wxSlider* slider) : m_slider(slider)
    {
        EXPECT_EQ(slider->GetValue(), 0);
        m_lowest = KnobOf(slider).left;
        slider->SetValue(360);
        EXPECT_TRUE(test::WaitFor([&] { return KnobOf(slider).left > m_lowest; }));
        m_highest = KnobOf(slider).left;
        slider->SetValue(0);
        EXPECT_TRUE(test::WaitFor([&] { return KnobOf(slider).left == m_lowest; }));
    }

    // From now on, each step also waits for the wedge to turn to the value.
    void FollowWedge(const Document* document) { m_document = document; }

    // The knob's left edge at the ends of its travel.
    int Lowest() const { return m_lowest; }
    int Highest() const { return m_highest; }
    int Row() const { return KnobOf(m_slider).y; }

    // Presses at column x, where the pointer then holds the knob, offset
    // pixels from its left edge.
    bool Press(int x, int offset)
    {
        m_offset = offset;
        test::MouseDown(m_slider, wxPoint(x, Row()));
        m_last = m_slider->GetValue();
        return KnobFollows(x, 0);
    }

    // Moves the held pointer to x, step pixels at a time, as long as the
    // knob follows.
    bool DragTo(int from, int to, int step = Step)
    {
        const int direction = to > from ? 1 : -1;
        for (int x = from + direction * step; x * direction <= to * direction;
             x += direction * step)
        {
            test::MouseMove(m_slider, wxPoint(x, Row()));
            if (!KnobFollows(x, direction))
                return false;
        }
        return true;
    }

    static constexpr int Step = 2;

private:
    bool KnobFollows(int x, int direction)
    {
        const int wanted = std::clamp(x - m_offset, m_lowest, m_highest);
        if (!test::WaitFor([&] { return std::abs(KnobOf(m_slider).left - wanted) <= 1; }, 1000))
        {
            ADD_FAILURE() << "pointer at " << x << ": the knob is at " << KnobOf(m_slider).left
                          << ", not under the pointer at " << wanted << "; value "
                          << m_slider->GetValue();
            return false;
        }
        const int value = m_slider->GetValue();
        if ((value - m_last) * direction < 0)
        {
            ADD_FAILURE() << "pointer at " << x << ": the value went back from " << m_last << " to "
                          << value;
            return false;
        }
        m_last = value;
        if (m_document &&
            !test::WaitFor([&] { return m_document->GetStartAngle() == StartAngleFor(value); }))
        {
            ADD_FAILURE() << "pointer at " << x << ": the wedge stays at "
                          << m_document->GetStartAngle() << " degrees, not at the value " << value;
            return false;
        }
        return true;
    }

    wxSlider* m_slider;
    const Document* m_document = nullptr;
    int m_lowest = 0;
    int m_highest = 0;
    int m_offset = 0;
    int m_last = 0;
};

} // namespace

// Grabbed by its knob and dragged to past the right end of the trough and
// back to past its left end: the ends give 360 and 0, which the views then
// show.
TEST_F(SlidersTest, DraggedRotationKnobFollowsThePointerToBothEnds)
{
    MainWindow* frame = Frame();
    wxSlider* slider = frame->GetSliders()->GetRotationSlider();
    RotationDrag drag(slider);
    const KnobPlace knob = KnobOf(slider);
    constexpr int PastEnd = 20;
    const int grab = knob.left + knob.width / 2;
    const int right = drag.Highest() + grab - knob.left + PastEnd;
    const int left = grab - PastEnd;

    const bool following = drag.Press(grab, grab - knob.left) && drag.DragTo(grab, right);
    EXPECT_EQ(slider->GetValue(), 360);
    EXPECT_TRUE(test::WaitFor([&] {
        return frame->GetSliders()->GetRotationLabel()->GetLabel() == "360" &&
               frame->GetDocument().GetStartAngle() == StartAngleFor(360);
    }));
    if (following)
        drag.DragTo(right, left);
    test::MouseUp(slider, wxPoint(left, drag.Row()));

    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_TRUE(test::WaitFor([&] {
        return frame->GetSliders()->GetRotationLabel()->GetLabel() == "0" &&
               frame->GetDocument().GetStartAngle() == StartAngleFor(0);
    }));
}

namespace
{

// Counts the long presses GTK makes out on a slider: a press held still
// there for about a second, which on GTK's own sliders turns fine
// adjustment on.
class LongPressWatch
{
public:
    explicit LongPressWatch(wxSlider* slider)
        : m_scale(slider->m_scale),
          m_signal(g_signal_lookup("pressed", GTK_TYPE_GESTURE_LONG_PRESS)),
          m_hook(g_signal_add_emission_hook(m_signal, 0, &LongPressWatch::Seen, this, nullptr))
    {
    }
    ~LongPressWatch() { g_signal_remove_emission_hook(m_signal, m_hook); }
    LongPressWatch(const LongPressWatch&) = delete;
    LongPressWatch& operator=(const LongPressWatch&) = delete;

    int Count() const { return m_count; }

private:
    static gboolean Seen(GSignalInvocationHint*, guint, const GValue* values, gpointer data)
    {
        auto* self = static_cast<LongPressWatch*>(data);
        auto* gesture = GTK_EVENT_CONTROLLER(g_value_get_object(&values[0]));
        if (gtk_event_controller_get_widget(gesture) == self->m_scale)
            ++self->m_count;
        return TRUE;
    }

    GtkWidget* m_scale;
    guint m_signal;
    gulong m_hook;
    int m_count = 0;
};

} // namespace

// Many people press on the knob, pause, and only then drag; on a busy
// machine a drag begun at once can take as long. Either way the knob
// follows the pointer 4 pixels at a time from the press to past the right
// end of the trough, the wedge turns with it on the way, and the value
// reaches 360.
TEST_F(SlidersTest, RotationKnobFollowsADragAfterAHeldPressAlsoOnABusyMachine)
{
    struct PressCase
    {
        const char* name;
        bool held;
        bool busy;
    };
    const PressCase cases[] = {{"press held still", true, false},
                               {"press held still, busy machine", true, true},
                               {"drag at once, busy machine", false, true}};
    MainWindow* frame = Frame();
    wxSlider* slider = frame->GetSliders()->GetRotationSlider();
    for (const PressCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(SetRotationByHand(frame, 0));
        RotationDrag drag(slider);
        drag.FollowWedge(&frame->GetDocument());
        const KnobPlace knob = KnobOf(slider);
        constexpr int PastEnd = 20;
        const int grab = knob.left + knob.width / 2;
        const int right = drag.Highest() + grab - knob.left + PastEnd;

        std::optional<test::CpuBurner> busy;
        if (c.busy)
            busy.emplace();
        const LongPressWatch longPresses(slider);
        if (drag.Press(grab, grab - knob.left))
        {
            if (c.held)
            {
                EXPECT_TRUE(test::WaitFor([&] { return longPresses.Count() > 0; }, 4000))
                    << "GTK made out no long press";
            }
            drag.DragTo(grab, right, 2 * RotationDrag::Step);
        }
        EXPECT_EQ(slider->GetValue(), 360);
        test::MouseUp(slider, wxPoint(right, drag.Row()));
        busy.reset();
        EXPECT_TRUE(test::WaitFor([&] {
            return frame->GetSliders()->GetRotationLabel()->GetLabel() == "360" &&
                   frame->GetDocument().GetStartAngle() == StartAngleFor(360);
        }));
    }
}

// A press on the trough beside the knob puts the knob's middle under the
// pointer, and the drag goes on from there, as from a press on the knob.
TEST_F(SlidersTest, PressOnTheRotationTroughPutsTheKnobUnderThePointer)
{
    MainWindow* frame = Frame();
    wxSlider* slider = frame->GetSliders()->GetRotationSlider();
    RotationDrag drag(slider);
    const int width = KnobOf(slider).width;
    const int press = drag.Lowest() + (drag.Highest() - drag.Lowest()) / 3 + width / 2;
    if (drag.Press(press, width / 2) && drag.DragTo(press, press + 10, 10))
        drag.DragTo(press + 10, press + 10 * RotationDrag::Step);
    test::MouseUp(slider, wxPoint(press + 10 * RotationDrag::Step, drag.Row()));
    const int value = slider->GetValue();
    EXPECT_GT(value, 120);
    EXPECT_TRUE(test::WaitFor([&] {
        return frame->GetSliders()->GetRotationLabel()->GetLabel() ==
                   wxString::Format("%d", value) &&
               frame->GetDocument().GetStartAngle() == StartAngleFor(value);
    }));
}

// After auto-rotation has turned the wedge, moving the slider back to the
// value it last had by hand must still turn the wedge there.
TEST_F(SlidersTest, RotationScrollBackToTheLastHandValueAfterAutoRotationApplies)
{
    struct StopCase
    {
        const char* name;
        bool stopByCommand;
    };
    const StopCase cases[] = {{"stopped by the scroll", false}, {"stopped by the command", true}};
    for (const StopCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MainWindow* frame = Frame();
        ASSERT_NO_FATAL_FAILURE(SetRotationByHand(frame, 0));
        test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
        ASSERT_TRUE(test::WaitFor(
            [&] { return frame->GetSliders()->GetRotationSlider()->GetValue() >= 3; }));
        if (c.stopByCommand)
            test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);

        Scroll(frame->GetSliders()->GetRotationSlider(), 0, wxEVT_SCROLL_TOP);
        EXPECT_FALSE(frame->GetAutoRotation().IsRunning());
        EXPECT_TRUE(test::WaitFor([&] {
            return frame->GetSliders()->GetRotationLabel()->GetLabel() == "0" &&
                   frame->GetDocument().GetStartAngle() == StartAngleFor(0);
        }));
    }
}

TEST_F(SlidersTest, SlicesSliderAppliesItsSliceCountAtOnce)
{
    MainWindow* frame = Frame();
    ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(frame));
    wxImage previous = test::ScopeImageOf(frame);
    for (int position = 1; position <= 11; ++position)
    {
        const int n = SliceRenderer::SliceCounts[position - 1];
        SCOPED_TRACE("position " + std::to_string(position));
        Scroll(frame->GetSliders()->GetSlicesSlider(), position, ScrollTypes[(position - 1) % 9]);
        // No event loop has run: all of it happened in the scroll handler.
        EXPECT_EQ(frame->GetDocument().GetSliceCount(), n);
        EXPECT_FLOAT_EQ(frame->GetDocument().GetSweepAngle(), 360.0f / n);
        EXPECT_EQ(frame->GetSliders()->GetSlicesLabel()->GetLabel(), wxString::Format("%d", n));
        if (position != 6)
        {
            EXPECT_FALSE(test::ImagesMatch(previous, test::ScopeImageOf(frame)));
        }
        previous = test::ScopeImageOf(frame);
    }
}

TEST_F(SlidersTest, PenWidthChangesOnlyLaterStrokes)
{
    MainWindow* frame = Frame();
    Canvas* canvas = frame->GetCanvas();
    test::Drag(canvas, wxPoint(100, 100), wxPoint(200, 100));

    Scroll(frame->GetSliders()->GetPenWidthSlider(), 10, wxEVT_SCROLL_CHANGED);
    EXPECT_EQ(frame->GetSliders()->GetPenWidthLabel()->GetLabel(), "10");
    test::Drag(canvas, wxPoint(100, 200), wxPoint(200, 200));

    const wxImage image = test::ImageOf(test::CanvasBitmapOf(frame));
    EXPECT_NEAR(StrokeThicknessAt(image, 150, 100), 4, 1);
    EXPECT_NEAR(StrokeThicknessAt(image, 150, 200), 10, 1);
}

TEST_F(SlidersTest, AutoRotationStepsOneDegreeFromTheSliderAndWrapsAfter359)
{
    struct WrapCase
    {
        int start;
        std::vector<int> steps;
    };
    const WrapCase cases[] = {{357, {357, 358, 359, 0, 1}}, {360, {360, 0, 1}}};
    for (const WrapCase& c : cases)
    {
        SCOPED_TRACE("from " + std::to_string(c.start));
        MainWindow* frame = Frame();
        ASSERT_NO_FATAL_FAILURE(SetRotationByHand(frame, c.start));

        StepRecorder recorder(frame);
        test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
        ASSERT_TRUE(recorder.WaitForSteps(c.steps.size()));
        test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
        EXPECT_FALSE(frame->GetAutoRotation().IsRunning());

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const Shown& shown = recorder.Step(i + 1);
            EXPECT_EQ(shown.slider, c.steps[i]);
            EXPECT_EQ(shown.label, wxString::Format("%d", c.steps[i]));
            EXPECT_EQ(shown.startAngle, StartAngleFor(c.steps[i]));
        }
    }
}

TEST_F(SlidersTest, AutoRotationOffAndOnContinuesFromTheSlider)
{
    MainWindow* frame = Frame();
    ASSERT_NO_FATAL_FAILURE(SetRotationByHand(frame, 10));
    StepRecorder recorder(frame);

    test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
    ASSERT_TRUE(recorder.WaitForSteps(3));
    test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
    const int stoppedAt = frame->GetSliders()->GetRotationSlider()->GetValue();
    EXPECT_GE(stoppedAt, 12);

    recorder.Clear();
    test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
    ASSERT_TRUE(recorder.WaitForSteps(2));
    test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
    EXPECT_EQ(recorder.Step(1).slider, stoppedAt);
    EXPECT_EQ(recorder.Step(2).slider, stoppedAt + 1);

    // Moved by hand while off: the next run starts there.
    ASSERT_NO_FATAL_FAILURE(SetRotationByHand(frame, 200));
    recorder.Clear();
    test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
    ASSERT_TRUE(recorder.WaitForSteps(2));
    test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
    EXPECT_EQ(recorder.Step(1).slider, 200);
    EXPECT_EQ(recorder.Step(2).slider, 201);
}

TEST(AutoRotationTest, SomeCommandsStopItOthersLeaveItRunning)
{
    struct CommandCase
    {
        const char* name;
        bool modified;
        std::function<void(MainWindow*)> run;
        bool keepsRunning;
    };
    const CommandCase cases[] = {
        {"New", false, [](MainWindow* f) { test::SendCommand(f, wxID_NEW); }, false},
        {"Exit answered No", true,
         [](MainWindow* f) {
             Asked asked;
             wxTEST_DIALOG(test::SendCommand(f, wxID_EXIT),
                           test::ExpectMessageBox(wxID_NO, &asked));
         },
         false},
        {"Rotation scroll", false,
         [](MainWindow* f) {
             Scroll(f->GetSliders()->GetRotationSlider(), 100, wxEVT_SCROLL_PAGEDOWN);
         },
         false},
        {"Slices scroll", false,
         [](MainWindow* f) { Scroll(f->GetSliders()->GetSlicesSlider(), 1, wxEVT_SCROLL_TOP); },
         true},
        {"Pen Width scroll", false,
         [](MainWindow* f) {
             Scroll(f->GetSliders()->GetPenWidthSlider(), 9, wxEVT_SCROLL_LINEUP);
         },
         true},
        {"Undo", true, [](MainWindow* f) { test::SendCommand(f, wxID_UNDO); }, true},
    };
    for (const CommandCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MainWindow* frame = test::MakeMainWindow();
        if (c.modified)
        {
            ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(frame));
        }
        wxSlider* slider = frame->GetSliders()->GetRotationSlider();
        test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
        ASSERT_TRUE(test::WaitFor([&] { return slider->GetValue() >= 1; }));

        c.run(frame);

        const int value = slider->GetValue();
        if (c.keepsRunning)
        {
            EXPECT_TRUE(frame->GetAutoRotation().IsRunning());
            EXPECT_TRUE(test::WaitFor([&] { return slider->GetValue() > value; }));
        }
        else
        {
            EXPECT_FALSE(frame->GetAutoRotation().IsRunning());
            test::Pump(200);
            EXPECT_EQ(slider->GetValue(), value);
        }
        frame->Destroy();
        test::Pump(20);
    }
}

// The value label paints itself, background and all: after a long value, a
// short one must show exactly what the generic label shows for it, enabled
// or not, with no trace of the digits before; the numbers of its range, which
// it lays out ahead, as much as any other text.
TEST(ValueLabelTest, ShowsWhatTheGenericLabelShows)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "labels");
    auto* panel = new wxPanel(frame);
    const wxFont font(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    auto* value = new ValueLabel(panel, "360", font, 0, 360);
    auto* generic = new wxGenericStaticText(panel, wxID_ANY, "360", wxDefaultPosition,
                                            value->GetSize(), wxST_NO_AUTORESIZE);
    generic->SetFont(font);
    generic->SetOwnForegroundColour(panel->GetForegroundColour());
    generic->SetOwnBackgroundColour(panel->GetBackgroundColour());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(value, 0, wxALL, 5);
    row->Add(generic, 0, wxALL, 5);
    panel->SetSizerAndFit(row);
    frame->Fit();
    frame->Show();
    ASSERT_TRUE(test::WaitFor([&] { return frame->IsShownOnScreen(); }));
    test::Pump(50);
    ASSERT_EQ(value->GetSize(), generic->GetSize());

    for (bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        value->Enable(enabled);
        generic->Enable(enabled);
        for (const char* text : {"360", "7", "", "45", "0", "361", "-1", "07"})
        {
            SCOPED_TRACE(text);
            value->SetLabel(text);
            generic->SetLabel(text);
            EXPECT_TRUE(test::ImagesMatch(test::Screenshot(value), test::Screenshot(generic)));
        }
    }

    // A new font takes effect at the next paint, on a number of the range too.
    value->Enable();
    generic->Enable();
    value->SetLabel("45");
    generic->SetLabel("45");
    const wxFont bold(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    for (wxWindow* label : {static_cast<wxWindow*>(value), static_cast<wxWindow*>(generic)})
    {
        label->SetFont(bold);
        label->Refresh();
    }
    EXPECT_TRUE(test::ImagesMatch(test::Screenshot(value), test::Screenshot(generic)));
    frame->Destroy();
    test::Pump(20);
}

namespace
{

// Waits until GTK has laid out and painted a frame of the window: all that was
// queued before it is then on screen.
bool WaitForPaintedFrame(wxWindow* window)
{
    GdkFrameClock* clock = gtk_widget_get_frame_clock(window->GetHandle());
    bool painted = false;
    const gulong handler = g_signal_connect_swapped(
        clock, "after-paint", G_CALLBACK(+[](bool* flag) { *flag = true; }), &painted);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
    const bool done = test::WaitFor([&] { return painted; });
    g_signal_handler_disconnect(clock, handler);
    return done;
}

bool PointerOver(wxSlider* slider)
{
    return (gtk_widget_get_state_flags(slider->m_scale) & GTK_STATE_FLAG_PRELIGHT) != 0;
}

// GTK's fades (of a hovered knob, say) switched off while it lives, so that
// what is seen does not depend on when it is looked at.
class NoAnimations
{
public:
    NoAnimations()
    {
        g_object_get(gtk_settings_get_default(), "gtk-enable-animations", &m_before, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
    }
    ~NoAnimations()
    {
        g_object_set(gtk_settings_get_default(), "gtk-enable-animations", m_before, nullptr);
    }
    NoAnimations(const NoAnimations&) = delete;
    NoAnimations& operator=(const NoAnimations&) = delete;

private:
    gboolean m_before = TRUE;
};

} // namespace

// Set by the program, the quiet slider must look at every value exactly as
// the toolkit's own slider, laid out and painted by GTK's whole way: its knob
// on the same pixel, lit the same when the pointer rests where the knob
// passes, also after the sliders have been made wider.
TEST(QuietSliderTest, ShowsWhatTheToolkitSliderShows)
{
    const NoAnimations noAnimations;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "sliders", wxPoint(100, 100));
    auto* panel = new wxPanel(frame);
    auto* plain =
        new wxSlider(panel, wxID_ANY, 0, 0, 360, wxDefaultPosition, wxDefaultSize, wxSL_AUTOTICKS);
    auto* quiet = new QuietSlider(panel, 0, 0, 360, wxSL_AUTOTICKS);
    wxSlider* sliders[] = {plain, quiet};
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (wxSlider* slider : sliders)
    {
        slider->SetTickFreq(15);
        slider->SetMinSize(wxSize(157, -1));
        column->Add(slider, 0, wxALL, 10);
    }
    panel->SetSizerAndFit(column);
    frame->SetClientSize(400, panel->GetSize().y);
    frame->Show();
    ASSERT_TRUE(test::WaitFor([&] { return frame->IsShownOnScreen(); }));
    const wxPoint away(380, 5);
    test::MouseMove(panel, away);
    ASSERT_TRUE(test::WaitFor([&] { return !PointerOver(plain) && !PointerOver(quiet); }));

    // Both sliders set to each value in turn, and compared once it is on
    // screen.
    auto compareSideBySide = [&](const std::vector<int>& values) {
        for (int value : values)
        {
            for (wxSlider* slider : sliders)
                slider->SetValue(value);
            EXPECT_EQ(quiet->GetValue(), value);
            EXPECT_EQ(gtk_range_get_value(GTK_RANGE(quiet->m_scale)), value);
            ASSERT_TRUE(WaitForPaintedFrame(frame));
            EXPECT_TRUE(test::ImagesMatch(test::Screenshot(quiet), test::Screenshot(plain)))
                << "at " << value;
        }
    };
    // With the pointer resting on a slider, one at a time.
    auto compareUnderPointer = [&](const std::vector<int>& values, int pointerX) {
        std::vector<std::vector<wxImage>> shown;
        for (wxSlider* slider : sliders)
        {
            shown.emplace_back();
            slider->SetValue(values.front());
            test::MouseMove(slider, wxPoint(pointerX, slider->GetSize().y / 2));
            EXPECT_TRUE(test::WaitFor([&] { return PointerOver(slider); }));
            for (int value : values)
            {
                slider->SetValue(value);
                ASSERT_TRUE(WaitForPaintedFrame(frame));
                shown.back().push_back(test::Screenshot(slider));
            }
            test::MouseMove(panel, away);
            EXPECT_TRUE(test::WaitFor([&] { return !PointerOver(slider); }));
        }
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE(test::ImagesMatch(shown[1][i], shown[0][i])) << "at " << values[i];
    };
    auto range = [](int from, int to, std::vector<int> then = {}) {
        std::vector<int> values;
        for (int value = from; value <= to; ++value)
            values.push_back(value);
        values.insert(values.end(), then.begin(), then.end());
        return values;
    };

    {
        SCOPED_TRACE("every value, then jumps");
        // GTK's work shows in how often each slider is laid out: the quiet
        // one only when its knob lands on another pixel.
        int layouts[2] = {0, 0};
        gulong handlers[2];
        for (int i = 0; i < 2; ++i)
            handlers[i] =
                g_signal_connect_swapped(sliders[i]->m_scale, "size-allocate",
                                         G_CALLBACK(+[](int* count) { ++*count; }), &layouts[i]);
        compareSideBySide(range(0, 360, {200, 17, 360, 0}));
        for (int i = 0; i < 2; ++i)
            g_signal_handler_disconnect(sliders[i]->m_scale, handlers[i]);
        // One for each of the 364 new values.
        EXPECT_GE(layouts[0], 364);
        EXPECT_LT(layouts[1], layouts[0] / 2) << layouts[1] << " layouts of the quiet slider";
    }
    {
        SCOPED_TRACE("the knob passing under the resting pointer");
        // Where the knob stands at 40: it comes under the pointer and
        // leaves it again on the way from 0 to 80.
        plain->SetValue(40);
        ASSERT_TRUE(WaitForPaintedFrame(frame));
        int start = 0, end = 0;
        gtk_range_get_slider_range(GTK_RANGE(plain->m_scale), &start, &end);
        compareUnderPointer(range(0, 80), (start + end) / 2);
    }
    {
        SCOPED_TRACE("wider");
        for (wxSlider* slider : sliders)
            slider->SetMinSize(wxSize(240, -1));
        panel->Layout();
        compareSideBySide(range(0, 30, {300, 360}));
    }
    frame->Destroy();
    test::Pump(20);
}
