// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestSupport.h"

#include "SplashExpectation.h"
#include "app/MainWindow.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/mstream.h>
#include <wx/palette.h>
#include <wx/quantize.h>
#include <wx/slider.h>
#include <wx/translation.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace test
{

namespace
{
void Yield()
{
    // Queued events go first, then what an active loop has waiting. GetActive is null when no loop
    // is running, and the application's Yield then does the work alone; its true makes a nested
    // call return quietly instead of asserting.
    wxTheApp->ProcessPendingEvents();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop)
    {
        while (loop->Pending())
            loop->Dispatch();
    }
    wxTheApp->Yield(true);
}
} // namespace

bool WaitFor(const std::function<bool()>& predicate, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // Events are handled before the first check, so even a timeout of 0 gives the loop one
        // turn.
        Yield();
        if (predicate())
            return true;
        // Asked once more, so a condition that came true just before the deadline still counts.
        if (std::chrono::steady_clock::now() > deadline)
            return predicate();
        wxMilliSleep(2);
    }
}

void Pump(int ms)
{
    // With 0 or less the loop below does not run and no event is handled.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline)
    {
        Yield();
        wxMilliSleep(2);
    }
}

wxImage ImageOf(const wxBitmap& bitmap)
{
    return bitmap.ConvertToImage();
}

::testing::AssertionResult ImagesMatch(const wxBitmap& a, const wxBitmap& b, int tolerance)
{
    return ImagesMatch(a.ConvertToImage(), b.ConvertToImage(), tolerance);
}

wxBitmap Snapshot(const wxBitmap& bitmap)
{
    // Copying a wxBitmap directly would share its pixels; the way through wxImage makes new ones.
    return wxBitmap(bitmap.ConvertToImage());
}

bool SendCommand(wxWindow* window, int id)
{
    // Handled before this returns; a command event the window does not take goes on to its
    // parents.
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    return window->ProcessWindowEvent(event);
}

void Scroll(wxSlider* slider, int value, wxEventType type)
{
    // SetValue sends no scroll event itself, so handlers get just the one made here.
    slider->SetValue(value);
    wxScrollEvent event(type, slider->GetId(), value, wxHORIZONTAL);
    event.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(event);
}

std::vector<std::string> Listing(const std::string& dir)
{
    std::vector<std::string> names;
    // Subfolders are named but not entered. The iterator's order is unspecified, hence the sort; a
    // missing folder throws.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

wxImage Screenshot(wxWindow* window)
{
    // Paints at once whatever is invalid, instead of leaving it to the event loop.
    window->Update();
    return ScreenAsShown(window);
}

wxImage ScreenAsShown(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.x, size.y, 24);
    wxClientDC from(window);
    wxMemoryDC to(shot);
    to.Blit(0, 0, size.x, size.y, &from, 0, 0);
    // The bitmap must be out of the memory DC before its pixels are read.
    to.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
}

MainWindow* MakeMainWindow()
{
    // A null function becomes an empty action, which the splash's expectation skips.
    return MakeMainWindow(nullptr);
}

MainWindow* MakeMainWindow(const std::function<void(Splash*)>& onSplash)
{
    MainWindow* frame = nullptr;
    // The constructor returns only after the splash is answered, so onSplash runs while frame is
    // still null.
    wxTEST_DIALOG(frame = new MainWindow("Mandoro"), wxExpectModal<Splash>(wxID_CANCEL, onSplash));
    frame->Show(true);
    frame->Raise();
    WaitFor([frame] { return frame->IsShownOnScreen(); });
    Pump(50);
    return frame;
}

void MouseMove(wxWindow* window, wxPoint client)
{
    wxUIActionSimulator sim;
    const wxPoint screen = window->ClientToScreen(client);
    sim.MouseMove(screen);
    // The move travels through the display server, so the pointer's arrival is awaited before
    // handlers get their turn.
    WaitFor([&] { return wxGetMousePosition() == screen; }, 2000);
    Pump(5);
}

void MouseDown(wxWindow* window, wxPoint client)
{
    // The simulator presses wherever the pointer is, so it must be moved first.
    MouseMove(window, client);
    wxUIActionSimulator sim;
    sim.MouseDown();
    WaitFor([] { return wxGetMouseState().LeftIsDown(); }, 2000);
    Pump(10);
}

void MouseUp(wxWindow* window, wxPoint client)
{
    MouseMove(window, client);
    wxUIActionSimulator sim;
    sim.MouseUp();
    WaitFor([] { return !wxGetMouseState().LeftIsDown(); }, 2000);
    Pump(10);
}

void Click(wxWindow* window, wxPoint client)
{
    MouseDown(window, client);
    MouseUp(window, client);
}

void Drag(wxWindow* window, wxPoint from, wxPoint to, int steps)
{
    MouseDown(window, from);
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing keeps the rounding from adding up: from 0 to 25 in 10 steps,
        // step 1 gives 2, step 3 gives 7 and step 10 exactly 25.
        const wxPoint p(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
        MouseMove(window, p);
    }
    MouseUp(window, to);
}

CpuBurner::CpuBurner()
{
    // hardware_concurrency may return 0 when the count is unknown; one thread is then started.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i)
        m_threads.emplace_back([this] {
            volatile unsigned long spin = 0;
            // Relaxed order is enough, since the flag guards no other data.
            while (!m_stop.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
}

CpuBurner::~CpuBurner()
{
    // Must come before the joins, which would otherwise wait forever.
    m_stop = true;
    for (std::thread& thread : m_threads)
        thread.join();
}

TempDir::TempDir()
{
    // An array, not a literal pointer, because mkdtemp writes the name it made into it.
    char pattern[] = "/tmp/mandoro-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_path = made ? made : "/tmp";
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // /tmp itself is the fallback when no folder could be made, and must not be removed. Errors go
    // to the code, so the destructor does not throw over them.
    if (m_path != "/tmp")
        std::filesystem::remove_all(m_path, ignored);
}

InLanguage::InLanguage(const wxString& language)
{
    // The folder must be known before AddCatalog searches for the catalogue.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(MANDORO_LOCALE_DIR);
    auto* translations = new wxTranslations;
    translations->SetLanguage(language);
    // wxWidgets owns the object from here on; the pointer stays valid until another Set.
    wxTranslations::Set(translations);
    translations->AddStdCatalog();
    m_loaded = translations->AddCatalog("mandoro");
}

InLanguage::~InLanguage()
{
    // Deletes the object set in the constructor. Translations active before it are not brought
    // back, so two of these must not be nested.
    wxTranslations::Set(nullptr);
}

} // namespace test
