// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestSupport.h"

#include "support/ArgbPixels.h"

#include "graphics/Context.h"
#include "graphics/Image.h"
#include "graphics/Matrix.h"
#include "graphics/Overlay.h"
#include "graphics/Path.h"
#include "graphics/Pen.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <vector>

using graphics::Argb;
using test::Blue;
using test::PixelOf;
using test::Red;
using test::White;

TEST(Graphics, ImageFromBitmapIsAnOpaqueCopy)
{
    wxImage source(4, 3);
    source.SetRGB(wxRect(0, 0, 4, 3), 10, 20, 30);
    source.SetRGB(3, 2, 200, 100, 50);
    const graphics::Image image = graphics::Image::FromBitmap(wxBitmap(source, -1));
    ASSERT_EQ(image.Width(), 4);
    ASSERT_EQ(image.Height(), 3);
    EXPECT_EQ(PixelOf(image, 0, 0), 0xFF0A141Eu);
    EXPECT_EQ(PixelOf(image, 3, 2), 0xFFC86432u);
}

// A context on a memory DC and one straight on the bitmap draw the same into
// it; neither touches another bitmap sharing its pixels.
TEST(Graphics, ContextDrawsIntoTheBitmapItself)
{
    for (bool throughDC : {true, false})
    {
        SCOPED_TRACE(throughDC ? "memory DC" : "bitmap");
        wxBitmap bitmap(40, 40, -1);
        {
            wxMemoryDC dc(bitmap);
            graphics::Context g(dc);
            g.Clear(White);
        }
        const wxBitmap shared = bitmap;
        auto draw = [](graphics::Context& g) {
            g.Clear(Blue);
            graphics::Pen pen(Red, 4);
            g.DrawLine(pen, 0, 20, 40, 20);
        };
        if (throughDC)
        {
            wxMemoryDC dc(bitmap);
            graphics::Context g(dc);
            draw(g);
        }
        else
        {
            graphics::Context g(bitmap);
            draw(g);
        }
        const wxImage out = bitmap.ConvertToImage();
        EXPECT_EQ(test::Describe(test::PixelAt(out, 5, 5)), "(0, 0, 255)");
        EXPECT_EQ(test::Describe(test::PixelAt(out, 20, 19)), "(255, 0, 0)");
        EXPECT_EQ(test::Describe(test::PixelAt(out, 20, 23)), "(0, 0, 255)");
        EXPECT_EQ(test::Describe(test::PixelAt(shared.ConvertToImage(), 5, 5)), "(255, 255, 255)");
    }
}

// A bitmap drawn through a context shows what a Blit from a memory DC holding
// it shows: its own pixels, alpha laid over, its mask ignored, wherever it is
// placed and whatever the target.
TEST(Graphics, DrawnBitmapsGiveWhatABlitGives)
{
    wxImage picture(20, 16);
    picture.InitAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
        {
            picture.SetRGB(x, y, x * 12, y * 15, (x * y) % 256);
            picture.SetAlpha(x, y, static_cast<unsigned char>((x + y) * 7));
        }
    const wxBitmap withAlpha(picture);
    wxImage withMaskImage = picture.Copy();
    withMaskImage.ClearAlpha();
    withMaskImage.SetMaskColour(0, 0, 0);
    const wxBitmap withMask(withMaskImage);

    struct BitmapCase
    {
        const char* name;
        const wxBitmap& bitmap;
    };
    const BitmapCase bitmaps[] = {{"alpha", withAlpha}, {"mask", withMask}};
    for (const BitmapCase& b : bitmaps)
        for (int depth : {24, 32})
            for (wxPoint at : {wxPoint(0, 0), wxPoint(7, 5)})
            {
                SCOPED_TRACE(std::string(b.name) + " onto " + std::to_string(depth) + " bits at " +
                             std::to_string(at.x) + ", " + std::to_string(at.y));
                auto target = [depth] {
                    wxBitmap t(30, 24, depth);
                    wxMemoryDC dc(t);
                    graphics::Context(dc).Clear(0xFF336699);
                    return t;
                };
                wxBitmap blitted = target();
                {
                    wxMemoryDC from;
                    from.SelectObjectAsSource(b.bitmap);
                    wxMemoryDC to(blitted);
                    to.Blit(at.x, at.y, b.bitmap.GetWidth(), b.bitmap.GetHeight(), &from, 0, 0,
                            wxCOPY, false);
                }
                wxBitmap drawn = target();
                graphics::Context(drawn).DrawBitmap(b.bitmap, at.x, at.y);
                EXPECT_TRUE(test::ImagesMatch(blitted, drawn));
            }
}

TEST(Graphics, ClippedRotatedDrawMatchesCairosOwn)
{
    const int size = 120;
    graphics::Image source(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            source.Row(y)[x] = 0xFF000000u | ((x * 2) << 16) | ((y * 2) << 8) | ((x + y) & 0xFF);
    source.MarkDirty();

    struct Case
    {
        double degrees;
        float pieStart, pieSweep;
        bool mirrored;
        // The diameter of a round hole in the middle of the clip, or 0: rows
        // through it are clipped into two separate stretches.
        int hole;
    } cases[] = {{0.0, 270, 90, false, 0},    {37.0, 270, 22.5f, false, 0},
                 {-123.4, 300, 60, true, 0},  {180.0, 10, 170, false, 0},
                 {0.1, 0, 360, true, 0},      {37.0, 0, 360, false, 51},
                 {-123.4, 300, 150, true, 40}};
    // The same picture fading from opaque on the left to a quarter on the
    // right, premultiplied, so that the blends and the compositing see every
    // level of alpha.
    graphics::Image translucent(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const Argb p = source.Row(y)[x];
            const unsigned alpha = 255 - x * 3 / 2;
            auto scaled = [&](unsigned channel) { return (channel * alpha + 127) / 255; };
            translucent.Row(y)[x] = (alpha << 24) | (scaled(graphics::RedOf(p)) << 16) |
                                    (scaled(graphics::GreenOf(p)) << 8) |
                                    scaled(graphics::BlueOf(p));
        }
    translucent.MarkDirty();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        graphics::Path wedge;
        wedge.AddPie(0, 0, size, size, c.pieStart, c.pieSweep);
        if (c.hole)
            wedge.AddEllipse((size - c.hole) / 2, (size - c.hole) / 2, c.hole, c.hole);
        auto place = [&](graphics::Context& g) {
            using graphics::Matrix;
            const Matrix turn = Matrix::Translation(-size / 2.0, -size / 2.0) *
                                Matrix::Rotation(c.degrees) *
                                Matrix::Translation(size / 2.0, size / 2.0);
            const Matrix mirror = Matrix::Scaling(-1, 1) * Matrix::Translation(size, 0);
            g.SetTransform(c.mirrored ? mirror * turn : turn);
            g.SetClip(wedge);
        };
        auto draw = [&](graphics::Context& g) {
            g.Clear(White);
            place(g);
            g.DrawImage(source, 0, 0);
        };

        graphics::Image fast(size, size);
        {
            graphics::Context g(fast);
            draw(g);
        }
        wxBitmap reference(size, size, 24);
        {
            wxMemoryDC dc(reference);
            graphics::Context g(dc);
            draw(g);
        }
        const wxImage expected = reference.ConvertToImage();
        int inside = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const Argb p = PixelOf(fast, x, y);
                const wxColour got(graphics::RedOf(p), graphics::GreenOf(p), graphics::BlueOf(p));
                const wxColour want = test::PixelAt(expected, x, y);
                ASSERT_TRUE(test::Near(got, want, 2))
                    << "at " << x << "," << y << ": " << test::Describe(got) << " vs Cairo "
                    << test::Describe(want);
                inside += want != wxColour(255, 255, 255);
            }
        EXPECT_GT(inside, 500);

        // A context straight on a bitmap's pixels takes our sampler too, on
        // bitmaps with and without alpha.
        for (const int depth : {24, 32})
        {
            SCOPED_TRACE(testing::Message() << "bitmap, depth " << depth);
            wxBitmap direct(size, size, depth), throughDC(size, size, depth);
            {
                graphics::Context g(direct);
                draw(g);
            }
            {
                wxMemoryDC dc(throughDC);
                graphics::Context g(dc);
                draw(g);
            }
            const wxImage got = direct.ConvertToImage();
            const wxImage want = throughDC.ConvertToImage();
            ASSERT_EQ(got.GetSize(), want.GetSize());
            for (int y = 0; y < got.GetHeight(); ++y)
                for (int x = 0; x < got.GetWidth(); ++x)
                {
                    ASSERT_TRUE(test::Near(test::PixelAt(got, x, y), test::PixelAt(want, x, y), 2))
                        << "at " << x << "," << y << ": "
                        << test::Describe(test::PixelAt(got, x, y)) << " vs "
                        << test::Describe(test::PixelAt(want, x, y));
                }
        }

        // On a transparent image, as the renderer draws, twice so that the
        // second draw composites over the first: all four channels match
        // Cairo's own path on the same kind of image.
        graphics::Image own(size, size);
        graphics::Image cairo(size, size);
        for (graphics::Image* target : {&own, &cairo})
        {
            graphics::Context g(*target);
            if (target == &cairo)
                g.SetImagePath(graphics::ImagePath::Cairo);
            place(g);
            g.DrawImage(translucent, 0, 0);
            g.DrawImage(translucent, 0, 0);
        }
        int covered = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const Argb got = PixelOf(own, x, y), want = PixelOf(cairo, x, y);
                for (int shift = 0; shift < 32; shift += 8)
                    ASSERT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 2)
                        << "at " << x << "," << y << ": " << std::hex << got << " vs Cairo "
                        << want;
                covered += graphics::AlphaOf(want) != 0;
            }
        EXPECT_GT(covered, 500);
    }
}

namespace
{

// Runs of whole and of empty pixels, as the renderer's scratch picture has,
// with partly covered pixels of every level among them.
graphics::Image MixedPixels(int w, int h, unsigned seed)
{
    graphics::Image image(w, h);
    unsigned r = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            r = r * 1103515245u + 12345u;
            const unsigned v = r >> 8;
            Argb p = 0;
            switch ((x / 5 + y + seed) % 4)
            {
            case 0: // whole
                p = 0xFF000000u | (v & 0xFFFFFF);
                break;
            case 1: // empty
                break;
            default: // any coverage, premultiplied
            {
                const unsigned a = v >> 16 & 0xFF;
                p = a << 24 | (v % (a + 1)) << 16 | (v / 7 % (a + 1)) << 8 | (v / 13 % (a + 1));
            }
            }
            image.Row(y)[x] = p;
        }
    image.MarkDirty();
    return image;
}

graphics::Image CopyOf(const graphics::Image& image)
{
    graphics::Image copy(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y)
        std::copy_n(image.Row(y), image.Width(), copy.Row(y));
    copy.MarkDirty();
    return copy;
}

std::vector<Argb> PixelsOf(const graphics::Image& image)
{
    std::vector<Argb> pixels;
    for (int y = 0; y < image.Height(); ++y)
        pixels.insert(pixels.end(), image.Row(y), image.Row(y) + image.Width());
    return pixels;
}

// The one-pass draws serve only a target drawn on whole and unmoved; each
// test also draws clipped and moved, where the ordinary path must serve.
enum class Setting
{
    Plain,
    Clipped,
    Moved
};

void Prepare(graphics::Context& g, Setting setting, int w, int h)
{
    if (setting == Setting::Clipped)
    {
        graphics::Path part;
        part.AddRectangle(0, 0, w, (h + 1) / 2);
        g.SetClip(part);
    }
    if (setting == Setting::Moved)
        g.SetTransform(graphics::Matrix::Translation(1, 0));
}

// Colour channels pixel for pixel, and alpha too where the bitmaps keep it.
void ExpectSamePixels(const wxBitmap& bitmap, const wxBitmap& bitmapExpected)
{
    const wxImage out = bitmap.ConvertToImage();
    const wxImage want = bitmapExpected.ConvertToImage();
    const int n = out.GetWidth() * out.GetHeight();
    ASSERT_EQ(out.HasAlpha(), want.HasAlpha());
    EXPECT_TRUE(std::equal(out.GetData(), out.GetData() + n * 3, want.GetData()));
    if (out.HasAlpha())
    {
        EXPECT_TRUE(std::equal(out.GetAlpha(), out.GetAlpha() + n, want.GetAlpha()));
    }
}

} // namespace

// The renderer's one-pass mirrors must give exactly what Cairo gives for the
// same flips and source-over draws, on every kind of target.
TEST(Graphics, MirrorsLaidOverGiveWhatFlipsAndCairoDrawsGive)
{
    struct Size
    {
        int w, h;
    };
    for (const Size size : {Size{1, 1}, Size{13, 7}, Size{64, 10}})
    {
        SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
        const graphics::Image picture = MixedPixels(size.w, size.h, 7);

        // Top-bottom: the copy flipped and drawn over the picture.
        graphics::Image expected = CopyOf(picture);
        {
            graphics::Image flipped = CopyOf(picture);
            flipped.FlipY();
            graphics::Context g(expected);
            g.DrawImage(flipped, 0, 0);
        }
        graphics::Image folded = CopyOf(picture);
        folded.OverlayMirrorTopBottom();
        EXPECT_EQ(PixelsOf(folded), PixelsOf(expected));

        // Left-right, over a target of each kind; the clipped and the moved
        // ones cannot take the one pass.
        auto drawTwice = [&](graphics::Context& g) {
            graphics::Image mirrored = CopyOf(picture);
            g.DrawImage(mirrored, 0, 0);
            mirrored.FlipX();
            g.DrawImage(mirrored, 0, 0);
        };
        auto prepare = [&](graphics::Context& g, Setting setting) {
            Prepare(g, setting, size.w, size.h);
        };
        for (Setting setting : {Setting::Plain, Setting::Clipped, Setting::Moved})
        {
            SCOPED_TRACE(static_cast<int>(setting));
            graphics::Image onImage = MixedPixels(size.w, size.h, 3);
            graphics::Image onImageExpected = CopyOf(onImage);
            {
                graphics::Context g(onImage);
                prepare(g, setting);
                g.DrawImageAndMirror(picture);
            }
            {
                graphics::Context g(onImageExpected);
                prepare(g, setting);
                drawTwice(g);
            }
            EXPECT_EQ(PixelsOf(onImage), PixelsOf(onImageExpected));

            for (int depth : {24, 32})
            {
                SCOPED_TRACE(depth);
                wxBitmap bitmap(size.w, size.h, depth), bitmapExpected(size.w, size.h, depth);
                for (wxBitmap* b : {&bitmap, &bitmapExpected})
                {
                    wxMemoryDC dc(*b);
                    graphics::Context g(dc);
                    g.Clear(0xFF336699);
                    g.DrawImage(MixedPixels(size.w, size.h, 5), 0, 0);
                    prepare(g, setting);
                    if (b == &bitmap)
                        g.DrawImageAndMirror(picture);
                    else
                        drawTwice(g);
                }
                ExpectSamePixels(bitmap, bitmapExpected);
            }
        }
    }
}

// The renderer lays its mirrored slices over white in one pass; that must give what clearing first
// and drawing after gives, and where the one pass cannot serve (a clip, a moved origin, a colour
// that lets the old pixels through) the two steps must still be taken.
TEST(Graphics, ClearingAndDrawingInOnePassGivesWhatClearingThenDrawingGives)
{
    const int w = 13, h = 7;
    const graphics::Image picture = MixedPixels(w, h, 7);
    auto paint = [&](graphics::Context& g, Setting setting, Argb color, bool onePass) {
        Prepare(g, setting, w, h);
        if (onePass)
            g.ClearAndDrawImageAndMirror(color, picture);
        else
        {
            g.Clear(color);
            g.DrawImageAndMirror(picture);
        }
    };
    for (const Argb color : {Argb{0xFFFFFFFF}, Argb{0xFF336699}, Argb{0x80336699}})
        for (const Setting setting : {Setting::Plain, Setting::Clipped, Setting::Moved})
        {
            SCOPED_TRACE(testing::Message() << std::hex << color << std::dec << " setting "
                                            << static_cast<int>(setting));
            graphics::Image onImage = MixedPixels(w, h, 3);
            graphics::Image onImageExpected = CopyOf(onImage);
            {
                graphics::Context g(onImage);
                paint(g, setting, color, true);
            }
            {
                graphics::Context g(onImageExpected);
                paint(g, setting, color, false);
            }
            EXPECT_EQ(PixelsOf(onImage), PixelsOf(onImageExpected));

            for (int depth : {24, 32})
            {
                SCOPED_TRACE(depth);
                wxBitmap bitmap(w, h, depth), bitmapExpected(w, h, depth);
                for (wxBitmap* b : {&bitmap, &bitmapExpected})
                {
                    graphics::Context g(*b);
                    g.Clear(0xFF102030);
                    g.DrawImage(MixedPixels(w, h, 5), 0, 0);
                    paint(g, setting, color, b == &bitmap);
                }
                ExpectSamePixels(bitmap, bitmapExpected);
            }
        }
}

// A frame over a picture, as the kaleidoscope's border is laid: the pass
// that skips the frame's clear stretch must give what drawing the bitmap and
// then the frame gives, and the stretch must hold nothing but clear pixels.
TEST(Graphics, ABitmapUnderAnOverlayComesOutAsDrawingBothOneByOne)
{
    const int w = 23, h = 9;
    // Rows with a clear middle, rows with only the short clear runs of the
    // mixed pixels, and wholly clear rows.
    graphics::Image frame = MixedPixels(w, h, 11);
    for (int y = 0; y < h; ++y)
    {
        if (y % 3 == 0)
            std::fill(frame.Row(y) + 2 + y / 3, frame.Row(y) + w - 3, 0u);
        if (y % 3 == 2)
            std::fill(frame.Row(y), frame.Row(y) + w, 0u);
    }
    frame.MarkDirty();
    const graphics::Overlay overlay(CopyOf(frame));
    for (int y = 0; y < h; ++y)
    {
        const Argb* row = frame.Row(y);
        int longest = 0;
        for (int x = 0, run = 0; x < w; ++x)
            longest = std::max(longest, run = row[x] == 0 ? run + 1 : 0);
        EXPECT_EQ(overlay.ClearTo(y) - overlay.ClearFrom(y), longest) << "row " << y;
        EXPECT_TRUE(std::all_of(row + overlay.ClearFrom(y), row + overlay.ClearTo(y),
                                [](Argb p) { return p == 0; }))
            << "row " << y;
    }

    // The bitmap under it: without alpha (the one pass) and with alpha.
    for (const int sourceDepth : {24, 32})
    {
        wxBitmap source(w, h, sourceDepth);
        {
            graphics::Context g(source);
            g.Clear(0xFF204060);
            g.DrawImage(MixedPixels(w, h, 4), 0, 0);
        }
        const auto paint = [&](graphics::Context& g, Setting setting, bool onePass) {
            g.Clear(0xFF102030);
            g.DrawImage(MixedPixels(w, h, 5), 0, 0);
            Prepare(g, setting, w, h);
            if (onePass)
                g.DrawBitmapWithOverlay(source, overlay);
            else
            {
                g.DrawBitmap(source, 0, 0);
                g.DrawImage(frame, 0, 0);
            }
        };
        for (const Setting setting : {Setting::Plain, Setting::Clipped, Setting::Moved})
        {
            SCOPED_TRACE(testing::Message() << "source depth " << sourceDepth << ", setting "
                                            << static_cast<int>(setting));
            graphics::Image onImage(w, h), onImageExpected(w, h);
            for (graphics::Image* target : {&onImage, &onImageExpected})
            {
                graphics::Context g(*target);
                paint(g, setting, target == &onImage);
            }
            EXPECT_EQ(PixelsOf(onImage), PixelsOf(onImageExpected));

            for (const int depth : {24, 32})
            {
                SCOPED_TRACE(depth);
                wxBitmap bitmap(w, h, depth), bitmapExpected(w, h, depth);
                for (wxBitmap* b : {&bitmap, &bitmapExpected})
                {
                    graphics::Context g(*b);
                    paint(g, setting, b == &bitmap);
                }
                ExpectSamePixels(bitmap, bitmapExpected);
            }
        }
    }
}
