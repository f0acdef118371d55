// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "decoding/DecodeResult.h"
#include "decoding/PictureHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Pixels as four bytes each, red, green, blue and alpha (not premultiplied),
// row after row from the top.
struct RgbaPicture
{
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> pixels;
};

// What a decoding took, for the checks of the bounds on it.
struct DecodeWork
{
    // Bytes of the file handed to the format's library.
    size_t bytesRead = 0;
    // The scans of a JPEG that were begun.
    unsigned scans = 0;
};

// Turns the bytes of a BMP, GIF, JPEG or PNG picture into pixels, the format
// recognised from the contents. Runs in the decoding process only: the
// libraries and our own BMP reader meet whatever bytes come in, and a fault
// there must not reach the drawing. The header's size is checked against
// PictureHeader's limits before any pixel is decoded.
class PictureDecoder
{
public:
    // The most scans of a JPEG that may bring one colour component: each
    // scan goes over every block of its components, however few bytes it
    // takes, so a file could repeat one until the time limit. Progressive
    // encoders use 4 to 10.
    static constexpr unsigned MaxJpegScansPerComponent = 16;

    // Decodes the picture and stretches it to fitWidth × fitHeight the way the
    // canvas stretches what it is given (nearest pixel), so that only the
    // small stretched picture travels back. Gives Decoded, NotAPicture,
    // TooLarge, Damaged or OutOfMemory. header is the picture's header, read
    // here once for all the decoding; on success picture holds the
    // stretched pixels. Given large, it also receives the picture fitted
    // within the large bound (decoder_protocol::LargeFit), stretched the
    // same way, for drawing at more than the canvas's size. Given work,
    // it learns what the decoding took.
    static DecodeResult Decode(const uint8_t* data, size_t size, uint32_t fitWidth,
                               uint32_t fitHeight, RgbaPicture& picture, PictureHeader& header,
                               RgbaPicture* large = nullptr, DecodeWork* work = nullptr);

    // The picture at its own size, from its bytes and the header read from
    // them. A picture is only Decoded whole: one whose data end before its
    // last pixel is Damaged, whatever the format would let a reader make up
    // for the rest.
    static DecodeResult DecodeWhole(const PictureHeader& header, const uint8_t* data, size_t size,
                                    RgbaPicture& picture, DecodeWork* work = nullptr);

    // Nearest-pixel stretch, the same pixels the toolkit's default rescale
    // picks.
    static RgbaPicture Stretch(const RgbaPicture& picture, uint32_t width, uint32_t height);
};
