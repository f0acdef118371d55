// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding process's answer, written by a real child process to a pipe
// and read back with how that process ended; and answers that are cut
// short, run long or make no sense, which must never become a picture.

#include "decoding/DecoderAnswer.h"
#include "io/Bytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Each case forks a child that writes an answer into a pipe; the parent drains the pipe, collects
// the wait status, and hands bytes and status together to the reader under test. The exit code
// carries the result, while the bytes carry sizes, pixels or a drawing, so both must agree before
// a picture is accepted. Tests of malformed input usually start from an answer proven good and
// spoil one thing, which ties the refusal to that change. The same helpers serve picture answers
// first and drawing answers after them. This printer lets a failed comparison of results show the
// number.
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
    // The raw status from waitpid, not an exit code: it also tells an end by a signal, which the
    // reader has to tell apart from an ordinary exit.
    int status = 0;
};

// Runs what in a child process whose standard output is a pipe, and
// collects what it writes and how it ends.
template <typename Child> Exchange RunChild(Child what)
{
    Exchange exchange;
    int ends[2];
    // Without a pipe no child is started, and the exchange stays empty with status 0.
    if (pipe(ends) != 0)
        return exchange;
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(ends[0]);
        // A signal ends it without a core file.
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // What the callable returns becomes the exit code. _exit skips the exit handlers and the
        // flushing of stdio buffers copied from the parent by fork, so test output is not printed
        // twice.
        _exit(what(ends[1]));
    }
    // The parent has to give up its own writing end, or the read below would never see the end of
    // the pipe and would hang after the child is gone.
    close(ends[1]);
    // Reading comes before waiting: a pipe holds only a limited amount, so a child with a large
    // answer blocks until someone reads, and a parent already in waitpid would wait for ever. The
    // limit of 16 MiB leaves room for the largest answer here, whose 2400 x 600 picture takes
    // 5,760,000 bytes.
    io::ReadAll(ends[0], exchange.bytes, size_t(1) << 24);
    close(ends[0]);
    waitpid(pid, &exchange.status, 0);
    return exchange;
}

// The answer as a child process writes it and ends with its exit code.
Exchange Answered(const protocol::Answer& answer)
{
    // The answer is captured by reference, which works across fork because the child has its own
    // copy of the parent's memory, pixels included.
    return RunChild([&](int fd) { return protocol::WriteAnswer(fd, answer); });
}

// The fit size is what the asking side expects, given apart from the bytes so that an answer for
// another size can be told from the right one.
protocol::Answer Read(const Exchange& exchange, uint32_t fitWidth, uint32_t fitHeight)
{
    return protocol::ReadAnswer(exchange.bytes.data(), exchange.bytes.size(), exchange.status,
                                fitWidth, fitHeight);
}

// Four bytes a pixel in a pattern that wraps at 256: 11, 48, 85, and for the eighth byte 7 * 37 +
// 11 = 270, stored as 14. As 37 is odd, 256 bytes in a row all differ, so shifted bytes or swapped
// channels show up. A size of 0 x 0 gives an empty vector.
std::vector<uint8_t> Pixels(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 37 + 11);
    return pixels;
}

// The answer only points at the pixels and does not own them: the vector passed in must outlive
// the answer, so never pass a temporary that ends before the answer is written.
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
        // Both pictures come from the same pattern, so without this they would begin with the same
        // bytes. Flipping bits makes each byte differ from its counterpart (11 becomes 81), and a
        // reader that took the small picture's pixels for the large one's would fail.
        for (uint8_t& byte : large)
            byte ^= 0x5A;
        protocol::Answer written =
            Decoded(c.width, c.height, c.fitWidth, c.fitHeight, c.hasAlpha, pixels);
        // With no large picture the three fields keep the values a new answer has, which is the
        // form a writer without one uses.
        if (c.largeWidth > 0)
        {
            written.largeWidth = c.largeWidth;
            written.largeHeight = c.largeHeight;
            written.largePixels = large.data();
        }
        const Exchange exchange = Answered(written);
        // The length is checked apart from the content, so that the size the program computes
        // beforehand and the size really written cannot drift apart.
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
        // Absence is told by a null pointer as well as by a size of zero.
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
    // For 4000 x 3000 the longer side sets the scale, 2400 / 4000 = 0.6, and 3000 * 0.6 gives
    // 1800. For 100000 x 1 the short side would come to 0.024 and is held at 1. The sizes 2400 and
    // 2401 stand on either side of the bound.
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
    // The expected sizes are worked out for this bound; if it changes, the table has to be worked
    // out anew.
    ASSERT_EQ(protocol::MaxLargeSide, 2400u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Both are set by LargeFit through references; starting from 0, which no case expects,
        // shows up an output left unset.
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
        // The size is filled in for each result, though only one may pass it on: this shows that
        // the writer drops it for the others.
        written.width = 20000;
        written.height = 15000;
        const Exchange exchange = Answered(written);
        const bool toldSize = result == DecodeResult::TooLarge;
        // A picture too large sends a header and no pixels. The other refusals send no bytes at
        // all, and the exit code alone tells the result.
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
            // The exit code WriteAnswer returns is dropped on purpose, so that the child can send
            // a good picture and still end in the way the case asks.
            protocol::WriteAnswer(fd, picture);
            if (c.signal)
            {
                // A disposition inherited through fork could catch or ignore the signal; with the
                // default one, raise ends the process here and the return below is not reached.
                signal(c.signal, SIG_DFL);
                raise(c.signal);
            }
            return c.exitCode;
        });
        // The whole picture did arrive, so the refusal that follows can only come from how the
        // process ended, not from missing bytes.
        ASSERT_EQ(exchange.bytes.size(), protocol::AnswerBytes(2, 2));
        const protocol::Answer read = Read(exchange, 2, 2);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.pixels, nullptr);
    }
}

// The status stays that of a child that ended well, so only the bytes, or the size asked for, can
// cause the refusal.
TEST(DecoderAnswer, MalformedAnswersAreRefused)
{
    const std::vector<uint8_t> pixels = Pixels(2, 2);
    const Exchange good = Answered(Decoded(8, 8, 2, 2, true, pixels));
    // The starting point must itself be accepted, or the cases below would pass without testing
    // their own change.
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
        // This also proves the two offsets right; with wrong ones the large-picture cases below
        // would be refused for another reason.
        EXPECT_EQ(protocol::ReadAnswer(good8.data(), good8.size(), good.status, 2, 2).result,
                  DecodeResult::Decoded);
    }
    // Several cases keep the length consistent, so that a length check alone would not catch them.
    // Asking for 1 x 4 needs the same 16 pixel bytes as 2 x 2. Setting only one side of the large
    // picture gives 7 x 0 or 0 x 8, which calls for no extra pixels. The 16 x 16 large picture has
    // all its 1024 bytes, but a picture of 8 x 8 can only have a large one of 8 x 8.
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
    // The unspoilt header does tell its size, so the zeros expected below come from each change.
    ASSERT_EQ(Read(good, 300, 300).width, 20000u);
    std::vector<uint8_t> longer = good.bytes;
    longer.push_back(0);
    std::vector<uint8_t> withPicture = good.bytes;
    // A refusal carries no picture, so a header that gives a fitted or a large size beside it
    // contradicts itself.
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
        // The result comes from the exit status and survives the spoilt bytes; only the size is
        // dropped.
        EXPECT_EQ(read.result, DecodeResult::TooLarge);
        EXPECT_EQ(read.width, 0u);
        EXPECT_EQ(read.height, 0u);
    }
}
} // namespace

namespace
{
Exchange DrawingAnswered(const DrawingRead& read)
{
    return RunChild([&](int fd) { return protocol::WriteDrawingAnswer(fd, read); });
}

// The 300 x 300 asked for matches the picture in Drawn, so a refusal in these tests is not due to
// the size.
protocol::DrawingAnswer ReadDrawing(const Exchange& exchange)
{
    return protocol::ReadDrawingAnswer(exchange.bytes.data(), exchange.bytes.size(),
                                       exchange.status, 300, 300);
}

// Every fourth byte is the alpha and is kept at 0xFF, because a drawing's picture with any
// see-through pixel is refused; the others follow a pattern, beginning 0, 7, 14.
RgbaPicture Opaque(uint32_t width, uint32_t height)
{
    RgbaPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = i % 4 == 3 ? 0xFF : uint8_t(i * 7);
    return picture;
}

// A drawing as the reader gives one: a dot, a stroke in two parts, a
// picture with a large copy.
DrawingRead Drawn()
{
    DrawingRead read;
    read.result = DecodeResult::Decoded;
    DrawingContent& c = read.content;
    // Coordinates lie flat, x then y, so a dot is two numbers. The fractions in 1.5 and 150.25
    // would be lost if a width or coordinate passed through an integer.
    c.strokes.push_back({1.5f, 0xFF102030, {150.25f, 10.0f}, {}});
    c.strokes.push_back({10.0f, 0xFFFF0000, {1, 2, 3, 4, 5, 6, 7, 8}, {2}});
    c.lastStrokeUndone = true;
    c.backgroundColor = 0xFFFFFFFF;
    c.picture = Opaque(300, 300);
    c.largePicture = Opaque(640, 480);
    c.sliceCount = 36;
    c.rotation = 359;
    c.penColor = 0xFF00FF00;
    c.penWidth = 9;
    c.borderColor = 0xFFA9A9A9;
    return read;
}
} // namespace

// Floats are compared for exact equality, since the trip through the pipe must not change a single
// value.
TEST(DecoderAnswer, DrawingComesBackAsWritten)
{
    const DrawingRead written = Drawn();
    const protocol::DrawingAnswer answer = ReadDrawing(DrawingAnswered(written));
    ASSERT_EQ(answer.result, DecodeResult::Decoded);
    EXPECT_FALSE(answer.pictureOnly);
    const DrawingContent &a = written.content, &b = answer.content;
    // Must stop the test on failure, as the loop indexes both lists by the count of the first.
    ASSERT_EQ(b.strokes.size(), a.strokes.size());
    for (size_t i = 0; i < a.strokes.size(); ++i)
    {
        EXPECT_EQ(b.strokes[i].width, a.strokes[i].width);
        EXPECT_EQ(b.strokes[i].color, a.strokes[i].color);
        EXPECT_EQ(b.strokes[i].points, a.strokes[i].points);
        EXPECT_EQ(b.strokes[i].partStarts, a.strokes[i].partStarts);
    }
    EXPECT_EQ(b.lastStrokeUndone, a.lastStrokeUndone);
    EXPECT_EQ(b.sliceCount, a.sliceCount);
    EXPECT_EQ(b.rotation, a.rotation);
    EXPECT_EQ(b.penColor, a.penColor);
    EXPECT_EQ(b.penWidth, a.penWidth);
    EXPECT_EQ(b.borderColor, a.borderColor);
    EXPECT_EQ(b.backgroundColor, a.backgroundColor);
    EXPECT_EQ(b.picture.pixels, a.picture.pixels);
    EXPECT_EQ(b.largePicture.width, 640u);
    EXPECT_EQ(b.largePicture.pixels, a.largePicture.pixels);
}

// The fault travels in the bytes and the result in the exit code; a fault is passed on only where
// it fits the result, and a mismatch leaves the result standing with no fault.
TEST(DecoderAnswer, DrawingRefusalsKeepTheirFaultOnlyWithTheirResult)
{
    struct Case
    {
        DecodeResult result;
        DrawingFault fault;
        // The fault the reader should report, which is None where the written one contradicts the
        // result.
        DrawingFault believed;
    };
    const Case cases[] = {
        {DecodeResult::NewerVersion, DrawingFault::NewerVersion, DrawingFault::NewerVersion},
        {DecodeResult::TooLarge, DrawingFault::TooManyStrokes, DrawingFault::TooManyStrokes},
        {DecodeResult::Damaged, DrawingFault::UnsafeName, DrawingFault::UnsafeName},
        // A fault that does not go with the result tells nothing.
        {DecodeResult::Damaged, DrawingFault::NewerVersion, DrawingFault::None},
        {DecodeResult::TooLarge, DrawingFault::BadJson, DrawingFault::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.fault));
        DrawingRead read;
        read.result = c.result;
        read.fault = c.fault;
        const protocol::DrawingAnswer answer = ReadDrawing(DrawingAnswered(read));
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.fault, c.believed);
    }
    // A picture's process never claims a newer version.
    const Exchange newer = RunChild([](int) { return int(DecodeResult::NewerVersion); });
    EXPECT_EQ(Read(newer, 300, 300).result, DecodeResult::Damaged);
}

// Spoilt answers to the drawing that DrawingComesBackAsWritten reads, and
// drawings no reader gives: never a drawing.
TEST(DecoderAnswer, MalformedDrawingAnswersAreRefused)
{
    struct Case
    {
        const char* name;
        // A case can go wrong in two places: change edits the drawing before the child writes it,
        // giving well-formed bytes with impossible content, and spoil edits the bytes after they
        // are read back.
        std::function<void(DrawingRead&)> change;
        std::function<void(Exchange&)> spoil;
    };
    const auto none = [](DrawingRead&) {};
    const auto intact = [](Exchange&) {};
    // The offsets follow the layout: byte 4 is the fault, the content starts at byte 9, the stroke
    // count stands 28 bytes into it, and the first stroke follows with 8 bytes of width and colour
    // before its point count at byte 49. The counts must be held against the bytes left:
    // 0x7FFFFFFF times four bytes no longer fits in 32 bits.
    const Case cases[] = {
        {"cut short", none, [](Exchange& e) { e.bytes.resize(e.bytes.size() - 1); }},
        {"running long", none, [](Exchange& e) { e.bytes.push_back(0); }},
        {"cut in the header", none, [](Exchange& e) { e.bytes.resize(6); }},
        {"wrong magic", none, [](Exchange& e) { e.bytes[3] = '9'; }},
        {"a fault beside a drawing", none, [](Exchange& e) { e.bytes[4] = 8; }},
        {"a stroke count past the bytes", none,
         [](Exchange& e) { io::PutLittle32(e.bytes.data() + 9 + 28, 200000); }},
        {"a point count past the bytes", none,
         [](Exchange& e) { io::PutLittle32(e.bytes.data() + 9 + 32 + 8, 0x7FFFFFFF); }},
        {"a slice count no wedge has", [](DrawingRead& r) { r.content.sliceCount = 5; }, intact},
        {"parts not rising",
         [](DrawingRead& r) {
             // Both starts lie within the stroke's four points, so it is their falling order that
             // must be refused.
             r.content.strokes[1].partStarts = {3, 2};
         },
         intact},
        {"a see-through picture", [](DrawingRead& r) { r.content.picture.pixels[3] = 0; }, intact},
        {"a large picture without its picture",
         [](DrawingRead& r) { r.content.picture = RgbaPicture(); }, intact},
        {"a width of nought", [](DrawingRead& r) { r.content.strokes[0].width = 0; }, intact},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that one case's change does not reach the next.
        DrawingRead read = Drawn();
        c.change(read);
        Exchange exchange = DrawingAnswered(read);
        c.spoil(exchange);
        const protocol::DrawingAnswer answer = ReadDrawing(exchange);
        EXPECT_EQ(answer.result, DecodeResult::Damaged);
        // Nothing of the drawing may be left over, even where the fault shows only after all
        // strokes were read, as with the extra byte at the end.
        EXPECT_TRUE(answer.content.strokes.empty());
    }
}
