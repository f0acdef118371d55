// Makes the program's built-in pictures: the about picture (32 x 32, 25
// colours), the splash picture (344 x 240, 59 colours) and the application
// icon (16 x 16 and 32 x 32). Each is a kaleidoscope drawn by our own slice
// renderer over a drawing of circles and strokes, scaled down and reduced to
// its fixed number of colours, and written as XPM source into src/resources/.
//
// Not part of the build or the tests. To run it (it needs a display):
//   cmake --build build --target make_pictures
//   xvfb-run -a build/make_pictures src/resources
// then rebuild and commit the changed .xpm files.

#include "scope/SliceRenderer.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

constexpr int SourceSize = 300;

struct Rgb
{
    double r, g, b;
};

unsigned Pack(int r, int g, int b)
{
    return (unsigned(r) << 16) | (unsigned(g) << 8) | unsigned(b);
}

// A small fixed generator, so that every run makes the same pictures.
class Random
{
public:
    explicit Random(unsigned seed) : m_state(seed) {}
    double Next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return double((m_state >> 8) & 0xFFFF) / 65535.0;
    }
    double Between(double a, double b) { return a + (b - a) * Next(); }

private:
    unsigned m_state;
};

const wxColour Palette[] = {
    {24, 64, 140},   {46, 110, 190},  {90, 160, 220},  {160, 205, 240}, {20, 110, 90},
    {60, 160, 100},  {130, 200, 130}, {200, 235, 200}, {90, 100, 110},  {150, 160, 170},
    {205, 210, 215}, {255, 255, 255}, {30, 150, 170},  {110, 190, 200},
};

// The drawing the wedge is cut from: translucent discs and curved strokes in
// blues, greens, greys and white.
wxBitmap MakeSource(unsigned seed)
{
    wxBitmap bitmap(SourceSize, SourceSize, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    wxGraphicsContext* g = wxGraphicsContext::Create(dc);
    g->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    Random random(seed);
    const int paletteSize = int(sizeof Palette / sizeof Palette[0]);
    for (int i = 0; i < 26; ++i)
    {
        const wxColour& c = Palette[int(random.Next() * paletteSize) % paletteSize];
        const double x = random.Between(20, 280), y = random.Between(10, 160);
        const double r = random.Between(6, 34);
        g->SetPen(wxPen(wxColour(c.Red() / 2, c.Green() / 2, c.Blue() / 2), 1));
        g->SetBrush(wxBrush(wxColour(c.Red(), c.Green(), c.Blue(), 200)));
        g->DrawEllipse(x - r, y - r, 2 * r, 2 * r);
    }
    for (int i = 0; i < 10; ++i)
    {
        const wxColour& c = Palette[int(random.Next() * paletteSize) % paletteSize];
        wxGraphicsPath path = g->CreatePath();
        path.MoveToPoint(random.Between(100, 200), random.Between(0, 150));
        path.AddCurveToPoint(random.Between(0, 300), random.Between(0, 150), random.Between(0, 300),
                             random.Between(0, 150), random.Between(100, 200),
                             random.Between(0, 150));
        g->SetPen(wxPen(c, int(random.Between(2, 7))));
        g->StrokePath(path);
    }
    delete g;
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxImage Kaleidoscope(unsigned seed, int slices, int startAngle)
{
    const wxBitmap source = MakeSource(seed);
    wxBitmap scope(SourceSize, SourceSize, 24);
    SliceRenderer renderer;
    renderer.Render(source, &scope, slices, startAngle);
    return scope.ConvertToImage();
}

// Share of the pixel (x, y) inside the circle, found by sampling it 4 x 4.
double Coverage(int x, int y, double cx, double cy, double radius)
{
    int inside = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            const double px = x + (i + 0.5) / 4, py = y + (j + 0.5) / 4;
            if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius)
                ++inside;
        }
    return inside / 16.0;
}

Rgb Mix(const Rgb& a, const Rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb At(const wxImage& image, int x, int y)
{
    return {double(image.GetRed(x, y)), double(image.GetGreen(x, y)), double(image.GetBlue(x, y))};
}

// A picture in floating point, reduced later to its palette.
struct Picture
{
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    std::vector<bool> fixed; // keeps its colour exactly (frames, flat areas)
    std::vector<bool> transparent;

    Picture(int w, int h, Rgb fill)
        : width(w), height(h), pixels(size_t(w) * h, fill), fixed(size_t(w) * h, false),
          transparent(size_t(w) * h, false)
    {
    }
    Rgb& operator()(int x, int y) { return pixels[size_t(y) * width + x]; }
    void Fix(int x, int y, Rgb c)
    {
        (*this)(x, y) = c;
        fixed[size_t(y) * width + x] = true;
    }
};

// Lays a kaleidoscope, scaled to the given diameter, into the picture as a
// disc centred at (cx, cy), with a thin ring round it.
void PlaceMedallion(Picture& picture, const wxImage& scope, double cx, double cy, int diameter,
                    const Rgb& ring)
{
    const wxImage small = scope.Scale(diameter, diameter, wxIMAGE_QUALITY_HIGH);
    const double radius = diameter / 2.0;
    const int left = int(std::floor(cx - radius)), top = int(std::floor(cy - radius));
    for (int y = std::max(0, top - 2); y < std::min(picture.height, top + diameter + 2); ++y)
        for (int x = std::max(0, left - 2); x < std::min(picture.width, left + diameter + 2); ++x)
        {
            const int sx = std::clamp(x - left, 0, diameter - 1);
            const int sy = std::clamp(y - top, 0, diameter - 1);
            const double inner = Coverage(x, y, cx, cy, radius - 1);
            const double outer = Coverage(x, y, cx, cy, radius + 1);
            Rgb& p = picture(x, y);
            p = Mix(p, ring, outer);
            p = Mix(p, At(small, sx, sy), inner);
        }
}

// Reduces the picture to exactly `count` colours: the fixed pixels keep their
// own, the rest are clustered (k-means) into the remaining entries. Returns
// the index of each pixel's colour in the palette written to `palette`.
std::vector<int> Reduce(const Picture& picture, int count, std::vector<unsigned>& palette)
{
    std::vector<unsigned> fixedColors;
    std::vector<Rgb> free;
    for (size_t i = 0; i < picture.pixels.size(); ++i)
    {
        if (picture.transparent[i])
            continue;
        const Rgb& p = picture.pixels[i];
        if (picture.fixed[i])
        {
            const unsigned c = Pack(int(p.r), int(p.g), int(p.b));
            if (std::find(fixedColors.begin(), fixedColors.end(), c) == fixedColors.end())
                fixedColors.push_back(c);
        }
        else
            free.push_back(p);
    }

    for (int k = count - int(fixedColors.size()); k <= count * 2; ++k)
    {
        // Farthest-point start, then a fixed number of k-means rounds.
        std::vector<Rgb> centres{free[0]};
        auto distance = [](const Rgb& a, const Rgb& b) {
            return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                   (a.b - b.b) * (a.b - b.b);
        };
        while (int(centres.size()) < k)
        {
            size_t best = 0;
            double bestDistance = -1;
            for (size_t i = 0; i < free.size(); ++i)
            {
                double d = 1e18;
                for (const Rgb& c : centres)
                    d = std::min(d, distance(free[i], c));
                if (d > bestDistance)
                {
                    bestDistance = d;
                    best = i;
                }
            }
            centres.push_back(free[best]);
        }
        auto nearest = [&](const Rgb& p) {
            int best = 0;
            for (int c = 1; c < k; ++c)
                if (distance(p, centres[c]) < distance(p, centres[best]))
                    best = c;
            return best;
        };
        for (int round = 0; round < 30; ++round)
        {
            std::vector<Rgb> sums(k, Rgb{0, 0, 0});
            std::vector<int> counts(k, 0);
            for (const Rgb& p : free)
            {
                const int c = nearest(p);
                sums[c].r += p.r;
                sums[c].g += p.g;
                sums[c].b += p.b;
                ++counts[c];
            }
            for (int c = 0; c < k; ++c)
                if (counts[c])
                    centres[c] = {sums[c].r / counts[c], sums[c].g / counts[c],
                                  sums[c].b / counts[c]};
        }

        palette = fixedColors;
        std::map<unsigned, int> indexOf;
        for (size_t i = 0; i < palette.size(); ++i)
            indexOf[palette[i]] = int(i);
        std::vector<int> indices(picture.pixels.size(), -1);
        for (size_t i = 0; i < picture.pixels.size(); ++i)
        {
            if (picture.transparent[i])
                continue;
            Rgb p = picture.pixels[i];
            if (!picture.fixed[i])
                p = centres[nearest(p)];
            const unsigned c =
                Pack(int(std::lround(p.r)), int(std::lround(p.g)), int(std::lround(p.b)));
            auto found = indexOf.find(c);
            if (found == indexOf.end())
            {
                found = indexOf.emplace(c, int(palette.size())).first;
                palette.push_back(c);
            }
            indices[i] = found->second;
        }
        if (int(palette.size()) == count)
            return indices;
        if (int(palette.size()) > count)
            break;
    }
    throw std::runtime_error("cannot reduce to " + std::to_string(count) + " colours");
}

void WriteXpm(const std::string& path, const std::string& name, const Picture& picture, int count)
{
    std::vector<unsigned> palette;
    const std::vector<int> indices = Reduce(picture, count, palette);
    const bool hasTransparent = std::find(picture.transparent.begin(), picture.transparent.end(),
                                          true) != picture.transparent.end();
    static const std::string Keys = ".+@#$%&*=-;:>,<1234567890qwertyuipasdfghjklzxcvbnmMNBVCZ"
                                    "ASDFGHJKLPIUYTREWQ!~^/()_[]{}|`'";
    if (palette.size() + 1 > Keys.size())
        throw std::runtime_error("too many colours for one character per pixel");

    std::ofstream out(path);
    out << "/* XPM */\n";
    out << "// Made by tools/make_pictures.cpp; run it again rather than editing by hand.\n";
    out << "const char* const " << name << "[] = {\n";
    out << "\"" << picture.width << " " << picture.height << " "
        << palette.size() + (hasTransparent ? 1 : 0) << " 1\",\n";
    if (hasTransparent)
        out << "\"  c None\",\n";
    for (size_t i = 0; i < palette.size(); ++i)
    {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06X", palette[i]);
        out << "\"" << Keys[i] << " c " << colour << "\",\n";
    }
    for (int y = 0; y < picture.height; ++y)
    {
        out << "\"";
        for (int x = 0; x < picture.width; ++x)
        {
            const int index = indices[size_t(y) * picture.width + x];
            out << (index < 0 ? ' ' : Keys[size_t(index)]);
        }
        out << "\"" << (y + 1 < picture.height ? "," : "") << "\n";
    }
    out << "};\n";
    std::printf("%s: %dx%d, %zu colours\n", path.c_str(), picture.width, picture.height,
                palette.size());
}

const Rgb FrameGrey{136, 136, 136};
const Rgb SplashGrey{222, 222, 222};
const Rgb PaleBlue{226, 234, 242};

// 32 x 32: a kaleidoscope disc inside a one-pixel grey frame, made symmetric
// about both centre lines by averaging each pixel with its three mirror images.
void MakeAbout(const std::string& folder)
{
    const wxImage scope = Kaleidoscope(7, 8, 270);
    Picture full(32, 32, PaleBlue);
    PlaceMedallion(full, scope, 16, 16, 30, Rgb{150, 160, 170});
    Picture about(32, 32, PaleBlue);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const Rgb a = full(x, y), b = full(31 - x, y), c = full(x, 31 - y),
                      d = full(31 - x, 31 - y);
            about(x, y) = {(a.r + b.r + c.r + d.r) / 4, (a.g + b.g + c.g + d.g) / 4,
                           (a.b + b.b + c.b + d.b) / 4};
        }
    for (int i = 0; i < 32; ++i)
    {
        about.Fix(i, 0, FrameGrey);
        about.Fix(i, 31, FrameGrey);
        about.Fix(0, i, FrameGrey);
        about.Fix(31, i, FrameGrey);
    }
    // Clustering is done on the symmetric picture, and equal inputs map to
    // equal outputs, so the symmetry survives the reduction.
    WriteXpm(folder + "/about.xpm", "about_xpm", about, 25);
}

// 344 x 240: half a kaleidoscope at each side of a flat grey field that
// matches the splash's own background, so the controls sit on it seamlessly.
void MakeSplash(const std::string& folder)
{
    Picture splash(344, 240, SplashGrey);
    PlaceMedallion(splash, Kaleidoscope(11, 12, 270), 0, 120, 156, Rgb{120, 130, 145});
    PlaceMedallion(splash, Kaleidoscope(23, 16, 270), 344, 120, 156, Rgb{120, 130, 145});
    // Thin blue rules above the name and below the Close button.
    for (int x = 96; x < 248; ++x)
    {
        const double t = std::sin(M_PI * (x - 96) / 152.0);
        splash(x, 36) = Mix(SplashGrey, Rgb{46, 110, 190}, t);
        splash(x, 206) = Mix(SplashGrey, Rgb{60, 160, 100}, t);
    }
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 344; ++x)
        {
            if (x == 0 || y == 0 || x == 343 || y == 239)
                splash.Fix(x, y, FrameGrey);
            else if (x >= 82 && x < 266 && y >= 40 && y < 200)
                splash.Fix(x, y, SplashGrey);
        }
    WriteXpm(folder + "/splash.xpm", "splash_xpm", splash, 59);
}

// The icon: a round kaleidoscope with transparent corners.
void MakeIcon(const std::string& folder, int size)
{
    const wxImage scope = Kaleidoscope(7, 8, 270);
    Picture icon(size, size, Rgb{255, 255, 255});
    PlaceMedallion(icon, scope, size / 2.0, size / 2.0, size - 2, Rgb{24, 64, 140});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (Coverage(x, y, size / 2.0, size / 2.0, size / 2.0) < 0.5)
                icon.transparent[size_t(y) * size + x] = true;
    WriteXpm(folder + "/app_icon_" + std::to_string(size) + ".xpm",
             "app_icon_" + std::to_string(size) + "_xpm", icon, size == 16 ? 16 : 32);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "src/resources";
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "make_pictures needs a display (run it under xvfb-run)\n");
        return 1;
    }
    int status = 0;
    try
    {
        MakeAbout(folder);
        MakeSplash(folder);
        MakeIcon(folder, 16);
        MakeIcon(folder, 32);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "make_pictures: %s\n", e.what());
        status = 1;
    }
    wxEntryCleanup();
    return status;
}
