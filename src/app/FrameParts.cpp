// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/FrameParts.h"

#include "app/SliderColumn.h"
#include "canvas/Canvas.h"

#include <wx/frame.h>

void FrameParts::ApplyRotation() const
{
    canvas->SetRotation(sliders->GetRotation());
}

void FrameParts::ShowPicture(const wxBitmap& picture) const
{
    frame->Freeze();
    canvas->SetImage(picture);
    ApplyRotation();
    frame->Thaw();
}
