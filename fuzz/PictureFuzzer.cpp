// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the decoding that mandoro-decode does for every
// picture Mandoro opens or pastes and every drawing file it opens, and
// checks what comes out: among other things that a picture it accepts is
// whole, and that a drawing it accepts is one the program takes.

#include "decoding/DecoderProtocol.h"
#include "decoding/DrawingReader.h"
#include "decoding/PictureDecoder.h"

#include <cstdlib>

namespace
{
// The canvas's size, what every picture is stretched to.
constexpr uint32_t CanvasSide = 300;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A point to cut the input at, from its bytes, so that each input is cut
// at its own point and libFuzzer's changes move it.
size_t CutPoint(const uint8_t* data, size_t size)
{
    uint64_t hash = 14695981039346656037u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211u;
    return size_t(hash % size);
}
} // namespace

namespace
{
// The same bytes as a drawing file.
void ReadAsDrawing(const uint8_t* data, size_t size)
{
    const DrawingRead read = drawing_reader::Read(data, size, CanvasSide, CanvasSide);
    if (read.result != DecodeResult::Decoded)
    {
        Check(read.content.strokes.empty() && read.content.picture.pixels.empty());
        return;
    }
    Check(read.fault == DrawingFault::None);
    if (read.pictureOnly)
        Check(read.picture.width == CanvasSide && read.picture.height == CanvasSide &&
              read.picture.pixels.size() == size_t(CanvasSide) * CanvasSide * 4);
    else
        Check(drawing_reader::Check(read.content) == DrawingFault::None);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadAsDrawing(data, size);

    RgbaPicture picture, large;
    PictureHeader header;
    const DecodeResult result =
        PictureDecoder::Decode(data, size, CanvasSide, CanvasSide, picture, header, &large);
    if (result == DecodeResult::Decoded)
    {
        // A decoded picture is always one within the limits, and its
        // stretched pixels are all there.
        Check(header.IsWithinLimits());
        Check(picture.width == CanvasSide && picture.height == CanvasSide);
        Check(picture.pixels.size() == size_t(CanvasSide) * CanvasSide * 4);
        // So is the large one, within its bound.
        Check(large.width > 0 && large.height > 0);
        Check(large.width <= decoder_protocol::MaxLargeSide &&
              large.height <= decoder_protocol::MaxLargeSide);
        Check(large.pixels.size() == size_t(large.width) * large.height * 4);

        // An accepted picture is whole: the same bytes cut short anywhere
        // are refused, unless what the cut left out changes no pixel (an
        // end code, or bytes after the picture).
        RgbaPicture cutPicture, cutLarge;
        PictureHeader cutHeader;
        if (PictureDecoder::Decode(data, CutPoint(data, size), CanvasSide, CanvasSide, cutPicture,
                                   cutHeader, &cutLarge) == DecodeResult::Decoded)
        {
            Check(cutHeader.GetWidth() == header.GetWidth() &&
                  cutHeader.GetHeight() == header.GetHeight());
            Check(cutPicture.pixels == picture.pixels && cutLarge.pixels == large.pixels);
            Check(cutPicture.hasAlpha == picture.hasAlpha);
        }
    }
    else if (result == DecodeResult::TooLarge)
        Check(header.HasSize() && !header.IsWithinLimits());
    return 0;
}
