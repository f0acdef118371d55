/*
 * Turns a numbered run of frames, made on demand by the caller, into a GIF or WebP animation in
 * memory, then writes the bytes out in one go. Save picks the format and calls Encode, which asks
 * for frame 0 to learn the size, sets up an encoder and pulls the frames through EncodeFrames one
 * at a time. A GIF needs its palette chosen before the first frame goes in, so some frames are
 * made beforehand as samples. Frames are thus asked for more than once, and makeFrame must give
 * the same picture for the same number.
 */
#include "output/AnimationFile.h"

#include "output/GifAnimation.h"
#include "output/PictureFile.h"
#include "output/WebpAnimation.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

namespace
{
// Every so many frames one is looked at for the GIF's palette: a drawing
// shows other parts of itself as the wedge turns, and the palette must hold
// them all.
constexpr int PaletteSampleStep = 20;

template <typename Encoder>
AnimationFile::Result EncodeFrames(Encoder& encoder, const AnimationFile::FrameMaker& makeFrame,
                                   const AnimationFile::Progress& progress)
{
    for (int frame = 0; frame < AnimationFile::FrameCount; ++frame)
    {
        if (!encoder.AddFrame(makeFrame(frame)))
            return AnimationFile::Result::Failed;
        // Asked after the last frame too, so a cancel there still discards a full run.
        if (!progress(frame + 1))
            return AnimationFile::Result::Cancelled;
    }
    return AnimationFile::Result::Saved;
}
} // namespace

AnimationFile::Format AnimationFile::FormatFor(const wxString& path)
{
    // Upper or lower case makes no difference; any other extension, or none, gives a GIF.
    return wxFileName(path).GetExt().Lower() == "webp" ? Format::Webp : Format::Gif;
}

AnimationFile::Result AnimationFile::Encode(Format format, const FrameMaker& makeFrame,
                                            const Progress& progress,
                                            std::vector<unsigned char>& bytes)
{
    // Cleared first, so that a failed or cancelled run leaves no old bytes with the caller.
    bytes.clear();
    const wxImage first = makeFrame(0);
    if (!first.IsOk())
        return Result::Failed;
    const int width = first.GetWidth(), height = first.GetHeight();

    Result result;
    if (format == Format::Webp)
    {
        WebpAnimation encoder(width, height, FrameDelayMs);
        result = EncodeFrames(encoder, makeFrame, progress);
        if (result == Result::Saved)
            bytes = encoder.Finish();
    }
    else
    {
        GifAnimation encoder(width, height, FrameDelayMs);
        std::vector<wxImage> samples{first};
        for (int frame = PaletteSampleStep; frame < FrameCount; frame += PaletteSampleStep)
        {
            samples.push_back(makeFrame(frame));
            // No frame is encoded yet, so the count stays 0; the call lets the caller cancel
            // during sampling.
            if (!progress(0))
                return Result::Cancelled;
        }
        encoder.ChoosePalette(samples);
        samples.clear();
        result = EncodeFrames(encoder, makeFrame, progress);
        if (result == Result::Saved)
            bytes = encoder.Finish();
    }
    // An encoder that took every frame but finished with no bytes has failed.
    if (result == Result::Saved && bytes.empty())
        result = Result::Failed;
    return result;
}

AnimationFile::Result AnimationFile::Save(const wxString& path, const FrameMaker& makeFrame,
                                          const Progress& progress)
{
    std::vector<unsigned char> bytes;
    const Result result = Encode(FormatFor(path), makeFrame, progress, bytes);
    if (result == Result::Failed)
    {
        wxLogError("Cannot encode the animation for \"%s\".", path);
        return result;
    }
    if (result == Result::Cancelled)
        return result;
    // The path is touched only here, once the whole animation is encoded.
    return PictureFile::WriteBytes(bytes.data(), bytes.size(), path) ? Result::Saved
                                                                     : Result::Failed;
}
