// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/ImageSupport.h"

#include <wx/mstream.h>
#include <wx/palette.h>
#include <wx/quantize.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace test
{

// Measures how far two pictures are apart, in two ways, and turns pictures and files into bytes or
// palette form. The strict way goes pixel by pixel and stops at the first one beyond a tolerance
// per channel; the statistical way sums the errors over the whole picture, then judges the mean
// and the share of badly wrong pixels, which suits lossy encodings. Alpha plays no part in either.
bool Near(const wxColour& a, const wxColour& b, int tolerance)
{
    return std::abs(a.Red() - b.Red()) <= tolerance &&
           std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

::testing::AssertionResult ImagesMatch(const wxImage& a, const wxImage& b, int tolerance)
{
    // The loops below index both pictures by a's size, so unequal sizes must leave here.
    if (a.GetSize() != b.GetSize())
        return ::testing::AssertionFailure()
               << "sizes differ: " << a.GetWidth() << " x " << a.GetHeight() << " vs "
               << b.GetWidth() << " x " << b.GetHeight();
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            const wxColour ca = PixelAt(a, x, y), cb = PixelAt(b, x, y);
            if (!Near(ca, cb, tolerance))
                return ::testing::AssertionFailure()
                       << "first pixel beyond " << tolerance << " levels at (" << x << ", " << y
                       << "): " << Describe(ca) << " vs " << Describe(cb);
        }
    return ::testing::AssertionSuccess() << "the pictures match within " << tolerance << " levels";
}

std::string Describe(const wxColour& c)
{
    return "(" + std::to_string(c.Red()) + ", " + std::to_string(c.Green()) + ", " +
           std::to_string(c.Blue()) + ")";
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Encoded(const wxImage& image, wxBitmapType type)
{
    wxMemoryOutputStream out;
    // A failed save is recorded as a test failure without ending the call, so the caller still
    // gets whatever bytes were written.
    EXPECT_TRUE(image.SaveFile(out, type));
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

wxImage Paletted(const wxImage& image)
{
    wxImage paletted;
    wxPalette* palette = nullptr;
    wxQuantize::Quantize(image, paletted, &palette, 256, nullptr,
                         wxQUANTIZE_FILL_DESTINATION_IMAGE);
    paletted.SetPalette(*palette);
    // Quantize allocated the palette for the caller to free; the image holds its own reference to
    // the palette data by now.
    delete palette;
    return paletted;
}

Closeness Compare(const wxImage& a, const wxImage& b)
{
    constexpr int Far = 40;
    if (a.GetSize() != b.GetSize())
        return {255, 1};
    const long pixels = long(a.GetWidth()) * a.GetHeight();
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    long total = 0, far = 0;
    for (long i = 0; i < pixels; ++i, p += 3, q += 3)
    {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
        {
            const int d = std::abs(int(p[c]) - int(q[c]));
            total += d;
            worst = std::max(worst, d);
        }
        // A pixel counts once, by its worst channel, while total takes all three: differences of
        // 10, 0 and 41 add 51 to total and 1 to far. A worst of exactly 40 is not far.
        if (worst > Far)
            ++far;
    }
    return {double(total) / double(pixels * 3), double(far) / double(pixels)};
}

std::ostream& operator<<(std::ostream& out, const Closeness& c)
{
    return out << "mean error " << c.meanError << ", " << c.farShare * 100 << "% far off";
}

bool CloseEnough(const Closeness& c)
{
    // Both limits must hold: in a 16 x 16 picture 3 far pixels are 1.17% and pass, while 4 are
    // 1.56% and fail however small the mean error.
    return c.meanError <= 2.5 && c.farShare <= 0.015;
}

::testing::AssertionResult FramesMatch(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return ::testing::AssertionFailure() << "sizes differ";
    const Closeness c = Compare(a, b);
    if (CloseEnough(c))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << c;
}

} // namespace test
