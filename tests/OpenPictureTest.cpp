// SPDX-License-Identifier: GPL-3.0-or-later
// Open: real picture files of every format read into the real window, and
// files that cannot be decoded leaving the drawing alone.

#include "LogCapture.h"
#include "MainWindowTest.h"
#include "PictureFileDialogExpectation.h"
#include "TestPictures.h"
#include "decoding/client/DecodeProgress.h"
#include "drawing/BackgroundPicture.h"
#include "drawing/Drawing.h"
#include "export/KaleidoscopeExport.h"
#include "graphics/Image.h"
#include "kaleidoscope/ScopeSettings.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/palette.h>
#include <wx/quantize.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
const wxColour Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), Yellow(255, 255, 0);
const wxColour Cyan(0, 255, 255), Magenta(255, 0, 255), Olive(10, 200, 30);

// Corners of the canvas, one point well inside each quadrant.
const wxPoint TopLeft(75, 75), TopRight(225, 75), BottomLeft(75, 225), BottomRight(225, 225);

// Inside the wedge at rotation 0 (straight up, turning clockwise), where the
// kaleidoscope shows the canvas as it is.
const wxPoint InWedge(160, 40);

void Fill(wxImage& image, const wxRect& r, const wxColour& c)
{
    image.SetRGB(r, c.Red(), c.Green(), c.Blue());
}

wxImage Quadrants(int size)
{
    wxImage image(size, size);
    const int h = size / 2;
    Fill(image, wxRect(0, 0, h, h), Red);
    Fill(image, wxRect(h, 0, size - h, h), Green);
    Fill(image, wxRect(0, h, h, size - h), Blue);
    Fill(image, wxRect(h, h, size - h, size - h), Yellow);
    return image;
}

// Three bands across, a different set of colours in the lower half: shows
// both the horizontal squeeze and the vertical stretch.
wxImage Bands400x200()
{
    wxImage image(400, 200);
    const wxColour top[] = {Red, Green, Blue};
    const wxColour bottom[] = {Cyan, Magenta, Yellow};
    const int x0[] = {0, 100, 200}, widths[] = {100, 100, 200};
    for (int i = 0; i < 3; ++i)
    {
        Fill(image, wxRect(x0[i], 0, widths[i], 100), top[i]);
        Fill(image, wxRect(x0[i], 100, widths[i], 100), bottom[i]);
    }
    return image;
}

struct Expected
{
    wxPoint at;
    wxColour color;
};

const std::vector<Expected> QuadrantPoints = {
    {TopLeft, Red}, {TopRight, Green}, {BottomLeft, Blue}, {BottomRight, Yellow}};

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class OpenPicture : public test::MainWindowTest
{
protected:
    // Open through the menu, answering Yes to the discard question when the
    // canvas is modified.
    void Open(const std::string& path, test::SeenFileDialog* seen = nullptr)
    {
        // A large picture on a busy machine can take longer to read than the
        // progress window waits for; it closes by itself once the picture is in.
        if (Frame()->GetDocument().IsModified())
        {
            wxTEST_DIALOG(SendCommand(wxID_OPEN), wxExpectModal<wxMessageDialog>(wxYES),
                          wxExpectModal<PictureFileDialog>(path, wxID_OK, seen),
                          wxExpectDismissableModal<DecodeProgress>(wxID_OK).Optional());
        }
        else
        {
            wxTEST_DIALOG(SendCommand(wxID_OPEN),
                          wxExpectModal<PictureFileDialog>(path, wxID_OK, seen),
                          wxExpectDismissableModal<DecodeProgress>(wxID_OK).Optional());
        }
    }

    void DrawStroke() { test::DrawStroke(Frame(), wxPoint(150, 60), wxPoint(200, 120)); }

    test::TempDir m_dir;
};

struct PictureCase
{
    const char* name;
    std::function<wxImage()> make;
    wxBitmapType type;
    const char* file;
    int tolerance;
    std::vector<Expected> expected;
};

TEST_F(OpenPicture, EveryFormatAndSizeFillsTheCanvas)
{
    const std::vector<PictureCase> cases = {
        {"PNG 600x600", [] { return Quadrants(600); }, wxBITMAP_TYPE_PNG, "big.png", 2,
         QuadrantPoints},
        {"BMP 400x200",
         Bands400x200,
         wxBITMAP_TYPE_BMP,
         "wide.bmp",
         2,
         {{wxPoint(37, 75), Red},
          {wxPoint(112, 75), Green},
          {wxPoint(225, 75), Blue},
          {wxPoint(37, 225), Cyan},
          {wxPoint(112, 225), Magenta},
          {wxPoint(225, 225), Yellow}}},
        // The quantiser keeps colours to a few levels.
        {"GIF 600x600", [] { return test::Paletted(Quadrants(600)); }, wxBITMAP_TYPE_GIF, "big.gif",
         8, QuadrantPoints},
        // JPEG is lossy; the points lie far from the colour edges.
        {"JPEG 600x600", [] { return Quadrants(600); }, wxBITMAP_TYPE_JPEG, "big.jpg", 24,
         QuadrantPoints},
        {"PNG 1x1",
         [] {
             wxImage one(1, 1);
             Fill(one, wxRect(0, 0, 1, 1), Olive);
             return one;
         },
         wxBITMAP_TYPE_PNG,
         "dot.png",
         2,
         {{wxPoint(0, 0), Olive}, {wxPoint(299, 299), Olive}, {wxPoint(150, 150), Olive}}},
        {"PNG named .bmp", [] { return Quadrants(300); }, wxBITMAP_TYPE_PNG, "png-inside.bmp", 2,
         QuadrantPoints},
    };

    DrawStroke();
    test::SeenFileDialog seen;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.File(c.file);
        ASSERT_TRUE(c.make().SaveFile(path, c.type));

        // Every case but the first starts from a canvas that counts as modified,
        // as after drawing, so the question is asked each time.
        Frame()->GetDocument().SetModified(true);
        Open(path, &seen);

        EXPECT_FALSE(Frame()->GetDocument().IsModified());
        const wxImage canvas = CanvasImage();
        ASSERT_EQ(canvas.GetSize(), wxSize(300, 300));
        for (const auto& e : c.expected)
        {
            const wxColour got = test::PixelAt(canvas, e.at.x, e.at.y);
            EXPECT_TRUE(test::Near(got, e.color, c.tolerance))
                << "at (" << e.at.x << ", " << e.at.y << "): " << test::Describe(got)
                << " instead of " << test::Describe(e.color);
        }
        // The kaleidoscope has been rebuilt from the new picture already.
        const wxColour inWedge = test::PixelAt(canvas, InWedge.x, InWedge.y);
        const wxColour shown = test::PixelAt(ScopeImage(), InWedge.x, InWedge.y);
        EXPECT_TRUE(test::Near(shown, inWedge, c.tolerance))
            << "kaleidoscope shows " << test::Describe(shown) << ", canvas "
            << test::Describe(inWedge);
    }

    EXPECT_EQ(seen.shown, int(cases.size()));
    EXPECT_EQ(seen.title, "Open...");
    EXPECT_TRUE(
        seen.wildcard.StartsWith("All supported files (*.ora;*.bmp;*.gif;*.jpg;*.jpeg;*.png)|"))
        << seen.wildcard;
    EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_SAVE | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR),
              wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
}

// Pictures once shown wrong or refused fill the canvas with their
// reference's pixels, stretched the toolkit's way.
TEST_F(OpenPicture, ValidPicturesShowTheirReferencePixels)
{
    for (const auto& v : test::ValidPictures())
    {
        SCOPED_TRACE(v.fault);
        const wxImage reference = test::ReferenceImage(v.file);
        ASSERT_TRUE(reference.IsOk());
        DrawStroke();
        test::LogCapture log;
        Open(test::PicturePath(v.file));
        EXPECT_EQ(log.AllErrors(), "");
        EXPECT_TRUE(test::ImagesMatch(CanvasImage(), reference.Scale(300, 300), v.tolerance));
    }
}

// Pixels whose right-hand neighbour differs by over a quarter of the green
// range: the fine detail of the picture, where it survived.
int SharpEdges(const graphics::Image& image)
{
    int edges = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x + 1 < image.Width(); ++x)
        {
            const int a = int(image.Row(y)[x] >> 8 & 0xFF),
                      b = int(image.Row(y)[x + 1] >> 8 & 0xFF);
            edges += std::abs(a - b) > 64;
        }
    return edges;
}

// A picture of more pixels than the canvas is exported at 2400 from those
// pixels, not from the 300 on the canvas: its checks of four pixels, of which
// the canvas keeps a single colour, are still there (turned into the slices,
// which finer checks would not survive).
TEST_F(OpenPicture, LargePictureExportsWithItsOwnDetail)
{
    constexpr int Large = 2400;
    wxImage checks(Large, Large);
    unsigned char* rgb = checks.GetData();
    for (int y = 0; y < Large; ++y)
        for (int x = 0; x < Large; ++x, rgb += 3)
            rgb[0] = rgb[1] = rgb[2] = (x / 4 + y / 4) % 2 ? 255 : 20;
    const std::string path = m_dir.File("checks.png");
    ASSERT_TRUE(checks.SaveFile(path, wxBITMAP_TYPE_PNG));
    Open(path);
    const Drawing& drawing = Frame()->GetDrawing();
    ASSERT_TRUE(drawing.HasPicture());
    // On the canvas, as ever: the picture stretched to 300, one colour.
    const wxImage canvas = CanvasImage();
    EXPECT_EQ(canvas.GetRed(150, 150), canvas.GetRed(151, 150));

    const ScopeSettings settings(8, 270);
    const int sharp = SharpEdges(KaleidoscopeExport::Render(drawing, settings, Large, false));
    // The same drawing with the canvas's picture alone, as it was exported
    // before.
    Drawing small(drawing.Size());
    small.SetPicture(BackgroundPicture(CanvasImage(), drawing.GetBackgroundColor(), 300));
    const int blurred = SharpEdges(KaleidoscopeExport::Render(small, settings, Large, false));
    EXPECT_GT(sharp, Large * Large / 20);
    EXPECT_GT(sharp, 20 * blurred);
}

TEST_F(OpenPicture, UndecodableFileKeepsTheDrawingAndSaysWhy)
{
    const std::string good = m_dir.File("good.png");
    ASSERT_TRUE(Quadrants(64).SaveFile(good, wxBITMAP_TYPE_PNG));
    const std::string png = test::ReadBytes(good);
    ASSERT_GT(png.size(), 100u);

    const std::string damaged = "the picture is damaged or incomplete";
    const std::string notAPicture = "it is not a BMP, GIF, JPEG or PNG picture";
    struct Case
    {
        std::string name;
        std::string path;
        // Written to path unless the file is one of the regression pictures.
        std::string bytes;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"corrupt PNG", m_dir.File("corrupt.png"),
         png.substr(0, 16) + std::string(png.size() - 16, '\x5a'), damaged},
        {"truncated PNG", m_dir.File("truncated.png"), png.substr(0, png.size() / 2), damaged},
        {"empty file", m_dir.File("empty.bmp"), "", notAPicture},
        {"not a picture", m_dir.File("notes.jpg"), "These are notes, not a picture.\n",
         notAPicture},
        {"a file that went away", m_dir.File("gone.png"), "", "the file does not exist"},
    };
    for (const auto& r : test::RegressionPictures())
        cases.push_back({r.fault, test::PicturePath(r.file), "", r.reason});

    DrawStroke();
    const wxImage canvasBefore = CanvasImage();
    const wxImage scopeBefore = ScopeImage();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.path.rfind(m_dir.Path(), 0) == 0)
            WriteBytes(c.path, c.bytes);
        if (c.name == "a file that went away")
            std::remove(c.path.c_str());

        test::LogCapture log;
        Open(c.path);
        ASSERT_TRUE(test::WaitFor([&] { return !log.Errors().empty(); })) << "nothing reported";

        ASSERT_EQ(log.Errors().size(), 1u) << log.AllErrors();
        EXPECT_EQ(log.Errors()[0], "Cannot open \"" + c.path + "\": " + c.reason + ".");
        EXPECT_TRUE(Frame()->GetDocument().IsModified());
        EXPECT_TRUE(CanvasImage().IsOk());
        EXPECT_TRUE(test::ImagesMatch(CanvasImage(), canvasBefore)) << "the drawing changed";
        EXPECT_TRUE(test::ImagesMatch(ScopeImage(), scopeBefore)) << "the kaleidoscope changed";
    }
}

// GTK's file chooser tells upper from lower case in its patterns; the filter
// shown first must still show every picture by its usual names.
TEST_F(OpenPicture, FirstFilterShowsEveryUsualPictureName)
{
    PictureFileDialog dialog(Frame(), PictureFileDialog::ForOpen);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.GetHandle());
    ASSERT_TRUE(chooser);
    GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
    ASSERT_TRUE(filter);
    EXPECT_STREQ(gtk_file_filter_get_name(filter),
                 "All supported files (*.ora;*.bmp;*.gif;*.jpg;*.jpeg;*.png)");

    const struct
    {
        const char* name;
        bool shown;
    } cases[] = {
        {"photo.jpeg", true}, {"photo.jpg", true}, {"PHOTO.JPG", true},  {"PHOTO.JPEG", true},
        {"scan.bmp", true},   {"SCAN.BMP", true},  {"anim.gif", true},   {"ANIM.GIF", true},
        {"shot.png", true},   {"SHOT.PNG", true},  {"notes.txt", false}, {"photo.jpeg.txt", false},
        {"mine.ora", true},   {"MINE.ORA", true},
    };
    for (const auto& c : cases)
    {
        GtkFileFilterInfo info = {};
        info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
        info.display_name = c.name;
        EXPECT_EQ(bool(gtk_file_filter_filter(filter, &info)), c.shown) << c.name;
    }
}

TEST_F(OpenPicture, CancelledOrRefusedOpenOnlyStopsAutoRotation)
{
    const std::string path = m_dir.File("p.png");
    ASSERT_TRUE(Quadrants(300).SaveFile(path, wxBITMAP_TYPE_PNG));
    DrawStroke();
    const wxImage before = CanvasImage();

    SendCommand(MainWindow::ID_AUTO_ROTATE);
    ASSERT_TRUE(Frame()->GetAutoRotation().IsRunning());
    wxTEST_DIALOG(SendCommand(wxID_OPEN), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_FALSE(Frame()->GetAutoRotation().IsRunning());

    SendCommand(MainWindow::ID_AUTO_ROTATE);
    wxTEST_DIALOG(SendCommand(wxID_OPEN), wxExpectModal<wxMessageDialog>(wxYES),
                  wxExpectModal<PictureFileDialog>(path, wxID_CANCEL));
    EXPECT_FALSE(Frame()->GetAutoRotation().IsRunning());
    test::Pump(150);
    EXPECT_FALSE(Frame()->GetAutoRotation().IsRunning());

    EXPECT_TRUE(Frame()->GetDocument().IsModified());
    const wxImage after = CanvasImage();
    EXPECT_TRUE(test::ImagesMatch(before, after));
}

} // namespace
