// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up splash: its look, every way of closing it, and the real
// program going from the splash to its main window.

#include "BrowserRecorder.h"
#include "SplashExpectation.h"
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "info/Splash.h"
#include "widgets/ColorButton.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/process.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Shows the splash that MakeMainWindow's constructor made and waits until it
// is on screen.
void ShowForReal(Splash* splash)
{
    // The modal hook answers ShowModal itself, so the splash comes on screen only if the test
    // shows it here.
    splash->Show(true);
    splash->Raise();
    ASSERT_TRUE(test::WaitFor([splash] { return splash->IsShownOnScreen(); }));
    test::Pump(50);
}

// Runs a command through the system shell and returns what it wrote to standard output; the result
// is empty if no pipe could be opened, and the exit status is not looked at.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        // A longer line arrives in pieces of at most 255 characters and is joined again by the
        // appending.
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// Visible windows of the process, as "id width height" lines.
std::vector<std::string> VisibleWindows(long pid)
{
    std::vector<std::string> windows;
    // xdotool prints one id to a line. Its error output is dropped, so finding no window gives an
    // empty list and a caller can go on polling.
    const std::string ids =
        Shell("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
    size_t start = 0;
    while (start < ids.size())
    {
        const size_t end = ids.find('\n', start);
        // For "12\n34\n" the first round finds end 2, takes "12" and moves start to 3; the second
        // takes "34" and moves start to 6, the size, which ends the loop. Without a last newline
        // end is npos, and substr then stops at the end of the text.
        const std::string id = ids.substr(start, end - start);
        start = end == std::string::npos ? ids.size() : end + 1;
        if (id.empty())
            continue;
        // The grep keeps two lines, so an entry has line breaks inside: "12
        // WIDTH=344\nHEIGHT=240\n". The real program's test searches for exactly this form.
        const std::string geometry =
            Shell("xdotool getwindowgeometry --shell " + id + " | grep -E 'WIDTH|HEIGHT'");
        windows.push_back(id + " " + geometry);
    }
    return windows;
}
} // namespace

TEST(Splash, ShownAloneCentredAboveOthersWithItsLayout)
{
    wxWeakRef<Splash> shown;
    bool mainWindowVisible = true;
    wxColour screenAtMedallion, pictureAtMedallion, screenAtField;
    // This runs inside the main window's constructor, before frame is assigned; the main window
    // can only be reached as the splash's parent here.
    MainWindow* frame = test::MakeMainWindow([&](Splash* splash) {
        shown = splash;
        mainWindowVisible = splash->GetParent()->IsShown();
        // wxTAB_TRAVERSAL is masked out, so it may be set or not; any further style, such as a
        // caption or border, fails.
        EXPECT_EQ(splash->GetWindowStyleFlag() & ~wxTAB_TRAVERSAL, long(wxSTAY_ON_TOP));
        EXPECT_EQ(splash->GetClientSize(), wxSize(344, 240));
        const wxRect screen = wxDisplay(0u).GetGeometry();
        // On a 1280 x 1024 screen this is (468, 392).
        EXPECT_EQ(splash->GetPosition(),
                  wxPoint((screen.width - 344) / 2, (screen.height - 240) / 2));

        std::vector<wxStaticText*> texts;
        for (wxWindow* child : splash->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                texts.push_back(text);
        // A failed ASSERT leaves only this lambda; the checks after MakeMainWindow still run.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->GetLabel(), "Mandoro");
        EXPECT_EQ(texts[0]->GetRect(), wxRect(81, 54, 183, 40));
        // The second text is no writing but a bar 4 pixels high, lying across the lower part of
        // the first.
        EXPECT_EQ(texts[1]->GetRect(), wxRect(82, 80, 180, 4));
        EXPECT_EQ(texts[1]->GetBackgroundColour(), wxColour(189, 189, 189));

        ColorButton* link = splash->GetLinkButton();
        EXPECT_EQ(link->GetRect(), wxRect(83, 134, 182, 24));
        EXPECT_EQ(link->GetLabel(), WEB_SITE_LABEL);
        EXPECT_EQ(link->GetForegroundColour(), wxColour(0, 0, 250));
        EXPECT_EQ(link->GetBackgroundColour(), wxColour(222, 222, 222));
        EXPECT_TRUE(link->GetFont().GetUnderlined());
        ColorButton* close = splash->GetCloseButton();
        EXPECT_EQ(close->GetRect(), wxRect(144, 168, 56, 24));
        EXPECT_EQ(close->GetLabel(), "Close");
        EXPECT_EQ(close->GetBackgroundColour(), wxColour(189, 189, 189));
        EXPECT_EQ(close->GetForegroundColour(), wxColour(51, 51, 51));
        EXPECT_FALSE(close->GetFont().GetUnderlined());

        // On screen the picture is the background under the controls.
        ShowForReal(splash);
        const wxImage screenImage = test::Screenshot(splash);
        const wxImage picture = splash->GetPicture().ConvertToImage();
        // Both points lie clear of the texts and buttons, which span x from 81 to 264, so they
        // show bare background. The colours are kept for comparison once the main window is made.
        screenAtMedallion = test::PixelAt(screenImage, 30, 120);
        pictureAtMedallion = test::PixelAt(picture, 30, 120);
        screenAtField = test::PixelAt(screenImage, 300, 20);

        // Mouse over Close: the blue-grey frame.
        test::MouseMove(close, wxPoint(28, 12));
        // Polled, because the button repaints only after the event loop has delivered the mouse's
        // entry. Row 0 is the button's top edge, where the frame runs.
        EXPECT_TRUE(test::WaitFor([close] {
            return test::Near(test::PixelAt(test::Screenshot(close), 28, 0),
                              wxColour(99, 148, 181));
        }));
        splash->Hide();
    });
    EXPECT_FALSE(mainWindowVisible) << "the main window showed before the splash closed";
    EXPECT_TRUE(test::Near(screenAtMedallion, pictureAtMedallion))
        << test::Describe(screenAtMedallion) << " vs " << test::Describe(pictureAtMedallion);
    // Guards the comparison above: were the picture plain field grey at this point, a splash
    // without its medallion would match too.
    EXPECT_FALSE(test::Near(pictureAtMedallion, wxColour(222, 222, 222), 10));
    EXPECT_TRUE(test::Near(screenAtField, wxColour(222, 222, 222)));

    EXPECT_TRUE(frame->IsShown());
    // The weak reference turns null when the window is really deleted, which may need further
    // turns of the event loop.
    EXPECT_TRUE(test::WaitFor([&] { return !shown; })) << "the splash was not destroyed";
    frame->Destroy();
    test::Pump(20);
}

TEST(Splash, EveryWayOfClosingLeadsToTheMainWindow)
{
    enum class Way
    {
        CloseButton,
        Link,
        CloseRequest
    };
    const struct
    {
        const char* name;
        Way way;
        size_t browserOpens;
    } cases[] = {
        {"Close button", Way::CloseButton, 0},
        {"link", Way::Link, 1},
        {"close request", Way::CloseRequest, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that the link's one opening does not count in the close
        // request's case, which expects none.
        BrowserRecorder browser;
        wxWeakRef<Splash> splashRef;
        bool closedBeforeMainWindow = false;
        MainWindow* frame = test::MakeMainWindow([&](Splash* splash) {
            splashRef = splash;
            // Fetched now, because the splash may already be deleted when the main window is
            // checked below.
            wxWindow* mainWindow = splash->GetParent();
            ShowForReal(splash);
            switch (c.way)
            {
            case Way::CloseButton:
                // The middle of the 56 x 24 button; for the link, (91, 12) is the middle of 182 x
                // 24.
                test::Click(splash->GetCloseButton(), wxPoint(28, 12));
                break;
            case Way::Link:
                test::Click(splash->GetLinkButton(), wxPoint(91, 12));
                break;
            case Way::CloseRequest:
                // Without force the close handler may veto, as with a request from the window
                // manager.
                splash->Close(false);
                break;
            }
            // A deleted splash counts as closed, and is tested first so that the null reference is
            // never followed. The main window is looked at only after the splash has gone.
            closedBeforeMainWindow =
                test::WaitFor([&] { return !splashRef || !splashRef->IsShown(); }) &&
                !mainWindow->IsShown();
        });
        EXPECT_TRUE(closedBeforeMainWindow);
        EXPECT_TRUE(frame->IsShown());
        EXPECT_TRUE(test::WaitFor([&] { return !splashRef; })) << "the splash was not destroyed";
        // Fatal on purpose: the address below is read by index and must exist.
        ASSERT_EQ(browser.Opened().size(), c.browserOpens);
        if (c.browserOpens)
        {
            EXPECT_EQ(browser.Opened()[0], WEB_SITE_URL);
        }
        frame->Destroy();
        test::Pump(20);
    }
}

// The real program, modal run and all: the splash comes first and alone; a
// release over Close ends its run, and the main window follows.
TEST(Splash, RealProgramGoesFromSplashToMainWindow)
{
    // The program is expected one folder above the test's own: for a test at build/tests/name,
    // that is build/mandoro.
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "mandoro";
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "no program built at " << program;

    wxProcess process;
    const long pid = wxExecute(program.string(), wxEXEC_ASYNC, &process);
    ASSERT_GT(pid, 0);
    bool ended = false;
    // The end of the program is reported through the event loop, so binding after the start is
    // early enough. The handler must not skip the event: a wxProcess whose end nobody handles
    // deletes itself, and this one is a local variable.
    process.Bind(wxEVT_END_PROCESS, [&](wxProcessEvent&) { ended = true; });

    std::vector<std::string> windows;
    ASSERT_TRUE(test::WaitFor(
        [&] {
            windows = VisibleWindows(pid);
            return !windows.empty();
        },
        20000))
        << "no window appeared";
    ASSERT_EQ(windows.size(), 1u) << "the splash is not alone";
    EXPECT_NE(windows[0].find("WIDTH=344\nHEIGHT=240"), std::string::npos) << windows[0];
    // The id aims the click and later tells the two windows apart. The click's point (172, 180) is
    // the middle of Close: 144 + 28 and 168 + 12.
    const std::string splashId = windows[0].substr(0, windows[0].find(' '));

    // Pressed and released over Close.
    Shell("xdotool mousemove --window " + splashId + " 172 180 sleep 0.2 click 1");
    ASSERT_TRUE(test::WaitFor(
        [&] {
            // Moments with no window or with both are waited through. The newline after 344 keeps
            // a width such as 3440 from matching.
            windows = VisibleWindows(pid);
            return windows.size() == 1 && windows[0].find("WIDTH=344\n") == std::string::npos;
        },
        20000))
        << "the main window did not follow the splash";
    // A new id shows that this is another window, not the splash resized.
    EXPECT_NE(windows[0].substr(0, windows[0].find(' ')), splashId);
    // Still running well after the splash's window was freed.
    test::Pump(500);
    EXPECT_FALSE(ended) << "the program ended on its own";

    wxProcess::Kill(pid, wxSIGTERM);
    // The end is awaited because its handler writes to ended, which lives only as long as this
    // test, as does process.
    test::WaitFor([&] { return ended; }, 10000);
}
