// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A disk that fills up after a few bytes, for this process, while it lives:
// writes beyond the limit fail with EFBIG, which users are told as a full
// disk. Needs no display.

#include <csignal>

#include <sys/resource.h>

namespace test
{
class FullDisk
{
public:
    explicit FullDisk(rlim_t spaceLeft = 64)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = spaceLeft;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};
} // namespace test
