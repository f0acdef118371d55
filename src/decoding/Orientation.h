#pragma once

#include <cstddef>
#include <cstdint>

struct RgbaPicture;

// How a camera says its picture is to be turned to stand upright: the Exif
// orientation, 1 (as stored) to 8. 2 to 4 mirror or turn it half round,
// 5 to 8 swap its width and height.
namespace orientation
{
constexpr int Upright = 1;

// The orientation in the Exif data of a JPEG's APP1 segment (data starts at
// "Exif"), or Upright where there is none or it makes no sense. Every read
// is checked against the end of the data.
int FromExif(const uint8_t* data, size_t size);

// True for the orientations that swap width and height.
bool SwapsSides(int orientation);

// Turns the picture upright. Throws std::bad_alloc if there is no memory
// for the turned copy.
void TurnUpright(RgbaPicture& picture, int orientation);
} // namespace orientation
