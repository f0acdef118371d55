// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowTest.h"

#include "kaleidoscope/Scope.h"
#include "kaleidoscope/SliceRenderer.h"
#include "kaleidoscope/WedgeFold.h"
#include "render/CanvasRasters.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/uiaction.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int Size = 300;
constexpr double Centre = Size / 2.0;
const wxColour White(255, 255, 255);

wxPoint Polar(double radius, double degrees)
{
    const double a = degrees * M_PI / 180;
    return wxPoint(static_cast<int>(std::lround(Centre + radius * std::cos(a))),
                   static_cast<int>(std::lround(Centre + radius * std::sin(a))));
}

// Turned about the view's centre.
wxPoint Turned(wxPoint p, double degrees)
{
    const double a = degrees * M_PI / 180;
    const double dx = p.x - Centre, dy = p.y - Centre;
    return wxPoint(static_cast<int>(std::lround(Centre + dx * std::cos(a) - dy * std::sin(a))),
                   static_cast<int>(std::lround(Centre + dx * std::sin(a) + dy * std::cos(a))));
}

bool IsInk(const wxColour& c)
{
    return c.Red() > 200 && c.Green() < 90 && c.Blue() < 90;
}

int InkPixels(const wxImage& image)
{
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            n += IsInk(test::PixelAt(image, x, y));
    return n;
}

class ScopeDrawingTest : public test::MainWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        m_scope = Frame()->GetScope();
        Frame()->GetDocument().SetPenWidth(6);
    }

    void SetWedge(int slices, int rotation)
    {
        Frame()->GetDocument().SetSliceCount(slices);
        Frame()->GetDocument().SetRotation(rotation);
    }

    // The stroke has ended and the kaleidoscope shows the drawing as it is.
    bool Settled() const
    {
        if (m_scope->IsDrawing() || Frame()->GetKaleidoscopeUpdater().IsUpdatePending())
            return false;
        graphics::Image expected(Size, Size);
        SliceRenderer().Render(Frame()->GetRasters().Image(),
                               ScopeSettings::Of(Frame()->GetDocument()), expected);
        return bool(test::ImagesMatch(graphics::ToWxImage(expected), ScopeImage()));
    }

    void DragOnScope(wxPoint from, wxPoint to, int steps = 12)
    {
        test::Drag(m_scope, from, to, steps);
        ASSERT_TRUE(test::WaitFor([&] { return Settled(); }));
    }

    Scope* m_scope = nullptr;
};

} // namespace

// A drag on the kaleidoscope across slice edges draws where the mouse went,
// in every slice, as one stroke folded into the canvas's wedge; the pen is
// the canvas's.
TEST_F(ScopeDrawingTest, DragAcrossSliceEdgesShowsInEverySliceAndFoldsIntoTheWedge)
{
    struct Case
    {
        int slices, rotation;
    } cases[] = {{16, 0}, {6, 37}, {18, 200}, {8, 45}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.slices) + " slices at rotation " +
                     std::to_string(c.rotation));
        Frame()->GetDrawing().Clear();
        SetWedge(c.slices, c.rotation);
        const double sweep = 360.0 / c.slices;
        // From 20 degrees short of straight up on through one and a half
        // slices: across two edges at least.
        const double from = 250, to = 250 + 20 + 1.5 * sweep;
        ASSERT_NO_FATAL_FAILURE(DragOnScope(Polar(110, from), Polar(110, to)));

        const Drawing& drawing = Frame()->GetDrawing();
        ASSERT_EQ(drawing.Strokes().size(), 1u);
        EXPECT_TRUE(Frame()->GetDocument().IsModified());
        EXPECT_EQ(drawing.Strokes()[0].width, 6.0f);
        EXPECT_EQ(drawing.Strokes()[0].color, 0xFFFF0000);

        // Where the mouse went, and every copy of it: a turn by two slices
        // is a plain copy, and straight up is a mirror line of every
        // kaleidoscope.
        const wxImage scope = ScopeImage();
        const wxImage canvas = CanvasImage();
        const WedgeFold fold(c.slices, ScopeSettings::Of(Frame()->GetDocument()).startAngle, Size,
                             Size);
        for (int i = 1; i < 10; ++i)
        {
            const wxPoint a = Polar(110, from), b = Polar(110, to);
            const wxPoint p(a.x + (b.x - a.x) * i / 10, a.y + (b.y - a.y) * i / 10);
            for (const wxPoint q : {p, wxPoint(Size - p.x, p.y)})
                for (int k = 0; 2 * k < c.slices; ++k)
                {
                    const wxPoint copy = Turned(q, 2 * k * sweep);
                    ASSERT_TRUE(IsInk(test::PixelAt(scope, copy.x, copy.y)))
                        << "no ink at " << copy.x << "," << copy.y << ", copy " << k << " of "
                        << p.x << "," << p.y;
                }
            const auto folded = fold.Fold({double(p.x), double(p.y)});
            ASSERT_TRUE(folded);
            EXPECT_TRUE(IsInk(test::PixelAt(canvas, int(folded->x), int(folded->y))))
                << "the canvas holds no ink in its wedge at " << folded->x << "," << folded->y;
        }
        // On screen the canvas shows the folded stroke in its wedge, the
        // most of it clear of the veil.
        EXPECT_GT(InkPixels(test::Screenshot(Frame()->GetCanvas())), InkPixels(canvas) / 2);
    }
}

// Nothing is drawn outside the circle: a drag along the corners leaves no
// stroke, and one from the centre out beyond the view ends at the circle's
// edge.
TEST_F(ScopeDrawingTest, OutsideTheCircleNothingIsDrawn)
{
    test::Drag(m_scope, wxPoint(3, 40), wxPoint(40, 3), 6);
    test::Drag(m_scope, wxPoint(Size - 4, Size - 40), wxPoint(Size - 40, Size - 4), 6);
    ASSERT_TRUE(test::WaitFor([&] { return Settled(); }));
    EXPECT_TRUE(Frame()->GetDrawing().Strokes().empty());
    EXPECT_FALSE(Frame()->GetDocument().IsModified());
    EXPECT_EQ(InkPixels(ScopeImage()), 0);

    ASSERT_NO_FATAL_FAILURE(DragOnScope(wxPoint(150, 150), wxPoint(330, 330)));
    ASSERT_EQ(Frame()->GetDrawing().Strokes().size(), 1u);
    const double edge = Centre - 1.5;
    for (const Drawing::Point& p : Frame()->GetDrawing().Strokes()[0].points)
        EXPECT_LE(std::hypot(p.x - Centre, p.y - Centre), edge + 1e-3);
    // Ink in the kaleidoscope right up to the border.
    const wxPoint rim = Polar(edge - 4, 45);
    EXPECT_TRUE(IsInk(test::PixelAt(ScopeImage(), rim.x, rim.y)));
    EXPECT_FALSE(m_scope->HasCapture());
}

// Undo hides a stroke drawn on the kaleidoscope and brings it back, in both
// views.
TEST_F(ScopeDrawingTest, UndoHidesAndRestoresTheStroke)
{
    const wxPoint a = Polar(80, 100), b = Polar(120, 130);
    const wxPoint middle((a.x + b.x) / 2, (a.y + b.y) / 2);
    ASSERT_NO_FATAL_FAILURE(DragOnScope(a, b));
    ASSERT_TRUE(IsInk(test::PixelAt(ScopeImage(), middle.x, middle.y)));
    const int canvasInk = InkPixels(CanvasImage());
    ASSERT_GT(canvasInk, 50);

    for (bool shown : {false, true, false})
    {
        SCOPED_TRACE(shown ? "redone" : "undone");
        SendCommand(wxID_UNDO);
        ASSERT_TRUE(test::WaitFor([&] { return Settled(); }));
        EXPECT_EQ(IsInk(test::PixelAt(ScopeImage(), middle.x, middle.y)), shown);
        EXPECT_EQ(InkPixels(CanvasImage()), shown ? canvasInk : 0);
    }
    EXPECT_TRUE(Frame()->GetDocument().IsModified());
}

// The pen of a stroke on the kaleidoscope is the canvas's as it is at the
// press.
TEST_F(ScopeDrawingTest, DrawsWithTheCanvasPen)
{
    Frame()->GetDocument().SetPenWidth(11);
    Frame()->GetDocument().SetPenColor(0xFF0000C0);
    ASSERT_NO_FATAL_FAILURE(DragOnScope(Polar(60, 10), Polar(90, 20)));
    ASSERT_EQ(Frame()->GetDrawing().Strokes().size(), 1u);
    EXPECT_EQ(Frame()->GetDrawing().Strokes()[0].width, 11.0f);
    EXPECT_EQ(Frame()->GetDrawing().Strokes()[0].color, 0xFF0000C0);
}

// One drag that leaves the circle and comes back in is one stroke: nothing is
// drawn along the straight line from where it left to where it came back,
// which the mouse went round outside, and one Ctrl+Z takes both parts at
// once, as it takes a drag on the canvas; a second brings both back.
TEST_F(ScopeDrawingTest, DragOutOfTheCircleAndBackIsOneUndo)
{
    // 4 slices at rotation 0: the whole drag, in the top left quarter,
    // stays in one slice, where the fold only turns, and the copies in the
    // other slices lie far from it.
    SetWedge(4, 0);
    const wxPoint in = Polar(140, 184), outside(4, 4), back = Polar(140, 266);
    constexpr int Steps = 8;
    test::MouseDown(m_scope, in);
    for (const auto& [from, to] : {std::pair{in, outside}, std::pair{outside, back}})
        for (int i = 1; i <= Steps; ++i)
            test::MouseMove(m_scope, wxPoint(from.x + (to.x - from.x) * i / Steps,
                                             from.y + (to.y - from.y) * i / Steps));
    test::MouseUp(m_scope, back);
    ASSERT_TRUE(test::WaitFor([&] { return Settled(); }));

    // Where the drag left the circle and where it came back.
    const WedgeFold fold(4, ScopeSettings::Of(Frame()->GetDocument()).startAngle, Size, Size);
    WedgeFold::Point a{double(in.x), double(in.y)}, exit{double(outside.x), double(outside.y)};
    WedgeFold::Point entry = exit, b{double(back.x), double(back.y)};
    ASSERT_TRUE(fold.Clip(a, exit));
    ASSERT_TRUE(fold.Clip(entry, b));
    const auto along = [](WedgeFold::Point p, WedgeFold::Point q, double t) {
        return WedgeFold::Point{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
    };
    const WedgeFold::Point parts[] = {along(a, exit, 0.5), along(entry, b, 0.5)};
    // Checks both views: the kaleidoscope where the mouse was, the canvas at
    // the same points folded into its wedge.
    const auto inkAt = [&](WedgeFold::Point view) {
        const auto canvasPoint = fold.Fold(view);
        EXPECT_TRUE(canvasPoint);
        return std::pair{IsInk(test::PixelAt(ScopeImage(), int(view.x), int(view.y))),
                         canvasPoint && IsInk(test::PixelAt(CanvasImage(), int(canvasPoint->x),
                                                            int(canvasPoint->y)))};
    };
    const auto expectParts = [&](bool shown) {
        for (const WedgeFold::Point& p : parts)
            EXPECT_EQ(inkAt(p), std::pair(shown, shown))
                << "the part through " << p.x << "," << p.y << (shown ? " is not" : " is")
                << " shown (kaleidoscope, canvas)";
    };
    const auto expectNoJoin = [&] {
        for (const double t : {0.3, 0.4, 0.5, 0.6, 0.7})
        {
            const WedgeFold::Point p = along(exit, entry, t);
            EXPECT_EQ(inkAt(p), std::pair(false, false))
                << "ink at " << p.x << "," << p.y << " between " << exit.x << "," << exit.y
                << ", where the drag left, and " << entry.x << "," << entry.y
                << ", where it came back (kaleidoscope, canvas)";
        }
    };
    expectParts(true);
    expectNoJoin();

    wxUIActionSimulator keyboard;
    keyboard.Char('z', wxMOD_CONTROL);
    ASSERT_TRUE(test::WaitFor([&] { return Frame()->GetDrawing().IsUndone() && Settled(); }));
    expectParts(false);
    EXPECT_EQ(InkPixels(ScopeImage()), 0) << "one Ctrl+Z leaves part of the drag";
    EXPECT_EQ(InkPixels(CanvasImage()), 0) << "one Ctrl+Z leaves part of the drag";

    keyboard.Char('z', wxMOD_CONTROL);
    ASSERT_TRUE(test::WaitFor([&] { return !Frame()->GetDrawing().IsUndone() && Settled(); }));
    expectParts(true);
    expectNoJoin();
    EXPECT_EQ(Frame()->GetDrawing().Strokes().size(), 1u);
}
