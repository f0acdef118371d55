// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class wxTopLevelWindow;

// Small things asked of GTK underneath the toolkit, where the toolkit offers
// no way to ask for them; each says why it is needed. The larger ones are
// classes of their own: QuietSlider (a slider the program moves many times a
// second), ValueLabel (a number drawn through Pango straight onto the
// window), and graphics::Context's seam to the toolkit's native Cairo
// contexts.
namespace gtk_workarounds
{
// Tells the window manager that window is modal. The toolkit does so for
// dialogs only; a frame that disables the program's other windows while it
// is shown (the print preview) otherwise does not get the keyboard when it
// appears, nor when the user goes back to the disabled main window, and the
// window manager left the user on that disabled window from the second
// preview on.
void MarkModal(wxTopLevelWindow& window);
} // namespace gtk_workarounds
