// SPDX-License-Identifier: GPL-3.0-or-later
// Animated GIF and WebP files read back with the libraries viewers use
// (giflib, libwebp's demuxer), frame by frame as a viewer shows them.

#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cstddef>
#include <vector>

namespace test
{
struct DecodedAnimation
{
    // Every frame composed over the ones before it, whole.
    std::vector<wxImage> frames;
    std::vector<int> delaysMs;
    // -1 when the file does not say it loops; 0 for ever.
    int loopCount = -1;
    // GIF only: frames that bring a colour table of their own, and the
    // rectangle each frame's picture covers.
    int localPalettes = 0;
    std::vector<wxRect> written;
};

// Nothing (no frame) for bytes the library refuses.
DecodedAnimation DecodeGif(const void* bytes, size_t size);
DecodedAnimation DecodeWebp(const void* bytes, size_t size);
} // namespace test
