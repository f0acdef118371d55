// SPDX-License-Identifier: GPL-3.0-or-later

// A table of drawings and what the canvas and the kaleidoscope show for each,
// recorded as a hash of the pixels: the drawing code may be rearranged at
// will, but none of these pictures may change by a single level.
//
// When a case fails, run the test with MANDORO_GOLDEN_DUMP=<folder> to have
// every picture written there as PNG and the table's lines printed with the
// hashes found, ready to paste where a change of the pictures is meant.

#include "TestSupport.h"

#include "app/KaleidoscopeUpdater.h"
#include "canvas/Canvas.h"
#include "drawing/BackgroundPicture.h"
#include "drawing/Document.h"
#include "drawing/Drawing.h"
#include "files/PictureFile.h"
#include "graphics/Argb.h"
#include "graphics/Image.h"
#include "kaleidoscope/Scope.h"
#include "kaleidoscope/SliceRenderer.h"
#include "render/CanvasRasters.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int Size = 300;

struct Stroke
{
    float width;
    graphics::Argb color;
    // In canvas pixels; a single point is a click.
    std::vector<wxPoint> points;
};

enum class Undo
{
    None,
    Hidden,     // Undo once: the last stroke hidden
    Shown,      // Undo twice: the last stroke back
    ThenStroke, // Undo, then the strokes in `after`
};

struct Case
{
    const char* name;
    int slices;
    // A Rotation slider value, 0 to 359.
    int rotation;
    std::vector<Stroke> strokes;
    Undo undo = Undo::None;
    std::vector<Stroke> after = {};
    graphics::Argb background = 0xFFFFFFFF;
    graphics::Argb border = graphics::BorderGrey;
    bool picture = false;
    // FNV-1a of the RGB bytes, row by row: the canvas image, the
    // kaleidoscope image, the kaleidoscope as shown (border over it) and the
    // canvas as shown on screen (veil, wedge and border).
    std::uint64_t canvas = 0, kaleidoscope = 0, scopeView = 0, canvasView = 0;
};

constexpr graphics::Argb Red = 0xFFFF0000;
constexpr graphics::Argb Blue = 0xFF0000FF;
constexpr graphics::Argb Green = 0xFF00A000;
constexpr graphics::Argb Black = 0xFF000000;
constexpr graphics::Argb Orange = 0xFFFF8000;

// A stroke across the top of the circle, where the wedge at rotation 0 lies.
const Stroke Across{2, Red, {{60, 80}, {100, 70}, {150, 60}, {200, 70}, {240, 80}}};
// A wide zigzag down from the centre through every quarter.
const Stroke Zigzag{
    12, Blue, {{150, 150}, {200, 110}, {230, 180}, {150, 240}, {80, 190}, {100, 100}, {150, 40}}};
// Thin, steep and leaving the disc: clipped at its rim.
const Stroke Outward{1, Green, {{150, 150}, {160, 100}, {175, 30}, {190, -20}}};
// A click: a dot of the pen width.
const Stroke Dot{20, Orange, {{170, 60}}};
const Stroke Spiral{5,
                    Black,
                    {{150, 150},
                     {170, 140},
                     {175, 160},
                     {150, 180},
                     {120, 150},
                     {150, 110},
                     {200, 130},
                     {210, 190}}};

std::vector<Case> Cases()
{
    std::vector<Case> cases = {
        {"empty", 16, 0, {}},
        {"one_stroke", 16, 0, {Across}},
        {"several_strokes", 12, 0, {Across, Zigzag, Outward, Dot}},
        {"undo_hidden", 12, 0, {Across, Zigzag}, Undo::Hidden},
        {"undo_shown", 12, 0, {Across, Zigzag}, Undo::Shown},
        {"undo_then_stroke", 12, 0, {Across, Zigzag}, Undo::ThenStroke, {Dot}},
        {"background_colour", 8, 30, {Zigzag, Dot}, Undo::None, {}, 0xFFFFE0A0},
        {"border_colour", 8, 30, {Zigzag, Dot}, Undo::None, {}, 0xFFFFFFFF, 0xFF008080},
        {"black_border_on_black", 10, 200, {Zigzag}, Undo::None, {}, Black, Black},
        {"picture", 16, 0, {}, Undo::None, {}, 0xFFFFFFFF, graphics::BorderGrey, true},
        {"picture_strokes_undone",
         6,
         45,
         {Spiral, Across},
         Undo::Hidden,
         {},
         0xFFFFFFFF,
         graphics::BorderGrey,
         true},
        {"picture_on_colour", 20, 300, {Dot}, Undo::None, {}, 0xFF203040, 0xFFFFFFFF, true},
    };
    // Every slice count, each at a rotation of its own: on a seam, half
    // way, the wrap past 359 and odd angles.
    const int rotations[] = {0, 1, 89, 90, 135, 179, 180, 271, 300, 359, 7};
    int i = 0;
    for (int slices : SliceRenderer::SliceCounts)
    {
        cases.push_back({"", slices, rotations[i], {Zigzag, Spiral, Outward}});
        cases.push_back({"",
                         slices,
                         (rotations[i] + 173) % 360,
                         {Across, Dot},
                         Undo::Hidden,
                         {},
                         0xFFFFFFFF,
                         graphics::BorderGrey,
                         true});
        ++i;
    }
    return cases;
}

// The table: one line per case in the order of Cases().
const std::uint64_t Expected[][4] = {
    {0x518cdb74acdefe35ull, 0x518cdb74acdefe35ull, 0xc31dcd6b20b2b6c6ull,
     0xc9746ec42480887cull}, // empty
    {0xd7e41d55c1128391ull, 0xe23509d43664b51dull, 0xa9317b6b2cc723eeull,
     0xa258e6d76081e32aull}, // one_stroke
    {0xa33869b31b4b4b8dull, 0x0f5c6a3e8980e661ull, 0xf41c800d364d4873ull,
     0x15ead75cb712b86cull}, // several_strokes
    {0xd7e41d55c1128391ull, 0x5f1644fa359513b9ull, 0xa71364e27d8ec2b6ull,
     0x8bb2f2a272d2a5f9ull}, // undo_hidden
    {0xffa8a9af0055dc19ull, 0x3394a1427e342eedull, 0xf8b35e69df1cf0d2ull,
     0x927c69396e2b8b3full}, // undo_shown
    {0x2e43fbdcb714d520ull, 0xa88c5d3b7f2a7fb9ull, 0xdbe08609113e747eull,
     0x20bb3146399f61dcull}, // undo_then_stroke
    {0x47e6c8a2a6c35a44ull, 0xbafc38788e5b10d1ull, 0xc912a6c3875e74bcull,
     0xf7b3cd048c0c3beaull}, // background_colour
    {0xaf65f23342f6316eull, 0xfcaeeff982bbd3adull, 0xb917f14bbbcfda8eull,
     0xe3d8b17c3e581643ull}, // border_colour
    {0x1746b84b2dc4b6a2ull, 0x9e4c4c52ab092da9ull, 0xd263268ecfaac873ull,
     0x964e0e049486070cull}, // black_border_on_black
    {0x01ed9d94a365d09dull, 0xa2b82fd9e2a37d5dull, 0x22bd4c47946851cdull,
     0xa2e2b82988520759ull}, // picture
    {0x82bd4737c83aa441ull, 0x06f2a99ee6a5c747ull, 0xe4d9e17f93cc3faeull,
     0xd14eefdbad570200ull}, // picture_strokes_undone
    {0xbb1af268f79b2894ull, 0xa3940c73fceb9c3dull, 0x42b6822c9911daa8ull,
     0x94026b91cc5fe5f1ull}, // picture_on_colour
    {0x771af45d0657e8e7ull, 0x18b59a0fa546ffc1ull, 0x2962418a3406e075ull,
     0xff120517255aa16full}, // 4_slices_at_0
    {0xdd37db4350e7e1f6ull, 0x9d90c2e69b2cba59ull, 0xbc814c904437dc4aull,
     0x0af25377ce6d044bull}, // 4_slices_at_173_picture
    {0x771af45d0657e8e7ull, 0x7d6b2a37d4c36521ull, 0xfdb99e3a9c8c6f6eull,
     0x632bd4058405240full}, // 6_slices_at_1
    {0xdd37db4350e7e1f6ull, 0x09bcf01d9c798eaeull, 0xa466f8995f26531aull,
     0xff9b4643e8a3a8eaull}, // 6_slices_at_174_picture
    {0x771af45d0657e8e7ull, 0x08bb843eb46dcf4dull, 0x156f9d7e6f6ba72aull,
     0xd5184de118e556aeull}, // 8_slices_at_89
    {0xdd37db4350e7e1f6ull, 0x07f45ed12694946dull, 0xbe7a6c1460df5b45ull,
     0xf0b6ec3bea5cef5dull}, // 8_slices_at_262_picture
    {0x771af45d0657e8e7ull, 0xed1f52457388058full, 0x797fdd509aa3a480ull,
     0x2da461dd9a7b6fefull}, // 10_slices_at_90
    {0xdd37db4350e7e1f6ull, 0xbc421ca05f3bbb19ull, 0x40f6e5cbaa973ea3ull,
     0x14ac837deadb4711ull}, // 10_slices_at_263_picture
    {0x771af45d0657e8e7ull, 0xf4da0e474ba800edull, 0x931049ac91c23b9aull,
     0xd7bb574bfdcdff52ull}, // 12_slices_at_135
    {0xdd37db4350e7e1f6ull, 0x07d4d9ec19f73159ull, 0x50997e05a4aee63full,
     0xbe88414536b79ebbull}, // 12_slices_at_308_picture
    {0x771af45d0657e8e7ull, 0x50c21d96d639d7e5ull, 0x500057f2af6395baull,
     0x1ef099fccb5914d4ull}, // 16_slices_at_179
    {0xdd37db4350e7e1f6ull, 0xb3835412d771b641ull, 0x622472290ffb3ebbull,
     0xf8c92bcce12a9ef2ull}, // 16_slices_at_352_picture
    {0x771af45d0657e8e7ull, 0x28f8c90ef11cca28ull, 0xf06f8a4cbf0d2c5full,
     0xbe40d95619b2a3baull}, // 18_slices_at_180
    {0xdd37db4350e7e1f6ull, 0x477a0455b3fa2fdeull, 0x05f02ced250ec120ull,
     0x6b75ae6e488d9620ull}, // 18_slices_at_353_picture
    {0x771af45d0657e8e7ull, 0x3db478166f4e4505ull, 0xfd08afc8ee81157eull,
     0xeb551e07d9cabc30ull}, // 20_slices_at_271
    {0xdd37db4350e7e1f6ull, 0x7e7cb20179c96b69ull, 0x08c64626cbde2931ull,
     0xdc125f690124aebdull}, // 20_slices_at_84_picture
    {0x771af45d0657e8e7ull, 0x02b1f206bbc52795ull, 0xb3e2224beb3cb752ull,
     0xd50ee4b7ca4485b0ull}, // 24_slices_at_300
    {0xdd37db4350e7e1f6ull, 0xd53751530945e421ull, 0x7920289db6d84918ull,
     0xb1400d63b7bdb866ull}, // 24_slices_at_113_picture
    {0x771af45d0657e8e7ull, 0x72d8f1ccf8fcff5full, 0xc1a94871f1d28620ull,
     0x15db69b6815a49b0ull}, // 30_slices_at_359
    {0xdd37db4350e7e1f6ull, 0x94c4532b3f2d957dull, 0x4e64b482c6afb94aull,
     0x0089c48dcf851a83ull}, // 30_slices_at_172_picture
    {0x771af45d0657e8e7ull, 0x0077265db200f0b5ull, 0x8c529a1ccec90ddfull,
     0xe3861a9d74a08187ull}, // 36_slices_at_7
    {0xdd37db4350e7e1f6ull, 0x4f2771e97ca575adull, 0xda6defd7a5db91e5ull,
     0x7151422757f1316bull}, // 36_slices_at_180_picture
};

std::string NameOf(const Case& c)
{
    if (*c.name)
        return c.name;
    return std::to_string(c.slices) + "_slices_at_" + std::to_string(c.rotation) +
           (c.picture ? "_picture" : "");
}

// FNV-1a over the red, green and blue bytes; the pictures are all opaque.
std::uint64_t Hash(const wxImage& image)
{
    std::uint64_t h = 14695981039346656037ull;
    const unsigned char* p = image.GetData();
    const size_t n = size_t(image.GetWidth()) * image.GetHeight() * 3;
    for (size_t i = 0; i < n; ++i)
    {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

::testing::AssertionResult Opaque(const wxImage& image)
{
    if (!image.HasAlpha())
        return ::testing::AssertionSuccess();
    const unsigned char* a = image.GetAlpha();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        if (a[i] != 255)
            return ::testing::AssertionFailure()
                   << "pixel " << i % image.GetWidth() << "," << i / image.GetWidth()
                   << " has alpha " << int(a[i]);
    return ::testing::AssertionSuccess();
}

// The mouse events the toolkit delivers for a stroke, sent straight to the
// canvas: real moves through the X server may be merged by the toolkit, and
// the pictures would then depend on the timing.
void SendMouse(wxWindow* window, wxEventType type, wxPoint p, bool leftDown)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.SetPosition(p);
    event.m_leftDown = leftDown;
    window->ProcessWindowEvent(event);
}

void Draw(Document& document, Canvas* canvas, const Stroke& stroke)
{
    document.SetPenWidth(stroke.width);
    document.SetPenColor(stroke.color);
    SendMouse(canvas, wxEVT_LEFT_DOWN, stroke.points.front(), true);
    for (size_t i = 1; i < stroke.points.size(); ++i)
        SendMouse(canvas, wxEVT_MOTION, stroke.points[i], true);
    SendMouse(canvas, wxEVT_LEFT_UP, stroke.points.back(), false);
}

// A picture wider than high, with colours in every corner and a
// half-transparent band, saved as PNG and opened as the program opens it.
wxBitmap OpenedPicture(const test::TempDir& dir)
{
    wxImage image(160, 100);
    image.SetAlpha();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
        {
            image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / 159),
                         static_cast<unsigned char>(y * 255 / 99),
                         static_cast<unsigned char>((x * 7 + y * 13) % 256));
            image.SetAlpha(x, y, y >= 40 && y < 60 ? 128 : 255);
        }
    const std::string path = dir.File("picture.png");
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
    return PictureFile::Load(path, wxSize(Size, Size));
}

class GoldenDrawingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Golden drawings");
        m_canvas = new Canvas(m_frame, wxID_ANY, m_document, m_rasters, wxDefaultPosition,
                              wxSize(Size, Size), wxNO_BORDER);
        m_scope = new Scope(m_frame, wxID_ANY, m_document, wxDefaultPosition, wxSize(Size, Size),
                            wxNO_BORDER);
        m_updater = std::make_unique<KaleidoscopeUpdater>(m_document, m_rasters, *m_scope);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_canvas, 0, wxALL, 2);
        row->Add(m_scope, 0, wxALL, 2);
        m_frame->SetSizerAndFit(row);
        m_frame->Show();
        ASSERT_TRUE(test::WaitFor([this] { return m_canvas->IsShownOnScreen(); }));
    }

    void TearDown() override
    {
        m_updater.reset();
        m_frame->Destroy();
        test::Pump(10);
    }

    // Draws the case on the canvas and the kaleidoscope as the main window's
    // commands would.
    void Make(const Case& c)
    {
        m_drawing.SetBackgroundColor(c.background);
        m_drawing.Clear();
        if (c.picture)
        {
            const wxBitmap picture = OpenedPicture(m_dir);
            ASSERT_TRUE(picture.IsOk());
            m_drawing.SetPicture(
                BackgroundPicture(picture.ConvertToImage(), m_drawing.GetBackgroundColor(), Size));
        }
        m_document.SetBorderColor(c.border);
        m_document.SetSliceCount(c.slices);
        for (const Stroke& s : c.strokes)
            Draw(m_document, m_canvas, s);
        if (c.undo != Undo::None)
            m_drawing.Undo();
        if (c.undo == Undo::Shown)
            m_drawing.Undo();
        for (const Stroke& s : c.after)
            Draw(m_document, m_canvas, s);
        ASSERT_TRUE(test::WaitFor([this] { return !m_updater->IsUpdatePending(); }));
        m_document.SetRotation(c.rotation);
    }

    Document m_document{Size};
    Drawing& m_drawing = m_document.GetDrawing();
    CanvasRasters m_rasters{m_drawing};
    wxFrame* m_frame = nullptr;
    Canvas* m_canvas = nullptr;
    Scope* m_scope = nullptr;
    std::unique_ptr<KaleidoscopeUpdater> m_updater;
    test::TempDir m_dir;
};

} // namespace

TEST_F(GoldenDrawingsTest, EveryDrawingLooksAsRecorded)
{
    const std::vector<Case> cases = Cases();
    const size_t recorded = sizeof(Expected) / sizeof(Expected[0]);
    EXPECT_EQ(recorded, cases.size()) << "one line of hashes per case";
    const char* dump = std::getenv("MANDORO_GOLDEN_DUMP");
    std::string table;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        const std::string name = NameOf(c);
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(Make(c));

        wxBitmap view(Size, Size, -1);
        m_scope->RenderTo(view);
        m_canvas->Refresh();
        const wxImage pictures[] = {graphics::ToWxImage(m_rasters.Image()),
                                    graphics::ToWxImage(m_scope->GetImage()), test::ImageOf(view),
                                    test::Screenshot(m_canvas)};
        const char* what[] = {"canvas image", "kaleidoscope image", "kaleidoscope view",
                              "canvas view"};
        std::uint64_t found[4];
        for (int k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(what[k]);
            ASSERT_EQ(pictures[k].GetWidth(), Size);
            ASSERT_EQ(pictures[k].GetHeight(), Size);
            EXPECT_TRUE(Opaque(pictures[k]));
            found[k] = Hash(pictures[k]);
            EXPECT_EQ(found[k], i < recorded ? Expected[i][k] : 0)
                << std::hex << "found 0x" << found[k];
            if (dump)
                pictures[k].SaveFile(std::string(dump) + "/" + name + "-" + std::to_string(k) +
                                         ".png",
                                     wxBITMAP_TYPE_PNG);
        }
        char line[160];
        std::snprintf(line, sizeof line,
                      "{0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64
                      "ull, 0x%016" PRIx64 "ull}, // %s\n",
                      found[0], found[1], found[2], found[3], name.c_str());
        table += line;
    }
    if (dump)
        std::fprintf(stderr, "%s", table.c_str());
}
