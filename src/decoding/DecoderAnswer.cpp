// SPDX-License-Identifier: GPL-3.0-or-later

#include "decoding/DecoderAnswer.h"

#include "decoding/DecoderProtocol.h"
#include "io/Bytes.h"

#include <algorithm>
#include <csignal>
#include <cstring>

#include <sys/wait.h>

namespace
{
using namespace decoder_protocol;

void PutHeader(uint8_t* header, uint32_t width, uint32_t height, uint32_t fitWidth,
               uint32_t fitHeight, bool hasAlpha, uint32_t largeWidth, uint32_t largeHeight)
{
    std::memcpy(header, Magic, sizeof Magic);
    io::PutLittle32(header + 4, width);
    io::PutLittle32(header + 8, height);
    io::PutLittle32(header + 12, fitWidth);
    io::PutLittle32(header + 16, fitHeight);
    header[20] = hasAlpha ? 1 : 0;
    io::PutLittle32(header + 21, largeWidth);
    io::PutLittle32(header + 25, largeHeight);
}

// The header at the start of data into answer, if it is one: the magic
// number, and a transparency byte of 0 or 1.
bool GetHeader(const uint8_t* data, size_t size, Answer& answer)
{
    if (size < AnswerHeaderSize || std::memcmp(data, Magic, sizeof Magic) != 0 || data[20] > 1)
        return false;
    answer.width = io::Little32(data + 4);
    answer.height = io::Little32(data + 8);
    answer.fitWidth = io::Little32(data + 12);
    answer.fitHeight = io::Little32(data + 16);
    answer.hasAlpha = data[20] == 1;
    answer.largeWidth = io::Little32(data + 21);
    answer.largeHeight = io::Little32(data + 25);
    return true;
}

// Whether the large picture told is none, or of the size LargeFit gives for
// the picture's size, as stored or turned upright.
bool LargeSizeFits(const Answer& told)
{
    if (told.largeWidth == 0 && told.largeHeight == 0)
        return true;
    uint32_t width, height;
    LargeFit(told.width, told.height, width, height);
    if (told.largeWidth == width && told.largeHeight == height)
        return true;
    LargeFit(told.height, told.width, width, height);
    return told.largeWidth == width && told.largeHeight == height;
}

DecodeResult ResultOfExit(int status)
{
    if (WIFSIGNALED(status))
    {
        switch (WTERMSIG(status))
        {
        case SIGXCPU: // the soft CPU limit
            return DecodeResult::TooSlow;
        case SIGSYS: // the system-call filter
            return DecodeResult::Forbidden;
        default:
            return DecodeResult::Damaged;
        }
    }
    if (!WIFEXITED(status))
        return DecodeResult::Damaged;
    const auto result = DecodeResult(WEXITSTATUS(status));
    switch (result)
    {
    case DecodeResult::Decoded:
    case DecodeResult::NotAPicture:
    case DecodeResult::TooLarge:
    case DecodeResult::Damaged:
    case DecodeResult::OutOfMemory:
    case DecodeResult::BadRequest:
    case DecodeResult::Unconfined:
        return result;
    default:
        return DecodeResult::Damaged;
    }
}
} // namespace

size_t decoder_protocol::AnswerBytes(uint32_t fitWidth, uint32_t fitHeight, uint32_t largeWidth,
                                     uint32_t largeHeight)
{
    return AnswerHeaderSize + size_t(fitWidth) * fitHeight * 4 +
           size_t(largeWidth) * largeHeight * 4;
}

size_t decoder_protocol::LongestAnswerBytes(uint32_t fitWidth, uint32_t fitHeight)
{
    return AnswerBytes(fitWidth, fitHeight, MaxLargeSide, MaxLargeSide);
}

int decoder_protocol::WriteAnswer(int fd, const Answer& answer)
{
    uint8_t header[AnswerHeaderSize];
    if (answer.result == DecodeResult::Decoded)
    {
        const uint32_t largeWidth = answer.largePixels ? answer.largeWidth : 0;
        const uint32_t largeHeight = answer.largePixels ? answer.largeHeight : 0;
        PutHeader(header, answer.width, answer.height, answer.fitWidth, answer.fitHeight,
                  answer.hasAlpha, largeWidth, largeHeight);
        if (!io::WriteAll(fd, header, sizeof header) ||
            !io::WriteAll(fd, answer.pixels,
                          AnswerBytes(answer.fitWidth, answer.fitHeight) - AnswerHeaderSize) ||
            !io::WriteAll(fd, answer.largePixels,
                          AnswerBytes(0, 0, largeWidth, largeHeight) - AnswerHeaderSize))
            return int(DecodeResult::BadRequest);
    }
    else if (answer.result == DecodeResult::TooLarge)
    {
        // The size alone, for the user to be told; the refusal stands even
        // if it cannot be written.
        PutHeader(header, answer.width, answer.height, 0, 0, false, 0, 0);
        io::WriteAll(fd, header, sizeof header);
    }
    return int(answer.result);
}

Answer decoder_protocol::ReadAnswer(const uint8_t* data, size_t size, int waitStatus,
                                    uint32_t fitWidth, uint32_t fitHeight)
{
    Answer answer;
    Answer told;
    const bool wellFormed = GetHeader(data, size, told);
    answer.result = ResultOfExit(waitStatus);
    if (answer.result == DecodeResult::Decoded)
    {
        if (!wellFormed || told.width == 0 || told.height == 0 || told.fitWidth != fitWidth ||
            told.fitHeight != fitHeight || !LargeSizeFits(told) ||
            size != AnswerBytes(fitWidth, fitHeight, told.largeWidth, told.largeHeight))
        {
            answer.result = DecodeResult::Damaged;
            return answer;
        }
        told.result = answer.result;
        told.pixels = data + AnswerHeaderSize;
        if (told.largeWidth > 0)
            told.largePixels = told.pixels + size_t(fitWidth) * fitHeight * 4;
        return told;
    }
    if (wellFormed && size == AnswerHeaderSize && told.fitWidth == 0 && told.fitHeight == 0 &&
        told.largeWidth == 0 && told.largeHeight == 0)
    {
        answer.width = told.width;
        answer.height = told.height;
    }
    return answer;
}
