// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/DocumentSnapshot.h"

#include "app/ColorGrid.h"
#include "app/FrameParts.h"
#include "app/SliderColumn.h"
#include "canvas/Canvas.h"
#include "drawing/Drawing.h"
#include "kaleidoscope/Scope.h"

#include <wx/frame.h>

#include <cmath>
#include <cstring>

namespace
{
// Moves the drawing between the window's live parts and a DocumentState, with pictures going
// through this row-by-row pixel copy in both directions. RestoreDocument sets the drawing first,
// then the wedge, then the pen and border, all while the frame is frozen.
graphics::Image CopyOf(const graphics::Image& image)
{
    graphics::Image copy(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(copy.Row(y), image.Row(y), sizeof(std::uint32_t) * size_t(image.Width()));
    copy.MarkDirty();
    return copy;
}
} // namespace

DocumentState CaptureDocument(const FrameParts& parts)
{
    const Drawing& drawing = *parts.drawing;
    DocumentState state;
    state.strokes = drawing.Strokes();
    // With no strokes the flag is false even if the drawing reports an undo, since there is no
    // last stroke for it to refer to.
    state.lastStrokeUndone = drawing.IsUndone() && !state.strokes.empty();
    state.backgroundColor = drawing.GetBackgroundColor();
    if (const graphics::Image* picture = drawing.Picture())
    {
        state.picture = CopyOf(*picture);
        // Kept even where it has fewer pixels (a small photo as it came):
        // the drawing is drawn from it above its size, and an export must
        // come out the same.
        if (const graphics::Image* large = drawing.LargePicture())
            state.largePicture = CopyOf(*large);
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
    // Holds back repainting until Thaw below, so the half-restored steps are not shown. The two
    // calls must stay paired.
    parts.frame->Freeze();
    Drawing& drawing = *parts.drawing;
    drawing.SetBackgroundColor(state.backgroundColor);
    if (state.picture.Width() > 0 && state.picture.Height() > 0)
        drawing.SetPicture(CopyOf(state.picture), CopyOf(state.largePicture));
    drawing.RestoreStrokes(state.strokes, state.lastStrokeUndone);

    parts.sliders->ShowSliceCount(state.sliceCount);
    // Reads the count back from the slider instead of using the state's, so that canvas and slider
    // agree.
    parts.canvas->SetSlices(parts.sliders->GetSliceCount());
    parts.sliders->ShowRotation(state.rotation);
    parts.ApplyRotation();

    parts.canvas->SetPenWidth(state.penWidth);
    // Only the slider gets a rounded width: 2.5 shows as 3, while the canvas, which
    // CaptureDocument reads, was given 2.5.
    parts.sliders->ShowPenWidth(int(std::lround(state.penWidth)));
    parts.canvas->SetPenColor(state.penColor);
    parts.colors->ShowColor(graphics::ToColour(state.penColor));
    parts.scope->SetBorderColor(state.borderColor);
    parts.frame->Thaw();
}
