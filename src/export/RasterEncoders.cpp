// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/RasterEncoders.h"

#include <png.h>
#include <webp/encode.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <jpeglib.h>

namespace export_encoders
{
namespace
{
// A photo-grade JPEG, as the picture saves write: the thin strokes stay
// sharp.
constexpr int JpegQuality = 92;
// Rows between two words to the progress.
constexpr int RowsPerReport = 64;

// One premultiplied pixel as straight red, green, blue (and alpha).
inline void Straight(std::uint32_t p, unsigned char* out, bool withAlpha)
{
    const unsigned a = p >> 24;
    unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // Alpha 0 is left out to avoid dividing by zero, and 255 needs no change. Half of a is added
    // to round to the nearest: 64 at alpha 128 becomes (16320 + 64) / 128 = 128. A channel must
    // not exceed its alpha, or the result could pass 255 and be cut to its low byte.
    if (a != 0xFF && a != 0)
    {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
    }
    out[0] = static_cast<unsigned char>(r);
    out[1] = static_cast<unsigned char>(g);
    out[2] = static_cast<unsigned char>(b);
    if (withAlpha)
        out[3] = static_cast<unsigned char>(a);
}

void StraightRow(const std::uint32_t* row, int width, unsigned char* out, bool withAlpha)
{
    const int step = withAlpha ? 4 : 3;
    for (int x = 0; x < width; ++x)
        Straight(row[x], out + x * step, withAlpha);
}

// What libpng's callbacks reach: the output and the last error.
struct PngState
{
    std::vector<unsigned char>* bytes;
    std::string error;
    std::jmp_buf jump;
};

void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    state->bytes->insert(state->bytes->end(), data, data + length);
}

// Must be given though there is nothing to flush: for a null pointer libpng falls back to its own
// flush, which treats the io pointer as a FILE.
void PngFlush(png_structp) {}

// libpng requires that this does not return. The text is stored in a statement of its own, so the
// temporary string is destroyed before the jump, which would skip its destructor.
void PngError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    state->error = std::string("PNG: ") + message;
    std::longjmp(state->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Runs between setjmp and the end of the encoding: holds no object with a
// destructor, so that a longjmp out of libpng skips none.
bool PngRows(png_structp png, png_infop info, const graphics::Image& image, bool opaque,
             const Progress& progress, unsigned char* row)
{
    const int w = image.Width(), h = image.Height();
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // zlib's level 3 with the Up and Paeth filters alone: files 5 to 15 %
    // larger than the default's on drawings of flat colour, in about half
    // its time, which at print sizes is a large part of the export.
    png_set_compression_level(png, 3);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP | PNG_FILTER_PAETH);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
    {
        StraightRow(image.Row(y), w, row, !opaque);
        png_write_row(png, row);
        // An image of 300 rows is reported at 64, 128, 192 and 256, so the encoder's share stops
        // short of 1 and Encode tells the end. A cancel here leaves a file without its end in
        // bytes, which Encode clears.
        if ((y + 1) % RowsPerReport == 0 && !progress(double(y + 1) / h))
            return false;
    }
    png_write_end(png, info);
    return true;
}

// The JPEG destination: the whole file grows in the vector.
struct JpegDestination
{
    // Must stay the first member: libjpeg hands the callbacks a pointer to the manager, and they
    // cast it to the whole struct. JpegErrors relies on the same.
    jpeg_destination_mgr manager;
    std::vector<unsigned char>* bytes;
    unsigned char buffer[64 * 1024];
};

void JpegInit(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = sizeof dest->buffer;
}

// libjpeg calls this when the buffer is full and expects all of it to be taken, whatever
// free_in_buffer says. TRUE lets it go on; FALSE would suspend the compression.
boolean JpegEmpty(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    dest->bytes->insert(dest->bytes->end(), dest->buffer, dest->buffer + sizeof dest->buffer);
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = sizeof dest->buffer;
    return TRUE;
}

// Called from jpeg_finish_compress for the part-filled last buffer: with 60000 of the 65536 bytes
// free, 5536 are appended. A cancelled encoding does not get here.
void JpegTerm(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    const size_t used = sizeof dest->buffer - dest->manager.free_in_buffer;
    dest->bytes->insert(dest->bytes->end(), dest->buffer, dest->buffer + used);
}

struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// As PngError, this must not return to the library. A message that is not empty is how Jpeg knows
// that the jump was taken.
void JpegError(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// As PngRows, for libjpeg.
bool JpegRows(jpeg_compress_struct& cinfo, const graphics::Image& image, const Progress& progress,
              unsigned char* row)
{
    const int w = image.Width(), h = image.Height();
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults follow from in_color_space, so it is set before them; the quality comes after,
    // or the defaults would reset it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, JpegQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = 0; y < h; ++y)
    {
        StraightRow(image.Row(y), w, row, false);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
        if ((y + 1) % RowsPerReport == 0 && !progress(double(y + 1) / h))
            return false;
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

// Returning 0 makes the encoder stop with VP8_ENC_ERROR_USER_ABORT, for which Webp leaves error
// empty, the sign of a cancel.
int WebpProgress(int percent, const WebPPicture* picture)
{
    const auto* progress = static_cast<const Progress*>(picture->user_data);
    return (*progress)(percent / 100.0) ? 1 : 0;
}
} // namespace

bool Png(const graphics::Image& image, bool opaque, const Progress& progress,
         std::vector<unsigned char>& bytes, std::string& error)
{
    PngState state;
    state.bytes = &bytes;
    // Made before setjmp, so that a jump back skips no destructor; four bytes a pixel are enough
    // with or without alpha.
    std::vector<unsigned char> row(size_t(image.Width()) * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        error = "PNG: out of memory";
        return false;
    }
    // volatile because a plain local changed after setjmp has no certain value once longjmp has
    // come back here.
    volatile bool finished = false;
    if (setjmp(state.jump) == 0)
    {
        png_set_write_fn(png, &state, PngWrite, PngFlush);
        finished = PngRows(png, info, image, opaque, progress, row.data());
    }
    // Reached after success, a cancel and a jump alike, so the structs are freed in one place. On
    // a cancel the error stays empty.
    png_destroy_write_struct(&png, &info);
    error = state.error;
    return finished && error.empty();
}

bool Jpeg(const graphics::Image& image, const Progress& progress, std::vector<unsigned char>& bytes,
          std::string& error)
{
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    errors.message[0] = '\0';
    // Set before jpeg_create_compress, which can already report an error. jpeg_std_error fills in
    // all the handlers, so error_exit is replaced after it.
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegError;
    auto dest = std::make_unique<JpegDestination>();
    dest->bytes = &bytes;
    dest->manager.init_destination = JpegInit;
    dest->manager.empty_output_buffer = JpegEmpty;
    dest->manager.term_destination = JpegTerm;
    std::vector<unsigned char> row(size_t(image.Width()) * 3);
    volatile bool finished = false;
    if (setjmp(errors.jump) == 0)
    {
        jpeg_create_compress(&cinfo);
        // Creating clears the struct's other fields, dest included, so the destination can be set
        // only now.
        cinfo.dest = &dest->manager;
        finished = JpegRows(cinfo, image, progress, row.data());
    }
    jpeg_destroy_compress(&cinfo);
    if (errors.message[0] != '\0')
    {
        error = std::string("JPEG: ") + errors.message;
        return false;
    }
    return finished;
}

bool Webp(graphics::Image image, const Progress& progress, std::vector<unsigned char>& bytes,
          std::string& error)
{
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
    {
        error = "WebP: the library does not match its header";
        return false;
    }
    // Lossless at the library's middle effort: the larger exports would
    // otherwise take minutes.
    WebPConfigLosslessPreset(&config, 6);
    config.lossless = 1;
    // Lets the encoder change the colour under fully transparent pixels, which does not show, for
    // a smaller file.
    config.exact = 0;
    // Chooses the ARGB buffer that is filled below; it has to be set, with the size, before
    // WebPPictureAlloc.
    picture.use_argb = 1;
    picture.width = image.Width();
    picture.height = image.Height();
    if (!WebPPictureAlloc(&picture))
    {
        error = "WebP: out of memory";
        return false;
    }
    // The encoder takes straight ARGB in native words, our own layout less
    // the premultiplication.
    for (int y = 0; y < picture.height; ++y)
    {
        const std::uint32_t* in = image.Row(y);
        std::uint32_t* out = picture.argb + size_t(y) * size_t(picture.argb_stride);
        for (int x = 0; x < picture.width; ++x)
        {
            unsigned char c[4];
            Straight(in[x], c, true);
            out[x] = std::uint32_t(c[3]) << 24 | std::uint32_t(c[0]) << 16 |
                     std::uint32_t(c[1]) << 8 | c[2];
        }
    }
    // The pixels are copied by now; letting them go before the encoder claims its own memory
    // lowers the peak.
    image = graphics::Image(0, 0);

    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    picture.progress_hook = WebpProgress;
    picture.user_data = const_cast<Progress*>(&progress);
    const bool ok = WebPEncode(&config, &picture) != 0;
    const WebPEncodingError code = picture.error_code;
    WebPPictureFree(&picture);
    if (ok)
        bytes.assign(writer.mem, writer.mem + writer.size);
    // Frees the writer's memory, on failure too, so it must follow the copy into bytes.
    WebPMemoryWriterClear(&writer);
    if (!ok && code != VP8_ENC_ERROR_USER_ABORT)
        error = "WebP: encoding failed (error " + std::to_string(int(code)) + ")";
    return ok;
}
} // namespace export_encoders
