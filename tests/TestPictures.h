// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The regression pictures under tests/pictures: inputs that crashed a
// decoder or made it take the machine's memory.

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
    };
    return pictures;
}

inline std::string PicturePath(const std::string& file)
{
    return std::string(MANDORO_TEST_PICTURES) + "/" + file;
}

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace test
