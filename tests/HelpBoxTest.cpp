// The help window: its built-in page, one window however often it is asked
// for, and a help window outliving the main window.

#include "TestSupport.h"

#include "app/MainWindow.h"
#include "canvas/Canvas.h"
#include "info/HelpBox.h"
#include "resources/HelpPage.h"

#include <gtest/gtest.h>

#include <wx/html/htmlwin.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<HelpBox*> OpenHelpBoxes()
{
    std::vector<HelpBox*> boxes;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<HelpBox*>(w); box && !box->IsBeingDeleted())
            boxes.push_back(box);
    return boxes;
}

wxHtmlWindow* ViewOf(HelpBox* box)
{
    return dynamic_cast<wxHtmlWindow*>(wxWindow::FindWindowByName("htmlWindow", box));
}

void CloseAll(const std::vector<HelpBox*>& boxes)
{
    for (HelpBox* box : boxes)
        box->Close(true);
    test::WaitFor([] { return OpenHelpBoxes().empty(); });
}
// Where a top-level window stands among the others on the X server, counted
// from the bottom; -1 if it is not there. There is no window manager in
// these tests, so the top-level windows are the root window's own children.
int StackingPlace(wxWindow* window)
{
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const ::Window wanted = GDK_WINDOW_XID(gtk_widget_get_window(window->GetHandle()));
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    int place = -1;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count; ++i)
            if (children[i] == wanted)
                place = static_cast<int>(i);
        XFree(children);
    }
    return place;
}

bool InFrontOf(wxWindow* upper, wxWindow* lower)
{
    return StackingPlace(upper) > StackingPlace(lower);
}
} // namespace

TEST(HelpPage, CarriesTheDocumentedTexts)
{
    const std::string page = HELP_PAGE;
    SCOPED_TRACE(page);
    EXPECT_EQ(page.rfind("<html><body><font size='5'><b>Mandoro Help</b></font><br><br>", 0), 0u);
    EXPECT_EQ(page.size() - page.rfind("</ul><br><br></body></html>"),
              std::strlen("</ul><br><br></body></html>"));
    const char* expected[] = {
        "<b><font color='#800000' size='5'>Program Use:</font></b><ul><li>Draw within",
        "Change the <b>Pen Width</b> and <b>color</b> and change the number of <b>Slices</b>",
        "<b>Save</b> both the canvas image and the kaleidoscope image.",
        "<li><font color='#800000' size='4'><b>Rotation:</b></font> Rotate the pie wedge to "
        "change to kaleidoscope image.",
        "clicking the &quot;current color indicator&quot; located above the color grid.",
        "<b><font color='#800000' size='5'>Animate Menu:</font></b>",
        "<b>Save Scope:</b></font> (Ctrl+K) Save the kaleidoscope image as a file.",
        "<b>Save Animation:</b></font> (Ctrl+M) Save one full turn of the kaleidoscope as an "
        "animated GIF",
        "Click again to undo the previous undo.",
        "the kaleidoscope's background. This needs to be set <b>before drawing</b> on the canvas.",
        "(Ctrl+A) Automatically rotate the pie wedge so that it continuously updates the "
        "kaleidoscope.",
        // The shortcuts no menu item shows: Exit's, and Help's second one.
        "<b>Exit:</b></font> (Ctrl+Q) Close the program.",
        "<b><font color='#800000' size='5'>Help Menu:</font></b>",
        "<b>Help:</b></font> (F1 or Ctrl+H) Show this page.",
    };
    for (const char* text : expected)
        EXPECT_NE(page.find(text), std::string::npos) << "missing: " << text;
    // Seven sections; nothing about Print, whose menu item shows its shortcut.
    size_t headings = 0;
    for (size_t at = page.find("size='5'>"); at != std::string::npos;
         at = page.find("size='5'>", at + 1))
        ++headings;
    EXPECT_EQ(headings, 8u) << "title and seven section headings";
    EXPECT_EQ(page.find("Print"), std::string::npos);
    EXPECT_EQ(page.find('\n'), std::string::npos);
    for (unsigned char c : page)
        ASSERT_LT(c, 128u) << "not plain ASCII";
}

// Each way of asking for help, with the help window open behind the main
// window, brings that same window to the front instead of opening another.
TEST(HelpBox, CommandsShowOneWindowAndBringItToTheFront)
{
    struct AskCase
    {
        const char* name;
        int key;
        int modifiers;
    };
    const AskCase cases[] = {
        {"F1", WXK_F1, wxMOD_NONE},
        {"Ctrl+H", 'h', wxMOD_CONTROL},
        {"Help > Help", 0, 0},
    };
    MainWindow* frame = test::MakeMainWindow();
    ASSERT_TRUE(OpenHelpBoxes().empty());
    wxUIActionSimulator keyboard;
    auto ask = [&](const AskCase& c) {
        if (!c.key)
        {
            test::SendCommand(frame, wxID_HELP);
            return;
        }
        // The keys go to the main window, as they do when the user has
        // clicked it.
        frame->Raise();
        test::MouseMove(frame->GetCanvas(), wxPoint(150, 150));
        frame->GetCanvas()->SetFocus();
        test::Pump(20);
        keyboard.Char(c.key, c.modifiers);
    };

    ask(cases[0]);
    ASSERT_TRUE(test::WaitFor([] { return OpenHelpBoxes().size() == 1; }));
    wxWeakRef<HelpBox> box(OpenHelpBoxes()[0]);
    ASSERT_TRUE(test::WaitFor([&] { return box->IsShownOnScreen(); }));
    for (const AskCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        frame->Raise();
        ASSERT_TRUE(test::WaitFor([&] { return InFrontOf(frame, box); }));
        ask(c);
        EXPECT_TRUE(test::WaitFor([&] { return InFrontOf(box, frame); }))
            << "the help window stays behind the main window";
        test::Pump(50);
        ASSERT_TRUE(box) << "the help window went";
        EXPECT_EQ(OpenHelpBoxes(), std::vector<HelpBox*>{box.get()});
    }

    // Once closed, the next command opens a new one.
    box->Close(true);
    ASSERT_TRUE(test::WaitFor([&] { return !box; }));
    ask(cases[1]);
    ASSERT_TRUE(test::WaitFor([] { return OpenHelpBoxes().size() == 1; }));
    HelpBox* again = OpenHelpBoxes()[0];
    EXPECT_TRUE(test::WaitFor([&] { return again->IsShownOnScreen(); }));
    EXPECT_EQ(again->GetTitle(), "Mandoro Help");
    EXPECT_EQ(again->GetParent(), nullptr);
    EXPECT_TRUE(again->HasFlag(wxRESIZE_BORDER));
    ASSERT_NE(ViewOf(again), nullptr);
    EXPECT_NE(ViewOf(again)->ToText().Find("current color indicator"), wxNOT_FOUND);

    CloseAll(OpenHelpBoxes());
    frame->Destroy();
    test::Pump(20);
}

TEST(HelpBox, OutlivesTheMainWindow)
{
    MainWindow* frame = test::MakeMainWindow();
    test::SendCommand(frame, wxID_HELP);
    ASSERT_EQ(OpenHelpBoxes().size(), 1u);
    wxWeakRef<HelpBox> box(OpenHelpBoxes()[0]);
    test::WaitFor([&] { return box->IsShownOnScreen(); });

    wxWeakRef<MainWindow> main(frame);
    frame->Close(true);
    ASSERT_TRUE(test::WaitFor([&] { return !main; })) << "the main window did not go";
    test::Pump(50);
    ASSERT_TRUE(box) << "the help window went with the main window";
    EXPECT_TRUE(box->IsShown());

    // It still works: resized, its view fills the new client area.
    box->SetSize(600, 500);
    ASSERT_TRUE(test::WaitFor([&] { return ViewOf(box)->GetSize() == box->GetClientSize(); }));
    EXPECT_EQ(ViewOf(box)->GetSize(), box->GetClientSize());
    EXPECT_NE(ViewOf(box)->ToText().Find("Auto Rotate:"), wxNOT_FOUND);

    box->Close(true);
    EXPECT_TRUE(test::WaitFor([&] { return !box; })) << "closing did not destroy it";
}
