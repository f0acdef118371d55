// SPDX-License-Identifier: GPL-3.0-or-later

// The window over one document: what the sliders, the colour grid and the
// colour commands set lands in the document, both views and the sliders
// follow whatever changes it, and the title names it.

#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"

#include "app/ColorGrid.h"
#include "app/SliderColumn.h"
#include "canvas/Canvas.h"
#include "drawing/Document.h"
#include "kaleidoscope/Scope.h"
#include "kaleidoscope/ScopeSettings.h"
#include "kaleidoscope/SliceRenderer.h"
#include "widgets/ColorButton.h"
#include "widgets/ValueLabel.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/testing.h>

namespace
{

using DocumentWindowTest = test::MainWindowTest;

// The kaleidoscope the view shows is the document's drawing cut with the
// document's wedge, once every change has reached it.
bool ScopeShowsTheDocument(MainWindow* frame)
{
    if (frame->GetKaleidoscopeUpdater().IsUpdatePending())
        return false;
    const Document& document = frame->GetDocument();
    graphics::Image expected(Document::CanvasSize, Document::CanvasSize);
    SliceRenderer().Render(frame->GetRasters().Image(), ScopeSettings::Of(document), expected);
    return bool(test::ImagesMatch(graphics::ToWxImage(expected), test::ScopeImageOf(frame)));
}

// What a whole repaint of the canvas shows now.
wxImage CanvasRepainted(Canvas* canvas)
{
    canvas->Refresh();
    return test::Screenshot(canvas);
}

} // namespace

TEST_F(DocumentWindowTest, SlidersAndColoursLandInTheDocumentAndBothViewsFollow)
{
    MainWindow* frame = Frame();
    Document& document = frame->GetDocument();
    SliderColumn* sliders = frame->GetSliders();
    ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(frame, 90, 40, 260));

    test::Scroll(sliders->GetSlicesSlider(), 2, wxEVT_SCROLL_CHANGED);
    EXPECT_EQ(document.GetSliceCount(), SliderColumn::SliceCountFor(2));
    test::Scroll(sliders->GetRotationSlider(), 40);
    EXPECT_TRUE(test::WaitFor([&] { return document.GetRotation() == 40; }));
    test::Scroll(sliders->GetPenWidthSlider(), 9, wxEVT_SCROLL_CHANGED);
    EXPECT_EQ(document.GetPenWidth(), 9.0f);
    // A swatch of the grid's second row, clicked with the mouse.
    auto* swatch =
        dynamic_cast<ColorButton*>(frame->GetColorGrid()->GetSwatches()->GetChildren()[8]);
    ASSERT_NE(swatch, nullptr);
    const graphics::Argb picked = graphics::ToArgb(swatch->GetBackgroundColour());
    ASSERT_NE(picked, document.GetPenColor());
    const wxPoint centre(swatch->GetClientSize().x / 2, swatch->GetClientSize().y / 2);
    test::MouseMove(swatch, centre);
    test::MouseDown(swatch, centre);
    test::MouseUp(swatch, centre);
    EXPECT_TRUE(test::WaitFor([&] { return document.GetPenColor() == picked; }));

    // Both views cut the drawing with the document's wedge; the canvas
    // draws with its pen.
    EXPECT_TRUE(test::WaitFor([&] { return ScopeShowsTheDocument(frame); }));
    test::Drag(frame->GetCanvas(), wxPoint(150, 60), wxPoint(150, 240));
    ASSERT_TRUE(test::WaitFor([&] { return document.GetDrawing().Strokes().size() == 2; }));
    EXPECT_EQ(document.GetDrawing().Strokes().back().width, 9.0f);
    EXPECT_EQ(document.GetDrawing().Strokes().back().color, picked);
    EXPECT_TRUE(test::WaitFor([&] { return ScopeShowsTheDocument(frame); }));

    // The other way: a document changed as a whole (as an opened drawing
    // file changes it) shows in the sliders, the indicator and both views,
    // and the canvas is what a whole repaint makes of it.
    DocumentState state = document.State();
    state.sliceCount = 8;
    state.rotation = 300;
    state.penWidth = 3;
    state.penColor = 0xFF00A000;
    state.borderColor = 0xFF3060C0;
    const wxImage before = test::Screenshot(frame->GetCanvas());
    document.Restore(state);
    EXPECT_EQ(sliders->GetSliceCount(), 8);
    EXPECT_EQ(sliders->GetSlicesLabel()->GetLabel(), "8");
    EXPECT_EQ(sliders->GetRotation(), 300);
    EXPECT_EQ(sliders->GetRotationLabel()->GetLabel(), "300");
    EXPECT_EQ(sliders->GetPenWidth(), 3);
    EXPECT_EQ(sliders->GetPenWidthLabel()->GetLabel(), "3");
    EXPECT_EQ(frame->GetColorGrid()->GetIndicator()->GetBackgroundColour(),
              wxColour(0x00, 0xA0, 0x00));
    EXPECT_TRUE(test::WaitFor([&] { return ScopeShowsTheDocument(frame); }));
    const wxImage after = test::Screenshot(frame->GetCanvas());
    EXPECT_FALSE(test::ImagesMatch(before, after)) << "the canvas still shows the old wedge";
    EXPECT_TRUE(test::ImagesMatch(after, CanvasRepainted(frame->GetCanvas())));
    wxBitmap view(Document::CanvasSize, Document::CanvasSize, -1);
    frame->GetScope()->RenderTo(view);
    EXPECT_EQ(test::PixelAt(test::ImageOf(view), 1, 1), wxColour(0x30, 0x60, 0xC0));
}

TEST_F(DocumentWindowTest, TitleNamesTheDrawingAndMarksUnsavedChanges)
{
    MainWindow* frame = Frame();
    Document& document = frame->GetDocument();
    const wxString dash = wxString::FromUTF8(" \u2014 ");
    EXPECT_EQ(frame->GetTitle(), "Untitled" + dash + "Mandoro");

    ASSERT_NO_FATAL_FAILURE(test::DrawStroke(frame, wxPoint(100, 100), wxPoint(200, 120)));
    EXPECT_EQ(frame->GetTitle(), "*Untitled" + dash + "Mandoro");

    // As saving a drawing leaves it: named by its file, without the folder.
    document.SetFileName("/tmp/a folder/rose window.ora");
    document.SetModified(false);
    EXPECT_EQ(frame->GetTitle(), "rose window.ora" + dash + "Mandoro");

    // Looking at it another way is no change of the drawing.
    test::Scroll(frame->GetSliders()->GetSlicesSlider(), 3, wxEVT_SCROLL_CHANGED);
    frame->GetDocument().SetBorderColor(0xFF3060C0);
    EXPECT_EQ(frame->GetTitle(), "rose window.ora" + dash + "Mandoro");

    SendCommand(wxID_UNDO);
    EXPECT_EQ(frame->GetTitle(), "*rose window.ora" + dash + "Mandoro");

    // A new drawing has no name until it is saved.
    wxTEST_DIALOG(SendCommand(wxID_NEW), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_EQ(frame->GetTitle(), "Untitled" + dash + "Mandoro");
}
