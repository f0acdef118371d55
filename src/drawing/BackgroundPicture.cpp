// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/BackgroundPicture.h"

#include <wx/image.h>

#include <cstdint>

namespace
{
// Turns a wxImage into an opaque graphics::Image by blending its pixels onto a background colour.
// BackgroundPicture first rescales to a square where needed, FlattenedPicture keeps the picture's
// own size, and both end in Flatten, which relies on Usable having turned away invalid or empty
// pictures.
graphics::Image Flatten(const wxImage& image, graphics::Argb background)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    graphics::Image result(width, height);
    const unsigned char* rgb = image.GetData();
    // Flattened with straight colours, before they are premultiplied: half
    // transparent pixels come out to the level they always had.
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const int bg[3] = {graphics::RedOf(background), graphics::GreenOf(background),
                       graphics::BlueOf(background)};
    for (int y = 0; y < height; ++y)
    {
        std::uint32_t* row = result.Row(y);
        for (int x = 0; x < width; ++x)
        {
            const long i = long(y) * width + x;
            std::uint32_t c[3];
            // Adding 127 rounds to the nearest level: black at alpha 128 over white gives (0 + 255
            // * 127 + 127) / 255 = 127.
            for (int k = 0; k < 3; ++k)
                c[k] = alpha ? (rgb[3 * i + k] * alpha[i] + bg[k] * (255 - alpha[i]) + 127) / 255
                             : rgb[3 * i + k];
            row[x] = 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
        }
    }
    result.MarkDirty();
    return result;
}

bool Usable(const wxImage& picture)
{
    return picture.IsOk() && picture.GetWidth() > 0 && picture.GetHeight() > 0;
}
} // namespace

graphics::Image BackgroundPicture(const wxImage& picture, graphics::Argb background, int size)
{
    if (!Usable(picture))
        return graphics::Image(0, 0);
    // The caller's picture is const, so a copy is rescaled. This comes before flattening, while
    // the alpha can still be scaled along with the colours.
    wxImage image = picture;
    if (image.GetWidth() != size || image.GetHeight() != size)
        image.Rescale(size, size);
    return Flatten(image, background);
}

graphics::Image FlattenedPicture(const wxImage& picture, graphics::Argb background)
{
    if (!Usable(picture))
        return graphics::Image(0, 0);
    return Flatten(picture, background);
}
