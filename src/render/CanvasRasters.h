// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Drawing.h"
#include "graphics/Image.h"

#include <memory>
#include <vector>

// The canvas image of a drawing kept ready at each scale asked for: at its own
// size for the outputs, and at the screen's scale for the views. A mouse move
// costs one segment at each scale kept; the image is laid together only when
// asked for after a change. Made with the same steps as StrokeRenderer's,
// each image is pixel for pixel what StrokeRenderer::Render gives at its
// scale.
class CanvasRasters
{
public:
    // The drawing must outlive the rasters.
    explicit CanvasRasters(const Drawing& drawing);
    ~CanvasRasters();
    CanvasRasters(const CanvasRasters&) = delete;
    CanvasRasters& operator=(const CanvasRasters&) = delete;

    const Drawing& GetDrawing() const { return m_drawing; }

    // The canvas image at the drawing's own size: the background with every
    // visible stroke over it.
    const graphics::Image& Image() const { return ImageAt(1); }
    // The canvas image at a whole scale (1 or more) times the drawing's size.
    // The first call at a scale draws every stroke; from then on the image is
    // kept up to date as the strokes come.
    const graphics::Image& ImageAt(int scale) const;

private:
    struct Kept;
    void OnDrawingChanged(Drawing::Change change);
    // Brings the base and the layer up to the drawing: the new points of the
    // last stroke, and what came before them if strokes were begun since.
    void CatchUp(Kept& kept) const;
    // The base and the layer drawn again from the strokes.
    void Redraw(Kept& kept) const;
    // The image laid together from the base and the layer.
    void Compose(Kept& kept) const;

    const Drawing& m_drawing;
    mutable std::vector<std::unique_ptr<Kept>> m_kept;
    Drawing::Connection m_connection;
};
