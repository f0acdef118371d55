// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the decoding that mandoro-decode does for every
// picture Mandoro opens or pastes, and checks what comes out.

#include "decoding/DecoderProtocol.h"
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
    }
    else if (result == DecodeResult::TooLarge)
        Check(header.HasSize() && !header.IsWithinLimits());
    return 0;
}
