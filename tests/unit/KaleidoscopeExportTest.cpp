// SPDX-License-Identifier: GPL-3.0-or-later

// The export of the kaleidoscope at any size: rendered again from the strokes,
// scaled down it is the view's own picture; each file type decoded back.

#include "export/KaleidoscopeExport.h"
#include "drawing/Drawing.h"
#include "graphics/Context.h"
#include "graphics/Path.h"
#include "kaleidoscope/SliceRenderer.h"
#include "render/CanvasRasters.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <webp/decode.h>

#include <wx/base64.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int DrawingSize = 300;
constexpr graphics::Argb Border = 0xFF3060C0;

using Bytes = std::vector<unsigned char>;

// Strokes of several colours and widths, some reaching past the circle.
// Opaque, as every colour the user can choose.
void DrawStrokes(Drawing& drawing, int count, int points = 12)
{
    const graphics::Argb colors[] = {0xFFD02020, 0xFF208020, 0xFF2020D0, 0xFF000000, 0xFFE0A000};
    for (int s = 0; s < count; ++s)
    {
        const float width = 2.0f + float(s % 5) * 3.0f;
        float x = 150.0f + float((s * 37) % 140) - 70.0f;
        float y = 20.0f + float((s * 53) % 260);
        drawing.BeginStroke(width, colors[s % 5], {x, y});
        for (int i = 1; i < points; ++i)
        {
            const float step = 12.0f / float(points);
            x += (float(((s + i) * 29) % 41) - 20.0f) * step;
            y += (float(((s * 3 + i) * 17) % 37) - 15.0f) * step;
            drawing.AddPoint({x, y});
        }
        drawing.EndStroke();
    }
}

// An opaque picture whose colour changes everywhere, smoothly as a photo's.
graphics::Image Photo(int size)
{
    graphics::Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.Row(y)[x] = 0xFF000000u | unsigned(x * 255 / size) << 16 |
                              unsigned(y * 255 / size) << 8 | unsigned((x + y) * 255 / (2 * size));
    image.MarkDirty();
    return image;
}

ScopeSettings Settings(int slices = 12, int start = 250)
{
    ScopeSettings settings(slices, start);
    settings.borderColor = Border;
    return settings;
}

// What the kaleidoscope view shows at the drawing's own size, border
// included: the picture Save Scope writes.
graphics::Image ViewPicture(const Drawing& drawing, const ScopeSettings& settings)
{
    const int w = drawing.Size();
    graphics::Image image(w, w);
    SliceRenderer().Render(CanvasRasters(drawing).Image(), settings, image);
    graphics::Path border;
    border.AddRectangle(-1, -1, w + 2, w + 2);
    border.AddEllipse(1, 1, w - 3, w - 3);
    graphics::Context g(image);
    g.SetSmoothing(graphics::Smoothing::HighQuality);
    g.FillPath(border, settings.borderColor);
    return image;
}

// The image scaled down by a whole factor, each pixel the mean of its block.
graphics::Image BoxDown(const graphics::Image& image, int factor)
{
    const int w = image.Width() / factor;
    graphics::Image out(w, w);
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x)
        {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i)
                {
                    const std::uint32_t p = image.Row(y * factor + j)[x * factor + i];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (p >> (8 * c)) & 0xFF;
                }
            std::uint32_t p = 0;
            for (int c = 0; c < 4; ++c)
                p |= ((sum[c] + factor * factor / 2) / (factor * factor)) << (8 * c);
            out.Row(y)[x] = p;
        }
    out.MarkDirty();
    return out;
}

int ChannelDifference(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    for (int c = 0; c < 32; c += 8)
        most = std::max(most, std::abs(int((a >> c) & 0xFF) - int((b >> c) & 0xFF)));
    return most;
}

// Of the pixels of two images of one size, the share that differ by more
// than tolerance in some channel, and where the first of them is.
struct Difference
{
    double share = 0;
    int worst = 0;
    std::string first;
};

Difference Compare(const graphics::Image& a, const graphics::Image& b, int tolerance)
{
    Difference d;
    long beyond = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
        {
            const int diff = ChannelDifference(a.Row(y)[x], b.Row(y)[x]);
            d.worst = std::max(d.worst, diff);
            if (diff > tolerance && beyond++ == 0)
            {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %08X against %08X", x, y,
                              unsigned(a.Row(y)[x]), unsigned(b.Row(y)[x]));
                d.first = text;
            }
        }
    d.share = double(beyond) / (double(a.Width()) * a.Height());
    return d;
}

std::uint32_t PixelOf(const wxImage& image, int x, int y)
{
    const unsigned a = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
    if (a == 0)
        return 0;
    return a << 24 | unsigned(image.GetRed(x, y)) << 16 | unsigned(image.GetGreen(x, y)) << 8 |
           image.GetBlue(x, y);
}

wxImage Decoded(const Bytes& bytes, wxBitmapType type)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image;
    image.LoadFile(in, type);
    return image;
}

class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        char pattern[] = "/tmp/mandoro-export-XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~TemporaryFolder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // The names in the folder.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The picture in a file of the type: decoded, or for the vectors drawn at
// size x size pixels by another program.
wxImage ReadBack(const Bytes& bytes, KaleidoscopeExport::Format format, int size, bool transparent,
                 const TemporaryFolder& folder)
{
    using Format = KaleidoscopeExport::Format;
    switch (format)
    {
    case Format::Png:
        return Decoded(bytes, wxBITMAP_TYPE_PNG);
    case Format::Jpeg:
        return Decoded(bytes, wxBITMAP_TYPE_JPEG);
    case Format::Webp:
    {
        int w = 0, h = 0;
        std::uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &w, &h);
        if (!rgba)
            return wxImage();
        wxImage image(w, h);
        image.SetAlpha();
        for (int i = 0; i < w * h; ++i)
        {
            image.GetData()[3 * i] = rgba[4 * i];
            image.GetData()[3 * i + 1] = rgba[4 * i + 1];
            image.GetData()[3 * i + 2] = rgba[4 * i + 2];
            image.GetAlpha()[i] = rgba[4 * i + 3];
        }
        WebPFree(rgba);
        return image;
    }
    case Format::Svg:
    case Format::Pdf:
        break;
    }
    const std::string in = folder.File(format == Format::Svg ? "in.svg" : "in.pdf");
    const std::string out = folder.File("out.png");
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::remove(out.c_str());
    // A PDF page's pixel is 0.75 point: 96 dots to the inch give the size.
    // pdftoppm renders on white paper; its sibling keeps what is
    // transparent so.
    const std::string command =
        format == Format::Svg ? "rsvg-convert -w " + std::to_string(size) + " -h " +
                                    std::to_string(size) + " -o '" + out + "' '" + in + "'"
        : transparent
            ? "pdftocairo -transp -r 96 -png -singlefile '" + in + "' '" + folder.File("out") + "'"
            : "pdftoppm -r 96 -png -singlefile '" + in + "' '" + folder.File("out") + "'";
    if (std::system(command.c_str()) != 0)
        return wxImage();
    wxImage image;
    image.LoadFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
    return image;
}

bool Opaque(const wxImage& image)
{
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        if (image.GetAlpha()[i] != 255)
            return false;
    return true;
}

// The file's straight pixels premultiplied again, as the rendered image
// holds them.
graphics::Image Premultiplied(const wxImage& image)
{
    graphics::Image out(image.GetWidth(), image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const std::uint32_t p = PixelOf(image, x, y);
            const unsigned a = p >> 24;
            std::uint32_t q = a << 24;
            for (int c = 0; c < 24; c += 8)
                q |= ((((p >> c) & 0xFF) * a + 127) / 255) << c;
            out.Row(y)[x] = q;
        }
    out.MarkDirty();
    return out;
}

KaleidoscopeExport::Result Export(const Drawing& drawing,
                                  const KaleidoscopeExport::Options& options, Bytes& bytes)
{
    std::string error;
    const auto result =
        KaleidoscopeExport::Encode(drawing, Settings(), options, nullptr, bytes, error);
    EXPECT_TRUE(error.empty()) << error;
    return result;
}

class KaleidoscopeExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DrawStrokes(m_drawing, 12);
        m_photo.SetPicture(Photo(DrawingSize));
        DrawStrokes(m_photo, 12);
    }
    Drawing m_drawing{DrawingSize};
    // The same strokes over a picture.
    Drawing m_photo{DrawingSize};
};
} // namespace

// The tolerance held: scaled down to the view's size with a box filter, at
// most 2 % of the pixels differ from the view's picture by more than 32
// levels in some channel, and none by more than 112 (measured: at most 1.5 %
// and 91). What differs is the smoothing of the edges: strokes, slice seams
// and the circle are each smoothed at the export's own resolution, and the
// view's wedges are resampled at its own.
TEST_F(KaleidoscopeExportTest, ScaledDownItIsTheViewsPicture)
{
    struct Case
    {
        int size, slices, start;
    };
    // Each of the three ways the renderer completes the circle.
    const Case cases[] = {
        {1200, 12, 250}, {600, 6, 270},  {900, 18, 95},
        {2400, 36, 0},   {600, 10, 300}, {1200, 24, 270},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.size << " px, " << c.slices << " slices from " << c.start << " degrees");
        const ScopeSettings settings = Settings(c.slices, c.start);
        const graphics::Image big = KaleidoscopeExport::Render(m_drawing, settings, c.size, false);
        ASSERT_EQ(big.Width(), c.size);
        ASSERT_EQ(big.Height(), c.size);
        const Difference d =
            Compare(BoxDown(big, c.size / DrawingSize), ViewPicture(m_drawing, settings), 32);
        EXPECT_LE(d.share, 0.02) << "first beyond: " << d.first;
        EXPECT_LE(d.worst, 112);
    }
}

// A turn draws the canvas once and cuts every frame from it, with one
// renderer and one frame image throughout: each cut is Render's picture,
// pixel for pixel, whatever was cut before it.
TEST_F(KaleidoscopeExportTest, CutsFromOneCanvasAreRendersPictures)
{
    struct Case
    {
        int slices, start;
        bool transparent;
    };
    // Each way the renderer completes the circle, rotations on and off the
    // seams, and the border both ways.
    const Case cases[] = {
        {12, 250, false}, {12, 251, false}, {6, 270, true},   {18, 95, false},
        {36, 0, false},   {10, 300, true},  {24, 359, false}, {16, 45, true},
    };
    for (const int size : {300, 600, 900, 1200})
        for (const bool photo : {false, true})
        {
            const Drawing& drawing = photo ? m_photo : m_drawing;
            const graphics::Image canvas = KaleidoscopeExport::RenderCanvas(drawing, size);
            ASSERT_EQ(canvas.Width(), size);
            ASSERT_EQ(canvas.Height(), size);
            SliceRenderer renderer;
            graphics::Image frame(size, size);
            for (const Case& c : cases)
            {
                SCOPED_TRACE(testing::Message()
                             << size << " px" << (photo ? " over a picture, " : ", ") << c.slices
                             << " slices from " << c.start << " degrees"
                             << (c.transparent ? ", transparent" : ""));
                const ScopeSettings settings = Settings(c.slices, c.start);
                KaleidoscopeExport::Cut(canvas, drawing.Size(), settings, c.transparent, renderer,
                                        frame);
                const graphics::Image rendered =
                    KaleidoscopeExport::Render(drawing, settings, size, c.transparent);
                const Difference d = Compare(frame, rendered, 0);
                EXPECT_EQ(d.share, 0) << "first different: " << d.first;
            }
        }
}

TEST_F(KaleidoscopeExportTest, OutsideTheCircleIsTheBorderOrNothing)
{
    for (const bool transparent : {false, true})
    {
        SCOPED_TRACE(transparent ? "transparent" : "border");
        const graphics::Image image =
            KaleidoscopeExport::Render(m_drawing, Settings(), 600, transparent);
        const std::uint32_t outside = transparent ? 0 : Border;
        for (const auto& [x, y] : {std::pair{0, 0},
                                   {599, 0},
                                   {0, 599},
                                   {599, 599},
                                   {300, 1},
                                   {1, 300},
                                   {598, 300},
                                   {300, 598}})
            EXPECT_EQ(image.Row(y)[x], outside) << x << "," << y;
        // Inside, everything is opaque: the white under the slices.
        for (int x = 10; x < 590; ++x)
            EXPECT_EQ(image.Row(300)[x] >> 24, 0xFFu) << x;
    }
}

// Each type decoded back, or for the vectors drawn by another program, held
// against the rendered pixels. The lossless types hold them exactly. JPEG
// loses a little everywhere, most at colour edges: at most 2 % of the pixels
// beyond 24 levels in some channel (measured 1.1 %). The vectors are smoothed
// by their renderers and drawn from the strokes, not resampled from pixels:
// at most 2.5 % beyond 32 levels (measured 1.5 %), all on edges.
TEST_F(KaleidoscopeExportTest, EveryTypeReadsBackAsTheRenderedPixels)
{
    using Format = KaleidoscopeExport::Format;
    struct Case
    {
        Format format;
        bool transparent;
        int tolerance;
        double share;
        bool photo = false;
    };
    const Case cases[] = {
        {Format::Png, false, 0, 0},
        {Format::Png, true, 0, 0},
        {Format::Webp, false, 0, 0},
        {Format::Webp, true, 0, 0},
        {Format::Jpeg, false, 24, 0.02},
        {Format::Svg, false, 32, 0.025},
        {Format::Svg, true, 32, 0.025},
        {Format::Pdf, false, 32, 0.025},
        {Format::Pdf, true, 32, 0.025},
        {Format::Png, false, 0, 0, true},
        {Format::Svg, false, 32, 0.025, true},
        {Format::Pdf, false, 32, 0.025, true},
    };
    constexpr int Size = 600;
    TemporaryFolder folder;
    for (const Case& c : cases)
    {
        const std::string type = KaleidoscopeExport::Types()[size_t(c.format)].name.utf8_string();
        SCOPED_TRACE(type + (c.transparent ? ", transparent" : ", border") +
                     (c.photo ? ", over a picture" : ""));
        const Drawing& drawing = c.photo ? m_photo : m_drawing;
        KaleidoscopeExport::Options options;
        options.size = Size;
        options.format = c.format;
        options.transparentOutside = c.transparent;
        Bytes bytes;
        ASSERT_EQ(Export(drawing, options, bytes), KaleidoscopeExport::Result::Saved);
        const wxImage decoded = ReadBack(bytes, c.format, Size, c.transparent, folder);
        ASSERT_TRUE(decoded.IsOk());
        ASSERT_EQ(decoded.GetWidth(), Size);
        ASSERT_EQ(decoded.GetHeight(), Size);
        EXPECT_EQ(decoded.HasAlpha() && !Opaque(decoded), c.transparent);
        const graphics::Image rendered =
            KaleidoscopeExport::Render(drawing, Settings(), Size, c.transparent);
        const Difference d = Compare(Premultiplied(decoded), rendered, c.tolerance);
        EXPECT_LE(d.share, c.share) << "first beyond: " << d.first;
    }
}

TEST_F(KaleidoscopeExportTest, SaveWritesTheFileOrLeavesTheOldOne)
{
    TemporaryFolder folder;
    const std::string path = folder.File("scope.png");
    const std::string old = "the old file";
    KaleidoscopeExport::Options options;
    options.size = 600;
    struct Case
    {
        const char* name;
        // Stops the export once the work done passes it; 2 never does.
        double cancelAt;
        bool fullDisk;
        KaleidoscopeExport::Result expected;
    };
    const Case cases[] = {
        {"saved", 2, false, KaleidoscopeExport::Result::Saved},
        {"cancelled at the start", 0, false, KaleidoscopeExport::Result::Cancelled},
        {"cancelled while encoding", 0.5, false, KaleidoscopeExport::Result::Cancelled},
        {"disk full", 2, true, KaleidoscopeExport::Result::Failed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary) << old;
        double last = -1;
        bool backwards = false;
        const auto progress = [&](double done) {
            backwards = backwards || done < last;
            last = done;
            return done < c.cancelAt;
        };
        KaleidoscopeExport::Result result;
        {
            const auto full = c.fullDisk ? std::make_unique<test::FullDisk>(8) : nullptr;
            result = KaleidoscopeExport::Save(wxString::FromUTF8(path), m_drawing, Settings(),
                                              options, progress);
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(backwards);
        const std::string now = ReadFile(path);
        if (c.expected == KaleidoscopeExport::Result::Saved)
        {
            EXPECT_EQ(last, 1.0);
            Bytes bytes(now.begin(), now.end());
            const wxImage decoded = Decoded(bytes, wxBITMAP_TYPE_PNG);
            EXPECT_TRUE(decoded.IsOk());
            EXPECT_EQ(decoded.GetWidth(), 600);
        }
        else
        {
            EXPECT_EQ(now, old);
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"scope.png"});
            if (c.cancelAt > 0 && c.cancelAt < 1)
            {
                EXPECT_GT(last, c.cancelAt - 0.2) << "stopped before encoding";
            }
        }
    }
}

// A drawing of fifty strokes of forty points each (a second's drag) at
// thirty-six slices: the wedge's content is
// written once and each slice only names it, so the file stays within tens
// of kilobytes; a picture goes in once, at its own size, beside them.
TEST(KaleidoscopeExportVectors, WriteTheWedgeOnce)
{
    using Format = KaleidoscopeExport::Format;
    struct Case
    {
        Format format;
        bool picture;
        const char* imageMark;
    };
    const Case cases[] = {
        {Format::Svg, false, "<image"},
        {Format::Svg, true, "<image"},
        {Format::Pdf, false, "/Subtype /Image"},
        {Format::Pdf, true, "/Subtype /Image"},
    };
    constexpr size_t StrokesBound = 64 * 1024;
    for (const Case& c : cases)
    {
        const std::string type = KaleidoscopeExport::Types()[size_t(c.format)].name.utf8_string();
        SCOPED_TRACE(type + (c.picture ? " with a picture" : ""));
        Drawing drawing(DrawingSize);
        size_t pictureBytes = 0;
        if (c.picture)
        {
            drawing.SetPicture(Photo(DrawingSize));
            // At most the picture's own pixels, even written as text.
            pictureBytes = size_t(DrawingSize) * DrawingSize * 3 * 4 / 3;
        }
        DrawStrokes(drawing, 50, 40);
        KaleidoscopeExport::Options options;
        options.size = 4800;
        options.format = c.format;
        Bytes bytes;
        std::string error;
        ASSERT_EQ(
            KaleidoscopeExport::Encode(drawing, Settings(36, 270), options, nullptr, bytes, error),
            KaleidoscopeExport::Result::Saved);
        EXPECT_LE(bytes.size(), StrokesBound + pictureBytes);
        const std::string text(bytes.begin(), bytes.end());
        size_t images = 0;
        for (size_t at = text.find(c.imageMark); at != std::string::npos;
             at = text.find(c.imageMark, at + 1))
            ++images;
        EXPECT_EQ(images, c.picture ? 1u : 0u);
    }
}

// A drag that left the kaleidoscope's circle and came back is one stroke in
// parts: every type writes it as the parts written as strokes of their own,
// with nothing joining one part to the next (a part of one point is a dot).
TEST(KaleidoscopeExportVectors, LiftedPartsAreNotJoined)
{
    using Format = KaleidoscopeExport::Format;
    using Points = std::vector<Drawing::Point>;
    // In the wedge of 4 slices from straight up: the canvas's top right.
    const ScopeSettings settings = Settings(4, 270);
    const std::vector<Points> parts = {
        {{170, 60}, {200, 60}}, {{240, 60}, {250, 100}, {230, 120}}, {{190, 110}}};
    constexpr float Width = 8;
    constexpr graphics::Argb Color = 0xFFD02020;
    const auto draw = [&](Drawing& d, const Points& points) {
        d.BeginStroke(Width, Color, points[0]);
        for (size_t i = 1; i < points.size(); ++i)
            d.AddPoint(points[i]);
        d.EndStroke();
    };
    Drawing lifted(DrawingSize), apart(DrawingSize), joined(DrawingSize);
    lifted.BeginStroke(Width, Color, parts[0][0]);
    for (size_t p = 0; p < parts.size(); ++p)
        for (size_t i = 0; i < parts[p].size(); ++i)
        {
            if (i > 0)
                lifted.AddPoint(parts[p][i]);
            else if (p > 0)
                lifted.BeginPart(parts[p][i]);
        }
    lifted.EndStroke();
    Points all;
    for (const Points& part : parts)
    {
        draw(apart, part);
        all.insert(all.end(), part.begin(), part.end());
    }
    draw(joined, all);

    constexpr int Size = 600;
    TemporaryFolder folder;
    for (const Format format : {Format::Png, Format::Svg, Format::Pdf})
    {
        SCOPED_TRACE(KaleidoscopeExport::Types()[size_t(format)].name.utf8_string());
        const auto written = [&](const Drawing& drawing) {
            KaleidoscopeExport::Options options;
            options.size = Size;
            options.format = format;
            Bytes bytes;
            std::string error;
            EXPECT_EQ(KaleidoscopeExport::Encode(drawing, settings, options, nullptr, bytes, error),
                      KaleidoscopeExport::Result::Saved)
                << error;
            const wxImage image = ReadBack(bytes, format, Size, false, folder);
            EXPECT_TRUE(image.IsOk() && image.GetWidth() == Size);
            return Premultiplied(image);
        };
        const graphics::Image a = written(lifted);
        ASSERT_EQ(a.Width(), Size);
        // The join would show: the check tells it apart.
        EXPECT_GT(Compare(a, written(joined), 32).share, 0.001);
        const Difference d = Compare(a, written(apart), 2);
        EXPECT_EQ(d.share, 0) << "first different: " << d.first;
    }
}

namespace
{
constexpr graphics::Argb Ink = 0xFF204080;

// A drawing all of one colour inside the circle: a picture of that colour,
// or the whole canvas under one dot of ink.
std::unique_ptr<Drawing> SolidDrawing(bool picture)
{
    auto drawing = std::make_unique<Drawing>(DrawingSize);
    if (picture)
    {
        graphics::Image solid(DrawingSize, DrawingSize);
        graphics::Context(solid).Clear(Ink);
        drawing->SetPicture(std::move(solid));
    }
    else
    {
        drawing->BeginStroke(2.0f * DrawingSize, Ink, {150, 150});
        drawing->EndStroke();
    }
    return drawing;
}

// The pixels inside the view's circle, two pixels clear of its rim, that
// are not the ink's colour within a few levels: what a seam between two
// slices lets through.
struct Seams
{
    long count = 0;
    std::string first;
};

Seams SeamsIn(const wxImage& image)
{
    Seams seams;
    const int size = image.GetWidth();
    const double k = double(size) / DrawingSize;
    const double c = (1 + (DrawingSize - 3) / 2.0) * k, r = (DrawingSize - 3) / 2.0 * k - 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            if (dx * dx + dy * dy > r * r)
                continue;
            const std::uint32_t p = PixelOf(image, x, y);
            if (ChannelDifference(p, Ink) <= 4)
                continue;
            if (seams.count++ == 0)
            {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d), radius %.1f: %08X", x, y,
                              std::hypot(dx, dy), unsigned(p));
                seams.first = text;
            }
        }
    return seams;
}
} // namespace

// Where two copies of the wedge meet, nothing shows but what they hold: on a
// drawing of one colour every pixel inside the circle is that colour, at
// every slice count, on and off the rotations that put an edge on a mirror
// line (200 does at every count), in the pixels and as the vectors'
// renderers draw them.
class KaleidoscopeExportSeams : public ::testing::Test
{
protected:
    struct Case
    {
        KaleidoscopeExport::Format format;
        int size;
        bool picture;
        // The Rotation slider's degrees.
        std::vector<int> rotations;
    };

    static void ExpectNoSeams(const std::vector<Case>& cases, int slices)
    {
        TemporaryFolder folder;
        for (const Case& c : cases)
        {
            const auto drawing = SolidDrawing(c.picture);
            for (const int rotation : c.rotations)
            {
                const std::string type =
                    KaleidoscopeExport::Types()[size_t(c.format)].name.utf8_string();
                SCOPED_TRACE(testing::Message() << type << " at " << c.size << " px, "
                                                << (c.picture ? "a picture, " : "ink, ") << slices
                                                << " slices, rotation " << rotation);
                KaleidoscopeExport::Options options;
                options.size = c.size;
                options.format = c.format;
                Bytes bytes;
                std::string error;
                const ScopeSettings settings = Settings(slices, (rotation + 270) % 360);
                ASSERT_EQ(
                    KaleidoscopeExport::Encode(*drawing, settings, options, nullptr, bytes, error),
                    KaleidoscopeExport::Result::Saved)
                    << error;
                const wxImage image = ReadBack(bytes, c.format, c.size, false, folder);
                ASSERT_TRUE(image.IsOk());
                const Seams seams = SeamsIn(image);
                EXPECT_EQ(seams.count, 0) << "first: " << seams.first;
            }
        }
    }
};

// The pixels are cheap: several rotations, at the view's size and larger.
TEST_F(KaleidoscopeExportSeams, NoneInThePixels)
{
    using Format = KaleidoscopeExport::Format;
    const std::vector<int> rotations = {0, 45, 90, 200, 251, 333};
    for (const int slices : SliceRenderer::SliceCounts)
        ExpectNoSeams({{Format::Png, 300, true, rotations},
                       {Format::Png, 1200, true, rotations},
                       {Format::Png, 1200, false, {200, 251}}},
                      slices);
}

// The renderers of the vectors are not: at each count one rotation on a
// mirror line and one off it, a picture in one format and ink in the other.
TEST_F(KaleidoscopeExportSeams, NoneInTheVectors)
{
    using Format = KaleidoscopeExport::Format;
    for (const int slices : SliceRenderer::SliceCounts)
    {
        const bool picture = slices % 4 == 0;
        ExpectNoSeams({{Format::Svg, 600, picture, {200}},
                       {Format::Svg, 600, !picture, {slices * 7 % 360}},
                       {Format::Pdf, 600, !picture, {270}},
                       {Format::Pdf, 600, picture, {slices * 11 % 360}}},
                      slices);
    }
}

namespace
{
// A picture whose detail only its own pixels hold: diagonal stripes three
// pixels wide, which its copy at the drawing's size cannot show.
graphics::Image Stripes(int size)
{
    graphics::Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.Row(y)[x] = (x + 2 * y) / 3 % 2 ? 0xFFF0D060 : 0xFF303090;
    image.MarkDirty();
    return image;
}

// The picture at the drawing's size, each pixel the nearest of the large
// one's, as an opened picture is made.
graphics::Image Nearest(const graphics::Image& large, int size)
{
    graphics::Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.Row(y)[x] = large.Row(y * large.Height() / size)[x * large.Width() / size];
    image.MarkDirty();
    return image;
}

// The pictures a PDF holds, as pdfimages lists them: one line for each
// time one is drawn, "width height object".
std::vector<std::string> PdfImages(const Bytes& bytes, const TemporaryFolder& folder)
{
    const std::string in = folder.File("images.pdf");
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::string list = folder.File("images.txt");
    std::vector<std::string> images;
    if (std::system(("pdfimages -list '" + in + "' > '" + list + "'").c_str()) != 0)
        return images;
    std::istringstream lines(ReadFile(list));
    std::string line;
    while (std::getline(lines, line))
    {
        // page num type width height color comp bpc enc interp object ...
        std::istringstream fields(line);
        std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
        if (fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >>
                interp >> object &&
            type == "image")
            images.push_back(width + ' ' + height + ' ' + object);
    }
    return images;
}

// The pictures an SVG holds inline, each decoded.
std::vector<wxImage> SvgImages(const Bytes& bytes)
{
    const std::string text(bytes.begin(), bytes.end());
    const std::string mark = "data:image/png;base64,";
    std::vector<wxImage> images;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
    {
        const size_t from = at + mark.size();
        const wxMemoryBuffer png = wxBase64Decode(text.substr(from, text.find('"', from) - from));
        images.push_back(
            Decoded(Bytes(static_cast<const unsigned char*>(png.GetData()),
                          static_cast<const unsigned char*>(png.GetData()) + png.GetDataLen()),
                    wxBITMAP_TYPE_PNG));
    }
    return images;
}
} // namespace

// An opened picture is kept at up to 2400 pixels beside its copy at the
// drawing's size. The vectors hold it once at those pixels, so that drawn
// at 2400 they are as sharp as the pixels exported at that size.
TEST(KaleidoscopeExportVectors, HoldThePictureAtItsOwnPixels)
{
    using Format = KaleidoscopeExport::Format;
    constexpr int Large = 2400;
    Drawing drawing(DrawingSize);
    const graphics::Image stripes = Stripes(Large);
    drawing.SetPicture(Nearest(stripes, DrawingSize), Stripes(Large));
    DrawStrokes(drawing, 6);
    const ScopeSettings settings = Settings(6, 250);
    const graphics::Image pixels = KaleidoscopeExport::Render(drawing, settings, Large, false);
    TemporaryFolder folder;
    for (const Format format : {Format::Svg, Format::Pdf})
    {
        const std::string type = KaleidoscopeExport::Types()[size_t(format)].name.utf8_string();
        SCOPED_TRACE(type);
        KaleidoscopeExport::Options options;
        options.size = Large;
        options.format = format;
        Bytes bytes;
        std::string error;
        ASSERT_EQ(KaleidoscopeExport::Encode(drawing, settings, options, nullptr, bytes, error),
                  KaleidoscopeExport::Result::Saved)
            << error;
        if (format == Format::Svg)
        {
            const std::vector<wxImage> images = SvgImages(bytes);
            ASSERT_EQ(images.size(), 1u);
            ASSERT_TRUE(images[0].IsOk());
            EXPECT_EQ(images[0].GetWidth(), Large);
            EXPECT_EQ(images[0].GetHeight(), Large);
        }
        else
        {
            const std::vector<std::string> images = PdfImages(bytes, folder);
            ASSERT_FALSE(images.empty());
            // However often it is drawn, one picture.
            for (const std::string& image : images)
                EXPECT_EQ(image, images[0]);
            EXPECT_EQ(images[0].substr(0, images[0].rfind(' ')), "2400 2400");
        }
        // Sharp: the stripes where the pixels have them, but for their edges,
        // which the renderers sample otherwise in the turned slices (poppler
        // takes the nearest pixel): measured 2 % of the pixels beyond 64
        // levels for SVG, 9 % for PDF. Drawn from the picture at the
        // drawing's size, the stripes are lost: 34 % and 44 %.
        const wxImage drawn = ReadBack(bytes, format, Large, false, folder);
        ASSERT_TRUE(drawn.IsOk());
        const Difference d = Compare(Premultiplied(drawn), pixels, 64);
        EXPECT_LE(d.share, format == Format::Svg ? 0.025 : 0.15) << "first beyond: " << d.first;
    }
}
