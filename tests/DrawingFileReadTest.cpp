// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing files read back as Mandoro reads them: written by the program,
// read by the real mandoro-decode under its filter, the answer checked by
// the program. Damaged and hostile files are refused with their reason.

#include "TestSupport.h"

#include "decoding/client/DecodeProgress.h"
#include "decoding/client/DecoderProcess.h"
#include "drawing/DrawingFile.h"
#include "graphics/Context.h"
#include "kaleidoscope/SliceRenderer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/testing.h>
#include <zip.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;
using Json = nlohmann::json;
// The size passed to the decoder for the picture it returns. The sample's background is built at
// the same 300 x 300, written out as numbers elsewhere, so a change here has to be made there too.
const wxSize Canvas(300, 300);

// An opaque test pattern in which red runs along x, green along y, and the seed shifts red and
// blue. With seed 1, pixel (2, 3) has red 3, green 9 and blue 7, so 0xFF030907. Seeds that differ
// by less than 256 give a different red at every pixel, so two pictures swapped by mistake cannot
// compare equal.
graphics::Image Gradient(int width, int height, int seed)
{
    graphics::Image image(width, height);
    for (int y = 0; y < height; ++y)
    {
        std::uint32_t* row = image.Row(y);
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | std::uint32_t((x + seed) % 256) << 16 |
                     std::uint32_t((y * 3) % 256) << 8 | std::uint32_t((x * y + seed) % 256);
    }
    // The rows were written directly through a pointer, so the image is told afterwards that its
    // pixels changed.
    image.MarkDirty();
    return image;
}

::testing::AssertionResult SameImage(const graphics::Image& a, const graphics::Image& b)
{
    // Sizes are compared first so that the loops below index both images within their bounds. Two
    // images without pixels pass, which is how a state without a picture matches another one.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure() << a.Width() << " x " << a.Height() << " against "
                                             << b.Width() << " x " << b.Height();
    // Stops at the first differing pixel, taking a as the expected image and b as the one read.
    // The coordinates go into the message before std::hex so that they print in decimal and just
    // the colours in hex.
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Row(y)[x] != b.Row(y)[x])
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << b.Row(y)[x]
                       << " instead of " << a.Row(y)[x];
    return ::testing::AssertionSuccess();
}

// Every value of the two states alike, points and widths to the bit.
::testing::AssertionResult SameState(const DocumentState& a, const DocumentState& b)
{
    // The stroke count is settled first because the loop uses one index for both lists. The point
    // counts are checked the same way before the points are walked.
    if (a.strokes.size() != b.strokes.size())
        return ::testing::AssertionFailure()
               << b.strokes.size() << " strokes instead of " << a.strokes.size();
    for (size_t i = 0; i < a.strokes.size(); ++i)
    {
        const Drawing::Stroke &s = a.strokes[i], &t = b.strokes[i];
        if (s.width != t.width || s.color != t.color || s.partStarts != t.partStarts ||
            s.points.size() != t.points.size())
            return ::testing::AssertionFailure() << "stroke " << i << " differs";
        // Coordinates are compared with no tolerance, so a value such as 30.1f has to survive
        // being written as text and parsed again without losing a bit of its float.
        for (size_t p = 0; p < s.points.size(); ++p)
            if (s.points[p].x != t.points[p].x || s.points[p].y != t.points[p].y)
                return ::testing::AssertionFailure()
                       << "stroke " << i << " point " << p << " is (" << t.points[p].x << ", "
                       << t.points[p].y << ") instead of (" << s.points[p].x << ", "
                       << s.points[p].y << ")";
    }
    if (a.lastStrokeUndone != b.lastStrokeUndone)
        return ::testing::AssertionFailure() << "undo state differs";
    if (a.backgroundColor != b.backgroundColor || a.penColor != b.penColor ||
        a.borderColor != b.borderColor)
        return ::testing::AssertionFailure() << "a colour differs";
    if (a.sliceCount != b.sliceCount || a.rotation != b.rotation)
        return ::testing::AssertionFailure()
               << "wedge " << b.sliceCount << " / " << b.rotation << " instead of " << a.sliceCount
               << " / " << a.rotation;
    if (a.penWidth != b.penWidth)
        return ::testing::AssertionFailure() << "pen width " << b.penWidth;
    // The result carries the size or pixel that differed; the suffix tells which of the two
    // pictures it was in.
    if (auto r = SameImage(a.picture, b.picture); !r)
        return r << " (picture)";
    if (auto r = SameImage(a.largePicture, b.largePicture); !r)
        return r << " (large picture)";
    return ::testing::AssertionSuccess();
}

// The stream is a temporary, destroyed at the end of its statement. The file is therefore flushed
// and closed before the path is handed to whoever opens it next.
std::string Save(const test::TempDir& dir, const std::string& name, const Bytes& bytes)
{
    const std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Puts the bytes into a file of their own and decodes that. The directory object lives until the
// return, so the file is there for the whole decoding. The outcome is declared outside the dialog
// macro because the macro runs its statement in an inner scope, and a dialog other than the
// optional progress window would fail the test.
DecoderProcess::DrawingOutcome Read(const Bytes& file)
{
    test::TempDir dir;
    const std::string path = Save(dir, "drawing.ora", file);
    // The progress window, if a large file brings it up, is left to close
    // by itself.
    DecoderProcess::DrawingOutcome read;
    wxTEST_DIALOG(read = DecoderProcess::DecodeDrawingFile(path, Canvas),
                  wxExpectDismissableModal<DecodeProgress>(wxID_OK).Optional());
    return read;
}

// partStarts holds indices into points at which a further part of the stroke begins; left empty,
// the stroke is a single part.
Drawing::Stroke Stroke(float width, graphics::Argb color, std::vector<Drawing::Point> points,
                       std::vector<size_t> partStarts = {})
{
    return Drawing::Stroke{width, color, std::move(points), std::move(partStarts)};
}

// A drawing with a little of everything the file keeps.
DocumentState Sample()
{
    DocumentState state;
    // The refusal cases below reach into these strokes by index, so their order and lengths
    // matter. Stroke 2 has five points, which makes a part start of 5 the first one past the end,
    // while 2 and 4 are both valid. Values like 30.1f and 0.01f have no exact binary form and so
    // test the text round trip harder than whole numbers do.
    state.strokes = {
        Stroke(1, 0xFF000000, {{150, 150}}),
        Stroke(4, 0xFFFF0000, {{10.25f, 20.5f}, {30.1f, 40.7f}, {299.9f, 0.01f}}),
        Stroke(10, 0xFF1234AB, {{1, 2}, {3, 4}, {50, 60}, {70, 80}, {90, 95}}, {2, 4})};
    // Each colour here has a full alpha byte; a background with alpha 0x80 is one of the refused
    // cases.
    state.backgroundColor = 0xFFFFF0C0;
    state.penColor = 0xFF00A000;
    state.penWidth = 7;
    state.borderColor = 0xFF203040;
    state.sliceCount = 12;
    state.rotation = 45;
    return state;
}

// One zip entry held in memory, with its contents unpacked.
struct Entry
{
    std::string name;
    Bytes contents;
};

// Lists the entries in archive order, which Zip keeps when it writes them back, so mimetype stays
// in its place through an edit. An archive that cannot be opened gives an empty list.
std::vector<Entry> Unzip(const Bytes& file)
{
    std::vector<Entry> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to take over the buffer, so file has to outlive the archive. It does,
    // since the archive is closed before the function returns.
    zip_source_t* source = zip_source_buffer_create(file.data(), file.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // The buffer gets the unpacked size, so a single read can take the whole entry. The name
        // is copied into the string here because libzip's own pointer ends with the archive.
        Entry entry{stat.name, Bytes(stat.size)};
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(f, entry.contents.data(), stat.size);
        zip_fclose(f);
        entries.push_back(std::move(entry));
    }
    zip_close(archive);
    return entries;
}

// A zip of the entries in their order, each deflated but a first mimetype.
Bytes Zip(const std::vector<Entry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // A null buffer of length 0 makes a source in memory that grows as the archive is written into
    // it.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    // zip_close gives up the archive's reference to its source. This extra reference keeps the
    // finished bytes alive to be read afterwards, and zip_source_free below releases it.
    zip_source_keep(target);
    for (const Entry& entry : entries)
    {
        // The contents are borrowed, not copied, and libzip reads them when the archive is closed.
        // The entries must stay unchanged until then.
        zip_source_t* source =
            zip_source_buffer(archive, entry.contents.data(), entry.contents.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, 0);
        EXPECT_GE(index, 0) << entry.name;
        // The choice goes by name, not position: a mimetype placed second, as in the unordered
        // file below, is stored uncompressed as well.
        zip_set_file_compression(archive, zip_uint64_t(index),
                                 entry.name == "mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // Compression and writing happen here, so the size of the target can be asked for only after
    // this call.
    EXPECT_EQ(zip_close(archive), 0);
    zip_stat_t stat;
    zip_source_stat(target, &stat);
    Bytes bytes(stat.size);
    zip_source_open(target);
    zip_source_read(target, bytes.data(), bytes.size());
    zip_source_close(target);
    zip_source_free(target);
    return bytes;
}

// The bytes of the text without a terminating zero, as a file would hold them.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The background picture is added so that the file has a data/background.png for the refusal cases
// to remove or replace. The second image has another seed, 7 against 1, to keep the two apart.
Bytes WrittenSample()
{
    DocumentState state = Sample();
    state.picture = Gradient(300, 300, 1);
    return DrawingFile::Write(state, Gradient(300, 300, 7));
}

// The sample file with its entries changed by edit.
Bytes Edited(const std::function<void(std::vector<Entry>&)>& edit)
{
    // Entries the edit leaves alone go back with the contents the program wrote, so a refusal can
    // be put down to the edit.
    std::vector<Entry> entries = Unzip(WrittenSample());
    edit(entries);
    return Zip(entries);
}

// The pointer leads into the vector, so adding or erasing entries makes it invalid. A name that is
// not found records a test failure and gives null.
Entry* Find(std::vector<Entry>& entries, const std::string& name)
{
    for (Entry& entry : entries)
        if (entry.name == name)
            return &entry;
    ADD_FAILURE() << name << " missing";
    return nullptr;
}

// The sample file with its drawing data changed by edit.
Bytes EditedJson(const std::function<void(Json&)>& edit)
{
    // Parses, edits and dumps again, so the result is well-formed JSON whatever the edit sets.
    // Text that is broken, or has to reach the decoder letter for letter, goes through
    // WithJsonText instead.
    return Edited([&edit](std::vector<Entry>& entries) {
        Entry* data = Find(entries, "mandoro/drawing.json");
        Json json = Json::parse(data->contents.begin(), data->contents.end());
        edit(json);
        data->contents = Text(json.dump());
    });
}

// The sample file with its drawing data replaced by text.
Bytes WithJsonText(const std::string& text)
{
    // Nothing of the sample's own data stays, neither colours nor wedge. Cases built this way
    // expect a reason other than "no drawing can have", so a value left out of the short text
    // cannot be taken for the fault under test.
    return Edited([&text](std::vector<Entry>& entries) {
        Find(entries, "mandoro/drawing.json")->contents = Text(text);
    });
}

// Encodes in memory through wxImage, which needs its PNG handler registered beforehand.
Bytes Png(const wxImage& image)
{
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    Bytes bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}
} // namespace

TEST(DrawingFileRead, WrittenDrawingComesBackWhole)
{
    struct Case
    {
        const char* name;
        std::function<void(DocumentState&)> make;
    };
    const Case cases[] = {
        {"empty", [](DocumentState&) {}},
        {"strokes of several widths and colours, one in parts", [](DocumentState&) {}},
        {"last stroke undone", [](DocumentState& s) { s.lastStrokeUndone = true; }},
        {"picture", [](DocumentState& s) { s.picture = Gradient(300, 300, 3); }},
        {"picture and large picture",
         [](DocumentState& s) {
             s.picture = Gradient(300, 300, 3);
             // Unlike the square picture, this one is wider than high, so swapped sides would show
             // as a size mismatch.
             s.largePicture = Gradient(1600, 900, 5);
         }},
        {"largest large picture",
         [](DocumentState& s) {
             s.picture = Gradient(300, 300, 3);
             s.largePicture = Gradient(2400, 2400, 9);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case is picked by its name: "empty" starts from a default state and any other name
        // from the sample. Renaming that case would quietly turn it into a second run of the
        // sample.
        DocumentState state = std::string(c.name) == "empty" ? DocumentState() : Sample();
        c.make(state);
        // Seed 2 is used by none of the pictures in the cases, so this image coming back in place
        // of one of them would fail the comparison.
        const Bytes file = DrawingFile::Write(state, Gradient(300, 300, 2));
        ASSERT_FALSE(file.empty());
        const DecoderProcess::DrawingOutcome read = Read(file);
        // Without a decoded state there is nothing to compare, and the assertion leaves the whole
        // test, so the cases after a failing one do not run.
        ASSERT_EQ(read.result, DecodeResult::Decoded) << read.reason;
        EXPECT_FALSE(read.pictureOnly);
        EXPECT_TRUE(read.reason.empty());
        EXPECT_TRUE(SameState(state, read.state));
    }
}

TEST(DrawingFileRead, EveryWedgeComesBack)
{
    // Goes through the renderer's own list, so a slice count added there is tested here too.
    // Rotations 0 and 360 are the two ends of the range, 361 being refused below, and 360 has to
    // come back as 360, not folded to 0.
    for (const int slices : SliceRenderer::SliceCounts)
        for (const int rotation : {0, 360})
        {
            SCOPED_TRACE(testing::Message() << slices << " slices at " << rotation);
            DocumentState state = Sample();
            state.sliceCount = slices;
            state.rotation = rotation;
            const DecoderProcess::DrawingOutcome read =
                Read(DrawingFile::Write(state, Gradient(300, 300, 2)));
            ASSERT_EQ(read.result, DecodeResult::Decoded) << read.reason;
            EXPECT_TRUE(SameState(state, read.state));
        }
}

TEST(DrawingFileRead, DrawingFilesAreToldByTheirContent)
{
    test::TempDir dir;
    // The extensions are deliberately crossed: a drawing named .png and a picture named .ora. An
    // answer based on the name would get both wrong.
    const std::string drawing = Save(dir, "drawing.png", WrittenSample());
    const std::string png = Save(dir, "picture.ora", Png(wxImage(4, 4)));
    // A zip of the right entries, but the mime type not first.
    const std::string unordered =
        Save(dir, "unordered.ora",
             Zip({{"stack.xml", Text("<image/>")}, {"mimetype", Text("image/openraster")}}));
    EXPECT_TRUE(DecoderProcess::IsDrawingFile(drawing));
    EXPECT_FALSE(DecoderProcess::IsDrawingFile(png));
    EXPECT_FALSE(DecoderProcess::IsDrawingFile(unordered));
    // A directory and a path where nothing exists have to give a plain no as well.
    EXPECT_FALSE(DecoderProcess::IsDrawingFile(dir.Path()));
    EXPECT_FALSE(DecoderProcess::IsDrawingFile(dir.File("none.ora")));
}

TEST(DrawingFileRead, AnotherProgramsFileOpensAsItsMergedImage)
{
    // 40 x 10, left half red and right half blue.
    wxImage merged(40, 10);
    merged.SetRGB(wxRect(0, 0, 20, 10), 255, 0, 0);
    merged.SetRGB(wxRect(20, 0, 20, 10), 0, 0, 255);
    // There is no mandoro/drawing.json among the entries, so the file has nothing to give but its
    // picture.
    const Bytes file = Zip({{"mimetype", Text("image/openraster")},
                            {"stack.xml", Text("<image w=\"40\" h=\"10\"><stack><layer "
                                               "src=\"data/a.png\"/></stack></image>")},
                            {"data/a.png", Png(merged)},
                            {"mergedimage.png", Png(merged)}});
    const DecoderProcess::DrawingOutcome read = Read(file);
    ASSERT_EQ(read.result, DecodeResult::Decoded) << read.reason;
    ASSERT_TRUE(read.pictureOnly);
    // The size is asserted before pixels are looked up, so that the coordinates below lie inside
    // the image.
    ASSERT_EQ(read.picture.GetSize(), Canvas);
    // Columns 10 and 290 lie well away from the border between the halves at column 150, where
    // scaling may blend red and blue. Row 150 is the middle of the height.
    EXPECT_EQ(test::PixelAt(read.picture, 10, 150), wxColour(255, 0, 0));
    EXPECT_EQ(test::PixelAt(read.picture, 290, 150), wxColour(0, 0, 255));
    // The large picture keeps the size it had in the file. Column 20 is the first blue one of the
    // 40, so an exact blue there shows that the border has neither moved nor been smoothed.
    ASSERT_EQ(read.large.GetSize(), wxSize(40, 10));
    EXPECT_EQ(test::PixelAt(read.large, 20, 5), wxColour(0, 0, 255));
    EXPECT_TRUE(read.state.strokes.empty());
}

TEST(DrawingFileRead, DamagedAndHostileFilesAreRefusedWithTheirReason)
{
    const Bytes good = WrittenSample();
    struct Case
    {
        const char* name;
        // A function rather than ready bytes, so that each file is built when its turn comes and
        // the big ones are not all in memory together.
        std::function<Bytes()> file;
        DecodeResult result;
        // A fragment of the message, looked for anywhere in it, so the wording around it may
        // change.
        const char* reason;
    };
    const Case cases[] = {
        {"cut short", [&good] { return Bytes(good.begin(), good.begin() + good.size() / 2); },
         DecodeResult::Damaged, "damaged or incomplete"},
        {"no zip", [] { return Text("hello, this is not a zip at all"); }, DecodeResult::Damaged,
         "damaged or incomplete"},
        {"a zip of something else",
         [] {
             return Zip({{"readme.txt", Text("hello")}});
         },
         DecodeResult::NotAPicture, "neither a Mandoro drawing nor an OpenRaster file"},
        {"a zip bomb",
         [] {
             return Edited([](std::vector<Entry>& entries) {
                 // 130 << 20 is 136,314,880 bytes of spaces, which deflate to a tiny fraction of
                 // that. The file itself stays small, and its unpacked size is what has to get it
                 // refused.
                 entries.push_back({"data/bomb.png", Bytes(size_t(130) << 20, ' ')});
             });
         },
         DecodeResult::TooLarge, "unpacks to more than"},
        {"too many entries",
         [] {
             return Edited([](std::vector<Entry>& entries) {
                 // These 64 entries come on top of the sample's own and hold one byte each, so
                 // their number is what counts here, not their size.
                 for (int i = 0; i < 64; ++i)
                     entries.push_back({"data/" + std::to_string(i), Text("x")});
             });
         },
         DecodeResult::TooLarge, "parts a drawing has"},
        {"a name that climbs out",
         [] {
             return Edited([](std::vector<Entry>& entries) {
                 // One step up leaves data, the second leaves the archive's root.
                 entries.push_back({"data/../../evil", Text("x")});
             });
         },
         DecodeResult::Damaged, "outside itself"},
        {"a name from the root",
         [] {
             return Edited([](std::vector<Entry>& entries) {
                 entries.push_back({"/tmp/evil", Text("x")});
             });
         },
         DecodeResult::Damaged, "outside itself"},
        {"too many strokes",
         [] {
             std::string strokes;
             // Counting from 0 through 200000 makes 200,001 strokes. Each has one point, so the
             // total of points stays far below that of the next case and the number of strokes is
             // what is tested.
             for (int i = 0; i <= 200000; ++i)
                 strokes += std::string(i ? "," : "") +
                            R"({"width":1,"color":4278190080,"points":[0,0],"partStarts":[]})";
             return EditedJson(
                 [&strokes](Json& json) { json["strokes"] = Json::parse("[" + strokes + "]"); });
         },
         DecodeResult::TooLarge, "more strokes or points"},
        {"too many points",
         [] {
             std::string points = "0";
             points.reserve(20000000);
             // With the "0" it starts from, the text holds 10,000,002 numbers, which is 5,000,001
             // points of x and y, all in a single stroke.
             for (int i = 1; i < 10000002; ++i)
                 points += ",0";
             return WithJsonText(
                 R"({"version":1,"strokes":[{"width":1,"color":4278190080,"points":[)" + points +
                 "]}]}");
         },
         DecodeResult::TooLarge, "more strokes or points"},
        {"nested too deep",
         [] { return WithJsonText(R"({"version":1,"strokes":[[[[[[[[[[]]]]]]]]]]})"); },
         DecodeResult::Damaged, "data is damaged"},
        {"not JSON", [] { return WithJsonText("{\"version\": 1, "); }, DecodeResult::Damaged,
         "data is damaged"},
        {"a newer version", [] { return EditedJson([](Json& j) { j["version"] = 2; }); },
         DecodeResult::NewerVersion, "newer version of Mandoro"},
        {"a newer version with data this one cannot read",
         [] {
             return EditedJson([](Json& j) {
                 // The strokes have a type that would be refused by itself, so this passes only if
                 // the version is judged before the rest of the data.
                 j["version"] = 7;
                 j["strokes"] = "elsewhere";
             });
         },
         DecodeResult::NewerVersion, "newer version of Mandoro"},
        {"no version", [] { return EditedJson([](Json& j) { j.erase("version"); }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"strokes of the wrong type",
         [] { return EditedJson([](Json& j) { j["strokes"] = Json::object(); }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"slice count as text", [] { return EditedJson([](Json& j) { j["sliceCount"] = "16"; }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"a slice count the wedge has not",
         [] { return EditedJson([](Json& j) { j["sliceCount"] = 7; }); }, DecodeResult::Damaged,
         "no drawing can have"},
        {"rotation out of range", [] { return EditedJson([](Json& j) { j["rotation"] = 361; }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"version as a fraction", [] { return EditedJson([](Json& j) { j["version"] = 1.0; }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"colour below nought",
         [] { return EditedJson([](Json& j) { j["strokes"][0]["color"] = -1; }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"colour beyond 32 bits",
         [] { return EditedJson([](Json& j) { j["penColor"] = 0x1FF000000ull; }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"see-through background",
         [] { return EditedJson([](Json& j) { j["backgroundColor"] = 0x80FFFFFF; }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"width of nought",
         [] { return EditedJson([](Json& j) { j["strokes"][1]["width"] = 0; }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"width beyond a float",
         [] {
             // 1e60 fits a double but not a float, whose largest value is about 3.4e38.
             return WithJsonText(
                 R"({"version":1,"strokes":[{"width":1e60,"color":4278190080,"points":[0,0],"partStarts":[]}]})");
         },
         DecodeResult::Damaged, "data is damaged"},
        {"a point without its y",
         [] { return EditedJson([](Json& j) {
                  // Points are a flat list of x and y in turn, so the third number starts a point
                  // that has no y.
                  j["strokes"][0]["points"] = {1, 2, 3};
              }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"a stroke without points",
         [] { return EditedJson([](Json& j) { j["strokes"][0]["points"] = Json::array(); }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"parts not rising",
         [] { return EditedJson([](Json& j) {
                  // Both indices exist in the five-point stroke; just their order is wrong.
                  j["strokes"][2]["partStarts"] = {4, 2};
              }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"a part past the last point",
         [] { return EditedJson([](Json& j) { j["strokes"][2]["partStarts"] = {5}; }); },
         DecodeResult::Damaged, "no drawing can have"},
        {"the picture named is missing",
         [] {
             return Edited([](std::vector<Entry>& entries) {
                 // The distance from the start of the vector turns the found pointer into the
                 // position to erase. The drawing data is left as it was and still names the
                 // picture.
                 entries.erase(entries.begin() +
                               (Find(entries, "data/background.png") - entries.data()));
             });
         },
         DecodeResult::Damaged, "part of the drawing file is missing"},
        {"another program's file without its merged image",
         [] {
             // The mimetype comes first and the stack is there, so the file passes as OpenRaster
             // and the lack of mergedimage.png is what remains to refuse.
             return Zip({{"mimetype", Text("image/openraster")}, {"stack.xml", Text("<image/>")}});
         },
         DecodeResult::Damaged, "part of the drawing file is missing"},
        {"a picture that is no PNG",
         [] {
             return Edited([](std::vector<Entry>& entries) {
                 Find(entries, "data/background.png")->contents = Text("not a picture");
             });
         },
         DecodeResult::Damaged, "background picture is damaged"},
        {"a picture with see-through pixels",
         [] {
             return Edited([](std::vector<Entry>& entries) {
                 wxImage image(300, 300);
                 // InitAlpha starts with every pixel opaque, so a single one in the middle is
                 // see-through. The size is right too, which leaves that one pixel as the reason
                 // for the refusal.
                 image.InitAlpha();
                 image.SetAlpha(150, 150, 10);
                 Find(entries, "data/background.png")->contents = Png(image);
             });
         },
         DecodeResult::Damaged, "background picture is damaged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const DecoderProcess::DrawingOutcome read = Read(c.file());
        // Expectations rather than assertions, so one wrong case does not keep the others from
        // running.
        EXPECT_EQ(read.result, c.result);
        EXPECT_TRUE(read.reason.Contains(c.reason)) << read.reason;
        // A refused file must leave nothing behind in the outcome, neither strokes read before the
        // fault was met nor a picture.
        EXPECT_TRUE(read.state.strokes.empty());
        EXPECT_FALSE(read.picture.IsOk());
    }
}
