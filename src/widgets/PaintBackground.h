// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class wxBitmap;
class wxDC;
class wxWindow;

namespace widgets
{

// Fills the window's client area on dc with its background colour, or the
// system's button face colour when the window has none that is valid.
void PaintBackground(const wxWindow& window, wxDC& dc);

// In the window's paint handler, copies a picture kept ready to its top-left
// corner, with the background round it where the client area is larger than
// the picture. No device context: setting one up would cost more than the
// copy whenever only a part of the picture needs it.
void PaintPicture(const wxWindow& window, const wxBitmap& picture);

} // namespace widgets
