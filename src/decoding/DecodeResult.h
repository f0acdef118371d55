// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the decoding of a picture ended, all the way from the decoder in the
// decoding process to the program, which tells the user in one place
// (DecoderProcess::Explain). The decoding process exits with the number of
// its result, so the numbers of the results it can give are part of what
// the two say to each other (DecoderAnswer.h): they never change.
enum class DecodeResult
{
    // Results the decoding process gives.
    Decoded = 0,
    NotAPicture = 10,
    TooLarge = 11,
    Damaged = 12,
    OutOfMemory = 13,
    // The process was asked for something it does not do, or could not read
    // its input or write its answer whole.
    BadRequest = 14,
    // The system-call filter could not be installed, and decoding without it
    // was not allowed.
    Unconfined = 15,
    // A drawing file made by a newer version of Mandoro than this one.
    NewerVersion = 16,

    // Results only the program finds; a process exiting with one of these
    // numbers is not believed.
    FileTooLarge = 100,
    // The process used up its CPU time, or the program's clock ran out.
    TooSlow,
    // The process was killed by its system-call filter.
    Forbidden,
    // The decoding program is missing or cannot be started.
    NoDecoder,
    // The file cannot be read, or is no regular file.
    Unreadable,
    // The user cancelled: nothing to report.
    Cancelled
};
