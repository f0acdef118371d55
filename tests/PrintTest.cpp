// SPDX-License-Identifier: GPL-3.0-or-later
// Printing: the page layout on a real memory DC as the preview draws it, the
// printed page through GTK's own print operation to PDF and SVG files, the
// bicubic resampling against a reference computed here, and the real preview
// frame made with no printer installed.

#include "RealDialogs.h"
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "drawing/Drawing.h"
#include "export/KaleidoscopeExport.h"
#include "graphics/BicubicResampler.h"
#include "graphics/Image.h"
#include "printing/PagePrintout.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/gtk/print.h>
#include <wx/image.h>
#include <wx/print.h>
#include <wx/prntbase.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <unistd.h>

namespace
{
const wxColour Ink(200, 40, 90);

// The Catmull-Rom kernel, written out for the reference.
double CatmullRom(double x)
{
    x = std::fabs(x);
    if (x < 1)
        return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2)
        return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

// Reference resampling: every output pixel straight from the 2-D sum over the
// source, pixel centres matched, edges repeated, the kernel widened when
// shrinking.
wxImage ReferenceResample(const wxImage& source, int width, int height)
{
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const double rx = double(sw) / width, ry = double(sh) / height;
    const double wx = std::max(1.0, rx), wy = std::max(1.0, ry);
    wxImage out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double cx = (x + 0.5) * rx - 0.5, cy = (y + 0.5) * ry - 0.5;
            double sum[3] = {0, 0, 0}, weights = 0;
            for (int j = int(std::floor(cy - 2 * wy)); j <= int(std::ceil(cy + 2 * wy)); ++j)
                for (int i = int(std::floor(cx - 2 * wx)); i <= int(std::ceil(cx + 2 * wx)); ++i)
                {
                    const double w = CatmullRom((i - cx) / wx) * CatmullRom((j - cy) / wy);
                    const int si = std::clamp(i, 0, sw - 1), sj = std::clamp(j, 0, sh - 1);
                    sum[0] += w * source.GetRed(si, sj);
                    sum[1] += w * source.GetGreen(si, sj);
                    sum[2] += w * source.GetBlue(si, sj);
                    weights += w;
                }
            unsigned char c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = (unsigned char)std::clamp(std::lround(sum[k] / weights), 0L, 255L);
            out.SetRGB(x, y, c[0], c[1], c[2]);
        }
    return out;
}

// Hard edges and a gradient: where cubic and linear interpolation part.
wxImage Pattern(int w, int h)
{
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const bool dark = (x / 2 + y / 2) % 2 == 0;
            image.SetRGB(x, y, dark ? 10 : 245, (x * 255) / std::max(1, w - 1),
                         (y * 97 + x * 31) % 256);
        }
    return image;
}

wxImage FromResampler(const graphics::Image& image)
{
    wxImage out(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
        {
            const std::uint32_t p = image.Row(y)[x];
            out.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    return out;
}

TEST(BicubicResampling, MatchesTheDirectFormula)
{
    const struct
    {
        const char* name;
        wxSize from, to;
    } cases[] = {
        {"enlarge", {6, 5}, {17, 13}},
        {"enlarge one axis, shrink the other", {8, 8}, {20, 3}},
        {"shrink", {12, 10}, {5, 4}},
        {"same size", {7, 7}, {7, 7}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxImage source = Pattern(c.from.x, c.from.y);
        const wxImage expected = ReferenceResample(source, c.to.x, c.to.y);
        const wxImage got = FromResampler(graphics::BicubicResampler::Resample(
            graphics::Image::FromBitmap(wxBitmap(source)), c.to.x, c.to.y));
        ASSERT_EQ(got.GetSize(), c.to);
        EXPECT_TRUE(test::ImagesMatch(got, expected, 1));
    }
}

TEST(BicubicResampling, ResizeBitmapGoesThroughIt)
{
    const wxImage source = Pattern(6, 5);
    wxBitmap bitmap(source);
    ResizeBitmap(bitmap, 23, 19);
    ASSERT_EQ(bitmap.GetSize(), wxSize(23, 19));
    EXPECT_TRUE(test::ImagesMatch(test::ImageOf(bitmap), ReferenceResample(source, 23, 19), 1));
}

struct PageCase
{
    const char* name;
    wxSize screenPpi, printerPpi, page, dc;
    wxRect picture;
};

// The box of pixels that are not white.
wxRect Inked(const wxImage& page)
{
    int left = page.GetWidth(), top = page.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            if (test::PixelAt(page, x, y) != *wxWHITE)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? wxRect() : wxRect(left, top, right - left + 1, bottom - top + 1);
}

wxImage PrintOn(PagePrintout& printout, const PageCase& c, bool* printed)
{
    wxBitmap paper(c.dc.x, c.dc.y, 24);
    {
        wxMemoryDC dc(paper);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        printout.SetDC(&dc);
        printout.SetPPIScreen(c.screenPpi.x, c.screenPpi.y);
        printout.SetPPIPrinter(c.printerPpi.x, c.printerPpi.y);
        printout.SetPageSizePixels(c.page.x, c.page.y);
        *printed = printout.OnPrintPage(1);
        printout.SetDC(nullptr);
    }
    return test::ImageOf(paper);
}

TEST(PagePrintout, PictureAtScreenSizeCentredOnThePage)
{
    const PageCase cases[] = {
        // 300 pixels at 96 dpi are 3.125 inches: 1875 pixels at 600 dpi.
        {"printer, 96 and 600 dpi",
         {96, 96},
         {600, 600},
         {2000, 2000},
         {2000, 2000},
         {62, 62, 1875, 1875}},
        // The smaller ratio serves both axes: still square.
        {"printer, 600 x 300 dpi",
         {96, 96},
         {600, 300},
         {2000, 1000},
         {2000, 1000},
         {531, 31, 937, 937}},
        // The preview's DC is a quarter of the page: the picture shrinks with it.
        {"preview", {96, 96}, {600, 600}, {2000, 2000}, {500, 500}, {15, 15, 468, 468}},
    };

    wxBitmap picture(300, 300, 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(wxBrush(Ink));
        dc.Clear();
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PagePrintout printout;
        printout.SetImage(&picture);
        bool printed = false;
        const wxImage page = PrintOn(printout, c, &printed);
        EXPECT_TRUE(printed);
        EXPECT_EQ(Inked(page), c.picture);
        const wxPoint centre(c.picture.x + c.picture.width / 2, c.picture.y + c.picture.height / 2);
        EXPECT_TRUE(test::Near(test::PixelAt(page, centre.x, centre.y), Ink));
        EXPECT_TRUE(test::Near(test::PixelAt(page, c.picture.x, c.picture.y), Ink));
        EXPECT_EQ(test::PixelAt(page, 0, 0), *wxWHITE);
    }
}

TEST(PagePrintout, WithoutPictureOrDcNothingIsDrawn)
{
    PagePrintout printout;
    EXPECT_EQ(printout.GetTitle(), "Printout");
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(wxRect(minPage, maxPage, from, to), wxRect(1, 1, 1, 1));

    EXPECT_FALSE(printout.OnPrintPage(1)) << "no DC: the job must stop";

    wxBitmap invalid;
    printout.SetImage(&invalid);
    bool printed = false;
    const PageCase page = {"", {96, 96}, {600, 600}, {400, 400}, {400, 400}, {}};
    const wxImage paper = PrintOn(printout, page, &printed);
    EXPECT_TRUE(printed);
    EXPECT_EQ(Inked(paper), wxRect()) << "the page must be plain white";

    // A device that reports no resolution gives no scale: a white page too.
    wxBitmap picture(300, 300, 24);
    printout.SetImage(&picture);
    const PageCase unknown = {"", {0, 0}, {600, 600}, {400, 400}, {400, 400}, {}};
    EXPECT_EQ(Inked(PrintOn(printout, unknown, &printed)), wxRect());
    EXPECT_TRUE(printed);
}

// Answers GTK's print dialog with Print once its Print button can be
// pressed, that is once the printer the settings name has been listed and
// chosen; with Cancel when that takes longer than the deadline. Until then,
// looks again at every call.
struct DialogAnswer
{
    gint64 deadline; // on g_get_monotonic_time's clock
    bool printed = false;
};

gboolean AnswerPrintDialog(gpointer data)
{
    auto* answer = static_cast<DialogAnswer*>(data);
    const bool late = g_get_monotonic_time() > answer->deadline;
    GList* windows = gtk_window_list_toplevels();
    bool answered = false;
    for (GList* w = windows; w && !answered; w = w->next)
    {
        GtkWidget* widget = GTK_WIDGET(w->data);
        if (!GTK_IS_DIALOG(widget) || !gtk_widget_get_mapped(widget) ||
            std::string(G_OBJECT_TYPE_NAME(widget)) != "GtkPrintUnixDialog")
            continue;
        GtkWidget* print = gtk_dialog_get_widget_for_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
        answer->printed = print && gtk_widget_is_sensitive(print);
        answered = answer->printed || late;
        if (answered)
            gtk_dialog_response(GTK_DIALOG(widget),
                                answer->printed ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
    }
    g_list_free(windows);
    return answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// Prints through GTK's own print dialog and print operation to a file, the
// dialog told beforehand to print to the file and answered with Print: the
// printout gets the printer's device context and the print job's Cairo
// context, as when a user prints. (Without the dialog, GTK looks only among
// real printers, never at "Print to File".) Format is "pdf" or "svg".
bool PrintToFile(wxPrintout& printout, const std::string& path, const char* format)
{
    wxPrintDialogData dialogData;
    wxPrintData& data = dialogData.GetPrintData();
    data.SetPrinterName("Print to File");
    data.ConvertToNative();
    GtkPrintSettings* settings =
        static_cast<wxGtkPrintNativeData*>(data.GetNativeData())->GetPrintConfig();
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, ("file://" + path).c_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, format);
    wxPrinter printer(&dialogData);
    DialogAnswer answer{g_get_monotonic_time() + 30 * G_USEC_PER_SEC};
    const guint source = g_timeout_add(20, AnswerPrintDialog, &answer);
    const test::RealDialogScope shown;
    const bool printed = printer.Print(nullptr, &printout, true);
    // Still there when the dialog never showed.
    if (GSource* left = g_main_context_find_source_by_id(nullptr, source))
        g_source_destroy(left);
    return printed && answer.printed;
}

std::string Run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// How many pictures the PDF holds.
int PictureCount(const std::string& pdf)
{
    return std::atoi(Run("pdfimages -list '" + pdf + "' | tail -n +3 | wc -l").c_str());
}

// The resolution of the one picture in the PDF, in dots per inch across, as
// pdfimages reports it; 0 without one.
int PictureDpi(const std::string& pdf)
{
    const std::string list = Run("pdfimages -list '" + pdf + "' | tail -n +3");
    // page num type width height color comp bpc enc interp object ID x-ppi ...
    char type[16];
    int page = 0, num = 0, width = 0, height = 0, xPpi = 0;
    if (std::sscanf(list.c_str(), "%d %d %15s %d %d %*s %*s %*s %*s %*s %*s %*s %d", &page, &num,
                    type, &width, &height, &xPpi) != 6)
        return 0;
    return xPpi;
}

bool IsSvg(const std::string& file)
{
    return file.size() > 4 && file.compare(file.size() - 4, 4, ".svg") == 0;
}

wxImage LoadPage(const std::string& command, const std::string& png)
{
    if (std::system(command.c_str()) != 0)
        return wxImage();
    wxImage page;
    page.LoadFile(png, wxBITMAP_TYPE_PNG);
    std::remove(png.c_str());
    return page;
}

// The page of a PDF or SVG file drawn at the resolution, by the tools a
// reader of the file would use.
wxImage PageOf(const std::string& file, int dpi)
{
    const std::string out = file + "-page", d = std::to_string(dpi);
    return LoadPage(IsSvg(file)
                        ? "rsvg-convert -d " + d + " -p " + d + " -b white -f png -o '" + out +
                              ".png' '" + file + "'"
                        : "pdftoppm -r " + d + " -png -singlefile '" + file + "' '" + out + "'",
                    out + ".png");
}

// One row of the page drawn at the resolution, the same pixels as PageOf's
// (the whole page at 600 dots per inch takes seconds to draw and to look
// through).
wxImage RowOf(const std::string& file, int dpi, int row, int width)
{
    const std::string out = file + "-row", d = std::to_string(dpi), y = std::to_string(row),
                      w = std::to_string(width);
    return LoadPage(IsSvg(file) ? "rsvg-convert -d " + d + " -p " + d + " -b white --page-width " +
                                      w + "px --page-height 1px --top=-" + y + "px -f png -o '" +
                                      out + ".png' '" + file + "'"
                                : "pdftoppm -r " + d + " -x 0 -y " + y + " -W " + w +
                                      " -H 1 -png -singlefile '" + file + "' '" + out + "'",
                    out + ".png");
}

// How many pixels are nearly black.
int Dark(const wxImage& page)
{
    int dark = 0;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            dark += test::PixelAt(page, x, y).Red() < 40;
    return dark;
}

// Printed to a file through the printing system, the kaleidoscope is made
// again from the strokes at 300 dots per inch at least, in the box the screen
// picture took before, in PDF and in SVG.
TEST(PagePrintout, PrintedToFileSharpInTheSamePlace)
{
    Drawing drawing(300);
    // Its edges between pixels, where the screen picture has a grey one.
    drawing.BeginStroke(5, 0xFF000000, {151.4f, 40});
    drawing.AddPoint({151.4f, 140});
    drawing.EndStroke();
    const ScopeSettings settings(8, 270);
    const wxBitmap screen(
        graphics::ToWxImage(KaleidoscopeExport::Render(drawing, settings, 300, false)));

    char folder[] = "/tmp/mandoro-print-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string before = std::string(folder) + "/before.pdf";
    const std::string after = std::string(folder) + "/after.pdf";
    const std::string afterSvg = std::string(folder) + "/after.svg";
    const struct
    {
        const std::string& path;
        const char* format;
        bool again; // made again from the strokes, or the screen picture
    } prints[] = {{before, "pdf", false}, {after, "pdf", true}, {afterSvg, "svg", true}};
    for (const auto& p : prints)
    {
        SCOPED_TRACE(p.path);
        PagePrintout printout;
        printout.SetImage(&screen);
        if (p.again)
            printout.SetRenderer([&](int size) {
                return KaleidoscopeExport::Render(drawing, settings, size, false);
            });
        EXPECT_TRUE(PrintToFile(printout, p.path, p.format));
    }
    // The page's one picture, nothing laid under or over it.
    EXPECT_EQ(PictureCount(after), 1);
    EXPECT_GE(PictureDpi(after), PagePrintout::MinimumDpi);

    // Drawn at the screen's resolution, every page puts the picture in one
    // box, as large as on the screen, centred.
    const int screenDpi = wxGetDisplayPPI().x;
    const wxImage pageBefore = PageOf(before, screenDpi);
    ASSERT_TRUE(pageBefore.IsOk());
    const wxRect box = Inked(pageBefore);
    EXPECT_NEAR(box.width, 300, 2);
    EXPECT_NEAR(box.x + box.width / 2.0, pageBefore.GetWidth() / 2.0, 2);
    EXPECT_GT(Dark(pageBefore), 500);
    for (const std::string& path : {after, afterSvg})
    {
        SCOPED_TRACE(path);
        const wxImage page = PageOf(path, screenDpi);
        ASSERT_TRUE(page.IsOk());
        const wxRect inked = Inked(page);
        EXPECT_NEAR(inked.x, box.x, 1);
        EXPECT_NEAR(inked.y, box.y, 1);
        EXPECT_NEAR(inked.width, box.width, 1);
        EXPECT_NEAR(inked.height, box.height, 1);
        // The stroke's black, as much of it as on the screen picture's page.
        EXPECT_NEAR(Dark(page), Dark(pageBefore), Dark(pageBefore) / 10);
    }

    // Drawn at 600 dots per inch, the grey across the arm's two edges (at
    // 45 degrees) spans at most 14 pixels (measured 10) when the
    // picture is made at the printer's resolution, at least 20 (measured 24)
    // when the screen picture is enlarged to it. The line goes across the
    // upper left arm, halfway between the centre and the top of the circle,
    // inside the circle: found in the box every page shares.
    constexpr int Fine = 600;
    const double k = double(Fine) / screenDpi;
    const int row = int((box.y + box.height / 4.0) * k);
    const int centre = int((box.x + box.width / 2.0) * k);
    const int from = centre - int(box.width * k * 0.35);
    const auto edgeWidth = [&](const std::string& file) {
        const wxImage page = RowOf(file, Fine, row, centre);
        if (!page.IsOk() || page.GetWidth() < centre)
            return -1;
        int soft = 0;
        for (int x = from; x < centre; ++x)
        {
            const int level = page.GetRed(x, 0);
            soft += level > 20 && level < 235;
        }
        return soft;
    };
    for (const std::string& path : {after, afterSvg})
    {
        const int soft = edgeWidth(path);
        EXPECT_GE(soft, 0) << path;
        EXPECT_LE(soft, 14) << path;
    }
    EXPECT_GE(edgeWidth(before), 20);
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

wxPreviewFrame* FindPreview()
{
    const std::vector<wxPreviewFrame*> open = test::OpenWindows<wxPreviewFrame>();
    return open.empty() ? nullptr : open.front();
}

TEST(PrintCommand, PreviewOpensWithoutAPrinterAndStopsAutoRotation)
{
    MainWindow* frame = test::MakeMainWindow();
    test::SendCommand(frame, MainWindow::ID_AUTO_ROTATE);
    ASSERT_TRUE(frame->GetAutoRotation().IsRunning());

    test::SendCommand(frame, wxID_PRINT);
    EXPECT_FALSE(frame->GetAutoRotation().IsRunning());
    wxPreviewFrame* preview = FindPreview();
    ASSERT_NE(preview, nullptr) << "no preview frame";
    EXPECT_TRUE(test::WaitFor([preview] { return preview->IsShown(); }));
    EXPECT_EQ(preview->GetTitle(), "Print Preview");
    EXPECT_EQ(preview->GetParent(), frame);

    wxPreviewControlBar* bar = nullptr;
    for (wxWindow* child : preview->GetChildren())
        if (auto* b = dynamic_cast<wxPreviewControlBar*>(child))
            bar = b;
    ASSERT_NE(bar, nullptr);
    wxPrintPreviewBase* made = bar->GetPrintPreview();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<PagePrintout*>(made->GetPrintout()), nullptr);
    EXPECT_NE(dynamic_cast<PagePrintout*>(made->GetPrintoutForPrinting()), nullptr);

    preview->Close(true);
    EXPECT_TRUE(test::WaitFor([] { return FindPreview() == nullptr; }));
    test::Pump(150);
    EXPECT_FALSE(frame->GetAutoRotation().IsRunning());

    frame->Destroy();
    test::Pump(20);
}

} // namespace
