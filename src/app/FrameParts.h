// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include <functional>

class AutoRotation;
class Canvas;
class CanvasRasters;
class ColorGrid;
class Document;
class Drawing;
class KaleidoscopeUpdater;
class Scope;
class SliderColumn;
class wxFrame;

// What the main window is made of, as its commands see it: the frame wires
// its parts in and the commands act on them.
struct FrameParts
{
    wxFrame* frame = nullptr;
    // Everything the user made and chose; the parts below show it.
    Document* document = nullptr;
    // The document's own drawing, for the commands that act on it alone.
    Drawing* drawing = nullptr;
    // The drawing's canvas images, kept for the views and the outputs.
    CanvasRasters* rasters = nullptr;
    Canvas* canvas = nullptr;
    Scope* scope = nullptr;
    SliderColumn* sliders = nullptr;
    ColorGrid* colors = nullptr;
    AutoRotation* autoRotation = nullptr;
    KaleidoscopeUpdater* updater = nullptr;
    // The kaleidoscope as saved, printed and copied; the print preview shows
    // it for as long as it is open.
    wxBitmap output;

    // Saves the drawing as File > Save Drawing does; true once it is in its
    // file. Offered by the discard question.
    std::function<bool()> saveDrawing;

    // Makes the picture, stretched, the canvas's drawing and shows it in both
    // views at once. A valid large picture (the same picture at more
    // pixels) is what the drawing is drawn from at more than its size.
    void ShowPicture(const wxBitmap& picture, const wxImage& large = wxNullImage) const;
};
