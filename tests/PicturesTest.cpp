// The built-in pictures: sizes, exact colour counts, and the about picture's
// symmetry and frame.

#include "TestSupport.h"

#include "resources/Pictures.h"

#include <gtest/gtest.h>

#include <wx/icon.h>

#include <set>
#include <sstream>

namespace
{
struct PictureCase
{
    const char* name;
    const char* const* xpm;
    int width;
    int height;
    int colors; // -1: not fixed
};

std::set<unsigned long> ColorsOf(const wxImage& image)
{
    std::set<unsigned long> colors;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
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
    int width = 0, height = 0, colors = 0, perPixel = 0;
    header >> width >> height >> colors >> perPixel;
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(perPixel, 1);

    const wxImage image = wxBitmap(c.xpm).ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.GetHeight(), c.height);
    if (c.colors > 0)
    {
        EXPECT_EQ(colors, c.colors) << "declared";
        // Every declared colour is used and no two are the same.
        EXPECT_EQ(int(ColorsOf(image).size()), c.colors) << "in the pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(Builtin, PicturesTest,
                         ::testing::Values(PictureCase{"about", about_xpm, 32, 32, 25},
                                           PictureCase{"splash", splash_xpm, 344, 240, 59},
                                           PictureCase{"icon16", app_icon_16_xpm, 16, 16, -1},
                                           PictureCase{"icon32", app_icon_32_xpm, 32, 32, -1}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             return info.param.name;
                         });

TEST(AboutPicture, SymmetricAboutBothCentreLinesInsideGreyFrame)
{
    const wxImage image = wxBitmap(about_xpm).ConvertToImage();
    ASSERT_EQ(image.GetWidth(), 32);
    const wxColour frame(0x88, 0x88, 0x88);
    for (int i = 0; i < 32; ++i)
    {
        for (const wxPoint p : {wxPoint(i, 0), wxPoint(i, 31), wxPoint(0, i), wxPoint(31, i)})
            ASSERT_EQ(test::PixelAt(image, p.x, p.y), frame)
                << "frame pixel at " << p.x << "," << p.y;
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const wxColour c = test::PixelAt(image, x, y);
            ASSERT_EQ(c, test::PixelAt(image, 31 - x, y))
                << "not symmetric about the vertical centre line at " << x << "," << y;
            ASSERT_EQ(c, test::PixelAt(image, x, 31 - y))
                << "not symmetric about the horizontal centre line at " << x << "," << y;
        }
    // Not a blank square: the inside has a pattern of its own.
    std::set<unsigned long> inside;
    for (int y = 1; y < 31; ++y)
        for (int x = 1; x < 31; ++x)
            inside.insert(image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 |
                          image.GetBlue(x, y));
    EXPECT_GE(inside.size(), 20u);
}

TEST(AppIcon, HasBothSizes)
{
    const wxIconBundle icons = resources::AppIcon();
    ASSERT_EQ(icons.GetIconCount(), 2u);
    EXPECT_EQ(icons.GetIcon(wxSize(16, 16), wxIconBundle::FALLBACK_NONE).GetWidth(), 16);
    EXPECT_EQ(icons.GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NONE).GetWidth(), 32);
}
