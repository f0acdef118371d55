// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/stockitem.h>
#include <wx/uiaction.h>

#include <memory>
#include <vector>

using test::Asked;

namespace
{

// wxID_SEPARATOR marks a separator. label is the full label, with its
// mnemonic and the shortcut shown in the menu; text is what the user reads.
struct ItemCase
{
    int id;
    const char* label;
    const char* text;
    // The shortcut the label names, as the toolkit parses it; empty for none.
    const char* shortcut = "";
    // A second shortcut of the item, not shown in the menu.
    const char* extra = "";
};

struct MenuCase
{
    const char* title;
    const char* text;
    std::vector<ItemCase> items;
};

const std::vector<MenuCase>& ExpectedMenus()
{
    static const std::vector<MenuCase> menus = {
        {"&File",
         "File",
         {{wxID_NEW, "&New\tCtrl+N", "New", "Ctrl+N"},
          {wxID_OPEN, "&Open\tCtrl+O", "Open", "Ctrl+O"},
          {MainWindow::ID_SAVE_CANVAS, "Save &Canvas\tCtrl+S", "Save Canvas", "Ctrl+S"},
          {MainWindow::ID_SAVE_SCOPE, "Save &Scope\tCtrl+K", "Save Scope", "Ctrl+K"},
          {MainWindow::ID_SAVE_ANIMATION, "Save &Animation\tCtrl+M", "Save Animation", "Ctrl+M"},
          {wxID_SEPARATOR, "", ""},
          {wxID_PRINT, "&Print\tCtrl+P", "Print", "Ctrl+P"},
          {wxID_SEPARATOR, "", ""},
          {wxID_EXIT, "E&xit\tCtrl+Q", "Exit", "Ctrl+Q"}}},
        {"&Edit",
         "Edit",
         {{wxID_UNDO, "&Undo\tCtrl+Z", "Undo", "Ctrl+Z"},
          {wxID_SEPARATOR, "", ""},
          {wxID_COPY, "&Copy\tCtrl+C", "Copy", "Ctrl+C"},
          {wxID_PASTE, "&Paste\tCtrl+V", "Paste", "Ctrl+V"}}},
        {"&Color",
         "Color",
         {{MainWindow::ID_DRAW_COLOR, "&Draw Color", "Draw Color"},
          {MainWindow::ID_BORDER_COLOR, "&Border Color", "Border Color"},
          {MainWindow::ID_BACKGROUND_COLOR, "Back&ground Color", "Background Color"}}},
        {"&Animate",
         "Animate",
         {{MainWindow::ID_AUTO_ROTATE, "&Auto Rotate\tCtrl+A", "Auto Rotate", "Ctrl+A"}}},
        {"&Help",
         "Help",
         {{wxID_HELP, "&Help\tF1", "Help", "F1", "Ctrl+H"}, {wxID_ABOUT, "&About", "About"}}},
    };
    return menus;
}

// Whether the canvas image is the empty drawing: every pixel the background.
bool IsBlank(const Drawing& drawing)
{
    const wxImage image = graphics::ToWxImage(drawing.Image());
    const unsigned char* p = image.GetData();
    for (long i = 0; i < long(image.GetWidth()) * image.GetHeight() * 3; ++i)
        if (p[i] != 255)
            return false;
    return true;
}

class MenuCommandsTest : public test::MainWindowTest
{
};

} // namespace

TEST_F(MenuCommandsTest, MenuBarHasFiveMenusWithMnemonicsAndShortcutsInOrder)
{
    wxMenuBar* bar = Frame()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const auto& menus = ExpectedMenus();
    ASSERT_EQ(bar->GetMenuCount(), menus.size());
    for (size_t m = 0; m < menus.size(); ++m)
    {
        SCOPED_TRACE(menus[m].text);
        EXPECT_EQ(bar->GetMenuLabel(m), menus[m].title);
        EXPECT_EQ(bar->GetMenuLabelText(m), menus[m].text);
        wxMenu* menu = bar->GetMenu(m);
        ASSERT_EQ(menu->GetMenuItemCount(), menus[m].items.size());
        for (size_t i = 0; i < menus[m].items.size(); ++i)
        {
            const ItemCase& expected = menus[m].items[i];
            SCOPED_TRACE("position " + std::to_string(i));
            const wxMenuItem* item = menu->FindItemByPosition(i);
            if (expected.id == wxID_SEPARATOR)
            {
                EXPECT_TRUE(item->IsSeparator());
                continue;
            }
            EXPECT_EQ(item->GetId(), expected.id);
            EXPECT_EQ(item->GetItemLabel(), expected.label);
            EXPECT_EQ(item->GetItemLabelText(), expected.text);
            const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            EXPECT_EQ(accel ? accel->ToString() : wxString(), expected.shortcut);
            std::vector<wxString> extras;
            for (const wxAcceleratorEntry& extra : item->GetExtraAccels())
                extras.push_back(extra.ToString());
            EXPECT_EQ(extras, *expected.extra ? std::vector<wxString>{expected.extra}
                                              : std::vector<wxString>{});
            EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
            // Appended with an empty help string, which the toolkit fills
            // in from its own stock texts for the stock identifiers.
            EXPECT_EQ(item->GetHelp(),
                      wxIsStockID(expected.id) ? wxGetStockHelpString(expected.id) : wxString());
            EXPECT_TRUE(item->IsEnabled());
        }
    }
}

// Every shortcut, typed on the real keyboard, reaches its command. The
// keyboard focus is left where the program puts it; how the shortcuts fare
// on a desktop, with a window manager deciding the focus, is checked end to
// end from outside (tests/e2e/shortcuts.sh).
TEST_F(MenuCommandsTest, ShortcutsSendTheirCommands)
{
    struct KeyCase
    {
        const char* name;
        int key;
        int modifiers;
        int id;
    };
    const KeyCase cases[] = {
        {"Ctrl+N", 'n', wxMOD_CONTROL, wxID_NEW},
        {"Ctrl+O", 'o', wxMOD_CONTROL, wxID_OPEN},
        {"Ctrl+S", 's', wxMOD_CONTROL, MainWindow::ID_SAVE_CANVAS},
        {"Ctrl+K", 'k', wxMOD_CONTROL, MainWindow::ID_SAVE_SCOPE},
        {"Ctrl+P", 'p', wxMOD_CONTROL, wxID_PRINT},
        {"Ctrl+H", 'h', wxMOD_CONTROL, wxID_HELP},
        {"F1", WXK_F1, wxMOD_NONE, wxID_HELP},
        {"Ctrl+C", 'c', wxMOD_CONTROL, wxID_COPY},
        {"Ctrl+V", 'v', wxMOD_CONTROL, wxID_PASTE},
        {"Ctrl+Z", 'z', wxMOD_CONTROL, wxID_UNDO},
        {"Ctrl+A", 'a', wxMOD_CONTROL, MainWindow::ID_AUTO_ROTATE},
        {"Ctrl+M", 'm', wxMOD_CONTROL, MainWindow::ID_SAVE_ANIMATION},
    };

    // Bound after the window's own handlers, so it runs first. It swallows
    // the commands: the point here is the routing of the keys, and the real
    // handlers of several of them open dialogs.
    std::vector<int> received;
    Frame()->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { received.push_back(event.GetId()); });

    // The pointer rests on the canvas; no window is given the focus by hand.
    test::MouseMove(Frame()->GetCanvas(), wxPoint(150, 150));
    test::Pump(20);

    wxUIActionSimulator keyboard;
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        received.clear();
        keyboard.Char(c.key, c.modifiers);
        ASSERT_TRUE(test::WaitFor([&] { return !received.empty(); }, 3000));
        test::Pump(30);
        EXPECT_EQ(received, std::vector<int>{c.id});
    }
}

// The shortcut runs the real command, not only its routing: Ctrl+A toggles
// auto-rotation, Ctrl+Z the last stroke.
TEST_F(MenuCommandsTest, ShortcutsRunTheRealCommands)
{
    ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(Frame()));
    test::MouseMove(Frame()->GetCanvas(), wxPoint(150, 150));
    wxUIActionSimulator keyboard;

    keyboard.Char('a', wxMOD_CONTROL);
    EXPECT_TRUE(test::WaitFor([&] { return Frame()->GetAutoRotation().IsRunning(); }));
    keyboard.Char('a', wxMOD_CONTROL);
    EXPECT_TRUE(test::WaitFor([&] { return !Frame()->GetAutoRotation().IsRunning(); }));

    keyboard.Char('z', wxMOD_CONTROL);
    EXPECT_TRUE(test::WaitFor([&] { return Frame()->GetDrawing().IsUndone(); }));
}

TEST_F(MenuCommandsTest, NewAnsweredNoKeepsTheDrawingButStopsAutoRotation)
{
    ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(Frame()));
    const wxBitmap drawing = test::Snapshot(test::CanvasBitmapOf(Frame()));
    SendCommand(MainWindow::ID_AUTO_ROTATE);
    ASSERT_TRUE(Frame()->GetAutoRotation().IsRunning());

    Asked asked;
    wxTEST_DIALOG(SendCommand(wxID_NEW), test::ExpectMessageBox(wxID_NO, &asked));

    test::ExpectDiscardQuestion(asked);
    EXPECT_FALSE(Frame()->GetAutoRotation().IsRunning());
    EXPECT_TRUE(test::ImagesMatch(drawing, test::CanvasBitmapOf(Frame())));
    EXPECT_TRUE(Frame()->GetDrawing().IsModified());
}

TEST_F(MenuCommandsTest, NewAnsweredYesClearsAndRebuildsAtTheSliderRotation)
{
    const wxImage emptyScope = test::ScopeImageOf(Frame());
    ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(Frame()));
    // A rotation that the canvas does not show yet: New must apply it.
    Frame()->GetSliders()->GetRotationSlider()->SetValue(40);

    Asked asked;
    wxTEST_DIALOG(SendCommand(wxID_NEW), test::ExpectMessageBox(wxID_YES, &asked));

    test::ExpectDiscardQuestion(asked);
    EXPECT_TRUE(IsBlank(Frame()->GetDrawing()));
    EXPECT_FALSE(Frame()->GetDrawing().IsModified());
    EXPECT_EQ(Frame()->GetCanvas()->GetStartAngle(), test::StartAngleFor(40));
    // Rebuilt at once, not by a later timer.
    EXPECT_TRUE(test::ImagesMatch(emptyScope, test::ScopeImageOf(Frame())));
}

TEST_F(MenuCommandsTest, UndoTwiceHidesAndBringsBackTheStrokeInBothViews)
{
    const wxImage emptyScope = test::ScopeImageOf(Frame());
    ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(Frame()));
    const wxBitmap drawing = test::Snapshot(test::CanvasBitmapOf(Frame()));
    const wxImage drawnScope = test::ScopeImageOf(Frame());

    SendCommand(wxID_UNDO);
    EXPECT_TRUE(Frame()->GetDrawing().IsUndone());
    EXPECT_TRUE(IsBlank(Frame()->GetDrawing()));
    EXPECT_TRUE(test::ImagesMatch(emptyScope, test::ScopeImageOf(Frame())));

    SendCommand(wxID_UNDO);
    EXPECT_FALSE(Frame()->GetDrawing().IsUndone());
    EXPECT_TRUE(test::ImagesMatch(drawing, test::CanvasBitmapOf(Frame())));
    EXPECT_TRUE(test::ImagesMatch(drawnScope, test::ScopeImageOf(Frame())));
}

TEST_F(MenuCommandsTest, ExitWithoutModificationCloses)
{
    SendCommand(MainWindow::ID_AUTO_ROTATE);
    SendCommand(wxID_EXIT);
    EXPECT_TRUE(test::WaitFor([&] { return !Frame(); }));
}

TEST_F(MenuCommandsTest, ExitAnsweredNoKeepsTheWindowWithAutoRotationStopped)
{
    ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(Frame()));
    SendCommand(MainWindow::ID_AUTO_ROTATE);

    Asked asked;
    wxTEST_DIALOG(SendCommand(wxID_EXIT), test::ExpectMessageBox(wxID_NO, &asked));

    test::ExpectDiscardQuestion(asked);
    test::Pump(100);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Frame()->IsShown());
    EXPECT_FALSE(Frame()->GetAutoRotation().IsRunning());
    EXPECT_TRUE(Frame()->GetDrawing().IsModified());
}
