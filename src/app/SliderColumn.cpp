// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/SliderColumn.h"

#include "kaleidoscope/SliceRenderer.h"
#include "widgets/QuietSlider.h"
#include "widgets/ValueLabel.h"

#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include <iterator>
#include <string>

namespace
{
constexpr int UpdateInterval = 50;
constexpr int CaptionPointSize = 10;
constexpr int ValuePointSize = 12;
// The value labels are sized for the widest value of any of them.
const char* const WidestValue = "360";

const wxEventTypeTag<wxScrollEvent> ScrollEventTypes[] = {
    wxEVT_SCROLL_CHANGED,  wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,
    wxEVT_SCROLL_LINEUP,   wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,
    wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE};

// Without the toolkit's formatting, which costs more than the rest of an
// auto-rotation step's label update; in wide characters, which the string
// keeps as they are instead of converting from the locale's encoding.
wxString Number(int value)
{
    return wxString(std::to_wstring(value));
}
} // namespace

int SliderColumn::SliceCountFor(int position)
{
    const int last = int(std::size(SliceRenderer::SliceCounts));
    if (position < 1)
        position = 1;
    if (position > last)
        position = last;
    return SliceRenderer::SliceCounts[position - 1];
}

int SliderColumn::PositionFor(int sliceCount)
{
    const int last = int(std::size(SliceRenderer::SliceCounts));
    for (int position = 1; position < last; ++position)
        if (SliceCountFor(position) >= sliceCount)
            return position;
    return last;
}

SliderColumn::SliderColumn(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel")
{
    // Every step of auto-rotation repaints the panel under the Rotation
    // slider. Nothing handles its erase events, so they go straight to the
    // background, without a device context made at each repaint only to
    // offer one.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    // Started by a Rotation scroll event that changes the value, not here: an
    // idle window never wakes the program.
    m_updateTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &SliderColumn::OnUpdateTimer, this, m_updateTimer.GetId());

    const wxFont captionFont(CaptionPointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                             wxFONTWEIGHT_NORMAL, false, wxEmptyString, wxFONTENCODING_DEFAULT);
    const wxFont valueFont(ValuePointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                           wxFONTWEIGHT_NORMAL, false, wxEmptyString, wxFONTENCODING_DEFAULT);
    auto label = [this, &captionFont](const wxString& text) {
        auto* l = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0,
                                   "staticText");
        l->SetFont(captionFont);
        return l;
    };
    auto slider = [this](int value, int minimum, int maximum, int tickFrequency,
                         void (SliderColumn::*handler)(wxScrollEvent&)) {
        auto* s = new QuietSlider(this, value, minimum, maximum, wxSL_AUTOTICKS);
        s->SetTickFreq(tickFrequency);
        for (const auto& type : ScrollEventTypes)
            s->Bind(type, handler, this);
        return s;
    };

    // The value labels keep their size whatever they show.
    wxStaticText* captions[3];
    captions[0] = label(_("Rotation:"));
    m_rotationSlider = slider(0, 0, 360, 15, &SliderColumn::OnRotationScroll);
    m_rotationLabel = new ValueLabel(this, WidestValue, valueFont, m_rotationSlider->GetMin(),
                                     m_rotationSlider->GetMax());
    captions[1] = label(_("Slices:"));
    m_slicesSlider = slider(6, 1, 11, 1, &SliderColumn::OnSlicesScroll);
    m_slicesLabel =
        new ValueLabel(this, WidestValue, valueFont, SliceCountFor(m_slicesSlider->GetMin()),
                       SliceCountFor(m_slicesSlider->GetMax()));
    captions[2] = label(_("Pen Width:"));
    m_penWidthSlider = slider(4, 1, 10, 1, &SliderColumn::OnPenWidthScroll);
    m_penWidthLabel = new ValueLabel(this, WidestValue, valueFont, m_penWidthSlider->GetMin(),
                                     m_penWidthSlider->GetMax());

    auto* grid = new wxFlexGridSizer(6, 0, 2, 1);
    grid->SetMinSize(200, 0);
    grid->AddGrowableCol(0, 5);
    grid->AddGrowableCol(1, 1);
    wxSlider* sliders[] = {m_rotationSlider, m_slicesSlider, m_penWidthSlider};
    ValueLabel* values[] = {m_rotationLabel, m_slicesLabel, m_penWidthLabel};
    for (int row = 0; row < 3; ++row)
    {
        grid->Add(captions[row], 1, wxEXPAND | wxTOP | wxLEFT, 5);
        grid->Add(0, 0, 0, 0, 0);
        grid->Add(sliders[row], 1, wxEXPAND, 0);
        grid->Add(values[row], 0, 0, 0);
    }
    SetSizer(grid, true);
    grid->SetSizeHints(this);

    m_rotationLabel->SetLabel(Number(GetRotation()));
    m_slicesLabel->SetLabel(Number(GetSliceCount()));
    m_penWidthLabel->SetLabel(Number(GetPenWidth()));
}

SliderColumn::~SliderColumn() = default;

int SliderColumn::GetRotation() const
{
    return m_rotationSlider->GetValue();
}

int SliderColumn::GetSliceCount() const
{
    return SliceCountFor(m_slicesSlider->GetValue());
}

int SliderColumn::GetPenWidth() const
{
    return m_penWidthSlider->GetValue();
}

void SliderColumn::ShowRotation(int degrees)
{
    // SetValue sends no scroll event, so this never counts as a hand
    // movement of the slider. A value it holds already is left alone: a
    // drag under the mouse goes on undisturbed.
    if (m_rotationSlider->GetValue() != degrees)
        m_rotationSlider->SetValue(degrees);
    m_rotationLabel->SetLabel(Number(m_rotationSlider->GetValue()));
    // The views now show this angle, not the value last taken from the
    // slider by hand: a hand movement back to that value must still count.
    m_lastRotation = degrees;
}

void SliderColumn::ShowSliceCount(int count)
{
    const int position = PositionFor(count);
    if (m_slicesSlider->GetValue() != position)
        m_slicesSlider->SetValue(position);
    m_slicesLabel->SetLabel(Number(count));
}

void SliderColumn::ShowPenWidth(int width)
{
    if (m_penWidthSlider->GetValue() != width)
        m_penWidthSlider->SetValue(width);
    m_penWidthLabel->SetLabel(Number(width));
}

void SliderColumn::OnRotationScroll(wxScrollEvent&)
{
    // The value is only recorded: the update timer reports the latest one,
    // so a fast drag costs at most one rebuild per tick.
    if (onRotationTouched)
        onRotationTouched();
    const int value = m_rotationSlider->GetValue();
    if (value != m_lastRotation)
    {
        m_lastRotation = value;
        m_rotationPending = true;
        if (!m_updateTimer.IsRunning())
            m_updateTimer.StartOnce(UpdateInterval);
    }
}

void SliderColumn::OnUpdateTimer(wxTimerEvent&)
{
    if (!m_rotationPending)
        return;
    m_rotationLabel->SetLabel(Number(m_rotationSlider->GetValue()));
    if (onRotation)
        onRotation(m_rotationSlider->GetValue());
    m_rotationPending = false;
}

void SliderColumn::OnSlicesScroll(wxScrollEvent&)
{
    const int count = GetSliceCount();
    if (onSlices)
        onSlices(count);
    m_slicesLabel->SetLabel(Number(count));
}

void SliderColumn::OnPenWidthScroll(wxScrollEvent&)
{
    const int width = GetPenWidth();
    m_penWidthLabel->SetLabel(Number(width));
    if (onPenWidth)
        onPenWidth(width);
}
