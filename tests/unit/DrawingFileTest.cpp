// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing file as other programs see it: unpacked with the zip library,
// its layout checked entry by entry.

#include "drawing/DrawingFile.h"
#include "decoding/PictureDecoder.h"
#include "decoding/PictureHeader.h"
#include "graphics/Context.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

graphics::Image Filled(int width, int height, graphics::Argb color)
{
    graphics::Image image(width, height);
    graphics::Context(image).Clear(color);
    return image;
}

// Opaque pixels that differ from each other, so that a picture stored in
// the wrong entry or at the wrong size shows.
graphics::Image Gradient(int width, int height)
{
    graphics::Image image(width, height);
    for (int y = 0; y < height; ++y)
    {
        // Red carries x, green y and blue their sum, each modulo 256, so neighbouring pixels
        // differ and a shifted or swapped axis shows. Pixel (299, 10) gives 43, 10 and 53, which
        // is 0xFF2B0A35. The alpha byte stays at 255.
        std::uint32_t* row = image.Row(y);
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | std::uint32_t(x % 256) << 16 | std::uint32_t(y % 256) << 8 |
                     std::uint32_t((x + y) % 256);
    }
    // The rows were written directly and not through a Context, so the image has to be told that
    // its pixels changed.
    image.MarkDirty();
    return image;
}

// The method is the compression recorded in the archive, while the contents are the bytes after
// decompression.
struct Entry
{
    std::string name;
    zip_uint16_t method;
    Bytes contents;
};

// Every entry in the order of the archive, read through libzip.
std::vector<Entry> Unzip(const Bytes& file)
{
    std::vector<Entry> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership of the buffer with the caller: libzip reads straight from the vector,
    // which must stay alive and unchanged until the archive is closed.
    zip_source_t* source = zip_source_buffer_create(file.data(), file.size(), 0, &error);
    // ZIP_CHECKCONS makes the open fail when the archive's headers disagree with each other, so a
    // file that is merely readable does not pass. Once the open succeeds, the archive owns the
    // source and zip_close releases it.
    zip_t* archive =
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive)
    {
        // A failed open leaves the source with the caller. It may also be null here, when the
        // source itself could not be made, and zip_source_free accepts that.
        zip_source_free(source);
        ADD_FAILURE() << "not a zip the library opens";
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // The name in the stat belongs to the archive, so it is copied into a string that outlives
        // zip_close. The size is the uncompressed one, which makes the buffer fit the whole read.
        Entry entry{stat.name, stat.comp_method, Bytes(stat.size)};
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(f, entry.contents.data(), stat.size), zip_int64_t(stat.size))
            << entry.name;
        zip_fclose(f);
        entries.push_back(std::move(entry));
    }
    zip_close(archive);
    return entries;
}

// The result points into the vector, so it holds only while that vector lives unchanged. It is
// null when no entry has the name, and the first match wins.
const Entry* Find(const std::vector<Entry>& entries, const std::string& name)
{
    for (const Entry& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// The expectations here are not fatal: a wrong format or a failed decode is reported, and the
// picture is still returned to the caller's own checks.
RgbaPicture DecodePng(const Bytes& png)
{
    const PictureHeader header = PictureHeader::Read(png.data(), png.size());
    RgbaPicture picture;
    EXPECT_EQ(header.GetFormat(), PictureHeader::Png);
    EXPECT_EQ(PictureDecoder::DecodeWhole(header, png.data(), png.size(), picture),
              DecodeResult::Decoded);
    return picture;
}

::testing::AssertionResult SamePixels(const RgbaPicture& decoded, const graphics::Image& image)
{
    // The sizes must agree first, because the loop below indexes both pictures with the same
    // coordinates.
    if (int(decoded.width) != image.Width() || int(decoded.height) != image.Height())
        return ::testing::AssertionFailure()
               << decoded.width << " x " << decoded.height << " instead of " << image.Width()
               << " x " << image.Height();
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
        {
            const std::uint32_t p = image.Row(y)[x];
            // Decoded pixels are four bytes each, red, green, blue, alpha, with no padding between
            // rows. They are reassembled with alpha on top to match the image: bytes 20 40 C0 FF
            // become 0xFF2040C0. Alpha is not multiplied in, which suits the opaque images
            // compared here.
            const uint8_t* d = &decoded.pixels[(size_t(y) * decoded.width + x) * 4];
            const std::uint32_t got = std::uint32_t(d[3]) << 24 | std::uint32_t(d[0]) << 16 |
                                      std::uint32_t(d[1]) << 8 | d[2];
            if (got != p)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                     << std::hex << got << " instead of " << p;
        }
    return ::testing::AssertionSuccess();
}

// The layer sources stack.xml names, top first.
std::vector<std::string> StackSources(const Bytes& stack)
{
    // The regex iterator keeps iterators into this string, so it needs a named copy that lasts
    // through the loop.
    const std::string xml(stack.begin(), stack.end());
    std::vector<std::string> sources;
    // The space after "layer" and the class without ">" keep a match inside a single layer tag.
    // Group 1 is the value between the quotes.
    const std::regex layer("<layer [^>]*src=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), layer);
         it != std::sregex_iterator(); ++it)
        sources.push_back((*it)[1]);
    return sources;
}

DocumentState StateWithStrokes()
{
    DocumentState state;
    Drawing::Stroke stroke{3.0f, 0xFF00FF00, {{10, 20}, {30.5f, 40.25f}}, {}};
    state.strokes.push_back(stroke);
    return state;
}
} // namespace

TEST(DrawingFileTest, IsAnOpenRasterDocument)
{
    // A zero pictureSide or largeWidth leaves that picture of the state unset.
    struct Case
    {
        const char* name;
        int pictureSide;
        int largeWidth, largeHeight;
        // Layers from the top, as stack.xml must list them.
        std::vector<std::string> layers;
    };
    const Case cases[] = {
        {"no picture", 0, 0, 0, {"data/kaleidoscope.png"}},
        {"picture", 300, 0, 0, {"data/kaleidoscope.png", "data/background.png"}},
        {"picture and large", 300, 1200, 800, {"data/kaleidoscope.png", "data/background.png"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DocumentState state = StateWithStrokes();
        if (c.pictureSide)
            state.picture = Gradient(c.pictureSide, c.pictureSide);
        if (c.largeWidth)
            state.largePicture = Gradient(c.largeWidth, c.largeHeight);
        const graphics::Image merged = Gradient(300, 300);
        const Bytes file = DrawingFile::Write(state, merged);
        ASSERT_FALSE(file.empty());

        // Recognised by its first bytes: the mimetype entry first, stored,
        // with no extra field between its name and its contents.
        const char head[] = "mimetypeimage/openraster";
        // A zip local header has 30 fixed bytes, then the name and any extra field, then the data.
        // With 8 bytes of name and none extra, the 16 bytes of contents start at 38, so the text
        // fills bytes 30 to 53. The size check comes first because the next line reads that range.
        ASSERT_GT(file.size(), 30 + sizeof head);
        EXPECT_EQ(std::string(file.begin() + 30, file.begin() + 30 + sizeof head - 1), head);

        const std::vector<Entry> entries = Unzip(file);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].name, "mimetype");
        EXPECT_EQ(entries[0].method, ZIP_CM_STORE);
        EXPECT_EQ(std::string(entries[0].contents.begin(), entries[0].contents.end()),
                  "image/openraster");

        const Entry* stack = Find(entries, "stack.xml");
        ASSERT_TRUE(stack);
        const std::vector<std::string> sources = StackSources(stack->contents);
        EXPECT_EQ(sources, c.layers);
        for (const std::string& source : sources)
            EXPECT_TRUE(Find(entries, source)) << source << " is named but not there";
        for (const Entry& entry : entries)
        {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. Together with the loop above it checks both directions: each named source
            // exists, and no data entry is left out of the stack.
            if (entry.name.rfind("data/", 0) == 0)
            {
                EXPECT_NE(std::find(sources.begin(), sources.end(), entry.name), sources.end())
                    << entry.name << " is no layer";
            }
        }

        const Entry* mergedEntry = Find(entries, "mergedimage.png");
        ASSERT_TRUE(mergedEntry);
        EXPECT_TRUE(SamePixels(DecodePng(mergedEntry->contents), merged));
        EXPECT_TRUE(SamePixels(DecodePng(Find(entries, sources[0])->contents), merged));
        if (sources.size() > 1)
        {
            // When both pictures are set, the background layer must hold the large one at its full
            // 1200 x 800, not the 300-pixel one.
            EXPECT_TRUE(SamePixels(DecodePng(Find(entries, sources[1])->contents),
                                   c.largeWidth ? state.largePicture : state.picture));
        }

        const Entry* thumbnail = Find(entries, "Thumbnails/thumbnail.png");
        ASSERT_TRUE(thumbnail);
        const RgbaPicture small = DecodePng(thumbnail->contents);
        // The merged image is 300 pixels a side, over the limit of 256, so it has to shrink, and a
        // square must stay square.
        EXPECT_LE(std::max(small.width, small.height), 256u);
        EXPECT_EQ(small.width, small.height);

        EXPECT_TRUE(Find(entries, "mandoro/drawing.json"));
    }
}

TEST(DrawingFileTest, ThumbnailShrinksALargeKaleidoscope)
{
    const graphics::Image merged = Filled(600, 600, 0xFF2040C0);
    const Bytes file = DrawingFile::Write(DocumentState(), merged);
    const std::vector<Entry> entries = Unzip(file);
    const Entry* thumbnail = Find(entries, "Thumbnails/thumbnail.png");
    ASSERT_TRUE(thumbnail);
    const RgbaPicture small = DecodePng(thumbnail->contents);
    EXPECT_EQ(small.width, 256u);
    EXPECT_EQ(small.height, 256u);
    // The colour survives the shrinking.
    ASSERT_FALSE(small.pixels.empty());
    // Row 128, column 128 of a 256-wide picture is pixel 32896, at byte 131584. It lies far from
    // the edges, and since the source is one flat colour, the levels must come through exactly.
    const uint8_t* middle = &small.pixels[(128 * 256 + 128) * 4];
    EXPECT_EQ(middle[0], 0x20);
    EXPECT_EQ(middle[1], 0x40);
    EXPECT_EQ(middle[2], 0xC0);
}

TEST(DrawingFileTest, NoKaleidoscopeNoFile)
{
    // The state does hold a stroke, so the empty result comes from the 0 x 0 merged image and not
    // from an empty drawing.
    EXPECT_TRUE(DrawingFile::Write(StateWithStrokes(), graphics::Image(0, 0)).empty());
}
