// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The real main window for a test, and the strokes and commands the tests
// give it.

#include "TestSupport.h"

#include "app/ColorGrid.h"
#include "app/KaleidoscopeUpdater.h"
#include "app/MainWindow.h"
#include "app/SliderColumn.h"
#include "canvas/Canvas.h"
#include "drawing/Drawing.h"
#include "graphics/Image.h"
#include "kaleidoscope/Scope.h"
#include "render/CanvasRasters.h"

#include <gtest/gtest.h>

#include <wx/weakref.h>

namespace test
{

// The canvas's start angle for a Rotation slider value.
inline float StartAngleFor(int rotation)
{
    return static_cast<float>((rotation + 270) % 360);
}

// The kaleidoscope image the main window's view holds.
inline wxImage ScopeImageOf(MainWindow* frame)
{
    return graphics::ToWxImage(frame->GetScope()->GetImage());
}

// The canvas image of the main window's drawing, as a bitmap.
inline wxBitmap CanvasBitmapOf(MainWindow* frame)
{
    return wxBitmap(graphics::ToWxImage(frame->GetRasters().Image()));
}

// A stroke with the real mouse; waits until the canvas counts as modified.
inline void DrawStroke(MainWindow* frame, wxPoint from, wxPoint to)
{
    Drag(frame->GetCanvas(), from, to);
    ASSERT_TRUE(WaitFor([&] { return frame->GetDocument().IsModified(); }));
}

// A horizontal stroke across the upper half of the canvas, so that the wedge
// cuts a different piece of it at each rotation from about 310 to 50 degrees;
// waits also until the kaleidoscope image has been rebuilt with it.
inline void DrawStrokeAndWaitForScope(MainWindow* frame, int y = 80, int fromX = 60, int toX = 240)
{
    const wxImage before = ScopeImageOf(frame);
    ASSERT_NO_FATAL_FAILURE(DrawStroke(frame, wxPoint(fromX, y), wxPoint(toX, y)));
    ASSERT_TRUE(WaitFor([&] { return !bool(ImagesMatch(before, ScopeImageOf(frame))); }));
}

// The real main window, destroyed at the end unless the test closed it.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = MakeMainWindow();
        ASSERT_TRUE(m_frame);
    }

    void TearDown() override
    {
        if (m_frame)
        {
            // What the test drew is nobody's work: nothing is to ask about
            // it on the way out.
            m_frame->GetDocument().SetModified(false);
            m_frame->Destroy();
        }
        EXPECT_TRUE(WaitFor([this] { return !m_frame; }));
    }

    MainWindow* Frame() const { return m_frame.get(); }
    bool SendCommand(int id) { return test::SendCommand(Frame(), id); }

    wxImage CanvasImage() const { return ImageOf(CanvasBitmapOf(Frame())); }
    wxImage ScopeImage() const { return ScopeImageOf(Frame()); }
    wxColour CanvasPixel(wxPoint p) const { return PixelAt(CanvasImage(), p.x, p.y); }

    // A dot drawn with a real click; waits until the canvas image has it.
    void DrawDot(wxPoint p, const wxColour& expected)
    {
        Click(Frame()->GetCanvas(), p);
        EXPECT_TRUE(WaitFor([&] { return Near(CanvasPixel(p), expected); }))
            << "dot at " << p.x << "," << p.y << " is " << Describe(CanvasPixel(p)) << ", want "
            << Describe(expected);
    }

private:
    wxWeakRef<MainWindow> m_frame;
};

} // namespace test
