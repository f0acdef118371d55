// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Document.h"
#include "graphics/Argb.h"
#include "graphics/Image.h"
#include "graphics/Overlay.h"
#include "kaleidoscope/ScopePen.h"
#include "kaleidoscope/ScopeSettings.h"
#include "kaleidoscope/SliceRenderer.h"

#include <wx/bitmap.h>
#include <wx/control.h>

#include <memory>

class CanvasRasters;
class wxDC;
class wxMouseCaptureLostEvent;
class wxMouseEvent;
class wxPaintEvent;

namespace graphics
{
class Context;
}

// Shows the kaleidoscope image beside the canvas, cut with the document's
// wedge, with the document's border colour over everything outside its
// circle. It owns the image it shows, at the screen's resolution. Once
// drawing is enabled, presses and moves of the mouse inside the circle draw
// on the document, folded into the wedge, with its pen.
class Scope : public wxControl
{
public:
    // The document must outlive the view.
    Scope(wxWindow* parent, wxWindowID id, Document& document, const wxPoint& pos,
          const wxSize& size, long style);
    ~Scope() override;

    // Nothing here answers the keyboard, so the focus never rests here: a
    // click leaves it where it was, and Tab passes by.
    bool AcceptsFocus() const override { return false; }

    // Rebuilds the kaleidoscope image from the canvas image with the
    // document's wedge and repaints. On a screen of more pixels (ScreenScale
    // above 1) the view is cut at the screen's own resolution from
    // screenSource, the canvas image at that scale; without one, from source
    // stretched.
    void Rebuild(const graphics::Image& source, const graphics::Image* screenSource = nullptr);
    // The same, cut from the drawing's image at the screen's scale. The
    // kaleidoscope of the view's size, which the outputs take, is made only
    // when they ask for it (GetImage, RenderTo), from the drawing as it
    // stands then. The rasters must outlive the view.
    void Rebuild(const CanvasRasters& rasters);

    // How many of the screen's pixels one of the view's takes across: 1, or
    // 2 on a desktop scaled to 200 %.
    int ScreenScale() const;

    // The kaleidoscope at the view's size, as the outputs take it, without
    // the border; white before the first rebuild.
    const graphics::Image& GetImage() const;

    // Draws the view (image and border) into bitmap, which must be at least as
    // large as the image; whatever it held is covered.
    void RenderTo(wxBitmap& bitmap);

    // Draws into view what the Scope would show for the canvas image source
    // with the wedge at startAngle (view the size of the Scope's).
    // Neither the Scope's image nor what it shows changes: the frames of an
    // animation are made this way, off screen, with the same drawing as the
    // screen.
    void RenderViewAt(const graphics::Image& source, int sliceCount, int startAngle,
                      wxBitmap& view) const;

    // From now on strokes drawn with the mouse go into the document's
    // drawing, with the document's pen at each press.
    void EnableDrawing();
    bool IsDrawing() const { return m_pen && m_pen->IsDown(); }

protected:
    wxSize DoGetBestSize() const override;

private:
    // The image with the border over it; scale: how many of the image's
    // pixels make one of the view's across.
    void DrawViewOf(graphics::Context& g, const graphics::Image& image, int scale = 1) const;
    // The border alone, on a transparent picture of the given size, drawn
    // once for each colour and size: laid over the kaleidoscope it gives
    // what filling the border there gives, at a fraction of the cost, and
    // inside the circle it has nothing to lay.
    const graphics::Overlay& BorderPicture(int width, int height, int scale) const;
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // Tells the pen the kaleidoscope shown now, before each point it gets.
    void UpdatePenLayout();
    // Cuts the kaleidoscope shown from the source, scale times the view's
    // size, and repaints.
    void Show(const graphics::Image& source, int scale);
    // Brings m_view up to date with the image and the border colour.
    void UpdateView();

    Document& m_document;
    // A new border colour shows at the next paint, without a rebuild.
    Document::Connection m_connection;
    wxSize m_size;
    // The kaleidoscope shown, m_imageScale pixels across for each of the
    // view's: the screen's scale.
    graphics::Image m_image;
    int m_imageScale = 1;
    // Where the kaleidoscope of the view's size comes from on a screen of
    // more pixels: cut when asked for from the rasters' image, or, from a
    // rebuild given plain images, cut with it. Empty until then.
    const CanvasRasters* m_rasters = nullptr;
    mutable graphics::Image m_output{0, 0};
    // Rises with every rebuild and change of the border colour (or of the
    // whole document).
    unsigned m_version = 0;
    // The view as painted, kept between paints and redrawn only when it is
    // older than m_version; at the image's scale.
    wxBitmap m_view;
    unsigned m_viewVersion = ~0u;
    mutable graphics::Overlay m_borderPicture{graphics::Image(0, 0)};
    mutable graphics::Argb m_borderPictureColor = 0;
    mutable int m_borderPictureScale = 1;
    SliceRenderer m_renderer;
    std::unique_ptr<ScopePen> m_pen;
};
