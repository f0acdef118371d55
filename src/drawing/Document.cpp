// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/Document.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
graphics::Image CopyOf(const graphics::Image& image)
{
    graphics::Image copy(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(copy.Row(y), image.Row(y), size_t(image.Width()) * sizeof(std::uint32_t));
    copy.MarkDirty();
    return copy;
}
} // namespace

struct Document::Connection::Listeners
{
    std::vector<std::pair<int, Listener>> entries;
    int lastId = 0;
};

Document::Connection::Connection(std::weak_ptr<Listeners> listeners, int id)
    : m_listeners(std::move(listeners)), m_id(id)
{
}

Document::Connection::~Connection()
{
    if (const auto listeners = m_listeners.lock())
    {
        auto& entries = listeners->entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](const auto& entry) { return entry.first == m_id; }),
                      entries.end());
    }
}

Document::Connection::Connection(Connection&& other) noexcept
    : m_listeners(std::move(other.m_listeners)), m_id(other.m_id)
{
    other.m_listeners.reset();
}

Document::Connection& Document::Connection::operator=(Connection&& other) noexcept
{
    if (this != &other)
    {
        Connection gone(std::move(*this));
        m_listeners = std::move(other.m_listeners);
        m_id = other.m_id;
        other.m_listeners.reset();
    }
    return *this;
}

Document::Document(int canvasSize)
    : m_drawing(canvasSize), m_listeners(std::make_shared<Connection::Listeners>())
{
    m_drawingConnection =
        m_drawing.Listen([this](Drawing::Change change) { OnDrawingChanged(change); });
}

Document::~Document() = default;

Document::Connection Document::Listen(Listener listener)
{
    const int id = ++m_listeners->lastId;
    m_listeners->entries.emplace_back(id, std::move(listener));
    return Connection(m_listeners, id);
}

void Document::Notify(Change change)
{
    // A listener may connect or disconnect another while it is told.
    const auto entries = m_listeners->entries;
    for (const auto& entry : entries)
        entry.second(change);
}

void Document::OnDrawingChanged(Drawing::Change change)
{
    // Every point the user lays is a change worth keeping; the drawing's
    // other changes come through commands that say themselves what they do
    // to the flag (a picture opened is unmodified, one pasted is not).
    if (change == Drawing::Change::Ink)
        SetModified(true);
    Notify(Change::Strokes);
}

int Document::GetStartAngle() const
{
    // Rotation 0 puts the wedge's first edge straight up, at 270 degrees.
    return m_rotation < 90 ? m_rotation + 270 : m_rotation - 90;
}

void Document::SetWedge(int count, int degrees)
{
    if (count == m_sliceCount && degrees == m_rotation)
        return;
    m_sliceCount = count;
    m_rotation = degrees;
    Notify(Change::Wedge);
}

void Document::SetSliceCount(int count)
{
    SetWedge(count, m_rotation);
}

void Document::SetRotation(int degrees)
{
    SetWedge(m_sliceCount, degrees);
}

void Document::SetPenColor(graphics::Argb color)
{
    if (color == m_penColor)
        return;
    m_penColor = color;
    Notify(Change::Pen);
}

void Document::SetPenWidth(float width)
{
    if (width == m_penWidth)
        return;
    m_penWidth = width;
    Notify(Change::Pen);
}

void Document::SetBorderColor(graphics::Argb color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    Notify(Change::Border);
}

void Document::SetBackgroundColor(graphics::Argb color)
{
    m_drawing.SetBackgroundColor(color);
}

void Document::Undo()
{
    m_drawing.Undo();
    SetModified(true);
}

void Document::SetFileName(const std::string& path)
{
    if (path == m_fileName)
        return;
    m_fileName = path;
    Notify(Change::Name);
}

void Document::SetModified(bool modified)
{
    // Told only when it flips, not at every point of a stroke.
    if (modified == m_modified)
        return;
    m_modified = modified;
    Notify(Change::Name);
}

DocumentState Document::State() const
{
    DocumentState state;
    state.strokes = m_drawing.Strokes();
    state.lastStrokeUndone = m_drawing.IsUndone() && !state.strokes.empty();
    state.backgroundColor = m_drawing.GetBackgroundColor();
    if (const graphics::Image* picture = m_drawing.Picture())
    {
        state.picture = CopyOf(*picture);
        // Kept even where it has fewer pixels (a small photo as it came):
        // the drawing is drawn from it above its size, and an export must
        // come out the same.
        if (const graphics::Image* large = m_drawing.LargePicture())
            state.largePicture = CopyOf(*large);
    }
    state.sliceCount = m_sliceCount;
    state.rotation = m_rotation;
    state.penColor = m_penColor;
    state.penWidth = m_penWidth;
    state.borderColor = m_borderColor;
    return state;
}

void Document::Restore(const DocumentState& state)
{
    // Quiet while the parts are put in: the listeners hear once, of
    // everything, with the whole document in place.
    m_drawingConnection = Drawing::Connection();
    m_drawing.Replace(state.strokes, state.lastStrokeUndone, state.backgroundColor,
                      CopyOf(state.picture), CopyOf(state.largePicture));
    m_drawingConnection =
        m_drawing.Listen([this](Drawing::Change change) { OnDrawingChanged(change); });
    m_sliceCount = state.sliceCount;
    m_rotation = state.rotation;
    m_penColor = state.penColor;
    m_penWidth = state.penWidth;
    m_borderColor = state.borderColor;
    m_modified = false;
    Notify(Change::Everything);
}
