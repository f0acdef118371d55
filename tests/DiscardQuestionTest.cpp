// SPDX-License-Identifier: GPL-3.0-or-later
// The question every command that throws the drawing away asks first: New,
// Open, Paste, Background Color, Exit and closing the window, on a modified
// canvas and on an untouched one, answered Yes and No, with auto-rotation
// running.

#include "ColorDialogExpectation.h"
#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"
#include "PictureFileDialogExpectation.h"

#include "app/MainWindow.h"
#include "canvas/Canvas.h"
#include "files/PictureFileDialog.h"
#include "kaleidoscope/Scope.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/slider.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

const wxColour Red(255, 0, 0);
const wxColour Blue(0, 0, 255);
const wxColour Green(0, 160, 0);
const wxPoint Dot(170, 70);
constexpr int CloseWindow = 0;
// A Rotation slider value the canvas does not show yet when the command
// comes.
constexpr int PendingRotation = 40;

// What going on does to the modified flag.
enum class Flag
{
    Kept,
    Cleared, // the picture is in its file, or there is none
    Set      // the picture may exist nowhere else
};

struct Case
{
    const char* name;
    int command; // a menu command, or CloseWindow
    const char* caption;
    bool asksUnmodified;
    Flag flag;
    // Whether the command ends auto-rotation, whatever the answer (where the
    // window stays); a pasted picture or a new background turns on as the
    // drawing did.
    bool stopsRotation;
};

const Case Cases[] = {
    {"New", wxID_NEW, "Clear", false, Flag::Cleared, true},
    {"Open", wxID_OPEN, "Clear", false, Flag::Cleared, true},
    {"Paste", wxID_PASTE, "Clear", false, Flag::Set, false},
    {"Background Color", MainWindow::ID_BACKGROUND_COLOR, "Change color", true, Flag::Kept, false},
    {"Exit", wxID_EXIT, "Clear", false, Flag::Kept, true},
    {"Close", CloseWindow, "Clear", false, Flag::Kept, false},
};

wxImage CanvasImage(MainWindow* frame)
{
    return test::ImageOf(test::CanvasBitmapOf(frame));
}

// Runs the command with every dialog it shows answered: the colour dialog
// with blue, the question with answer, the file dialog with the picture.
void RunAnswering(MainWindow* frame, const Case& c, bool asks, int answer, test::Asked* asked,
                  const std::string& picture)
{
    std::vector<std::unique_ptr<wxModalExpectation>> dialogs;
    if (c.command == MainWindow::ID_BACKGROUND_COLOR)
        dialogs.push_back(std::make_unique<wxExpectModal<wxColourDialog>>(wxID_OK, Blue));
    if (asks)
        dialogs.push_back(std::make_unique<test::ExpectMessageBox>(answer, asked));
    if (c.command == wxID_OPEN && (!asks || answer == wxID_YES))
        dialogs.push_back(std::make_unique<wxExpectModal<PictureFileDialog>>(picture, wxID_OK));

    wxTestingModalHook hook(__FILE__, __LINE__, c.name);
    for (const auto& dialog : dialogs)
        hook.AddExpectation(*dialog);
    if (c.command == CloseWindow)
        frame->Close(false);
    else
        test::SendCommand(frame, c.command);
    hook.CheckUnmetExpectations();
}

} // namespace

TEST(DiscardQuestion, AskedBeforeTheDrawingIsThrownAwayAndOnlyYesGoesOn)
{
    test::TempDir dir;
    const std::string picture = dir.File("green.png");
    wxImage green(300, 300);
    green.SetRGB(wxRect(0, 0, 300, 300), Green.Red(), Green.Green(), Green.Blue());
    ASSERT_TRUE(green.SaveFile(picture, wxBITMAP_TYPE_PNG));

    for (const Case& c : Cases)
        for (bool modified : {false, true})
            for (int answer : {wxID_YES, wxID_NO})
            {
                const bool asks = modified || c.asksUnmodified;
                if (!asks && answer == wxID_NO)
                    continue;
                SCOPED_TRACE(std::string(c.name) + (modified ? ", modified" : ", untouched") +
                             (asks ? (answer == wxID_YES ? ", Yes" : ", No") : ""));

                wxWeakRef<MainWindow> frame(test::MakeMainWindow());
                ASSERT_TRUE(frame);
                const wxImage emptyScope = test::ScopeImageOf(frame);
                // Paste pastes the view of the empty canvas.
                wxBitmap view(300, 300, -1);
                frame->GetScope()->RenderTo(view);
                if (c.command == wxID_PASTE)
                    test::SendCommand(frame, wxID_COPY);
                // A drawing either way, in both views; untouched means saved
                // or otherwise no longer modified.
                test::Click(frame->GetCanvas(), Dot);
                ASSERT_TRUE(test::WaitFor([&] {
                    return test::Near(test::PixelAt(CanvasImage(frame), Dot.x, Dot.y), Red);
                }));
                ASSERT_TRUE(test::WaitFor(
                    [&] { return !test::ImagesMatch(emptyScope, test::ScopeImageOf(frame)); }));
                ASSERT_TRUE(frame->GetDocument().IsModified());
                frame->GetDocument().SetModified(modified);
                const wxImage before = CanvasImage(frame);
                test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
                ASSERT_TRUE(frame->GetAutoRotation().IsRunning());
                // No event runs from here until the command: auto-rotation
                // cannot move the slider back.
                frame->GetDocument().SetRotation(PendingRotation);

                test::Asked asked;
                RunAnswering(frame, c, asks, answer, &asked, picture);
                const bool closes = c.command == wxID_EXIT || c.command == CloseWindow;
                if (frame && !(closes && answer == wxID_YES))
                {
                    EXPECT_EQ(frame->GetAutoRotation().IsRunning(), !c.stopsRotation)
                        << "auto-rotation";
                }

                EXPECT_EQ(asked.count, asks ? 1 : 0);
                if (asks)
                {
                    EXPECT_EQ(asked.message, test::DiscardQuestion);
                    EXPECT_EQ(asked.caption, c.caption);
                    EXPECT_TRUE(asked.style & wxYES_NO);
                    EXPECT_TRUE(asked.style & wxICON_QUESTION);
                }

                if (answer == wxID_NO)
                {
                    ASSERT_TRUE(frame) << "the window closed";
                    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame)) << "the window closes";
                    EXPECT_TRUE(frame->IsShown());
                    EXPECT_TRUE(test::ImagesMatch(CanvasImage(frame), before));
                    EXPECT_EQ(frame->GetDocument().IsModified(), modified);
                }
                else if (closes)
                {
                    EXPECT_TRUE(test::WaitFor([&] { return !frame; })) << "the window stayed";
                }
                else
                {
                    ASSERT_TRUE(frame);
                    EXPECT_EQ(frame->GetDocument().IsModified(),
                              c.flag == Flag::Set || (modified && c.flag == Flag::Kept));
                    const wxImage after = CanvasImage(frame);
                    const wxColour dot = test::PixelAt(after, Dot.x, Dot.y);
                    switch (c.command)
                    {
                    case wxID_NEW:
                        EXPECT_TRUE(test::Near(dot, *wxWHITE)) << test::Describe(dot);
                        // The cleared drawing shows at the document's
                        // rotation in both views at once, not at a later
                        // tick.
                        EXPECT_EQ(frame->GetDocument().GetStartAngle(),
                                  test::StartAngleFor(PendingRotation));
                        EXPECT_TRUE(test::ImagesMatch(emptyScope, test::ScopeImageOf(frame)));
                        break;
                    case wxID_OPEN:
                        EXPECT_TRUE(test::Near(dot, Green)) << test::Describe(dot);
                        break;
                    case wxID_PASTE:
                        EXPECT_TRUE(test::ImagesMatch(after, test::ImageOf(view)));
                        break;
                    default:
                        EXPECT_TRUE(test::Near(dot, Blue)) << test::Describe(dot);
                        break;
                    }
                }

                if (frame)
                {
                    frame->GetDocument().SetModified(false);
                    frame->Destroy();
                    EXPECT_TRUE(test::WaitFor([&] { return !frame; }));
                }
            }
}
