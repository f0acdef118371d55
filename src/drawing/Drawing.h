// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Argb.h"
#include "graphics/Image.h"

#include <functional>
#include <memory>
#include <vector>

namespace graphics
{
class Context;
}

// What the user made on the round canvas: a background (a colour, or a
// picture flattened onto it), every stroke as data and the one-step undo of
// the last stroke. It keeps its canvas image ready at its own size, and at any
// whole scale asked for once (a screen of more pixels), so that a mouse move
// costs one segment at each; at any other scale it draws the strokes again
// from their points.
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
    // drawing has changed.
    [[nodiscard]] Connection Listen(Listener listener);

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
    // the drawing as it was survives.
    void Replace(std::vector<Stroke> strokes, bool lastStrokeUndone, graphics::Argb background,
                 graphics::Image picture, graphics::Image large);

    const std::vector<Stroke>& Strokes() const { return m_strokes; }
    // The strokes that show: all of them but a hidden last one.
    size_t VisibleStrokeCount() const;

    // The canvas image at the drawing's own size: the background with every
    // visible stroke over it. Kept up to date as the strokes come.
    const graphics::Image& Image() const;
    // The canvas image at a whole scale (1 or more) times the drawing's size,
    // what Render gives at that scale, pixel for pixel. The first call at a
    // scale draws every stroke; from then on the image is kept up to date as
    // the strokes come, as Image() is.
    const graphics::Image& ImageAt(int scale) const;

    // Draws the canvas image scale times the drawing's size into the top left
    // of the target, over whatever it holds: the background, then each
    // visible stroke on a transparent layer of its own laid over it. At
    // scale 1 this is Image(), pixel for pixel.
    void Render(graphics::Image& target, double scale) const;
    // The same as the drawing stood while it was being made: that many of
    // the visible strokes whole, then that many points of the next one, as
    // the mouse laid them. Counts beyond what is visible draw it all.
    void Render(graphics::Image& target, double scale, size_t strokes, size_t points = 0) const;

private:
    void Notify(Change change);
    // The segment of the stroke that ends at its point i, onto its layer,
    // whose top left corner lies at (left, top) of the scaled drawing.
    static void DrawSegment(graphics::Image& layer, double scale, int size, const Stroke& stroke,
                            size_t i, int left = 0, int top = 0);
    // Drops every stroke but a hidden last one, which a redo may still
    // bring back.
    void ClearStrokes();
    // At one scale: the background with every stroke but the last, the
    // last stroke alone on a transparent layer, and the two laid together
    // when asked for.
    struct Kept
    {
        Kept(int scale, int side);
        int scale;
        graphics::Image base;
        graphics::Image layer;
        graphics::Image image;
        bool imageStale = true;
    };
    // The background alone into the base.
    void ClearBase(Kept& kept) const;
    void ClearBases();
    // Every stroke onto the kept images of a scale whose base holds the
    // background alone, in the steps the strokes took when they came.
    void DrawStrokes(Kept& kept) const;
    // The background at the scale, over a target that holds nothing yet.
    void DrawBackground(graphics::Context& g, double scale) const;
    // The stroke's first segments, up to its point count, onto a
    // transparent layer of their own, laid over g, whose target is width x
    // height.
    void DrawStroke(graphics::Context& g, int width, int height, double scale, const Stroke& stroke,
                    size_t points) const;

    int m_size;
    graphics::Argb m_background = 0xFFFFFFFF;
    std::unique_ptr<graphics::Image> m_picture;
    std::unique_ptr<graphics::Image> m_largePicture;
    std::vector<Stroke> m_strokes;
    bool m_undone = false;

    // The first at the drawing's own size, then one for each other scale
    // asked for.
    mutable std::vector<std::unique_ptr<Kept>> m_kept;

    std::shared_ptr<Connection::Listeners> m_listeners;
};
