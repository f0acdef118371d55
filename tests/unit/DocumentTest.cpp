// SPDX-License-Identifier: GPL-3.0-or-later

// The document on its own: what its listeners hear, when it counts as
// modified, and its state handed out and taken back.

#include "drawing/Document.h"
#include "drawing/BackgroundPicture.h"
#include "render/CanvasRasters.h"
#include "support/ArgbPixels.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int Size = 100;
using C = Document::Change;

::testing::AssertionResult SamePixels(const graphics::Image& a, const graphics::Image& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Row(y)[x] != b.Row(y)[x])
                return ::testing::AssertionFailure()
                       << "first difference at " << x << "," << y << ": " << std::hex << a.Row(y)[x]
                       << " against " << b.Row(y)[x];
    return ::testing::AssertionSuccess();
}

wxImage Gradient(int w, int h)
{
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / (w - 1)),
                         static_cast<unsigned char>(y * 255 / (h - 1)), 90);
    return image;
}

void Draw(Drawing& drawing, float width, graphics::Argb color,
          const std::vector<Drawing::Point>& points)
{
    drawing.BeginStroke(width, color, points.front());
    for (size_t i = 1; i < points.size(); ++i)
        drawing.AddPoint(points[i]);
    drawing.EndStroke();
}

struct Heard
{
    explicit Heard(Document& document)
        : connection(document.Listen([this](C change) { changes.push_back(change); }))
    {
    }
    std::vector<C> changes;
    Document::Connection connection;
};

} // namespace

TEST(DocumentTest, StartsAsTheWindowShowsAFreshDrawing)
{
    // The document's start values and the state a reader assumes for
    // anything a file leaves out must be the same.
    const Document document(Size);
    const DocumentState defaults;
    EXPECT_EQ(document.GetSliceCount(), defaults.sliceCount);
    EXPECT_EQ(document.GetRotation(), defaults.rotation);
    EXPECT_EQ(document.GetPenColor(), defaults.penColor);
    EXPECT_EQ(document.GetPenWidth(), defaults.penWidth);
    EXPECT_EQ(document.GetBorderColor(), defaults.borderColor);
    EXPECT_EQ(document.GetDrawing().GetBackgroundColor(), defaults.backgroundColor);
    EXPECT_EQ(document.GetFileName(), "");
    EXPECT_FALSE(document.IsModified());
}

TEST(DocumentTest, RotationTurnsTheWedgeFromStraightUp)
{
    const struct
    {
        int rotation, startAngle;
    } cases[] = {{0, 270}, {45, 315}, {89, 359}, {90, 0}, {200, 110}, {360, 270}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        Document document(Size);
        document.SetRotation(c.rotation);
        EXPECT_EQ(document.GetStartAngle(), c.startAngle);
    }
}

TEST(DocumentTest, EachChangeIsHeardAndMarksTheDrawingAsTheRulesSay)
{
    const struct
    {
        const char* what;
        std::function<void(Document&)> change;
        std::vector<C> heard;
        bool modified;
    } cases[] = {
        {"slices", [](Document& d) { d.SetSliceCount(8); }, {C::Wedge}, false},
        {"rotation", [](Document& d) { d.SetRotation(30); }, {C::Wedge}, false},
        {"pen colour", [](Document& d) { d.SetPenColor(test::Blue); }, {C::Pen}, false},
        {"pen width", [](Document& d) { d.SetPenWidth(9); }, {C::Pen}, false},
        {"border", [](Document& d) { d.SetBorderColor(test::Blue); }, {C::Border}, false},
        {"background", [](Document& d) { d.SetBackgroundColor(test::Blue); }, {C::Strokes}, false},
        {"a stroke",
         [](Document& d) {
             Draw(d.GetDrawing(), 3, test::Red, {{10, 10}, {20, 20}, {30, 10}});
         },
         // The flag flips once, at the first point, not at every one.
         {C::Name, C::Strokes, C::Strokes, C::Strokes, C::Strokes},
         true},
        {"undo", [](Document& d) { d.Undo(); }, {C::Strokes, C::Name}, true},
        {"a file name", [](Document& d) { d.SetFileName("/tmp/a.ora"); }, {C::Name}, false},
        {"the values it has",
         [](Document& d) {
             d.SetSliceCount(16);
             d.SetRotation(0);
             d.SetPenColor(test::Red);
             d.SetPenWidth(4);
             d.SetBorderColor(graphics::BorderGrey);
             d.SetModified(false);
         },
         {},
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Document document(Size);
        Heard heard(document);
        c.change(document);
        EXPECT_EQ(heard.changes, c.heard);
        EXPECT_EQ(document.IsModified(), c.modified);
    }
}

TEST(DocumentTest, OnlyWhoeverSavesOrReplacesClearsTheModifiedFlag)
{
    Document document(Size);
    Draw(document.GetDrawing(), 3, test::Red, {{10, 10}, {20, 20}});
    ASSERT_TRUE(document.IsModified());
    // Clearing the drawing and laying a picture are commands' doing: they
    // say what the flag becomes.
    document.GetDrawing().Clear();
    document.GetDrawing().SetPicture(BackgroundPicture(Gradient(10, 10), test::White, Size));
    EXPECT_TRUE(document.IsModified());

    Heard heard(document);
    document.SetModified(false);
    document.GetDrawing().BeginStroke(3, test::Red, {40, 40});
    EXPECT_TRUE(document.IsModified()) << "a point after a save is a change again";
    EXPECT_EQ(heard.changes, (std::vector<C>{C::Name, C::Name, C::Strokes}));
}

TEST(DocumentTest, RestoreBringsBackTheStateItWasGiven)
{
    // A drawing with all a state holds: a picture kept at more pixels,
    // strokes of several widths and colours, one of them in two parts, the
    // last hidden by Undo, and every setting away from its start value.
    Document original(Size);
    Drawing& drawing = original.GetDrawing();
    drawing.SetBackgroundColor(0xFF204060);
    drawing.SetPicture(BackgroundPicture(Gradient(40, 25), 0xFF204060, Size),
                       FlattenedPicture(Gradient(400, 250), 0xFF204060));
    Draw(drawing, 2, test::Red, {{10, 10}, {50, 60}, {80, 20}});
    drawing.BeginStroke(7, 0x800000FF, {20, 80});
    drawing.AddPoint({40, 70});
    drawing.BeginPart({60, 40});
    drawing.AddPoint({70, 30});
    drawing.EndStroke();
    Draw(drawing, 12, 0xFF00A000, {{30, 30}, {70, 70}});
    original.Undo();
    original.SetSliceCount(24);
    original.SetRotation(135);
    original.SetPenColor(0xFF123456);
    original.SetPenWidth(7);
    original.SetBorderColor(0xFF654321);
    const DocumentState state = original.State();
    EXPECT_TRUE(state.lastStrokeUndone);
    EXPECT_GT(state.largePicture.Width(), Size);

    // The document it goes into holds another drawing, kept at two scales,
    // with a hidden stroke of its own that Undo must not bring back.
    Document restored(Size);
    restored.SetFileName("/tmp/kept.ora");
    Draw(restored.GetDrawing(), 5, test::Blue, {{5, 50}, {95, 50}});
    Draw(restored.GetDrawing(), 5, test::Blue, {{50, 5}, {50, 95}});
    restored.Undo();
    const CanvasRasters rasters(restored.GetDrawing());
    (void)rasters.ImageAt(2);
    Heard heard(restored);
    restored.Restore(state);

    EXPECT_EQ(heard.changes, std::vector<C>{C::Everything});
    EXPECT_FALSE(restored.IsModified());
    EXPECT_EQ(restored.GetFileName(), "/tmp/kept.ora");
    EXPECT_EQ(restored.GetSliceCount(), 24);
    EXPECT_EQ(restored.GetRotation(), 135);
    EXPECT_EQ(restored.GetPenColor(), 0xFF123456u);
    EXPECT_EQ(restored.GetPenWidth(), 7.0f);
    EXPECT_EQ(restored.GetBorderColor(), 0xFF654321u);
    const Drawing& back = restored.GetDrawing();
    EXPECT_EQ(back.GetBackgroundColor(), 0xFF204060u);
    ASSERT_EQ(back.Strokes().size(), 3u);
    EXPECT_EQ(back.Strokes()[1].partStarts, std::vector<size_t>{2});
    EXPECT_TRUE(back.IsUndone());
    ASSERT_NE(back.SharpestPicture(), nullptr);
    EXPECT_TRUE(SamePixels(*back.SharpestPicture(), state.largePicture));
    // The images kept of the drawing before are drawn again from the new
    // strokes, as images made afresh from the original are.
    const CanvasRasters originalRasters(drawing);
    EXPECT_TRUE(SamePixels(rasters.Image(), originalRasters.Image()));
    EXPECT_TRUE(SamePixels(rasters.ImageAt(2), originalRasters.ImageAt(2)));

    // Undo acts on the state's last stroke, as it did before.
    original.Undo();
    restored.Undo();
    EXPECT_FALSE(restored.GetDrawing().IsUndone());
    EXPECT_TRUE(SamePixels(rasters.Image(), originalRasters.Image()));
    EXPECT_TRUE(SamePixels(rasters.ImageAt(2), originalRasters.ImageAt(2)));
    // And what it gives back is what it was given.
    const DocumentState again = restored.State();
    EXPECT_EQ(again.strokes.size(), 3u);
    EXPECT_FALSE(again.lastStrokeUndone);
    EXPECT_TRUE(SamePixels(again.picture, state.picture));
}

TEST(DocumentTest, RestoreWithoutPictureOrStrokesLeavesTheColourAlone)
{
    Document document(Size);
    document.GetDrawing().SetPicture(BackgroundPicture(Gradient(10, 10), test::White, Size));
    Draw(document.GetDrawing(), 5, test::Blue, {{5, 50}, {95, 50}});
    document.Undo();
    DocumentState state;
    state.backgroundColor = 0xFF00FF00;
    state.lastStrokeUndone = true; // with no stroke, nothing to hide
    document.Restore(state);
    EXPECT_FALSE(document.GetDrawing().HasPicture());
    EXPECT_TRUE(document.GetDrawing().Strokes().empty());
    EXPECT_FALSE(document.GetDrawing().IsUndone());
    const CanvasRasters rasters(document.GetDrawing());
    const graphics::Image& image = rasters.Image();
    EXPECT_EQ(test::PixelOf(image, 50, 50), 0xFF00FF00u);
    EXPECT_EQ(test::PixelOf(image, 0, 0), 0xFF00FF00u);
}

// A photo with fewer pixels than the canvas is still what the drawing is
// drawn from above its size (stretched from the photo as it came, not from
// the canvas-sized copy): its state keeps it, and a restored drawing draws
// at twice its size exactly as the original does.
TEST(DocumentTest, RestoreKeepsASmallPhotoTheDrawingIsStretchedFrom)
{
    Document original(Size);
    const wxImage photo = Gradient(40, 25);
    original.GetDrawing().SetPicture(BackgroundPicture(photo, test::White, Size),
                                     FlattenedPicture(photo, test::White));
    const DocumentState state = original.State();
    EXPECT_EQ(state.largePicture.Width(), 40);

    Document restored(Size);
    restored.Restore(state);
    const CanvasRasters want(original.GetDrawing()), got(restored.GetDrawing());
    EXPECT_TRUE(SamePixels(got.ImageAt(2), want.ImageAt(2)));
}
