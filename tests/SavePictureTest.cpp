// SPDX-License-Identifier: GPL-3.0-or-later
// Save Canvas and Save Scope: real PNG files read back, and saves that fail
// half-way leaving the file they would have replaced untouched.

#include "LogCapture.h"
#include "MainWindowTest.h"
#include "PictureFileDialogExpectation.h"
#include "scope/Scope.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const std::string PngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr unsigned BorderArgb = 0xFF20C040;
const wxColour Border(0x20, 0xC0, 0x40);

class SavePicture : public test::MainWindowTest
{
protected:
    void Save(int id, const std::string& path, test::SeenFileDialog* seen = nullptr,
              int answer = wxID_OK)
    {
        wxTEST_DIALOG(SendCommand(id), wxExpectModal<PictureFileDialog>(path, answer, seen));
    }

    void DrawStroke() { test::DrawStroke(Frame(), wxPoint(150, 40), wxPoint(170, 140)); }

    test::TempDir m_dir;
};

TEST_F(SavePicture, CanvasAndScopeRoundTripAsPng)
{
    DrawStroke();
    Frame()->GetScope()->SetBorderColor(BorderArgb);

    const struct
    {
        const char* name;
        int command;
        const char* file;
        std::function<wxImage()> expected;
    } cases[] = {
        // No veil, no border: the canvas image itself.
        {"Save Canvas", MainWindow::ID_SAVE_CANVAS, "canvas.png", [this] { return CanvasImage(); }},
        // PNG data whatever the name says.
        {"Save Scope", MainWindow::ID_SAVE_SCOPE, "scope.jpg",
         [this] {
             wxBitmap view(300, 300, -1);
             Frame()->GetScope()->RenderTo(view);
             return test::ImageOf(view);
         }},
    };

    test::SeenFileDialog seen;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.File(c.file);
        // An older file of that name is replaced whole (the dialog has asked).
        std::ofstream(path, std::ios::binary) << std::string(100000, 'x');
        Save(c.command, path, &seen);

        const std::string bytes = test::ReadBytes(path);
        ASSERT_GE(bytes.size(), PngSignature.size());
        EXPECT_EQ(bytes.substr(0, PngSignature.size()), PngSignature);
        wxImage written;
        ASSERT_TRUE(written.LoadFile(path, wxBITMAP_TYPE_PNG));
        EXPECT_EQ(written.GetSize(), wxSize(300, 300));
        EXPECT_TRUE(test::ImagesMatch(written, c.expected()));
        // Saving is not the end of the drawing's life: it still counts as
        // modified.
        EXPECT_TRUE(Frame()->GetCanvas()->IsModified());
    }

    const wxImage scope = wxImage(m_dir.File("scope.jpg"), wxBITMAP_TYPE_PNG);
    EXPECT_EQ(test::PixelAt(scope, 0, 0), Border);
    EXPECT_EQ(test::PixelAt(scope, 299, 299), Border);
    // The canvas file has no border: its corners are the white background.
    const wxImage canvas = wxImage(m_dir.File("canvas.png"), wxBITMAP_TYPE_PNG);
    EXPECT_EQ(test::PixelAt(canvas, 0, 0), *wxWHITE);

    EXPECT_EQ(seen.title, "Save...");
    EXPECT_EQ(seen.wildcard, "PNG files (*.png)|*.png");
    EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR),
              wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
}

TEST_F(SavePicture, CancelWritesNothingAndStopsAutoRotation)
{
    SendCommand(MainWindow::ID_AUTO_ROTATE);
    ASSERT_TRUE(Frame()->IsAutoRotating());
    const std::string path = m_dir.File("never.png");
    Save(MainWindow::ID_SAVE_SCOPE, path, nullptr, wxID_CANCEL);
    EXPECT_FALSE(Frame()->IsAutoRotating());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SavePicture, ControlSSavesTheCanvas)
{
    const std::string path = m_dir.File("keys.png");
    Frame()->GetCanvas()->SetFocus();
    wxTEST_DIALOG(
        {
            wxUIActionSimulator keys;
            keys.Char('s', wxMOD_CONTROL);
            test::WaitFor([&] { return std::filesystem::exists(path); });
        },
        wxExpectModal<PictureFileDialog>(path));
    wxImage written;
    ASSERT_TRUE(written.LoadFile(path, wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(test::ImagesMatch(written, CanvasImage()));
}

// Makes the file system refuse writes while it lives.
class WriteRefusal
{
public:
    virtual ~WriteRefusal() = default;
};

// The folder is read-only. Root ignores permission bits, so the test then
// also drops its file system identity to an ordinary user's for the duration.
class ReadOnlyFolder : public WriteRefusal
{
public:
    explicit ReadOnlyFolder(const std::string& dir) : m_dir(dir)
    {
        chmod(m_dir.c_str(), 0555);
        if (geteuid() == 0)
            setfsuid(NobodyId);
    }
    ~ReadOnlyFolder() override
    {
        if (geteuid() == 0)
            setfsuid(0);
        chmod(m_dir.c_str(), 0755);
    }

private:
    static constexpr uid_t NobodyId = 65534;
    std::string m_dir;
};

// A disk that fills up after a few bytes: writes beyond the limit fail.
class FullDisk : public WriteRefusal
{
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = SpaceLeft;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() override
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    static constexpr rlim_t SpaceLeft = 64;
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(SavePicture, FailedSaveLeavesTheOldFileAsItWas)
{
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<WriteRefusal>(const std::string& dir)> refuse;
        // Why the save failed, as the user is told.
        const char* reason;
    } cases[] = {
        {"read-only folder",
         [](const std::string& dir) { return std::make_unique<ReadOnlyFolder>(dir); },
         "you do not have permission to write in that folder"},
        {"full disk", [](const std::string&) { return std::make_unique<FullDisk>(); },
         "there is not enough room on the disk"},
    };

    // The old file is a real picture, larger than the space left on the full
    // disk, so that writing over it in place would change it.
    wxImage old(200, 100);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 100; ++y)
            old.SetRGB(x, y, x, y * 2, (x * y) & 0xFF);

    DrawStroke();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.File("picture.png");
        ASSERT_TRUE(old.SaveFile(path, wxBITMAP_TYPE_PNG));
        const std::string before = test::ReadBytes(path);

        for (int command : {MainWindow::ID_SAVE_CANVAS, MainWindow::ID_SAVE_SCOPE})
        {
            // The disk refuses from the moment the user has chosen the file.
            std::unique_ptr<WriteRefusal> refusal;
            test::LogCapture log;
            wxTEST_DIALOG(SendCommand(command),
                          wxExpectModal<PictureFileDialog>(
                              path, wxID_OK, nullptr, [&] { refusal = c.refuse(dir.Path()); }));
            refusal.reset();
            ASSERT_EQ(log.Errors().size(), 1u) << log.AllErrors();
            EXPECT_EQ(log.Errors()[0], "Could not save \"" + path + "\": " + c.reason + ".");
        }

        EXPECT_TRUE(test::ReadBytes(path) == before) << "the old file changed";
        EXPECT_EQ(test::Listing(dir.Path()), std::vector<std::string>{"picture.png"})
            << "a temporary file was left behind";
    }
}

// Saving onto a symbolic link replaces the picture the link points to, and
// the link stays a link; also through a chain of links and a relative link.
TEST_F(SavePicture, SaveThroughSymbolicLinkWritesTheFileItPointsTo)
{
    namespace fs = std::filesystem;
    const struct
    {
        const char* name;
        // Links made from the saved name, in order, each pointing to the
        // next; the last points to the real file.
        std::vector<std::string> links;
        bool relative;
    } cases[] = {
        {"absolute link", {"link.png"}, false},
        {"relative link into a sub-folder", {"link.png"}, true},
        {"chain of two links", {"link.png", "middle.png"}, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        fs::create_directory(dir.File("pictures"));
        const std::string real = dir.File("pictures/real.png");
        std::ofstream(real, std::ios::binary) << "old picture";
        chmod(real.c_str(), 0640);
        std::string next = c.relative ? "pictures/real.png" : real;
        for (auto link = c.links.rbegin(); link != c.links.rend(); ++link)
        {
            fs::create_symlink(next, dir.File(*link));
            next = dir.File(*link);
        }
        const std::string saved = dir.File(c.links.front());

        Save(MainWindow::ID_SAVE_CANVAS, saved);

        for (const auto& link : c.links)
            EXPECT_TRUE(fs::is_symlink(dir.File(link))) << link << " is no longer a link";
        wxImage written;
        ASSERT_TRUE(written.LoadFile(real, wxBITMAP_TYPE_PNG)) << "the real file was not written";
        EXPECT_TRUE(test::ImagesMatch(written, CanvasImage()));
        EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(test::Listing(dir.File("pictures")), std::vector<std::string>{"real.png"})
            << "a temporary file was left behind";
    }
}

} // namespace
