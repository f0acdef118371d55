// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Drawing.h"
#include "graphics/Argb.h"
#include "graphics/Image.h"

#include <vector>

// Everything a drawing is, as plain values: what the drawing file keeps and
// what a recovery copy brings back. The window's parts are not in it, only
// what the user made and chose.
struct DocumentState
{
    // Raised whenever the file keeps something it did not before; a reader
    // refuses a file of a higher version rather than guess at it.
    static constexpr int FormatVersion = 1;

    // Every stroke, the last one's undo state with them.
    std::vector<Drawing::Stroke> strokes;
    // The last stroke is hidden by Undo (a Redo would bring it back).
    bool lastStrokeUndone = false;

    graphics::Argb backgroundColor = 0xFFFFFFFF;
    // The picture under the strokes at the canvas's size, opaque; 0 x 0
    // without one.
    graphics::Image picture{0, 0};
    // The same picture as the drawing keeps it for drawing above its size
    // (any proportions, usually more pixels, the fewer of a small photo as
    // it came); 0 x 0 where the drawing keeps none.
    graphics::Image largePicture{0, 0};

    // The wedge: one of SliceRenderer::SliceCounts, and the Rotation
    // slider's value (0 to 360; 0 puts the wedge's first edge straight up).
    int sliceCount = 16;
    int rotation = 0;

    // The pen of the strokes to come.
    graphics::Argb penColor = 0xFFFF0000;
    float penWidth = 4.0f;

    // Painted over everything outside the kaleidoscope's circle.
    graphics::Argb borderColor = graphics::BorderGrey;
};
