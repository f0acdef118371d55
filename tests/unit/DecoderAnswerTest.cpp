// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding process's answer, written by a real child process to a pipe
// and read back with how that process ended; and answers that are cut
// short, run long or make no sense, which must never become a picture.

#include "decoding/DecoderAnswer.h"
#include "io/Bytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::ostream& operator<<(std::ostream& out, DecodeResult result)
{
    return out << "result " << int(result);
}

namespace
{
namespace protocol = decoder_protocol;

// What a process wrote and how it ended.
struct Exchange
{
    std::vector<uint8_t> bytes;
    int status = 0;
};

// Runs what in a child process whose standard output is a pipe, and
// collects what it writes and how it ends.
template <typename Child> Exchange RunChild(Child what)
{
    Exchange exchange;
    int ends[2];
    if (pipe(ends) != 0)
        return exchange;
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(ends[0]);
        // A signal ends it without a core file.
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        _exit(what(ends[1]));
    }
    close(ends[1]);
    io::ReadAll(ends[0], exchange.bytes, size_t(1) << 24);
    close(ends[0]);
    waitpid(pid, &exchange.status, 0);
    return exchange;
}

// The answer as a child process writes it and ends with its exit code.
Exchange Answered(const protocol::Answer& answer)
{
    return RunChild([&](int fd) { return protocol::WriteAnswer(fd, answer); });
}

protocol::Answer Read(const Exchange& exchange, uint32_t fitWidth, uint32_t fitHeight)
{
    return protocol::ReadAnswer(exchange.bytes.data(), exchange.bytes.size(), exchange.status,
                                fitWidth, fitHeight);
}

std::vector<uint8_t> Pixels(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 37 + 11);
    return pixels;
}

protocol::Answer Decoded(uint32_t width, uint32_t height, uint32_t fitWidth, uint32_t fitHeight,
                         bool hasAlpha, const std::vector<uint8_t>& pixels)
{
    protocol::Answer answer;
    answer.result = DecodeResult::Decoded;
    answer.width = width;
    answer.height = height;
    answer.fitWidth = fitWidth;
    answer.fitHeight = fitHeight;
    answer.hasAlpha = hasAlpha;
    answer.pixels = pixels.data();
    return answer;
}

TEST(DecoderAnswer, DecodedPictureComesBackAsWritten)
{
    // With a large picture of the size LargeFit gives, upright or turned a
    // quarter round (an upright JPEG), or with none.
    const struct
    {
        uint32_t width, height, fitWidth, fitHeight;
        bool hasAlpha;
        uint32_t largeWidth, largeHeight;
    } cases[] = {{640, 480, 3, 2, true, 0, 0},
                 {1, 1, 1, 1, false, 1, 1},
                 {9, 9, 300, 300, false, 9, 9},
                 {640, 480, 3, 2, true, 480, 640},
                 {4800, 1200, 30, 20, false, 2400, 600}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fitWidth) + " x " + std::to_string(c.fitHeight) + ", large " +
                     std::to_string(c.largeWidth));
        const std::vector<uint8_t> pixels = Pixels(c.fitWidth, c.fitHeight);
        std::vector<uint8_t> large = Pixels(c.largeWidth, c.largeHeight);
        for (uint8_t& byte : large)
            byte ^= 0x5A;
        protocol::Answer written =
            Decoded(c.width, c.height, c.fitWidth, c.fitHeight, c.hasAlpha, pixels);
        if (c.largeWidth > 0)
        {
            written.largeWidth = c.largeWidth;
            written.largeHeight = c.largeHeight;
            written.largePixels = large.data();
        }
        const Exchange exchange = Answered(written);
        EXPECT_EQ(exchange.bytes.size(),
                  protocol::AnswerBytes(c.fitWidth, c.fitHeight, c.largeWidth, c.largeHeight));
        const protocol::Answer read = Read(exchange, c.fitWidth, c.fitHeight);
        ASSERT_EQ(read.result, DecodeResult::Decoded);
        EXPECT_EQ(read.width, c.width);
        EXPECT_EQ(read.height, c.height);
        EXPECT_EQ(read.fitWidth, c.fitWidth);
        EXPECT_EQ(read.fitHeight, c.fitHeight);
        EXPECT_EQ(read.hasAlpha, c.hasAlpha);
        ASSERT_NE(read.pixels, nullptr);
        EXPECT_EQ(std::memcmp(read.pixels, pixels.data(), pixels.size()), 0);
        EXPECT_EQ(read.largeWidth, c.largeWidth);
        EXPECT_EQ(read.largeHeight, c.largeHeight);
        if (c.largeWidth == 0)
            EXPECT_EQ(read.largePixels, nullptr);
        else
        {
            ASSERT_NE(read.largePixels, nullptr);
            EXPECT_EQ(std::memcmp(read.largePixels, large.data(), large.size()), 0);
        }
    }
}

// The large picture is the picture itself up to the bound, and beyond it
// the picture shrunk to fit with its proportions kept, never to nothing.
TEST(DecoderAnswer, LargePictureFitsTheBoundKeepingProportions)
{
    const struct
    {
        uint32_t width, height, largeWidth, largeHeight;
    } cases[] = {{1, 1, 1, 1},
                 {2400, 2400, 2400, 2400},
                 {2401, 2401, 2400, 2400},
                 {4000, 3000, 2400, 1800},
                 {3000, 4000, 1800, 2400},
                 {10000, 10000, 2400, 2400},
                 {100000, 1, 2400, 1},
                 {1, 100000, 1, 2400},
                 {1000, 2400, 1000, 2400}};
    ASSERT_EQ(protocol::MaxLargeSide, 2400u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        uint32_t width = 0, height = 0;
        protocol::LargeFit(c.width, c.height, width, height);
        EXPECT_EQ(width, c.largeWidth);
        EXPECT_EQ(height, c.largeHeight);
    }
}

// Every other result the process gives comes back as it is, with nothing
// but the size of a picture too large.
TEST(DecoderAnswer, RefusalsComeBackWithTheirResult)
{
    for (const DecodeResult result :
         {DecodeResult::NotAPicture, DecodeResult::TooLarge, DecodeResult::Damaged,
          DecodeResult::OutOfMemory, DecodeResult::BadRequest, DecodeResult::Unconfined})
    {
        SCOPED_TRACE(int(result));
        protocol::Answer written;
        written.result = result;
        written.width = 20000;
        written.height = 15000;
        const Exchange exchange = Answered(written);
        const bool toldSize = result == DecodeResult::TooLarge;
        EXPECT_EQ(exchange.bytes.size(), toldSize ? protocol::AnswerHeaderSize : 0u);
        const protocol::Answer read = Read(exchange, 300, 300);
        EXPECT_EQ(read.result, result);
        EXPECT_EQ(read.width, toldSize ? 20000u : 0u);
        EXPECT_EQ(read.height, toldSize ? 15000u : 0u);
        EXPECT_EQ(read.pixels, nullptr);
    }
}

// How the process ended counts before what it wrote: a well-formed
// picture from a process that did not end with its own result is refused.
TEST(DecoderAnswer, HowTheProcessEndedDecidesTheResult)
{
    const std::vector<uint8_t> pixels = Pixels(2, 2);
    const protocol::Answer picture = Decoded(8, 8, 2, 2, false, pixels);
    const struct
    {
        const char* name;
        int signal;
        int exitCode;
        DecodeResult result;
    } cases[] = {
        {"out of CPU time", SIGXCPU, 0, DecodeResult::TooSlow},
        {"killed by the system-call filter", SIGSYS, 0, DecodeResult::Forbidden},
        {"crashed", SIGSEGV, 0, DecodeResult::Damaged},
        {"exit code of no result", 0, 1, DecodeResult::Damaged},
        {"exit code just past the process's results", 0, 16, DecodeResult::Damaged},
        {"exit code of a result only the program finds", 0, int(DecodeResult::FileTooLarge),
         DecodeResult::Damaged},
        {"exit code of a cancel", 0, int(DecodeResult::Cancelled), DecodeResult::Damaged},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Exchange exchange = RunChild([&](int fd) {
            protocol::WriteAnswer(fd, picture);
            if (c.signal)
            {
                signal(c.signal, SIG_DFL);
                raise(c.signal);
            }
            return c.exitCode;
        });
        ASSERT_EQ(exchange.bytes.size(), protocol::AnswerBytes(2, 2));
        const protocol::Answer read = Read(exchange, 2, 2);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.pixels, nullptr);
    }
}

TEST(DecoderAnswer, MalformedAnswersAreRefused)
{
    const std::vector<uint8_t> pixels = Pixels(2, 2);
    const Exchange good = Answered(Decoded(8, 8, 2, 2, true, pixels));
    ASSERT_EQ(Read(good, 2, 2).result, DecodeResult::Decoded);
    const std::vector<uint8_t>& bytes = good.bytes;
    const auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> copy = bytes;
        copy[at] = value;
        return copy;
    };
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    // The good answer telling a large picture, with its pixels (short by
    // some bytes) or without them.
    const auto withLarge = [&](uint32_t width, uint32_t height, bool pixels, size_t shortBy = 0) {
        std::vector<uint8_t> copy = bytes;
        io::PutLittle32(copy.data() + 21, width);
        io::PutLittle32(copy.data() + 25, height);
        if (pixels)
            copy.resize(copy.size() + size_t(width) * height * 4 - shortBy, 0x33);
        return copy;
    };
    {
        // A well-formed large picture makes the same answer good.
        const std::vector<uint8_t> good8 = withLarge(8, 8, true);
        EXPECT_EQ(protocol::ReadAnswer(good8.data(), good8.size(), good.status, 2, 2).result,
                  DecodeResult::Decoded);
    }
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t fitWidth, fitHeight;
    } cases[] = {
        {"nothing", {}, 2, 2},
        {"the header alone", {bytes.begin(), bytes.begin() + protocol::AnswerHeaderSize}, 2, 2},
        {"one byte short", {bytes.begin(), bytes.end() - 1}, 2, 2},
        {"one byte more", longer, 2, 2},
        {"another magic number", changed(3, '1'), 2, 2},
        {"transparency neither 0 nor 1", changed(20, 2), 2, 2},
        {"a picture of no size of its own", changed(4, 0), 2, 2},
        {"another size than asked for", bytes, 1, 4},
        {"garbage", std::vector<uint8_t>(bytes.size(), 0xA5), 2, 2},
        // A large picture the reader would not have expected, its pixels
        // there or not.
        {"a large picture of another size", changed(21, 7), 2, 2},
        {"a large picture of half a size", changed(25, 8), 2, 2},
        {"a large picture without its pixels", withLarge(8, 8, false), 2, 2},
        {"a large picture one byte short", withLarge(8, 8, true, 1), 2, 2},
        {"a large picture with a larger size told", withLarge(16, 16, true), 2, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const protocol::Answer read = protocol::ReadAnswer(c.bytes.data(), c.bytes.size(),
                                                           good.status, c.fitWidth, c.fitHeight);
        EXPECT_EQ(read.result, DecodeResult::Damaged);
        EXPECT_EQ(read.pixels, nullptr);
    }
}

// A refusal's size is told only by a header alone that makes sense; from
// anything else the refusal stands without a size.
TEST(DecoderAnswer, RefusalSizeIsBelievedOnlyFromAWellFormedHeader)
{
    protocol::Answer tooLarge;
    tooLarge.result = DecodeResult::TooLarge;
    tooLarge.width = 20000;
    tooLarge.height = 20000;
    const Exchange good = Answered(tooLarge);
    ASSERT_EQ(Read(good, 300, 300).width, 20000u);
    std::vector<uint8_t> longer = good.bytes;
    longer.push_back(0);
    std::vector<uint8_t> withPicture = good.bytes;
    withPicture[12] = 1;
    std::vector<uint8_t> withLargePicture = good.bytes;
    withLargePicture[21] = 1;
    std::vector<uint8_t> otherMagic = good.bytes;
    otherMagic[0] = 'X';
    for (const auto& bytes : {longer, withPicture, withLargePicture, otherMagic,
                              std::vector<uint8_t>(good.bytes.begin(), good.bytes.end() - 1)})
    {
        const protocol::Answer read =
            protocol::ReadAnswer(bytes.data(), bytes.size(), good.status, 300, 300);
        EXPECT_EQ(read.result, DecodeResult::TooLarge);
        EXPECT_EQ(read.width, 0u);
        EXPECT_EQ(read.height, 0u);
    }
}
} // namespace
