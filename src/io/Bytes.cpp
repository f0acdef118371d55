// SPDX-License-Identifier: GPL-3.0-or-later

#include "io/Bytes.h"

#include <cerrno>

#include <unistd.h>

namespace
{
constexpr size_t ReadChunk = size_t(1) << 16;
}

bool io::ReadAll(int fd, std::vector<uint8_t>& bytes, size_t limit)
{
    const size_t start = bytes.size();
    for (;;)
    {
        const size_t used = bytes.size();
        // Counts only what this call appended. With a limit of 10, ten bytes and then the end
        // succeed, while an eleventh fails on the next round.
        if (used - start > limit)
            return false;
        bytes.resize(used + ReadChunk);
        const ssize_t n = read(fd, bytes.data() + used, ReadChunk);
        // Drops the unread part of the chunk, on an error too, so bytes holds only what was read.
        bytes.resize(used + (n > 0 ? size_t(n) : 0));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
    }
}

bool io::WriteAll(int fd, const void* data, size_t size)
{
    const auto* at = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        const ssize_t n = write(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // Nothing written with bytes still to go: the descriptor takes no
        // more, and would not on a second try either.
        if (n == 0)
        {
            // A write that returns 0 reports no error of its own, and callers are promised errno.
            errno = EIO;
            return false;
        }
        // After 60 of 100 bytes, the next round writes the remaining 40.
        at += n;
        size -= size_t(n);
    }
    return true;
}
