// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowTest.h"
#include "render/CanvasRasters.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A shortcut an item of the menu bar carries, shown in its label or not.
struct Shortcut
{
    wxString name; // as the toolkit writes it, e.g. "Ctrl+N"
    int key;       // for wxUIActionSimulator::Char
    int modifiers;
    int id;
};

std::vector<Shortcut> ShortcutsOf(wxMenuBar* bar)
{
    std::vector<Shortcut> shortcuts;
    auto add = [&](const wxAcceleratorEntry& accel, int id) {
        int key = accel.GetKeyCode();
        // Typed as the user types it: a letter without Shift.
        if (key >= 'A' && key <= 'Z')
            key += 'a' - 'A';
        shortcuts.push_back({accel.ToString(), key, accel.GetFlags(), id});
    };
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
        {
            if (const std::unique_ptr<wxAcceleratorEntry> accel{item->GetAccel()})
                add(*accel, item->GetId());
            for (const wxAcceleratorEntry& extra : item->GetExtraAccels())
                add(extra, item->GetId());
        }
    return shortcuts;
}

// The letter after the label's '&', lower case; 0 if there is none.
wxChar MnemonicOf(const wxString& label)
{
    const int at = label.Find('&');
    if (at == wxNOT_FOUND || size_t(at) + 1 >= label.size())
        return 0;
    return wxTolower(label[at + 1]);
}

// What a list of labels does wrong with its mnemonics, or empty.
std::string MnemonicFaults(const std::vector<wxString>& labels)
{
    std::string faults;
    std::map<wxChar, wxString> taken;
    for (const wxString& label : labels)
    {
        const wxChar mnemonic = MnemonicOf(label);
        if (!mnemonic)
            faults += " '" + label.ToStdString() + "' has none;";
        else if (!taken.emplace(mnemonic, label).second)
            faults += " '" + label.ToStdString() + "' shares its key with '" +
                      taken[mnemonic].ToStdString() + "';";
    }
    return faults;
}

// Whether the canvas image is the empty drawing: every pixel the background.
bool IsBlank(const Drawing& drawing)
{
    const wxImage image = graphics::ToWxImage(CanvasRasters(drawing).Image());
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

// Alt and a letter open each menu, and a letter then chooses each item:
// every one needs a letter of its own among its neighbours.
TEST_F(MenuCommandsTest, EveryMenuAndItemHasAMnemonicOfItsOwn)
{
    wxMenuBar* bar = Frame()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<wxString> titles;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
    {
        titles.push_back(bar->GetMenuLabel(m));
        std::vector<wxString> items;
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
            if (!item->IsSeparator())
                items.push_back(item->GetItemLabel().BeforeFirst('\t'));
        EXPECT_EQ(MnemonicFaults(items), "") << "in the menu " << bar->GetMenuLabelText(m);
    }
    EXPECT_EQ(MnemonicFaults(titles), "") << "in the menu bar";
}

// Every shortcut the menus carry, shown or not, typed on the real keyboard,
// reaches its item's command and no other. The
// keyboard focus is left where the program puts it; how the shortcuts fare
// on a desktop, with a window manager deciding the focus, is checked end to
// end from outside (tests/e2e/shortcuts.sh).
TEST_F(MenuCommandsTest, ShortcutsSendTheirCommands)
{
    const std::vector<Shortcut> shortcuts = ShortcutsOf(Frame()->GetMenuBar());
    ASSERT_FALSE(shortcuts.empty());

    // Bound after the window's own handlers, so it runs first. It swallows
    // the commands: the point here is the routing of the keys, and the real
    // handlers of several of them open dialogs.
    std::vector<int> received;
    Frame()->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { received.push_back(event.GetId()); });

    // The pointer rests on the canvas; no window is given the focus by hand.
    test::MouseMove(Frame()->GetCanvas(), wxPoint(150, 150));
    test::Pump(20);

    wxUIActionSimulator keyboard;
    for (const Shortcut& c : shortcuts)
    {
        SCOPED_TRACE(c.name);
        received.clear();
        keyboard.Char(c.key, c.modifiers);
        ASSERT_TRUE(test::WaitFor([&] { return !received.empty(); }, 3000));
        // A key that also reached another command would show by now.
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
