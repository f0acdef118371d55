// SPDX-License-Identifier: GPL-3.0-or-later

#include "CancelClicker.h"

#include <wx/progdlg.h>
#include <wx/toplevel.h>

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

// Looks through the top-level windows at each event for a visible progress dialog that has come
// far enough, and clicks the middle of its Cancel button once. It returns Event_Skip on every
// path, so events are handled as usual.
int test::CancelClicker::FilterEvent(wxEvent&)
{
    if (m_clickedAt >= 0)
        return Event_Skip;
    for (wxWindow* window : wxTopLevelWindows)
    {
        auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window);
        if (!dialog || !dialog->IsShownOnScreen() || dialog->GetValue() < m_after)
            continue;
        wxWindow* cancel = dialog->FindWindow(wxID_CANCEL);
        if (!cancel || !cancel->IsShownOnScreen())
            continue;
        const wxPoint at = cancel->ClientToScreen(
            wxPoint(cancel->GetClientSize().x / 2, cancel->GetClientSize().y / 2));
        Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
        XTestFakeMotionEvent(display, -1, at.x, at.y, 0);
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
        // Being no longer negative, this value also stops later events from clicking again.
        m_clickedAt = dialog->GetValue();
        break;
    }
    return Event_Skip;
}
