// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/DrawingFile.h"

#include "decoding/DrawingFormat.h"
#include "export/RasterEncoders.h"
#include "graphics/Context.h"
#include "kaleidoscope/SliceRenderer.h"

#include <nlohmann/json.hpp>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace
{
namespace format = drawing_format;

// Turns a document's state and its merged kaleidoscope image into the bytes of an OpenRaster zip
// archive, built in memory. Write encodes the images as PNG, chooses the entry each picture goes
// into, puts those names and the rest of the state into JSON, describes the layers in XML and
// hands the entries to Zip by pointer. A step that fails, by result or by exception, ends in an
// empty vector instead of a partial file. The static checks stop the build when the format's
// version or slice counts differ from the program's.
static_assert(DocumentState::FormatVersion == format::Version,
              "the drawing file's version is the state's");

// Compares the lengths first, since the loop indexes both arrays by the length of one. The order
// of the counts has to match too.
constexpr bool SameSliceCounts()
{
    if (std::size(SliceRenderer::SliceCounts) != std::size(format::SliceCounts))
        return false;
    for (size_t i = 0; i < std::size(format::SliceCounts); ++i)
        if (SliceRenderer::SliceCounts[i] != format::SliceCounts[i])
            return false;
    return true;
}
static_assert(SameSliceCounts(), "a reader takes every slice count the wedge can have");

// Floats kept as floats, so that every point and width is written in the
// fewest digits that give the same float back.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

using Bytes = std::vector<unsigned char>;

bool EncodePng(const graphics::Image& image, bool opaque, Bytes& bytes)
{
    std::string error;
    // The callback returns true at every call and the error text is dropped, so callers learn only
    // whether the encoding worked.
    return export_encoders::Png(
        image, opaque, [](double) { return true; }, bytes, error);
}

// The kaleidoscope shrunk to fit the thumbnail's bound, its proportions kept;
// a copy where it already fits.
graphics::Image Thumbnail(const graphics::Image& merged)
{
    const int longest = std::max(merged.Width(), merged.Height());
    // The scale is at most 1, so a small image is not enlarged. One four times the bound wide and
    // twice the bound high gets 0.25: the full bound by half of it.
    const double scale =
        longest > format::ThumbnailSide ? double(format::ThumbnailSide) / longest : 1.0;
    // A very thin image could round to no pixels at all: a height of 1 at scale 0.25 rounds to 0,
    // and is held at 1.
    const int width = std::max(1, int(std::lround(merged.Width() * scale)));
    const int height = std::max(1, int(std::lround(merged.Height() * scale)));
    graphics::Image thumbnail(width, height);
    graphics::Context context(thumbnail);
    context.SetSmoothing(graphics::Smoothing::HighQuality);
    context.SetInterpolation(graphics::Interpolation::HighQualityBicubic);
    context.DrawImageRect(merged, 0, 0, float(width), float(height));
    return thumbnail;
}

// Tells the encoder whether alpha can be left out; one pixel whose top byte is below 0xFF settles
// it. An image without pixels counts as opaque, so Write checks HasPixels before asking.
bool IsOpaque(const graphics::Image& image)
{
    for (int y = 0; y < image.Height(); ++y)
    {
        const std::uint32_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x)
            if (row[x] >> 24 != 0xFF)
                return false;
    }
    return true;
}

bool HasPixels(const graphics::Image& image)
{
    return image.Width() > 0 && image.Height() > 0;
}

// Works in one pass over the source, so the ampersand of an entity just added is not escaped
// again. Other bytes pass through unchanged, which keeps UTF-8 text whole. Apostrophes may stay
// because StackXml puts its attributes in double quotes.
std::string EscapeXml(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

struct Layer
{
    std::string name;
    // The path of an entry in the archive; it must be the same name Write stores the image under.
    std::string source;
    bool visible;
};

// The layers top first, as OpenRaster lists them; the image takes the
// kaleidoscope's size.
std::string StackXml(int width, int height, const std::vector<Layer>& layers)
{
    std::string xml = "<?xml version='1.0' encoding='UTF-8'?>\n";
    xml += "<image version=\"0.0.5\" w=\"" + std::to_string(width) + "\" h=\"" +
           std::to_string(height) + "\">\n <stack>\n";
    for (const Layer& layer : layers)
        xml += "  <layer name=\"" + EscapeXml(layer.name) + "\" src=\"" + EscapeXml(layer.source) +
               "\" x=\"0\" y=\"0\" opacity=\"1.0\" visibility=\"" +
               (layer.visible ? "visible" : "hidden") + "\" composite-op=\"svg:src-over\"/>\n";
    xml += " </stack>\n</image>\n";
    return xml;
}

// Picture and largePicture are the names of archive entries, not image data; null means the state
// has no such picture.
std::string DrawingJson(const DocumentState& state, const char* picture, const char* largePicture)
{
    Json strokes = Json::array();
    for (const Drawing::Stroke& stroke : state.strokes)
    {
        Json points = Json::array();
        // Points are written flat as x, y, x, y, while partStarts still counts points: a part
        // starting at point 3 begins at number 6 of this array.
        for (const Drawing::Point& point : stroke.points)
        {
            points.push_back(point.x);
            points.push_back(point.y);
        }
        Json partStarts = Json::array();
        for (const size_t start : stroke.partStarts)
            partStarts.push_back(std::uint64_t(start));
        Json entry = Json::object();
        entry[format::key::Width] = stroke.width;
        // Widened to an unsigned 64-bit value so that it is written as a plain positive number:
        // 0xFFFF0000 becomes 4294901760.
        entry[format::key::Color] = std::uint64_t(stroke.color);
        entry[format::key::Points] = std::move(points);
        entry[format::key::PartStarts] = std::move(partStarts);
        strokes.push_back(std::move(entry));
    }
    // Json keeps its members in a std::map, so they come out sorted by key, whatever the order of
    // the assignments here.
    Json drawing = Json::object();
    drawing[format::key::Version] = DocumentState::FormatVersion;
    drawing[format::key::Strokes] = std::move(strokes);
    drawing[format::key::LastStrokeUndone] = state.lastStrokeUndone;
    drawing[format::key::BackgroundColor] = std::uint64_t(state.backgroundColor);
    // A null pointer must not be made into a JSON string, so the missing name is turned into a
    // JSON null explicitly.
    drawing[format::key::Picture] = picture ? Json(picture) : Json(nullptr);
    drawing[format::key::LargePicture] = largePicture ? Json(largePicture) : Json(nullptr);
    drawing[format::key::SliceCount] = state.sliceCount;
    drawing[format::key::Rotation] = state.rotation;
    drawing[format::key::PenColor] = std::uint64_t(state.penColor);
    drawing[format::key::PenWidth] = state.penWidth;
    drawing[format::key::BorderColor] = std::uint64_t(state.borderColor);
    return drawing.dump();
}

struct ZipArchiveDeleter
{
    // Discarding drops the archive without writing it, which is what every early return in Zip
    // needs.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipSourceDeleter
{
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// The entries in the order given, the first stored as it is (OpenRaster's
// mimetype, which a reader of the first bytes recognises the file by), the
// rest deflated. The contents must live until the archive is closed.
Bytes Zip(const std::vector<std::pair<std::string, const Bytes*>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, ZipSourceDeleter> target(
        zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!target)
        return {};
    zip_error_init(&error);
    // Declared after target, so on an early return the archive is discarded before our reference
    // to its source is freed.
    std::unique_ptr<zip_t, ZipArchiveDeleter> archive(
        zip_open_from_source(target.get(), ZIP_TRUNCATE, &error));
    zip_error_fini(&error);
    if (!archive)
        return {};
    // The archive takes a reference of its own; ours keeps the written bytes
    // after it is closed.
    zip_source_keep(target.get());
    bool first = true;
    for (const auto& [name, contents] : entries)
    {
        // The last argument 0 leaves the memory with the caller: libzip reads it in zip_close and
        // does not free it.
        zip_source_t* source =
            zip_source_buffer(archive.get(), contents->data(), contents->size(), 0);
        if (!source)
            return {};
        const zip_int64_t index =
            zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
        {
            // zip_file_add takes over the source only when it succeeds; after a failure it is
            // still ours to free.
            zip_source_free(source);
            return {};
        }
        if (zip_set_file_compression(archive.get(), zip_uint64_t(index),
                                     first ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
            return {};
        first = false;
    }
    // The entries are compressed and written here. A failed close leaves the archive allocated, so
    // the deleter still has to discard it.
    if (zip_close(archive.get()) != 0)
        return {};
    // A successful close has already freed the archive; without the release the deleter would free
    // it a second time.
    archive.release();

    zip_stat_t stat;
    // The size may be used only if its valid bit is set, and the source must be open before it can
    // be read.
    if (zip_source_stat(target.get(), &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        zip_source_open(target.get()) != 0)
        return {};
    Bytes bytes(stat.size);
    const zip_int64_t read = zip_source_read(target.get(), bytes.data(), bytes.size());
    zip_source_close(target.get());
    // A short read counts as a failure, as the rest of the buffer would be zeros instead of
    // archive data.
    if (read < 0 || zip_uint64_t(read) != stat.size)
        return {};
    return bytes;
}
} // namespace

namespace DrawingFile
{
std::vector<unsigned char> Write(const DocumentState& state, const graphics::Image& merged)
{
    try
    {
        if (!HasPixels(merged))
            return {};
        // The 1 taken off is the string's closing zero, which must not get into the entry. This
        // relies on MimeType being an array, since sizeof a pointer would give another length.
        const Bytes mimeType(format::MimeType, format::MimeType + sizeof format::MimeType - 1);
        Bytes mergedPng, thumbnailPng, backgroundPng, picturePng;
        if (!EncodePng(merged, IsOpaque(merged), mergedPng) ||
            !EncodePng(Thumbnail(merged), false, thumbnailPng))
            return {};

        // The background layer holds the picture at the most pixels kept;
        // where that is the large copy, the one at the canvas's size has an
        // entry of its own, so that both come back as they were.
        const bool hasPicture = HasPixels(state.picture);
        const bool hasLarge = HasPixels(state.largePicture);
        const char* pictureName = nullptr;
        const char* largeName = nullptr;
        // With both pictures, the large one goes into the background layer and the other into
        // PictureEntry. With only the canvas-sized one, that fills the background layer and
        // largeName stays null. With neither, both names stay null and no background entry is
        // written.
        if (hasLarge)
        {
            if (!EncodePng(state.largePicture, IsOpaque(state.largePicture), backgroundPng))
                return {};
            largeName = format::BackgroundLayerEntry;
        }
        if (hasPicture)
        {
            // A buffer left empty here is what later keeps its entry, and its layer, out of the
            // archive.
            Bytes& png = hasLarge ? picturePng : backgroundPng;
            if (!EncodePng(state.picture, IsOpaque(state.picture), png))
                return {};
            pictureName = hasLarge ? format::PictureEntry : format::BackgroundLayerEntry;
        }
        const std::string json = DrawingJson(state, pictureName, largeName);
        const Bytes jsonBytes(json.begin(), json.end());

        // The kaleidoscope layer is the merged image itself, so the same PNG bytes serve for both
        // entries.
        std::vector<Layer> layers = {{"Kaleidoscope", format::KaleidoscopeLayerEntry, true}};
        if (!backgroundPng.empty())
            layers.push_back({"Background picture", format::BackgroundLayerEntry, false});
        const std::string stack = StackXml(merged.Width(), merged.Height(), layers);
        const Bytes stackBytes(stack.begin(), stack.end());

        // The mimetype has to stay first, as Zip leaves only the first entry uncompressed. The
        // pointers refer to locals of this block, which outlive the call to Zip.
        std::vector<std::pair<std::string, const Bytes*>> entries = {
            {format::MimeTypeEntry, &mimeType},
            {format::StackEntry, &stackBytes},
            {format::KaleidoscopeLayerEntry, &mergedPng}};
        if (!backgroundPng.empty())
            entries.push_back({format::BackgroundLayerEntry, &backgroundPng});
        if (!picturePng.empty())
            entries.push_back({format::PictureEntry, &picturePng});
        entries.push_back({format::MergedEntry, &mergedPng});
        entries.push_back({format::ThumbnailEntry, &thumbnailPng});
        entries.push_back({format::DrawingEntry, &jsonBytes});
        return Zip(entries);
    }
    catch (...)
    {
        // Out of memory, or a string the JSON library will not write: no
        // file rather than half of one.
        return {};
    }
}
} // namespace DrawingFile
