/*
 * Hands out zeroed pixel buffers and keeps a few returned blocks for reuse. Each block starts with
 * a header that records the requested size; callers see only the address after it, and Give steps
 * back from there to the block. Take looks for a kept block of exactly the same size before it
 * allocates. The list is shared without a lock.
 */
#include "graphics/PixelPool.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace graphics
{

namespace
{
// Enough for the images one rebuild holds at once.
constexpr std::size_t Kept = 6;
constexpr std::size_t Alignment = 64;

struct Header
{
    std::size_t size;
};
// A full alignment unit, though Header is smaller, so that the pixels behind it stay on a 64-byte
// boundary.
constexpr std::size_t HeaderSpace = Alignment;

struct Pool
{
    std::vector<void*> free;
    ~Pool()
    {
        for (void* block : free)
            std::free(block);
    }
};

Pool& ThePool()
{
    static Pool pool;
    return pool;
}

std::size_t SizeOf(void* block)
{
    return static_cast<Header*>(block)->size;
}
} // namespace

void* PixelPool::Take(std::size_t size)
{
    Pool& pool = ThePool();
    for (auto it = pool.free.begin(); it != pool.free.end(); ++it)
    {
        if (SizeOf(*it) == size)
        {
            void* block = *it;
            pool.free.erase(it);
            char* pixels = static_cast<char*>(block) + HeaderSpace;
            std::memset(pixels, 0, size);
            return pixels;
        }
    }
    // The size is rounded up to a multiple of the alignment: 100 bytes become 128, plus 64 for the
    // header.
    void* block = std::aligned_alloc(Alignment, HeaderSpace + ((size + Alignment - 1) / Alignment) *
                                                                  Alignment);
    if (!block)
        return nullptr;
    static_cast<Header*>(block)->size = size;
    char* pixels = static_cast<char*>(block) + HeaderSpace;
    std::memset(pixels, 0, size);
    return pixels;
}

void PixelPool::Give(void* buffer)
{
    if (!buffer)
        return;
    void* block = static_cast<char*>(buffer) - HeaderSpace;
    Pool& pool = ThePool();
    if (pool.free.size() < Kept)
        pool.free.push_back(block);
    else
        std::free(block);
}

} // namespace graphics
