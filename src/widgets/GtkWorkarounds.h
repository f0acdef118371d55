// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class wxTopLevelWindow;
class wxWindow;
typedef struct _GtkWidget GtkWidget;
typedef struct _GdkFrameClock GdkFrameClock;

// Small things asked of GTK underneath the toolkit, where the toolkit offers
// no way to ask for them; each says why it is needed. The larger ones are
// classes of their own: QuietSlider (a slider the program moves many times a
// second), ValueLabel (a number drawn through Pango straight onto the
// window), and graphics/NativeCairo (the toolkit's native Cairo contexts).
namespace gtk_workarounds
{
// Tells the window manager that window is modal. The toolkit does so for
// dialogs only; a frame that disables the program's other windows while it
// is shown (the print preview) otherwise does not get the keyboard when it
// appears, nor when the user goes back to the disabled main window, and the
// window manager left the user on that disabled window from the second
// preview on.
void MarkModal(wxTopLevelWindow& window);

// Makes window settle its own size when a child asks for a new layout. GTK
// answers a moved slider by laying out again everything up to the nearest
// container that does: by default the whole top-level window, which also
// asks the X server for its geometry every time, at every step of
// auto-rotation. Only for a window whose size never follows its contents
// (sizers place them).
void SettleOwnSize(wxWindow& window);

// Has window hear of every move of the mouse: over it, and anywhere while it
// holds the capture. The toolkit asks GTK for mere hints of motion there, and
// GTK then drops a move that the X server made before the program last asked
// where the pointer is, though the toolkit throws that answer away. Whenever
// the program is a moment behind the hand, a move goes missing until the next
// one comes: a quick first move after a press, right as the hand came in, or
// the last one before the hand rests; and while the button is held still, no
// next one comes. Call once, when the window is made.
void HearEveryMove(wxWindow& window);
// Captures the mouse for window (as wxWindow::CaptureMouse, which it calls),
// and goes on hearing every move while it holds the capture.
void CaptureEveryMove(wxWindow& window);

// Runs a callback when the screen is about to show its next frame, just
// before the window is painted in it. The toolkit has timers and idle events
// only: a timer beats against the screen's refresh (two rebuilds in one
// frame, none in the next), and idle events come in a busy loop while input
// streams in. GTK's frame clock ticks once per frame, and only while asked.
class FrameTick
{
public:
    // onFrame runs at each frame asked for and returns whether to run again
    // at the next one. window must outlive the tick.
    FrameTick(wxWindow& window, std::function<bool()> onFrame);
    ~FrameTick();
    FrameTick(const FrameTick&) = delete;
    FrameTick& operator=(const FrameTick&) = delete;

    // Has onFrame run at the next frame, unless it is due already.
    void Request();
    // Whether onFrame is due at the next frame.
    bool IsPending() const { return m_callback != 0; }

private:
    static int Tick(GtkWidget* widget, GdkFrameClock* clock, void* tick);

    wxWindow& m_window;
    std::function<bool()> m_onFrame;
    // The frame clock's callback while one is registered, else 0.
    unsigned m_callback = 0;
};
} // namespace gtk_workarounds
