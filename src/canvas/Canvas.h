// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Document.h"
#include "drawing/Drawing.h"
#include "graphics/Argb.h"
#include "graphics/Image.h"

#include <wx/bitmap.h>
#include <wx/control.h>

class CanvasRasters;
class wxMouseCaptureLostEvent;
class wxMouseEvent;
class wxPaintEvent;
class wxRect;

// The round picture the user draws on, a view of the document's drawing and
// its input: the document's wedge of it shows plainly, the rest of the circle
// lies under a light veil and the outside is dark grey. Presses and moves of
// the mouse add strokes to the drawing with the document's pen.
class Canvas : public wxControl
{
public:
    // The document and the images kept of its drawing must outlive the
    // canvas; the canvas is the drawing's size.
    Canvas(wxWindow* parent, wxWindowID id, Document& document, const CanvasRasters& rasters,
           const wxPoint& pos, const wxSize& size, long style);
    ~Canvas() override;

    // Nothing here answers the keyboard, so the focus never rests here: a
    // click leaves it where it was, and Tab passes by.
    bool AcceptsFocus() const override { return false; }

    bool IsDrawing() const { return m_drawing; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void DrawTo(int x, int y);
    // The pictures the view is cut from, for the drawing as it is: both
    // with the border over everything outside the circle, one with the whole
    // circle veiled; m_viewScale of the screen's pixels across for each of
    // the canvas's.
    void BuildViewPictures();
    // The area of the view (in the canvas's pixels) from the veiled picture,
    // with the wedge from the clear one.
    void DrawView(const wxRect& area);
    // The part of the view a wedge from start through sweep degrees can
    // change: the box round it, with a margin for the smoothed edges.
    wxRect WedgeBox(float start, float sweep) const;
    // Brings m_view up to date with the drawing and the wedge.
    void UpdateView();

    void OnDrawingChanged(Drawing::Change change);
    // A new width of the wedge repaints all; a turn, what it changes.
    void OnDocumentChanged(Document::Change change);
    float StartAngle() const { return float(m_document.GetStartAngle()); }
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    Document& m_document;
    Drawing& m_model;
    const CanvasRasters& m_rasters;
    Drawing::Connection m_connection;
    Document::Connection m_documentConnection;
    bool m_drawing = false;
    int m_lastX = 0, m_lastY = 0;
    // The picture as painted (drawing, veil and border), kept between paints
    // and redrawn only after the drawing or the wedge changed; at the
    // screen's own resolution, m_viewScale pixels across for each of the
    // canvas's.
    wxBitmap m_view;
    int m_viewScale = 1;
    graphics::Image m_clearView{0, 0};
    graphics::Image m_veiledView{0, 0};
    // The drawing's revision the pictures were made at.
    unsigned long m_viewRevision = 0;
    // The wedge m_view was drawn with.
    float m_viewStartAngle = 0.0f;
    float m_viewSweepAngle = 0.0f;
};
