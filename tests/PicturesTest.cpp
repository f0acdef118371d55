// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in pictures: sizes, exact colour counts, the about picture's
// symmetry and frame, and the 2x pictures drawn anew at that size.

#include "TestSupport.h"

#include "resources/Pictures.h"

#include <gtest/gtest.h>

#include <wx/icon.h>

#include <set>
#include <sstream>

namespace
{
// Decodes the picture data and resource bundles to wxImage and judges them by their pixels. A
// table of cases drives the parameterised test, which holds the XPM header, the decoded image and
// the expected figures against each other. The remaining tests build their own images and share no
// state with it, so order does not matter. Assertions guard sizes and validity before pixel loops
// that rely on them.
struct PictureCase
{
    const char* name;
    const char* const* xpm;
    int width;
    int height;
    // Without a fixed count only the size and header format are checked.
    int colors; // -1: not fixed
};

// Packs each counted pixel as 0xRRGGBB and lets the set drop duplicates, so the frame grey (0x88,
// 0x88, 0x88) is stored once as 0x888888.
std::set<unsigned long> ColorsOf(const wxImage& image)
{
    std::set<unsigned long> colors;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // A masked pixel still carries RGB values, which would otherwise count as one more
            // colour.
            if (image.HasMask() && image.IsTransparent(x, y))
                continue;
            colors.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) |
                          image.GetBlue(x, y));
        }
    return colors;
}
} // namespace

class PicturesTest : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(PicturesTest, SizeAndColorCount)
{
    const PictureCase& c = GetParam();
    // The header line of the data: width, height, colours, characters per pixel.
    std::istringstream header(c.xpm[0]);
    // A field missing from the header stays 0 and so fails its comparison below.
    int width = 0, height = 0, colors = 0, perPixel = 0;
    header >> width >> height >> colors >> perPixel;
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(perPixel, 1);

    const wxImage image = wxBitmap(c.xpm).ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.GetHeight(), c.height);
    // Both counts are needed: with 25 declared, one unused entry or one repeated colour would
    // leave only 24 in the pixels.
    if (c.colors > 0)
    {
        EXPECT_EQ(colors, c.colors) << "declared";
        // Every declared colour is used and no two are the same.
        EXPECT_EQ(int(ColorsOf(image).size()), c.colors) << "in the pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(Builtin, PicturesTest,
                         ::testing::Values(PictureCase{"about", about_xpm, 32, 32, 25},
                                           PictureCase{"about2x", about_2x_xpm, 64, 64, 25},
                                           PictureCase{"splash", splash_xpm, 344, 240, 59},
                                           PictureCase{"splash2x", splash_2x_xpm, 688, 480, 59},
                                           PictureCase{"icon16", app_icon_16_xpm, 16, 16, -1},
                                           PictureCase{"icon32", app_icon_32_xpm, 32, 32, -1},
                                           PictureCase{"icon64", app_icon_64_xpm, 64, 64, -1}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits or underscores.
                             return info.param.name;
                         });

TEST(AboutPicture, SymmetricAboutBothCentreLinesInsideGreyFrame)
{
    // The frame is one pixel wide at 1x and two at 2x.
    for (const int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        const wxImage image = wxBitmap(scale == 1 ? about_xpm : about_2x_xpm).ConvertToImage();
        // The mirror of x is last - x: at 1x, column 0 pairs with 31 and column 15 with 16.
        const int size = 32 * scale, last = size - 1;
        ASSERT_EQ(image.GetWidth(), size);
        const wxColour frame(0x88, 0x88, 0x88);
        // Walks all four sides at once: i runs along a side and edge counts inwards from it.
        for (int i = 0; i < size; ++i)
            for (int edge = 0; edge < scale; ++edge)
                for (const wxPoint p : {wxPoint(i, edge), wxPoint(i, last - edge), wxPoint(edge, i),
                                        wxPoint(last - edge, i)})
                    ASSERT_EQ(test::PixelAt(image, p.x, p.y), frame)
                        << "frame pixel at " << p.x << "," << p.y;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const wxColour c = test::PixelAt(image, x, y);
                ASSERT_EQ(c, test::PixelAt(image, last - x, y))
                    << "not symmetric about the vertical centre line at " << x << "," << y;
                ASSERT_EQ(c, test::PixelAt(image, x, last - y))
                    << "not symmetric about the horizontal centre line at " << x << "," << y;
            }
        // Not a blank square: the inside has a pattern of its own.
        std::set<unsigned long> inside;
        // Starts and stops inside the frame, at 2x from 2 to 61, so that its grey alone adds
        // nothing to the set.
        for (int y = scale; y < size - scale; ++y)
            for (int x = scale; x < size - scale; ++x)
                inside.insert(image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 |
                              image.GetBlue(x, y));
        EXPECT_GE(inside.size(), 20u);
    }
}

// The 2x pictures are drawn anew at that size: a pixel-doubled 1x picture
// would have every 2 x 2 block in one colour, and one drawn from another
// design would not match the 1x picture when brought down to its size.
TEST(ScaledPictures, BundlesHoldA2xDrawingOfThe1xPicture)
{
    struct Case
    {
        const char* name;
        wxBitmapBundle bundle;
        wxSize size;
    };
    for (const Case& c : {Case{"about", resources::AboutPicture(), wxSize(32, 32)},
                          Case{"splash", resources::SplashPicture(), wxSize(344, 240)}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bundle.GetDefaultSize(), c.size);
        const wxImage small = c.bundle.GetBitmap(c.size).ConvertToImage();
        // A bundle scales a bitmap when it has none of the requested size, so the size check alone
        // does not prove a separate 2x drawing; the block count below does.
        const wxImage large = c.bundle.GetBitmap(c.size * 2).ConvertToImage();
        ASSERT_EQ(large.GetSize(), c.size * 2);

        int detailedBlocks = 0, farOff = 0;
        for (int y = 0; y < c.size.y; ++y)
            for (int x = 0; x < c.size.x; ++x)
            {
                // The 2 x 2 block that covers one pixel of the small picture: (10, 5) maps to (20,
                // 10) through (21, 11).
                const wxColour a = test::PixelAt(large, 2 * x, 2 * y),
                               b = test::PixelAt(large, 2 * x + 1, 2 * y),
                               d = test::PixelAt(large, 2 * x, 2 * y + 1),
                               e = test::PixelAt(large, 2 * x + 1, 2 * y + 1);
                if (a != b || a != d || a != e)
                    ++detailedBlocks;
                // The channels add up as int, at most 4 * 255 = 1020, so the sum cannot wrap
                // before the division.
                const wxColour mean((a.Red() + b.Red() + d.Red() + e.Red()) / 4,
                                    (a.Green() + b.Green() + d.Green() + e.Green()) / 4,
                                    (a.Blue() + b.Blue() + d.Blue() + e.Blue()) / 4);
                if (!test::Near(mean, test::PixelAt(small, x, y), 64))
                    ++farOff;
            }
        // Both limits are a twentieth of the small picture's pixels: 51 of 1024 for the about
        // picture, 4128 of 82560 for the splash.
        const int pixels = c.size.x * c.size.y;
        EXPECT_GT(detailedBlocks, pixels / 20) << "looks pixel-doubled";
        EXPECT_LT(farOff, pixels / 20) << "does not match the 1x picture";
    }
}

TEST(AppIcon, HasItsSizesAndADoubleSizeOne)
{
    const wxIconBundle icons = resources::AppIcon();
    ASSERT_EQ(icons.GetIconCount(), 3u);
    // FALLBACK_NONE keeps the bundle from offering another size in place of a missing one. With
    // the count of three above, these are exactly the sizes it holds.
    for (const int size : {16, 32, 64})
        EXPECT_EQ(icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE).GetWidth(), size)
            << size;
}
