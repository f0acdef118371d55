// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "decoding/DecodeResult.h"
#include "decoding/DecoderProtocol.h"
#include "decoding/DrawingReader.h"

#include <cstddef>
#include <cstdint>

// What the decoding process answers, written by the process and read by the
// program, here alone. On its standard output the process writes a header
// (Magic; the picture's own width and height and the stretched width and
// height, each a 32-bit little-endian number; then 1 if the picture has
// transparent pixels and 0 if not; then the large picture's width and
// height) and the stretched pixels, four bytes each (red, green, blue,
// alpha, not premultiplied), row after row from the top, followed by the
// large picture's pixels the same way. The large picture is the picture
// fitted within MaxLargeSide on each side, its proportions kept and never
// enlarged (LargeFit), for drawing at more than the canvas's size; an
// answer of 0 x 0 for it has none.
// It exits with the number of its DecodeResult. A decoded picture comes with
// the header and its pixels; a picture too large with the header alone (a
// stretched size of 0 × 0), for its size to be told; any other result with
// nothing.
namespace decoder_protocol
{
constexpr char Magic[4] = {'M', 'D', 'P', '2'};
constexpr size_t AnswerHeaderSize = 4 + 4 * 4 + 1 + 2 * 4;

struct Answer
{
    DecodeResult result = DecodeResult::Damaged;
    // The picture's own size, as its header gives it; 0 × 0 where not told.
    uint32_t width = 0;
    uint32_t height = 0;
    // Decoded: the picture stretched to the size asked for. The pixels are
    // not owned: the writer's picture, or the bytes the reader was given.
    uint32_t fitWidth = 0;
    uint32_t fitHeight = 0;
    bool hasAlpha = false;
    const uint8_t* pixels = nullptr;
    // Decoded: the large picture, 0 x 0 and null where there is none.
    uint32_t largeWidth = 0;
    uint32_t largeHeight = 0;
    const uint8_t* largePixels = nullptr;
};

// The length of a decoded answer with a picture stretched to fitWidth ×
// fitHeight and a large picture of largeWidth × largeHeight.
size_t AnswerBytes(uint32_t fitWidth, uint32_t fitHeight, uint32_t largeWidth = 0,
                   uint32_t largeHeight = 0);
// The longest well-formed answer for a picture stretched to fitWidth ×
// fitHeight: anything longer need not be read.
size_t LongestAnswerBytes(uint32_t fitWidth, uint32_t fitHeight);

// Writes the answer to fd, for the process to end with the exit code
// returned: the answer's result, or BadRequest if the answer could not be
// written whole.
int WriteAnswer(int fd, const Answer& answer);

// The answer in the bytes a process wrote and its status as waitpid gives
// it, for a picture asked to be stretched to fitWidth × fitHeight. The
// process is as untrusted as its input: an exit code that no process result
// has, or a decoded picture whose bytes are not exactly a well-formed
// answer of the size asked for (with a size of its own, and a large
// picture of none or of LargeFit's size for it, upright or turned), is
// Damaged; a
// refusal's size is believed
// only from a well-formed header alone. A process ended by its CPU limit
// (SIGXCPU) was TooSlow, one killed by its system-call filter (SIGSYS)
// Forbidden, any other signal leaves the picture Damaged.
Answer ReadAnswer(const uint8_t* data, size_t size, int waitStatus, uint32_t fitWidth,
                  uint32_t fitHeight);

// A drawing file (started with DrawingMode) is answered with DrawingMagic,
// the DrawingFault (32 bits) and 1 if the file is another program's and
// its merged image is the answer, 0 if not. Then, for another program's
// file, the picture answer above, whole; for a drawing read, its content:
// the background, slice count, rotation, pen colour, pen width, border
// colour, 1 if the last stroke is undone, and the number of strokes; each
// stroke's width, colour, number of points and number of part starts, its
// points (x and y) and its part starts; then the picture's and the large
// picture's width, height and pixels as above. Every number is 32 bits,
// little-endian; widths and coordinates are the bits of a float. The
// process exits with the result, as for a picture.
constexpr char DrawingMagic[4] = {'M', 'D', 'D', '1'};
constexpr size_t DrawingHeaderSize = 4 + 4 + 1;

struct DrawingAnswer
{
    DecodeResult result = DecodeResult::Damaged;
    DrawingFault fault = DrawingFault::None;
    bool pictureOnly = false;
    // Another program's file: its merged image, as a picture's answer (the
    // pixels point into the bytes read).
    Answer picture;
    // A drawing of ours, checked (drawing_reader::Check).
    DrawingContent content;
};

// The longest well-formed answer to a drawing file whose merged image is
// stretched to fitWidth x fitHeight.
size_t LongestDrawingAnswerBytes(uint32_t fitWidth, uint32_t fitHeight);

// Writes the answer to a drawing file to fd; returns the exit code, as
// WriteAnswer does.
int WriteDrawingAnswer(int fd, const DrawingRead& read);

// The answer to a drawing file in the bytes a process wrote and its status,
// as strictly as ReadAnswer: anything but a well-formed answer whose content
// passes drawing_reader::Check is Damaged, and a fault is believed only
// where it goes with the result.
DrawingAnswer ReadDrawingAnswer(const uint8_t* data, size_t size, int waitStatus, uint32_t fitWidth,
                                uint32_t fitHeight);
} // namespace decoder_protocol
