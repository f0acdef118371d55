// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/Drawing.h"

#include <algorithm>
#include <utility>
#include <vector>

// Keeps the strokes, background and one-step undo as data, and tells listeners after each change.
// Mutators update the members first and call Notify last, so a listener reads the finished state.
// The listener list is shared: the drawing owns it and each Connection holds it weakly, so either
// may go first. The revision and clear counters let caches see what became stale.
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
        // The listener held until now is taken off first; once m_id is overwritten, nothing could
        // find its entry again.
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

Drawing::Drawing(int size) : m_size(size), m_listeners(std::make_shared<Connection::Listeners>()) {}

Drawing::~Drawing() = default;

Drawing::Connection Drawing::Listen(Listener listener) const
{
    const int id = ++m_listeners->lastId;
    m_listeners->entries.emplace_back(id, std::move(listener));
    return Connection(m_listeners, id);
}

void Drawing::Notify(Change change)
{
    // The end of a stroke alters nothing visible, so images made at this revision stay valid. The
    // count rises before the listeners run, so they read the new one.
    if (change != Change::StrokeEnded)
        ++m_revision;
    // A listener may connect or disconnect another while it is told.
    const auto entries = m_listeners->entries;
    // Walking the copy means a listener added during the round first hears the next change, while
    // one removed during it is still told of this one.
    for (const auto& entry : entries)
        entry.second(change);
}

void Drawing::SetBackgroundColor(graphics::Argb color)
{
    m_background = color;
    Clear();
}

void Drawing::ClearStrokes()
{
    // With strokes A, B and a hidden C, only C is left and stays hidden, so VisibleStrokeCount
    // gives 0.
    if (m_undone && !m_strokes.empty())
        m_strokes.erase(m_strokes.begin(), m_strokes.end() - 1);
    else
        m_strokes.clear();
    ++m_clears;
}

void Drawing::Clear()
{
    ClearStrokes();
    m_picture.reset();
    m_largePicture.reset();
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
    Notify(Change::Replaced);
}

const graphics::Image* Drawing::SharpestPicture() const
{
    // The products are taken as doubles because an int would overflow: 50000 x 50000 is above
    // 2147483647. On a tie the canvas-sized picture wins.
    if (m_picture && m_largePicture &&
        double(m_largePicture->Width()) * m_largePicture->Height() >
            double(m_picture->Width()) * m_picture->Height())
        return m_largePicture.get();
    return m_picture.get();
}

void Drawing::BeginStroke(float width, graphics::Argb color, Point at)
{
    // A new stroke ends the chance of a redo: A and a hidden B become A and the new stroke.
    if (!m_strokes.empty() && m_undone)
        m_strokes.pop_back();
    m_undone = false;
    m_strokes.push_back({width, color, {at}, {}});
    ++m_strokesBegun;
    Notify(Change::Ink);
}

bool Drawing::Stroke::StartsPart(size_t i) const
{
    // The binary search needs partStarts in rising order. BeginPart keeps it so, since each part
    // adds a point before the next index is taken.
    return i == 0 || std::binary_search(partStarts.begin(), partStarts.end(), i);
}

void Drawing::AddPoint(Point to)
{
    if (m_strokes.empty())
        return;
    Stroke& stroke = m_strokes.back();
    stroke.points.push_back(to);
    Notify(Change::Ink);
}

void Drawing::BeginPart(Point at)
{
    if (m_strokes.empty())
        return;
    Stroke& stroke = m_strokes.back();
    // Taken before the point is added, so it is that point's index: after three points, 3.
    stroke.partStarts.push_back(stroke.points.size());
    // The part's first segment is its dot, as a stroke's is.
    AddPoint(at);
}

// Sets the members directly instead of calling SetPicture, which would keep a hidden stroke and
// notify before the new strokes are in place.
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
    // Whatever was kept of the strokes before is no part of these: every
    // image of them is drawn again, as after a clear.
    ++m_clears;
    Notify(Change::Replaced);
}

void Drawing::EndStroke()
{
    Notify(Change::StrokeEnded);
}

void Drawing::Undo()
{
    m_undone = !m_undone;
    Notify(Change::Replaced);
}

size_t Drawing::VisibleStrokeCount() const
{
    // Undo flips the flag even without strokes; the empty check keeps size() - 1 from wrapping
    // around then.
    return m_undone && !m_strokes.empty() ? m_strokes.size() - 1 : m_strokes.size();
}
