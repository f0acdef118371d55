// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing taken out of the real window and put back: the canvas, the
// kaleidoscope, a large export, the sliders and the colours are as they
// were, and Undo acts on the same last stroke.

#include "MainWindowTest.h"
#include "PictureFileDialogExpectation.h"
#include "TestPictures.h"
#include "decoding/client/DecodeProgress.h"
#include "export/KaleidoscopeExport.h"
#include "graphics/Argb.h"
#include "kaleidoscope/ScopeSettings.h"
#include "widgets/ValueLabel.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Each drawing in the table is made through the window's own controls, looked at, and taken out as
// a document state or as a saved file. The window is then changed to something else, the drawing
// is brought back, and it is looked at again. RoundTripEach runs that loop and leaves the taking
// out and bringing back to two functions that each test passes in. Every look waits until the
// kaleidoscope has come to rest, since its picture is updated after the drawing changes.
constexpr int ExportSize = 2400;

// A straight stroke, given by where the drag starts and ends on the view it is drawn on.
struct Line
{
    wxPoint from, to;
};

// One drawing as a user makes it.
struct DrawingCase
{
    const char* name;
    int slicesPosition; // 1 to 11 on the Slices slider
    int rotation;
    int penWidth;
    wxColour pen;
    std::vector<Line> canvasStrokes;
    // Drawn on the kaleidoscope, folded into the wedge.
    std::vector<Line> scopeStrokes;
    bool photo = false;
    // The last stroke is hidden by Undo before the drawing is taken out, so the hidden stroke has
    // to survive the trip as well.
    bool undone = false;
    graphics::Argb border = graphics::BorderGrey;
    graphics::Argb background = 0xFFFFFFFF;
};

const std::vector<DrawingCase>& Drawings()
{
    // Built at the first call and kept, so the reference stays valid. The values are positional: a
    // case that ends in "false, true" has no photo and is undone, and what is left out keeps the
    // defaults of DrawingCase.
    static const std::vector<DrawingCase> cases = {
        {"thin and wide strokes of two colours",
         6,
         0,
         1,
         wxColour(255, 0, 0),
         {{{150, 40}, {170, 120}}, {{120, 60}, {200, 70}}},
         {}},
        {"strokes on the kaleidoscope, 4 slices at 45 degrees",
         1,
         45,
         7,
         wxColour(0, 0, 160),
         {{{150, 40}, {160, 100}}},
         {{{60, 200}, {240, 100}}, {{150, 250}, {150, 280}}}},
        {"36 slices at 300 degrees, the last stroke undone",
         11,
         300,
         10,
         wxColour(0, 128, 0),
         {{{140, 30}, {160, 140}}, {{100, 50}, {200, 50}}},
         {},
         false,
         true},
        {"an opened photo under the strokes",
         3,
         90,
         4,
         wxColour(255, 255, 0),
         {{{150, 40}, {220, 150}}},
         {},
         true},
        {"border and background colours",
         8,
         180,
         3,
         wxColour(128, 0, 128),
         {{{150, 40}, {150, 140}}},
         {},
         false,
         false,
         0xFF203040,
         0xFFFFE0C0},
    };
    return cases;
}

// What the window shows of a drawing.
struct Seen
{
    wxImage canvas, scope, large;
    int rotation, slices, penWidth;
    wxString rotationLabel, slicesLabel, penWidthLabel;
    wxColour indicator;
    graphics::Argb border;
    // The images once Undo has been given, and given again.
    wxImage undoneCanvas, undoneScope;
};

class DrawingRoundTrip : public test::MainWindowTest
{
protected:
    // The order matters: photo, settings, strokes, then Undo. A failed ASSERT only leaves this
    // function, so the caller has to check for it.
    void Make(const DrawingCase& c)
    {
        MainWindow* frame = Frame();
        SliderColumn* sliders = frame->GetSliders();
        if (c.background != frame->GetDrawing().GetBackgroundColor())
            frame->GetDrawing().SetBackgroundColor(c.background);
        // The photo is opened before any stroke is drawn, since the strokes are to lie on it.
        if (c.photo)
        {
            ASSERT_TRUE(frame->OpenPicture(test::PicturePath("jpeg-progressive.jpg")));
        }
        test::Scroll(sliders->GetSlicesSlider(), c.slicesPosition, wxEVT_SCROLL_CHANGED);
        test::Scroll(sliders->GetRotationSlider(), c.rotation, wxEVT_SCROLL_CHANGED);
        // Strokes on the kaleidoscope are folded by the angle in force, so nothing is drawn until
        // the document has the new one.
        ASSERT_TRUE(test::WaitFor([&] {
            return frame->GetDocument().GetStartAngle() == test::StartAngleFor(c.rotation);
        }));
        test::Scroll(sliders->GetPenWidthSlider(), c.penWidth, wxEVT_SCROLL_CHANGED);
        frame->GetColorGrid()->onColorPicked(c.pen);
        frame->GetDocument().SetBorderColor(c.border);
        for (const Line& line : c.canvasStrokes)
            ASSERT_NO_FATAL_FAILURE(DrawOn(frame->GetCanvas(), line));
        // These come after the canvas strokes, so where a case has them, Undo acts on one of
        // these.
        for (const Line& line : c.scopeStrokes)
            ASSERT_NO_FATAL_FAILURE(DrawOn(frame->GetScope(), line));
        if (c.undone)
        {
            ASSERT_TRUE(SendCommand(wxID_UNDO));
        }
        ASSERT_TRUE(test::WaitFor([&] { return Settled(); }));
    }

    // The drawing, but other: what the round trip must wipe out.
    void MakeOther()
    {
        // Slices, rotation, pen width, pen and border here differ from those of every case in
        // Drawings(): rotation 200, for example, against 0, 45, 300, 90 and 180. A new case must
        // differ too, or a value that was not restored would go unnoticed.
        ASSERT_TRUE(Frame()->OpenPicture(test::PicturePath("bmp-rle8.bmp")));
        SliderColumn* sliders = Frame()->GetSliders();
        test::Scroll(sliders->GetSlicesSlider(), 2, wxEVT_SCROLL_CHANGED);
        test::Scroll(sliders->GetRotationSlider(), 200, wxEVT_SCROLL_CHANGED);
        test::Scroll(sliders->GetPenWidthSlider(), 9, wxEVT_SCROLL_CHANGED);
        Frame()->GetColorGrid()->onColorPicked(wxColour(0, 255, 0));
        Frame()->GetDocument().SetBorderColor(0xFF00FFFF);
        ASSERT_NO_FATAL_FAILURE(DrawOn(Frame()->GetCanvas(), {{100, 150}, {200, 250}}));
        ASSERT_TRUE(test::WaitFor([&] { return Settled(); }));
    }

    // Leaves the drawing as it found it, which matters because it is taken out only after the
    // first look. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    Seen Look()
    {
        MainWindow* frame = Frame();
        SliderColumn* sliders = frame->GetSliders();
        Seen seen;
        seen.canvas = CanvasImage();
        seen.scope = ScopeImage();
        // Rendered afresh from the drawing and the document's settings, not enlarged from the
        // view, so it shows differences too fine for the window.
        seen.large = graphics::ToWxImage(KaleidoscopeExport::Render(
            frame->GetDrawing(), ScopeSettings::Of(frame->GetDocument()), ExportSize, false));
        seen.rotation = sliders->GetRotation();
        seen.slices = sliders->GetSliceCount();
        seen.penWidth = sliders->GetPenWidth();
        seen.rotationLabel = sliders->GetRotationLabel()->GetLabel();
        seen.slicesLabel = sliders->GetSlicesLabel()->GetLabel();
        seen.penWidthLabel = sliders->GetPenWidthLabel()->GetLabel();
        seen.indicator = frame->GetColorGrid()->GetIndicator()->GetBackgroundColour();
        seen.border = frame->GetDocument().GetBorderColor();
        // The stroke Undo hides or brings back is the last one.
        EXPECT_TRUE(SendCommand(wxID_UNDO));
        EXPECT_TRUE(test::WaitFor([&] { return Settled(); }));
        seen.undoneCanvas = CanvasImage();
        seen.undoneScope = ScopeImage();
        // Undo works as a switch on the last stroke. If the first one hid it, this one brings it
        // back; for the case that was already undone, it is the other way round.
        EXPECT_TRUE(SendCommand(wxID_UNDO));
        EXPECT_TRUE(test::WaitFor([&] { return Settled(); }));
        return seen;
    }

    // EXPECT throughout, so one run reports everything that differs.
    static void ExpectSame(const Seen& before, const Seen& after)
    {
        EXPECT_TRUE(test::ImagesMatch(before.canvas, after.canvas)) << "the canvas";
        EXPECT_TRUE(test::ImagesMatch(before.scope, after.scope)) << "the kaleidoscope";
        EXPECT_TRUE(test::ImagesMatch(before.large, after.large)) << "the large export";
        EXPECT_EQ(before.rotation, after.rotation);
        EXPECT_EQ(before.slices, after.slices);
        EXPECT_EQ(before.penWidth, after.penWidth);
        EXPECT_EQ(before.rotationLabel, after.rotationLabel);
        EXPECT_EQ(before.slicesLabel, after.slicesLabel);
        EXPECT_EQ(before.penWidthLabel, after.penWidthLabel);
        EXPECT_EQ(test::Describe(before.indicator), test::Describe(after.indicator));
        EXPECT_EQ(before.border, after.border);
        EXPECT_TRUE(test::ImagesMatch(before.undoneCanvas, after.undoneCanvas))
            << "the canvas after Undo";
        EXPECT_TRUE(test::ImagesMatch(before.undoneScope, after.undoneScope))
            << "the kaleidoscope after Undo";
    }

    // Each drawing made, seen, taken out, the window changed, the drawing
    // brought back by the given way: the window must show what it showed.
    void RoundTripEach(const std::function<void()>& takeOut, const std::function<void()>& bringBack)
    {
        for (const DrawingCase& c : Drawings())
        {
            SCOPED_TRACE(c.name);
            // A fatal failure inside a called function returns from that function only; without
            // these wrappers the loop would go on with a half-made drawing.
            ASSERT_NO_FATAL_FAILURE(Make(c));
            const Seen before = Look();
            ASSERT_NO_FATAL_FAILURE(takeOut());
            ASSERT_NO_FATAL_FAILURE(MakeOther());
            ASSERT_NO_FATAL_FAILURE(bringBack());
            ASSERT_TRUE(test::WaitFor([&] { return Settled(); }));
            ExpectSame(before, Look());
            // The next drawing starts afresh.
            Frame()->GetDocument().SetModified(false);
            Frame()->GetDrawing().SetBackgroundColor(0xFFFFFFFF);
        }
    }

private:
    // Both halves are needed: an update can be waiting while nothing is being drawn, and one being
    // drawn need no longer be waiting.
    bool Settled() const
    {
        return !Frame()->GetScope()->IsDrawing() &&
               !Frame()->GetKaleidoscopeUpdater().IsUpdatePending();
    }

    void DrawOn(wxWindow* view, const Line& line)
    {
        // A new stroke drops a hidden one.
        const size_t strokes = Frame()->GetDrawing().VisibleStrokeCount() + 1;
        test::Drag(view, line.from, line.to);
        // Settled() alone could be true before the drag has been handled, so the stroke count is
        // awaited too. With two strokes, one of them hidden, 1 is visible and the count to reach
        // is 2.
        ASSERT_TRUE(test::WaitFor(
            [&] { return Frame()->GetDrawing().Strokes().size() == strokes && Settled(); }));
    }
};

TEST_F(DrawingRoundTrip, CapturedStateRestoresTheWindow)
{
    // Outlives both functions, which share it by reference; each drawing overwrites the state of
    // the one before.
    DocumentState state;
    RoundTripEach([&] { state = Frame()->GetDocument().State(); },
                  [&] { Frame()->GetDocument().Restore(state); });
}

TEST_F(DrawingRoundTrip, SaveDrawingThenOpenRestoresTheWindow)
{
    test::TempDir dir;
    const std::string path = dir.File("drawing.ora");
    RoundTripEach(
        [&] {
            wxTEST_DIALOG(SendCommand(MainWindow::ID_SAVE_DRAWING_AS),
                          wxExpectModal<PictureFileDialog>(path));
            ASSERT_FALSE(Frame()->GetDocument().IsModified()) << "not saved";
        },
        [&] {
            // The dialogs are expected in this order. The stroke from MakeOther leaves the
            // document modified, so Open first asks about it. The progress dialog is optional, as
            // decoding may finish without showing it.
            wxTEST_DIALOG(SendCommand(wxID_OPEN), wxExpectModal<wxMessageDialog>(wxYES),
                          wxExpectModal<PictureFileDialog>(path),
                          wxExpectDismissableModal<DecodeProgress>(wxID_OK).Optional());
            EXPECT_FALSE(Frame()->GetDocument().IsModified());
            EXPECT_EQ(Frame()->GetFileName(), path);
        });
}

} // namespace
