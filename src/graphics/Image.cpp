// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphics/Image.h"

#include "graphics/CairoPtr.h"
#include "graphics/NativeCairo.h"
#include "graphics/Premultiplied.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>

namespace graphics
{

// Holds a picture in a Cairo image surface and works on its pixels directly in memory. A bitmap
// comes in through AssignOpaque, row by row where its surface can be read that way and by painting
// with Cairo otherwise; ToWxImage takes a picture out again. The in-place mirrors flush the
// surface, change the rows they get from Row and then call MarkDirty, so that Cairo and the memory
// agree.
struct Image::Impl
{
    CairoSurfacePtr surface;
};

// Negative sizes become 0, since Cairo would answer them with a surface in an error state. Cairo
// clears a new surface, which makes it transparent.
Image::Image(int width, int height)
    : Image(
          cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0)))
{
}

// Takes over the caller's reference to the surface and adds none.
Image::Image(cairo_surface_t* surface) : m_impl(std::make_unique<Impl>())
{
    m_impl->surface.reset(surface);
}

// Defined here because deleting Impl needs its full type. A moved-from image has no Impl, so it
// may only be destroyed or assigned to.
Image::~Image() = default;
Image::Image(Image&&) noexcept = default;
Image& Image::operator=(Image&&) noexcept = default;

Image Image::FromBitmap(const wxBitmap& bitmap)
{
    Image image(0, 0);
    image.AssignOpaque(bitmap);
    return image;
}

void Image::AssignOpaque(const wxBitmap& bitmap)
{
    const int w = bitmap.IsOk() ? bitmap.GetWidth() : 0;
    const int h = bitmap.IsOk() ? bitmap.GetHeight() : 0;
    // A change of size replaces the surface, so row pointers taken earlier no longer hold.
    if (w != Width() || h != Height())
        *this = Image(w, h);
    if (w == 0 || h == 0)
        return;

    // A memory DC on wxGTK3 draws through Cairo straight into the bitmap's own
    // image surface, so its target holds the bitmap's pixels.
    wxMemoryDC dc;
    dc.SelectObjectAsSource(bitmap);
    const CairoContextPtr source = NativeCairo(dc);
    if (!source)
        return;
    cairo_surface_t* pixels = cairo_get_target(source.get());
    cairo_surface_flush(pixels);
    // Both formats use 32 bits a pixel, and the surface must be at least w by h for the loop below
    // to stay inside it.
    const bool direct = cairo_surface_get_type(pixels) == CAIRO_SURFACE_TYPE_IMAGE &&
                        (cairo_image_surface_get_format(pixels) == CAIRO_FORMAT_ARGB32 ||
                         cairo_image_surface_get_format(pixels) == CAIRO_FORMAT_RGB24) &&
                        cairo_image_surface_get_width(pixels) >= w &&
                        cairo_image_surface_get_height(pixels) >= h;
    if (!direct)
    {
        // Any other target: adding onto opaque black keeps the colour channels
        // and saturates the alpha.
        CairoContextPtr cr(cairo_create(Surface()));
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        cairo_paint(cr.get());
        // A source without alpha is opaque and simply covers the black under the default operator.
        if (cairo_surface_get_content(pixels) == CAIRO_CONTENT_COLOR_ALPHA)
            cairo_set_operator(cr.get(), CAIRO_OPERATOR_ADD);
        cairo_set_source_surface(cr.get(), pixels, 0, 0);
        cairo_paint(cr.get());
        cr.reset();
        cairo_surface_flush(Surface());
        return;
    }

    // Whatever alpha the bitmap has is dropped and its colour channels kept,
    // as adding the picture onto opaque black would; a picture without alpha
    // has an undefined top byte.
    const unsigned char* data = cairo_image_surface_get_data(pixels);
    const int stride = cairo_image_surface_get_stride(pixels);
    for (int y = 0; y < h; ++y)
    {
        const auto* from = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        std::uint32_t* to = Row(y);
        for (int x = 0; x < w; ++x)
            to[x] = from[x] | 0xFF000000u;
    }
    MarkDirty();
}

void Image::FlipX()
{
    cairo_surface_flush(Surface());
    for (int y = 0, h = Height(); y < h; ++y)
    {
        std::uint32_t* row = Row(y);
        std::reverse(row, row + Width());
    }
    MarkDirty();
}

void Image::FlipY()
{
    cairo_surface_flush(Surface());
    const int w = Width();
    for (int top = 0, bottom = Height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(Row(top), Row(top) + w, Row(bottom));
    MarkDirty();
}

void Image::OverlayMirrorTopBottom()
{
    cairo_surface_flush(Surface());
    const int w = Width();
    // The middle row of an odd height is paired with itself, as it too lies over its own mirror:
    // five rows give 0 and 4, 1 and 3, 2 and 2.
    for (int top = 0, bottom = Height() - 1; top <= bottom; ++top, --bottom)
        OverEachOther(Row(top), Row(bottom), w);
    MarkDirty();
}

int Image::Width() const
{
    return cairo_image_surface_get_width(Surface());
}

int Image::Height() const
{
    return cairo_image_surface_get_height(Surface());
}

std::uint32_t* Image::Row(int y)
{
    // The stride counts bytes and may exceed four times the width, so it is added before the cast.
    // y is not checked.
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(Surface()) +
                                            y * cairo_image_surface_get_stride(Surface()));
}

const std::uint32_t* Image::Row(int y) const
{
    return const_cast<Image*>(this)->Row(y);
}

void Image::MarkDirty()
{
    cairo_surface_mark_dirty(Surface());
}

cairo_surface_t* Image::Surface() const
{
    return m_impl->surface.get();
}

wxImage ToWxImage(const Image& image)
{
    const int w = image.Width(), h = image.Height();
    // Left uncleared, as the loop below writes every pixel.
    wxImage out(w, h, false);
    if (w <= 0 || h <= 0)
        return out;
    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y)
        for (int x = 0; x < w && opaque; ++x)
            opaque = (image.Row(y)[x] >> 24) == 0xFF;
    if (!opaque)
        out.SetAlpha();
    unsigned char* rgb = out.GetData();
    // Null when SetAlpha was not called, hence the test in the loop.
    unsigned char* alpha = out.GetAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const std::uint32_t p = image.Row(y)[x];
            const unsigned a = p >> 24;
            const unsigned c[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
            // Divides the alpha out, rounding to nearest: c = 64 with a = 128 gives (16320 + 64) /
            // 128 = 128. Zero alpha has no colour to recover and must not reach the division.
            for (int k = 0; k < 3; ++k)
                *rgb++ = static_cast<unsigned char>(a == 0 ? 0 : (c[k] * 255 + a / 2) / a);
            if (alpha)
                *alpha++ = static_cast<unsigned char>(a);
        }
    return out;
}

} // namespace graphics
