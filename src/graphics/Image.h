// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <memory>

class wxBitmap;
class wxImage;
typedef struct _cairo_surface cairo_surface_t;

namespace graphics
{

// A 32-bit ARGB picture in memory (premultiplied alpha), owned by value.
class Image
{
public:
    // A fully transparent image of w x h pixels.
    Image(int width, int height);
    ~Image();
    Image(Image&&) noexcept;
    Image& operator=(Image&&) noexcept;

    // A copy of the bitmap's pixels as an opaque image: whatever alpha the
    // bitmap has is ignored, as a screen-depth bitmap has none.
    static Image FromBitmap(const wxBitmap& bitmap);
    // The same into this image, which takes the bitmap's size; its pixels
    // are reused when the size is the same.
    void AssignOpaque(const wxBitmap& bitmap);

    // Whole-image mirrors, in place: left-right and top-bottom.
    void FlipX();
    void FlipY();
    // Lays the image's top-bottom mirror over it: what copying it, flipping
    // the copy and drawing the copy over it would give, in one pass.
    void OverlayMirrorTopBottom();

    int Width() const;
    int Height() const;
    // Premultiplied ARGB pixels of row y; call MarkDirty after writing.
    std::uint32_t* Row(int y);
    const std::uint32_t* Row(int y) const;
    void MarkDirty();

private:
    friend class Context;
    explicit Image(cairo_surface_t* surface);
    cairo_surface_t* Surface() const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The pixels as the toolkit's image, alpha no longer premultiplied: without
// an alpha channel when every pixel is opaque.
wxImage ToWxImage(const Image& image);

} // namespace graphics
