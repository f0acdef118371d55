// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/bitmap.h>

class AutoRotation;
class Canvas;
class ColorGrid;
class Scope;
class SliderColumn;
class wxFrame;

// What the main window is made of, as its commands see it: the frame wires
// its parts in and the commands act on them.
struct FrameParts
{
    wxFrame* frame = nullptr;
    Canvas* canvas = nullptr;
    Scope* scope = nullptr;
    SliderColumn* sliders = nullptr;
    ColorGrid* colors = nullptr;
    AutoRotation* autoRotation = nullptr;
    // The kaleidoscope as saved, printed and copied; the print preview shows
    // it for as long as it is open.
    wxBitmap output;

    // Shows the drawing in the views at the Rotation slider's angle.
    void ApplyRotation() const;
    // Makes the picture, stretched, the canvas's drawing and shows it in both
    // views at once.
    void ShowPicture(const wxBitmap& picture) const;
};
