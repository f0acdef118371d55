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

// How many of the screen's pixels one of the window's takes across: 1, or 2
// on a desktop scaled to 200 %.
int DeviceScale(const wxWindow& window);

// In the window's paint handler, copies a picture kept ready to its top-left
// corner, with the background round it where the client area is larger than
// the picture. The picture holds scale of the screen's pixels across for each
// of the window's (DeviceScale), and each lands on one of the screen's. No
// device context: setting one up would cost more than the copy whenever only
// a part of the picture needs it.
void PaintPicture(const wxWindow& window, const wxBitmap& picture, int scale = 1);

} // namespace widgets
