// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/PaintBackground.h"

#include "graphics/Context.h"
#include "graphics/Matrix.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>

namespace widgets
{

namespace
{
wxColour BackgroundOf(const wxWindow& window)
{
    const wxColour colour = window.GetBackgroundColour();
    return colour.IsOk() ? colour : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}
} // namespace

void PaintBackground(const wxWindow& window, wxDC& dc)
{
    dc.SetBrush(wxBrush(BackgroundOf(window), wxBRUSHSTYLE_SOLID));
    // No pen: a one-pixel outline is placed half a pixel off on a screen
    // scaled to 200 % and would leave the last column and row unpainted.
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxSize size = window.GetClientSize();
    dc.DrawRectangle(0, 0, size.x, size.y);
}

int DeviceScale(const wxWindow& window)
{
    return std::max(1, static_cast<int>(std::lround(window.GetContentScaleFactor())));
}

void PaintPicture(const wxWindow& window, const wxBitmap& picture, int scale)
{
    graphics::Context g(window);
    const wxSize client = window.GetClientSize();
    if (client.x * scale > picture.GetWidth() || client.y * scale > picture.GetHeight())
        g.Clear(graphics::ToArgb(BackgroundOf(window)));
    // The window's own transform takes its pixels to the screen's.
    if (scale != 1)
        g.SetTransform(graphics::Matrix::Scaling(1.0 / scale, 1.0 / scale));
    g.DrawBitmap(picture, 0, 0);
}

} // namespace widgets
