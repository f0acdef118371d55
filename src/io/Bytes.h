// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Numbers stored as bytes in a given order, and reads and writes of whole
// byte runs through a file descriptor: what the picture headers, the
// decoding process's answer and the saved files all need, and nothing of the
// toolkit, so that the decoding library and the program share one copy.
namespace io
{
inline uint32_t Little16(const uint8_t* p)
{
    return uint32_t(p[1]) << 8 | p[0];
}

inline uint32_t Little32(const uint8_t* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

inline uint32_t Big16(const uint8_t* p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

inline uint32_t Big32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline void PutLittle32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// Appends everything fd gives up to its end to bytes. A read cut short by a
// signal is taken up again. False on a read error, or once more than limit
// bytes have come (bytes then holds what was read).
bool ReadAll(int fd, std::vector<uint8_t>& bytes, size_t limit);

// Writes all size bytes to fd, going on after a signal or a write that took
// only part of them. False, with errno set, if the descriptor refuses.
bool WriteAll(int fd, const void* data, size_t size);
} // namespace io
