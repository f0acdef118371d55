// SPDX-License-Identifier: GPL-3.0-or-later
// The colour grid and the current-colour indicator in the real main window,
// driven with the real mouse.

#include "MainWindowTest.h"

#include "graphics/Argb.h"
#include "widgets/ColorButton.h"

#include <gtest/gtest.h>

#include <wx/panel.h>
#include <wx/stattext.h>

namespace
{

const wxColour Normal(140, 140, 140);
const wxColour Hover(235, 235, 235);
const wxColour Pressed(107, 107, 107);
const wxColour Red(255, 0, 0);
const wxColour Black(0, 0, 0);

class ColorGridTest : public test::MainWindowTest
{
protected:
    // Row and column counted from 1, as a user reads the grid.
    ColorButton* Swatch(int row, int column) const
    {
        const wxWindowList& swatches = Frame()->GetColorGrid()->GetSwatches()->GetChildren();
        return dynamic_cast<ColorButton*>(swatches[(row - 1) * 6 + (column - 1)]);
    }

    static wxPoint Centre(wxWindow* window)
    {
        const wxSize size = window->GetClientSize();
        return wxPoint(size.x / 2, size.y / 2);
    }

    // The frame as the X server shows it, read at the middle of the top edge.
    static wxColour ShownFrame(ColorButton* swatch)
    {
        const wxImage shot = test::Screenshot(swatch);
        return test::PixelAt(shot, shot.GetWidth() / 2, 0);
    }
};

// The swatches lie in four rows of six that do not overlap, inside the grid's
// panel, and a click on the middle of each one takes that swatch's colour.
TEST_F(ColorGridTest, EverySwatchOfTheGridIsHitByItsOwnClick)
{
    wxWindow* grid = Frame()->GetColorGrid()->GetSwatches();
    ASSERT_EQ(grid->GetChildren().size(), 24u);
    const wxRect panel(grid->GetClientSize());
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 6; ++column)
        {
            SCOPED_TRACE(wxString::Format("row %d, column %d", row, column).ToStdString());
            const wxRect cell = Swatch(row, column)->GetRect();
            EXPECT_TRUE(panel.Contains(cell));
            EXPECT_FALSE(cell.IsEmpty());
            if (column > 1)
            {
                const wxRect left = Swatch(row, column - 1)->GetRect();
                EXPECT_EQ(cell.y, left.y);
                EXPECT_GE(cell.x, left.GetRight() + 1);
            }
            if (row > 1)
            {
                const wxRect above = Swatch(row - 1, column)->GetRect();
                EXPECT_EQ(cell.x, above.x);
                EXPECT_GE(cell.y, above.GetBottom() + 1);
            }
        }

    // The indicator starts in the pen's starting colour, and shows it.
    EXPECT_EQ(Frame()->GetColorGrid()->GetIndicator()->GetBackgroundColour(), Red);
    const wxImage indicator = test::Screenshot(Frame()->GetColorGrid()->GetIndicator());
    EXPECT_TRUE(test::Near(test::PixelAt(indicator, 90, 6), Red))
        << test::Describe(test::PixelAt(indicator, 90, 6));
    EXPECT_EQ(Frame()->GetDocument().GetPenColor(), 0xFFFF0000u);

    // Backwards, so that the first click (white) changes the red pen.
    for (int row = 4; row >= 1; --row)
        for (int column = 6; column >= 1; --column)
        {
            SCOPED_TRACE(wxString::Format("row %d, column %d", row, column).ToStdString());
            ColorButton* swatch = Swatch(row, column);
            const graphics::Argb colour = graphics::ToArgb(swatch->GetBackgroundColour());
            ASSERT_NE(Frame()->GetDocument().GetPenColor(), colour);
            test::MouseMove(swatch, Centre(swatch));
            test::MouseDown(swatch, Centre(swatch));
            test::MouseUp(swatch, Centre(swatch));
            EXPECT_TRUE(
                test::WaitFor([&] { return Frame()->GetDocument().GetPenColor() == colour; }));
        }
}

TEST_F(ColorGridTest, ClickOnTheBlackSwatchSetsPenAndIndicator)
{
    const wxPoint first(170, 70);
    const wxPoint second(185, 90);
    DrawDot(first, Red);

    ColorButton* black = Swatch(4, 4);
    ASSERT_EQ(black->GetBackgroundColour(), Black);
    const wxPoint inside = Centre(black);

    test::MouseMove(black, inside);
    ASSERT_TRUE(test::WaitFor([black] { return black->IsHover(); }));
    EXPECT_TRUE(test::Near(ShownFrame(black), Hover)) << test::Describe(ShownFrame(black));

    test::MouseDown(black, inside);
    ASSERT_TRUE(test::WaitFor([black] { return black->IsPressed(); }));
    EXPECT_TRUE(test::Near(ShownFrame(black), Pressed)) << test::Describe(ShownFrame(black));

    test::MouseUp(black, inside);
    ASSERT_TRUE(
        test::WaitFor([this] { return Frame()->GetDocument().GetPenColor() == 0xFF000000u; }));
    EXPECT_EQ(Frame()->GetColorGrid()->GetIndicator()->GetBackgroundColour(), Black);
    test::Pump(30);
    const wxImage indicator = test::Screenshot(Frame()->GetColorGrid()->GetIndicator());
    EXPECT_TRUE(test::Near(test::PixelAt(indicator, 90, 6), Black))
        << test::Describe(test::PixelAt(indicator, 90, 6));

    // The main window took the release: the swatch keeps its pressed frame
    // while the mouse stays on it...
    test::Pump(50);
    EXPECT_TRUE(black->IsPressed());
    EXPECT_TRUE(test::Near(ShownFrame(black), Pressed)) << test::Describe(ShownFrame(black));
    // ...and drops it only when the mouse leaves; coming back shows mouse-over.
    test::MouseMove(Frame()->GetColorGrid()->GetSwatches(), wxPoint(-30, -30));
    ASSERT_TRUE(test::WaitFor([black] { return !black->IsPressed(); }));
    EXPECT_TRUE(test::Near(ShownFrame(black), Normal)) << test::Describe(ShownFrame(black));
    test::MouseMove(black, inside);
    ASSERT_TRUE(test::WaitFor([black] { return black->IsHover(); }));
    EXPECT_TRUE(test::Near(ShownFrame(black), Hover)) << test::Describe(ShownFrame(black));

    // The next stroke is black; the earlier one keeps its red.
    DrawDot(second, Black);
    EXPECT_TRUE(test::Near(CanvasPixel(first), Red)) << test::Describe(CanvasPixel(first));
}

TEST_F(ColorGridTest, ReleaseAwayFromTheSwatchTakesNoColour)
{
    ColorButton* white = Swatch(4, 6);
    ColorButton* grey = Swatch(4, 5);
    test::MouseDown(white, Centre(white));
    ASSERT_TRUE(test::WaitFor([white] { return white->IsPressed(); }));
    // Left with the button held, released over a neighbouring swatch.
    test::MouseMove(grey, Centre(grey));
    ASSERT_TRUE(test::WaitFor([white] { return !white->IsPressed(); }));
    test::MouseUp(grey, Centre(grey));
    test::Pump(50);

    EXPECT_EQ(Frame()->GetDocument().GetPenColor(), 0xFFFF0000u);
    EXPECT_EQ(Frame()->GetColorGrid()->GetIndicator()->GetBackgroundColour(), Red);
    EXPECT_FALSE(white->IsPressed());
    EXPECT_FALSE(grey->IsPressed());
}

TEST_F(ColorGridTest, ReenteringWithTheButtonHeldShowsPressedAgain)
{
    ColorButton* blue = Swatch(1, 5);
    test::MouseDown(blue, Centre(blue));
    test::MouseMove(blue, wxPoint(-40, Centre(blue).y));
    ASSERT_TRUE(test::WaitFor([blue] { return !blue->IsPressed(); }));
    test::MouseMove(blue, Centre(blue));
    EXPECT_TRUE(test::WaitFor([blue] { return blue->IsPressed(); }));
    // Released back over it: now the colour is taken.
    test::MouseUp(blue, Centre(blue));
    EXPECT_TRUE(
        test::WaitFor([this] { return Frame()->GetDocument().GetPenColor() == 0xFF0000FFu; }));
}

} // namespace
