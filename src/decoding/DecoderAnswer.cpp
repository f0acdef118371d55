// SPDX-License-Identifier: GPL-3.0-or-later

#include "decoding/DecoderAnswer.h"

#include "decoding/DecoderProtocol.h"
#include "decoding/DrawingFormat.h"
#include "io/Bytes.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <vector>

#include <sys/wait.h>

namespace
{
using namespace decoder_protocol;

// Carries a decoded picture or drawing from the decoding process to the program as little-endian
// bytes, with the outcome itself told by the process's exit. WriteAnswer and WriteDrawingAnswer
// put the bytes on a descriptor and return the number of the result; ReadAnswer and
// ReadDrawingAnswer take those bytes together with the wait status and check each against the
// other. A drawing's answer opens with a header of its own, followed by its content or, where
// there is just a picture to show, by a whole picture answer. Each Put function has a Get function
// that must read the same fields in the same order.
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
    // The size is tested first, so a short or empty answer is refused before any byte of it is
    // read.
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
    // Both ways round are tried because the header doesn't tell whether the picture was turned:
    // the stored width and height may have changed places in the large picture.
    uint32_t width, height;
    LargeFit(told.width, told.height, width, height);
    if (told.largeWidth == width && told.largeHeight == height)
        return true;
    LargeFit(told.height, told.width, width, height);
    return told.largeWidth == width && told.largeHeight == height;
}

// Turns a wait status into a result, trusting no number outside the list below. NewerVersion
// counts only when a drawing was asked for; from a plain picture it becomes Damaged.
DecodeResult ResultOfExit(int status, bool drawing = false)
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
    // Neither killed nor exited, so there is no exit number to read.
    if (!WIFEXITED(status))
        return DecodeResult::Damaged;
    // The number may match no result, or one that only the program finds: an exit with 100 becomes
    // FileTooLarge here and falls to the default below, which makes it Damaged.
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
    case DecodeResult::NewerVersion:
        return drawing ? result : DecodeResult::Damaged;
    default:
        return DecodeResult::Damaged;
    }
}
} // namespace

size_t decoder_protocol::AnswerBytes(uint32_t fitWidth, uint32_t fitHeight, uint32_t largeWidth,
                                     uint32_t largeHeight)
{
    // Widening one side to size_t before multiplying keeps the product from wrapping at 32 bits. A
    // fit of 100 by 50 with no large picture gives the header and 20000 bytes.
    return AnswerHeaderSize + size_t(fitWidth) * fitHeight * 4 +
           size_t(largeWidth) * largeHeight * 4;
}

size_t decoder_protocol::LongestAnswerBytes(uint32_t fitWidth, uint32_t fitHeight)
{
    // The large picture is counted as a full square of the longest side, since its real shape
    // isn't known before the answer comes.
    return AnswerBytes(fitWidth, fitHeight, MaxLargeSide, MaxLargeSide);
}

int decoder_protocol::WriteAnswer(int fd, const Answer& answer)
{
    uint8_t header[AnswerHeaderSize];
    if (answer.result == DecodeResult::Decoded)
    {
        // Without large pixels both sides are written as zero, whatever the answer says, so that
        // the header never announces bytes that don't follow.
        const uint32_t largeWidth = answer.largePixels ? answer.largeWidth : 0;
        const uint32_t largeHeight = answer.largePixels ? answer.largeHeight : 0;
        PutHeader(header, answer.width, answer.height, answer.fitWidth, answer.fitHeight,
                  answer.hasAlpha, largeWidth, largeHeight);
        // Header, fitted picture, large picture: the reader finds the large one by counting past
        // the fitted one. Taking the header's size off AnswerBytes leaves the bytes of the pixels
        // alone, which is zero when there is no large picture.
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
    // The header is read into a separate answer, so that nothing it says reaches the caller until
    // it has been checked against the exit and the size.
    const bool wellFormed = GetHeader(data, size, told);
    answer.result = ResultOfExit(waitStatus);
    if (answer.result == DecodeResult::Decoded)
    {
        // The length must match exactly, neither short nor with bytes left over. With a fit of 200
        // by 200 and no large picture that is the header and 160000 bytes. Checking it here is
        // what makes the pixel pointers below stay within the data.
        if (!wellFormed || told.width == 0 || told.height == 0 || told.fitWidth != fitWidth ||
            told.fitHeight != fitHeight || !LargeSizeFits(told) ||
            size != AnswerBytes(fitWidth, fitHeight, told.largeWidth, told.largeHeight))
        {
            answer.result = DecodeResult::Damaged;
            return answer;
        }
        told.result = answer.result;
        // The pixels are not copied: the answer points into data, which must stay alive and
        // unchanged for as long as the answer is used.
        told.pixels = data + AnswerHeaderSize;
        if (told.largeWidth > 0)
            told.largePixels = told.pixels + size_t(fitWidth) * fitHeight * 4;
        return told;
    }
    // After a failure the picture's size is passed on only from a header that stands alone and
    // tells of no pixels, as WriteAnswer sends it for TooLarge.
    if (wellFormed && size == AnswerHeaderSize && told.fitWidth == 0 && told.fitHeight == 0 &&
        told.largeWidth == 0 && told.largeHeight == 0)
    {
        answer.width = told.width;
        answer.height = told.height;
    }
    return answer;
}

namespace
{
// The bytes of a drawing's answer as they are put together.
class Writer
{
public:
    void Put(uint32_t value)
    {
        uint8_t bytes[4];
        io::PutLittle32(bytes, value);
        m_bytes.insert(m_bytes.end(), bytes, bytes + 4);
    }
    // The float travels as its bit pattern, so it comes back exactly, with no rounding on the way.
    void PutFloat(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        Put(bits);
    }
    // The sides go first because GetPicture works out the number of pixel bytes from them; the
    // pixels must therefore hold exactly width * height * 4 bytes.
    void PutPicture(const RgbaPicture& picture)
    {
        Put(picture.width);
        Put(picture.height);
        m_bytes.insert(m_bytes.end(), picture.pixels.begin(), picture.pixels.end());
    }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Reads a drawing's answer, each read bounded by what is left: false once
// anything runs past the end.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_at(data), m_end(data + size) {}
    // When fewer than four bytes are left, neither the value nor the position changes.
    bool Get(uint32_t& value)
    {
        if (Left() < 4)
            return false;
        value = io::Little32(m_at);
        m_at += 4;
        return true;
    }
    bool GetFloat(float& value)
    {
        uint32_t bits;
        if (!Get(bits))
            return false;
        std::memcpy(&value, &bits, 4);
        return true;
    }
    bool GetPicture(RgbaPicture& picture, uint32_t maxSide)
    {
        // The sides are held to maxSide before they are multiplied or anything is allocated. A
        // picture of 0 by 0 passes, and takes just the eight bytes of its sides.
        if (!Get(picture.width) || !Get(picture.height) || picture.width > maxSide ||
            picture.height > maxSide)
            return false;
        const size_t bytes = size_t(picture.width) * picture.height * 4;
        if (Left() < bytes)
            return false;
        picture.pixels.assign(m_at, m_at + bytes);
        m_at += bytes;
        return true;
    }
    size_t Left() const { return size_t(m_end - m_at); }

private:
    const uint8_t* m_at;
    const uint8_t* m_end;
};

// GetContent reads these fields back in this order; a change to one needs the same change in the
// other, and in the sum in LongestDrawingAnswerBytes.
void PutContent(Writer& out, const DrawingContent& content)
{
    out.Put(content.backgroundColor);
    out.Put(uint32_t(content.sliceCount));
    out.Put(uint32_t(content.rotation));
    out.Put(content.penColor);
    out.PutFloat(content.penWidth);
    out.Put(content.borderColor);
    out.Put(content.lastStrokeUndone ? 1 : 0);
    out.Put(uint32_t(content.strokes.size()));
    for (const DrawingContent::Stroke& stroke : content.strokes)
    {
        out.PutFloat(stroke.width);
        out.Put(stroke.color);
        // The coordinates lie in pairs, so six floats are sent as a count of three points;
        // GetContent doubles it again.
        out.Put(uint32_t(stroke.points.size() / 2));
        out.Put(uint32_t(stroke.partStarts.size()));
        for (const float v : stroke.points)
            out.PutFloat(v);
        for (const uint32_t start : stroke.partStarts)
            out.Put(start);
    }
    out.PutPicture(content.picture);
    out.PutPicture(content.largePicture);
}

bool GetContent(Reader& in, DrawingContent& content)
{
    uint32_t slices, rotation, undone, strokes;
    if (!in.Get(content.backgroundColor) || !in.Get(slices) || !in.Get(rotation) ||
        !in.Get(content.penColor) || !in.GetFloat(content.penWidth) ||
        !in.Get(content.borderColor) || !in.Get(undone) || undone > 1 || !in.Get(strokes) ||
        strokes > drawing_format::MaxStrokes)
        return false;
    // Signed values cross as their 32 bits: a rotation of -90 is sent as 4294967206 and turns back
    // into -90 here.
    content.sliceCount = int32_t(slices);
    content.rotation = int32_t(rotation);
    content.lastStrokeUndone = undone == 1;
    content.strokes.resize(strokes);
    // Summed over all strokes, so MaxPoints limits the whole drawing and not each stroke by
    // itself.
    size_t total = 0;
    for (DrawingContent::Stroke& stroke : content.strokes)
    {
        uint32_t points, parts;
        if (!in.GetFloat(stroke.width) || !in.Get(stroke.color) || !in.Get(points) ||
            !in.Get(parts))
            return false;
        total += points;
        // Each point and part start takes bytes of the answer: a count
        // beyond what is left is refused before anything is made for it.
        if (total > drawing_format::MaxPoints || parts > points ||
            in.Left() / 4 < size_t(points) * 2 + parts)
            return false;
        // The results of the reads below need no check, as the test above made sure of the room:
        // 10 points and 2 parts need 22 values, or 88 bytes.
        stroke.points.resize(size_t(points) * 2);
        for (float& v : stroke.points)
            in.GetFloat(v);
        stroke.partStarts.resize(parts);
        for (uint32_t& start : stroke.partStarts)
            in.Get(start);
    }
    return in.GetPicture(content.picture, MaxFitSide) &&
           in.GetPicture(content.largePicture, MaxLargeSide);
}

void PutDrawingHeader(Writer& out, DrawingFault fault, bool pictureOnly)
{
    // Put together whole and added at once: grown a piece at a time, the
    // buffer trips GCC 12's overflow warning under Debian's hardening flags.
    uint8_t header[sizeof DrawingMagic + 5];
    std::memcpy(header, DrawingMagic, sizeof DrawingMagic);
    io::PutLittle32(header + sizeof DrawingMagic, uint32_t(fault));
    header[sizeof DrawingMagic + 4] = pictureOnly ? 1 : 0;
    out.Bytes().insert(out.Bytes().end(), header, header + sizeof header);
}

// The result a fault comes with: anything else is not believed.
bool FaultGoesWith(DrawingFault fault, DecodeResult result)
{
    // Keeps the two accounts of a failure consistent: a fault that tells of too many strokes, say,
    // is accepted with TooLarge but not with Damaged. Faults not named here belong to Damaged.
    switch (fault)
    {
    case DrawingFault::None:
        return true;
    case DrawingFault::NotOpenRaster:
        return result == DecodeResult::NotAPicture;
    case DrawingFault::TooManyEntries:
    case DrawingFault::TooLarge:
    case DrawingFault::TooManyStrokes:
        return result == DecodeResult::TooLarge;
    case DrawingFault::NewerVersion:
        return result == DecodeResult::NewerVersion;
    default:
        return result == DecodeResult::Damaged;
    }
}
} // namespace

size_t decoder_protocol::LongestDrawingAnswerBytes(uint32_t fitWidth, uint32_t fitHeight)
{
    const size_t strokes = drawing_format::MaxStrokes * 16 + drawing_format::MaxPoints * 2 * 4 +
                           8 * 4 + 4 * 4 + size_t(MaxFitSide) * MaxFitSide * 4 +
                           size_t(MaxLargeSide) * MaxLargeSide * 4;
    // After the drawing header comes either the content or a picture's answer, never both, so the
    // longer of the two is what counts.
    return DrawingHeaderSize + std::max(strokes, LongestAnswerBytes(fitWidth, fitHeight));
}

int decoder_protocol::WriteDrawingAnswer(int fd, const DrawingRead& read)
{
    Writer out;
    PutDrawingHeader(out, read.fault, read.pictureOnly);
    if (read.pictureOnly)
    {
        // The drawing header must go out before WriteAnswer, which writes straight to the
        // descriptor behind it.
        if (!io::WriteAll(fd, out.Bytes().data(), out.Bytes().size()))
            return int(DecodeResult::BadRequest);
        Answer answer;
        answer.result = read.result;
        answer.width = read.header.GetWidth();
        answer.height = read.header.GetHeight();
        answer.fitWidth = read.picture.width;
        answer.fitHeight = read.picture.height;
        answer.hasAlpha = read.picture.hasAlpha;
        answer.pixels = read.picture.pixels.data();
        if (!read.large.pixels.empty())
        {
            answer.largeWidth = read.large.width;
            answer.largeHeight = read.large.height;
            answer.largePixels = read.large.pixels.data();
        }
        return WriteAnswer(fd, answer);
    }
    // A failed read sends the header alone, with its fault; ReadDrawingAnswer takes no notice of
    // the fault if anything follows it.
    if (read.result == DecodeResult::Decoded)
        PutContent(out, read.content);
    if (!io::WriteAll(fd, out.Bytes().data(), out.Bytes().size()))
        return int(DecodeResult::BadRequest);
    return int(read.result);
}

DrawingAnswer decoder_protocol::ReadDrawingAnswer(const uint8_t* data, size_t size, int waitStatus,
                                                  uint32_t fitWidth, uint32_t fitHeight)
{
    DrawingAnswer answer;
    const DecodeResult result = ResultOfExit(waitStatus, true);
    // The order matters: the size guards the reads after it, and the fault's number is held to the
    // known range before it is cast to DrawingFault below.
    const bool wellFormed = size >= DrawingHeaderSize &&
                            std::memcmp(data, DrawingMagic, sizeof DrawingMagic) == 0 &&
                            data[8] <= 1 && io::Little32(data + 4) <= LastDrawingFault;
    if (!wellFormed)
    {
        // Without a header, only what the process's end tells is believed.
        answer.result = result == DecodeResult::Decoded ? DecodeResult::Damaged : result;
        return answer;
    }
    const auto fault = DrawingFault(io::Little32(data + 4));
    const bool pictureOnly = data[8] == 1;
    if (pictureOnly)
    {
        if (fault != DrawingFault::None)
            return answer;
        // What follows the drawing header is a complete picture answer, judged by the same wait
        // status. Its pixels point into data, so data must outlive this answer too.
        answer.picture = ReadAnswer(data + DrawingHeaderSize, size - DrawingHeaderSize, waitStatus,
                                    fitWidth, fitHeight);
        answer.result = answer.picture.result;
        answer.pictureOnly = true;
        return answer;
    }
    if (result != DecodeResult::Decoded)
    {
        // The exit alone decides the result; the fault only adds the reason, and is dropped if it
        // doesn't go with that result.
        answer.result = result;
        if (size == DrawingHeaderSize && FaultGoesWith(fault, result))
            answer.fault = fault;
        return answer;
    }
    Reader in(data + DrawingHeaderSize, size - DrawingHeaderSize);
    // The content must use up every byte and then pass Check, since GetContent looks at counts and
    // lengths but not at whether the values make a valid drawing.
    if (fault != DrawingFault::None || !GetContent(in, answer.content) || in.Left() != 0 ||
        drawing_reader::Check(answer.content) != DrawingFault::None)
    {
        // Clears whatever was read before the refusal, so the caller never gets half a drawing.
        answer.content = DrawingContent();
        return answer;
    }
    answer.result = DecodeResult::Decoded;
    return answer;
}
