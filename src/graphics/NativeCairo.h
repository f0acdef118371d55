// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The seam between this layer and the toolkit's own Cairo. wxGTK3 draws every
// device context, window and bitmap through Cairo, but its portable interface
// offers no way to draw on them with our own Cairo calls, nor to read a
// bitmap's pixels without a copy. Only wxGTK3's extensions reach the Cairo
// underneath, and they are called here alone: no other file of graphics/
// touches the toolkit's native contexts, so another toolkit would need only
// this file written anew.

#include "graphics/CairoPtr.h"

class wxBitmap;
class wxDC;
class wxWindow;

namespace graphics
{

// A reference to the Cairo context dc draws through, or null when it has
// none.
CairoContextPtr NativeCairo(wxDC& dc);

// A reference to the Cairo context of window's paint event in progress, or
// null outside one.
CairoContextPtr NativeCairo(const wxWindow& window);

// A new Cairo context on bitmap's own pixels, or null. The bitmap must not
// share them (wxBitmap::UnShare) if others must not see the drawing.
CairoContextPtr NativeCairo(wxBitmap& bitmap);

// Makes bitmap's pixels cr's source, with its top-left corner at (x, y).
void SetNativeSource(cairo_t* cr, const wxBitmap& bitmap, int x, int y);

} // namespace graphics
