// SPDX-License-Identifier: GPL-3.0-or-later
// Save Replay: strokes drawn with the real mouse, the written files decoded
// frame by frame (GIF through giflib, WebP through libwebp's demuxer) and
// held against the view: the background first, the strokes in the order they
// were drawn, the finished view held at the end, within the time bound.

#include "MainWindowTest.h"
#include "PictureFileDialogExpectation.h"
#include "kaleidoscope/Scope.h"
#include "support/AnimationReader.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/slider.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace
{

using Animation = test::DecodedAnimation;

Animation Decode(const std::string& path)
{
    const std::string bytes = test::ReadBytes(path);
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".gif") == 0)
        return test::DecodeGif(bytes.data(), bytes.size());
    return test::DecodeWebp(bytes.data(), bytes.size());
}

// The frames are encoded as Save Animation's are, so they match what they
// show as closely.
::testing::AssertionResult Matches(const wxImage& a, const wxImage& b)
{
    return test::FramesMatch(a, b);
}

// How many pixels are of a colour near one of the pure ones: strong in its
// own channels, weak in the others.
int CountOf(const wxImage& image, bool red, bool green, bool blue)
{
    const bool want[] = {red, green, blue};
    int n = 0;
    const unsigned char* p = image.GetData();
    for (long i = 0; i < long(image.GetWidth()) * image.GetHeight(); ++i, p += 3)
    {
        bool near = true;
        for (int c = 0; c < 3; ++c)
            near = near && (want[c] ? p[c] >= 190 : p[c] <= 70);
        n += near;
    }
    return n;
}

// The first frame from which on the colour is always there; frames.size()
// if it never stays.
size_t ArrivalOf(const Animation& animation, const std::function<int(const wxImage&)>& count)
{
    size_t arrival = animation.frames.size();
    for (size_t f = animation.frames.size(); f-- > 0;)
    {
        if (count(animation.frames[f]) < 20)
            break;
        arrival = f;
    }
    return arrival;
}

class SaveReplay : public test::MainWindowTest
{
protected:
    void Save(const std::string& path, test::SeenFileDialog* seen = nullptr)
    {
        wxTEST_DIALOG(SendCommand(MainWindow::ID_SAVE_REPLAY),
                      wxExpectModal<PictureFileDialog>(path, wxID_OK, seen));
    }

    // The view as the screen shows it now.
    wxImage View()
    {
        wxBitmap view(300, 300, -1);
        Frame()->GetScope()->RenderTo(view);
        return view.ConvertToImage();
    }

    // What the view shows for a drawing of the background colour alone.
    wxImage BackgroundView(graphics::Argb color)
    {
        graphics::Image plain(300, 300);
        graphics::Context(plain).Clear(color);
        wxBitmap view(300, 300, -1);
        Frame()->GetScope()->RenderViewAt(plain, Frame()->GetDocument().GetSliceCount(),
                                          int(Frame()->GetDocument().GetStartAngle()), view);
        return view.ConvertToImage();
    }

    // A stroke with the real mouse in the pen's colour, waited for until the
    // kaleidoscope shows it.
    void Stroke(graphics::Argb color, wxPoint from, wxPoint to)
    {
        Frame()->GetDocument().SetPenColor(color);
        const wxImage before = test::ScopeImageOf(Frame());
        ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), from, to));
        ASSERT_TRUE(test::WaitFor(
            [&] { return !bool(test::ImagesMatch(before, test::ScopeImageOf(Frame()))); }));
    }

    // Four slices: the wedge is the canvas's upper right quarter at rotation
    // 0, and still mostly there when the view turns by 20 degrees.
    void FourSlices()
    {
        test::Scroll(Frame()->GetSliders()->GetSlicesSlider(), 1);
        ASSERT_TRUE(test::WaitFor([&] { return Frame()->GetDocument().GetSliceCount() == 4; }));
    }

    void Turn(int rotation)
    {
        test::Scroll(Frame()->GetSliders()->GetRotationSlider(), rotation);
        ASSERT_TRUE(test::WaitFor([&] {
            return Frame()->GetDocument().GetStartAngle() == test::StartAngleFor(rotation);
        }));
        test::Pump(150);
    }

    // The delays as a replay has them: a few frames a second for at most ten
    // seconds, then two seconds on the finished picture.
    static void ExpectReplayTiming(const Animation& animation)
    {
        const std::vector<int>& delays = animation.delaysMs;
        ASSERT_EQ(delays.size(), animation.frames.size());
        ASSERT_GE(delays.size(), 2u);
        EXPECT_EQ(delays.back(), 2000);
        for (size_t f = 0; f + 1 < delays.size(); ++f)
        {
            EXPECT_EQ(delays[f], delays[0]) << "frame " << f;
            EXPECT_GE(delays[f], 100) << "frame " << f;
            EXPECT_LE(delays[f], 500) << "frame " << f;
        }
        EXPECT_LE(std::accumulate(delays.begin(), delays.end() - 1, 0), 10000);
        EXPECT_EQ(animation.loopCount, 0) << "loops for ever";
    }

    test::TempDir m_dir;
};

TEST_F(SaveReplay, PlaysTheStrokesInOrderFromTheBackgroundToTheFinishedView)
{
    const graphics::Argb background = 0xFFFFE0A0;
    Frame()->GetDrawing().SetBackgroundColor(background);
    ASSERT_NO_FATAL_FAILURE(FourSlices());
    ASSERT_NO_FATAL_FAILURE(Stroke(0xFFFF0000, wxPoint(170, 70), wxPoint(260, 130)));
    ASSERT_NO_FATAL_FAILURE(Stroke(0xFF0000FF, wxPoint(165, 40), wxPoint(215, 135)));
    // A third stroke, undone: it shows on screen until the undo, and must
    // not be in the replay.
    ASSERT_NO_FATAL_FAILURE(Stroke(0xFF00FF00, wxPoint(180, 110), wxPoint(270, 100)));
    ASSERT_GT(CountOf(View(), false, true, false), 200) << "the green stroke is not in view";
    SendCommand(wxID_UNDO);
    ASSERT_TRUE(test::WaitFor([&] { return CountOf(View(), false, true, false) == 0; }));
    // Slices and rotation are those at the time of saving.
    ASSERT_NO_FATAL_FAILURE(Turn(20));
    const wxImage finished = View();
    const wxImage bare = BackgroundView(background);
    ASSERT_FALSE(Matches(finished, bare)) << "the strokes are not in view";

    for (const char* name : {"replay.gif", "replay.webp"})
    {
        SCOPED_TRACE(name);
        Save(m_dir.File(name));
        const Animation animation = Decode(m_dir.File(name));
        ASSERT_GE(animation.frames.size(), 3u);
        ASSERT_NO_FATAL_FAILURE(ExpectReplayTiming(animation));

        EXPECT_TRUE(Matches(animation.frames.front(), bare)) << "the first frame";
        EXPECT_TRUE(Matches(animation.frames.back(), finished)) << "the last frame";
        // Red came first and blue second; each stays once it has come.
        const size_t red =
            ArrivalOf(animation, [](const wxImage& i) { return CountOf(i, true, false, false); });
        const size_t blue =
            ArrivalOf(animation, [](const wxImage& i) { return CountOf(i, false, false, true); });
        EXPECT_GT(red, 0u);
        EXPECT_LT(red, blue);
        EXPECT_LT(blue, animation.frames.size());
        for (size_t f = 0; f < animation.frames.size(); ++f)
            EXPECT_LT(CountOf(animation.frames[f], false, true, false), 10)
                << "the undone stroke in frame " << f;
    }
}

TEST_F(SaveReplay, EmptyDrawingIsItsBackgroundHeld)
{
    test::SeenFileDialog seen;
    Save(m_dir.File("empty.gif"), &seen);
    EXPECT_EQ(seen.title, "Save Replay...");
    const Animation animation = Decode(m_dir.File("empty.gif"));
    ASSERT_EQ(animation.frames.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(ExpectReplayTiming(animation));
    const wxImage bare = BackgroundView(0xFFFFFFFF);
    for (const wxImage& frame : animation.frames)
        EXPECT_TRUE(Matches(frame, bare));
}

// Ink where the view does not look takes no frame of its own: from the
// background on, every frame shows something the one before did not.
TEST_F(SaveReplay, EveryFrameShowsSomethingNew)
{
    ASSERT_NO_FATAL_FAILURE(FourSlices());
    Drawing& drawing = Frame()->GetDrawing();
    const auto stroke = [&](Drawing::Point from, Drawing::Point to) {
        drawing.BeginStroke(4, 0xFF0000FF, from);
        for (int i = 1; i <= 30; ++i)
            drawing.AddPoint({from.x + (to.x - from.x) * float(i) / 30,
                              from.y + (to.y - from.y) * float(i) / 30});
        drawing.EndStroke();
    };
    // Four slices at rotation 0 show the upper right quarter of the canvas,
    // not the lower left one: strokes there come first, between and last.
    stroke({40, 200}, {120, 260});
    stroke({170, 70}, {260, 130});
    stroke({60, 160}, {20, 220});
    stroke({165, 40}, {215, 135});
    stroke({30, 180}, {130, 280});
    ASSERT_TRUE(test::WaitFor([&] { return !Matches(View(), BackgroundView(0xFFFFFFFF)); }));
    const wxImage finished = View();

    for (const char* name : {"outside.gif", "outside.webp"})
    {
        SCOPED_TRACE(name);
        Save(m_dir.File(name));
        const Animation animation = Decode(m_dir.File(name));
        ASSERT_NO_FATAL_FAILURE(ExpectReplayTiming(animation));
        ASSERT_GE(animation.frames.size(), 3u);
        EXPECT_TRUE(Matches(animation.frames.front(), BackgroundView(0xFFFFFFFF)));
        EXPECT_TRUE(Matches(animation.frames.back(), finished));
        for (size_t f = 1; f < animation.frames.size(); ++f)
        {
            const wxImage& a = animation.frames[f - 1];
            const wxImage& b = animation.frames[f];
            ASSERT_EQ(a.GetSize(), b.GetSize());
            EXPECT_FALSE(std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(),
                                    b.GetData()))
                << "frame " << f << " is frame " << f - 1 << " again";
        }
    }
}

// Hundreds of strokes still play within the bound, several to a frame, each
// frame adding ink to the last.
TEST_F(SaveReplay, ManyStrokesPlayWithinTheBound)
{
    ASSERT_NO_FATAL_FAILURE(FourSlices());
    Drawing& drawing = Frame()->GetDrawing();
    for (int s = 0; s < 300; ++s)
    {
        // Short black dashes side by side in the upper right of the canvas,
        // row by row, where the wedge is.
        const float x = 160.0f + float(s % 15) * 6, y = 60.0f + float(s / 15) * 4;
        drawing.BeginStroke(2, 0xFF000000, {x, y});
        drawing.AddPoint({x + 4, y});
        drawing.AddPoint({x + 4, y + 3});
        drawing.EndStroke();
    }
    ASSERT_TRUE(test::WaitFor([&] { return !Matches(View(), BackgroundView(0xFFFFFFFF)); }));
    Save(m_dir.File("many.gif"));
    const Animation animation = Decode(m_dir.File("many.gif"));
    ASSERT_NO_FATAL_FAILURE(ExpectReplayTiming(animation));
    EXPECT_GE(std::accumulate(animation.delaysMs.begin(), animation.delaysMs.end() - 1, 0), 8000)
        << "a long drawing takes most of the ten seconds";
    EXPECT_TRUE(Matches(animation.frames.back(), View()));
    const auto ink = [](const wxImage& i) { return CountOf(i, false, false, false); };
    for (size_t f = 1; f < animation.frames.size(); ++f)
        EXPECT_GT(ink(animation.frames[f]), ink(animation.frames[f - 1])) << "frame " << f;
}

} // namespace
