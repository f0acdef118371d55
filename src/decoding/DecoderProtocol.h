// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

// How Mandoro and its decoding process, mandoro-decode, talk. Mandoro starts
// the process with the size to stretch the picture to as its two arguments
// (and, optionally, a CPU limit in seconds below CpuSeconds as a third) and
// gives it the picture on its standard input: the picture's file itself, or
// a pipe it writes the bytes into. The process answers on its standard
// output and with its exit code; DecoderAnswer.h writes and reads that
// answer.
namespace decoder_protocol
{
constexpr char ProgramName[] = "mandoro-decode";
// Given before the size, asks for a drawing file instead of a picture; the
// size is then the one another program's merged image is stretched to.
constexpr char DrawingMode[] = "--drawing";
// The largest input the process reads (a 100-megapixel BMP of four bytes a
// pixel with its headers fits).
constexpr size_t MaxInputBytes = size_t(420) << 20;
// The largest stretched picture asked for.
constexpr uint32_t MaxFitSide = 4096;
// The bound on each side of the large picture answered beside the stretched
// one, for export and screens of more pixels: 2400 x 2400 at most, 23 MB of
// pixels on the way and kept by the drawing.
constexpr uint32_t MaxLargeSide = 2400;

// The size of the large picture for a picture of width x height: the same
// where it fits within MaxLargeSide x MaxLargeSide, otherwise shrunk to fit
// with its proportions kept (at least 1 pixel on a side).
inline void LargeFit(uint32_t width, uint32_t height, uint32_t& largeWidth, uint32_t& largeHeight)
{
    largeWidth = width;
    largeHeight = height;
    const uint64_t longest = width > height ? width : height;
    if (longest <= MaxLargeSide)
        return;
    const auto shrunk = [longest](uint64_t side) {
        const uint64_t fitted = (side * MaxLargeSide + longest / 2) / longest;
        return uint32_t(fitted > 0 ? fitted : 1);
    };
    largeWidth = shrunk(width);
    largeHeight = shrunk(height);
}

// Set to 1 in Mandoro's environment, lets the process decode without its
// system-call filter where it cannot be installed (for debugging).
constexpr char UnconfinedVariable[] = "MANDORO_DECODE_UNCONFINED";

// Limits the process puts on itself before it reads a byte.
constexpr uint64_t AddressSpaceBytes = uint64_t(2048) << 20;
constexpr unsigned CpuSeconds = 20;
// How long Mandoro waits for an answer before it ends the process.
constexpr int WallClockMs = 30000;
} // namespace decoder_protocol
