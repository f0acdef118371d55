// SPDX-License-Identifier: GPL-3.0-or-later
// What the canvas and the kaleidoscope show on screen, read back from the X
// server, after every command that changes the drawing or the wedge: the
// views repaint only what changed, and that must never leave a stale pixel.

#include "ColorDialogExpectation.h"
#include "MainWindowTest.h"
#include "PictureFileDialogExpectation.h"

#include "kaleidoscope/Scope.h"

#include <gtest/gtest.h>

#include <wx/colordlg.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/testing.h>

#include <functional>
#include <string>

namespace
{

class RepaintTest : public test::MainWindowTest
{
protected:
    // Strokes over the whole canvas, most of them under the veil, and waits
    // until the views have them all.
    void DrawAcross()
    {
        Canvas* canvas = Frame()->GetCanvas();
        for (int y = 30; y < 300; y += 60)
            test::Drag(canvas, wxPoint(5, y), wxPoint(295, y + 20));
        test::Drag(canvas, wxPoint(20, 280), wxPoint(280, 20));
        ASSERT_TRUE(
            test::WaitFor([&] { return !Frame()->GetKaleidoscopeUpdater().IsUpdatePending(); }));
    }

    // What the window shows now against what it shows once repainted whole.
    static ::testing::AssertionResult ShowsAWholeRepaint(wxWindow* window)
    {
        const wxImage shown = test::Screenshot(window);
        window->Refresh();
        return test::ImagesMatch(test::Screenshot(window), shown);
    }
};

} // namespace

TEST_F(RepaintTest, ScreenAfterEachCommandIsAWholeRepaint)
{
    MainWindow* frame = Frame();
    Canvas* canvas = frame->GetCanvas();
    test::TempDir dir;
    const std::string picture = dir.File("bands.png");
    {
        wxImage bands(300, 300);
        for (int band = 0; band < 6; ++band)
            bands.SetRGB(wxRect(0, band * 50, 300, 50), 40 * band, 255 - 40 * band, 128);
        ASSERT_TRUE(bands.SaveFile(picture, wxBITMAP_TYPE_PNG));
    }
    const auto command = [frame](int id) { ASSERT_TRUE(frame->ProcessCommand(id)); };

    struct CommandCase
    {
        const char* name;
        // Whether fresh strokes are drawn before the command.
        bool drawFirst;
        std::function<void()> run;
    };
    const CommandCase cases[] = {
        {"New", true,
         [&] { wxTEST_DIALOG(command(wxID_NEW), wxExpectModal<wxMessageDialog>(wxYES)); }},
        {"Open", true,
         [&] {
             wxTEST_DIALOG(command(wxID_OPEN), wxExpectModal<wxMessageDialog>(wxYES),
                           wxExpectModal<PictureFileDialog>(picture, wxID_OK));
         }},
        {"Paste", true,
         [&] {
             command(wxID_COPY);
             wxTEST_DIALOG(command(wxID_PASTE), wxExpectModal<wxMessageDialog>(wxYES));
         }},
        {"Background Color", true,
         [&] {
             wxTEST_DIALOG(command(MainWindow::ID_BACKGROUND_COLOR),
                           wxExpectModal<wxColourDialog>(wxID_OK, wxColour(0, 90, 160)),
                           wxExpectModal<wxMessageDialog>(wxYES));
         }},
        {"Undo", true, [&] { command(wxID_UNDO); }},
        {"Undo again", false, [&] { command(wxID_UNDO); }},
        {"slice count", true, [&] { test::Scroll(frame->GetSliders()->GetSlicesSlider(), 2); }},
        {"rotation", true,
         [&] {
             test::Scroll(frame->GetSliders()->GetRotationSlider(), 100);
             ASSERT_TRUE(test::WaitFor(
                 [&] { return frame->GetDocument().GetStartAngle() == test::StartAngleFor(100); }));
         }},
        {"Border Color", true,
         [&] {
             wxTEST_DIALOG(command(MainWindow::ID_BORDER_COLOR),
                           wxExpectModal<wxColourDialog>(wxID_OK, wxColour(200, 120, 0)));
         }},
    };
    for (const CommandCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.drawFirst)
        {
            ASSERT_NO_FATAL_FAILURE(DrawAcross());
        }
        ASSERT_NO_FATAL_FAILURE(c.run());
        EXPECT_TRUE(ShowsAWholeRepaint(canvas)) << "the canvas";
        EXPECT_TRUE(ShowsAWholeRepaint(frame->GetScope())) << "the kaleidoscope";
    }
}
