// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>

class ValueLabel;
class wxScrollEvent;
class wxSlider;
class wxTimerEvent;

// The Rotation, Slices and Pen Width sliders, each under its caption with
// its value beside it. It reports what the user sets; the owner applies it
// and has it show the values that hold.
class SliderColumn : public wxPanel
{
public:
    explicit SliderColumn(wxWindow* parent);
    ~SliderColumn() override;

    // Any hand movement of the Rotation slider, changed value or not, as it
    // happens.
    std::function<void()> onRotationTouched;
    // A new Rotation value, at most once per update interval however fast
    // the slider moves: the latest value then.
    std::function<void(int degrees)> onRotation;
    // A new slice count or pen width, at once.
    std::function<void(int count)> onSlices;
    std::function<void(int width)> onPenWidth;

    int GetRotation() const;
    int GetSliceCount() const;
    int GetPenWidth() const;

    // Show a value on its slider and label without reporting it: the owner
    // has applied it already, as each auto-rotation step does.
    void ShowRotation(int degrees);
    void ShowSliceCount(int count);
    void ShowPenWidth(int width);

    // Slider position (1 to 11) to slice count, and back: a count between
    // two of the slider's gets the position of the next larger one.
    static int SliceCountFor(int position);
    static int PositionFor(int sliceCount);

    // For the tests, which drive the real sliders.
    wxSlider* GetRotationSlider() const { return m_rotationSlider; }
    wxSlider* GetSlicesSlider() const { return m_slicesSlider; }
    wxSlider* GetPenWidthSlider() const { return m_penWidthSlider; }
    ValueLabel* GetRotationLabel() const { return m_rotationLabel; }
    ValueLabel* GetSlicesLabel() const { return m_slicesLabel; }
    ValueLabel* GetPenWidthLabel() const { return m_penWidthLabel; }
    // Whether a Rotation value waits for the update timer, which runs only
    // while one does.
    bool IsRotationPending() const { return m_updateTimer.IsRunning(); }

private:
    void OnRotationScroll(wxScrollEvent& event);
    void OnSlicesScroll(wxScrollEvent& event);
    void OnPenWidthScroll(wxScrollEvent& event);
    void OnUpdateTimer(wxTimerEvent& event);

    bool m_rotationPending = false;
    // Never a slider value, so the first scroll event always counts.
    int m_lastRotation = -1;
    wxSlider* m_rotationSlider = nullptr;
    wxSlider* m_slicesSlider = nullptr;
    wxSlider* m_penWidthSlider = nullptr;
    ValueLabel* m_rotationLabel = nullptr;
    ValueLabel* m_slicesLabel = nullptr;
    ValueLabel* m_penWidthLabel = nullptr;
    wxTimer m_updateTimer;
};
