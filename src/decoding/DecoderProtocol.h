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
// The largest input the process reads (a 100-megapixel BMP of four bytes a
// pixel with its headers fits).
constexpr size_t MaxInputBytes = size_t(420) << 20;
// The largest stretched picture asked for.
constexpr uint32_t MaxFitSide = 4096;

// Set to 1 in Mandoro's environment, lets the process decode without its
// system-call filter where it cannot be installed (for debugging).
constexpr char UnconfinedVariable[] = "MANDORO_DECODE_UNCONFINED";

// Limits the process puts on itself before it reads a byte.
constexpr uint64_t AddressSpaceBytes = uint64_t(2048) << 20;
constexpr unsigned CpuSeconds = 20;
// How long Mandoro waits for an answer before it ends the process.
constexpr int WallClockMs = 30000;
} // namespace decoder_protocol
