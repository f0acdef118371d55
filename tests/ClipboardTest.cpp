// SPDX-License-Identifier: GPL-3.0-or-later
// Copy and Paste through the real system clipboard, with xclip as the other
// program on the same X display.

#include "LogCapture.h"
#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"
#include "TestPictures.h"

#include "kaleidoscope/Scope.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr unsigned BorderArgb = 0xFF3060C0;
const wxColour Red(255, 0, 0), Blue(0, 0, 255);
constexpr int ProgramTimeoutMs = 10000;

// Another program, started without waiting for it; the event loop keeps
// running meanwhile, so that our window can answer its clipboard requests.
// One still running at destruction is ended by its process id.
class OutsideProgram : public wxProcess
{
public:
    explicit OutsideProgram(std::vector<std::string> args) : m_args(std::move(args))
    {
        std::vector<const char*> argv;
        for (const auto& a : m_args)
            argv.push_back(a.c_str());
        argv.push_back(nullptr);
        m_pid = wxExecute(argv.data(), wxEXEC_ASYNC, this);
    }
    ~OutsideProgram() override
    {
        if (m_pid > 0 && !m_finished)
        {
            wxProcess::Kill(m_pid, wxSIGTERM);
            test::WaitFor([this] { return m_finished; }, ProgramTimeoutMs);
        }
    }

    bool Started() const { return m_pid > 0; }
    bool WaitUntilFinished()
    {
        return test::WaitFor([this] { return m_finished; }, ProgramTimeoutMs);
    }
    int ExitCode() const { return m_exitCode; }

protected:
    void OnTerminate(int, int status) override
    {
        m_finished = true;
        m_exitCode = status;
    }

private:
    std::vector<std::string> m_args;
    long m_pid = 0;
    bool m_finished = false;
    int m_exitCode = -1;
};

// xclip offering a file's bytes as image/png until it loses the clipboard.
std::unique_ptr<OutsideProgram> OfferAsPng(const std::string& path)
{
    // exec, so that the process id is xclip's own; its chatter goes nowhere.
    return std::make_unique<OutsideProgram>(std::vector<std::string>{
        "sh", "-c",
        "exec xclip -quiet -selection clipboard -t image/png -i '" + path + "' >/dev/null 2>&1"});
}

// A picture of the given size, red in its left half and blue in its right.
wxImage RedLeftBlueRight(const wxSize& size)
{
    wxImage picture(size);
    const int half = size.x / 2;
    picture.SetRGB(wxRect(0, 0, half, size.y), 255, 0, 0);
    picture.SetRGB(wxRect(half, 0, size.x - half, size.y), 0, 0, 255);
    return picture;
}

bool ClipboardOffersBitmap()
{
    wxClipboardLocker locker;
    return !!locker && wxTheClipboard->IsSupported(wxDataFormat(wxDF_BITMAP));
}

void PutText(const wxString& text)
{
    wxClipboardLocker locker;
    ASSERT_TRUE(!!locker);
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

class Clipboard : public test::MainWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // Whatever an earlier test left there must not pass for a result.
        PutText("start");
    }

    void PasteAnsweringYes()
    {
        wxTEST_DIALOG(SendCommand(wxID_PASTE), wxExpectModal<wxMessageDialog>(wxYES));
    }

    void DrawStroke() { test::DrawStroke(Frame(), wxPoint(150, 60), wxPoint(200, 120)); }

    test::TempDir m_dir;
};

TEST_F(Clipboard, CopiedViewIsReadableAsPngByAnotherProgram)
{
    Frame()->GetDocument().SetBorderColor(BorderArgb);
    DrawStroke();
    SendCommand(wxID_COPY);

    wxBitmap view(300, 300, -1);
    Frame()->GetScope()->RenderTo(view);
    const wxImage expected = test::ImageOf(view);

    const std::string out = m_dir.File("out.png");
    OutsideProgram reader({"sh", "-c", "xclip -selection clipboard -t image/png -o > " + out});
    ASSERT_TRUE(reader.Started());
    ASSERT_TRUE(reader.WaitUntilFinished()) << "xclip did not get the picture";
    EXPECT_EQ(reader.ExitCode(), 0);

    wxImage read;
    ASSERT_TRUE(read.LoadFile(out, wxBITMAP_TYPE_PNG)) << "not PNG data";
    EXPECT_TRUE(test::ImagesMatch(read, expected));
    EXPECT_EQ(test::PixelAt(read, 0, 0), wxColour(0x30, 0x60, 0xC0));
}

TEST_F(Clipboard, CopyThenPasteGivesTheCanvasTheViewUnscaled)
{
    Frame()->GetDocument().SetBorderColor(BorderArgb);
    SendCommand(wxID_COPY);
    wxBitmap view(300, 300, -1);
    Frame()->GetScope()->RenderTo(view);

    ASSERT_FALSE(Frame()->GetDocument().IsModified());
    SendCommand(wxID_PASTE); // not modified: no question
    EXPECT_TRUE(test::ImagesMatch(CanvasImage(), test::ImageOf(view)));
    EXPECT_TRUE(Frame()->GetDocument().IsModified()) << "a pasted picture is unsaved work";
}

TEST_F(Clipboard, PictureFromAnotherProgramIsPastedStretched)
{
    const wxImage wide = RedLeftBlueRight(wxSize(1000, 500));
    const std::string path = m_dir.File("wide.png");
    ASSERT_TRUE(wide.SaveFile(path, wxBITMAP_TYPE_PNG));

    const auto owner = OfferAsPng(path);
    ASSERT_TRUE(owner->Started());
    ASSERT_TRUE(test::WaitFor(ClipboardOffersBitmap, ProgramTimeoutMs));

    auto expectPicture = [this] {
        const wxImage canvas = CanvasImage();
        EXPECT_EQ(test::PixelAt(canvas, 75, 40), Red);
        EXPECT_EQ(test::PixelAt(canvas, 75, 260), Red);
        EXPECT_EQ(test::PixelAt(canvas, 225, 40), Blue);
        EXPECT_EQ(test::PixelAt(canvas, 225, 260), Blue);
        // At once in the kaleidoscope too: the wedge at rotation 0 lies just
        // right of straight up.
        EXPECT_EQ(test::PixelAt(ScopeImage(), 160, 40), Blue);
    };

    {
        SCOPED_TRACE("unmodified canvas: no question");
        SendCommand(wxID_PASTE);
        expectPicture();
        EXPECT_TRUE(Frame()->GetDocument().IsModified());
    }
    {
        SCOPED_TRACE("modified canvas, rotating: asked, still modified, still rotating");
        DrawStroke();
        SendCommand(MainWindow::ID_AUTO_ROTATE);
        ASSERT_TRUE(Frame()->GetAutoRotation().IsRunning());
        SendCommand(MainWindow::ID_AUTO_ROTATE); // hold the wedge still for the pixel checks
        PasteAnsweringYes();
        expectPicture();
        EXPECT_TRUE(Frame()->GetDocument().IsModified());

        SendCommand(MainWindow::ID_AUTO_ROTATE);
        PasteAnsweringYes();
        EXPECT_TRUE(Frame()->GetAutoRotation().IsRunning());
        SendCommand(MainWindow::ID_AUTO_ROTATE);
    }
}

// Pictures once shown wrong or refused, pasted from another program: the
// canvas shows their reference's pixels, stretched the toolkit's way.
TEST_F(Clipboard, ValidPicturesShowTheirReferencePixels)
{
    for (const auto& v : test::ValidPictures())
    {
        SCOPED_TRACE(v.fault);
        const wxImage reference = test::ReferenceImage(v.file);
        ASSERT_TRUE(reference.IsOk());
        const auto owner = OfferAsPng(test::PicturePath(v.file));
        ASSERT_TRUE(owner->Started());
        ASSERT_TRUE(test::WaitFor(ClipboardOffersBitmap, ProgramTimeoutMs));
        test::LogCapture log;
        if (Frame()->GetDocument().IsModified())
            PasteAnsweringYes();
        else
            SendCommand(wxID_PASTE);
        EXPECT_EQ(log.AllErrors(), "");
        EXPECT_TRUE(test::ImagesMatch(CanvasImage(), reference.Scale(300, 300), v.tolerance));
        PutText("between pictures");
    }
}

// xclip offering a file's bytes as the given type until it loses the
// clipboard.
std::unique_ptr<OutsideProgram> Offer(const std::string& path, const std::string& type)
{
    return std::make_unique<OutsideProgram>(
        std::vector<std::string>{"sh", "-c",
                                 "exec xclip -quiet -selection clipboard -t " + type + " -i '" +
                                     path + "' >/dev/null 2>&1"});
}

bool ClipboardOffers(const std::string& type)
{
    wxClipboardLocker locker;
    return !!locker && wxTheClipboard->IsSupported(wxDataFormat(type));
}

void ClearClipboard()
{
    wxClipboardLocker locker;
    ASSERT_TRUE(!!locker);
    wxTheClipboard->Clear();
}

TEST_F(Clipboard, NoUsablePictureLeavesTheDrawingAlone)
{
    const std::string notPng = m_dir.File("not.png");
    std::ofstream(notPng, std::ios::binary) << "\x89PNG\r\n\x1a\n but nothing after the signature";
    const std::string empty = m_dir.File("empty.png");
    std::ofstream(empty, std::ios::binary).flush();
    // A picture, but of a type the decoding process does not read.
    const std::string tiff = m_dir.File("photo.tiff");
    std::ofstream(tiff, std::ios::binary) << std::string("II*\0\x08\0\0\0", 8);

    // With no picture offered, Paste says so and asks nothing; with one that
    // cannot be read, it reports why, and asks nothing either: the discard
    // question comes only when there is a picture to paste.
    const char* const NoPicture = "";
    struct Case
    {
        std::string name;
        std::function<std::unique_ptr<OutsideProgram>()> offer;
        // The type to wait for on the clipboard, if another program offers.
        std::string offered;
        // NoPicture, or what the error report must say.
        std::string error;
    };
    std::vector<Case> cases = {
        {"text only",
         [] {
             PutText("just words");
             return std::unique_ptr<OutsideProgram>();
         },
         "", NoPicture},
        {"nothing at all",
         [] {
             ClearClipboard();
             return std::unique_ptr<OutsideProgram>();
         },
         "", NoPicture},
        {"only image/tiff", [&] { return Offer(tiff, "image/tiff"); }, "image/tiff", NoPicture},
        {"image/png announced, undecodable data delivered", [&] { return OfferAsPng(notPng); },
         "image/png",
         "Cannot paste the picture on the clipboard: the picture is damaged or incomplete."},
        {"image/png announced, nothing delivered", [&] { return OfferAsPng(empty); }, "image/png",
         "Cannot paste: the clipboard offered a picture but delivered none."},
    };
    for (const auto& r : test::RegressionPictures())
    {
        const std::string path = test::PicturePath(r.file);
        cases.push_back(
            {std::string("offered as image/png: ") + r.fault, [path] { return OfferAsPng(path); },
             "image/png",
             std::string("Cannot paste the picture on the clipboard: ") + r.reason + "."});
    }

    DrawStroke();
    const wxImage canvasBefore = CanvasImage();
    const wxImage scopeBefore = ScopeImage();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto owner = c.offer();
        if (owner)
        {
            ASSERT_TRUE(owner->Started());
            ASSERT_TRUE(
                test::WaitFor([&] { return ClipboardOffers(c.offered); }, ProgramTimeoutMs));
        }

        test::LogCapture log;
        if (c.error.empty())
        {
            wxTEST_DIALOG(SendCommand(wxID_PASTE),
                          test::ExpectMessageBox("The clipboard holds no picture to paste.",
                                                 "Paste", wxID_OK));
            EXPECT_EQ(log.AllErrors(), "");
        }
        else
        {
            SendCommand(wxID_PASTE);
            ASSERT_EQ(log.Errors().size(), 1u) << log.AllErrors();
            EXPECT_NE(log.AllErrors().find(c.error), std::string::npos) << log.AllErrors();
        }
        test::Pump(120);

        EXPECT_TRUE(Frame()->GetDocument().IsModified());
        EXPECT_TRUE(test::ImagesMatch(CanvasImage(), canvasBefore)) << "the drawing changed";
        EXPECT_TRUE(test::ImagesMatch(ScopeImage(), scopeBefore)) << "the kaleidoscope changed";
    }
}

// The picture a program offers as one type only: every type the decoding
// process reads is pasted, PNG, BMP, JPEG and GIF; of several types offered
// at once, PNG is taken.
TEST_F(Clipboard, PictureOfEveryTypeTheDecoderReadsIsPasted)
{
    const wxImage wide = RedLeftBlueRight(wxSize(400, 200));
    wxImage green(400, 200);
    green.SetRGB(wxRect(0, 0, 400, 200), 0, 160, 0);

    const auto write = [this](const std::string& name, const std::string& bytes) {
        const std::string path = m_dir.File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    const std::string png = write("wide.png", test::Encoded(wide, wxBITMAP_TYPE_PNG));
    const std::string bmp = write("wide.bmp", test::Encoded(wide, wxBITMAP_TYPE_BMP));
    const std::string jpeg = write("wide.jpg", test::Encoded(wide, wxBITMAP_TYPE_JPEG));
    const std::string gif =
        write("wide.gif", test::Encoded(test::Paletted(wide), wxBITMAP_TYPE_GIF));

    // Both this program and another offer through the X server; this one
    // offers two types at once, PNG with the picture and JPEG with green.
    const auto offerPngAndJpeg = [&] {
        wxClipboardLocker locker;
        EXPECT_TRUE(!!locker);
        auto* both = new wxDataObjectComposite;
        auto* asJpeg = new wxCustomDataObject(wxDataFormat("image/jpeg"));
        const std::string greenJpeg = test::Encoded(green, wxBITMAP_TYPE_JPEG);
        asJpeg->SetData(greenJpeg.size(), greenJpeg.data());
        auto* asPng = new wxCustomDataObject(wxDataFormat("image/png"));
        const std::string widePng = test::ReadBytes(png);
        asPng->SetData(widePng.size(), widePng.data());
        both->Add(asJpeg, true);
        both->Add(asPng);
        wxTheClipboard->SetData(both);
        return std::unique_ptr<OutsideProgram>();
    };

    const struct
    {
        std::string name;
        std::function<std::unique_ptr<OutsideProgram>()> offer;
        // The type to wait for on the clipboard.
        std::string offered;
        // Per channel: JPEG, and the quantising of the GIF encoder, change
        // colours a little.
        int tolerance;
    } cases[] = {
        {"only image/png", [&] { return Offer(png, "image/png"); }, "image/png", 0},
        {"only image/bmp", [&] { return Offer(bmp, "image/bmp"); }, "image/bmp", 0},
        {"only image/jpeg", [&] { return Offer(jpeg, "image/jpeg"); }, "image/jpeg", 8},
        {"only image/gif", [&] { return Offer(gif, "image/gif"); }, "image/gif", 5},
        {"image/jpeg first, then image/png", offerPngAndJpeg, "image/jpeg", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A clipboard the picture does not come from, and a canvas that the
        // paste visibly changes.
        PutText("start");
        Frame()->GetDocument().SetModified(false);
        SendCommand(wxID_NEW);
        const auto owner = c.offer();
        ASSERT_TRUE(!owner || owner->Started());
        ASSERT_TRUE(test::WaitFor([&] { return ClipboardOffers(c.offered); }, ProgramTimeoutMs));

        test::LogCapture log;
        SendCommand(wxID_PASTE);
        EXPECT_EQ(log.AllErrors(), "");

        const wxImage canvas = CanvasImage();
        for (const wxPoint& at : {wxPoint(75, 40), wxPoint(75, 260)})
            EXPECT_TRUE(test::Near(test::PixelAt(canvas, at.x, at.y), Red, c.tolerance))
                << test::Describe(test::PixelAt(canvas, at.x, at.y));
        for (const wxPoint& at : {wxPoint(225, 40), wxPoint(225, 260)})
            EXPECT_TRUE(test::Near(test::PixelAt(canvas, at.x, at.y), Blue, c.tolerance))
                << test::Describe(test::PixelAt(canvas, at.x, at.y));
        EXPECT_TRUE(test::Near(test::PixelAt(ScopeImage(), 160, 40), Blue, c.tolerance));
        EXPECT_TRUE(Frame()->GetDocument().IsModified());
    }
}

// A picture pasted from a program that has since ended exists nowhere but in
// the drawing: closing the window asks first, and No keeps it.
TEST_F(Clipboard, PictureWhoseProgramHasEndedIsNotThrownAwayUnasked)
{
    const std::string path = m_dir.File("picture.png");
    ASSERT_TRUE(RedLeftBlueRight(wxSize(50, 50)).SaveFile(path, wxBITMAP_TYPE_PNG));
    {
        const auto owner = OfferAsPng(path);
        ASSERT_TRUE(owner->Started());
        ASSERT_TRUE(test::WaitFor(ClipboardOffersBitmap, ProgramTimeoutMs));
        ASSERT_FALSE(Frame()->GetDocument().IsModified());
        SendCommand(wxID_PASTE);
        ASSERT_EQ(test::PixelAt(CanvasImage(), 225, 150), Blue);
    } // the other program ends here
    ASSERT_TRUE(test::WaitFor([] { return !ClipboardOffersBitmap(); }, ProgramTimeoutMs));

    test::Asked asked;
    wxTEST_DIALOG(Frame()->Close(false), test::ExpectMessageBox(wxID_NO, &asked));
    test::ExpectDiscardQuestion(asked);
    ASSERT_TRUE(Frame()) << "the window closed";
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(Frame())) << "the window closes";
    EXPECT_TRUE(Frame()->IsShown());
    EXPECT_EQ(test::PixelAt(CanvasImage(), 225, 150), Blue);
}

} // namespace
