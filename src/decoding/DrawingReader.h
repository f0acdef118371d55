// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "decoding/DecodeResult.h"
#include "decoding/PictureDecoder.h"
#include "decoding/PictureHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What a drawing file holds, as plain numbers and pixels: read in the
// decoding process, sent to the program and checked there once more.
struct DrawingContent
{
    struct Stroke
    {
        float width = 0;
        uint32_t color = 0;
        // x and y of each point in turn.
        std::vector<float> points;
        std::vector<uint32_t> partStarts;
    };
    std::vector<Stroke> strokes;
    bool lastStrokeUndone = false;
    uint32_t backgroundColor = 0;
    // Opaque; 0 x 0 without one.
    RgbaPicture picture;
    RgbaPicture largePicture;
    int32_t sliceCount = 0;
    int32_t rotation = 0;
    uint32_t penColor = 0;
    float penWidth = 0;
    uint32_t borderColor = 0;
};

// Why a drawing file was refused, beyond its DecodeResult: the program tells
// the user in its own words for each. The numbers travel between the
// decoding process and the program, so they never change.
enum class DrawingFault : uint32_t
{
    None = 0,
    // Not a zip, or one cut short or damaged.
    NotAZip = 1,
    // A zip, but no OpenRaster document.
    NotOpenRaster = 2,
    TooManyEntries = 3,
    // An entry, or all of them together, larger than a drawing can be: a zip
    // bomb.
    TooLarge = 4,
    // An entry named with .. or from the root.
    UnsafeName = 5,
    // An entry the document names is not there.
    MissingEntry = 6,
    // The drawing entry is no JSON, or nested too deep.
    BadJson = 7,
    // A value of the wrong type, or out of its range.
    BadValue = 8,
    TooManyStrokes = 9,
    // A picture that is no PNG, damaged, not opaque or of a size the
    // drawing cannot have.
    BadPicture = 10,
    // Made by a newer version of Mandoro.
    NewerVersion = 11,
};
constexpr uint32_t LastDrawingFault = uint32_t(DrawingFault::NewerVersion);

// The outcome of reading a drawing file.
struct DrawingRead
{
    DecodeResult result = DecodeResult::Damaged;
    DrawingFault fault = DrawingFault::None;
    // Another program's OpenRaster file, without Mandoro's entry: its merged
    // image is decoded as any picture is (PictureDecoder::Decode), into
    // picture, large and header.
    bool pictureOnly = false;
    RgbaPicture picture;
    RgbaPicture large;
    PictureHeader header;
    // Decoded and not pictureOnly: the drawing.
    DrawingContent content;
};

namespace drawing_reader
{
// Whether the bytes begin as an OpenRaster file does: a zip whose first
// entry is the stored mimetype of OpenRaster.
bool LooksLikeDrawingFile(const uint8_t* data, size_t size);

// Reads a drawing file from its bytes under the limits of DrawingFormat.h;
// fitWidth x fitHeight is the size another program's merged image is
// stretched to. Runs in the decoding process only.
DrawingRead Read(const uint8_t* data, size_t size, uint32_t fitWidth, uint32_t fitHeight);

// Whether every value of the content is one a drawing can have (counts,
// ranges, rising part starts, opaque pictures of sizes within bounds):
// None, or what is wrong. The reader checks what it read with it, and the
// program checks again what the process sent.
DrawingFault Check(const DrawingContent& content);
} // namespace drawing_reader
