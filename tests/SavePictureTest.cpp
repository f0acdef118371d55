// SPDX-License-Identifier: GPL-3.0-or-later
// Save Canvas and Save Scope: real files of the type their names ask for,
// read back, and saves that fail half-way leaving the file they would have
// replaced untouched.

#include "LogCapture.h"
#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"
#include "PictureFileDialogExpectation.h"
#include "animation/AnimationFile.h"
#include "files/PictureFile.h"
#include "kaleidoscope/Scope.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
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

// The mean difference per channel of two pictures of one size.
double MeanDifference(const wxImage& a, const wxImage& b)
{
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    const size_t n = size_t(a.GetWidth()) * a.GetHeight() * 3;
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += std::abs(int(p[i]) - int(q[i]));
    return sum / double(n);
}

// Every file holds what its name says: the type is chosen by the extension,
// in any case; a name without one is saved as PNG; a name that asks for a
// type the save does not write is refused with a message naming the types
// it writes, and the dialog comes back.
TEST_F(SavePicture, FileTypeFollowsTheName)
{
    DrawStroke();
    Frame()->GetDocument().SetBorderColor(BorderArgb);
    const auto canvas = [this] { return CanvasImage(); };
    const auto view = [this] {
        wxBitmap bitmap(300, 300, -1);
        Frame()->GetScope()->RenderTo(bitmap);
        return test::ImageOf(bitmap);
    };
    const std::string Jpeg("\xFF\xD8\xFF", 3), Bmp("BM");
    const char* const Pictures = "PNG (.png), JPEG (.jpg, .jpeg) or BMP (.bmp)";
    const char* const Animations = "GIF (.gif) or WebP (.webp)";

    const struct
    {
        int command;
        const char* typed;
        // The file written, or nullptr when the name is refused.
        const char* written;
        // The signature its bytes start with, or the types a refusal names.
        std::string expected;
        std::function<wxImage()> picture;
        // Mean difference per channel the file's type may bring.
        double tolerance;
    } cases[] = {
        {MainWindow::ID_SAVE_CANVAS, "a.png", "a.png", PngSignature, canvas, 0},
        {MainWindow::ID_SAVE_SCOPE, "a.png", "a.png", PngSignature, view, 0},
        {MainWindow::ID_SAVE_CANVAS, "a.JPG", "a.JPG", Jpeg, canvas, 3},
        {MainWindow::ID_SAVE_SCOPE, "a.jpeg", "a.jpeg", Jpeg, view, 3},
        {MainWindow::ID_SAVE_CANVAS, "a.bmp", "a.bmp", Bmp, canvas, 0},
        {MainWindow::ID_SAVE_SCOPE, "a.BMP", "a.BMP", Bmp, view, 0},
        {MainWindow::ID_SAVE_CANVAS, "a", "a.png", PngSignature, canvas, 0},
        {MainWindow::ID_SAVE_SCOPE, "a", "a.png", PngSignature, view, 0},
        {MainWindow::ID_SAVE_CANVAS, "a.tiff", nullptr, Pictures, {}, 0},
        {MainWindow::ID_SAVE_SCOPE, "a.gif", nullptr, Pictures, {}, 0},
        {MainWindow::ID_SAVE_CANVAS, "a.png.txt", nullptr, Pictures, {}, 0},
        {MainWindow::ID_SAVE_ANIMATION, "x.png", nullptr, Animations, {}, 0},
        {MainWindow::ID_SAVE_ANIMATION, "x.jpg", nullptr, Animations, {}, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.typed) + (c.command == MainWindow::ID_SAVE_CANVAS ? ", canvas"
                                             : c.command == MainWindow::ID_SAVE_SCOPE
                                                 ? ", scope"
                                                 : ", animation"));
        test::TempDir dir;
        const std::string typed = dir.File(c.typed);
        test::SeenFileDialog seen;
        if (c.written)
        {
            Save(c.command, typed, &seen);
            EXPECT_EQ(test::Listing(dir.Path()), std::vector<std::string>{c.written});
            const std::string bytes = test::ReadBytes(dir.File(c.written));
            EXPECT_EQ(bytes.substr(0, c.expected.size()), c.expected) << "not the type named";
            // Read back the way Open reads.
            const wxBitmap read = PictureFile::Load(dir.File(c.written), wxSize(300, 300));
            ASSERT_TRUE(read.IsOk());
            const wxImage expected = c.picture();
            ASSERT_EQ(read.GetSize(), expected.GetSize());
            EXPECT_LE(MeanDifference(test::ImageOf(read), expected), c.tolerance);
            if (c.tolerance == 0)
            {
                EXPECT_TRUE(test::ImagesMatch(test::ImageOf(read), expected));
            }
            EXPECT_TRUE(test::Near(test::PixelAt(test::ImageOf(read), 0, 0),
                                   test::PixelAt(expected, 0, 0), 4));
        }
        else
        {
            test::Asked asked;
            wxTEST_DIALOG(SendCommand(c.command),
                          wxExpectModal<PictureFileDialog>(typed, wxID_OK, &seen),
                          test::ExpectMessageBox(wxID_OK, &asked),
                          wxExpectModal<PictureFileDialog>(typed, wxID_CANCEL, &seen));
            EXPECT_EQ(seen.shown, 2) << "the dialog did not come back";
            EXPECT_EQ(asked.count, 1);
            EXPECT_EQ(asked.message,
                      wxString::Format("Mandoro cannot save a file named \"%s\".", c.typed));
            EXPECT_NE(asked.detail.find(c.expected), wxString::npos) << asked.detail;
            EXPECT_EQ(asked.caption, seen.title) << "the message is titled as its dialog";
            EXPECT_EQ(test::Listing(dir.Path()), std::vector<std::string>{});
        }
        // Saving is not the end of the drawing's life: it still counts as
        // modified.
        EXPECT_TRUE(Frame()->GetDocument().IsModified());
    }
}

// The dialog offers the types Save Canvas and Save Scope write, PNG first,
// and asks before replacing a file, also one named by the extension it adds.
TEST_F(SavePicture, DialogOffersTheTypesAndAsksBeforeReplacing)
{
    test::SeenFileDialog seen;
    test::Asked asked;
    const std::string path = m_dir.File("a.png");
    std::ofstream(path, std::ios::binary) << std::string(100000, 'x');
    wxTEST_DIALOG(SendCommand(MainWindow::ID_SAVE_CANVAS),
                  wxExpectModal<PictureFileDialog>(m_dir.File("a"), wxID_OK, &seen),
                  test::ExpectMessageBox(wxID_YES, &asked));

    EXPECT_EQ(asked.message, "A file named \"a.png\" already exists. Do you want to replace it?");
    wxImage written;
    ASSERT_TRUE(written.LoadFile(path, wxBITMAP_TYPE_PNG)) << "not replaced by a picture";
    EXPECT_TRUE(test::ImagesMatch(written, CanvasImage()));
    // The canvas file has no border: its corners are the white background.
    EXPECT_EQ(test::PixelAt(written, 0, 0), *wxWHITE);

    EXPECT_EQ(seen.title, "Save...");
    EXPECT_EQ(seen.wildcard, "PNG files (*.png)|*.png;*.PNG|"
                             "JPEG files (*.jpg;*.jpeg)|*.jpg;*.jpeg;*.JPG;*.JPEG|"
                             "BMP files (*.bmp)|*.bmp;*.BMP");
    EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR),
              wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
}

// Called without the dialog, the writers refuse a name of another type too,
// and say which types they write.
TEST_F(SavePicture, WritersRefuseOtherNames)
{
    const wxBitmap picture(20, 20, 24);
    int framesMade = 0;
    const auto makeFrame = [&](int) {
        ++framesMade;
        return wxImage(20, 20);
    };
    const struct
    {
        const char* name;
        std::function<bool(const std::string&)> save;
        const char* path;
        const char* error;
    } cases[] = {
        {"picture, TIFF", [&](const std::string& p) { return PictureFile::Save(picture, p); },
         "a.tiff", "pictures are saved as PNG (.png), JPEG (.jpg, .jpeg) or BMP (.bmp) files"},
        {"picture, no extension",
         [&](const std::string& p) { return PictureFile::Save(picture, p); }, "a",
         "pictures are saved as PNG (.png), JPEG (.jpg, .jpeg) or BMP (.bmp) files"},
        {"animation, PNG",
         [&](const std::string& p) {
             return AnimationFile::Save(p, makeFrame, [](int) { return true; }) ==
                    AnimationFile::Result::Saved;
         },
         "x.png", "animations are saved as GIF (.gif) or WebP (.webp) files"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.File(c.path);
        test::LogCapture log;
        EXPECT_FALSE(c.save(path));
        ASSERT_EQ(log.Errors().size(), 1u) << log.AllErrors();
        EXPECT_EQ(log.Errors()[0], "Could not save \"" + path + "\": " + c.error + ".");
        EXPECT_EQ(test::Listing(dir.Path()), std::vector<std::string>{});
    }
    EXPECT_EQ(framesMade, 0) << "frames were made for a name that is refused";
}

TEST_F(SavePicture, CancelWritesNothingAndStopsAutoRotation)
{
    SendCommand(MainWindow::ID_AUTO_ROTATE);
    ASSERT_TRUE(Frame()->GetAutoRotation().IsRunning());
    const std::string path = m_dir.File("never.png");
    Save(MainWindow::ID_SAVE_SCOPE, path, nullptr, wxID_CANCEL);
    EXPECT_FALSE(Frame()->GetAutoRotation().IsRunning());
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
    test::FullDisk m_full;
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
