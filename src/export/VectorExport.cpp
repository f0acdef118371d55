// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/VectorExport.h"

#include "drawing/Drawing.h"
#include "export/RasterEncoders.h"
#include "graphics/Matrix.h"
#include "kaleidoscope/KaleidoscopeLayout.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace export_vectors
{
namespace
{
constexpr double Pi = 3.14159265358979323846;
// A PDF page's pixel, as CSS and SVG count them: 96 to the inch.
constexpr double PointsPerPixel = 0.75;

// A figure made of straight lines and cubic curves, written out as SVG or
// PDF path data.
struct Segment
{
    char op; // M, L, C or Z
    double v[6];
};
using Outline = std::vector<Segment>;

void MoveTo(Outline& o, double x, double y)
{
    o.push_back({'M', {x, y}});
}

void LineTo(Outline& o, double x, double y)
{
    o.push_back({'L', {x, y}});
}

void Close(Outline& o)
{
    o.push_back({'Z', {}});
}

// The arc of the circle from one angle to another (radians, clockwise on a
// y-down page), as curves of at most a quarter turn; the pen is at its start.
void ArcTo(Outline& o, double cx, double cy, double r, double from, double to)
{
    const int pieces = std::max(1, int(std::ceil(std::fabs(to - from) / (Pi / 2) - 1e-9)));
    const double step = (to - from) / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i)
    {
        const double a = from + i * step, b = a + step;
        const double x0 = cx + r * std::cos(a), y0 = cy + r * std::sin(a);
        const double x3 = cx + r * std::cos(b), y3 = cy + r * std::sin(b);
        o.push_back({'C',
                     {x0 - k * r * std::sin(a), y0 + k * r * std::cos(a), x3 + k * r * std::sin(b),
                      y3 - k * r * std::cos(b), x3, y3}});
    }
}

void AddCircle(Outline& o, double cx, double cy, double r)
{
    MoveTo(o, cx + r, cy);
    ArcTo(o, cx, cy, r, 0, 2 * Pi);
    Close(o);
}

// A number as short as it can be written to the given decimals: a
// thousandth of a unit for points, finer for the factors of a turn, whose
// error grows with the distance from the centre.
std::string Num(double v, int decimals = 3)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    return s;
}

std::string SvgPath(const Outline& o)
{
    std::string d;
    for (const Segment& s : o)
    {
        if (!d.empty())
            d += ' ';
        d += s.op;
        const int n = s.op == 'C' ? 6 : s.op == 'Z' ? 0 : 2;
        for (int i = 0; i < n; ++i)
            d += (i ? " " : "") + Num(s.v[i]);
    }
    return d;
}

std::string PdfPath(const Outline& o)
{
    std::string d;
    for (const Segment& s : o)
    {
        const int n = s.op == 'C' ? 6 : s.op == 'Z' ? 0 : 2;
        for (int i = 0; i < n; ++i)
            d += Num(s.v[i]) + ' ';
        d += s.op == 'M' ? "m\n" : s.op == 'L' ? "l\n" : s.op == 'C' ? "c\n" : "h\n";
    }
    return d;
}

std::string MatrixValues(const graphics::Matrix& m, const char* separator)
{
    return Num(m.xx, 7) + separator + Num(m.yx, 7) + separator + Num(m.xy, 7) + separator +
           Num(m.yy, 7) + separator + Num(m.x0, 4) + separator + Num(m.y0, 4);
}

// What both kinds of document are made of, in the canvas's units.
struct Scene
{
    double units;
    // Where the wedge goes, in the order drawn, the mirrors included.
    std::vector<graphics::Matrix> placements;
    Outline wedge;
    // The view's circle, outside which the border or nothing lies.
    Outline circle;
    Outline border;
};

Scene SceneOf(const Drawing& drawing, const ScopeSettings& settings, int size)
{
    Scene scene;
    const double d = drawing.Size();
    scene.units = d;
    // In the canvas's own units: the export's size is only the page's.
    const KaleidoscopeLayout layout(settings.sliceCount, settings.startAngle, drawing.Size(),
                                    drawing.Size());
    scene.placements = layout.Placements();

    // Each wedge reaches a pixel and a half of the export past its edges,
    // as far from the centre as on the rim. Renderers smooth each clip's
    // edge on their own and lay the wedge's content through it layer by
    // layer: two neighbours that each half cover a pixel of their seam let
    // the white under them, and the background under each stroke, through
    // as a hairline. Overlapping so, whichever is laid last covers every
    // pixel of the seam whole; mirrored neighbours hold the same content at
    // their seam, so the overlap changes nothing else. The edges stay
    // parallel to the wedge's, so its tip lies a little behind the centre.
    const double reach = 1.5 * d / size;
    const double sweep = 2 * Pi / settings.sliceCount;
    const double start = settings.startAngle * Pi / 180;
    const double end = start + sweep;
    const double middle = start + sweep / 2;
    const double back = reach / std::sin(sweep / 2);
    const double c = d / 2;
    const double tipX = c - back * std::cos(middle), tipY = c - back * std::sin(middle);
    // Where an edge from the tip meets the circle a little past the rim,
    // as an angle about the centre.
    const double rim = c + reach;
    const auto meets = [&](double angle) {
        const double along = back * std::cos(angle - middle);
        const double t = along + std::sqrt(along * along - back * back + rim * rim);
        return std::atan2(tipY + t * std::sin(angle) - c, tipX + t * std::cos(angle) - c);
    };
    double from = meets(start), to = meets(end);
    while (to < from)
        to += 2 * Pi;
    MoveTo(scene.wedge, tipX, tipY);
    LineTo(scene.wedge, c + rim * std::cos(from), c + rim * std::sin(from));
    ArcTo(scene.wedge, c, c, rim, from, to);
    Close(scene.wedge);

    const ViewCircle circle = layout.Circle();
    AddCircle(scene.circle, circle.cx, circle.cy, circle.r);
    MoveTo(scene.border, -1, -1);
    LineTo(scene.border, d + 1, -1);
    LineTo(scene.border, d + 1, d + 1);
    LineTo(scene.border, -1, d + 1);
    Close(scene.border);
    scene.border.insert(scene.border.end(), scene.circle.begin(), scene.circle.end());
    return scene;
}

std::vector<const Drawing::Stroke*> VisibleStrokes(const Drawing& drawing)
{
    std::vector<const Drawing::Stroke*> strokes;
    const auto& all = drawing.Strokes();
    for (size_t i = 0; i < drawing.VisibleStrokeCount(); ++i)
        if (!all[i].points.empty())
            strokes.push_back(&all[i]);
    return strokes;
}

// A stroke as the canvas draws it: the points of each of its parts joined
// by lines with a dot of its width on each, every part a figure of its own
// so that nothing joins one to the next. A part with every point on one spot
// is the dot alone.
struct StrokeFigures
{
    Outline lines, dots;
};

StrokeFigures FiguresOf(const Drawing::Stroke& stroke)
{
    StrokeFigures figures;
    const auto& p = stroke.points;
    for (size_t start = 0, end = 0; start < p.size(); start = end)
    {
        end = start + 1;
        bool dot = true;
        for (; end < p.size() && !stroke.StartsPart(end); ++end)
            dot = dot && p[end].x == p[start].x && p[end].y == p[start].y;
        if (dot)
        {
            AddCircle(figures.dots, p[start].x, p[start].y, stroke.width / 2.0);
            continue;
        }
        MoveTo(figures.lines, p[start].x, p[start].y);
        for (size_t i = start + 1; i < end; ++i)
            LineTo(figures.lines, p[i].x, p[i].y);
    }
    return figures;
}

std::string HexColor(graphics::Argb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(c & 0xFFFFFF));
    return text;
}

std::string Base64(const std::vector<unsigned char>& data)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3)
    {
        const unsigned b0 = data[i];
        const unsigned b1 = i + 1 < data.size() ? data[i + 1] : 0;
        const unsigned b2 = i + 2 < data.size() ? data[i + 2] : 0;
        out += digits[b0 >> 2];
        out += digits[((b0 & 3) << 4) | (b1 >> 4)];
        out += i + 1 < data.size() ? digits[((b1 & 15) << 2) | (b2 >> 6)] : '=';
        out += i + 2 < data.size() ? digits[b2 & 63] : '=';
    }
    return out;
}

std::string RgbValues(graphics::Argb c)
{
    return Num(((c >> 16) & 0xFF) / 255.0) + ' ' + Num(((c >> 8) & 0xFF) / 255.0) + ' ' +
           Num((c & 0xFF) / 255.0);
}

bool Deflate(const std::string& in, std::string& out)
{
    uLongf length = compressBound(uLong(in.size()));
    out.resize(length);
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &length,
                  reinterpret_cast<const Bytef*>(in.data()), uLong(in.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return false;
    out.resize(length);
    return true;
}
} // namespace

bool Svg(const Drawing& drawing, const ScopeSettings& settings, int size, bool transparentOutside,
         const Progress& progress, std::vector<unsigned char>& bytes, std::string& error)
{
    const Scene scene = SceneOf(drawing, settings, size);
    const std::string d = Num(scene.units);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
                      std::to_string(size) + "\" height=\"" + std::to_string(size) +
                      "\" viewBox=\"0 0 " + d + ' ' + d + "\">\n<defs>\n";
    svg += "<clipPath id=\"wedge\"><path d=\"" + SvgPath(scene.wedge) + "\"/></clipPath>\n";
    if (transparentOutside)
        svg += "<clipPath id=\"circle\"><path d=\"" + SvgPath(scene.circle) + "\"/></clipPath>\n";
    // Laid as one picture through the clip: a renderer may otherwise lay
    // the group's children one by one through the smoothed edge of the clip,
    // and the background under each stroke would show along every seam.
    svg += "<g id=\"slice\" clip-path=\"url(#wedge)\" style=\"isolation:isolate\">\n";
    if (const graphics::Image* picture = drawing.SharpestPicture())
    {
        std::vector<unsigned char> png;
        if (!export_encoders::Png(
                *picture, true, [](double) { return true; }, png, error))
            return false;
        svg += "<image width=\"" + d + "\" height=\"" + d +
               "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64," + Base64(png) +
               "\"/>\n";
    }
    else
        svg += "<rect width=\"" + d + "\" height=\"" + d + "\" fill=\"" +
               HexColor(drawing.GetBackgroundColor()) + "\"/>\n";
    if (!progress(0.5))
        return false;
    svg += "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const Drawing::Stroke* stroke : VisibleStrokes(drawing))
    {
        const unsigned alpha = stroke->color >> 24;
        const std::string opacity = Num(alpha / 255.0);
        const StrokeFigures figures = FiguresOf(*stroke);
        if (!figures.dots.empty())
            svg += "<path d=\"" + SvgPath(figures.dots) + "\" fill=\"" + HexColor(stroke->color) +
                   '"' + (alpha < 255 ? " fill-opacity=\"" + opacity + '"' : "") + "/>\n";
        if (!figures.lines.empty())
            svg += "<path d=\"" + SvgPath(figures.lines) + "\" stroke=\"" +
                   HexColor(stroke->color) + "\" stroke-width=\"" + Num(stroke->width) + '"' +
                   (alpha < 255 ? " stroke-opacity=\"" + opacity + '"' : "") + "/>\n";
    }
    svg += "</g>\n</g>\n</defs>\n";
    svg += transparentOutside ? "<g clip-path=\"url(#circle)\">\n" : "<g>\n";
    svg += "<rect width=\"" + d + "\" height=\"" + d + "\" fill=\"#FFFFFF\"/>\n";
    for (const graphics::Matrix& place : scene.placements)
        svg +=
            "<use xlink:href=\"#slice\" transform=\"matrix(" + MatrixValues(place, " ") + ")\"/>\n";
    svg += "</g>\n";
    if (!transparentOutside)
        svg += "<path fill-rule=\"evenodd\" fill=\"" + HexColor(settings.borderColor) + "\" d=\"" +
               SvgPath(scene.border) + "\"/>\n";
    svg += "</svg>\n";
    if (!progress(1))
        return false;
    bytes.assign(svg.begin(), svg.end());
    return true;
}

bool Pdf(const Drawing& drawing, const ScopeSettings& settings, int size, bool transparentOutside,
         const Progress& progress, std::vector<unsigned char>& bytes, std::string& error)
{
    const Scene scene = SceneOf(drawing, settings, size);
    const std::string d = Num(scene.units);
    const double page = size * PointsPerPixel;
    const graphics::Image* picture = drawing.SharpestPicture();

    // The wedge: clipped, its background, its strokes.
    std::string slice;
    if (picture)
        slice += "q " + d + " 0 0 -" + d + " 0 " + d + " cm /P Do Q\n";
    else
        slice += RgbValues(drawing.GetBackgroundColor()) + " rg 0 0 " + d + ' ' + d + " re f\n";
    slice += "1 J 1 j\n";
    // One graphics state for each stroke opacity there is.
    std::map<unsigned, std::string> opacities;
    for (const Drawing::Stroke* stroke : VisibleStrokes(drawing))
    {
        const unsigned alpha = stroke->color >> 24;
        std::string state;
        if (alpha < 255)
        {
            auto found = opacities.find(alpha);
            if (found == opacities.end())
                found = opacities.emplace(alpha, "a" + std::to_string(opacities.size())).first;
            state = '/' + found->second + " gs ";
        }
        slice += "q " + state;
        const StrokeFigures figures = FiguresOf(*stroke);
        if (!figures.dots.empty())
            slice += RgbValues(stroke->color) + " rg\n" + PdfPath(figures.dots) + "f\n";
        if (!figures.lines.empty())
            slice += RgbValues(stroke->color) + " RG " + Num(stroke->width) + " w\n" +
                     PdfPath(figures.lines) + "S\n";
        slice += "Q\n";
    }
    if (!progress(0.5))
        return false;

    // The page, in the canvas's units with y down, as the slices are laid.
    std::string content = "q " + Num(page / scene.units) + " 0 0 " + Num(-page / scene.units) +
                          " 0 " + Num(page) + " cm\n";
    if (transparentOutside)
        content += "q\n" + PdfPath(scene.circle) + "W n\n";
    content += "1 1 1 rg 0 0 " + d + ' ' + d + " re f\n";
    for (const graphics::Matrix& place : scene.placements)
        content += "q " + MatrixValues(place, " ") + " cm /W gs /S Do Q\n";
    if (transparentOutside)
        content += "Q\n";
    else
        content += RgbValues(settings.borderColor) + " rg\n" + PdfPath(scene.border) + "f*\n";
    content += "Q\n";

    std::string sliceDeflated, contentDeflated, pictureDeflated;
    if (picture)
    {
        // Each row as its difference from the one above (PNG's Up filter,
        // which PDF readers undo): a photo compresses far better so.
        std::string rgb;
        rgb.reserve(size_t(picture->Width() * 3 + 1) * size_t(picture->Height()));
        for (int y = 0; y < picture->Height(); ++y)
        {
            rgb += char(2);
            for (int x = 0; x < picture->Width(); ++x)
            {
                const std::uint32_t p = picture->Row(y)[x];
                const std::uint32_t above = y > 0 ? picture->Row(y - 1)[x] : 0;
                for (int shift : {16, 8, 0})
                    rgb += char(((p >> shift) - (above >> shift)) & 0xFF);
            }
        }
        if (!Deflate(rgb, pictureDeflated))
        {
            error = "PDF: the picture could not be compressed";
            return false;
        }
    }
    if (!Deflate(slice, sliceDeflated) || !Deflate(content, contentDeflated))
    {
        error = "PDF: the page could not be compressed";
        return false;
    }

    std::string states;
    for (const auto& [alpha, name] : opacities)
        states +=
            '/' + name + " << /CA " + Num(alpha / 255.0) + " /ca " + Num(alpha / 255.0) + " >> ";
    const std::string pageSize = Num(page);
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pageSize + ' ' + pageSize +
            "] /Resources << /XObject << /S 5 0 R >> /ExtGState << /W 7 0 R >> >> /Contents 4 0 R "
            ">>",
        "<< /Length " + std::to_string(contentDeflated.size()) +
            " /Filter /FlateDecode >>\nstream\n" + contentDeflated + "\nendstream",
        // A group: the wedge's content laid as one picture through the mask.
        "<< /Type /XObject /Subtype /Form /Group << /S /Transparency >> /BBox [0 0 " + d + ' ' + d +
            "] /Resources << " + (picture ? "/XObject << /P 8 0 R >> " : "") + "/ExtGState << " +
            states + ">> >> /Length " + std::to_string(sliceDeflated.size()) +
            " /Filter /FlateDecode >>\nstream\n" + sliceDeflated + "\nendstream",
    };
    // The wedge as a soft mask rather than a clip: a renderer lays what a
    // clip holds layer by layer through its smoothed edge, which lets the
    // background under each stroke through along the seams; a masked group
    // is laid once.
    const std::string wedge = "1 g\n" + PdfPath(scene.wedge) + "f\n";
    objects.push_back("<< /Type /XObject /Subtype /Form /Group << /S /Transparency /CS /DeviceGray "
                      ">> /BBox [-" +
                      d + " -" + d + ' ' + Num(2 * scene.units) + ' ' + Num(2 * scene.units) +
                      "] /Length " + std::to_string(wedge.size()) + " >>\nstream\n" + wedge +
                      "\nendstream");
    objects.push_back("<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G 6 0 R >> >>");
    if (picture)
        objects.push_back("<< /Type /XObject /Subtype /Image /Width " +
                          std::to_string(picture->Width()) + " /Height " +
                          std::to_string(picture->Height()) +
                          " /ColorSpace /DeviceRGB /BitsPerComponent 8 /DecodeParms << "
                          "/Predictor 12 /Colors 3 /Columns " +
                          std::to_string(picture->Width()) + " >> /Length " +
                          std::to_string(pictureDeflated.size()) +
                          " /Filter /FlateDecode >>\nstream\n" + pictureDeflated + "\nendstream");

    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets)
    {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    if (!progress(1))
        return false;
    bytes.assign(pdf.begin(), pdf.end());
    return true;
}
} // namespace export_vectors
