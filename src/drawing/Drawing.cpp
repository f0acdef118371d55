// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/Drawing.h"

#include "graphics/Context.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"
#include "graphics/Pen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

struct Drawing::Connection::Listeners
{
    std::vector<std::pair<int, Listener>> entries;
    int lastId = 0;
};

Drawing::Connection::Connection(std::weak_ptr<Listeners> listeners, int id)
    : m_listeners(std::move(listeners)), m_id(id)
{
}

Drawing::Connection::~Connection()
{
    Disconnect();
}

Drawing::Connection::Connection(Connection&& other) noexcept
    : m_listeners(std::move(other.m_listeners)), m_id(other.m_id)
{
    other.m_listeners.reset();
}

Drawing::Connection& Drawing::Connection::operator=(Connection&& other) noexcept
{
    if (this != &other)
    {
        Disconnect();
        m_listeners = std::move(other.m_listeners);
        m_id = other.m_id;
        other.m_listeners.reset();
    }
    return *this;
}

void Drawing::Connection::Disconnect()
{
    if (const auto listeners = m_listeners.lock())
    {
        auto& entries = listeners->entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](const auto& entry) { return entry.first == m_id; }),
                      entries.end());
    }
    m_listeners.reset();
}

Drawing::Kept::Kept(int scale, int side)
    : scale(scale), base(side, side), layer(side, side), image(side, side)
{
}

Drawing::Drawing(int size) : m_size(size), m_listeners(std::make_shared<Connection::Listeners>())
{
    m_kept.push_back(std::make_unique<Kept>(1, size));
    ClearBase(*m_kept.front());
}

Drawing::~Drawing() = default;

Drawing::Connection Drawing::Listen(Listener listener)
{
    const int id = ++m_listeners->lastId;
    m_listeners->entries.emplace_back(id, std::move(listener));
    return Connection(m_listeners, id);
}

void Drawing::Notify(Change change)
{
    // A listener may connect or disconnect another while it is told.
    const auto entries = m_listeners->entries;
    for (const auto& entry : entries)
        entry.second(change);
}

namespace
{
// The picture stretched to side x side at the top left, nearest pixel, the
// way the toolkit's default rescale picks them (in 16.16 fixed point). In
// bands, so that a large target costs no second copy of itself.
void DrawStretched(graphics::Context& g, const graphics::Image& picture, int side)
{
    constexpr int BandRows = 256;
    const long long xStep = (static_cast<long long>(picture.Width()) << 16) / side;
    const long long yStep = (static_cast<long long>(picture.Height()) << 16) / side;
    std::vector<int> columns(static_cast<size_t>(side));
    for (int x = 0; x < side; ++x)
        columns[size_t(x)] = std::min(picture.Width() - 1, int((x * xStep) >> 16));
    for (int top = 0; top < side; top += BandRows)
    {
        graphics::Image band(side, std::min(BandRows, side - top));
        for (int y = 0; y < band.Height(); ++y)
        {
            const std::uint32_t* from =
                picture.Row(std::min(picture.Height() - 1, int(((top + y) * yStep) >> 16)));
            std::uint32_t* to = band.Row(y);
            for (int x = 0; x < side; ++x)
                to[x] = from[columns[size_t(x)]];
        }
        band.MarkDirty();
        g.DrawImage(band, 0, top);
    }
}
} // namespace

void Drawing::SetBackgroundColor(graphics::Argb color)
{
    m_background = color;
    Clear();
}

void Drawing::DrawBackground(graphics::Context& g, double scale) const
{
    if (m_picture)
    {
        if (scale == 1)
            g.DrawImage(*m_picture, 0, 0);
        else if (m_largePicture && scale > 1)
            DrawStretched(g, *m_largePicture, int(std::lround(m_size * scale)));
        else
            g.DrawImageRect(*m_picture, 0, 0, float(m_size * scale), float(m_size * scale));
    }
    else
    {
        graphics::Path box;
        box.AddRectangle(0, 0, int(std::ceil(m_size * scale)), int(std::ceil(m_size * scale)));
        g.FillPath(box, m_background);
    }
}

void Drawing::ClearBase(Kept& kept) const
{
    graphics::Context g(kept.base);
    // Drawn over nothing, as Render draws it: a stretched picture's edge
    // pixels are partly transparent.
    g.Clear(0);
    DrawBackground(g, kept.scale);
    kept.imageStale = true;
}

void Drawing::ClearBases()
{
    for (const auto& kept : m_kept)
        ClearBase(*kept);
}

void Drawing::ClearStrokes()
{
    if (m_undone && !m_strokes.empty())
        m_strokes.erase(m_strokes.begin(), m_strokes.end() - 1);
    else
    {
        m_strokes.clear();
        for (const auto& kept : m_kept)
            graphics::Context(kept->layer).Clear(0);
    }
}

void Drawing::Clear()
{
    ClearStrokes();
    m_picture.reset();
    m_largePicture.reset();
    ClearBases();
    Notify(Change::Replaced);
}

void Drawing::SetPicture(graphics::Image picture, graphics::Image large)
{
    if (picture.Width() != m_size || picture.Height() != m_size)
    {
        Clear();
        return;
    }
    ClearStrokes();
    m_picture = std::make_unique<graphics::Image>(std::move(picture));
    m_largePicture.reset();
    if (large.Width() > 0 && large.Height() > 0)
        m_largePicture = std::make_unique<graphics::Image>(std::move(large));
    ClearBases();
    Notify(Change::Replaced);
}

const graphics::Image* Drawing::SharpestPicture() const
{
    if (m_picture && m_largePicture &&
        double(m_largePicture->Width()) * m_largePicture->Height() >
            double(m_picture->Width()) * m_picture->Height())
        return m_largePicture.get();
    return m_picture.get();
}

void Drawing::BeginStroke(float width, graphics::Argb color, Point at)
{
    const bool hadStroke = !m_strokes.empty();
    const bool dropHidden = hadStroke && m_undone;
    if (dropHidden)
        m_strokes.pop_back();
    m_undone = false;
    m_strokes.push_back({width, color, {at}, {}});
    for (const auto& kept : m_kept)
    {
        if (hadStroke)
        {
            if (!dropHidden)
                graphics::Context(kept->base).DrawImage(kept->layer, 0, 0);
            graphics::Context(kept->layer).Clear(0);
        }
        DrawSegment(kept->layer, kept->scale, m_size, m_strokes.back(), 0);
        kept->imageStale = true;
    }
    Notify(Change::Ink);
}

bool Drawing::Stroke::StartsPart(size_t i) const
{
    return i == 0 || std::binary_search(partStarts.begin(), partStarts.end(), i);
}

void Drawing::AddPoint(Point to)
{
    if (m_strokes.empty())
        return;
    Stroke& stroke = m_strokes.back();
    stroke.points.push_back(to);
    for (const auto& kept : m_kept)
    {
        DrawSegment(kept->layer, kept->scale, m_size, stroke, stroke.points.size() - 1);
        kept->imageStale = true;
    }
    Notify(Change::Ink);
}

void Drawing::BeginPart(Point at)
{
    if (m_strokes.empty())
        return;
    Stroke& stroke = m_strokes.back();
    stroke.partStarts.push_back(stroke.points.size());
    // The part's first segment is its dot, as a stroke's is.
    AddPoint(at);
}

void Drawing::EndStroke()
{
    Notify(Change::StrokeEnded);
}

void Drawing::Undo()
{
    m_undone = !m_undone;
    for (const auto& kept : m_kept)
        kept->imageStale = true;
    Notify(Change::Replaced);
}

void Drawing::DrawStrokes(Kept& kept) const
{
    graphics::Context(kept.layer).Clear(0);
    if (m_strokes.empty())
        return;
    {
        graphics::Context g(kept.base);
        for (size_t s = 0; s + 1 < m_strokes.size(); ++s)
            DrawStroke(g, kept.base.Width(), kept.base.Height(), kept.scale, m_strokes[s],
                       m_strokes[s].points.size());
    }
    const Stroke& last = m_strokes.back();
    for (size_t i = 0; i < last.points.size(); ++i)
        DrawSegment(kept.layer, kept.scale, m_size, last, i);
    kept.imageStale = true;
}

void Drawing::Replace(std::vector<Stroke> strokes, bool lastStrokeUndone, graphics::Argb background,
                      graphics::Image picture, graphics::Image large)
{
    m_background = background;
    m_picture.reset();
    m_largePicture.reset();
    if (picture.Width() == m_size && picture.Height() == m_size)
    {
        m_picture = std::make_unique<graphics::Image>(std::move(picture));
        if (large.Width() > 0 && large.Height() > 0)
            m_largePicture = std::make_unique<graphics::Image>(std::move(large));
    }
    m_strokes = std::move(strokes);
    m_undone = lastStrokeUndone && !m_strokes.empty();
    for (const auto& kept : m_kept)
    {
        ClearBase(*kept);
        DrawStrokes(*kept);
    }
    Notify(Change::Replaced);
}

const graphics::Image& Drawing::Image() const
{
    return ImageAt(1);
}

const graphics::Image& Drawing::ImageAt(int scale) const
{
    scale = std::max(scale, 1);
    auto found = std::find_if(m_kept.begin(), m_kept.end(),
                              [scale](const auto& kept) { return kept->scale == scale; });
    if (found == m_kept.end())
    {
        // The same steps as the strokes took when they came, so that the
        // kept image goes on exactly as a replay would draw it.
        auto kept = std::make_unique<Kept>(scale, m_size * scale);
        ClearBase(*kept);
        DrawStrokes(*kept);
        m_kept.push_back(std::move(kept));
        found = m_kept.end() - 1;
    }
    Kept& kept = **found;
    if (kept.imageStale)
    {
        // The base is opaque: drawn over, it replaces every pixel.
        graphics::Context g(kept.image);
        g.DrawImage(kept.base, 0, 0);
        if (!m_undone)
            g.DrawImage(kept.layer, 0, 0);
        kept.imageStale = false;
    }
    return kept.image;
}

void Drawing::DrawSegment(graphics::Image& layer, double scale, int size, const Stroke& stroke,
                          size_t i, int left, int top)
{
    graphics::Context g(layer);
    g.SetSmoothing(graphics::Smoothing::HighQuality);
    if (scale != 1 || left != 0 || top != 0)
        g.SetTransform(graphics::Matrix::Scaling(scale, scale) *
                       graphics::Matrix::Translation(-left, -top));

    graphics::Path disc;
    disc.AddEllipse(0, 0, size, size);
    g.SetClip(disc);

    const Point to = stroke.points[i];
    const Point from = stroke.StartsPart(i) ? to : stroke.points[i - 1];
    g.DrawLine(graphics::Pen(stroke.color, stroke.width), from.x, from.y, to.x, to.y);
    // The dot gives every stroke round ends and round joints. The line
    // keeps flat caps: round ones would put two overlapping caps on every
    // joint, their anti-aliased rims adding up, while the dot covers each
    // joint once; and a press that never moves still leaves its mark.
    const float d = stroke.width;
    g.FillEllipse(to.x - d / 2, to.y - d / 2, d, d, stroke.color);
}

void Drawing::DrawStroke(graphics::Context& g, int width, int height, double scale,
                         const Stroke& stroke, size_t points) const
{
    if (points == 0)
        return;
    // The layer covers only the box the stroke reaches, moved by whole
    // pixels, which draws the same pixels: at print sizes a layer the size
    // of the target for every stroke costs many times the strokes.
    float left = stroke.points[0].x, right = left, top = stroke.points[0].y, bottom = top;
    for (size_t i = 1; i < points; ++i)
    {
        left = std::min(left, stroke.points[i].x);
        right = std::max(right, stroke.points[i].x);
        top = std::min(top, stroke.points[i].y);
        bottom = std::max(bottom, stroke.points[i].y);
    }
    // Half the pen and the pixels its smoothed rim touches.
    const double reach = stroke.width / 2.0 + 2;
    const int x0 = std::max(0, int(std::floor((left - reach) * scale)));
    const int y0 = std::max(0, int(std::floor((top - reach) * scale)));
    const int x1 = std::min(width, int(std::ceil((right + reach) * scale)));
    const int y1 = std::min(height, int(std::ceil((bottom + reach) * scale)));
    if (x1 <= x0 || y1 <= y0)
        return;
    graphics::Image layer(x1 - x0, y1 - y0);
    for (size_t i = 0; i < points; ++i)
        DrawSegment(layer, scale, m_size, stroke, i, x0, y0);
    g.DrawImage(layer, x0, y0);
}

size_t Drawing::VisibleStrokeCount() const
{
    return m_undone && !m_strokes.empty() ? m_strokes.size() - 1 : m_strokes.size();
}

void Drawing::Render(graphics::Image& target, double scale) const
{
    Render(target, scale, VisibleStrokeCount());
}

void Drawing::Render(graphics::Image& target, double scale, size_t strokes, size_t points) const
{
    graphics::Context g(target);
    DrawBackground(g, scale);
    const size_t visible = VisibleStrokeCount();
    if (strokes >= visible)
    {
        strokes = visible;
        points = 0;
    }
    for (size_t s = 0; s < strokes + (points > 0 ? 1 : 0); ++s)
    {
        const Stroke& stroke = m_strokes[s];
        DrawStroke(g, target.Width(), target.Height(), scale, stroke,
                   s < strokes ? stroke.points.size() : std::min(points, stroke.points.size()));
    }
}
