// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files dropped on the real window, through the drop targets the
// window has, with real files.

#include "LogCapture.h"
#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"

#include <gtest/gtest.h>

#include <wx/dnd.h>
#include <wx/msgdlg.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
// Each case starts from a new drawing, drops files on the frame or the canvas, and tells the
// outcome from the colour of one canvas pixel. The pictures are of a single colour each and the
// stroke drawn beforehand stands for Red, so the pixel says which picture was opened or that the
// drawing was kept. Errors, messages, the discard question and auto-rotation are checked along
// with it.
const wxColour Green(0, 200, 0), Blue(0, 0, 255), Red(255, 0, 0);
// The pixel looked at. The stroke runs through it, from (60, 75) to (90, 75).
const wxPoint Inside(75, 75);

enum Target
{
    OnFrame,
    OnCanvas
};

struct Case
{
    const char* name;
    Target target;
    bool drawnFirst;
    // wxID_YES or wxID_NO for the discard question; 0 when none may be asked.
    int answer;
    std::vector<std::string> files;
    // The colour the canvas shows afterwards; Red is the drawing kept.
    wxColour shown;
    // The whole error without its line end; empty when none may be logged. The message below
    // follows the same rule.
    std::string error;
    std::string message;
};

class Drop : public test::MainWindowTest
{
protected:
    void SetUp() override
    {
        test::MainWindowTest::SetUp();
        ASSERT_TRUE(wxImage(40, 30).SaveFile(m_dir.File("unused.png"), wxBITMAP_TYPE_PNG));
        ASSERT_TRUE(Solid(Green).SaveFile(m_dir.File("green field.png"), wxBITMAP_TYPE_PNG));
        ASSERT_TRUE(Solid(Blue).SaveFile(m_dir.File("blue.jpg"), wxBITMAP_TYPE_JPEG));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // any drop.
        std::ofstream(m_dir.File("notes.txt")) << "These are notes, not a picture.\n";
    }

    static wxImage Solid(const wxColour& c)
    {
        wxImage image(40, 30);
        image.SetRGB(wxRect(0, 0, 40, 30), c.Red(), c.Green(), c.Blue());
        return image;
    }

    // Drops the files as the toolkit hands a drop to the window's target,
    // then lets the main loop run until what the drop left for later has run.
    void DropOn(Target target, const std::vector<std::string>& names)
    {
        wxWindow* window = target == OnFrame ? static_cast<wxWindow*>(Frame())
                                             : static_cast<wxWindow*>(Frame()->GetCanvas());
        // Null both for a window without a drop target and for a target that takes something other
        // than files.
        auto* drop = dynamic_cast<wxFileDropTarget*>(window->GetDropTarget());
        ASSERT_TRUE(drop) << "the window takes no files";
        wxArrayString files;
        for (const auto& name : names)
            files.Add(m_dir.File(name));
        // Expected to be true for the text file too: its refusal is reported through the log, not
        // through this result.
        EXPECT_TRUE(drop->OnDropFiles(10, 10, files));
        bool settled = false;
        // Queued behind whatever the drop has queued itself, so once the flag is set, that work
        // has run.
        Frame()->CallAfter([&settled] { settled = true; });
        ASSERT_TRUE(test::WaitFor([&] { return settled; }));
    }

    test::TempDir m_dir;
};

TEST_F(Drop, FirstPictureOpensAsOpenOpensIt)
{
    const std::string notAPicture = "it is not a BMP, GIF, JPEG or PNG picture";
    // In the last case the user agrees to discard, yet Red is expected: a file that cannot be
    // opened must not cost the drawing.
    const Case cases[] = {
        {"one picture on the canvas", OnCanvas, false, 0, {"green field.png"}, Green, "", ""},
        {"one picture on the window, drawing kept",
         OnFrame,
         true,
         wxID_NO,
         {"green field.png"},
         Red,
         "",
         ""},
        {"one picture on the window, drawing given up",
         OnFrame,
         true,
         wxID_YES,
         {"blue.jpg"},
         Blue,
         "",
         ""},
        {"three files",
         OnCanvas,
         false,
         0,
         {"green field.png", "blue.jpg", "notes.txt"},
         Green,
         "",
         "Mandoro opens one picture at a time: of the 3 files dropped, it opens the first, \"" +
             m_dir.File("green field.png") + "\"."},
        {"not a picture",
         OnFrame,
         true,
         wxID_YES,
         {"notes.txt"},
         Red,
         "Cannot open \"" + m_dir.File("notes.txt") + "\": " + notAPicture + ".",
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Keeps New from asking about the drawing left by the previous case, a question nobody
        // would answer here.
        Frame()->GetDocument().SetModified(false);
        SendCommand(wxID_NEW);
        // A stroke, not a dot: two clicks on one spot would make a double click.
        if (c.drawnFirst)
        {
            ASSERT_NO_FATAL_FAILURE(
                test::DrawStroke(Frame(), Inside - wxSize(15, 0), Inside + wxSize(15, 0)));
        }
        // Started so that the check after the drop can see it stopped.
        SendCommand(MainWindow::ID_AUTO_ROTATE);
        ASSERT_TRUE(Frame()->GetAutoRotation().IsRunning());

        test::LogCapture log;
        if (c.answer)
        {
            test::Asked asked;
            wxTEST_DIALOG(DropOn(c.target, c.files), test::ExpectMessageBox(c.answer, &asked));
            EXPECT_EQ(asked.message, test::DiscardQuestion);
            EXPECT_EQ(asked.caption, "Clear");
        }
        else
        {
            // No dialog is expected here, so one that appears fails the test.
            DropOn(c.target, c.files);
        }

        EXPECT_FALSE(Frame()->GetAutoRotation().IsRunning())
            << "a drop stops auto-rotation as Open does";
        const wxColour got = CanvasPixel(Inside);
        // JPEG is lossy, so the blue picture may come back a few levels off.
        EXPECT_TRUE(test::Near(got, c.shown, 4))
            << "the canvas shows " << test::Describe(got) << ", not " << test::Describe(c.shown);
        // An opened picture counts as unmodified; a kept drawing still has its unsaved stroke.
        EXPECT_EQ(Frame()->GetDocument().IsModified(), c.shown == Red);
        EXPECT_EQ(log.AllErrors(), c.error.empty() ? "" : c.error + "\n");
        // The first message is read only when the check fails, that is, when there is one.
        if (c.message.empty())
            EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
        else
            EXPECT_EQ(log.Messages(), std::vector<wxString>{c.message});
    }
}
} // namespace
