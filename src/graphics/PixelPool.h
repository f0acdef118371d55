#pragma once

#include <cstddef>

namespace graphics
{

// Recycles the pixel buffers of images. A kaleidoscope rebuild makes and
// drops several 300 x 300 images; fresh buffers of that size come straight
// from the kernel, and their page faults cost more than the drawing itself.
// Used on the user-interface thread only.
class PixelPool
{
public:
    // A zeroed buffer of at least size bytes, aligned for any pixel format.
    static void* Take(std::size_t size);
    // Gives a buffer from Take back.
    static void Give(void* buffer);
};

} // namespace graphics
