// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Helpers shared by the GUI tests: waiting on the real event loop, reading
// pixels, making the real main window and driving the real mouse.

#include "support/ImageSupport.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class MainWindow;
class Splash;
class wxSlider;
class wxWindow;

namespace test
{

// Runs the event loop until the predicate holds or the timeout runs out;
// returns the predicate's last value.
bool WaitFor(const std::function<bool()>& predicate, int timeoutMs = 5000);

// Runs the event loop for about ms milliseconds (for "nothing happens" checks
// only; never in place of WaitFor).
void Pump(int ms);

// Pixels of a bitmap, read through wxImage.
wxImage ImageOf(const wxBitmap& bitmap);

// The names in a folder, sorted: what a save left behind.
std::vector<std::string> Listing(const std::string& dir);

// ImagesMatch for bitmaps.
::testing::AssertionResult ImagesMatch(const wxBitmap& a, const wxBitmap& b, int tolerance = 0);

// A deep copy, so that later changes to the original do not show in it.
wxBitmap Snapshot(const wxBitmap& bitmap);

// What the window shows on screen right now, read back from the X server.
wxImage Screenshot(wxWindow* window);
// The same without having the window paint what it has waiting first: what
// the screen shows by itself, at the toolkit's own pace.
wxImage ScreenAsShown(wxWindow* window);

// The real main window, shown and laid out; destroyed by the caller with
// Close(true) or Destroy. Its start-up splash is answered with
// wxExpectModal<Splash> (SplashExpectation.h); onSplash, if given, gets the
// real splash first, while the main window is not yet shown.
MainWindow* MakeMainWindow();
MainWindow* MakeMainWindow(const std::function<void(Splash*)>& onSplash);

// Sends a menu command the way a menu item does; returns whether a handler
// took it.
bool SendCommand(wxWindow* window, int id);

// Moves a slider the way the toolkit reports a hand movement: the new value,
// then a scroll event of the given type sent to the slider.
void Scroll(wxSlider* slider, int value, wxEventType type = wxEVT_SCROLL_THUMBTRACK);

// Real mouse events through wxUIActionSimulator, at client coordinates of
// window; each waits until the toolkit has delivered them.
void MouseMove(wxWindow* window, wxPoint client);
void MouseDown(wxWindow* window, wxPoint client);
void MouseUp(wxWindow* window, wxPoint client);
void Click(wxWindow* window, wxPoint client);
void Drag(wxWindow* window, wxPoint from, wxPoint to, int steps = 10);

// The open top-level windows of type T that are not being deleted, oldest
// first.
template <class T> std::vector<T*> OpenWindows()
{
    std::vector<T*> open;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* t = dynamic_cast<T*>(w); t && !t->IsBeingDeleted())
            open.push_back(t);
    return open;
}

// Keeps every core of the machine busy while it lives, as other programs do
// on a loaded desktop: the program under test then gets its turns late.
class CpuBurner
{
public:
    CpuBurner();
    ~CpuBurner();
    CpuBurner(const CpuBurner&) = delete;
    CpuBurner& operator=(const CpuBurner&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// A temporary folder of its own for a test's files, removed at destruction.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// While it lives, the program's texts and the toolkit's are in the language
// (a catalogue's name: "de"), read from the catalogues the build made, as a
// user whose desktop speaks it meets them; English again afterwards. Windows
// made meanwhile keep the words they were made with.
class InLanguage
{
public:
    explicit InLanguage(const wxString& language);
    ~InLanguage();
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;

    // Whether the program's own catalogue for the language was found.
    bool Loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};

} // namespace test
