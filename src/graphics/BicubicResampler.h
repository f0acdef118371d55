// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace graphics
{

class Image;

// Bicubic resampling with the Catmull-Rom kernel, done one axis at a time.
// Cairo's own "best" filter is not cubic, and printing wants the picture
// enlarged to the printer's resolution with sharp, smooth edges.
class BicubicResampler
{
public:
    // A copy of source resized to width x height (both at least 1). Pixel
    // centres correspond: destination pixel d samples the source at
    // (d + 0.5) * source / destination - 0.5. Samples beyond an edge repeat
    // the edge pixel. When shrinking, the kernel is widened by the shrink
    // factor so that every source pixel counts. Channels are filtered in
    // premultiplied form and clamped, so the result is a valid image.
    static Image Resample(const Image& source, int width, int height);

    // The Catmull-Rom kernel: 1 at 0, 0 at the other integers, zero from 2 on.
    static double Kernel(double x);
};

} // namespace graphics
