// SPDX-License-Identifier: GPL-3.0-or-later

#include "canvas/Canvas.h"

#include "graphics/Context.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"
#include "kaleidoscope/KaleidoscopeLayout.h"
#include "render/CanvasRasters.h"
#include "widgets/GtkWorkarounds.h"
#include "widgets/PaintBackground.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr graphics::Argb VeilColor = 0xE6C8C8C8;
} // namespace

Canvas::Canvas(wxWindow* parent, wxWindowID id, Document& document, const CanvasRasters& rasters,
               const wxPoint& pos, const wxSize& size, long style)
    : m_document(document), m_model(document.GetDrawing()), m_rasters(rasters)
{
    Create(parent, id, pos, size, style, wxDefaultValidator, "control");
    m_connection = m_model.Listen([this](Drawing::Change change) { OnDrawingChanged(change); });
    m_documentConnection =
        document.Listen([this](Document::Change change) { OnDocumentChanged(change); });

    // The paint handler covers everything, from a picture kept ready, and the
    // toolkit double-buffers every paint: no erasing, no buffer of our own.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // A paint DC takes the window's font and colours; without its own, each
    // paint looks them up in the theme again, which costs more than the
    // painting itself.
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    Bind(wxEVT_PAINT, &Canvas::OnPaint, this);
    Bind(wxEVT_MOTION, &Canvas::OnMotion, this);
    gtk_workarounds::HearEveryMove(*this);
    Bind(wxEVT_LEFT_DOWN, &Canvas::OnLeftDown, this);
    // A press soon after another one and close to it comes as a double
    // click, and the toolkit then sends no press of its own: it is a press
    // all the same.
    Bind(wxEVT_LEFT_DCLICK, &Canvas::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &Canvas::OnLeftUp, this);
    // Another window or a dialog can take the mouse mid-stroke; the toolkit
    // insists that a window holding the capture handles this.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &Canvas::OnCaptureLost, this);
}

Canvas::~Canvas()
{
    if (HasCapture())
        ReleaseMouse();
}

wxSize Canvas::DoGetBestSize() const
{
    return wxSize(m_model.Size(), m_model.Size());
}

void Canvas::OnDocumentChanged(Document::Change change)
{
    if (change == Document::Change::Everything)
    {
        // The drawing's revision rose with it: the next paint draws anew.
        Refresh();
        return;
    }
    if (change != Document::Change::Wedge)
        return;
    const float sweep = m_document.GetSweepAngle();
    if (!m_view.IsOk() || sweep != m_viewSweepAngle)
    {
        // Another width of the wedge changes the veil all round.
        Refresh();
        return;
    }
    // Turning the wedge changes the picture only round the wedge as last
    // painted and the new one: a turn in between was never painted, and
    // every other change has asked for a whole repaint already.
    RefreshRect(WedgeBox(m_viewStartAngle, sweep).Union(WedgeBox(StartAngle(), sweep)));
}

void Canvas::OnDrawingChanged(Drawing::Change change)
{
    if (change == Drawing::Change::StrokeEnded)
        return;
    // The view is redrawn whole at the next paint, and so must the screen
    // be: a paint limited to a part would leave the rest showing the old
    // drawing. The ink shows at the toolkit's next frame.
    Refresh();
}

void Canvas::DrawTo(int x, int y)
{
    m_model.AddPoint({float(x), float(y)});
    m_lastX = x;
    m_lastY = y;
}

void Canvas::OnLeftDown(wxMouseEvent& event)
{
    m_drawing = true;
    if (event.LeftIsDown())
    {
        m_lastX = event.GetX();
        m_lastY = event.GetY();
        m_model.BeginStroke(m_document.GetPenWidth(), m_document.GetPenColor(),
                            {float(m_lastX), float(m_lastY)});
    }
    // A press can come while we still hold the capture (a release that went
    // astray); capturing again would nest the capture.
    if (!HasCapture())
        gtk_workarounds::CaptureEveryMove(*this);
}

void Canvas::OnMotion(wxMouseEvent& event)
{
    if (event.LeftIsDown() && m_drawing)
        DrawTo(event.GetX(), event.GetY());
}

void Canvas::OnLeftUp(wxMouseEvent& event)
{
    // The toolkit compresses motion: a move that comes right before the
    // release can reach us after it, or never. The release's own position is
    // where the stroke ends.
    if (m_drawing && (event.GetX() != m_lastX || event.GetY() != m_lastY))
        DrawTo(event.GetX(), event.GetY());
    if (m_drawing)
    {
        m_drawing = false;
        if (HasCapture())
            ReleaseMouse();
    }
    // Whoever waits for the stroke's end does not wait for the next frame.
    m_model.EndStroke();
}

void Canvas::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone: end the stroke without releasing it.
    m_drawing = false;
}

void Canvas::UpdateView()
{
    const int size = m_model.Size();
    // A screen of more pixels gets a view of its own resolution, drawn from
    // the drawing at that scale, not a picture of the canvas's size blown up.
    const int scale = widgets::DeviceScale(*this);
    bool newView = false;
    if (!m_view.IsOk() || scale != m_viewScale)
    {
        m_viewScale = scale;
        m_view = wxBitmap(size * scale, size * scale, -1);
        newView = true;
    }
    const float start = StartAngle(), sweep = m_document.GetSweepAngle();
    wxRect area(0, 0, size, size);
    if (newView || m_viewRevision != m_model.Revision())
        BuildViewPictures();
    else if (m_viewSweepAngle == sweep)
    {
        if (m_viewStartAngle == start)
            return;
        // Only the wedge turned: the rest of the view is still right.
        area = WedgeBox(m_viewStartAngle, sweep).Union(WedgeBox(start, sweep));
    }
    DrawView(area);
    m_viewRevision = m_model.Revision();
    m_viewStartAngle = start;
    m_viewSweepAngle = sweep;
}

namespace
{
// Shapes are laid out in the canvas's pixels; on a screen of more pixels the
// same shapes are drawn at its scale.
void ScaleShapes(graphics::Context& g, int scale)
{
    if (scale != 1)
        g.SetTransform(graphics::Matrix::Scaling(scale, scale));
}
} // namespace

void Canvas::BuildViewPictures()
{
    const int scale = m_viewScale;
    const graphics::Image& image = m_rasters.ImageAt(scale);
    const int w = image.Width(), h = image.Height();
    // The shapes' size in the canvas's pixels.
    const int sw = w / scale, sh = h / scale;
    const ViewCircle circle = ViewCircle::Of(sw);
    if (m_clearView.Width() != w || m_clearView.Height() != h)
        m_clearView = graphics::Image(w, h);
    {
        graphics::Context g(m_clearView);
        // The drawing is opaque: drawn over, it replaces every pixel.
        g.DrawImage(image, 0, 0);
        g.SetSmoothing(graphics::Smoothing::HighQuality);
        ScaleShapes(g, scale);
        graphics::Path border;
        border.AddEllipse(circle.left, circle.top, circle.diameter, circle.diameter);
        border.AddRectangle(-1, -1, sw + 2, sh + 2);
        g.FillPath(border, graphics::BorderGrey);
    }
    if (m_veiledView.Width() != w || m_veiledView.Height() != h)
        m_veiledView = graphics::Image(w, h);
    graphics::Context g(m_veiledView);
    g.Clear(0);
    g.DrawImage(m_clearView, 0, 0);
    g.SetSmoothing(graphics::Smoothing::HighQuality);
    ScaleShapes(g, scale);
    g.FillEllipse(circle.left, circle.top, circle.diameter, circle.diameter, VeilColor);
}

void Canvas::DrawView(const wxRect& area)
{
    const int scale = m_viewScale;
    const ViewCircle circle = ViewCircle::Of(m_clearView.Width() / scale);
    graphics::Context g(m_view);
    // The area from the veiled picture, then the wedge cut out of the clear
    // one: its smoothed edges come out the same whether the view is drawn
    // whole or only where the wedge was and is.
    graphics::Path box;
    box.AddRectangle(area.x * scale, area.y * scale, area.width * scale, area.height * scale);
    g.SetClip(box);
    g.DrawImage(m_veiledView, 0, 0);
    g.SetSmoothing(graphics::Smoothing::HighQuality);
    graphics::Path wedge;
    wedge.AddPie(circle.left, circle.top, circle.diameter, circle.diameter, StartAngle(),
                 m_document.GetSweepAngle());
    ScaleShapes(g, scale);
    g.SetClip(wedge);
    g.ResetTransform();
    g.DrawImage(m_clearView, 0, 0);
}

wxRect Canvas::WedgeBox(float start, float sweep) const
{
    // The pie of DrawView, on the view's circle.
    const int w = m_model.Size(), h = m_model.Size();
    const ViewCircle circle = ViewCircle::Of(w);
    const double rx = circle.r, ry = circle.r;
    const double cx = circle.cx, cy = circle.cy;
    double left = cx, right = cx, top = cy, bottom = cy;
    auto include = [&](double degrees) {
        const double x = cx + rx * std::cos(degrees * M_PI / 180);
        const double y = cy + ry * std::sin(degrees * M_PI / 180);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    include(start);
    include(double(start) + sweep);
    // The arc reaches furthest where it crosses an axis.
    for (double axis = std::ceil(start / 90.0) * 90; axis < double(start) + sweep; axis += 90)
        include(axis);
    constexpr int Margin = 2;
    const int x0 = std::max(0, static_cast<int>(std::floor(left)) - Margin);
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(right)) + Margin);
    const int y0 = std::max(0, static_cast<int>(std::floor(top)) - Margin);
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(bottom)) + Margin);
    return wxRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

void Canvas::OnPaint(wxPaintEvent&)
{
    UpdateView();
    widgets::PaintPicture(*this, m_view, m_viewScale);
}
