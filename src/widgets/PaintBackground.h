#pragma once

class wxBitmap;
class wxDC;
class wxWindow;

namespace widgets
{

// Fills the window's client area on dc with its background colour, or the
// system's button face colour when the window has none that is valid.
void PaintBackground(const wxWindow& window, wxDC& dc);

// Copies a picture kept ready to the window's top-left corner on dc, with the
// background round it where the client area is larger than the picture.
void PaintPicture(const wxWindow& window, wxDC& dc, const wxBitmap& picture);

} // namespace widgets
