// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Argb.h"

class Document;

// What the kaleidoscope is made with, apart from the picture it is cut from.
struct ScopeSettings
{
    ScopeSettings() = default;
    ScopeSettings(int slices, int start) : sliceCount(slices), startAngle(start) {}
    // The wedge and the border of the document, as the view shows them.
    static ScopeSettings Of(const Document& document);

    // One of SliceRenderer::SliceCounts.
    int sliceCount = 16;
    // The wedge's first edge in whole degrees, clockwise from +x (270
    // straight up).
    int startAngle = 270;
    // Painted over everything outside the circle of the view.
    graphics::Argb borderColor = graphics::BorderGrey;
};
