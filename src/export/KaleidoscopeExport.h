// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "files/FileTypes.h"
#include "graphics/Image.h"
#include "kaleidoscope/ScopeSettings.h"
#include <functional>
#include <string>
#include <vector>
class Drawing;
class SliceRenderer;
class wxString;
// The kaleidoscope made again from the drawing's strokes at any size, for a
// print or a wall: as pixels (PNG, JPEG, lossless WebP) or as vectors (SVG,
// PDF) in which the wedge's content is written once and reused per slice.
class KaleidoscopeExport
{
public:
    static constexpr int MinSize = 300;
    static constexpr int MaxSize = 8192;
    // The sizes the dialog offers first; any whole number in range will do.
    static constexpr int SizeChoices[] = {600, 1200, 2400, 4800};
    // In the order of Types.
    enum class Format
    {
        Png,
        Jpeg,
        Webp,
        Svg,
        Pdf
    };
    struct Options
    {
        int size = 1200;
        Format format = Format::Png;
        // Outside the circle: transparent, or the border colour as on screen.
        // JPEG has no transparency and always gets the border colour.
        bool transparentOutside = false;
    };
    enum class Result
    {
        Saved,
        Cancelled,
        Failed
    };
    // Told the share of the work done, 0 to 1, every so often; returning
    // false cancels.
    using Progress = std::function<bool(double done)>;
    // One per Format, PNG first.
    static const FileTypes& Types();
    static bool HasTransparency(Format format) { return format != Format::Jpeg; }
    // The kaleidoscope of the drawing, size x size pixels, built from its
    // strokes at that scale (not a 300-pixel image stretched).
    static graphics::Image Render(const Drawing& drawing, const ScopeSettings& settings, int size,
                                  bool transparentOutside);
    // Render in its two steps, for many kaleidoscopes of one drawing at one
    // size (a turn): the canvas drawn once, then only cut per rotation.
    // Together they give Render's pixels exactly.
    // First, the canvas image at size x size: the picture and the strokes at
    // that scale.
    static graphics::Image RenderCanvas(const Drawing& drawing, int size);
    // Then the kaleidoscope of that canvas into destination (of the canvas's
    // size, overwritten), with the border outside the circle as the view
    // lays it round a drawing of drawingSize. The renderer keeps its scratch
    // from one cut to the next.
    static void Cut(const graphics::Image& canvas, int drawingSize, const ScopeSettings& settings,
                    bool transparentOutside, SliceRenderer& renderer, graphics::Image& destination);
    // The whole file in bytes, or why there is none (error, in plain words).
    static Result Encode(const Drawing& drawing, const ScopeSettings& settings,
                         const Options& options, const Progress& progress,
                         std::vector<unsigned char>& bytes, std::string& error);
    // Encodes and writes the file atomically: a cancelled or failed export
    // leaves any old file as it was. Failures are logged; a cancel is not.
    static Result Save(const wxString& path, const Drawing& drawing, const ScopeSettings& settings,
                       const Options& options, const Progress& progress);
};
