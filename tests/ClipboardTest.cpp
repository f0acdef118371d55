// Copy and Paste through the real system clipboard, with xclip as the other
// program on the same X display.

#include "TestSupport.h"

#include "app/MainWindow.h"
#include "canvas/Canvas.h"
#include "scope/Scope.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <fstream>
#include <functional>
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

std::string FirstDifference(const wxImage& a, const wxImage& b, int tolerance = 0)
{
    if (a.GetSize() != b.GetSize())
        return "sizes differ";
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (!test::Near(test::PixelAt(a, x, y), test::PixelAt(b, x, y), tolerance))
                return "at (" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + test::Describe(test::PixelAt(a, x, y)) + " vs " +
                       test::Describe(test::PixelAt(b, x, y));
    return "";
}

class Clipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = test::MakeMainWindow();
        // Whatever an earlier test left there must not pass for a result.
        PutText("start");
    }
    void TearDown() override
    {
        m_frame->Destroy();
        test::Pump(20);
    }

    void Send(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }

    void PasteAnsweringYes()
    {
        wxTEST_DIALOG(Send(wxID_PASTE), wxExpectModal<wxMessageDialog>(wxYES));
    }

    void DrawStroke()
    {
        test::Drag(m_frame->GetCanvas(), wxPoint(150, 60), wxPoint(200, 120));
        ASSERT_TRUE(test::WaitFor([this] { return m_frame->GetCanvas()->IsModified(); }));
    }

    wxImage CanvasImage() { return test::ImageOf(m_frame->GetCanvas()->GetImage()); }
    wxImage ScopeImage() { return test::ImageOf(m_frame->GetScopeImage()); }

    MainWindow* m_frame = nullptr;
    test::TempDir m_dir;
};

TEST_F(Clipboard, CopiedViewIsReadableAsPngByAnotherProgram)
{
    m_frame->GetScope()->m_borderColor = BorderArgb;
    DrawStroke();
    Send(wxID_COPY);

    wxBitmap view(300, 300, -1);
    m_frame->GetScope()->RenderTo(view);
    const wxImage expected = test::ImageOf(view);

    const std::string out = m_dir.File("out.png");
    OutsideProgram reader({"sh", "-c", "xclip -selection clipboard -t image/png -o > " + out});
    ASSERT_TRUE(reader.Started());
    ASSERT_TRUE(reader.WaitUntilFinished()) << "xclip did not get the picture";
    EXPECT_EQ(reader.ExitCode(), 0);

    wxImage read;
    ASSERT_TRUE(read.LoadFile(out, wxBITMAP_TYPE_PNG)) << "not PNG data";
    EXPECT_EQ(FirstDifference(read, expected), "");
    EXPECT_EQ(test::PixelAt(read, 0, 0), wxColour(0x30, 0x60, 0xC0));
}

TEST_F(Clipboard, CopyThenPasteGivesTheCanvasTheViewUnscaled)
{
    m_frame->GetScope()->m_borderColor = BorderArgb;
    Send(wxID_COPY);
    wxBitmap view(300, 300, -1);
    m_frame->GetScope()->RenderTo(view);

    ASSERT_FALSE(m_frame->GetCanvas()->IsModified());
    Send(wxID_PASTE); // not modified: no question
    EXPECT_EQ(FirstDifference(CanvasImage(), test::ImageOf(view)), "");
    EXPECT_FALSE(m_frame->GetCanvas()->IsModified());
}

TEST_F(Clipboard, PictureFromAnotherProgramIsPastedStretched)
{
    wxImage wide(1000, 500);
    wide.SetRGB(wxRect(0, 0, 500, 500), 255, 0, 0);
    wide.SetRGB(wxRect(500, 0, 500, 500), 0, 0, 255);
    const std::string path = m_dir.File("wide.png");
    ASSERT_TRUE(wide.SaveFile(path, wxBITMAP_TYPE_PNG));

    const auto owner = OfferAsPng(path);
    ASSERT_TRUE(owner->Started());
    ASSERT_TRUE(test::WaitFor(ClipboardOffersBitmap, ProgramTimeoutMs));

    auto expectPicture = [this]
    {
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
        Send(wxID_PASTE);
        expectPicture();
        EXPECT_FALSE(m_frame->GetCanvas()->IsModified());
    }
    {
        SCOPED_TRACE("modified canvas, rotating: asked, still modified, still rotating");
        DrawStroke();
        Send(MainWindow::ID_AUTO_ROTATE);
        ASSERT_TRUE(m_frame->IsAutoRotating());
        Send(MainWindow::ID_AUTO_ROTATE); // hold the wedge still for the pixel checks
        PasteAnsweringYes();
        expectPicture();
        EXPECT_TRUE(m_frame->GetCanvas()->IsModified());

        Send(MainWindow::ID_AUTO_ROTATE);
        PasteAnsweringYes();
        EXPECT_TRUE(m_frame->IsAutoRotating());
        Send(MainWindow::ID_AUTO_ROTATE);
    }
}

TEST_F(Clipboard, NoUsablePictureLeavesTheDrawingAlone)
{
    const std::string notPng = m_dir.File("not.png");
    std::ofstream(notPng, std::ios::binary) << "\x89PNG\r\n\x1a\n but nothing after the signature";
    const std::string empty = m_dir.File("empty.png");
    std::ofstream(empty, std::ios::binary).flush();

    const struct
    {
        const char* name;
        std::function<std::unique_ptr<OutsideProgram>()> offer;
    } cases[] = {
        {"text only",
         []
         {
             PutText("just words");
             return std::unique_ptr<OutsideProgram>();
         }},
        {"image/png announced, undecodable data delivered", [&] { return OfferAsPng(notPng); }},
        {"image/png announced, nothing delivered", [&] { return OfferAsPng(empty); }},
    };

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
            ASSERT_TRUE(test::WaitFor(ClipboardOffersBitmap, ProgramTimeoutMs));
        }

        PasteAnsweringYes();
        test::Pump(120);

        EXPECT_TRUE(m_frame->GetCanvas()->IsModified());
        EXPECT_EQ(FirstDifference(CanvasImage(), canvasBefore), "") << "the drawing changed";
        EXPECT_EQ(FirstDifference(ScopeImage(), scopeBefore), "") << "the kaleidoscope changed";
    }
}

} // namespace
