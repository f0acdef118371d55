// SPDX-License-Identifier: GPL-3.0-or-later

// The drawing on its own: strokes as data, the canvas image kept up to date as
// they come, and the same image drawn again from the data at any scale.

#include "drawing/Drawing.h"
#include "drawing/BackgroundPicture.h"
#include "render/CanvasRasters.h"
#include "render/StrokeRenderer.h"
#include "support/ArgbPixels.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int Size = 100;
constexpr graphics::Argb Green = 0xFF00A000;
constexpr graphics::Argb Black = 0xFF000000;

using Points = std::vector<Drawing::Point>;

void Draw(Drawing& drawing, float width, graphics::Argb color, const Points& points)
{
    drawing.BeginStroke(width, color, points.front());
    for (size_t i = 1; i < points.size(); ++i)
        drawing.AddPoint(points[i]);
    drawing.EndStroke();
}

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

// How many pixels differ from the colour.
int CountNot(const graphics::Image& image, graphics::Argb color)
{
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            n += image.Row(y)[x] != color;
    return n;
}

graphics::Image Replay(const Drawing& drawing, double scale)
{
    const int side = static_cast<int>(drawing.Size() * scale);
    graphics::Image image(side, side);
    StrokeRenderer::Render(drawing, image, scale);
    return image;
}

// A picture with a colour in every corner and a half-transparent band.
wxImage TestPicture(int w, int h)
{
    wxImage image(w, h);
    image.SetAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / (w - 1)),
                         static_cast<unsigned char>(y * 255 / (h - 1)),
                         static_cast<unsigned char>((x * 7 + y * 13) % 256));
            image.SetAlpha(x, y, y >= h / 3 && y < h / 2 ? 128 : 255);
        }
    return image;
}

struct Case
{
    const char* name;
    std::function<void(Drawing&)> make;
};

} // namespace

// The image kept as the points come must be exactly the image drawn again
// from the strokes: the views and the outputs of the drawing's size take the
// first, larger outputs the second. Kept images are made three ways: drawn
// whole when first asked for, followed as the rasters hear of each change,
// and caught up when someone told of a change before them asks first.
TEST(CanvasRastersTest, KeptImageIsTheStrokesDrawnAgain)
{
    const Points across{{10, 30}, {40, 25}, {70, 30}, {90, 35}};
    const Points zigzag{{50, 50}, {70, 30}, {80, 70}, {30, 80}, {20, 20}};
    const Points outward{{50, 50}, {60, 20}, {70, -10}};
    const Case cases[] = {
        {"empty", [](Drawing&) {}},
        {"click",
         [](Drawing& d) {
             Draw(d, 9, test::Red, {{40, 40}});
         }},
        {"one stroke", [&](Drawing& d) { Draw(d, 2, test::Red, across); }},
        {"strokes of several widths and colours",
         [&](Drawing& d) {
             Draw(d, 2, test::Red, across);
             Draw(d, 12, test::Blue, zigzag);
             Draw(d, 1, Green, outward);
             Draw(d, 20, 0x80FF8000, {{60, 15}});
         }},
        {"fractional points",
         [](Drawing& d) {
             Draw(d, 3.5f, Black, {{10.5f, 50.25f}, {80.75f, 51}});
         }},
        {"last stroke hidden",
         [&](Drawing& d) {
             Draw(d, 2, test::Red, across);
             Draw(d, 12, test::Blue, zigzag);
             d.Undo();
         }},
        {"hidden, then shown",
         [&](Drawing& d) {
             Draw(d, 12, test::Blue, zigzag);
             d.Undo();
             d.Undo();
             Draw(d, 2, test::Red, across);
         }},
        {"hidden, then another stroke",
         [&](Drawing& d) {
             Draw(d, 2, test::Red, across);
             Draw(d, 12, test::Blue, zigzag);
             d.Undo();
             Draw(d, 5, Green, outward);
         }},
        {"background colour",
         [&](Drawing& d) {
             d.SetBackgroundColor(0xFFFFE0A0);
             Draw(d, 12, test::Blue, zigzag);
         }},
        {"picture",
         [&](Drawing& d) {
             d.SetPicture(BackgroundPicture(TestPicture(40, 25), test::White, Size));
             Draw(d, 5, test::Red, across);
             Draw(d, 2, Black, zigzag);
         }},
        {"picture while hidden, then shown, then another stroke",
         [&](Drawing& d) {
             Draw(d, 2, test::Red, across);
             Draw(d, 12, test::Blue, zigzag);
             d.Undo();
             d.SetPicture(BackgroundPicture(TestPicture(40, 25), test::White, Size));
             d.Undo();
             Draw(d, 5, Green, outward);
         }},
        {"lifted and put down again",
         [&](Drawing& d) {
             Draw(d, 2, test::Red, across);
             d.BeginStroke(6, test::Blue, {20, 60});
             d.AddPoint({40, 60});
             d.BeginPart({60, 60});
             d.AddPoint({80, 70});
             d.EndStroke();
         }},
        {"cleared while hidden, then shown",
         [&](Drawing& d) {
             Draw(d, 2, test::Red, across);
             Draw(d, 12, test::Blue, zigzag);
             d.Undo();
             d.Clear();
             d.Undo();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const int scale : {1, 2, 3})
        {
            SCOPED_TRACE(::testing::Message() << "scale " << scale);
            Drawing drawing(Size);
            c.make(drawing);
            const graphics::Image replayed = Replay(drawing, scale);
            EXPECT_TRUE(SamePixels(CanvasRasters(drawing).ImageAt(scale), replayed))
                << "asked for once made";

            Drawing followed(Size);
            const CanvasRasters followedRasters(followed);
            followedRasters.ImageAt(scale);
            c.make(followed);
            EXPECT_TRUE(SamePixels(followedRasters.ImageAt(scale), replayed)) << "followed";

            // This listener is told of each change before the rasters are.
            Drawing early(Size);
            const CanvasRasters* earlyRasters = nullptr;
            const Drawing::Connection first = early.Listen([&](Drawing::Change) {
                if (earlyRasters)
                    earlyRasters->ImageAt(scale);
            });
            const CanvasRasters rasters(early);
            earlyRasters = &rasters;
            rasters.ImageAt(scale);
            c.make(early);
            EXPECT_TRUE(SamePixels(rasters.ImageAt(scale), replayed)) << "caught up";
        }
    }
}

TEST(DrawingTest, UndoHidesTheLastStrokeAndRedoBringsItBack)
{
    Drawing drawing(Size);
    const CanvasRasters rasters(drawing);
    Draw(drawing, 4, test::Red, {{10, 50}, {90, 50}});
    const graphics::Image before = Replay(drawing, 1);
    Draw(drawing, 6, test::Blue, {{50, 10}, {50, 90}});
    const graphics::Image after = Replay(drawing, 1);
    ASSERT_FALSE(SamePixels(before, after));

    drawing.Undo();
    EXPECT_TRUE(drawing.IsUndone());
    EXPECT_TRUE(SamePixels(rasters.Image(), before));
    drawing.Undo();
    EXPECT_FALSE(drawing.IsUndone());
    EXPECT_TRUE(SamePixels(rasters.Image(), after));

    // A stroke after an undo drops the hidden one for good.
    drawing.Undo();
    Draw(drawing, 2, Green, {{20, 20}});
    ASSERT_EQ(drawing.Strokes().size(), 2u);
    EXPECT_EQ(drawing.Strokes()[0].color, test::Red);
    EXPECT_EQ(drawing.Strokes()[1].color, Green);
    drawing.Undo();
    EXPECT_TRUE(SamePixels(rasters.Image(), before));
}

TEST(DrawingTest, EveryChangeIsHeard)
{
    Drawing drawing(Size);
    std::vector<Drawing::Change> heard;
    {
        const Drawing::Connection connection =
            drawing.Listen([&](Drawing::Change change) { heard.push_back(change); });
        using C = Drawing::Change;
        drawing.SetPicture(BackgroundPicture(TestPicture(10, 10), test::White, Size));
        drawing.Undo();
        drawing.BeginStroke(3, test::Red, {5, 5});
        drawing.AddPoint({50, 50});
        drawing.EndStroke();
        drawing.Clear();
        EXPECT_EQ(heard, (std::vector<C>{C::Replaced, C::Replaced, C::Ink, C::Ink, C::StrokeEnded,
                                         C::Replaced}));
    }
    // Once the connection is gone, nothing more is heard.
    heard.clear();
    drawing.BeginStroke(3, test::Red, {5, 5});
    EXPECT_TRUE(heard.empty());

    // A connection that outlives its drawing lets go of nothing.
    auto gone = std::make_unique<Drawing>(Size);
    Drawing::Connection late = gone->Listen([&](Drawing::Change) { heard.push_back({}); });
    gone.reset();
}

TEST(DrawingTest, AtTwiceTheScaleAStrokeCoversTwiceTheLength)
{
    Drawing drawing(Size);
    // A horizontal stroke of flat colour with round ends, well inside the disc.
    Draw(drawing, 6, test::Blue, {{30, 50}, {70, 50}});
    const graphics::Image one = Replay(drawing, 1);
    const graphics::Image two = Replay(drawing, 2);
    const auto extent = [](const graphics::Image& image, int y) {
        int left = image.Width(), right = -1;
        for (int x = 0; x < image.Width(); ++x)
            if (image.Row(y)[x] == test::Blue)
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        return std::make_pair(left, right);
    };
    // From the left end of the round cap to the right one, in whole pixels of
    // the colour.
    const auto [left1, right1] = extent(one, 50);
    const auto [left2, right2] = extent(two, 100);
    EXPECT_EQ(left1, 28);
    EXPECT_EQ(right1, 71);
    EXPECT_NEAR(left2, 2 * left1, 1);
    EXPECT_NEAR(right2 - left2 + 1, 2 * (right1 - left1 + 1), 2);
    // Area goes with the square of the scale.
    const double ratio = double(CountNot(two, test::White)) / CountNot(one, test::White);
    EXPECT_NEAR(ratio, 4.0, 0.3);
    // The rim of the disc clips at every scale: the corners stay background.
    Draw(drawing, 30, test::Red, {{0, 0}, {5, 5}});
    EXPECT_EQ(test::PixelOf(Replay(drawing, 2), 3, 3), test::White);
}

TEST(DrawingTest, PicturesAreStretchedAndFlattenedOntoTheBackground)
{
    // Straight colours flattened before they are premultiplied: the levels a
    // half-transparent band had in every version.
    const graphics::Argb background = 0xFF203040;
    wxImage picture(2, 1);
    picture.SetAlpha();
    picture.SetRGB(0, 0, 200, 100, 7);
    picture.SetAlpha(0, 0, 128);
    picture.SetRGB(1, 0, 10, 20, 30);
    picture.SetAlpha(1, 0, 255);
    const graphics::Image flat = BackgroundPicture(picture, background, 2);
    ASSERT_EQ(flat.Width(), 2);
    const auto mix = [](int c, int bg) { return (c * 128 + bg * 127 + 127) / 255; };
    EXPECT_EQ(test::PixelOf(flat, 0, 0), graphics::Argb(0xFF000000u | mix(200, 0x20) << 16 |
                                                        mix(100, 0x30) << 8 | mix(7, 0x40)));
    EXPECT_EQ(test::PixelOf(flat, 1, 0), 0xFF0A141Eu);

    // Stretched to the drawing's size, the left half from the left pixel.
    const graphics::Image stretched = BackgroundPicture(TestPicture(40, 25), test::White, Size);
    ASSERT_EQ(stretched.Width(), Size);
    ASSERT_EQ(stretched.Height(), Size);
    EXPECT_EQ(test::PixelOf(stretched, 0, 0), 0xFF000000u);
    EXPECT_EQ(test::PixelOf(stretched, Size - 1, Size - 1), 0xFFFFFF49u);
    EXPECT_EQ(BackgroundPicture(wxImage(), test::White, Size).Width(), 0);

    Drawing drawing(Size);
    const CanvasRasters rasters(drawing);
    drawing.SetPicture(BackgroundPicture(TestPicture(40, 25), test::White, Size));
    EXPECT_TRUE(drawing.HasPicture());
    EXPECT_TRUE(SamePixels(rasters.Image(), stretched));
    Draw(drawing, 4, test::Red, {{10, 50}, {90, 50}});
    // A new picture starts a new drawing; a clear goes back to the colour.
    drawing.SetPicture(BackgroundPicture(TestPicture(40, 25), test::White, Size));
    EXPECT_TRUE(drawing.Strokes().empty());
    EXPECT_TRUE(SamePixels(rasters.Image(), stretched));
    drawing.Clear();
    EXPECT_FALSE(drawing.HasPicture());
    EXPECT_EQ(CountNot(rasters.Image(), test::White), 0);
    // A picture of another size is no picture.
    drawing.SetPicture(graphics::Image(Size / 2, Size / 2));
    EXPECT_FALSE(drawing.HasPicture());
    EXPECT_EQ(CountNot(rasters.Image(), test::White), 0);
}

// Given the picture at more pixels as well, the drawing drawn larger takes its
// background from those (nearest pixel, as the small picture is made) and
// keeps detail that the picture of the drawing's size cannot hold; at the
// drawing's own size nothing changes.
TEST(DrawingTest, LargePictureKeepsItsDetailWhenDrawnLarger)
{
    constexpr int Side = 300, Scale = 8, Large = Side * Scale;
    // One-pixel checks, of which a 300-pixel picture keeps a single colour.
    wxImage checks(Large, Large);
    unsigned char* rgb = checks.GetData();
    for (int y = 0; y < Large; ++y)
        for (int x = 0; x < Large; ++x, rgb += 3)
            rgb[0] = rgb[1] = rgb[2] = (x + y) % 2 ? 255 : 20;
    const graphics::Image original = FlattenedPicture(checks, test::White);
    ASSERT_EQ(original.Width(), Large);
    EXPECT_EQ(FlattenedPicture(wxImage(), test::White).Width(), 0);

    Drawing plain(Side), sharp(Side);
    const CanvasRasters plainRasters(plain), sharpRasters(sharp);
    plain.SetPicture(BackgroundPicture(checks, test::White, Side));
    sharp.SetPicture(BackgroundPicture(checks, test::White, Side),
                     FlattenedPicture(checks, test::White));
    for (Drawing* d : {&plain, &sharp})
        Draw(*d, 6, test::Red, {{20, 250}, {280, 250}});
    EXPECT_TRUE(SamePixels(sharpRasters.Image(), plainRasters.Image()));
    EXPECT_TRUE(SamePixels(Replay(sharp, 1), Replay(plain, 1)));

    // Above the stroke, the background at 8 times is the original itself.
    const graphics::Image sharpLarge = Replay(sharp, Scale), plainLarge = Replay(plain, Scale);
    int sharpOff = 0, plainOff = 0;
    for (int y = 0; y < 1800; ++y)
        for (int x = 0; x < Large; ++x)
        {
            sharpOff += sharpLarge.Row(y)[x] != original.Row(y)[x];
            plainOff += plainLarge.Row(y)[x] != original.Row(y)[x];
        }
    EXPECT_EQ(sharpOff, 0);
    // What the small picture gives instead: half the checks lost.
    EXPECT_GT(plainOff, Large * 1800 / 3);
    // The stroke is drawn over it as before.
    EXPECT_EQ(test::PixelOf(sharpLarge, 1200, 2000), test::Red);

    // The kept image of a screen of more pixels is drawn the same way.
    EXPECT_TRUE(SamePixels(sharpRasters.ImageAt(2), Replay(sharp, 2)));
    // A new picture without a large one drops the old large one.
    sharp.SetPicture(BackgroundPicture(checks, test::White, Side));
    Drawing fresh(Side);
    fresh.SetPicture(BackgroundPicture(checks, test::White, Side));
    EXPECT_TRUE(SamePixels(Replay(sharp, Scale), Replay(fresh, Scale)));
}

// A replay shows the drawing as it stood while being made: the first strokes
// and part of the next must be, pixel for pixel, what the canvas held at that
// moment, at the drawing's size and larger.
TEST(DrawingTest, PartOfTheStrokesIsTheCanvasAsItWasThen)
{
    const std::vector<std::pair<float, Points>> strokes = {
        {2, {{10, 30}, {40, 25}, {70, 30}, {90, 35}}},
        {12, {{50, 50}, {70, 30}, {80, 70}, {30, 80}, {20, 20}}},
        {9, {{40, 40}}},
        {5, {{50, 50}, {60, 20}, {70, -10}}},
    };
    const graphics::Argb colors[] = {test::Red, 0x800000FF, Green, Black};
    // The drawing made again up to a stroke and a point, on the same picture;
    // a last stroke hidden with undo is there only to be left out.
    const auto makeUpTo = [&](Drawing& d, size_t whole, size_t points, bool hiddenLast) {
        d.SetPicture(BackgroundPicture(TestPicture(40, 25), test::White, Size));
        for (size_t s = 0; s < strokes.size() && s <= whole; ++s)
        {
            Points p = strokes[s].second;
            if (s == whole)
                p.resize(std::min(points, p.size()));
            if (!p.empty())
                Draw(d, strokes[s].first, colors[s], p);
        }
        if (hiddenLast)
        {
            Draw(d, 30, test::Blue, {{20, 50}, {80, 50}});
            d.Undo();
        }
    };
    Drawing full(Size);
    makeUpTo(full, strokes.size(), 0, true);
    ASSERT_EQ(full.VisibleStrokeCount(), strokes.size());

    const struct
    {
        size_t strokes, points;
    } cases[] = {{0, 0},
                 {0, 1},
                 {0, 3},
                 {1, 0},
                 {1, 2},
                 {2, 0},
                 {2, 1},
                 {3, 2},
                 {4, 0},
                 // Beyond the visible strokes: all of them, never the hidden one.
                 {4, 1},
                 {9, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.strokes) + " strokes and " + std::to_string(c.points) +
                     " points");
        Drawing then(Size);
        makeUpTo(then, c.strokes, c.points, false);
        graphics::Image part(Size, Size);
        StrokeRenderer::Render(full, part, 1, c.strokes, c.points);
        EXPECT_TRUE(SamePixels(part, CanvasRasters(then).Image()));
        graphics::Image twice(2 * Size, 2 * Size);
        StrokeRenderer::Render(full, twice, 2, c.strokes, c.points);
        EXPECT_TRUE(SamePixels(twice, Replay(then, 2)));
    }
    // The parts are not all one picture: the comparison tells them apart.
    graphics::Image none(Size, Size), some(Size, Size);
    StrokeRenderer::Render(full, none, 1, 0, 0);
    StrokeRenderer::Render(full, some, 1, 0, 2);
    EXPECT_FALSE(SamePixels(none, some));
}

namespace
{

graphics::Image Copy(const graphics::Image& image)
{
    graphics::Image copy(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y)
        std::copy(image.Row(y), image.Row(y) + image.Width(), copy.Row(y));
    copy.MarkDirty();
    return copy;
}

} // namespace

// A drag whose pen was lifted and put down again on the way (on the
// kaleidoscope, out of its circle and back) is one stroke of two parts. Every
// way the strokes are drawn, kept as they come or drawn again from the points
// at any scale, whole or in part, draws the parts as two strokes would be
// drawn, with nothing across the gap; and one Undo hides both.
TEST(DrawingTest, LiftedPartsAreDrawnApartAndUndoneTogether)
{
    const Points earlier{{15, 80}, {60, 90}};
    const Points first{{10, 30}, {40, 30}}, second{{60, 30}, {85, 40}, {90, 70}};
    const auto lifted = [&](Drawing& d) {
        Draw(d, 2, Black, earlier);
        d.BeginStroke(6, test::Red, first[0]);
        d.AddPoint(first[1]);
        d.BeginPart(second[0]);
        for (size_t i = 1; i < second.size(); ++i)
            d.AddPoint(second[i]);
        d.EndStroke();
    };
    const auto apart = [&](Drawing& d) {
        Draw(d, 2, Black, earlier);
        Draw(d, 6, test::Red, first);
        Draw(d, 6, test::Red, second);
    };
    // What a join across the gap looks like, to show the check sees one.
    const auto joined = [&](Drawing& d) {
        Points all = first;
        all.insert(all.end(), second.begin(), second.end());
        Draw(d, 2, Black, earlier);
        Draw(d, 6, test::Red, all);
    };
    // In the middle of the gap, clear of both parts' round ends.
    const int gapX = 50, gapY = 30;

    using Make = std::function<void(Drawing&)>;
    const struct
    {
        const char* name;
        int scale;
        std::function<graphics::Image(const Make&)> draw;
    } outputs[] = {
        {"kept at its own size", 1,
         [](const Make& make) {
             Drawing d(Size);
             const CanvasRasters rasters(d);
             rasters.Image();
             make(d);
             return Copy(rasters.Image());
         }},
        {"kept at twice the size, asked for when made", 2,
         [](const Make& make) {
             Drawing d(Size);
             make(d);
             return Copy(CanvasRasters(d).ImageAt(2));
         }},
        {"kept at three times the size, following every point", 3,
         [](const Make& make) {
             Drawing d(Size);
             const CanvasRasters rasters(d);
             const Drawing::Connection c = d.Listen([&](Drawing::Change) { rasters.ImageAt(3); });
             make(d);
             return Copy(rasters.ImageAt(3));
         }},
        {"drawn again at its own size", 1,
         [](const Make& make) {
             Drawing d(Size);
             make(d);
             return Replay(d, 1);
         }},
        {"drawn again at twice the size", 2,
         [](const Make& make) {
             Drawing d(Size);
             make(d);
             return Replay(d, 2);
         }},
    };
    for (const auto& output : outputs)
    {
        SCOPED_TRACE(output.name);
        const graphics::Image a = output.draw(lifted);
        const graphics::Image joinedImage = output.draw(joined);
        const int x = gapX * output.scale, y = gapY * output.scale;
        ASSERT_EQ(test::PixelOf(joinedImage, x, y), test::Red);
        EXPECT_EQ(test::PixelOf(a, x, y), test::White) << "ink across the gap";
        EXPECT_TRUE(SamePixels(a, output.draw(apart)));
    }

    // In part, as a replay shows it: up to the second part's first point, and
    // a segment into it.
    Drawing one(Size), two(Size);
    const CanvasRasters oneRasters(one), twoRasters(two);
    lifted(one);
    apart(two);
    for (const size_t points : {3u, 4u})
        for (const int scale : {1, 2})
        {
            SCOPED_TRACE(::testing::Message() << points << " points at scale " << scale);
            graphics::Image a(Size * scale, Size * scale), b(Size * scale, Size * scale);
            StrokeRenderer::Render(one, a, scale, 1, points);
            StrokeRenderer::Render(two, b, scale, 2, points - first.size());
            EXPECT_EQ(test::PixelOf(a, gapX * scale, gapY * scale), test::White);
            EXPECT_TRUE(SamePixels(a, b));
        }

    // One Undo takes both parts, and redo brings both back.
    Drawing before(Size);
    const CanvasRasters beforeRasters(before);
    Draw(before, 2, Black, earlier);
    ASSERT_EQ(one.Strokes().size(), 2u);
    oneRasters.ImageAt(2);
    one.Undo();
    EXPECT_EQ(one.VisibleStrokeCount(), 1u);
    EXPECT_TRUE(SamePixels(oneRasters.Image(), beforeRasters.Image()));
    EXPECT_TRUE(SamePixels(oneRasters.ImageAt(2), beforeRasters.ImageAt(2)));
    EXPECT_TRUE(SamePixels(Replay(one, 2), Replay(before, 2)));
    one.Undo();
    EXPECT_TRUE(SamePixels(oneRasters.Image(), twoRasters.Image()));
    EXPECT_TRUE(SamePixels(oneRasters.ImageAt(2), twoRasters.ImageAt(2)));
}
