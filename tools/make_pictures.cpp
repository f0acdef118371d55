// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the program's built-in pictures: the about picture (32 x 32, 25
// colours), the splash picture (344 x 240, 59 colours) and the application
// icon (16 x 16 and 32 x 32), each also at twice the size for screens scaled to
// 200 % (the icon at 64 x 64). Each is a kaleidoscope drawn by our own slice
// renderer over a drawing of circles and strokes, scaled down and reduced to
// its fixed number of colours, and written as XPM source into src/resources/.
// The double-size pictures are drawn anew at that size, not pixel-doubled.
//
// The built-in pictures are remade by hand:
//   cmake --build build --target make_pictures
//   build/make_pictures src/resources
// then rebuild and commit the changed .xpm files.
//
// With --icons FOLDER NAME it writes the desktop icon instead, as PNG files
// FOLDER/NxN/apps/NAME.png at the sizes a desktop's icon theme looks for; the
// build runs it so. It draws on pictures in memory alone and needs no
// display, so a package builds on a machine without one.

#include "graphics/Context.h"
#include "graphics/Image.h"
#include "graphics/Pen.h"
#include "kaleidoscope/SliceRenderer.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>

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

struct Color
{
    int red, green, blue;
};

const Color Palette[] = {
    {24, 64, 140},   {46, 110, 190},  {90, 160, 220},  {160, 205, 240}, {20, 110, 90},
    {60, 160, 100},  {130, 200, 130}, {200, 235, 200}, {90, 100, 110},  {150, 160, 170},
    {205, 210, 215}, {255, 255, 255}, {30, 150, 170},  {110, 190, 200},
};

graphics::Argb ArgbOf(int r, int g, int b, int alpha = 0xFF)
{
    return (graphics::Argb(alpha) << 24) | Pack(r, g, b);
}

// The drawing the wedge is cut from: translucent discs and curved strokes in
// blues, greens, greys and white.
graphics::Image MakeSource(unsigned seed)
{
    graphics::Image source(SourceSize, SourceSize);
    graphics::Context g(source);
    g.Clear(ArgbOf(255, 255, 255));
    g.SetSmoothing(graphics::Smoothing::HighQuality);
    Random random(seed);
    const int paletteSize = int(sizeof Palette / sizeof Palette[0]);
    for (int i = 0; i < 26; ++i)
    {
        const Color& c = Palette[int(random.Next() * paletteSize) % paletteSize];
        const double x = random.Between(20, 280), y = random.Between(10, 160);
        const double r = random.Between(6, 34);
        const graphics::Pen outline(ArgbOf(c.red / 2, c.green / 2, c.blue / 2), 1);
        g.DrawEllipse(x - r, y - r, 2 * r, 2 * r, ArgbOf(c.red, c.green, c.blue, 200), outline);
    }
    for (int i = 0; i < 10; ++i)
    {
        const Color& c = Palette[int(random.Next() * paletteSize) % paletteSize];
        // The numbers are taken in the order the pictures were first made
        // with (a point's y before its x, the end before the control
        // points), so that the pictures stay the same.
        const double y0 = random.Between(0, 150), x0 = random.Between(100, 200);
        const double y3 = random.Between(0, 150), x3 = random.Between(100, 200);
        const double y2 = random.Between(0, 150), x2 = random.Between(0, 300);
        const double y1 = random.Between(0, 150), x1 = random.Between(0, 300);
        const graphics::Pen pen(ArgbOf(c.red, c.green, c.blue), float(int(random.Between(2, 7))));
        g.DrawCurve(pen, x0, y0, x1, y1, x2, y2, x3, y3);
    }
    return source;
}

wxImage Kaleidoscope(unsigned seed, int slices, int startAngle)
{
    const graphics::Image source = MakeSource(seed);
    graphics::Image scope(SourceSize, SourceSize);
    SliceRenderer().Render(source, ScopeSettings(slices, startAngle), scope);
    return graphics::ToWxImage(scope);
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
// disc centred at (cx, cy), with a ring `ring` pixels either side of its edge.
void PlaceMedallion(Picture& picture, const wxImage& scope, double cx, double cy, int diameter,
                    const Rgb& ring, int ringWidth = 1)
{
    const wxImage small = scope.Scale(diameter, diameter, wxIMAGE_QUALITY_HIGH);
    const double radius = diameter / 2.0;
    const int left = int(std::floor(cx - radius)), top = int(std::floor(cy - radius));
    const int margin = ringWidth + 1;
    for (int y = std::max(0, top - margin); y < std::min(picture.height, top + diameter + margin);
         ++y)
        for (int x = std::max(0, left - margin);
             x < std::min(picture.width, left + diameter + margin); ++x)
        {
            const int sx = std::clamp(x - left, 0, diameter - 1);
            const int sy = std::clamp(y - top, 0, diameter - 1);
            const double inner = Coverage(x, y, cx, cy, radius - ringWidth);
            const double outer = Coverage(x, y, cx, cy, radius + ringWidth);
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
    out << "// SPDX-License-Identifier: GPL-3.0-or-later\n";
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

// The file and array name of a picture at a scale: "about", "about_2x".
std::string ScaledName(const std::string& name, int scale)
{
    return scale == 1 ? name : name + "_" + std::to_string(scale) + "x";
}

// 32 x 32 times `scale`: a kaleidoscope disc inside a one-pixel grey frame,
// made symmetric about both centre lines by averaging each pixel with its
// three mirror images.
void MakeAbout(const std::string& folder, int scale)
{
    const int size = 32 * scale;
    const wxImage scope = Kaleidoscope(7, 8, 270);
    Picture full(size, size, PaleBlue);
    PlaceMedallion(full, scope, size / 2.0, size / 2.0, 30 * scale, Rgb{150, 160, 170}, scale);
    Picture about(size, size, PaleBlue);
    const int last = size - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const Rgb a = full(x, y), b = full(last - x, y), c = full(x, last - y),
                      d = full(last - x, last - y);
            about(x, y) = {(a.r + b.r + c.r + d.r) / 4, (a.g + b.g + c.g + d.g) / 4,
                           (a.b + b.b + c.b + d.b) / 4};
        }
    for (int i = 0; i < size; ++i)
        for (int edge = 0; edge < scale; ++edge)
        {
            about.Fix(i, edge, FrameGrey);
            about.Fix(i, last - edge, FrameGrey);
            about.Fix(edge, i, FrameGrey);
            about.Fix(last - edge, i, FrameGrey);
        }
    // Clustering is done on the symmetric picture, and equal inputs map to
    // equal outputs, so the symmetry survives the reduction.
    const std::string name = ScaledName("about", scale);
    WriteXpm(folder + "/" + name + ".xpm", name + "_xpm", about, 25);
}

// 344 x 240 times `scale`: half a kaleidoscope at each side of a flat grey
// field that matches the splash's own background, so the controls sit on it
// seamlessly.
void MakeSplash(const std::string& folder, int scale)
{
    const int width = 344 * scale, height = 240 * scale;
    Picture splash(width, height, SplashGrey);
    PlaceMedallion(splash, Kaleidoscope(11, 12, 270), 0, height / 2.0, 156 * scale,
                   Rgb{120, 130, 145}, scale);
    PlaceMedallion(splash, Kaleidoscope(23, 16, 270), width, height / 2.0, 156 * scale,
                   Rgb{120, 130, 145}, scale);
    // Thin blue rules above the name and below the Close button.
    for (int x = 96 * scale; x < 248 * scale; ++x)
    {
        const double t = std::sin(M_PI * (double(x) / scale - 96) / 152.0);
        for (int row = 0; row < scale; ++row)
        {
            splash(x, 36 * scale + row) = Mix(SplashGrey, Rgb{46, 110, 190}, t);
            splash(x, 206 * scale + row) = Mix(SplashGrey, Rgb{60, 160, 100}, t);
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // In the picture's own 344 x 240 units.
            const int ux = x / scale, uy = y / scale;
            if (ux == 0 || uy == 0 || ux == 343 || uy == 239)
                splash.Fix(x, y, FrameGrey);
            else if (ux >= 82 && ux < 266 && uy >= 40 && uy < 200)
                splash.Fix(x, y, SplashGrey);
        }
    const std::string name = ScaledName("splash", scale);
    WriteXpm(folder + "/" + name + ".xpm", name + "_xpm", splash, 59);
}

// The icon: a round kaleidoscope with a dark ring, its corners outside the
// circle left transparent. The ring grows with the icon so that it stays
// visible at the large sizes.
Picture IconPicture(int size)
{
    const wxImage scope = Kaleidoscope(7, 8, 270);
    Picture icon(size, size, Rgb{255, 255, 255});
    PlaceMedallion(icon, scope, size / 2.0, size / 2.0, size - 2 * std::max(1, size / 32),
                   Rgb{24, 64, 140}, std::max(1, size / 32));
    return icon;
}

// The built-in icon: transparent where less than half the pixel is inside.
void MakeIcon(const std::string& folder, int size)
{
    Picture icon = IconPicture(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (Coverage(x, y, size / 2.0, size / 2.0, size / 2.0) < 0.5)
                icon.transparent[size_t(y) * size + x] = true;
    WriteXpm(folder + "/app_icon_" + std::to_string(size) + ".xpm",
             "app_icon_" + std::to_string(size) + "_xpm", icon, size <= 16 ? 16 : 32);
}

// The desktop icon: in full colour, its round edge smoothed through alpha.
void WriteIconPng(const std::string& path, int size)
{
    Picture icon = IconPicture(size);
    wxImage image(size, size);
    image.InitAlpha();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const Rgb& p = icon(x, y);
            image.SetRGB(x, y, (unsigned char)std::lround(p.r), (unsigned char)std::lround(p.g),
                         (unsigned char)std::lround(p.b));
            const double alpha = Coverage(x, y, size / 2.0, size / 2.0, size / 2.0);
            image.SetAlpha(x, y, (unsigned char)std::lround(alpha * 255));
        }
    if (!image.SaveFile(path, wxBITMAP_TYPE_PNG))
        throw std::runtime_error("cannot write " + path);
}

// The sizes a desktop's hicolor theme looks for.
const int IconThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

void MakeThemeIcons(const std::string& folder, const std::string& name)
{
    for (const int size : IconThemeSizes)
    {
        const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
        const std::string dir = folder + "/" + dimensions + "/apps";
        if (!wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
            throw std::runtime_error("cannot make " + dir);
        WriteIconPng(dir + "/" + name + ".png", size);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool icons = argc > 1 && std::string(argv[1]) == "--icons";
    if (icons && argc != 4)
    {
        std::fprintf(stderr, "usage: make_pictures [FOLDER] | --icons FOLDER NAME\n");
        return 2;
    }
    const std::string folder = icons ? argv[2] : argc > 1 ? argv[1] : "src/resources";
    wxImage::AddHandler(new wxPNGHandler);
    int status = 0;
    try
    {
        if (icons)
            MakeThemeIcons(folder, argv[3]);
        else
        {
            for (const int scale : {1, 2})
            {
                MakeAbout(folder, scale);
                MakeSplash(folder, scale);
            }
            MakeIcon(folder, 16);
            MakeIcon(folder, 32);
            MakeIcon(folder, 64);
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "make_pictures: %s\n", e.what());
        status = 1;
    }
    return status;
}
