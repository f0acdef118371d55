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
};

inline const std::vector<RegressionPicture>& RegressionPictures()
{
    static const std::vector<RegressionPicture> pictures = {
        {"gif-wild-memset.gif", "44-byte GIF: wild memset in the toolkit's GIF decoder"},
        {"bmp-huge-declared-size.bmp", "63-byte BMP declaring 30000 x 20000: over 2 GB allocated"},
        {"bmp-missing-pixels.bmp", "BMP declaring 10000 x 10000 with 16 bytes of pixels"},
        {"png-20000-square-header.png", "PNG header of 20000 x 20000 pixels"},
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
