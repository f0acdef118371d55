// SPDX-License-Identifier: GPL-3.0-or-later

// Drawing on pictures in memory: paths, clips, transforms and compositing
// on graphics::Image alone, with no display.

#include "support/ArgbPixels.h"

#include "graphics/Context.h"
#include "graphics/Image.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"
#include "graphics/Pen.h"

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
        g.SetTransform(graphics::Matrix::Translation(50, 0));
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

TEST(Graphics, ComposedTransformsApplyInReadingOrder)
{
    using graphics::Matrix;
    // Each case: the steps in the order they apply, and where (10, 0) lands.
    struct Case
    {
        const char* name;
        Matrix composed;
        double x, y;
    } cases[] = {
        {"turn then move", Matrix::Rotation(90) * Matrix::Translation(100, 0), 100, 10},
        {"move then turn", Matrix::Translation(100, 0) * Matrix::Rotation(90), 0, 110},
        {"mirror then move", Matrix::Scaling(-1, 1) * Matrix::Translation(100, 0), 90, 0},
        {"move, turn, move back",
         Matrix::Translation(-10, -10) * Matrix::Rotation(180) * Matrix::Translation(10, 10), 10,
         20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        double x = 10, y = 0;
        c.composed.Map(x, y);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);

        // A context under the composed transform draws where the points go:
        // a small disc round (10, 0) lands round the mapped point.
        graphics::Image image(120, 120);
        {
            graphics::Context g(image);
            g.Clear(White);
            g.SetTransform(c.composed);
            g.FillEllipse(7, -3, 6, 6, Red);
        }
        EXPECT_EQ(PixelOf(image, int(c.x), int(c.y)), Red);
        EXPECT_EQ(PixelOf(image, 60, 60), White);
    }
}

TEST(Graphics, OutlinesOfOddWholeWidthsCoverWholePixels)
{
    // A straight curve along y = 5 with round caps: an odd whole width is
    // moved half a pixel, so that it covers whole rows; an even one lies
    // across the line already.
    struct Case
    {
        float width;
        int firstRow, lastRow;
    } cases[] = {{1, 5, 5}, {2, 4, 5}, {3, 4, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        graphics::Image image(40, 12);
        {
            graphics::Context g(image);
            g.Clear(White);
            g.SetSmoothing(graphics::Smoothing::HighQuality);
            g.DrawCurve(graphics::Pen(Red, c.width), 5, 5, 15, 5, 25, 5, 35, 5);
        }
        for (int y = 0; y < 12; ++y)
            EXPECT_EQ(PixelOf(image, 20, y), y >= c.firstRow && y <= c.lastRow ? Red : White)
                << "row " << y;
    }

    // An outlined disc: filled inside, its one-pixel outline on the edge.
    graphics::Image image(40, 40);
    {
        graphics::Context g(image);
        g.Clear(White);
        g.SetSmoothing(graphics::Smoothing::HighQuality);
        g.DrawEllipse(10, 10, 20, 20, Blue, graphics::Pen(Red, 1));
    }
    EXPECT_EQ(PixelOf(image, 20, 20), Blue);
    // The right edge, moved half a pixel: one column, all but whole.
    EXPECT_GE(graphics::RedOf(PixelOf(image, 30, 20)), 0xF0u);
    EXPECT_LE(graphics::GreenOf(PixelOf(image, 30, 20)), 0x10u);
    EXPECT_EQ(PixelOf(image, 2, 2), White);
}

TEST(Graphics, ClearFillsWholeTargetWhateverTheTransform)
{
    graphics::Image image(20, 20);
    {
        graphics::Context g(image);
        g.SetTransform(graphics::Matrix::Translation(15, 15));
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

