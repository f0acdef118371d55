// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "files/FileTypes.h"

#include <functional>
#include <vector>

class wxImage;
class wxString;

// An animated picture of the kaleidoscope (one whole turn of it, or anything
// else of so many frames, each shown for its own time): animated GIF or
// animated WebP, as the file name asks. The frames come from the
// caller, on the caller's thread; they are encoded on worker threads meanwhile,
// in memory, and the file is then written the safe way of the other saves, so
// that a cancelled or failed save leaves any old file as it was.
class AnimationFile
{
public:
    // A turn: one degree per frame, at the pace of auto-rotation.
    static constexpr int FrameCount = 360;
    static constexpr int FrameDelayMs = 60;

    // The widths (and heights) of the frames Save Animation offers, the
    // view's own first.
    static constexpr int Sizes[] = {300, 600, 900, 1200};

    // How long each frame shows, in milliseconds, one per frame in order.
    using Delays = std::vector<int>;
    // A turn's.
    static Delays TurnDelays();

    // In the order of Types.
    enum class Format
    {
        Gif,
        Webp
    };
    enum class Result
    {
        Saved,
        Cancelled,
        Failed
    };

    // The kinds of file Save writes, one per Format, GIF first.
    static const FileTypes& Types();

    // Makes frame number 0 to one less than the frame count as an RGB
    // picture; all frames are the same size. Frames may be asked for out of
    // order, each once.
    using FrameMaker = std::function<wxImage(int frame)>;
    // Told how many frames are done (0 while preparing), after every frame
    // made and every few hundredths of a second while waiting for the
    // encoding; returning false cancels.
    using Progress = std::function<bool(int done)>;

    // The whole file in bytes, or why there is none: as many frames as
    // delays, a turn's when none are given.
    static Result Encode(Format format, const Delays& delaysMs, const FrameMaker& makeFrame,
                         const Progress& progress, std::vector<unsigned char>& bytes);
    static Result Encode(Format format, const FrameMaker& makeFrame, const Progress& progress,
                         std::vector<unsigned char>& bytes);

    // Encodes in the format the name's extension asks for, in any case (.gif
    // or .webp), and writes the file; any other name is refused before a
    // frame is made. Failures are logged, naming the types written for a
    // refused name; a cancel is not.
    static Result Save(const wxString& path, const Delays& delaysMs, const FrameMaker& makeFrame,
                       const Progress& progress);
    static Result Save(const wxString& path, const FrameMaker& makeFrame, const Progress& progress);
};
