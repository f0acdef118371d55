// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/DocumentSnapshot.h"

#include "app/FrameParts.h"
#include "app/KaleidoscopeUpdater.h"
#include "app/SliderColumn.h"
#include "canvas/Canvas.h"
#include "drawing/Drawing.h"
#include "kaleidoscope/Scope.h"

#include <wx/frame.h>
#include <wx/slider.h>

#include <algorithm>
#include <cstring>

namespace
{
graphics::Image CopyOf(const graphics::Image& image)
{
    graphics::Image copy(image.Width(), image.Height());
    const size_t rowBytes = size_t(image.Width()) * sizeof(std::uint32_t);
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(copy.Row(y), image.Row(y), rowBytes);
    copy.MarkDirty();
    return copy;
}

// The Slices slider's position for a slice count; the nearest count below
// where the count is none of the slider's.
int SlicesPositionFor(int count)
{
    int position = 1;
    for (int p = 1; p <= 11; ++p)
        if (SliderColumn::SliceCountFor(p) <= count)
            position = p;
    return position;
}
} // namespace

DocumentState CaptureDocument(const FrameParts& parts)
{
    const Drawing& drawing = *parts.drawing;
    DocumentState state;
    state.strokes = drawing.Strokes();
    state.lastStrokeUndone = drawing.IsUndone();
    state.backgroundColor = drawing.GetBackgroundColor();
    if (const graphics::Image* picture = drawing.Picture())
    {
        state.picture = CopyOf(*picture);
        const graphics::Image* sharpest = drawing.SharpestPicture();
        if (sharpest && sharpest != picture)
            state.largePicture = CopyOf(*sharpest);
    }
    state.sliceCount = parts.sliders->GetSliceCount();
    state.rotation = parts.sliders->GetRotation();
    state.penColor = parts.canvas->GetPenColor();
    state.penWidth = parts.canvas->GetPenWidth();
    state.borderColor = parts.scope->GetBorderColor();
    return state;
}

void RestoreDocument(FrameParts& parts, const DocumentState& state)
{
    Drawing& drawing = *parts.drawing;
    parts.frame->Freeze();
    drawing.SetBackgroundColor(state.backgroundColor);
    if (state.picture.Width() > 0)
        drawing.SetPicture(CopyOf(state.picture), CopyOf(state.largePicture));
    else
        drawing.Clear();
    for (const Drawing::Stroke& stroke : state.strokes)
    {
        if (stroke.points.empty())
            continue;
        drawing.BeginStroke(stroke.width, stroke.color, stroke.points[0]);
        size_t part = 0;
        for (size_t i = 1; i < stroke.points.size(); ++i)
        {
            if (part < stroke.partStarts.size() && stroke.partStarts[part] == i)
            {
                drawing.BeginPart(stroke.points[i]);
                ++part;
            }
            else
                drawing.AddPoint(stroke.points[i]);
        }
        drawing.EndStroke();
    }
    if (state.lastStrokeUndone && !state.strokes.empty())
        drawing.Undo();

    parts.sliders->GetSlicesSlider()->SetValue(SlicesPositionFor(state.sliceCount));
    parts.canvas->SetSlices(parts.sliders->GetSliceCount());
    parts.sliders->ShowRotation(std::clamp(state.rotation, 0, 360));
    parts.ApplyRotation();
    parts.sliders->GetPenWidthSlider()->SetValue(static_cast<int>(state.penWidth));
    parts.canvas->SetPenWidth(state.penWidth);
    parts.canvas->SetPenColor(state.penColor);
    parts.scope->SetBorderColor(state.borderColor);
    parts.frame->Thaw();
}
