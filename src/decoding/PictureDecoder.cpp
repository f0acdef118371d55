// SPDX-License-Identifier: GPL-3.0-or-later

#include "decoding/PictureDecoder.h"

#include "decoding/BmpReader.h"
#include "decoding/DecoderProtocol.h"
#include "decoding/Orientation.h"

#include <cstdio> // before jpeglib.h, which uses FILE without including it

#include <gif_lib.h>
#include <jpeglib.h>

#include <jerror.h>
#include <png.h>

#include "io/Bytes.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

namespace
{

bool Allocate(RgbaPicture& picture, uint32_t width, uint32_t height)
{
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(size_t(width) * height * 4, 0);
    return true;
}

void QuietPngWarning(png_structp, png_const_charp) {}

// Errors end the decoding (back at setjmp) without a word on the error
// stream.
[[noreturn]] void QuietPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Chunks that cost time to inflate and that nothing here looks at: text,
// colour profiles (pixels are taken as sRGB, as the toolkit shows them),
// and every chunk libpng does not know. A file may hold hundreds of
// compressed text chunks.
const png_byte SkippedChunks[] = {'i', 'C', 'C', 'P', 0,   'i', 'T', 'X', 't', 0,   't', 'E',
                                  'X', 't', 0,   'z', 'T', 'X', 't', 0,   'e', 'X', 'I', 'f',
                                  0,   's', 'P', 'L', 'T', 0,   'h', 'I', 'S', 'T', 0};
constexpr int SkippedChunkCount = sizeof SkippedChunks / 5;
// Ancillary chunks read at all are small; anything beyond this is damage.
constexpr png_alloc_size_t MaxPngChunkBytes = 1 << 20;
constexpr png_uint_32 MaxPngChunksCached = 1000;

// IDAT data go to libpng in pieces of this size, the size its own reader
// takes them in: once the last row is there, no more is given.
constexpr size_t PngPieceBytes = 8192;

// Everything the PNG decoding keeps outside the function that calls setjmp
// (libpng's errors jump back to it), released however the decoding ends.
struct PngState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    const PictureHeader* header = nullptr;
    RgbaPicture* picture = nullptr;
    std::vector<png_bytep> rows;
    int lastPass = 0;
    bool outOfMemory = false;
    // The last row of the last pass has come.
    bool complete = false;
    ~PngState() { png_destroy_read_struct(&png, &info, nullptr); }
};

PngState& StateOf(png_structp png)
{
    return *static_cast<PngState*>(png_get_progressive_ptr(png));
}

// Samples are taken as sRGB unless the file gives its own gamma, and 16-bit
// ones are rounded to 8 bits (libpng 1.6's simplified reader gets
// interlaced 16-bit pictures wrong and takes 16-bit samples without a gamma
// chunk as linear light).
void StartPngRows(png_structp png, png_infop info)
{
    PngState& state = StateOf(png);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width != state.header->GetWidth() || height != state.header->GetHeight())
        png_error(png, "not the header's size");
    const int colorType = png_get_color_type(png, info);
    state.picture->hasAlpha =
        (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);

    double fileGamma = 0;
    if (!png_get_valid(png, info, PNG_INFO_sRGB) && png_get_gAMA(png, info, &fileGamma) &&
        fileGamma > 0)
        png_set_gamma(png, PNG_DEFAULT_sRGB, fileGamma);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    state.lastPass = png_set_interlace_handling(png) - 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "not four bytes a pixel");
    try
    {
        Allocate(*state.picture, width, height);
        state.rows.resize(height);
    }
    catch (const std::bad_alloc&)
    {
        state.outOfMemory = true;
        png_error(png, "out of memory");
    }
    for (png_uint_32 y = 0; y < height; ++y)
        state.rows[y] = &state.picture->pixels[size_t(y) * width * 4];
}

// Every row of every pass comes here, those a pass leaves alone without
// new pixels; the last pass ends with the picture's last row.
void TakePngRow(png_structp png, png_bytep pixels, png_uint_32 row, int pass)
{
    PngState& state = StateOf(png);
    if (row >= state.rows.size())
        png_error(png, "row out of the picture");
    png_progressive_combine_row(png, state.rows[row], pixels);
    if (pass == state.lastPass && row + 1 == state.rows.size())
        state.complete = true;
}

DecodeResult DecodePng(const PictureHeader& header, const uint8_t* data, size_t size,
                       RgbaPicture& picture, PngState& state, DecodeWork& work)
{
    state.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, QuietPngWarning);
    if (!state.png)
        return DecodeResult::OutOfMemory;
    state.info = png_create_info_struct(state.png);
    if (!state.info)
        return DecodeResult::OutOfMemory;
    state.header = &header;
    state.picture = &picture;
    if (setjmp(png_jmpbuf(state.png)))
        return state.outOfMemory ? DecodeResult::OutOfMemory : DecodeResult::Damaged;
    png_set_progressive_read_fn(state.png, &state, StartPngRows, TakePngRow, nullptr);
    png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, SkippedChunks,
                                SkippedChunkCount);
    png_set_chunk_malloc_max(state.png, MaxPngChunkBytes);
    png_set_chunk_cache_max(state.png, MaxPngChunksCached);

    // The file goes to libpng a chunk at a time (other chunks whole, so
    // that libpng need not gather them) until the picture's last row has
    // come: data after it, however much they would inflate to, and the
    // chunks after the pixels are not read. A file that ends before the
    // last row is incomplete.
    const auto give = [&](size_t from, size_t count) {
        png_process_data(state.png, state.info, const_cast<png_bytep>(data + from), count);
        work.bytesRead = from + count;
    };
    constexpr size_t Signature = 8, ChunkHeader = 8, ChunkCrc = 4;
    size_t at = size < Signature ? size : Signature;
    give(0, at);
    while (at < size && !state.complete)
    {
        size_t chunkEnd = size;
        bool imageData = false;
        if (size - at >= ChunkHeader)
        {
            const uint64_t length = io::Big32(data + at);
            if (length + ChunkHeader + ChunkCrc <= size - at)
                chunkEnd = at + ChunkHeader + size_t(length) + ChunkCrc;
            imageData = std::memcmp(data + at + 4, "IDAT", 4) == 0;
        }
        for (size_t from = at; from < chunkEnd && !state.complete;)
        {
            const size_t count =
                imageData ? std::min(PngPieceBytes, chunkEnd - from) : chunkEnd - from;
            give(from, count);
            from += count;
        }
        at = chunkEnd;
    }
    return state.complete ? DecodeResult::Decoded : DecodeResult::Damaged;
}

// libjpeg reports errors by calling a function that must not return; we jump
// back out of the library to the decoding function.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // The entropy-coded data stopped short of what the picture needs, at a
    // marker or the end of the file, or went wrong: libjpeg then makes up
    // the rest.
    bool damaged;
};

[[noreturn]] void JumpOut(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings are not shown. Stray bytes between segments, for one, are
// skipped as libjpeg skips them.
void NoteWarning(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    const int code = errors->manager.msg_code;
    if (level < 0 && (code == JWRN_HIT_MARKER || code == JWRN_ARITH_BAD_CODE))
        errors->damaged = true;
}

// The file's bytes, all at once. Where libjpeg asks for more than there is,
// it is given an end-of-image marker (as jpeg_mem_src gives it), and the
// file is known to have run out.
struct JpegSource
{
    jpeg_source_mgr manager;
    bool ranOut;
};

const JOCTET EndOfImage[] = {0xFF, JPEG_EOI};

void NoSourceWork(j_decompress_ptr) {}

boolean RunOut(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    source->ranOut = true;
    source->manager.next_input_byte = EndOfImage;
    source->manager.bytes_in_buffer = sizeof EndOfImage;
    return TRUE;
}

void SkipJpegBytes(j_decompress_ptr info, long count)
{
    jpeg_source_mgr& source = *info->src;
    if (count <= 0)
        return;
    if (size_t(count) > source.bytes_in_buffer)
    {
        RunOut(info);
        return;
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= size_t(count);
}

// Counts the scans as libjpeg begins them, and ends the decoding before a
// component's scan beyond PictureDecoder::MaxJpegScansPerComponent: libjpeg
// reads all the scans of a multi-scan file before its first row.
struct JpegProgress
{
    jpeg_progress_mgr manager;
    int scan;
    unsigned scans;
    unsigned scansOf[MAX_COMPONENTS];
};

void CountScans(j_common_ptr common)
{
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* progress = reinterpret_cast<JpegProgress*>(info->progress);
    if (info->input_scan_number == progress->scan)
        return;
    progress->scan = info->input_scan_number;
    ++progress->scans;
    for (int i = 0; i < info->comps_in_scan; ++i)
    {
        const int component = info->cur_comp_info[i]->component_index;
        if (component < 0 || component >= MAX_COMPONENTS ||
            ++progress->scansOf[component] > PictureDecoder::MaxJpegScansPerComponent)
            common->err->error_exit(common);
    }
}

// Whether the file brings one component in more scans than
// PictureDecoder::MaxJpegScansPerComponent, found by walking its markers,
// before any of them is decoded: libjpeg reads a multi-scan file's scans
// before its first row, and each goes over every block of its components.
// Bytes that are no marker are passed over as libjpeg passes over them;
// CountScans holds the bound wherever this walk would see fewer scans.
bool JpegHasTooManyScans(const uint8_t* data, size_t size)
{
    unsigned scansOf[256] = {};
    size_t at = 2;
    while (at + 4 <= size)
    {
        const void* next = std::memchr(data + at, 0xFF, size - at - 3);
        if (!next)
            break;
        at = size_t(static_cast<const uint8_t*>(next) - data);
        const uint8_t marker = data[at + 1];
        // Fill before a marker, a stuffed byte in the coded data, a restart
        // marker, or a marker without a length.
        if (marker == 0xFF)
        {
            ++at;
            continue;
        }
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01)
        {
            at += 2;
            continue;
        }
        if (marker == JPEG_EOI)
            break;
        if (marker == 0xDA)
        {
            const unsigned components = at + 4 < size ? data[at + 4] : 0;
            for (unsigned i = 0; i < components && at + 5 + 2 * i < size; ++i)
                if (++scansOf[data[at + 5 + 2 * i]] > PictureDecoder::MaxJpegScansPerComponent)
                    return true;
        }
        at += 2 + io::Big16(data + at + 2);
    }
    return false;
}

// Whether every bit of every coefficient of every component has come, as
// the scans of a progressive file bring them.
bool AllCoefficientsCame(const jpeg_decompress_struct& info)
{
    if (!info.coef_bits)
        return false;
    for (int c = 0; c < info.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (info.coef_bits[c][k] != 0)
                return false;
    return true;
}

// A file may lack its end-of-image marker and still have all its pixels;
// otherwise data that ran out leave the picture incomplete. Arithmetic
// coding reads zeros past the end of its data as a matter of course, so
// there a file that ran out is never known to be whole; a progressive file
// is whole where its last scan brought the last bit of every coefficient;
// one of several scans otherwise cannot tell whether all came.
bool JpegIsWhole(const jpeg_decompress_struct& info, const JpegErrors& errors,
                 const JpegSource& source)
{
    if (errors.damaged)
        return false;
    if (!source.ranOut)
        return true;
    if (info.arith_code)
        return false;
    if (info.progressive_mode)
        return AllCoefficientsCame(info);
    return !jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info));
}

void Quiet(j_common_ptr) {}

constexpr int ExifMarker = JPEG_APP0 + 1;
constexpr unsigned MaxMarkerBytes = 0xFFFF;

int OrientationOf(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next)
    {
        if (marker->marker != ExifMarker)
            continue;
        const int orientation = orientation::FromExif(marker->data, marker->data_length);
        if (orientation != orientation::Upright)
            return orientation;
    }
    return orientation::Upright;
}

// Everything the JPEG decoding keeps outside the function that calls setjmp,
// so that nothing it owns is in an indeterminate state after the jump.
// The library's state is released however the decoding ends (destroying it
// twice is harmless).
struct JpegState
{
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    JpegSource source{};
    JpegProgress progress{};
    std::vector<uint8_t> row;
    ~JpegState() { jpeg_destroy_decompress(&info); }
};

void ConvertJpegRow(const JpegState& state, uint8_t* out)
{
    const uint8_t* in = state.row.data();
    const uint32_t width = state.info.output_width;
    if (state.info.out_color_space == JCS_CMYK)
    {
        // Adobe's files store CMYK inverted, which is what nearly all CMYK
        // JPEG files are.
        for (uint32_t x = 0; x < width; ++x, in += 4, out += 4)
        {
            const unsigned k = in[3];
            out[0] = uint8_t(in[0] * k / 255);
            out[1] = uint8_t(in[1] * k / 255);
            out[2] = uint8_t(in[2] * k / 255);
            out[3] = 255;
        }
        return;
    }
    for (uint32_t x = 0; x < width; ++x, in += 3, out += 4)
    {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
    }
}

DecodeResult DecodeJpeg(const PictureHeader& header, const uint8_t* data, size_t size,
                        RgbaPicture& picture, JpegState& state, DecodeWork& work)
{
    state.info.err = jpeg_std_error(&state.errors.manager);
    state.errors.manager.error_exit = JumpOut;
    state.errors.manager.output_message = Quiet;
    state.errors.manager.emit_message = NoteWarning;
    if (setjmp(state.errors.jump))
    {
        work.scans = state.progress.scans;
        jpeg_destroy_decompress(&state.info);
        return DecodeResult::Damaged;
    }
    jpeg_create_decompress(&state.info);
    if (JpegHasTooManyScans(data, size))
    {
        jpeg_destroy_decompress(&state.info);
        return DecodeResult::Damaged;
    }
    state.source.manager.next_input_byte = data;
    state.source.manager.bytes_in_buffer = size;
    state.source.manager.init_source = NoSourceWork;
    state.source.manager.fill_input_buffer = RunOut;
    state.source.manager.skip_input_data = SkipJpegBytes;
    state.source.manager.resync_to_restart = jpeg_resync_to_restart;
    state.source.manager.term_source = NoSourceWork;
    state.info.src = &state.source.manager;
    state.progress.manager.progress_monitor = CountScans;
    state.info.progress = &state.progress.manager;
    jpeg_save_markers(&state.info, ExifMarker, MaxMarkerBytes);
    jpeg_read_header(&state.info, TRUE);
    if (state.info.image_width != header.GetWidth() ||
        state.info.image_height != header.GetHeight())
    {
        jpeg_destroy_decompress(&state.info);
        return DecodeResult::Damaged;
    }
    const bool cmyk =
        state.info.jpeg_color_space == JCS_CMYK || state.info.jpeg_color_space == JCS_YCCK;
    state.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&state.info);
    const uint32_t width = state.info.output_width;
    const uint32_t height = state.info.output_height;
    if (width != header.GetWidth() || height != header.GetHeight() ||
        state.info.output_components != (cmyk ? 4 : 3))
    {
        jpeg_destroy_decompress(&state.info);
        return DecodeResult::Damaged;
    }
    Allocate(picture, width, height);
    picture.hasAlpha = false;
    state.row.resize(size_t(width) * state.info.output_components);
    JSAMPROW rows[1] = {state.row.data()};
    while (state.info.output_scanline < height)
    {
        const uint32_t y = state.info.output_scanline;
        if (jpeg_read_scanlines(&state.info, rows, 1) != 1)
            break;
        ConvertJpegRow(state, &picture.pixels[size_t(y) * width * 4]);
    }
    work.scans = state.progress.scans;
    work.bytesRead = state.source.ranOut ? size : size - state.source.manager.bytes_in_buffer;
    // An incomplete picture is refused like any other.
    if (!JpegIsWhole(state.info, state.errors, state.source) || state.info.output_scanline < height)
    {
        jpeg_destroy_decompress(&state.info);
        return DecodeResult::Damaged;
    }
    const int turn = OrientationOf(state.info);
    jpeg_destroy_decompress(&state.info);
    orientation::TurnUpright(picture, turn);
    return DecodeResult::Decoded;
}

struct GifSource
{
    const uint8_t* data;
    size_t size;
    size_t at;
    DecodeWork* work;
};

int ReadGif(GifFileType* gif, GifByteType* out, int wanted)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    const size_t left = source->size - source->at;
    const size_t n = wanted < 0 ? 0 : (size_t(wanted) < left ? size_t(wanted) : left);
    std::memcpy(out, source->data + source->at, n);
    source->at += n;
    source->work->bytesRead = source->at;
    return int(n);
}

// The first picture of the file, drawn at its place on the logical screen;
// what it leaves uncovered, and its transparent colour, stay transparent.
// A screen without a size, or smaller than the first picture on either side,
// takes the picture's size and place, as other readers do: the header has
// read the same size, and checked it against the limits.
DecodeResult ReadFirstGifImage(const PictureHeader& header, GifFileType* gif, RgbaPicture& picture)
{
    if (gif->SWidth < 0 || gif->SHeight < 0)
        return DecodeResult::Damaged;
    int transparent = -1;
    for (;;)
    {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return DecodeResult::Damaged;
        if (type == TERMINATE_RECORD_TYPE)
            return DecodeResult::Damaged; // no picture in it
        if (type == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return DecodeResult::Damaged;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 1) ? block[4] : -1;
            while (block)
            {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return DecodeResult::Damaged;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;

        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return DecodeResult::Damaged;
        const GifImageDesc& desc = gif->Image;
        const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!colors || desc.Width <= 0 || desc.Height <= 0)
            return DecodeResult::Damaged;
        if (desc.Width > gif->SWidth || desc.Height > gif->SHeight)
        {
            gif->SWidth = desc.Width;
            gif->SHeight = desc.Height;
            gif->Image.Left = gif->Image.Top = 0;
        }
        if (uint32_t(gif->SWidth) != header.GetWidth() ||
            uint32_t(gif->SHeight) != header.GetHeight())
            return DecodeResult::Damaged;
        std::vector<GifPixelType> line(size_t(desc.Width));
        // Interlaced pictures come in four passes over the rows.
        static const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        const int passes = desc.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass)
        {
            const int start = desc.Interlace ? starts[pass] : 0;
            const int step = desc.Interlace ? steps[pass] : 1;
            for (int row = start; row < desc.Height; row += step)
            {
                if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                    return DecodeResult::Damaged;
                // The screen, which can be large, is only allocated once the
                // picture has shown that it brings pixels.
                if (picture.pixels.empty())
                    Allocate(picture, uint32_t(gif->SWidth), uint32_t(gif->SHeight));
                const long y = long(desc.Top) + row;
                if (y < 0 || y >= gif->SHeight)
                    continue;
                for (int i = 0; i < desc.Width; ++i)
                {
                    const long x = long(desc.Left) + i;
                    const int index = line[size_t(i)];
                    if (x < 0 || x >= gif->SWidth || index == transparent ||
                        index >= colors->ColorCount)
                        continue;
                    uint8_t* out = &picture.pixels[(size_t(y) * picture.width + size_t(x)) * 4];
                    out[0] = colors->Colors[index].Red;
                    out[1] = colors->Colors[index].Green;
                    out[2] = colors->Colors[index].Blue;
                    out[3] = 255;
                }
            }
        }
        picture.hasAlpha = false;
        for (size_t i = 3; i < picture.pixels.size(); i += 4)
        {
            if (picture.pixels[i] != 255)
            {
                picture.hasAlpha = true;
                break;
            }
        }
        return DecodeResult::Decoded;
    }
}

DecodeResult DecodeGif(const PictureHeader& header, const uint8_t* data, size_t size,
                       RgbaPicture& picture, DecodeWork& work)
{
    GifSource source{data, size, 0, &work};
    int error = 0;
    const auto close = [](GifFileType* gif) {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    };
    const std::unique_ptr<GifFileType, decltype(close)> gif(DGifOpen(&source, ReadGif, &error),
                                                            close);
    if (!gif)
        return DecodeResult::Damaged;
    return ReadFirstGifImage(header, gif.get(), picture);
}
} // namespace

DecodeResult PictureDecoder::DecodeWhole(const PictureHeader& header, const uint8_t* data,
                                         size_t size, RgbaPicture& picture, DecodeWork* work)
{
    DecodeWork ignored;
    DecodeWork& taken = work ? *work : ignored;
    taken = DecodeWork();
    if (header.GetFormat() == PictureHeader::Unknown)
        return DecodeResult::NotAPicture;
    if (!header.HasSize())
        return DecodeResult::Damaged;
    if (!header.IsWithinLimits())
        return DecodeResult::TooLarge;
    try
    {
        switch (header.GetFormat())
        {
        case PictureHeader::Png:
        {
            auto state = std::make_unique<PngState>();
            return DecodePng(header, data, size, picture, *state, taken);
        }
        case PictureHeader::Jpeg:
        {
            auto state = std::make_unique<JpegState>();
            return DecodeJpeg(header, data, size, picture, *state, taken);
        }
        case PictureHeader::Gif:
            return DecodeGif(header, data, size, picture, taken);
        case PictureHeader::Bmp:
            return BmpReader::Read(data, size, picture) ? DecodeResult::Decoded
                                                        : DecodeResult::Damaged;
        case PictureHeader::Unknown:
            break;
        }
    }
    catch (const std::bad_alloc&)
    {
        return DecodeResult::OutOfMemory;
    }
    return DecodeResult::NotAPicture;
}

DecodeResult PictureDecoder::Decode(const uint8_t* data, size_t size, uint32_t fitWidth,
                                    uint32_t fitHeight, RgbaPicture& picture, PictureHeader& header,
                                    RgbaPicture* large, DecodeWork* work)
{
    header = PictureHeader::Read(data, size);
    RgbaPicture whole;
    const DecodeResult result = DecodeWhole(header, data, size, whole, work);
    if (result != DecodeResult::Decoded)
        return result;
    // A JPEG's picture may have been turned upright.
    const bool asStored = whole.width == header.GetWidth() && whole.height == header.GetHeight();
    const bool turned = header.GetFormat() == PictureHeader::Jpeg &&
                        whole.width == header.GetHeight() && whole.height == header.GetWidth();
    if (!asStored && !turned)
        return DecodeResult::Damaged;
    try
    {
        picture = Stretch(whole, fitWidth, fitHeight);
        if (large)
        {
            uint32_t largeWidth, largeHeight;
            decoder_protocol::LargeFit(whole.width, whole.height, largeWidth, largeHeight);
            if (largeWidth == whole.width && largeHeight == whole.height)
                *large = std::move(whole);
            else
                *large = Stretch(whole, largeWidth, largeHeight);
        }
    }
    catch (const std::bad_alloc&)
    {
        return DecodeResult::OutOfMemory;
    }
    return DecodeResult::Decoded;
}

RgbaPicture PictureDecoder::Stretch(const RgbaPicture& picture, uint32_t width, uint32_t height)
{
    RgbaPicture stretched;
    stretched.hasAlpha = picture.hasAlpha;
    Allocate(stretched, width, height);
    if (picture.width == 0 || picture.height == 0)
        return stretched;
    // Steps in 16.16 fixed point from the first pixel on, as the toolkit's
    // nearest-pixel rescale takes them.
    const uint64_t stepX = (uint64_t(picture.width) << 16) / width;
    const uint64_t stepY = (uint64_t(picture.height) << 16) / height;
    uint64_t sy = 0;
    for (uint32_t y = 0; y < height; ++y, sy += stepY)
    {
        const uint8_t* from = &picture.pixels[size_t(sy >> 16) * picture.width * 4];
        uint8_t* to = &stretched.pixels[size_t(y) * width * 4];
        uint64_t sx = 0;
        for (uint32_t x = 0; x < width; ++x, sx += stepX)
            std::memcpy(to + size_t(x) * 4, from + size_t(sx >> 16) * 4, 4);
    }
    return stretched;
}
