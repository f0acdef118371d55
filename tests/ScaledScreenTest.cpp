// SPDX-License-Identifier: GPL-3.0-or-later

// The canvas and the kaleidoscope on a desktop scaled to 200 %, read back
// from the X server at the screen's own resolution. These run only in a
// process started with GDK_SCALE=2 (their own entries in the test list):
// GTK takes the scale once, when it starts.

#include "TestSupport.h"

#include "app/KaleidoscopeUpdater.h"
#include "canvas/Canvas.h"
#include "drawing/Document.h"
#include "drawing/Drawing.h"
#include "graphics/Image.h"
#include "kaleidoscope/Scope.h"
#include "kaleidoscope/ScopeSettings.h"
#include "kaleidoscope/SliceRenderer.h"
#include "render/CanvasRasters.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int Size = 300;
constexpr int Scale = 2;
constexpr graphics::Argb Red = 0xFFFF0000;

Display* XDisplay()
{
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// The screen's pixels under a window's client area, from the X server, as
// opaque ARGB; width x height of the screen's pixels.
struct Capture
{
    int width = 0, height = 0;
    std::vector<graphics::Argb> pixels;
    graphics::Argb At(int x, int y) const { return pixels[y * width + x]; }
};

Capture CaptureOf(wxWindow* window)
{
    window->Update();
    XSync(XDisplay(), False);
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    const wxSize size = window->GetClientSize();
    Capture capture;
    capture.width = size.x * Scale;
    capture.height = size.y * Scale;
    XImage* image = XGetImage(XDisplay(), DefaultRootWindow(XDisplay()), origin.x * Scale,
                              origin.y * Scale, capture.width, capture.height, AllPlanes, ZPixmap);
    if (!image)
        return Capture();
    capture.pixels.resize(capture.width * capture.height);
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x)
            capture.pixels[y * capture.width + x] =
                0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFFu);
    XDestroyImage(image);
    return capture;
}

std::string Hex(graphics::Argb argb)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06x", argb & 0xFFFFFFu);
    return text;
}

// Moves the pointer onto a point of the window, given in the window's own
// pixels, through the X server, which counts the screen's.
void PointerTo(wxWindow* window, wxPoint client)
{
    const wxPoint screen = window->ClientToScreen(client);
    XTestFakeMotionEvent(XDisplay(), -1, screen.x * Scale, screen.y * Scale, 0);
    XFlush(XDisplay());
}

void Button(bool down)
{
    XTestFakeButtonEvent(XDisplay(), 1, down ? True : False, 0);
    XFlush(XDisplay());
}

// The main window's two views over one drawing, as the frame wires them.
class ScaledScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "scaled", wxPoint(0, 0));
        m_canvas = new Canvas(m_frame, wxID_ANY, m_document, m_rasters, wxDefaultPosition,
                              wxSize(Size, Size), wxNO_BORDER);
        m_scope = new Scope(m_frame, wxID_ANY, m_document, wxDefaultPosition, wxSize(Size, Size),
                            wxNO_BORDER);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_canvas);
        row->Add(m_scope);
        m_frame->SetSizerAndFit(row);
        m_updater = std::make_unique<KaleidoscopeUpdater>(m_document, m_rasters, *m_scope);
        // A quarter wedge, from straight up to the right.
        m_document.SetSliceCount(4);
        m_document.SetRotation(0);
        m_frame->Show();
        ASSERT_TRUE(test::WaitFor([this] { return m_frame->IsShownOnScreen(); }));
        test::Pump(50);
        ASSERT_EQ(m_canvas->GetContentScaleFactor(), Scale)
            << "these tests need a process started with GDK_SCALE=2";
    }

    void TearDown() override
    {
        m_updater.reset();
        m_frame->Destroy();
        test::Pump(20);
    }

    // A stroke with the pointer through the points, in the canvas's pixels;
    // waits until the canvas has taken the release.
    void DrawThrough(const std::vector<wxPoint>& points)
    {
        PointerTo(m_canvas, points.front());
        ASSERT_TRUE(test::WaitFor(
            [&] { return m_canvas->ScreenToClient(wxGetMousePosition()) == points.front(); }));
        Button(true);
        ASSERT_TRUE(test::WaitFor([&] { return m_canvas->IsDrawing(); }));
        for (size_t i = 1; i < points.size(); ++i)
        {
            PointerTo(m_canvas, points[i]);
            ASSERT_TRUE(test::WaitFor([&] {
                const auto& last = m_drawing.Strokes().back().points.back();
                return wxPoint(int(last.x), int(last.y)) == points[i];
            }));
        }
        Button(false);
        ASSERT_TRUE(test::WaitFor([&] { return !m_canvas->IsDrawing(); }));
    }

    Document m_document{Size};
    Drawing& m_drawing = m_document.GetDrawing();
    CanvasRasters m_rasters{m_drawing};
    wxFrame* m_frame = nullptr;
    Canvas* m_canvas = nullptr;
    Scope* m_scope = nullptr;
    std::unique_ptr<KaleidoscopeUpdater> m_updater;
};

} // namespace

// A stroke lies under the pointer and is drawn at the screen's resolution: a
// pen three pixels wide covers six of the screen's rows with whole edges,
// where a picture of the canvas's size blown up would blur each edge over two
// rows. What the wedge shows is the drawing at the screen's scale, pixel for
// pixel.
TEST_F(ScaledScreenTest, StrokeIsDrawnAtTheScreensResolutionUnderThePointer)
{
    m_document.SetPenColor(Red);
    m_document.SetPenWidth(3);
    const int y = 60;
    ASSERT_NO_FATAL_FAILURE(DrawThrough({{180, y}, {200, y}, {220, y}, {240, y}}));
    ASSERT_EQ(m_drawing.Strokes().size(), 1u);

    const int column = 210 * Scale;
    Capture shot;
    ASSERT_TRUE(test::WaitFor([&] {
        shot = CaptureOf(m_canvas);
        return shot.width == Size * Scale && shot.At(column, y * Scale) == Red;
    })) << "no ink under the pointer at (210, "
        << y << ")";

    // Down the column across the stroke: white, then red, then white, with at
    // most one row between each that is neither.
    int firstInk = -1, lastInk = -1, between = 0;
    for (int row = (y - 10) * Scale; row < (y + 10) * Scale; ++row)
    {
        const graphics::Argb pixel = shot.At(column, row);
        if (pixel == Red)
        {
            if (firstInk < 0)
                firstInk = row;
            lastInk = row;
        }
        else if (pixel != 0xFFFFFFFFu)
            ++between;
    }
    EXPECT_EQ(lastInk - firstInk + 1, 3 * Scale) << "rows of ink from " << firstInk;
    EXPECT_EQ(firstInk, (y - 1) * Scale - 1);
    EXPECT_LE(between, 2) << "the stroke's edges are blurred over " << between << " rows";

    // Inside the wedge, away from its edges, the screen shows the drawing.
    const graphics::Image& drawn = m_rasters.ImageAt(Scale);
    for (int row = (y - 10) * Scale; row < (y + 10) * Scale; ++row)
        for (int x = 170 * Scale; x < 250 * Scale; ++x)
            ASSERT_EQ(Hex(shot.At(x, row)), Hex(drawn.Row(row)[x]))
                << "at " << x << "," << row << " of the screen's pixels";
}

// The kaleidoscope is cut at the screen's resolution: 600 of its pixels
// across, the same pixels as the slices cut from the drawing at twice its
// size, while the image the outputs take stays the drawing's size.
TEST_F(ScaledScreenTest, KaleidoscopeIsCutAtTheScreensResolution)
{
    m_document.SetPenColor(Red);
    m_document.SetPenWidth(5);
    ASSERT_NO_FATAL_FAILURE(DrawThrough({{170, 40}, {200, 70}, {230, 100}, {250, 130}}));
    ASSERT_TRUE(test::WaitFor([this] { return !m_updater->IsUpdatePending(); }));
    EXPECT_EQ(m_scope->GetImage().Width(), Size);

    graphics::Image expected(Size * Scale, Size * Scale);
    SliceRenderer().Render(m_rasters.ImageAt(Scale), ScopeSettings::Of(m_document), expected);
    const Capture shot = CaptureOf(m_scope);
    ASSERT_EQ(shot.width, Size * Scale);
    // Inside the circle, short of its smoothed rim.
    const double centre = Size * Scale / 2.0, inside = centre - 2 * Scale - 2;
    int ink = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
        {
            if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) > inside)
                continue;
            ASSERT_EQ(Hex(shot.At(x, y)), Hex(expected.Row(y)[x]))
                << "at " << x << "," << y << " of the screen's pixels";
            ink += shot.At(x, y) == Red;
        }
    EXPECT_GT(ink, 4 * 4 * 40 * 5) << "the slices lack the stroke";

    // Across the middle row, the circle spans all but the border's few
    // pixels at each side.
    const int middle = shot.height / 2;
    int left = 0;
    while (left < shot.width && shot.At(left, middle) != 0xFFFFFFFFu)
        ++left;
    int right = shot.width - 1;
    while (right > 0 && shot.At(right, middle) != 0xFFFFFFFFu)
        --right;
    EXPECT_GE(right - left + 1, Size * Scale - 4 * Scale - 4);
}

// The view keeps only the kaleidoscope it shows, at the screen's resolution;
// the one of the drawing's size that Copy, Save Scope and Print take is cut
// when they ask, from the drawing as it stands: after each change it is the
// slices of the canvas image, never an older cut.
TEST_F(ScaledScreenTest, OutputsTakeTheKaleidoscopeOfTheDrawingsSizeAsItStands)
{
    m_document.SetPenColor(Red);
    m_document.SetPenWidth(5);
    ASSERT_NO_FATAL_FAILURE(DrawThrough({{170, 40}, {200, 70}, {230, 100}}));
    const auto expectCut = [this](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(test::WaitFor([this] { return !m_updater->IsUpdatePending(); }));
        graphics::Image expected(Size, Size);
        SliceRenderer().Render(m_rasters.Image(), ScopeSettings::Of(m_document), expected);
        const graphics::Image& output = m_scope->GetImage();
        ASSERT_EQ(output.Width(), Size);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                ASSERT_EQ(Hex(output.Row(y)[x]), Hex(expected.Row(y)[x])) << "at " << x << "," << y;
        // And what the outputs draw, the border over it.
        wxBitmap view(Size, Size, -1);
        m_scope->RenderTo(view);
        const wxImage drawn = view.ConvertToImage();
        const int c = Size / 2;
        const graphics::Argb middle = expected.Row(c)[c];
        EXPECT_EQ(Hex(0xFF000000u | (drawn.GetRed(c, c) << 16) | (drawn.GetGreen(c, c) << 8) |
                      drawn.GetBlue(c, c)),
                  Hex(middle));
    };
    expectCut("drawn");
    const graphics::Image& drawnCanvas = m_rasters.Image();
    ASSERT_GT(std::count(drawnCanvas.Row(70), drawnCanvas.Row(70) + Size, Red), 0);
    m_drawing.Undo();
    expectCut("undone");
    m_document.SetSliceCount(8);
    expectCut("another wedge");
    m_drawing.Undo();
    expectCut("redone");
}
