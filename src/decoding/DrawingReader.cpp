// SPDX-License-Identifier: GPL-3.0-or-later

#include "decoding/DrawingReader.h"

#include "decoding/DecoderProtocol.h"
#include "decoding/DrawingFormat.h"
#include "io/Bytes.h"

#include <nlohmann/json.hpp>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>

namespace
{
namespace format = drawing_format;
namespace protocol = decoder_protocol;

// Floats read as floats, as the writer wrote them: each point comes back as
// the same float.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// The JSON values a drawing can hold at most: two numbers a point, a few
// values a stroke, and the settings. Counted while parsing, so that a file
// of nothing but numbers is refused before it fills the memory.
constexpr size_t MaxJsonValues = format::MaxPoints * 2 + format::MaxStrokes * 16 + 64;

// Thrown out of the reading to refuse the file for a reason.
struct Refusal
{
    DrawingFault fault;
};

// Leaves the whole reading from any depth; drawing_reader::Read catches the refusal and turns it
// into a result. Being noreturn, it lets callers such as Whole and Member go on after it as if the
// check had passed.
[[noreturn]] void Refuse(DrawingFault fault)
{
    throw Refusal{fault};
}

struct ArchiveDeleter
{
    // Closes the archive without writing anything back, and frees the source the archive took over
    // when it was opened.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileDeleter
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// A name that could point outside a folder the zip were unpacked into.
bool IsUnsafeName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find('\0') != std::string::npos)
        return true;
    if (name.size() >= 2 && name[1] == ':')
        return true;
    size_t start = 0;
    // Looks at each part between slashes of either kind: "a/../b" gives "a", then "..", and is
    // refused, while "a..b" is one part and passes. A start equal to the size, after a trailing
    // slash, compares an empty part; one past it ends the loop before compare could throw.
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The zip's entries, checked for their names, their number and the sizes
// their headers give; their contents read on demand and checked against
// the sizes given as they come (a header that understates an entry is no
// way round the limits).
class Archive
{
public:
    // The zip is read in place from the caller's bytes, not from a copy (the 0 leaves their
    // ownership with the caller), so data must outlive the Archive.
    Archive(const uint8_t* data, size_t size)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
        if (source)
        {
            // An archive that opens owns the source from then on; one that fails to open leaves it
            // to be freed here. Freeing it in both cases would free it twice.
            m_archive.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
            if (!m_archive)
                zip_source_free(source);
        }
        // The code is taken out before the error is released, and both are done before anything
        // below can throw.
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        if (!m_archive)
        {
            // Lack of memory says nothing about the file, so it goes out as bad_alloc and ends as
            // OutOfMemory, not as a damaged zip.
            if (code == ZIP_ER_MEMORY)
                throw std::bad_alloc();
            Refuse(DrawingFault::NotAZip);
        }
        const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
        if (count < 0)
            Refuse(DrawingFault::NotAZip);
        if (uint64_t(count) > format::MaxEntries)
            Refuse(DrawingFault::TooManyEntries);
        uint64_t total = 0;
        for (zip_int64_t i = 0; i < count; ++i)
        {
            zip_stat_t stat;
            // The name is asked for as its raw bytes, with no conversion of its encoding. The
            // valid bits tell whether the zip library filled in the name and size at all.
            if (zip_stat_index(m_archive.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW, &stat) != 0 ||
                !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE))
                Refuse(DrawingFault::NotAZip);
            const std::string name(stat.name);
            if (IsUnsafeName(name))
                Refuse(DrawingFault::UnsafeName);
            if (stat.size > format::MaxEntryBytes)
                Refuse(DrawingFault::TooLarge);
            // The sum cannot overflow: it grows by at most 128 MB at a time and is checked after
            // each step. Three entries of the full 128 MB just reach the 384 MB allowed; one more
            // byte is refused.
            total += stat.size;
            if (total > format::MaxTotalBytes)
                Refuse(DrawingFault::TooLarge);
            // Two entries of one name would leave it open which of them a lookup means, so a
            // repeated name refuses the file.
            if (!m_entries.emplace(name, Entry{zip_uint64_t(i), stat.size}).second)
                Refuse(DrawingFault::NotAZip);
        }
    }

    bool Has(const std::string& name) const { return m_entries.count(name) != 0; }

    // The whole contents of the entry; refuses the file where it is missing.
    std::vector<uint8_t> Read(const std::string& name) const
    {
        // The name may come from the drawing's own JSON (ReadPicture). It is looked up among this
        // zip's entries alone and is not used as a path.
        const auto found = m_entries.find(name);
        if (found == m_entries.end())
            Refuse(DrawingFault::MissingEntry);
        const Entry& entry = found->second;
        const std::unique_ptr<zip_file_t, FileDeleter> file(
            zip_fopen_index(m_archive.get(), entry.index, 0));
        if (!file)
            Refuse(DrawingFault::NotAZip);
        // One byte more than told, to catch an entry that goes on.
        std::vector<uint8_t> bytes(size_t(entry.size) + 1);
        size_t filled = 0;
        // One call may give fewer bytes than asked for, so reading goes on until the entry ends or
        // the buffer, with its one extra byte, is full.
        while (filled < bytes.size())
        {
            const zip_int64_t read =
                zip_fread(file.get(), bytes.data() + filled, bytes.size() - filled);
            if (read < 0)
                Refuse(DrawingFault::NotAZip);
            if (read == 0)
                break;
            filled += size_t(read);
        }
        // For an entry said to hold 10 bytes the buffer has 11: filling all 11 means the entry
        // goes on and is TooLarge, and stopping at 7 means it is cut short and the zip is broken.
        if (filled != entry.size)
            Refuse(filled > entry.size ? DrawingFault::TooLarge : DrawingFault::NotAZip);
        bytes.resize(filled);
        return bytes;
    }

private:
    struct Entry
    {
        // The entry's place in the zip, by which Read opens it without searching for the name
        // again.
        zip_uint64_t index;
        zip_uint64_t size;
    };
    std::unique_ptr<zip_t, ArchiveDeleter> m_archive;
    std::map<std::string, Entry> m_entries;
};

// Parses the drawing entry under limits on depth and on the number of values. The callback refuses
// by throwing straight through the parser, while malformed text, with the parser's exceptions
// turned off by the last argument, comes back as a discarded value.
Json ParseJson(const std::vector<uint8_t>& bytes)
{
    size_t values = 0;
    const Json::parser_callback_t limit = [&values](int depth, Json::parse_event_t event, Json&) {
        // The outermost object starts at depth 0, so a coordinate, inside the drawing, its
        // strokes, a stroke and its points, is at depth 4, well below the limit of 8.
        if (size_t(depth) >= format::MaxJsonDepth)
            Refuse(DrawingFault::BadJson);
        // The limit comes to 5,000,000 * 2 + 200,000 * 16 + 64 = 13,200,064 values; the next one
        // stops the parsing there and then.
        if (event == Json::parse_event_t::value && ++values > MaxJsonValues)
            Refuse(DrawingFault::TooManyStrokes);
        // True keeps what was parsed: the callback counts and leaves nothing out.
        return true;
    };
    Json json = Json::parse(bytes.begin(), bytes.end(), limit, false);
    if (json.is_discarded())
        Refuse(DrawingFault::BadJson);
    return json;
}

// A missing key refuses the file; there are no defaults. The reference points into the object,
// which must outlive it.
const Json& Member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end())
        Refuse(DrawingFault::BadValue);
    return *found;
}

// A whole number within [lowest, highest], written as one (not 1.0).
int64_t Whole(const Json& value, int64_t lowest, int64_t highest)
{
    int64_t number = 0;
    // The parser keeps whole numbers without a minus sign as unsigned. They are compared before
    // the cast, since 18446744073709551615 would otherwise turn into -1 and pass for a rotation.
    // This needs a highest that is not negative.
    if (value.is_number_unsigned())
    {
        const uint64_t u = value.get<uint64_t>();
        if (u > uint64_t(highest))
            Refuse(DrawingFault::BadValue);
        number = int64_t(u);
    }
    else if (value.is_number_integer())
        number = value.get<int64_t>();
    else
        Refuse(DrawingFault::BadValue);
    if (number < lowest || number > highest)
        Refuse(DrawingFault::BadValue);
    return number;
}

uint32_t Color(const Json& value)
{
    // Any 32-bit value passes here; that the top byte, the alpha, is 0xFF is left to Check.
    return uint32_t(Whole(value, 0, 0xFFFFFFFF));
}

float Number(const Json& value)
{
    // Whole numbers are taken too: a width may be written 3 or 3.0.
    if (!value.is_number())
        Refuse(DrawingFault::BadValue);
    const float number = value.get<float>();
    if (!std::isfinite(number))
        Refuse(DrawingFault::BadValue);
    return number;
}

bool Boolean(const Json& value)
{
    if (!value.is_boolean())
        Refuse(DrawingFault::BadValue);
    return value.get<bool>();
}

// A picture entry the drawing names, or none for null; decoded whole at
// its own size.
RgbaPicture ReadPicture(const Archive& archive, const Json& name)
{
    // Null gives a picture of 0 x 0 without pixels, which PictureFits accepts as none.
    if (name.is_null())
        return {};
    if (!name.is_string())
        Refuse(DrawingFault::BadValue);
    const std::vector<uint8_t> png = archive.Read(name.get<std::string>());
    const PictureHeader header = PictureHeader::Read(png.data(), png.size());
    // The sides are checked from the header, before any pixels are decoded, so a small file that
    // claims a huge picture costs no memory. Both of the drawing's pictures are held to
    // MaxLargeSide here.
    if (header.GetFormat() != PictureHeader::Png || !header.HasSize() ||
        header.GetWidth() > protocol::MaxLargeSide || header.GetHeight() > protocol::MaxLargeSide)
        Refuse(DrawingFault::BadPicture);
    RgbaPicture picture;
    const DecodeResult result =
        PictureDecoder::DecodeWhole(header, png.data(), png.size(), picture);
    if (result == DecodeResult::OutOfMemory)
        throw std::bad_alloc();
    if (result != DecodeResult::Decoded)
        Refuse(DrawingFault::BadPicture);
    return picture;
}

// Takes the JSON apart and checks the types, the counts and that numbers fit their fields. Whether
// the values make sense together is left to Check, which must run on the result before it is used.
DrawingContent ReadContent(const Archive& archive, const Json& drawing)
{
    if (!drawing.is_object())
        Refuse(DrawingFault::BadValue);
    // The version first: a newer file may have changed anything else.
    const Json& version = Member(drawing, format::key::Version);
    if (!version.is_number_integer())
        Refuse(DrawingFault::BadValue);
    // Version 2 is told apart as NewerVersion, while 0 and -1 go on to Whole and are a BadValue.
    // The unsigned case is compared as unsigned, so that a huge number does not wrap to a negative
    // one and look old.
    if (version.is_number_unsigned() ? version.get<uint64_t>() > uint64_t(format::Version)
                                     : version.get<int64_t>() > format::Version)
        Refuse(DrawingFault::NewerVersion);
    if (Whole(version, 1, format::Version) != format::Version)
        Refuse(DrawingFault::BadValue);

    DrawingContent content;
    const Json& strokes = Member(drawing, format::key::Strokes);
    if (!strokes.is_array())
        Refuse(DrawingFault::BadValue);
    // Checked before the reserve below, so the count in the file cannot ask for more room than the
    // limit allows.
    if (strokes.size() > format::MaxStrokes)
        Refuse(DrawingFault::TooManyStrokes);
    content.strokes.reserve(strokes.size());
    size_t points = 0;
    for (const Json& stroke : strokes)
    {
        if (!stroke.is_object())
            Refuse(DrawingFault::BadValue);
        DrawingContent::Stroke read;
        read.width = Number(Member(stroke, format::key::Width));
        read.color = Color(Member(stroke, format::key::Color));
        const Json& xy = Member(stroke, format::key::Points);
        if (!xy.is_array())
            Refuse(DrawingFault::BadValue);
        // Counted over all strokes together. An odd number of coordinates rounds down here, three
        // counting as one point, and Check refuses the stroke later.
        points += xy.size() / 2;
        if (points > format::MaxPoints)
            Refuse(DrawingFault::TooManyStrokes);
        read.points.reserve(xy.size());
        for (const Json& coordinate : xy)
            read.points.push_back(Number(coordinate));
        const Json& starts = Member(stroke, format::key::PartStarts);
        if (!starts.is_array())
            Refuse(DrawingFault::BadValue);
        // The range just makes the cast to 32 bits lossless; the order of the starts and their
        // relation to the stroke's points are for Check.
        for (const Json& start : starts)
            read.partStarts.push_back(uint32_t(Whole(start, 0, format::MaxPoints)));
        content.strokes.push_back(std::move(read));
    }
    content.lastStrokeUndone = Boolean(Member(drawing, format::key::LastStrokeUndone));
    content.backgroundColor = Color(Member(drawing, format::key::BackgroundColor));
    // These two ranges are wide on purpose and only keep the casts exact: 5 slices or a rotation
    // of -10 pass here and are refused by Check.
    content.sliceCount = int32_t(Whole(Member(drawing, format::key::SliceCount), 0, 1000));
    content.rotation = int32_t(Whole(Member(drawing, format::key::Rotation), -1000, 1000));
    content.penColor = Color(Member(drawing, format::key::PenColor));
    content.penWidth = Number(Member(drawing, format::key::PenWidth));
    content.borderColor = Color(Member(drawing, format::key::BorderColor));
    // The pictures come last, so a bad value anywhere above refuses the file before the costly
    // decoding.
    content.picture = ReadPicture(archive, Member(drawing, format::key::Picture));
    content.largePicture = ReadPicture(archive, Member(drawing, format::key::LargePicture));
    return content;
}

bool IsOpaque(const RgbaPicture& picture)
{
    // Every fourth byte from index 3 is an alpha; a picture without pixels counts as opaque.
    for (size_t i = 3; i < picture.pixels.size(); i += 4)
        if (picture.pixels[i] != 0xFF)
            return false;
    return true;
}

bool PictureFits(const RgbaPicture& picture, uint32_t maxSide)
{
    if (picture.width == 0 && picture.height == 0)
        return picture.pixels.empty();
    // The order matters: the sides are bounded before they are multiplied, as size_t, and IsOpaque
    // walks the pixels once their number is known to be right. At 4096 x 4096 that is 67,108,864
    // bytes.
    return picture.width > 0 && picture.height > 0 && picture.width <= maxSide &&
           picture.height <= maxSide &&
           picture.pixels.size() == size_t(picture.width) * picture.height * 4 && IsOpaque(picture);
}

DecodeResult ResultOf(DrawingFault fault)
{
    switch (fault)
    {
    case DrawingFault::None:
        return DecodeResult::Decoded;
    case DrawingFault::NotOpenRaster:
        return DecodeResult::NotAPicture;
    case DrawingFault::TooManyEntries:
    case DrawingFault::TooLarge:
    case DrawingFault::TooManyStrokes:
        return DecodeResult::TooLarge;
    case DrawingFault::NewerVersion:
        return DecodeResult::NewerVersion;
    // The remaining faults, among them NotAZip, UnsafeName, BadJson and BadPicture, all count as
    // damage; a fault added to the enum without a case here would too.
    default:
        return DecodeResult::Damaged;
    }
}
} // namespace

bool drawing_reader::LooksLikeDrawingFile(const uint8_t* data, size_t size)
{
    // A local file header (30 bytes and the name) for "mimetype", stored,
    // and the mime type right after it, as OpenRaster lays the file out for
    // exactly this test.
    constexpr size_t NameLength = sizeof format::MimeTypeEntry - 1;
    constexpr size_t TypeLength = sizeof format::MimeType - 1;
    // The size is tested first, so that every fixed offset read after it lies within the data.
    // Offset 8 holds the compression method (0 is stored), 26 the length of the name and 28 the
    // length of the extra field.
    if (size < 30 + NameLength || std::memcmp(data, "PK\3\4", 4) != 0 ||
        io::Little16(data + 8) != 0 || io::Little16(data + 26) != NameLength ||
        std::memcmp(data + 30, format::MimeTypeEntry, NameLength) != 0)
        return false;
    // The contents follow the name and the extra field: without an extra field they start at 30 +
    // 8 = 38, and the 16 bytes of the type need a file of 54 at least.
    const size_t at = 30 + NameLength + io::Little16(data + 28);
    return size >= at + TypeLength && std::memcmp(data + at, format::MimeType, TypeLength) == 0;
}

// Relies on nothing ReadContent has checked, so that it can also judge content that came another
// way, such as a process's answer. Returns the first fault it meets.
DrawingFault drawing_reader::Check(const DrawingContent& content)
{
    if (content.strokes.size() > format::MaxStrokes)
        return DrawingFault::TooManyStrokes;
    size_t points = 0;
    for (const DrawingContent::Stroke& stroke : content.strokes)
    {
        // Written as a negated range so that a NaN, for which every comparison is false, is
        // refused; the coordinates and the pen width below are tested the same way.
        if (!(stroke.width > 0 && stroke.width <= format::MaxWidth) || stroke.color >> 24 != 0xFF)
            return DrawingFault::BadValue;
        // A stroke starts with a dot: one point at least, x and y each.
        if (stroke.points.size() < 2 || stroke.points.size() % 2 != 0)
            return DrawingFault::BadValue;
        points += stroke.points.size() / 2;
        if (points > format::MaxPoints)
            return DrawingFault::TooManyStrokes;
        for (const float v : stroke.points)
            if (!(std::fabs(v) <= format::MaxCoordinate))
                return DrawingFault::BadValue;
        // Starts count points, not coordinates, and the first part begins at point 0 without being
        // listed. For a stroke of 5 points {2, 4} passes, while {0}, {3, 3} and {5} are refused.
        uint32_t previous = 0;
        for (const uint32_t start : stroke.partStarts)
        {
            if (start <= previous || start >= stroke.points.size() / 2)
                return DrawingFault::BadValue;
            previous = start;
        }
    }
    // With no strokes there is no last one to be undone.
    if (content.lastStrokeUndone && content.strokes.empty())
        return DrawingFault::BadValue;
    const auto opaque = [](uint32_t color) { return color >> 24 == 0xFF; };
    if (!opaque(content.backgroundColor) || !opaque(content.penColor) ||
        !opaque(content.borderColor))
        return DrawingFault::BadValue;
    if (std::find(std::begin(format::SliceCounts), std::end(format::SliceCounts),
                  content.sliceCount) == std::end(format::SliceCounts))
        return DrawingFault::BadValue;
    if (content.rotation < 0 || content.rotation > format::MaxRotation)
        return DrawingFault::BadValue;
    if (!(content.penWidth > 0 && content.penWidth <= format::MaxWidth))
        return DrawingFault::BadValue;
    if (!PictureFits(content.picture, protocol::MaxFitSide) ||
        !PictureFits(content.largePicture, protocol::MaxLargeSide))
        return DrawingFault::BadPicture;
    // The large copy is of the picture: none without it.
    if (content.largePicture.width > 0 && content.picture.width == 0)
        return DrawingFault::BadPicture;
    return DrawingFault::None;
}

// Refusals, lack of memory and the library's exceptions all end here as a result. The data must
// stay in place until the call returns, as the archive reads from it throughout.
DrawingRead drawing_reader::Read(const uint8_t* data, size_t size, uint32_t fitWidth,
                                 uint32_t fitHeight)
{
    DrawingRead read;
    try
    {
        const Archive archive(data, size);
        if (!archive.Has(format::MimeTypeEntry))
            Refuse(DrawingFault::NotOpenRaster);
        const std::vector<uint8_t> mimeType = archive.Read(format::MimeTypeEntry);
        // The whole entry must match; even a line break after the type refuses the file.
        if (std::string(mimeType.begin(), mimeType.end()) != format::MimeType)
            Refuse(DrawingFault::NotOpenRaster);

        if (!archive.Has(format::DrawingEntry))
        {
            // Another program's document: its merged image, as any picture.
            const std::vector<uint8_t> merged = archive.Read(format::MergedEntry);
            read.header = PictureHeader::Read(merged.data(), merged.size());
            if (read.header.GetFormat() != PictureHeader::Png)
                Refuse(DrawingFault::BadPicture);
            read.pictureOnly = true;
            // A merged image that fails to decode is no Refusal: the decoder's result stands as it
            // is, with pictureOnly set and the header kept for its size.
            read.result = PictureDecoder::Decode(merged.data(), merged.size(), fitWidth, fitHeight,
                                                 read.picture, read.header, &read.large);
            return read;
        }
        // The entry's raw bytes are a temporary, gone when this statement ends and so before the
        // pictures are decoded.
        const Json drawing = ParseJson(archive.Read(format::DrawingEntry));
        read.content = ReadContent(archive, drawing);
        const DrawingFault fault = Check(read.content);
        if (fault != DrawingFault::None)
            Refuse(fault);
        read.result = DecodeResult::Decoded;
    }
    catch (const Refusal& refusal)
    {
        // Starting afresh drops whatever was half read, so a refused file hands on no strokes,
        // pictures or size.
        read = DrawingRead();
        read.fault = refusal.fault;
        read.result = ResultOf(refusal.fault);
    }
    catch (const std::bad_alloc&)
    {
        // This handler has to stand before the one for std::exception, from which bad_alloc
        // derives; after it, lack of memory would be told as damage.
        read = DrawingRead();
        read.result = DecodeResult::OutOfMemory;
    }
    catch (const std::exception&)
    {
        // The JSON library's own complaints about what it was given.
        read = DrawingRead();
        read.fault = DrawingFault::BadValue;
        read.result = DecodeResult::Damaged;
    }
    return read;
}
