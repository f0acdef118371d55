// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a Path records, for the files of graphics/ only: nothing else sees
// <cairo.h>.

#include "graphics/CairoPtr.h"
#include "graphics/Path.h"

namespace graphics
{

// The shapes are built on a scratch context with the identity transform, so
// the recorded coordinates are the caller's; Cairo places them by the target's
// transform when they are appended.
struct Path::Impl
{
    CairoSurfacePtr scratchSurface{cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)};
    CairoContextPtr scratch{cairo_create(scratchSurface.get())};
    mutable CairoPathPtr recorded;

    // Adds the shapes to cr's current path, placed by cr's current transform.
    void AppendTo(cairo_t* cr) const;
};

} // namespace graphics
