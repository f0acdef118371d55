// SPDX-License-Identifier: GPL-3.0-or-later
// The colour commands of the real main window, each answered through the
// real colour dialog.

#include "ColorDialogExpectation.h"
#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"

#include "graphics/Argb.h"
#include "kaleidoscope/Scope.h"

#include <gtest/gtest.h>

#include <wx/colordlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <gtk/gtk.h>

#include <functional>
#include <vector>

using test::Offered;

namespace
{

// These colours differ from one another, so a value that ends up in the wrong place shows in a
// comparison. Red and Border are also the pen and border colours a new window starts with: tests
// below expect a dialog to open on them without having set them first.
const wxColour Red(255, 0, 0);
const wxColour Blue(0, 0, 255);
const wxColour Teal(0, 128, 128);
const wxColour Olive(128, 128, 0);
const wxColour Pink(255, 192, 203);
const wxColour Border(169, 169, 169);

// Frame and Command are public here because the table in CancelChangesNothing calls them through a
// plain ColorCommandsTest reference, which protected access would not allow.
class ColorCommandsTest : public test::MainWindowTest
{
public:
    using MainWindowTest::Frame;

    // Through the menu bar's own item, so that a command missing from the menu
    // fails here.
    void Command(int id) { ASSERT_TRUE(Frame()->ProcessCommand(id)); }

    Canvas* TheCanvas() const { return Frame()->GetCanvas(); }

    // Slots without a colour are included as invalid colours, so comparing two of these lists also
    // catches a slot that was filled or emptied in between.
    std::vector<wxColour> CustomColors() const
    {
        std::vector<wxColour> colours;
        for (int i = 0; i < ColorCommands::CustomColorCount; ++i)
            colours.push_back(Frame()->GetColorCommands().GetCustomColor(i));
        return colours;
    }

    // This is the colour set on the indicator window, not what is painted;
    // IndicatorDialogSetsPenAndIndicator checks the screen as well.
    wxColour IndicatorColor() const
    {
        return Frame()->GetColorGrid()->GetIndicator()->GetBackgroundColour();
    }
};

TEST_F(ColorCommandsTest, DrawColorSetsTheNextStrokeAndTheIndicator)
{
    // Two separate spots, so that the second stroke cannot cover the first, whose colour is
    // checked again at the end.
    const wxPoint first(170, 70);
    const wxPoint second(185, 90);
    DrawDot(first, Red);

    Offered offered;
    // The expectation answers the dialog from inside its modal loop: it picks Teal, adds no custom
    // colours, presses OK and records in offered what the dialog opened with.
    wxTEST_DIALOG(Command(MainWindow::ID_DRAW_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Teal, {}, &offered));
    EXPECT_EQ(offered.colour, Red) << "the dialog opens on the pen colour";
    EXPECT_EQ(Frame()->GetDocument().GetPenColor(), graphics::ToArgb(Teal));
    EXPECT_EQ(IndicatorColor(), Teal) << "the indicator shows the pen colour";

    DrawDot(second, Teal);
    // A new pen colour applies to later strokes; the one already drawn keeps its red.
    EXPECT_TRUE(test::Near(CanvasPixel(first), Red)) << test::Describe(CanvasPixel(first));
}

TEST_F(ColorCommandsTest, IndicatorDialogSetsPenAndIndicator)
{
    wxStaticText* indicator = Frame()->GetColorGrid()->GetIndicator();
    const wxPoint centre(indicator->GetClientSize().x / 2, indicator->GetClientSize().y / 2);
    Offered offered;
    // The click has to happen inside the macro, since it is what opens the dialog; outside it
    // nothing would answer the modal loop.
    wxTEST_DIALOG(test::Click(indicator, centre),
                  wxExpectModal<wxColourDialog>(wxID_OK, Olive, {}, &offered));
    EXPECT_EQ(offered.colour, Red);
    EXPECT_EQ(Frame()->GetDocument().GetPenColor(), graphics::ToArgb(Olive));
    EXPECT_EQ(IndicatorColor(), Olive);
    // The new background reaches the screen with a later paint, so the pixel is polled instead of
    // read once.
    EXPECT_TRUE(test::WaitFor([&] {
        return test::Near(test::PixelAt(test::Screenshot(indicator), centre.x, centre.y), Olive);
    })) << test::Describe(test::PixelAt(test::Screenshot(indicator), centre.x, centre.y));
    DrawDot(wxPoint(170, 70), Olive);
}

TEST_F(ColorCommandsTest, DrawColorOffersTheSwatchJustClicked)
{
    // Children are counted from 0, row by row with six swatches to a row: (2 - 1) * 6 + (4 - 1) =
    // 9. A change in the grid's layout or creation order moves this index.
    wxWindow* green = Frame()->GetColorGrid()->GetSwatches()->GetChildren()[9]; // row 2, column 4
    test::Click(green, wxPoint(10, 10));
    // The click is handled by the event loop. Opening the dialog before the pen has changed would
    // offer the previous colour.
    ASSERT_TRUE(
        test::WaitFor([this] { return Frame()->GetDocument().GetPenColor() == 0xFF008000u; }));
    Offered offered;
    // Cancelled with no colour picked, because the test is about what the dialog opens on.
    wxTEST_DIALOG(Command(MainWindow::ID_DRAW_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_CANCEL, wxColour(), {}, &offered));
    EXPECT_EQ(offered.colour, wxColour(0, 128, 0));
}

// Cancel changes nothing, whatever was picked and added in the dialog.
TEST_F(ColorCommandsTest, CancelChangesNothing)
{
    const struct
    {
        const char* name;
        std::function<void(ColorCommandsTest&)> open;
    } commands[] = {
        {"Draw Color", [](ColorCommandsTest& t) { t.Command(MainWindow::ID_DRAW_COLOR); }},
        {"Border Color", [](ColorCommandsTest& t) { t.Command(MainWindow::ID_BORDER_COLOR); }},
        {"Background Color",
         [](ColorCommandsTest& t) { t.Command(MainWindow::ID_BACKGROUND_COLOR); }},
        {"indicator",
         [](ColorCommandsTest& t) {
             test::Click(t.Frame()->GetColorGrid()->GetIndicator(), {90, 6});
         }},
    };
    const wxPoint dot(170, 70);
    DrawDot(dot, Red);
    // Taken once before the loop. The commands share one window, so a change leaked by one of them
    // also fails the passes after it.
    const std::vector<wxColour> customs = CustomColors();
    for (const auto& command : commands)
    {
        SCOPED_TRACE(command.name);
        // Blue and Pink match none of the starting colours, so either one leaking through would
        // show. A single dialog is expected: for the background command, Cancel must end it before
        // the discard question, as a second dialog would fail the test.
        wxTEST_DIALOG(command.open(*this),
                      wxExpectModal<wxColourDialog>(wxID_CANCEL, Blue, {Pink}));
        EXPECT_EQ(Frame()->GetDocument().GetPenColor(), 0xFFFF0000u);
        EXPECT_EQ(Frame()->GetDrawing().GetBackgroundColor(), 0xFFFFFFFFu);
        EXPECT_EQ(Frame()->GetDocument().GetBorderColor(), graphics::ToArgb(Border));
        EXPECT_EQ(IndicatorColor(), Red);
        EXPECT_EQ(CustomColors(), customs);
        EXPECT_TRUE(test::Near(CanvasPixel(dot), Red));
    }
}

TEST_F(ColorCommandsTest, CustomColorsCarryOverOnlyOnOk)
{
    // The border and draw commands share one set of custom colours: Pink, added here under Border
    // Color, must turn up in the Draw Color dialog next.
    Offered offered;
    wxTEST_DIALOG(Command(MainWindow::ID_BORDER_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Blue, {Pink}, &offered));
    EXPECT_TRUE(offered.customColors.empty()) << "no custom colour before any dialog";
    EXPECT_EQ(Frame()->GetColorCommands().GetCustomColor(0), Pink);

    // Offered again in the next dialog, which adds one more and is cancelled.
    wxTEST_DIALOG(Command(MainWindow::ID_DRAW_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_CANCEL, Teal, {Olive}, &offered));
    // The record is of the dialog as it opened, so Olive, added during this same dialog, is not in
    // it.
    EXPECT_EQ(offered.customColors, std::vector<wxColour>{Pink});
    EXPECT_FALSE(Frame()->GetColorCommands().GetCustomColor(1).IsOk());

    // The cancelled one is not offered.
    wxTEST_DIALOG(Command(MainWindow::ID_DRAW_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Teal, {}, &offered));
    EXPECT_EQ(offered.customColors, std::vector<wxColour>{Pink});
}

TEST_F(ColorCommandsTest, ChosenColourIsStoredOpaque)
{
    // The final argument makes the picked colour half transparent. The pen must still get alpha
    // FF: Teal (0, 128, 128) becomes 0xFF008080.
    wxTEST_DIALOG(Command(MainWindow::ID_DRAW_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Teal, {}, nullptr, 0.5));
    EXPECT_EQ(Frame()->GetDocument().GetPenColor(), 0xFF008080u);
}

TEST_F(ColorCommandsTest, BackgroundColorAnsweredYesClearsToTheColour)
{
    const wxPoint dot(170, 70);
    DrawDot(dot, Red);
    // The question is expected even with the modified flag cleared, since a new background wipes
    // the picture whether or not it has unsaved work.
    Frame()->GetDocument().SetModified(false);
    test::Asked asked;
    // The expectations are used up in order: the colour dialog first, then the question. Asking
    // before a colour is chosen would fail here.
    wxTEST_DIALOG(Command(MainWindow::ID_BACKGROUND_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Blue, {Pink}),
                  test::ExpectMessageBox(wxID_YES, &asked));
    EXPECT_EQ(asked.message, test::DiscardQuestion);
    EXPECT_EQ(asked.caption, "Change color");
    EXPECT_EQ(Frame()->GetDrawing().GetBackgroundColor(), 0xFF0000FFu);
    EXPECT_EQ(Frame()->GetColorCommands().GetCustomColor(0), Pink);

    // The stroke is gone, the whole picture is the new colour, and the
    // kaleidoscope followed without waiting for a timer.
    const wxImage canvas = test::ImageOf(test::CanvasBitmapOf(Frame()));
    // The first point is where the stroke was; the others are spread over the canvas, so a partial
    // fill is noticed.
    for (const wxPoint p : {dot, wxPoint(150, 150), wxPoint(40, 150), wxPoint(150, 260)})
        EXPECT_TRUE(test::Near(test::PixelAt(canvas, p.x, p.y), Blue))
            << p.x << "," << p.y << " " << test::Describe(test::PixelAt(canvas, p.x, p.y));
    const wxImage scope = test::ScopeImageOf(Frame());
    EXPECT_TRUE(test::Near(test::PixelAt(scope, 150, 100), Blue))
        << test::Describe(test::PixelAt(scope, 150, 100));
}

TEST_F(ColorCommandsTest, BackgroundColorAnsweredNoKeepsTheDrawing)
{
    const wxPoint dot(170, 70);
    DrawDot(dot, Red);
    test::Asked asked;
    // The colour dialog ends with OK and the refusal comes afterwards, which is why Pink is kept
    // below although Blue is dropped.
    wxTEST_DIALOG(Command(MainWindow::ID_BACKGROUND_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Blue, {Pink}),
                  test::ExpectMessageBox(wxID_NO, &asked));
    EXPECT_EQ(asked.caption, "Change color");
    EXPECT_EQ(Frame()->GetDrawing().GetBackgroundColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(test::Near(CanvasPixel(dot), Red));
    // A spot away from the stroke, still white: the background was not filled behind a surviving
    // dot.
    EXPECT_TRUE(test::Near(CanvasPixel(wxPoint(150, 150)), wxColour(255, 255, 255)));
    // Refusing must not mark the drawing as saved, or closing the window could discard it unasked.
    EXPECT_TRUE(Frame()->GetDocument().IsModified());
    // Only the custom colours are taken over.
    EXPECT_EQ(Frame()->GetColorCommands().GetCustomColor(0), Pink);
}

TEST_F(ColorCommandsTest, BorderColorRepaintsWithoutRebuilding)
{
    Scope* scope = Frame()->GetScope();
    // Taken before the command, to show that the border colour is no part of this image and is
    // added when the view is drawn.
    const wxImage before = test::ScopeImageOf(Frame());
    Offered offered;
    wxTEST_DIALOG(Command(MainWindow::ID_BORDER_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Teal, {}, &offered));
    EXPECT_EQ(offered.colour, Border);
    EXPECT_EQ(Frame()->GetDocument().GetBorderColor(), 0xFF008080u);

    const wxImage after = test::ScopeImageOf(Frame());
    EXPECT_TRUE(test::ImagesMatch(after, before)) << "the kaleidoscope image was rebuilt";

    wxBitmap output(300, 300, -1);
    scope->RenderTo(output);
    const wxImage rendered = test::ImageOf(output);
    // The corners lie outside the kaleidoscope and show the border colour; 299 is the last pixel
    // of a 300 pixel side.
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(299, 0), wxPoint(0, 299), wxPoint(299, 299)})
        EXPECT_TRUE(test::Near(test::PixelAt(rendered, p.x, p.y), Teal))
            << p.x << "," << p.y << " " << test::Describe(test::PixelAt(rendered, p.x, p.y));
    // And the view on screen repainted with it.
    EXPECT_TRUE(test::WaitFor(
        [scope] { return test::Near(test::PixelAt(test::Screenshot(scope), 2, 2), Teal); }));
}

} // namespace
