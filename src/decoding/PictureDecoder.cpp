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

// Bytes handed to libpng from memory; reading past the end is an error,
// which ends the decoding as a damaged picture.
struct PngSource
{
    const uint8_t* data;
    size_t size;
    size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, size_t wanted)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (wanted > source->size - source->at)
        png_error(png, "file ends early");
    std::memcpy(out, source->data + source->at, wanted);
    source->at += wanted;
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

// Everything the PNG decoding keeps outside the function that calls setjmp
// (libpng's errors jump back to it), released however the decoding ends.
struct PngState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    ~PngState() { png_destroy_read_struct(&png, &info, nullptr); }
};

// The regular interface rather than the simplified one: libpng 1.6's
// simplified reader gets interlaced 16-bit pictures wrong and takes 16-bit
// samples without a gamma chunk as linear light. Here samples are taken as
// sRGB unless the file gives its own gamma, and 16-bit ones are rounded to
// 8 bits.
DecodeResult DecodePng(const PictureHeader& header, const uint8_t* data, size_t size,
                       RgbaPicture& picture, PngState& state)
{
    state.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, QuietPngWarning);
    if (!state.png)
        return DecodeResult::OutOfMemory;
    state.info = png_create_info_struct(state.png);
    if (!state.info)
        return DecodeResult::OutOfMemory;
    PngSource source{data, size, 0};
    if (setjmp(png_jmpbuf(state.png)))
        return DecodeResult::Damaged;
    png_set_read_fn(state.png, &source, ReadPngBytes);
    png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, SkippedChunks,
                                SkippedChunkCount);
    png_set_chunk_malloc_max(state.png, MaxPngChunkBytes);
    png_set_chunk_cache_max(state.png, MaxPngChunksCached);
    png_read_info(state.png, state.info);

    const png_uint_32 width = png_get_image_width(state.png, state.info);
    const png_uint_32 height = png_get_image_height(state.png, state.info);
    if (width != header.GetWidth() || height != header.GetHeight())
        return DecodeResult::Damaged;
    const int colorType = png_get_color_type(state.png, state.info);
    picture.hasAlpha =
        (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(state.png, state.info, PNG_INFO_tRNS);

    double fileGamma = 0;
    if (!png_get_valid(state.png, state.info, PNG_INFO_sRGB) &&
        png_get_gAMA(state.png, state.info, &fileGamma) && fileGamma > 0)
        png_set_gamma(state.png, PNG_DEFAULT_sRGB, fileGamma);
    png_set_expand(state.png);
    png_set_scale_16(state.png);
    png_set_gray_to_rgb(state.png);
    png_set_add_alpha(state.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(state.png);
    png_read_update_info(state.png, state.info);
    if (png_get_rowbytes(state.png, state.info) != size_t(width) * 4)
        return DecodeResult::Damaged;

    Allocate(picture, width, height);
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        state.rows[y] = &picture.pixels[size_t(y) * width * 4];
    // A file cut short before its last row is refused here, like any
    // incomplete picture; what follows the pixels is not needed.
    png_read_image(state.png, state.rows.data());
    return DecodeResult::Decoded;
}

// libjpeg reports errors by calling a function that must not return; we jump
// back out of the library to the decoding function.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // The compressed data ran out (at the end of the file or at a marker)
    // before the picture was whole: libjpeg then makes up the rest.
    bool endedEarly;
};

[[noreturn]] void JumpOut(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings are not shown. Stray bytes between segments, for one, are
// skipped as libjpeg skips them, and a file that lacks only its end marker
// has all its pixels.
void NoteWarning(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level < 0 && errors->manager.msg_code == JWRN_HIT_MARKER)
        errors->endedEarly = true;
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
                        RgbaPicture& picture, JpegState& state)
{
    state.info.err = jpeg_std_error(&state.errors.manager);
    state.errors.manager.error_exit = JumpOut;
    state.errors.manager.output_message = Quiet;
    state.errors.manager.emit_message = NoteWarning;
    if (setjmp(state.errors.jump))
    {
        jpeg_destroy_decompress(&state.info);
        return DecodeResult::Damaged;
    }
    jpeg_create_decompress(&state.info);
    jpeg_mem_src(&state.info, data, static_cast<unsigned long>(size));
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
    // A picture whose data ran out is incomplete, and refused like any
    // other incomplete picture.
    if (state.errors.endedEarly || state.info.output_scanline < height)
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
};

int ReadGif(GifFileType* gif, GifByteType* out, int wanted)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    const size_t left = source->size - source->at;
    const size_t n = wanted < 0 ? 0 : (size_t(wanted) < left ? size_t(wanted) : left);
    std::memcpy(out, source->data + source->at, n);
    source->at += n;
    return int(n);
}

// The first picture of the file, drawn at its place on the logical screen;
// what it leaves uncovered, and its transparent colour, stay transparent.
// A screen without a size takes the first picture's size and place, as
// other readers do.
DecodeResult ReadFirstGifImage(GifFileType* gif, RgbaPicture& picture)
{
    if (gif->SWidth < 0 || gif->SHeight < 0)
        return DecodeResult::Damaged;
    const bool noScreen = gif->SWidth == 0 || gif->SHeight == 0;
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
        if (noScreen)
        {
            gif->SWidth = desc.Width;
            gif->SHeight = desc.Height;
            gif->Image.Left = gif->Image.Top = 0;
        }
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

DecodeResult DecodeGif(const uint8_t* data, size_t size, RgbaPicture& picture)
{
    GifSource source{data, size, 0};
    int error = 0;
    const auto close = [](GifFileType* gif) {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    };
    const std::unique_ptr<GifFileType, decltype(close)> gif(DGifOpen(&source, ReadGif, &error),
                                                            close);
    if (!gif)
        return DecodeResult::Damaged;
    return ReadFirstGifImage(gif.get(), picture);
}
} // namespace

DecodeResult PictureDecoder::DecodeWhole(const PictureHeader& header, const uint8_t* data,
                                         size_t size, RgbaPicture& picture)
{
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
            return DecodePng(header, data, size, picture, *state);
        }
        case PictureHeader::Jpeg:
        {
            auto state = std::make_unique<JpegState>();
            return DecodeJpeg(header, data, size, picture, *state);
        }
        case PictureHeader::Gif:
            return DecodeGif(data, size, picture);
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
                                    RgbaPicture* large)
{
    header = PictureHeader::Read(data, size);
    RgbaPicture whole;
    const DecodeResult result = DecodeWhole(header, data, size, whole);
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
