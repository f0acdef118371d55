// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/FrameParts.h"

#include "app/KaleidoscopeUpdater.h"
#include "app/SliderColumn.h"
#include "canvas/Canvas.h"
#include "drawing/BackgroundPicture.h"
#include "drawing/Drawing.h"

#include <wx/frame.h>

namespace
{
constexpr int ImageSize = 300;
}

void FrameParts::SetFileName(const wxString& path)
{
    if (path == m_fileName)
        return;
    m_fileName = path;
    if (onNameChanged)
        onNameChanged();
}

void FrameParts::ApplyRotation() const
{
    ShowRotation(sliders->GetRotation());
}

void FrameParts::ShowRotation(int degrees) const
{
    canvas->SetRotation(degrees);
    updater->SetWedge(canvas->GetSlices(), static_cast<int>(canvas->GetStartAngle()));
}

void FrameParts::ShowPicture(const wxBitmap& picture, const wxImage& large) const
{
    frame->Freeze();
    const graphics::Argb background = drawing->GetBackgroundColor();
    drawing->SetPicture(BackgroundPicture(picture.ConvertToImage(), background, ImageSize),
                        FlattenedPicture(large, background));
    ApplyRotation();
    frame->Thaw();
}
