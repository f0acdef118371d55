// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Argb.h"
#include "graphics/Image.h"

#include <functional>
#include <memory>
#include <vector>

// What the user made on the round canvas: a background (a colour, or a
// picture flattened onto it), every stroke as data and the one-step undo of
// the last stroke. It makes no pixels itself: StrokeRenderer draws it at any
// scale, and CanvasRasters keeps those images ready for the views.
class Drawing
{
public:
    struct Point
    {
        float x, y;
    };
    // One drag of the mouse, undone as one. The pen may have been lifted
    // and put down again on the way (a drag on the kaleidoscope that left
    // its circle and came back): each stretch where it touched is a part,
    // its points joined by lines, and nothing joins one part to the next.
    struct Stroke
    {
        float width;
        graphics::Argb color;
        // In canvas pixels, every part's in turn; the first one is where the
        // press was.
        std::vector<Point> points;
        // Where each part after the first begins: indices into points, in
        // rising order, each above 0. Empty for a stroke in one piece.
        std::vector<size_t> partStarts;

        // Whether the point at the index begins a part, so that nothing
        // joins it to the point before.
        bool StartsPart(size_t i) const;
    };

    enum class Change
    {
        Ink,         // points were added to the last stroke
        StrokeEnded, // the last stroke is complete: whoever waits may look now
        Replaced     // anything else: cleared, a picture, undo or redo
    };
    using Listener = std::function<void(Change)>;

    // Keeps a listener for as long as it lives; a drawing that is gone
    // first leaves it nothing to undo.
    class Connection
    {
    public:
        Connection() = default;
        ~Connection();
        Connection(Connection&& other) noexcept;
        Connection& operator=(Connection&& other) noexcept;
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

    private:
        friend class Drawing;
        struct Listeners;
        Connection(std::weak_ptr<Listeners> listeners, int id);
        void Disconnect();

        std::weak_ptr<Listeners> m_listeners;
        int m_id = 0;
    };

    // An empty drawing on white, size x size canvas pixels.
    explicit Drawing(int size);
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    int Size() const { return m_size; }

    // The listener hears of every change, in the order they come, after the
    // drawing has changed. Listening changes nothing in the drawing.
    [[nodiscard]] Connection Listen(Listener listener) const;

    // Rises with every change of what the drawing shows (not with the end of
    // a stroke): whatever is made from the drawing is up to date while the
    // revision is the one it was made at.
    unsigned long Revision() const { return m_revision; }
    // How often the drawing was cleared (a colour, a picture or Clear) and
    // how many strokes were begun in all: with them, whatever keeps
    // pictures of the strokes tells new strokes from those it holds.
    unsigned long Clears() const { return m_clears; }
    unsigned long StrokesBegun() const { return m_strokesBegun; }

    // Clears the drawing onto the colour.
    void SetBackgroundColor(graphics::Argb color);
    graphics::Argb GetBackgroundColor() const { return m_background; }

    // No stroke, no picture: the background colour alone. A last stroke that
    // is hidden stays hidden, and a redo brings it back.
    void Clear();
    // Clears the drawing onto a picture, which must be opaque and of the
    // drawing's size (BackgroundPicture makes one); another picture leaves
    // the drawing cleared.
    // large, if not empty, is the same picture opaque at more pixels (of
    // any proportions): drawn at more than the drawing's size, the
    // background is stretched from it (nearest pixel, as the picture of the
    // drawing's size was made), not from the small one.
    void SetPicture(graphics::Image picture, graphics::Image large = graphics::Image(0, 0));
    bool HasPicture() const { return m_picture != nullptr; }
    // The picture under the strokes, opaque; null without one.
    const graphics::Image* Picture() const { return m_picture.get(); }
    // The same picture at the most pixels the drawing keeps, for outputs that
    // stretch it themselves: the large copy where it has more pixels than
    // Picture() (it may have other proportions), else Picture().
    const graphics::Image* SharpestPicture() const;
    // The large copy as SetPicture was given it; null without one.
    const graphics::Image* LargePicture() const { return m_largePicture.get(); }

    // A stroke of the pen's width and colour, starting with a dot at the
    // point. The last stroke before it stays for good; a hidden one is
    // dropped.
    void BeginStroke(float width, graphics::Argb color, Point at);
    // The next segment of the last stroke, from its last point to this one.
    // Does nothing without a stroke.
    void AddPoint(Point to);
    // The pen, lifted, comes down again at the point within the last
    // stroke: a part of its own starts there with a dot, not joined to the
    // point before, and AddPoint goes on from it. One Undo still hides the
    // stroke with all its parts. Does nothing without a stroke.
    void BeginPart(Point at);
    // Tells the listeners the last stroke is complete.
    void EndStroke();

    // Hides the last stroke, or brings it back if hidden.
    void Undo();
    bool IsUndone() const { return m_undone; }

    // Everything at once, as a file brings it back: the background colour,
    // the picture (opaque and of the drawing's size, or 0 x 0 for none) with
    // its large copy as SetPicture takes them, the strokes, and whether the
    // last of them is hidden. Nothing before goes on: no hidden stroke of
    // the drawing as it was survives, and whatever keeps pictures of the
    // strokes draws them all again, as after a clear.
    void Replace(std::vector<Stroke> strokes, bool lastStrokeUndone, graphics::Argb background,
                 graphics::Image picture, graphics::Image large);

    const std::vector<Stroke>& Strokes() const { return m_strokes; }
    // The strokes that show: all of them but a hidden last one.
    size_t VisibleStrokeCount() const;

private:
    void Notify(Change change);
    // Drops every stroke but a hidden last one, which a redo may still
    // bring back.
    void ClearStrokes();

    int m_size;
    graphics::Argb m_background = 0xFFFFFFFF;
    std::unique_ptr<graphics::Image> m_picture;
    std::unique_ptr<graphics::Image> m_largePicture;
    std::vector<Stroke> m_strokes;
    bool m_undone = false;
    unsigned long m_revision = 0;
    unsigned long m_clears = 0;
    unsigned long m_strokesBegun = 0;

    std::shared_ptr<Connection::Listeners> m_listeners;
};
