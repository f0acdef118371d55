// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/FrameParts.h"

#include "drawing/BackgroundPicture.h"
#include "drawing/Document.h"
#include "drawing/Drawing.h"

#include <wx/frame.h>

// Prepares both sizes of the picture against the drawing's current background colour and sets them
// together.
void FrameParts::ShowPicture(const wxBitmap& picture, const wxImage& large) const
{
    // Freezes are counted, so each one must be matched by a Thaw.
    frame->Freeze();
    const graphics::Argb background = drawing->GetBackgroundColor();
    drawing->SetPicture(
        BackgroundPicture(picture.ConvertToImage(), background, Document::CanvasSize),
        FlattenedPicture(large, background));
    frame->Thaw();
}
