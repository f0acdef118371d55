// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding that mandoro-decode does, tried in this process (under the
// sanitizers in that build): headers and limits, every format and the BMP
// flavours our own reader handles, pictures that must be refused, and the
// stretch to the canvas.

#include "TestPictures.h"
#include "support/ImageSupport.h"

#include "decoding/PictureDecoder.h"
#include "decoding/PictureHeader.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/palette.h>
#include <wx/quantize.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
const uint8_t* Data(const std::string& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

std::string Little(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

// A BMP file put together by hand: file header, information header of the
// given size (the fields past the plain 40 bytes are extra, such as masks),
// what follows the header (masks, palette), and the pixel data.
std::string Bmp(uint32_t infoSize, int32_t width, int32_t height, int bits, uint32_t compression,
                const std::string& headerTail, const std::string& afterHeader,
                const std::string& pixels)
{
    std::string info;
    if (infoSize == 12)
        info = Little(12, 4) + Little(uint32_t(width), 2) + Little(uint32_t(height), 2) +
               Little(1, 2) + Little(uint32_t(bits), 2);
    else
    {
        info = Little(infoSize, 4) + Little(uint32_t(width), 4) + Little(uint32_t(height), 4) +
               Little(1, 2) + Little(uint32_t(bits), 2) + Little(compression, 4) +
               Little(uint32_t(pixels.size()), 4) + Little(2835, 4) + Little(2835, 4) +
               Little(0, 4) + Little(0, 4) + headerTail;
        info.resize(infoSize, '\0');
    }
    const uint32_t dataAt = uint32_t(14 + info.size() + afterHeader.size());
    return "BM" + Little(dataAt + uint32_t(pixels.size()), 4) + Little(0, 4) + Little(dataAt, 4) +
           info + afterHeader + pixels;
}

struct Rgba
{
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

// Decodes bytes that must decode whole, into a picture of the given size.
::testing::AssertionResult DecodesWhole(const std::string& bytes, uint32_t width, uint32_t height,
                                        RgbaPicture& picture)
{
    const PictureHeader header = PictureHeader::Read(Data(bytes), bytes.size());
    const DecodeResult result =
        PictureDecoder::DecodeWhole(header, Data(bytes), bytes.size(), picture);
    if (result != DecodeResult::Decoded)
        return ::testing::AssertionFailure() << "not decoded, result " << int(result);
    if (picture.width != width || picture.height != height)
        return ::testing::AssertionFailure()
               << "decoded " << picture.width << " x " << picture.height << ", want " << width
               << " x " << height;
    return ::testing::AssertionSuccess();
}

Rgba At(const RgbaPicture& p, uint32_t x, uint32_t y)
{
    const uint8_t* c = &p.pixels[(size_t(y) * p.width + x) * 4];
    return {c[0], c[1], c[2], c[3]};
}

const Rgba Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255},
    White{255, 255, 255, 255}, Black{0, 0, 0, 255};

// Palette entries are blue, green, red, unused.
const std::string FourColours = std::string("\x00\x00\xff\x00", 4) +
                                std::string("\x00\xff\x00\x00", 4) +
                                std::string("\xff\x00\x00\x00", 4) + "\xff\xff\xff\x00";

struct BmpCase
{
    const char* name;
    std::string bytes;
    // Top left, top right, bottom left, bottom right.
    Rgba expected[4];
    bool hasAlpha;
};

TEST(PictureDecoder, ReadsEveryBmpFlavour)
{
    // Rows from the bottom up unless the height is negative; each row padded
    // to four bytes.
    const std::string rgb24BottomUp = std::string("\xff\x00\x00\xff\xff\xff\x00\x00", 8) +
                                      std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
    const std::string rgb24TopDown = rgb24BottomUp.substr(8) + rgb24BottomUp.substr(0, 8);
    const std::string masks565 = Little(0xF800, 4) + Little(0x07E0, 4) + Little(0x001F, 4);
    const std::string alphaMasks = Little(0x00FF0000, 4) + Little(0x0000FF00, 4) +
                                   Little(0x000000FF, 4) + Little(0xFF000000, 4);
    const BmpCase cases[] = {
        {"24 bits, bottom up",
         Bmp(40, 2, 2, 24, 0, "", "", rgb24BottomUp),
         {Red, Green, Blue, White},
         false},
        {"24 bits, top down",
         Bmp(40, 2, -2, 24, 0, "", "", rgb24TopDown),
         {Red, Green, Blue, White},
         false},
        {"24 bits, core header",
         Bmp(12, 2, 2, 24, 0, "", "", rgb24BottomUp),
         {Red, Green, Blue, White},
         false},
        {"8-bit palette",
         Bmp(40, 2, 2, 8, 0, "", FourColours, std::string("\x02\x03\x00\x00\x00\x01\x00\x00", 8)),
         {Red, Green, Blue, White},
         false},
        {"4-bit palette",
         Bmp(40, 2, 2, 4, 0, "", FourColours, std::string("\x23\x00\x00\x00\x01\x00\x00\x00", 8)),
         {Red, Green, Blue, White},
         false},
        {"1-bit palette",
         Bmp(40, 2, 2, 1, 0, "", FourColours.substr(0, 8),
             std::string("\x40\x00\x00\x00\x80\x00\x00\x00", 8)),
         {Green, Red, Red, Green},
         false},
        {"palette index past the colours given",
         Bmp(40, 2, 2, 8, 0, "", FourColours.substr(0, 4),
             std::string("\x00\x09\x00\x00\x00\x00\x00\x00", 8)),
         {Red, Red, Red, Black},
         false},
        {"16 bits, 5-6-5 bit fields after the header",
         Bmp(40, 2, 2, 16, 3, "", masks565,
             Little(0x001F, 2) + Little(0xFFFF, 2) + Little(0xF800, 2) + Little(0x07E0, 2)),
         {Red, Green, Blue, White},
         false},
        {"16 bits, 5-5-5 by default",
         Bmp(40, 2, 2, 16, 0, "", "",
             Little(0x001F, 2) + Little(0x7FFF, 2) + Little(0x7C00, 2) + Little(0x03E0, 2)),
         {Red, Green, Blue, White},
         false},
        {"32 bits with an alpha mask in a long header",
         Bmp(108, 2, 2, 32, 3, alphaMasks, "",
             Little(0xFF0000FF, 4) + Little(0x00FFFFFF, 4) + Little(0x80FF0000, 4) +
                 Little(0xFF00FF00, 4)),
         {{255, 0, 0, 128}, Green, Blue, {255, 255, 255, 0}},
         true},
        {"RLE8: runs, a line end, the end",
         Bmp(40, 2, 2, 8, 1, "", FourColours,
             std::string("\x01\x02\x01\x03\x00\x00\x02\x00\x00\x01", 10)),
         {Red, Red, Blue, White},
         true},
        {"RLE4: one run of two colours, an absolute run running off the row",
         Bmp(40, 2, 2, 4, 2, "", FourColours,
             std::string("\x02\x23\x00\x00\x00\x03\x01\x00\x00\x01", 10)),
         {Red, Green, Blue, White},
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RgbaPicture picture;
        ASSERT_TRUE(DecodesWhole(c.bytes, 2, 2, picture));
        EXPECT_EQ(At(picture, 0, 0), c.expected[0]);
        EXPECT_EQ(At(picture, 1, 0), c.expected[1]);
        EXPECT_EQ(At(picture, 0, 1), c.expected[2]);
        EXPECT_EQ(At(picture, 1, 1), c.expected[3]);
        EXPECT_EQ(picture.hasAlpha, c.hasAlpha);
    }
}

wxImage Quadrants(int width, int height)
{
    wxImage image(width, height);
    const int w = width / 2, h = height / 2;
    image.SetRGB(wxRect(0, 0, w, h), 255, 0, 0);
    image.SetRGB(wxRect(w, 0, width - w, h), 0, 255, 0);
    image.SetRGB(wxRect(0, h, w, height - h), 0, 0, 255);
    image.SetRGB(wxRect(w, h, width - w, height - h), 255, 255, 0);
    return image;
}

TEST(PictureDecoder, ReadsEveryFormatTheToolkitWrites)
{
    wxImage withAlpha = Quadrants(64, 40);
    withAlpha.InitAlpha();
    withAlpha.SetAlpha(0, 0, 0);
    // The yellow quadrant, as the quantiser left it, is the transparent
    // colour.
    wxImage gifWithHole = test::Paletted(Quadrants(64, 40));
    gifWithHole.SetMaskColour(gifWithHole.GetRed(56, 32), gifWithHole.GetGreen(56, 32),
                              gifWithHole.GetBlue(56, 32));

    const struct
    {
        const char* name;
        std::string bytes;
        int tolerance;
        bool hasAlpha;
    } cases[] = {
        {"PNG", test::Encoded(Quadrants(64, 40), wxBITMAP_TYPE_PNG), 0, false},
        {"PNG with alpha", test::Encoded(withAlpha, wxBITMAP_TYPE_PNG), 0, true},
        {"JPEG", test::Encoded(Quadrants(64, 40), wxBITMAP_TYPE_JPEG), 24, false},
        {"GIF", test::Encoded(test::Paletted(Quadrants(64, 40)), wxBITMAP_TYPE_GIF), 8, false},
        {"GIF with a transparent colour", test::Encoded(gifWithHole, wxBITMAP_TYPE_GIF), 8, true},
        {"BMP", test::Encoded(Quadrants(64, 40), wxBITMAP_TYPE_BMP), 0, false},
    };
    const struct
    {
        uint32_t x, y;
        Rgba color;
    } points[] = {{8, 8, Red}, {56, 8, Green}, {8, 32, Blue}, {56, 32, {255, 255, 0, 255}}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RgbaPicture picture;
        ASSERT_TRUE(DecodesWhole(c.bytes, 64, 40, picture));
        EXPECT_EQ(picture.hasAlpha, c.hasAlpha);
        for (const auto& p : points)
        {
            const Rgba got = At(picture, p.x, p.y);
            const bool transparentHere = c.hasAlpha && got.a == 0;
            if (transparentHere)
                continue;
            EXPECT_NEAR(got.r, p.color.r, c.tolerance) << p.x << "," << p.y;
            EXPECT_NEAR(got.g, p.color.g, c.tolerance) << p.x << "," << p.y;
            EXPECT_NEAR(got.b, p.color.b, c.tolerance) << p.x << "," << p.y;
        }
    }
}

wxImage ImageOf(const RgbaPicture& picture)
{
    wxImage image(int(picture.width), int(picture.height), false);
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
        {
            const Rgba c = At(picture, x, y);
            image.SetRGB(int(x), int(y), c.r, c.g, c.b);
        }
    return image;
}

// Pictures once shown wrong or refused, each against its reference read by
// the toolkit's own PNG reader.
TEST(PictureDecoder, ValidPicturesShowTheirReferencePixels)
{
    for (const auto& v : test::ValidPictures())
    {
        SCOPED_TRACE(v.fault);
        const std::string bytes = test::ReadFileBytes(test::PicturePath(v.file));
        const wxImage reference = test::ReferenceImage(v.file);
        ASSERT_TRUE(reference.IsOk());
        RgbaPicture picture;
        ASSERT_TRUE(DecodesWhole(bytes, uint32_t(reference.GetWidth()),
                                 uint32_t(reference.GetHeight()), picture));
        EXPECT_TRUE(test::ImagesMatch(ImageOf(picture), reference, v.tolerance));
    }
}

// All eight Exif orientations of one JPEG: each is turned upright before it
// is stretched, and the picture's own size stays the stored one.
TEST(PictureDecoder, JpegIsTurnedUprightByItsExifOrientation)
{
    const std::string file = "jpeg-exif-orientation-6.jpg";
    const std::string stored = test::ReadFileBytes(test::PicturePath(file));
    // The orientation's value, a 16-bit big-endian number in the only entry.
    const size_t tag = stored.find(std::string("\x01\x12\x00\x03", 4));
    ASSERT_NE(tag, std::string::npos);
    const size_t valueAt = tag + 8 + 1;
    ASSERT_EQ(stored[valueAt], 6);

    // The picture as stored: the reference turned back a quarter round.
    const wxImage asStored = test::ReferenceImage(file).Rotate90(false);
    const std::function<wxImage()> expected[] = {
        [&] { return asStored; },
        [&] { return asStored.Mirror(true); },
        [&] { return asStored.Rotate180(); },
        [&] { return asStored.Mirror(false); },
        [&] { return asStored.Rotate90(true).Mirror(true); },
        [&] { return asStored.Rotate90(true); },
        [&] { return asStored.Rotate90(true).Mirror(false); },
        [&] { return asStored.Rotate90(false); },
    };
    for (int orientation = 1; orientation <= 8; ++orientation)
    {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        std::string bytes = stored;
        bytes[valueAt] = char(orientation);
        const wxImage want = expected[orientation - 1]();
        RgbaPicture whole;
        ASSERT_TRUE(
            DecodesWhole(bytes, uint32_t(want.GetWidth()), uint32_t(want.GetHeight()), whole));
        EXPECT_TRUE(test::ImagesMatch(ImageOf(whole), want, 4));

        RgbaPicture stretched, large;
        PictureHeader header;
        ASSERT_EQ(
            PictureDecoder::Decode(Data(bytes), bytes.size(), 30, 20, stretched, header, &large),
            DecodeResult::Decoded);
        EXPECT_EQ(header.GetWidth(), 32u);
        EXPECT_EQ(header.GetHeight(), 16u);
        EXPECT_TRUE(test::ImagesMatch(ImageOf(stretched), want.Scale(30, 20), 4));
        // The large picture is the whole one, upright, where it is small.
        EXPECT_TRUE(test::ImagesMatch(ImageOf(large), want, 4));
    }
}

TEST(PictureDecoder, RefusesWhatIsNoPictureOrTooLarge)
{
    const std::string png = test::Encoded(Quadrants(64, 40), wxBITMAP_TYPE_PNG);
    const std::string gif = test::Encoded(test::Paletted(Quadrants(64, 40)), wxBITMAP_TYPE_GIF);
    const std::string bmp = test::Encoded(Quadrants(64, 40), wxBITMAP_TYPE_BMP);
    struct Case
    {
        std::string name;
        std::string bytes;
        DecodeResult expected;
    };
    std::vector<Case> cases = {
        {"empty", "", DecodeResult::NotAPicture},
        {"text", "These are notes, not a picture.\n", DecodeResult::NotAPicture},
        {"PNG signature alone", png.substr(0, 8), DecodeResult::Damaged},
        {"PNG cut in half", png.substr(0, png.size() / 2), DecodeResult::Damaged},
        {"PNG with its data scrambled", png.substr(0, 40) + std::string(png.size() - 40, 'Z'),
         DecodeResult::Damaged},
        {"GIF cut after its colours", gif.substr(0, 13 + 3 * 256), DecodeResult::Damaged},
        {"JPEG markers with no frame", std::string("\xFF\xD8\xFF\xD9", 4), DecodeResult::Damaged},
        {"BMP cut inside its pixels", bmp.substr(0, bmp.size() - 10), DecodeResult::Damaged},
        {"BMP with JPEG compression", Bmp(40, 2, 2, 24, 4, "", "", std::string(16, '\0')),
         DecodeResult::Damaged},
        {"BMP of 0 bits a pixel", Bmp(40, 2, 2, 0, 0, "", "", std::string(16, '\0')),
         DecodeResult::Damaged},
    };
    for (const auto& r : test::RegressionPictures())
        cases.push_back({r.fault, test::ReadFileBytes(test::PicturePath(r.file)),
                         r.tooLarge ? DecodeResult::TooLarge : DecodeResult::Damaged});

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RgbaPicture picture;
        PictureHeader header;
        EXPECT_EQ(PictureDecoder::Decode(Data(c.bytes), c.bytes.size(), 300, 300, picture, header),
                  c.expected);
    }
}

TEST(PictureHeader, ReadsTheSizeAndChecksTheLimits)
{
    const std::string jpeg = test::Encoded(Quadrants(64, 40), wxBITMAP_TYPE_JPEG);
    const struct
    {
        const char* name;
        std::string bytes;
        PictureHeader::Format format;
        uint32_t width, height;
        bool withinLimits;
    } cases[] = {
        {"PNG", test::Encoded(Quadrants(64, 40), wxBITMAP_TYPE_PNG), PictureHeader::Png, 64, 40,
         true},
        {"GIF", test::Encoded(test::Paletted(Quadrants(64, 40)), wxBITMAP_TYPE_GIF),
         PictureHeader::Gif, 64, 40, true},
        {"JPEG", jpeg, PictureHeader::Jpeg, 64, 40, true},
        {"JPEG with a long application segment first",
         jpeg.substr(0, 2) + "\xFF\xE1" + std::string("\x10\x02", 2) + std::string(0x1000, 'x') +
             jpeg.substr(2),
         PictureHeader::Jpeg, 64, 40, true},
        {"BMP", Bmp(40, 7, -5, 24, 0, "", "", ""), PictureHeader::Bmp, 7, 5, true},
        {"BMP core header", Bmp(12, 7, 5, 24, 0, "", "", ""), PictureHeader::Bmp, 7, 5, true},
        {"largest side", Bmp(40, 16384, 6103, 24, 0, "", "", ""), PictureHeader::Bmp, 16384, 6103,
         true},
        {"one pixel wider than allowed", Bmp(40, 16385, 1, 24, 0, "", "", ""), PictureHeader::Bmp,
         16385, 1, false},
        {"100 megapixels", Bmp(40, 10000, 10000, 24, 0, "", "", ""), PictureHeader::Bmp, 10000,
         10000, true},
        {"a row more than 100 megapixels", Bmp(40, 10000, 10001, 24, 0, "", "", ""),
         PictureHeader::Bmp, 10000, 10001, false},
        {"PNG header cut short", test::Encoded(Quadrants(4, 4), wxBITMAP_TYPE_PNG).substr(0, 20),
         PictureHeader::Png, 0, 0, false},
        {"GIF of zero width", std::string("GIF89a\x00\x00\x05\x00", 10), PictureHeader::Gif, 0, 0,
         false},
        {"JPEG without a frame", std::string("\xFF\xD8\xFF\xD9", 4), PictureHeader::Jpeg, 0, 0,
         false},
        {"something else", "RIFF....WEBP", PictureHeader::Unknown, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PictureHeader header = PictureHeader::Read(Data(c.bytes), c.bytes.size());
        EXPECT_EQ(header.GetFormat(), c.format);
        EXPECT_EQ(header.GetWidth(), c.width);
        EXPECT_EQ(header.GetHeight(), c.height);
        EXPECT_EQ(header.IsWithinLimits(), c.withinLimits);
    }
}

// The decoding process stretches pictures itself; the canvas must get the
// very pixels the toolkit's own rescale would have given it.
// Beyond the bound, the large picture is the picture shrunk the way the
// small one is made, its proportions kept; the small one is as without it.
TEST(PictureDecoder, LargePictureIsShrunkToTheBound)
{
    const wxImage source = Quadrants(3000, 1000);
    const std::string bytes = test::Encoded(source, wxBITMAP_TYPE_PNG);
    RgbaPicture stretched, large, alone;
    PictureHeader header;
    ASSERT_EQ(
        PictureDecoder::Decode(Data(bytes), bytes.size(), 300, 300, stretched, header, &large),
        DecodeResult::Decoded);
    ASSERT_EQ(PictureDecoder::Decode(Data(bytes), bytes.size(), 300, 300, alone, header),
              DecodeResult::Decoded);
    EXPECT_EQ(stretched.pixels, alone.pixels);
    ASSERT_EQ(large.width, 2400u);
    ASSERT_EQ(large.height, 800u);
    EXPECT_TRUE(test::ImagesMatch(ImageOf(large), source.Scale(2400, 800)));
}

TEST(PictureDecoder, StretchPicksThePixelsOfTheToolkitsRescale)
{
    wxImage source(37, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            source.SetRGB(x, y, x * 7, y * 11, (x * y) & 0xFF);
    RgbaPicture picture;
    picture.width = 37;
    picture.height = 23;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            picture.pixels.insert(picture.pixels.end(), {source.GetRed(x, y), source.GetGreen(x, y),
                                                         source.GetBlue(x, y), 255});

    for (const wxSize size : {wxSize(300, 300), wxSize(13, 7), wxSize(37, 23)})
    {
        SCOPED_TRACE(wxString::Format("%dx%d", size.x, size.y).ToStdString());
        const RgbaPicture stretched =
            PictureDecoder::Stretch(picture, uint32_t(size.x), uint32_t(size.y));
        const wxImage expected = source.Scale(size.x, size.y);
        wxImage got(size, false);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
            {
                const Rgba c = At(stretched, uint32_t(x), uint32_t(y));
                got.SetRGB(x, y, c.r, c.g, c.b);
            }
        EXPECT_TRUE(test::ImagesMatch(got, expected));
    }
}

} // namespace
