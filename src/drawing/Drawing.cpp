// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/Drawing.h"

#include "graphics/Context.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"
#include "graphics/Pen.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

Drawing::Drawing(int size)
    : m_size(size), m_base(size, size), m_layer(size, size), m_image(size, size),
      m_listeners(std::make_shared<Connection::Listeners>())
{
    ClearBase();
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

void Drawing::SetBackgroundColor(graphics::Argb color)
{
    m_background = color;
    Clear();
}

void Drawing::ClearBase()
{
    graphics::Context g(m_base);
    if (m_picture)
        g.DrawImage(*m_picture, 0, 0);
    else
        g.Clear(m_background);
    m_imageStale = true;
}

void Drawing::ClearStrokes()
{
    if (m_undone && !m_strokes.empty())
        m_strokes.erase(m_strokes.begin(), m_strokes.end() - 1);
    else
    {
        m_strokes.clear();
        graphics::Context(m_layer).Clear(0);
    }
}

void Drawing::Clear()
{
    ClearStrokes();
    m_picture.reset();
    ClearBase();
    Notify(Change::Replaced);
}

void Drawing::SetPicture(graphics::Image picture)
{
    if (picture.Width() != m_size || picture.Height() != m_size)
    {
        Clear();
        return;
    }
    ClearStrokes();
    m_picture = std::make_unique<graphics::Image>(std::move(picture));
    ClearBase();
    Notify(Change::Replaced);
}

void Drawing::BeginStroke(float width, graphics::Argb color, Point at)
{
    if (!m_strokes.empty())
    {
        if (m_undone)
            m_strokes.pop_back();
        else
            graphics::Context(m_base).DrawImage(m_layer, 0, 0);
        graphics::Context(m_layer).Clear(0);
    }
    m_undone = false;
    m_strokes.push_back({width, color, {at}});
    DrawSegment(m_layer, 1, m_size, m_strokes.back(), 0);
    m_modified = true;
    m_imageStale = true;
    Notify(Change::Ink);
}

void Drawing::AddPoint(Point to)
{
    if (m_strokes.empty())
        return;
    Stroke& stroke = m_strokes.back();
    stroke.points.push_back(to);
    DrawSegment(m_layer, 1, m_size, stroke, stroke.points.size() - 1);
    m_modified = true;
    m_imageStale = true;
    Notify(Change::Ink);
}

void Drawing::EndStroke()
{
    Notify(Change::StrokeEnded);
}

void Drawing::Undo()
{
    m_undone = !m_undone;
    m_imageStale = true;
    Notify(Change::Replaced);
}

const graphics::Image& Drawing::Image() const
{
    if (m_imageStale)
    {
        // The base is opaque: drawn over, it replaces every pixel.
        graphics::Context g(m_image);
        g.DrawImage(m_base, 0, 0);
        if (!m_undone)
            g.DrawImage(m_layer, 0, 0);
        m_imageStale = false;
    }
    return m_image;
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
    const Point from = i == 0 ? to : stroke.points[i - 1];
    g.DrawLine(graphics::Pen(stroke.color, stroke.width), from.x, from.y, to.x, to.y);
    // The dot gives every stroke round ends and round joints. The line
    // keeps flat caps: round ones would put two overlapping caps on every
    // joint, their anti-aliased rims adding up, while the dot covers each
    // joint once; and a press that never moves still leaves its mark.
    const float d = stroke.width;
    g.FillEllipse(to.x - d / 2, to.y - d / 2, d, d, stroke.color);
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
    if (m_picture)
    {
        if (scale == 1)
            g.DrawImage(*m_picture, 0, 0);
        else
            g.DrawImageRect(*m_picture, 0, 0, float(m_size * scale), float(m_size * scale));
    }
    else
    {
        graphics::Path box;
        box.AddRectangle(0, 0, int(std::ceil(m_size * scale)), int(std::ceil(m_size * scale)));
        g.FillPath(box, m_background);
    }
    const size_t visible = VisibleStrokeCount();
    if (strokes >= visible)
    {
        strokes = visible;
        points = 0;
    }
    for (size_t s = 0; s < strokes + (points > 0 ? 1 : 0); ++s)
    {
        const Stroke& stroke = m_strokes[s];
        const size_t count =
            s < strokes ? stroke.points.size() : std::min(points, stroke.points.size());
        if (count == 0)
            continue;
        // The layer covers only the box the stroke reaches, moved by whole
        // pixels, which draws the same pixels: at print sizes a layer the
        // size of the target for every stroke costs many times the strokes.
        float left = stroke.points[0].x, right = left, top = stroke.points[0].y, bottom = top;
        for (size_t i = 1; i < count; ++i)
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
        const int x1 = std::min(target.Width(), int(std::ceil((right + reach) * scale)));
        const int y1 = std::min(target.Height(), int(std::ceil((bottom + reach) * scale)));
        if (x1 <= x0 || y1 <= y0)
            continue;
        graphics::Image layer(x1 - x0, y1 - y0);
        for (size_t i = 0; i < count; ++i)
            DrawSegment(layer, scale, m_size, stroke, i, x0, y0);
        g.DrawImage(layer, x0, y0);
    }
}
