#pragma once

class wxDC;
class wxWindow;

namespace widgets
{

// Fills the window's client area on dc with its background colour, or the
// system's button face colour when the window has none that is valid.
void PaintBackground(const wxWindow& window, wxDC& dc);

} // namespace widgets
