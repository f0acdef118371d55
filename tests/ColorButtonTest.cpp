// SPDX-License-Identifier: GPL-3.0-or-later
// The flat colour button on its own, in a small frame of its own: size rules,
// the three frame looks as painted on screen, and the click it sends up.

#include "TestSupport.h"

#include "widgets/ColorButton.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

namespace
{

const wxColour Normal(140, 140, 140);
const wxColour Hover(235, 235, 235);
const wxColour Pressed(107, 107, 107);
const wxColour Fill(0, 128, 0);
const wxString Label = "www.example.com";

class ColorButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame =
            new wxFrame(nullptr, wxID_ANY, "ColorButtonTest", wxPoint(50, 50), wxSize(400, 300));
        m_panel = new wxPanel(m_frame, wxID_ANY);
        m_frame->Show(true);
        ASSERT_TRUE(test::WaitFor([this] { return m_frame->IsShownOnScreen(); }));
    }

    void TearDown() override
    {
        wxWeakRef<wxFrame> frame(m_frame);
        m_frame->Destroy();
        EXPECT_TRUE(test::WaitFor([&] { return !frame; }));
    }

    ColorButton* Make(const wxString& label, const wxColour& colour, wxPoint pos, wxSize size)
    {
        auto* button = new ColorButton(m_panel, wxID_ANY, label, colour, pos, size, wxNO_BORDER);
        test::WaitFor([button] { return button->IsShownOnScreen(); });
        button->Update();
        test::Pump(30);
        return button;
    }

    static wxSize LabelExtent(ColorButton* button)
    {
        wxClientDC dc(button);
        dc.SetFont(button->GetFont());
        return dc.GetTextExtent(button->GetLabel());
    }

    // The outermost pixels and one well inside, as the X server shows them.
    static void ExpectLook(ColorButton* button, const wxColour& frame, const wxColour& fill)
    {
        const wxImage shot = test::Screenshot(button);
        const wxSize size = button->GetClientSize();
        // Mid-edge pixels: the corners are where the pen's round join blends
        // into the fill.
        const wxPoint edges[] = {
            {size.x / 2, 0}, {size.x / 2, size.y - 1}, {0, size.y / 2}, {size.x - 1, size.y / 2}};
        for (const wxPoint& p : edges)
            EXPECT_TRUE(test::Near(test::PixelAt(shot, p.x, p.y), frame))
                << "frame at " << p.x << "," << p.y << " is "
                << test::Describe(test::PixelAt(shot, p.x, p.y)) << ", want "
                << test::Describe(frame);
        EXPECT_TRUE(test::Near(test::PixelAt(shot, 3, size.y / 2), fill))
            << "fill is " << test::Describe(test::PixelAt(shot, 3, size.y / 2)) << ", want "
            << test::Describe(fill);
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
};

TEST_F(ColorButtonTest, LabelledButtonSizes)
{
    ColorButton* fitted = Make(Label, Fill, wxPoint(10, 10), wxDefaultSize);
    const wxSize extent = LabelExtent(fitted);
    ASSERT_GT(extent.x, 0);
    EXPECT_EQ(fitted->GetSize(), wxSize(extent.x + 4, extent.y + 4));
    EXPECT_EQ(fitted->GetMinSize(), wxSize(extent.x + 4, extent.y + 4));

    ColorButton* sized = Make(Label, Fill, wxPoint(10, 60), wxSize(200, 40));
    EXPECT_EQ(sized->GetSize(), wxSize(200, 40));

    // The best size proper, without the minimum size the initial size set;
    // mnemonic ampersands take no room in it.
    ColorButton* mnemonic = Make("&" + Label, Fill, wxPoint(10, 110), wxSize(200, 40));
    for (ColorButton* button : {fitted, mnemonic})
    {
        button->SetMinSize(wxDefaultSize);
        button->InvalidateBestSize();
        EXPECT_EQ(button->GetBestSize(), wxSize(extent.x + 2, extent.y + 2));
    }
}

TEST_F(ColorButtonTest, FrameFollowsTheMouse)
{
    ColorButton* button = Make("", Fill, wxPoint(40, 40), wxSize(60, 30));
    const wxPoint inside(30, 15);
    const wxPoint outside(-20, -20);
    test::MouseMove(button, outside);
    ASSERT_TRUE(test::WaitFor([&] { return button->GetFrameColor() == Normal; }));
    ExpectLook(button, Normal, Fill);

    test::MouseMove(button, inside);
    ASSERT_TRUE(test::WaitFor([button] { return button->IsHover(); }));
    ExpectLook(button, Hover, Fill);
    EXPECT_EQ(button->GetFrameColor(), Hover);

    test::MouseDown(button, inside);
    ASSERT_TRUE(test::WaitFor([button] { return button->IsPressed(); }));
    ExpectLook(button, Pressed, Fill);

    test::MouseUp(button, inside);
    ASSERT_TRUE(test::WaitFor([button] { return !button->IsPressed(); }));
    ExpectLook(button, Hover, Fill);

    test::MouseMove(button, outside);
    ASSERT_TRUE(test::WaitFor([button] { return !button->IsHover(); }));
    ExpectLook(button, Normal, Fill);
}

TEST_F(ColorButtonTest, EnteringWithTheButtonDownShowsPressed)
{
    ColorButton* button = Make("", Fill, wxPoint(120, 40), wxSize(60, 30));
    // Pressed on the bare screen outside the frame, then dragged onto the
    // button: the button sees the press only through the enter event.
    const wxPoint desktop = button->ScreenToClient(wxPoint(10, 10));
    test::MouseDown(button, desktop);
    test::MouseMove(button, wxPoint(30, 15));
    const bool pressed = test::WaitFor([button] { return button->IsPressed(); });
    const wxImage shot = test::Screenshot(button);
    test::MouseUp(button, desktop);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(test::Near(test::PixelAt(shot, 30, 0), Pressed))
        << test::Describe(test::PixelAt(shot, 30, 0));
}

TEST_F(ColorButtonTest, ReplacedFrameColoursAndInheritedFill)
{
    // No colour of its own: the fill is whatever the window's background
    // colour resolves to, and painting does not trip over the invalid one.
    ColorButton* button = Make("", wxColour(), wxPoint(40, 100), wxSize(60, 30));
    const wxColour normal(10, 20, 30);
    button->SetNormalColor(normal);
    button->SetHoverColor(wxColour(200, 0, 0));
    button->SetPressedColor(wxColour(0, 0, 200));
    test::MouseMove(button, wxPoint(-20, -20));
    button->Refresh();
    test::Pump(30);
    ASSERT_TRUE(button->GetBackgroundColour().IsOk());
    ExpectLook(button, normal, button->GetBackgroundColour());

    test::MouseMove(button, wxPoint(30, 15));
    ASSERT_TRUE(test::WaitFor([button] { return button->IsHover(); }));
    ExpectLook(button, wxColour(200, 0, 0), button->GetBackgroundColour());
    test::MouseDown(button, wxPoint(30, 15));
    ASSERT_TRUE(test::WaitFor([button] { return button->IsPressed(); }));
    ExpectLook(button, wxColour(0, 0, 200), button->GetBackgroundColour());
    test::MouseUp(button, wxPoint(30, 15));
}

TEST_F(ColorButtonTest, LabelIsCentred)
{
    ColorButton* button = Make("X", wxColour(255, 255, 255), wxPoint(40, 150), wxSize(80, 40));
    button->SetForegroundColour(wxColour(0, 0, 0));
    test::MouseMove(button, wxPoint(-20, -20));
    button->Refresh();
    test::Pump(30);
    const wxImage shot = test::Screenshot(button);
    int left = shot.GetWidth(), right = -1, top = shot.GetHeight(), bottom = -1;
    for (int y = 1; y < shot.GetHeight() - 1; ++y)
        for (int x = 1; x < shot.GetWidth() - 1; ++x)
            if (shot.GetRed(x, y) < 128)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no label drawn";
    // The glyph's ink sits inside its text box, which is centred; allow for
    // the bearings of the font.
    EXPECT_NEAR((left + right) / 2.0, 40, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 20, 4);
}

TEST_F(ColorButtonTest, ClickReachesTheParentOnlyWhenReleasedOver)
{
    ColorButton* button = Make(Label, Fill, wxPoint(40, 200), wxDefaultSize);
    int clicks = 0;
    wxObject* source = nullptr;
    int id = wxID_NONE;
    m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        ++clicks;
        source = event.GetEventObject();
        id = event.GetId();
    });
    const wxPoint inside(5, 5);
    test::Click(button, inside);
    ASSERT_TRUE(test::WaitFor([&] { return clicks == 1; }));
    EXPECT_EQ(source, button);
    EXPECT_EQ(id, button->GetId());

    // Pressed, then dragged away and released off the button: no click.
    test::MouseDown(button, inside);
    test::MouseMove(button, wxPoint(-20, 5));
    test::MouseUp(button, wxPoint(-20, 5));
    test::Pump(50);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
}

// With the keyboard focus, Space and Return click the button and a dotted
// black and white frame marks it; other keys do not click.
TEST_F(ColorButtonTest, KeysClickWhileFocusedAndTheFocusIsMarked)
{
    ColorButton* button = Make(wxEmptyString, Fill, wxPoint(40, 40), wxSize(30, 20));
    int clicks = 0;
    m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    // No window manager hands out the focus here.
    button->SetFocus();
    ASSERT_TRUE(test::WaitFor([button] { return button->HasFocus(); }));
    button->Refresh();
    test::Pump(30);

    // The mark's top side, two pixels in: dots of both colours over the fill.
    const wxImage shot = test::Screenshot(button);
    bool black = false, white = false;
    for (int x = 2; x < button->GetClientSize().x - 2; ++x)
    {
        const wxColour c = test::PixelAt(shot, x, 2);
        black = black || test::Near(c, *wxBLACK, 40);
        white = white || test::Near(c, *wxWHITE);
    }
    EXPECT_TRUE(black && white) << "no focus mark";

    const struct
    {
        const char* name;
        int key;
        int clicks;
    } cases[] = {{"Space", WXK_SPACE, 1}, {"Return", WXK_RETURN, 1}, {"a", 'a', 0}};
    wxUIActionSimulator keyboard;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        clicks = 0;
        keyboard.Char(c.key);
        // A key that clicks does so at once; one more that clicks tells
        // that the first has been handled.
        keyboard.Char(WXK_SPACE);
        ASSERT_TRUE(test::WaitFor([&] { return clicks >= 1; }));
        test::Pump(30);
        EXPECT_EQ(clicks, c.clicks + 1);
    }
}

} // namespace
