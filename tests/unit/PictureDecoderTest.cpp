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

#include <png.h>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/palette.h>
#include <wx/quantize.h>

#include <cstdint>
#include <functional>
#include <sstream>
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

std::string PictureBytes(const std::string& file)
{
    return test::ReadFileBytes(test::PicturePath(file));
}

DecodeResult DecodeBytes(const std::string& bytes, RgbaPicture& picture, DecodeWork* work = nullptr)
{
    const PictureHeader header = PictureHeader::Read(Data(bytes), bytes.size());
    return PictureDecoder::DecodeWhole(header, Data(bytes), bytes.size(), picture, work);
}

// Every cut of a whole picture from the start of its pixel data on is
// refused, except the cuts that leave out only what no pixel depends on
// (an end code), which show the whole picture's pixels.
TEST(PictureDecoder, PictureCutAnywhereInItsPixelsIsRefused)
{
    const auto jpegScan = [](const std::string& b) { return b.find("\xFF\xDA"); };
    const auto bmpPixels = [](const std::string& b) {
        return size_t(uint8_t(b[10])) | size_t(uint8_t(b[11])) << 8;
    };
    const auto pngData = [](const std::string& b) { return b.find("IDAT") + 4; };
    const struct
    {
        const char* file;
        std::function<size_t(const std::string&)> pixelsStart;
        // Bytes at the end that may be missing.
        size_t mayLack;
    } cases[] = {
        // The end of the picture's marker.
        {"jpeg-stray-bytes.jpg", jpegScan, 2},
        {"jpeg-progressive.jpg", jpegScan, 2},
        // Arithmetic coding reads zeros past the end of its data, so a
        // file without its end marker cannot be told from a cut one.
        {"jpeg-arithmetic.jpg", jpegScan, 0},
        // The end of the picture's code.
        {"bmp-rle8.bmp", bmpPixels, 2},
        {"bmp-rle4.bmp", bmpPixels, 2},
        // The compressed data's checksum, the chunk's CRC and the end
        // chunk.
        {"png-16bit-interlaced-rgb.png", pngData, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string whole = PictureBytes(c.file);
        RgbaPicture wholePicture;
        ASSERT_EQ(DecodeBytes(whole, wholePicture), DecodeResult::Decoded);
        const size_t start = c.pixelsStart(whole);
        ASSERT_LT(start, whole.size() - c.mayLack);

        std::ostringstream accepted, refused;
        for (size_t cut = start; cut < whole.size(); ++cut)
        {
            const std::string bytes = whole.substr(0, cut);
            RgbaPicture picture;
            const DecodeResult result = DecodeBytes(bytes, picture);
            if (cut < whole.size() - c.mayLack)
            {
                if (result != DecodeResult::Damaged)
                    accepted << " " << cut << " (" << int(result) << ")";
            }
            else if (result != DecodeResult::Decoded || picture.pixels != wholePicture.pixels)
                refused << " " << cut << " (" << int(result) << ")";
        }
        EXPECT_EQ(accepted.str(), "")
            << "taken though cut at these of " << whole.size() << " bytes, pixels from " << start;
        EXPECT_EQ(refused.str(), "") << "cut after the last pixel, yet not the whole picture";
    }
}

// Every cut of the small valid pictures here, and of one the fuzz target
// found (an RLE8 BMP whose pixel data are said to begin in its header, and
// whose palette was read on into them), is refused or shows exactly the
// whole picture: what a cut leaves out may only be what changes no pixel.
TEST(PictureDecoder, CutPictureIsRefusedOrWhole)
{
    std::vector<std::string> files = {"bmp-rle8-data-in-header.bmp"};
    for (const auto& v : test::ValidPictures())
        files.push_back(v.file);
    for (const auto& file : files)
    {
        SCOPED_TRACE(file);
        const std::string whole = PictureBytes(file);
        // Every cut of a large one would take long; the small ones show it.
        if (whole.size() > 4096)
            continue;
        RgbaPicture wholePicture;
        ASSERT_EQ(DecodeBytes(whole, wholePicture), DecodeResult::Decoded);
        std::ostringstream wrong;
        for (size_t cut = 0; cut < whole.size(); ++cut)
        {
            RgbaPicture picture;
            if (DecodeBytes(whole.substr(0, cut), picture) == DecodeResult::Decoded &&
                (picture.width != wholePicture.width || picture.pixels != wholePicture.pixels))
                wrong << " " << cut;
        }
        EXPECT_EQ(wrong.str(), "") << "cuts of " << whole.size() << " bytes shown otherwise";
    }
}

// A JPEG whose last scan begins in the file again and again.
std::string WithLastScanRepeated(const std::string& jpeg, unsigned times)
{
    const size_t last = jpeg.rfind("\xFF\xDA");
    const size_t end = jpeg.rfind("\xFF\xD9");
    std::string out = jpeg.substr(0, end);
    for (unsigned i = 0; i < times; ++i)
        out += jpeg.substr(last, end - last);
    return out + jpeg.substr(end);
}

// Files of a few KB made to keep a decoder busy for its whole time limit
// (each at a few MB took 3 to 20 s of CPU): each is refused, or read, with
// work bounded by the picture and not by what the file repeats.
TEST(PictureDecoder, FilesMadeToKeepTheDecoderBusyAreCutShort)
{
    {
        SCOPED_TRACE("GIF image far larger than its screen");
        const std::string bytes = PictureBytes("gif-image-larger-than-screen.gif");
        RgbaPicture picture;
        DecodeWork work;
        EXPECT_EQ(DecodeBytes(bytes, picture, &work), DecodeResult::TooLarge);
        EXPECT_EQ(work.bytesRead, 0u) << "decoded before its size was checked";
    }
    {
        SCOPED_TRACE("PNG whose compressed data go on after the image");
        const std::string bytes = PictureBytes("png-data-after-image.png");
        RgbaPicture picture;
        DecodeWork work;
        EXPECT_EQ(DecodeBytes(bytes, picture, &work), DecodeResult::Decoded);
        // The image's own data take the first few hundred bytes.
        EXPECT_LT(work.bytesRead, bytes.size() / 4);
    }
    {
        SCOPED_TRACE("JPEG whose last scan comes 300 times");
        const std::string bytes = PictureBytes("jpeg-repeated-scan.jpg");
        RgbaPicture picture;
        DecodeWork work;
        EXPECT_EQ(DecodeBytes(bytes, picture, &work), DecodeResult::Damaged);
        // Refused from its markers: a JPEG of the largest size takes a
        // second's CPU for its first scans alone.
        EXPECT_EQ(work.scans, 0u);
    }
}

// Up to the bound on the scans a colour comes in, a JPEG is read: the
// repeated scan is one of the brightness, which the first (DC) scan also
// brings.
TEST(PictureDecoder, JpegIsReadUpToTheBoundOnItsScans)
{
    const std::string spectral = PictureBytes("jpeg-repeated-scan.jpg");
    // DC, Cb, Cr, then the brightness's AC coefficients 301 times.
    size_t fourth = 0;
    for (int i = 0; i < 4; ++i)
        fourth = spectral.find("\xFF\xDA", fourth + 1);
    const size_t fifth = spectral.find("\xFF\xDA", fourth + 1);
    ASSERT_NE(fifth, std::string::npos);
    const std::string once = spectral.substr(0, fifth) + "\xFF\xD9";
    RgbaPicture plain;
    ASSERT_EQ(DecodeBytes(once, plain), DecodeResult::Decoded);

    const unsigned most = PictureDecoder::MaxJpegScansPerComponent;
    for (const unsigned brightnessScans : {most, most + 1})
    {
        SCOPED_TRACE(std::to_string(brightnessScans) + " scans with the brightness");
        const std::string bytes = WithLastScanRepeated(once, brightnessScans - 2);
        RgbaPicture picture;
        DecodeWork work;
        const DecodeResult result = DecodeBytes(bytes, picture, &work);
        if (brightnessScans <= most)
        {
            ASSERT_EQ(result, DecodeResult::Decoded);
            EXPECT_EQ(work.scans, brightnessScans + 2);
            EXPECT_EQ(picture.pixels, plain.pixels);
        }
        else
            EXPECT_EQ(result, DecodeResult::Damaged);
    }
}

std::string EncodedPng(uint32_t width, uint32_t height, bool interlaced,
                       const std::vector<uint8_t>& rgb)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(&rgb[size_t(y) * width * 3]);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Interlaced PNGs of every size up to 9 x 9, where the seven passes leave
// some empty, show the same pixels as the plain ones.
TEST(PictureDecoder, InterlacedPngOfEverySmallSizeIsWhole)
{
    for (uint32_t height = 1; height <= 9; ++height)
        for (uint32_t width = 1; width <= 9; ++width)
        {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            std::vector<uint8_t> rgb;
            for (uint32_t i = 0; i < width * height; ++i)
                rgb.insert(rgb.end(), {uint8_t(i * 29), uint8_t(i * 7 + 3), uint8_t(255 - i)});
            RgbaPicture plain, interlaced;
            ASSERT_EQ(DecodeBytes(EncodedPng(width, height, false, rgb), plain),
                      DecodeResult::Decoded);
            ASSERT_EQ(DecodeBytes(EncodedPng(width, height, true, rgb), interlaced),
                      DecodeResult::Decoded);
            EXPECT_EQ(At(plain, width - 1, height - 1),
                      (Rgba{rgb[rgb.size() - 3], rgb[rgb.size() - 2], rgb[rgb.size() - 1], 255}));
            EXPECT_EQ(interlaced.pixels, plain.pixels);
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
