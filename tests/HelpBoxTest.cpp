// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: its built-in page, one window however often it is asked
// for, and a help window outliving the main window.

#include "TestSupport.h"

#include "app/MainWindow.h"
#include "canvas/Canvas.h"
#include "info/HelpBox.h"
#include "resources/HelpPage.h"

#include <gtest/gtest.h>

#include <wx/accel.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
wxHtmlWindow* ViewOf(HelpBox* box)
{
    return dynamic_cast<wxHtmlWindow*>(wxWindow::FindWindowByName("htmlWindow", box));
}

void CloseAll(const std::vector<HelpBox*>& boxes)
{
    for (HelpBox* box : boxes)
        box->Close(true);
    test::WaitFor([] { return test::OpenWindows<HelpBox>().empty(); });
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

// The page as the help window shows it, in words: every menu has its
// section, every item its entry naming exactly the shortcuts the item has
// (shown in the menu or not), and every labelled control of the main window
// its entry.
TEST(HelpPage, DescribesEveryMenuItemWithItsShortcutsAndEveryControl)
{
    const wxString page = HelpPage();
    EXPECT_TRUE(page.StartsWith("<html>")) << page;
    EXPECT_TRUE(page.EndsWith("</html>")) << page;
    wxWeakRef<MainWindow> frame(test::MakeMainWindow());
    ASSERT_TRUE(frame);

    // An entry's text up to its first mark-up, after its label; empty if
    // there is no entry of that label.
    auto entryOf = [&](const wxString& label) {
        const wxString bold = "<b>" + label + "</b>";
        const int at = page.Find(bold);
        if (at == wxNOT_FOUND)
            return std::string();
        return label.ToStdString() + "|" +
               page.Mid(at + bold.size()).AfterFirst(' ').BeforeFirst('<').ToStdString();
    };
    // The shortcuts an entry names: "(F1 or Ctrl+H) Show..." gives F1 and
    // Ctrl+H.
    auto shortcutsNamed = [](const std::string& entry) {
        std::set<std::string> named;
        const wxString text = wxString(entry).AfterFirst('|');
        if (text.StartsWith("("))
            for (const wxString& shortcut : wxSplit(text.Mid(1).BeforeFirst(')'), ' '))
                if (shortcut != "or")
                    named.insert(shortcut.ToStdString());
        return named;
    };

    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
    {
        SCOPED_TRACE(bar->GetMenuLabelText(m));
        EXPECT_NE(page.Find("'5'>" + bar->GetMenuLabelText(m) + " Menu:</font>"), wxNOT_FOUND);
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
        {
            if (item->IsSeparator())
                continue;
            // An item that asks for more before it acts ends in an
            // ellipsis, which its entry leaves out.
            wxString label = item->GetItemLabelText();
            label.EndsWith("...", &label);
            label += ":";
            SCOPED_TRACE(label);
            const std::string entry = entryOf(label);
            ASSERT_NE(entry, "") << "no entry";
            std::set<std::string> shortcuts;
            if (const std::unique_ptr<wxAcceleratorEntry> accel{item->GetAccel()})
                shortcuts.insert(accel->ToString().ToStdString());
            for (const wxAcceleratorEntry& extra : item->GetExtraAccels())
                shortcuts.insert(extra.ToString().ToStdString());
            EXPECT_EQ(shortcutsNamed(entry), shortcuts) << entry;
        }
    }

    // The labels beside the sliders, wherever they sit in the window.
    size_t controls = 0;
    std::function<void(wxWindow*)> visit = [&](wxWindow* parent) {
        for (wxWindow* window : parent->GetChildren())
        {
            if (auto* text = dynamic_cast<wxStaticText*>(window);
                text && text->GetLabel().EndsWith(":"))
            {
                ++controls;
                EXPECT_NE(entryOf(text->GetLabel()), "")
                    << "no entry for the control " << text->GetLabel().ToStdString();
            }
            visit(window);
        }
    };
    visit(frame);
    EXPECT_GT(controls, 0u) << "no labelled controls found";

    frame->Destroy();
    EXPECT_TRUE(test::WaitFor([&] { return !frame; }));
}

// Print and its shortcut in the words of every language the program speaks
// (its English entry is checked with every other item's above).
TEST(HelpPage, NamesPrintInEveryLanguage)
{
    const struct
    {
        const char* language;
        const char* entry;
    } cases[] = {
        {"de", "<b>Drucken:</b></font> (Strg+P) "},
        {"fr", "<b>Imprimer :</b></font> (Ctrl+P) "},
        {"es", "<b>Imprimir:</b></font> (Ctrl+P) "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        test::InLanguage language(c.language);
        ASSERT_TRUE(language.Loaded());
        const wxString page = HelpPage();
        EXPECT_NE(page.Find(wxString::FromUTF8(c.entry)), wxNOT_FOUND) << page;
    }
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
    ASSERT_TRUE(test::OpenWindows<HelpBox>().empty());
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
        ASSERT_TRUE(test::WaitFor([&] { return frame->GetCanvas()->HasFocus(); }));
        keyboard.Char(c.key, c.modifiers);
    };

    ask(cases[0]);
    ASSERT_TRUE(test::WaitFor([] { return test::OpenWindows<HelpBox>().size() == 1; }));
    wxWeakRef<HelpBox> box(test::OpenWindows<HelpBox>()[0]);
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
        EXPECT_EQ(test::OpenWindows<HelpBox>(), std::vector<HelpBox*>{box.get()});
    }

    // Once closed, the next command opens a new one.
    box->Close(true);
    ASSERT_TRUE(test::WaitFor([&] { return !box; }));
    ask(cases[1]);
    ASSERT_TRUE(test::WaitFor([] { return test::OpenWindows<HelpBox>().size() == 1; }));
    HelpBox* again = test::OpenWindows<HelpBox>()[0];
    EXPECT_TRUE(test::WaitFor([&] { return again->IsShownOnScreen(); }));
    EXPECT_EQ(again->GetTitle(), "Mandoro Help");
    EXPECT_EQ(again->GetParent(), nullptr);
    EXPECT_TRUE(again->HasFlag(wxRESIZE_BORDER));
    ASSERT_NE(ViewOf(again), nullptr);
    EXPECT_NE(ViewOf(again)->ToText().Find("current color indicator"), wxNOT_FOUND);

    CloseAll(test::OpenWindows<HelpBox>());
    wxWeakRef<MainWindow> main(frame);
    frame->Destroy();
    EXPECT_TRUE(test::WaitFor([&] { return !main; }));
}

TEST(HelpBox, OutlivesTheMainWindow)
{
    MainWindow* frame = test::MakeMainWindow();
    test::SendCommand(frame, wxID_HELP);
    ASSERT_EQ(test::OpenWindows<HelpBox>().size(), 1u);
    wxWeakRef<HelpBox> box(test::OpenWindows<HelpBox>()[0]);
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
