// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

// The shape of Mandoro's drawing file, shared by the writer in the program
// and the reader in the decoding process. The file is an OpenRaster
// document (a zip) that other painting programs and file managers open: the
// kaleidoscope as its visible layer, the background picture as a layer
// beneath, a merged image and a thumbnail; Mandoro's own data, every stroke
// and setting, is a versioned JSON entry beside them.
namespace drawing_format
{
constexpr char MimeType[] = "image/openraster";

// Entry names.
constexpr char MimeTypeEntry[] = "mimetype";
constexpr char StackEntry[] = "stack.xml";
constexpr char MergedEntry[] = "mergedimage.png";
constexpr char ThumbnailEntry[] = "Thumbnails/thumbnail.png";
constexpr char KaleidoscopeLayerEntry[] = "data/kaleidoscope.png";
constexpr char BackgroundLayerEntry[] = "data/background.png";
constexpr char DrawingEntry[] = "mandoro/drawing.json";
// The picture at the canvas's size, where the background layer holds the
// larger copy of it.
constexpr char PictureEntry[] = "mandoro/picture.png";

// The version of the drawing entry this build writes and the newest it
// reads; DocumentState::FormatVersion is held to it.
constexpr int Version = 1;

// The thumbnail's longest side at most.
constexpr int ThumbnailSide = 256;

// Keys of the drawing entry.
namespace key
{
constexpr char Version[] = "version";
constexpr char Strokes[] = "strokes";
constexpr char Width[] = "width";
constexpr char Color[] = "color";
constexpr char Points[] = "points";
constexpr char PartStarts[] = "partStarts";
constexpr char LastStrokeUndone[] = "lastStrokeUndone";
constexpr char BackgroundColor[] = "backgroundColor";
constexpr char Picture[] = "picture";
constexpr char LargePicture[] = "largePicture";
constexpr char SliceCount[] = "sliceCount";
constexpr char Rotation[] = "rotation";
constexpr char PenColor[] = "penColor";
constexpr char PenWidth[] = "penWidth";
constexpr char BorderColor[] = "borderColor";
} // namespace key

// What a reader takes from a file at most, whoever wrote it. A drawing of
// 10,000 strokes of 40 points is a 5 MB entry; these leave room for far
// more while keeping a hostile file within the decoding process's memory.
constexpr size_t MaxEntries = 64;
constexpr uint64_t MaxEntryBytes = uint64_t(128) << 20;
constexpr uint64_t MaxTotalBytes = uint64_t(384) << 20;
constexpr size_t MaxJsonDepth = 8;
constexpr size_t MaxStrokes = 200000;
constexpr size_t MaxPoints = 5000000;
// Stroke and pen widths, in canvas pixels; the pen slider goes up to 10.
constexpr float MaxWidth = 256.0f;
// Points lie on or near the canvas; anything this far off is no drawing.
constexpr float MaxCoordinate = 100000.0f;
constexpr int MaxRotation = 360;
// The slice counts the wedge can have (SliceRenderer::SliceCounts, held to
// these where the writer is built).
constexpr int SliceCounts[] = {4, 6, 8, 10, 12, 16, 18, 20, 24, 30, 36};
} // namespace drawing_format
