// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

struct RgbaPicture;

// Our own reader of BMP files: 1, 4, 8, 16, 24 and 32 bits a pixel,
// uncompressed, with bit fields, or run-length encoded (RLE8, RLE4), rows
// from the bottom up or from the top down. Every read is checked against the
// end of the data.
class BmpReader
{
public:
    // False if the data are not a BMP picture it can read whole. The size in
    // the header must already have been checked against the limits.
    static bool Read(const uint8_t* data, size_t size, RgbaPicture& picture);
};
