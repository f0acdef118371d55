// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers read and written in a given byte order, and whole reads and
// writes through descriptors that signals interrupt and pipes take in part.

#include "io/Bytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
TEST(Bytes, NumbersInBothByteOrders)
{
    // The high bytes set as well, where a signed promotion would spill.
    const struct
    {
        uint8_t bytes[4];
        uint32_t little16, little32, big16, big32;
    } cases[] = {
        {{0x01, 0x02, 0x03, 0x04}, 0x0201, 0x04030201, 0x0102, 0x01020304},
        {{0xFF, 0xFE, 0xFD, 0xFC}, 0xFEFF, 0xFCFDFEFF, 0xFFFE, 0xFFFEFDFC},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.big32);
        EXPECT_EQ(io::Little16(c.bytes), c.little16);
        EXPECT_EQ(io::Little32(c.bytes), c.little32);
        EXPECT_EQ(io::Big16(c.bytes), c.big16);
        EXPECT_EQ(io::Big32(c.bytes), c.big32);
        uint8_t written[4] = {};
        io::PutLittle32(written, c.little32);
        EXPECT_EQ(std::memcmp(written, c.bytes, 4), 0);
    }
}

std::atomic<int> interruptions{0};

void CountInterruption(int)
{
    ++interruptions;
}

// While it lives, a timer's signal every few hundred microseconds, without
// SA_RESTART: a read or write blocked when it comes ends early, with EINTR
// or with part of its bytes.
class Interruptions
{
public:
    Interruptions()
    {
        struct sigaction count = {};
        count.sa_handler = CountInterruption;
        sigaction(SIGALRM, &count, &m_saved);
        interruptions = 0;
        const itimerval every = {{0, 300}, {0, 300}};
        setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~Interruptions()
    {
        const itimerval off = {};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &m_saved, nullptr);
    }

private:
    struct sigaction m_saved = {};
};

// The other end of the pipe, slower than the end tried, on a thread the
// signal never reaches: the end tried waits on it, and is interrupted
// while it waits.
template <typename Work> std::thread SlowPeer(Work work)
{
    return std::thread([work] {
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        work();
    });
}

constexpr size_t Piece = 4096;
constexpr auto PeerPause = std::chrono::microseconds(200);

std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + i / 251);
    return bytes;
}

TEST(Bytes, WholeWriteGoesOnAfterInterruptions)
{
    const std::vector<uint8_t> sent = Pattern(size_t(1) << 20);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::vector<uint8_t> received;
    bool written = false;
    {
        Interruptions interrupting;
        std::thread reader = SlowPeer([&] {
            uint8_t piece[Piece];
            ssize_t n;
            while ((n = read(ends[0], piece, sizeof piece)) > 0)
            {
                received.insert(received.end(), piece, piece + n);
                std::this_thread::sleep_for(PeerPause);
            }
        });
        written = io::WriteAll(ends[1], sent.data(), sent.size());
        close(ends[1]);
        reader.join();
    }
    close(ends[0]);
    EXPECT_GT(interruptions.load(), 0);
    EXPECT_TRUE(written);
    EXPECT_TRUE(received == sent) << "received " << received.size() << " of " << sent.size();
}

TEST(Bytes, WholeReadGoesOnAfterInterruptions)
{
    const std::vector<uint8_t> sent = Pattern(size_t(1) << 18);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::vector<uint8_t> received;
    bool read = false;
    {
        Interruptions interrupting;
        std::thread writer = SlowPeer([&] {
            for (size_t at = 0; at < sent.size(); at += Piece)
            {
                std::this_thread::sleep_for(PeerPause);
                if (write(ends[1], sent.data() + at, Piece) != ssize_t(Piece))
                    break;
            }
            close(ends[1]);
        });
        read = io::ReadAll(ends[0], received, sent.size());
        writer.join();
    }
    close(ends[0]);
    EXPECT_GT(interruptions.load(), 0);
    EXPECT_TRUE(read);
    EXPECT_TRUE(received == sent) << "received " << received.size() << " of " << sent.size();
}

TEST(Bytes, ReadAllStopsPastItsLimit)
{
    constexpr size_t Limit = 100;
    const struct
    {
        size_t size;
        bool whole;
    } cases[] = {{0, true}, {Limit, true}, {Limit + 1, false}, {size_t(1) << 17, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        const std::string content(c.size, 'x');
        ASSERT_TRUE(io::WriteAll(fileno(file), content.data(), content.size()));
        lseek(fileno(file), 0, SEEK_SET);
        // What the vector held before is kept, and not counted.
        std::vector<uint8_t> bytes = {'a', 'b'};
        EXPECT_EQ(io::ReadAll(fileno(file), bytes, Limit), c.whole);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], 'a');
        if (c.whole)
        {
            EXPECT_EQ(bytes.size(), 2 + c.size);
        }
        std::fclose(file);
    }
}

TEST(Bytes, RefusedWritesAndReadsSaySo)
{
    const int readOnly = open("/dev/null", O_RDONLY);
    const int writeOnly = open("/dev/null", O_WRONLY);
    ASSERT_GE(readOnly, 0);
    ASSERT_GE(writeOnly, 0);
    errno = 0;
    EXPECT_FALSE(io::WriteAll(readOnly, "abc", 3));
    EXPECT_EQ(errno, EBADF);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(io::ReadAll(writeOnly, bytes, 100));
    close(readOnly);
    close(writeOnly);
}
} // namespace
