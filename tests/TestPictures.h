// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The pictures under tests/pictures: inputs that crashed a decoder or made
// it take the machine's memory, incomplete ones, and valid ones that were
// once shown wrong or refused (made by scripts/make-test-pictures.py).

#include <wx/image.h>

#include <fstream>
#include <string>
#include <vector>

namespace test
{
struct RegressionPicture
{
    const char* file;
    // What was wrong with it.
    const char* fault;
    // Refused from its header as too large; otherwise decoded and found
    // damaged.
    bool tooLarge;
    // Why it cannot be opened, as the user is told.
    const char* reason;
};

inline const std::vector<RegressionPicture>& RegressionPictures()
{
    static const char* const damaged = "the picture is damaged or incomplete";
    static const std::vector<RegressionPicture> pictures = {
        {"gif-wild-memset.gif", "44-byte GIF: wild memset in the toolkit's GIF decoder", false,
         damaged},
        {"bmp-huge-declared-size.bmp", "63-byte BMP declaring 30000 x 20000: over 2 GB allocated",
         true,
         "the picture is 30000 by 20000 pixels, larger than Mandoro opens (at most 16384 pixels "
         "on a side and 100 megapixels)"},
        {"bmp-missing-pixels.bmp", "BMP declaring 10000 x 10000 with 16 bytes of pixels", false,
         damaged},
        {"png-20000-square-header.png", "PNG header of 20000 x 20000 pixels", true,
         "the picture is 20000 by 20000 pixels, larger than Mandoro opens (at most 16384 pixels "
         "on a side and 100 megapixels)"},
        // Found by fuzzing: a large screen allocated before any picture
        // data had been seen (a slow unit under the fuzzer).
        {"gif-huge-screen-no-image.gif", "16-byte GIF with a 2375 x 14648 screen and no picture",
         false, damaged},
        {"gif-huge-screen-broken-image.gif", "GIF with an 8738 x 8738 screen and a broken picture",
         false, damaged},
        // Incomplete pictures are refused in every format.
        {"png-truncated.png", "PNG cut short in its pixel data", false, damaged},
        {"jpeg-truncated.jpg", "JPEG cut short in its pixel data", false, damaged},
        {"jpeg-arithmetic-cut.jpg", "arithmetic-coded JPEG cut in half: shown with garbage rows",
         false, damaged},
        {"jpeg-progressive-first-scan.jpg",
         "progressive JPEG cut after its first scan: shown blurred", false, damaged},
        {"bmp-rle8-cut.bmp", "RLE8 BMP cut after three rows: the rest shown transparent", false,
         damaged},
        {"bmp-rle4-cut.bmp", "RLE4 BMP cut after three rows: the rest shown transparent", false,
         damaged},
        // Small files of the kind made to take a decoder's whole time limit.
        {"gif-image-larger-than-screen.gif",
         "GIF whose 65535 x 65535 image has a 1 x 1 screen: decoded for the whole time limit", true,
         "the picture is 65535 by 65535 pixels, larger than Mandoro opens (at most 16384 pixels "
         "on a side and 100 megapixels)"},
        {"jpeg-repeated-scan.jpg", "JPEG whose last scan comes 300 times: every one decoded", false,
         damaged},
    };
    return pictures;
}

// A valid picture and, beside it as name.ref.png, a plain 8-bit PNG of the
// pixels it must show, upright.
struct ValidPicture
{
    const char* file;
    // What was once wrong with it.
    const char* fault;
    // Levels a channel may differ by (JPEG is lossy).
    int tolerance;
};

inline const std::vector<ValidPicture>& ValidPictures()
{
    static const std::vector<ValidPicture> pictures = {
        {"png-16bit-interlaced-gray.png", "16-bit interlaced grey PNG: wrong rows", 0},
        {"png-16bit-interlaced-rgb.png", "16-bit interlaced colour PNG: wrong rows", 0},
        {"png-16bit-no-gamma.png", "16-bit PNG without gAMA: shown too light", 0},
        {"png-16bit-profile-and-text.png",
         "16-bit PNG with a colour profile and text, no gAMA: shown too light", 0},
        {"png-8bit-gamma-linear.png", "8-bit PNG with a gamma of 1.0: must be shown as sRGB", 2},
        {"jpeg-exif-orientation-6.jpg", "JPEG to be turned a quarter round: shown on its side", 4},
        {"jpeg-stray-bytes.jpg", "JPEG with stray bytes before its frame header: refused", 4},
        {"gif-zero-screen.gif", "GIF with a 0 x 0 logical screen: refused", 0},
        {"bmp24-short-last-row.bmp", "24-bit BMP whose last row lacks its padding: refused", 0},
        {"jpeg-arithmetic.jpg", "arithmetic-coded JPEG", 4},
        {"jpeg-progressive.jpg", "progressive JPEG", 4},
        {"bmp-rle8.bmp", "RLE8 BMP", 0},
        {"bmp-rle4.bmp", "RLE4 BMP", 0},
        {"gif-small-screen.gif", "GIF whose picture is larger than its 1 x 1 screen: cut to it", 0},
        {"png-data-after-image.png",
         "PNG whose compressed data go on after its last row: all inflated, seconds of CPU", 0},
    };
    return pictures;
}

inline std::string ReferenceFile(const std::string& file)
{
    return file.substr(0, file.rfind('.')) + ".ref.png";
}

inline std::string PicturePath(const std::string& file)
{
    return std::string(MANDORO_TEST_PICTURES) + "/" + file;
}

// The exact pixels a valid picture must show, read by the toolkit's own PNG
// reader; not IsOk() if the reference is missing.
inline wxImage ReferenceImage(const std::string& file)
{
    wxImage reference;
    reference.LoadFile(PicturePath(ReferenceFile(file)), wxBITMAP_TYPE_PNG);
    return reference;
}

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace test
