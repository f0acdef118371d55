// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"
#include "RealDialogs.h"

#include "drawing/BackgroundPicture.h"
#include "kaleidoscope/Scope.h"
#include "kaleidoscope/SliceRenderer.h"
#include "kaleidoscope/WedgeFold.h"
#include "render/CanvasRasters.h"

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <wx/dialog.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int Size = 300;
const wxColour White(255, 255, 255);
const wxColour Red(255, 0, 0);

// Inside the wedge at rotation 0 with 16 slices (straight up, 22.5 degrees
// clockwise from there).
wxPoint InWedge(double radius = 100, double angle = 280)
{
    const double a = angle * M_PI / 180;
    return wxPoint(static_cast<int>(std::lround(150 + radius * std::cos(a))),
                   static_cast<int>(std::lround(150 + radius * std::sin(a))));
}

// How much of the image is covered by something other than white, in pixels
// (a pixel half covered counts a half).
double Coverage(const wxImage& image, const wxRect& area)
{
    double sum = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            sum += (255.0 - image.GetGreen(x, y)) / 255.0;
    return sum;
}

int RedPixels(const wxImage& image)
{
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80)
                ++n;
    return n;
}

class CanvasTest : public test::MainWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        m_canvas = Frame()->GetCanvas();
    }
    void TearDown() override
    {
        if (Frame())
        {
            Frame()->GetDocument().SetModified(false);
            MainWindowTest::TearDown();
        }
    }

    Canvas* m_canvas = nullptr;
};

} // namespace

TEST_F(CanvasTest, StartsAsEmptyWedgeAtRotationZero)
{
    EXPECT_EQ(Frame()->GetDocument().GetStartAngle(), 270.0f);
    EXPECT_EQ(Frame()->GetDocument().GetSweepAngle(), 22.5f);
    EXPECT_FALSE(Frame()->GetDocument().IsModified());
    EXPECT_EQ(Coverage(CanvasImage(), wxRect(0, 0, Size, Size)), 0.0);

    // On screen: plain inside the wedge, veiled elsewhere in the circle, dark
    // grey outside it.
    const wxImage shot = test::Screenshot(m_canvas);
    EXPECT_EQ(test::Describe(test::PixelAt(shot, InWedge().x, InWedge().y)), "(255, 255, 255)");
    const wxPoint veiled = InWedge(100, 100);
    EXPECT_TRUE(test::Near(test::PixelAt(shot, veiled.x, veiled.y), wxColour(205, 205, 205), 3))
        << test::Describe(test::PixelAt(shot, veiled.x, veiled.y));
    EXPECT_EQ(test::Describe(test::PixelAt(shot, 3, 3)), "(169, 169, 169)");
}

// Turning the wedge redraws and repaints only where the old and the new wedge
// lie: what the canvas then shows is what a whole redraw shows, with no trace
// of the veil's old edges, wherever the wedge turns from and to.
TEST_F(CanvasTest, TurnedWedgeShowsWhatAWholeRedrawShows)
{
    ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(Frame(), 120, 30, 270));
    struct Turn
    {
        int slices, from, to;
    } turns[] = {
        {16, 0, 1},     // one auto-rotation step
        {4, 100, 101},  // a quarter wedge, its arc across the bottom
        {4, 315, 316},  // and one across the top
        {4, 89, 90},    // the start angle wraps from 359 to 0 degrees
        {36, 300, 299}, // a narrow wedge turned back
        {6, 30, 200},   // a jump: the two boxes lie apart
    };
    for (const Turn& t : turns)
    {
        SCOPED_TRACE(::testing::Message() << t.slices << " slices, " << t.from << " to " << t.to);
        Frame()->GetDocument().SetSliceCount(t.slices);
        Frame()->GetDocument().SetRotation(t.from);
        m_canvas->Refresh();
        test::Screenshot(m_canvas);

        Frame()->GetDocument().SetRotation(t.to);
        const wxImage turned = test::Screenshot(m_canvas);
        // Another slice count and back has the whole view redrawn from the
        // same layers at the same angle.
        Frame()->GetDocument().SetSliceCount(t.slices == 4 ? 6 : 4);
        Frame()->GetDocument().SetRotation(t.to);
        test::Screenshot(m_canvas);
        Frame()->GetDocument().SetSliceCount(t.slices);
        Frame()->GetDocument().SetRotation(t.to);
        m_canvas->Refresh();
        EXPECT_TRUE(test::ImagesMatch(turned, test::Screenshot(m_canvas)));
    }
}

TEST_F(CanvasTest, ClickLeavesRoundDotOfPenWidth)
{
    for (float width : {4.0f, 10.0f})
    {
        SCOPED_TRACE(width);
        Frame()->GetDocument().SetPenWidth(width);
        const wxPoint p = width < 5 ? InWedge(60) : InWedge(110, 100);
        test::Click(m_canvas, p);
        ASSERT_TRUE(test::WaitFor([&] { return Frame()->GetDocument().IsModified(); }));

        const wxImage image = CanvasImage();
        const double r = width / 2;
        // The dot's area, and nothing beyond its radius.
        const wxRect box(p.x - 8, p.y - 8, 16, 16);
        EXPECT_NEAR(Coverage(image, box), M_PI * r * r, 0.12 * M_PI * r * r);
        EXPECT_TRUE(test::Near(test::PixelAt(image, p.x, p.y), Red, 2));
        EXPECT_TRUE(test::Near(test::PixelAt(image, p.x - 1, p.y - 1), Red, 2));
        EXPECT_EQ(test::PixelAt(image, p.x + static_cast<int>(r) + 1, p.y), White);
        EXPECT_EQ(test::PixelAt(image, p.x, p.y - static_cast<int>(r) - 2), White);
        // Round: the box's corner pixels stay clear for the wide pen.
        if (width > 5)
        {
            EXPECT_EQ(test::PixelAt(image, p.x + 4, p.y + 4), White);
        }
    }
}

// Presses close together in quick succession reach the canvas as double
// clicks, and every third one of a series as a triple click; each press still
// starts a stroke.
TEST_F(CanvasTest, EveryQuickPressStartsAStroke)
{
    struct QuickCase
    {
        const char* name;
        // From the press point to the release point of stroke i.
        std::function<wxPoint(int i)> press, release;
    };
    const wxPoint start = InWedge(100);
    const QuickCase cases[] = {
        {"taps 3 px apart", [&](int i) { return start + wxPoint(3 * i, 0); },
         [&](int i) { return start + wxPoint(3 * i, 0); }},
        {"strokes from one point", [&](int) { return start + wxPoint(0, 40); },
         [&](int i) { return start + wxPoint(-24 + 7 * i, 70); }},
    };
    constexpr int Presses = 8;
    Frame()->GetDocument().SetPenWidth(2);
    for (const QuickCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < Presses; ++i)
        {
            test::MouseDown(m_canvas, c.press(i));
            if (c.release(i) != c.press(i))
                test::MouseMove(m_canvas, c.release(i));
            test::MouseUp(m_canvas, c.release(i));
        }
        // The dot at each stroke's end covers the pixel up and left of its
        // centre by three quarters; no other stroke comes that close.
        const auto marked = [&](int i) {
            const wxPoint p = c.release(i);
            return CanvasImage().GetGreen(p.x - 1, p.y - 1) < 128;
        };
        test::WaitFor([&] { return marked(Presses - 1) && !m_canvas->IsDrawing(); });
        for (int i = 0; i < Presses; ++i)
            EXPECT_TRUE(marked(i)) << "press " << i + 1 << " left no mark at " << c.release(i).x
                                   << "," << c.release(i).y;
    }
}

// A release that follows the last move at once (a fast pen, a remote
// desktop) can reach the canvas before that move does, or with it: the stroke
// still ends where the button came up, on screen and in the kaleidoscope
// without waiting for more events.
TEST_F(CanvasTest, StrokeEndsWhereTheButtonIsReleased)
{
    Frame()->GetDocument().SetPenWidth(4);
    const wxPoint a = InWedge(50), b = InWedge(130, 285);
    test::MouseMove(m_canvas, a);
    // The press, the move and the release leave together, as from a fast
    // pen: the toolkit then hands over the release without the move.
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const wxPoint screenB = m_canvas->ClientToScreen(b);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeMotionEvent(display, -1, screenB.x, screenB.y, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
    ASSERT_TRUE(test::WaitFor(
        [&] { return Frame()->GetDocument().IsModified() && !m_canvas->IsDrawing(); }));

    const wxPoint middle((a.x + b.x) / 2, (a.y + b.y) / 2);
    const wxImage image = CanvasImage();
    for (const wxPoint p : {middle, b})
        EXPECT_TRUE(test::Near(test::PixelAt(image, p.x, p.y), Red, 2))
            << "no ink at " << p.x << "," << p.y << ": "
            << test::Describe(test::PixelAt(image, p.x, p.y));

    graphics::Image expected(Size, Size);
    const ScopeSettings settings(Frame()->GetDocument().GetSliceCount(),
                                 Frame()->GetDocument().GetStartAngle());
    SliceRenderer().Render(Frame()->GetRasters().Image(), settings, expected);
    EXPECT_TRUE(test::ImagesMatch(graphics::ToWxImage(expected), test::ScopeImageOf(Frame())))
        << "the kaleidoscope lacks the stroke's end";
    const wxImage shown = test::Screenshot(m_canvas);
    EXPECT_TRUE(test::Near(test::PixelAt(shown, b.x, b.y), Red, 2))
        << "the screen shows " << test::Describe(test::PixelAt(shown, b.x, b.y)) << " at the end";
}

// A quick hand draws faster than the program follows: a flick starts with
// the hand coming in, the press and the first move all at once; or a move
// comes right behind another event (here a key, Shift), while the program is
// still at the move before. Then the hand rests with the button down. The
// segment shows in both views while the button is still held, with no
// further move or the release to bring it; drawn on the canvas, and on the
// kaleidoscope, which folds it into the wedge.
TEST_F(CanvasTest, QuickMovesShowInBothViewsWhileTheButtonIsHeld)
{
    struct Flick
    {
        const char* name;
        wxWindow* view;
        wxPoint from, to;
        bool behindAKey;
    };
    Scope* scope = Frame()->GetScope();
    const Flick flicks[] = {
        {"first move, on the canvas", m_canvas, InWedge(50), InWedge(130, 285), false},
        {"first move, on the kaleidoscope", scope, InWedge(80, 100), InWedge(120, 130), false},
        {"move behind a key, on the canvas", m_canvas, InWedge(50), InWedge(130, 285), true},
        {"move behind a key, on the kaleidoscope", scope, InWedge(80, 100), InWedge(120, 130),
         true},
    };
    Frame()->GetDocument().SetPenWidth(6);
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const auto moveTo = [&](wxWindow* view, wxPoint p) {
        const wxPoint screen = view->ClientToScreen(p);
        XTestFakeMotionEvent(display, -1, screen.x, screen.y, 0);
    };
    for (const Flick& f : flicks)
    {
        SCOPED_TRACE(f.name);
        Frame()->GetDrawing().Clear();
        const wxPoint middle((f.from.x + f.to.x) / 2, (f.from.y + f.to.y) / 2);
        // Where the segment's middle and end lie in each view: in the
        // canvas's wedge folded from the kaleidoscope, and in the
        // kaleidoscope wherever a point folds onto the canvas's.
        const WedgeFold fold(Frame()->GetDocument().GetSliceCount(),
                             Frame()->GetDocument().GetStartAngle(), Size, Size);
        const auto folded = [&](wxPoint p) {
            const auto at = fold.Fold({double(p.x), double(p.y)});
            return at ? wxPoint(int(std::lround(at->x)), int(std::lround(at->y))) : wxPoint(-1, -1);
        };
        const auto unfolded = [&](wxPoint q) {
            for (int y = 0; y < Size; ++y)
                for (int x = 0; x < Size; ++x)
                    if (folded(wxPoint(x, y)) == q)
                        return wxPoint(x, y);
            return wxPoint(-1, -1);
        };
        std::vector<std::pair<wxWindow*, wxPoint>> inked;
        for (const wxPoint p : {f.behindAKey ? f.to : middle, f.to})
        {
            const bool onCanvas = f.view == m_canvas;
            inked.emplace_back(m_canvas, onCanvas ? p : folded(p));
            inked.emplace_back(scope, onCanvas ? unfolded(p) : p);
            ASSERT_GE(inked.back().second.x, 0);
        }
        // The points that do not show ink on screen, as text.
        const auto missing = [&] {
            std::string points;
            for (const auto& [view, p] : inked)
            {
                const wxColour c = test::PixelAt(test::ScreenAsShown(view), p.x, p.y);
                if (c.Red() < 200 || c.Green() > 90 || c.Blue() > 90)
                    points += std::string(view == scope ? " kaleidoscope " : " canvas ") +
                              std::to_string(p.x) + "," + std::to_string(p.y) + " " +
                              test::Describe(c);
            }
            return points;
        };
        const auto shown = [&] { return missing().empty(); };
        ASSERT_FALSE(shown());

        if (f.behindAKey)
        {
            test::MouseDown(f.view, f.from);
            const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
            moveTo(f.view, middle);
            XTestFakeKeyEvent(display, shift, True, 0);
            XTestFakeKeyEvent(display, shift, False, 0);
        }
        else
        {
            test::MouseMove(f.view, f.from + wxPoint(-20, 0));
            moveTo(f.view, f.from);
            XTestFakeButtonEvent(display, 1, True, 0);
        }
        moveTo(f.view, f.to);
        XFlush(display);
        // Well within the time a hand rests.
        EXPECT_TRUE(test::WaitFor(shown, 1000))
            << "while the button is held, no ink on screen at" << missing();
        EXPECT_TRUE(wxGetMouseState().LeftIsDown());

        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
        ASSERT_TRUE(test::WaitFor([&] { return !m_canvas->IsDrawing() && !scope->IsDrawing(); }));
        EXPECT_TRUE(test::WaitFor(shown)) << "released, no ink on screen at" << missing();
    }
}

TEST_F(CanvasTest, DragBeyondTheCircleDrawsOnlyInsideTheDisc)
{
    // From the centre towards the lower right corner and on past the control.
    test::Drag(m_canvas, wxPoint(150, 150), wxPoint(330, 330), 12);
    ASSERT_FALSE(m_canvas->IsDrawing());
    const wxImage image = CanvasImage();

    EXPECT_TRUE(test::Near(test::PixelAt(image, 250, 250), Red, 2)); // radius 141
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
        {
            if (std::hypot(x + 0.5 - 150, y + 0.5 - 150) > 150.8)
            {
                ASSERT_EQ(test::PixelAt(image, x, y), White)
                    << "drawn outside at " << x << "," << y;
            }
        }
}

TEST_F(CanvasTest, ReleaseOutsideEndsTheStroke)
{
    test::MouseDown(m_canvas, InWedge(60));
    test::MouseMove(m_canvas, wxPoint(150, -40)); // above the canvas
    test::MouseUp(m_canvas, wxPoint(150, -40));
    EXPECT_FALSE(m_canvas->IsDrawing());
    EXPECT_FALSE(m_canvas->HasCapture());

    const wxImage before = CanvasImage();
    // Back in with the button up: nothing more is drawn.
    for (int y = 20; y <= 200; y += 20)
        test::MouseMove(m_canvas, wxPoint(100, y));
    const wxImage after = CanvasImage();
    EXPECT_EQ(Coverage(after, wxRect(0, 0, Size, Size)),
              Coverage(before, wxRect(0, 0, Size, Size)));
    EXPECT_EQ(test::PixelAt(after, 100, 100), White);
}

TEST_F(CanvasTest, UndoTogglesOnlyTheLastStroke)
{
    const wxPoint first = InWedge(50), last = InWedge(120);
    test::Click(m_canvas, first);
    test::Click(m_canvas, last);

    auto shows = [this](wxPoint p) { return test::PixelAt(CanvasImage(), p.x, p.y) != White; };
    auto undo = [this] { SendCommand(wxID_UNDO); };

    ASSERT_TRUE(shows(first));
    ASSERT_TRUE(shows(last));
    for (bool lastShown : {false, true, false})
    {
        undo();
        EXPECT_EQ(shows(last), lastShown);
        EXPECT_TRUE(shows(first)); // earlier strokes never change
    }
    EXPECT_TRUE(Frame()->GetDocument().IsModified());

    // A new stroke after Undo: the hidden one is gone for good.
    const wxPoint next = InWedge(80, 285);
    test::Click(m_canvas, next);
    undo();
    EXPECT_FALSE(shows(next));
    EXPECT_FALSE(shows(last));
}

TEST_F(CanvasTest, KaleidoscopeFollowsAtTheNextFrame)
{
    Frame()->GetDocument().SetPenWidth(6);
    const wxRect all(0, 0, Size, Size);
    auto scopeInk = [&] { return Coverage(test::ScopeImageOf(Frame()), all); };
    ASSERT_EQ(scopeInk(), 0.0);

    // A dot inside the wedge appears once per slice: 16 copies.
    test::Click(m_canvas, InWedge(100));
    const double dot = Coverage(CanvasImage(), all);
    ASSERT_GT(dot, 10);
    EXPECT_TRUE(test::WaitFor([&] { return scopeInk() >= 15 * dot; }))
        << "ink in the kaleidoscope: " << scopeInk() << ", dot " << dot;
    EXPECT_LE(scopeInk(), 17 * dot);
    EXPECT_GT(RedPixels(test::ScopeImageOf(Frame())), 10 * RedPixels(CanvasImage()));

    // A dot outside the wedge stays out of the kaleidoscope.
    const double before = scopeInk();
    test::Click(m_canvas, InWedge(100, 120));
    test::Pump(250);
    EXPECT_EQ(scopeInk(), before);
}

// A turn rebuilds the kaleidoscope from the picture as it is now, whatever
// changed it just before and whether or not the picture was read in between,
// and before the next frame has brought the kaleidoscope up to date.
TEST_F(CanvasTest, TurnRightAfterAChangeShowsTheChangedPicture)
{
    wxBitmap photo(Size, Size, 24);
    {
        wxMemoryDC dc(photo);
        dc.SetBackground(*wxBLUE_BRUSH);
        dc.Clear();
    }
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"stroke", [&] { test::Click(m_canvas, InWedge(100)); }},
        {"undo", [&] { Frame()->GetDrawing().Undo(); }},
        {"undo again", [&] { Frame()->GetDrawing().Undo(); }},
        {"read, then undo",
         [&] {
             Frame()->GetRasters().Image();
             Frame()->GetDrawing().Undo();
         }},
        {"picture",
         [&] {
             Frame()->GetDrawing().SetPicture(BackgroundPicture(
                 photo.ConvertToImage(), Frame()->GetDrawing().GetBackgroundColor(), Size));
         }},
        {"clear", [&] { Frame()->GetDrawing().Clear(); }},
    };
    constexpr int Slices = 16;
    Frame()->GetDocument().SetSliceCount(Slices);
    int rotation = 0;
    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE(name);
        change();
        Frame()->GetDocument().SetRotation(rotation += 7);

        graphics::Image expected(Size, Size);
        const ScopeSettings settings(Slices, Frame()->GetDocument().GetStartAngle());
        SliceRenderer().Render(Frame()->GetRasters().Image(), settings, expected);
        EXPECT_TRUE(test::ImagesMatch(graphics::ToWxImage(expected), test::ScopeImageOf(Frame())));
    }
}

TEST_F(CanvasTest, LosingTheCaptureMidStrokeEndsItCleanly)
{
    test::MouseDown(m_canvas, InWedge(60));
    ASSERT_TRUE(m_canvas->HasCapture());
    ASSERT_TRUE(m_canvas->IsDrawing());

    // A modal dialog takes the mouse, as the toolkit's dialogs do when they
    // open; it closes itself once it is up.
    {
        test::RealDialogScope real;
        wxDialog dialog(Frame(), wxID_ANY, "interruption");
        dialog.Bind(wxEVT_SHOW, [&dialog](wxShowEvent& event) {
            if (event.IsShown())
                dialog.CallAfter([&dialog] { dialog.EndModal(wxID_OK); });
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    }
    EXPECT_FALSE(m_canvas->IsDrawing());
    EXPECT_FALSE(m_canvas->HasCapture());
    // Moving with the button still held draws nothing more.
    const double drawn = Coverage(CanvasImage(), wxRect(0, 0, Size, Size));
    test::MouseMove(m_canvas, InWedge(100));
    EXPECT_EQ(Coverage(CanvasImage(), wxRect(0, 0, Size, Size)), drawn);
    test::MouseUp(m_canvas, InWedge(100));

    // The next press starts a normal stroke.
    const wxPoint p = InWedge(120);
    test::MouseDown(m_canvas, p);
    EXPECT_TRUE(m_canvas->HasCapture());
    EXPECT_TRUE(m_canvas->IsDrawing());
    test::MouseUp(m_canvas, p);
    EXPECT_FALSE(m_canvas->HasCapture());
    EXPECT_TRUE(test::Near(test::PixelAt(CanvasImage(), p.x, p.y), Red, 2));
}

// Closing the main window.
class CloseTest : public test::MainWindowTest
{
protected:
    bool Gone()
    {
        return test::WaitFor([this] { return !Frame(); }, 2000);
    }
};

TEST_F(CloseTest, ForcedCloseAnsweredNoIsNotPassedOn)
{
    // A close that cannot be vetoed: the handler returns without letting the
    // default processing destroy the window.
    test::Click(Frame()->GetCanvas(), InWedge(80));
    wxTEST_DIALOG(Frame()->Close(true),
                  test::ExpectMessageBox(test::DiscardQuestion, "Clear", wxID_NO));
    EXPECT_FALSE(Gone());
}
