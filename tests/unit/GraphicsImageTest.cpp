// SPDX-License-Identifier: GPL-3.0-or-later

// Drawing on pictures in memory: paths, clips, transforms and compositing
// on graphics::Image alone, with no display.

#include "support/ArgbPixels.h"

#include "graphics/Context.h"
#include "graphics/Image.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"

#include <gtest/gtest.h>

#include <set>

using graphics::Argb;
using test::Blue;
using test::PixelOf;
using test::Red;
using test::White;

namespace
{

// Number of distinct values among the pixels of the image.
size_t LevelCount(const graphics::Image& image)
{
    std::set<Argb> levels;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            levels.insert(PixelOf(image, x, y));
    return levels.size();
}

} // namespace

TEST(Graphics, EvenOddRectangleAndEllipseCoverOutsideTheEllipse)
{
    graphics::Image image(100, 100);
    graphics::Path path;
    path.AddRectangle(-1, -1, 102, 102);
    path.AddEllipse(0, 0, 100, 100);
    {
        graphics::Context g(image);
        g.Clear(White);
        g.FillPath(path, Red);
    }
    EXPECT_EQ(PixelOf(image, 50, 50), White);
    EXPECT_EQ(PixelOf(image, 0, 0), Red);
    EXPECT_EQ(PixelOf(image, 99, 99), Red);
    EXPECT_EQ(PixelOf(image, 50, 1), White); // just inside the circle's top
}

TEST(Graphics, PieAndEllipseCoverTheEllipseLessThePie)
{
    graphics::Image image(100, 100);
    graphics::Path path;
    // The quarter from straight up clockwise to the right.
    path.AddPie(0, 0, 100, 100, 270, 90);
    path.AddEllipse(0, 0, 100, 100);
    {
        graphics::Context g(image);
        g.Clear(White);
        g.FillPath(path, Red);
    }
    EXPECT_EQ(PixelOf(image, 70, 30), White); // upper right: the pie
    EXPECT_EQ(PixelOf(image, 30, 30), Red);   // upper left
    EXPECT_EQ(PixelOf(image, 70, 70), Red);   // lower right
    EXPECT_EQ(PixelOf(image, 2, 2), White);   // outside the ellipse
}

TEST(Graphics, NothingIsAntiAliasedUntilSmoothingIsSet)
{
    for (bool smooth : {false, true})
    {
        SCOPED_TRACE(smooth ? "smoothing" : "default");
        graphics::Image image(60, 60);
        {
            graphics::Context g(image);
            g.Clear(White);
            if (smooth)
                g.SetSmoothing(graphics::Smoothing::HighQuality);
            g.FillEllipse(5.3f, 5.3f, 49.0f, 49.0f, Red);
        }
        // Aliased: only white and red; anti-aliased: blends along the edge.
        if (smooth)
            EXPECT_GT(LevelCount(image), 10u);
        else
            EXPECT_EQ(LevelCount(image), 2u);
    }
}

TEST(Graphics, ClipIsPlacedByTheTransformInForceWhenSet)
{
    graphics::Image image(100, 100);
    graphics::Path left;
    left.AddRectangle(0, 0, 50, 100);
    {
        graphics::Context g(image);
        g.Clear(White);
        graphics::Matrix shift;
        shift.Translate(50, 0);
        g.SetTransform(shift);
        g.SetClip(left); // lands on the right half
        g.ResetTransform();
        g.FillEllipse(-10, -10, 120, 120, Red); // would cover everything
    }
    EXPECT_EQ(PixelOf(image, 25, 50), White);
    EXPECT_EQ(PixelOf(image, 75, 50), Red);
}

TEST(Graphics, SetClipReplacesTheClip)
{
    graphics::Image image(100, 100);
    graphics::Path left, right;
    left.AddRectangle(0, 0, 50, 100);
    right.AddRectangle(50, 0, 50, 100);
    {
        graphics::Context g(image);
        g.Clear(White);
        g.SetClip(left);
        g.SetClip(right);
        g.FillEllipse(-10, -10, 120, 120, Red);
    }
    EXPECT_EQ(PixelOf(image, 25, 50), White);
    EXPECT_EQ(PixelOf(image, 75, 50), Red);
}

TEST(Graphics, AppendAppliesAfterPrependBefore)
{
    // Rotation by 90 then translation: (10, 0) -> (0, 10) -> (100, 10).
    graphics::Matrix m;
    m.Rotate(90);
    m.Translate(100, 0);
    double x = 10, y = 0;
    m.Map(x, y);
    EXPECT_NEAR(x, 100, 1e-9);
    EXPECT_NEAR(y, 10, 1e-9);

    // Prepended scale by (-1, 1) then translation by (W, 0) mirror a point
    // about the vertical centre line before the transform in force.
    graphics::Image image(100, 10);
    {
        graphics::Context g(image);
        g.Clear(White);
        g.TranslateTransform(100, 0);
        g.ScaleTransform(-1, 1);
        g.FillEllipse(0, 0, 10, 10, Red); // drawn at the right end
    }
    EXPECT_EQ(PixelOf(image, 95, 5), Red);
    EXPECT_EQ(PixelOf(image, 5, 5), White);
}

TEST(Graphics, ClearFillsWholeTargetWhateverTheTransform)
{
    graphics::Image image(20, 20);
    {
        graphics::Context g(image);
        graphics::Matrix m;
        m.Translate(15, 15);
        g.SetTransform(m);
        g.Clear(0x80112233);
    }
    // Premultiplied storage of half-transparent colour.
    EXPECT_EQ(PixelOf(image, 0, 0), PixelOf(image, 19, 19));
    EXPECT_EQ(PixelOf(image, 0, 0) >> 24, 0x80u);
}

TEST(Graphics, WholeImageMirrorsAreExact)
{
    graphics::Image image(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.Row(y)[x] = 0xFF000000u | (x << 8) | y;
    image.MarkDirty();

    image.FlipX();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(PixelOf(image, x, y), 0xFF000000u | ((6 - x) << 8) | y) << x << "," << y;
    image.FlipY();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(PixelOf(image, x, y), 0xFF000000u | ((6 - x) << 8) | (4 - y))
                << x << "," << y;
}

TEST(Graphics, DrawnImagesCompositeSourceOver)
{
    graphics::Image top(10, 10); // transparent except one square
    {
        graphics::Context g(top);
        g.FillEllipse(-20, -20, 100, 100, 0x00000000);
        graphics::Path square;
        square.AddRectangle(2, 2, 3, 3);
        g.FillPath(square, Red);
    }
    graphics::Image bottom(10, 10);
    {
        graphics::Context g(bottom);
        g.Clear(Blue);
        g.DrawImage(top, 0, 0);
    }
    EXPECT_EQ(PixelOf(bottom, 3, 3), Red);
    EXPECT_EQ(PixelOf(bottom, 8, 8), Blue);
}

