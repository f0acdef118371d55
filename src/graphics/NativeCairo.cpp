// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphics/NativeCairo.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/window.h>

namespace graphics
{

namespace
{
CairoContextPtr Referenced(cairo_t* cr)
{
    return CairoContextPtr(cr ? cairo_reference(cr) : nullptr);
}
} // namespace

CairoContextPtr NativeCairo(wxDC& dc)
{
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
        return Referenced(static_cast<cairo_t*>(gc->GetNativeContext()));
    // The printer's device context has no graphics context: it draws straight
    // on the print job's own Cairo context, already scaled from the DC's
    // units (the printer's dots) to the page's.
    return Referenced(dc.GetImpl() ? static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext())
                                   : nullptr);
}

CairoContextPtr NativeCairo(const wxWindow& window)
{
    return Referenced(window.GTKPaintContext());
}

CairoContextPtr NativeCairo(wxBitmap& bitmap)
{
    return CairoContextPtr(bitmap.IsOk() ? bitmap.CairoCreate() : nullptr);
}

void SetNativeSource(cairo_t* cr, const wxBitmap& bitmap, int x, int y)
{
    bitmap.SetSourceSurface(cr, x, y);
}

} // namespace graphics
