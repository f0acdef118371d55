// SPDX-License-Identifier: GPL-3.0-or-later

#include "canvas/Canvas.h"

#include "graphics/Context.h"
#include "graphics/Path.h"
#include "kaleidoscope/Scope.h"
#include "widgets/PaintBackground.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float StartPenWidth = 2.0f;
constexpr graphics::Argb VeilColor = 0xE6C8C8C8;
constexpr graphics::Argb Transparent = 0x00000000;

// A 32-bit copy of the bitmap with an alpha channel, whatever it was before.
wxBitmap WithAlpha(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    if (!image.HasAlpha())
        image.SetAlpha();
    return wxBitmap(image, -1);
}

void ClearTransparent(wxBitmap& layer)
{
    wxMemoryDC dc(layer);
    graphics::Context g(dc);
    g.Clear(Transparent);
}

// Source-over copy of a whole layer onto another bitmap.
void BlitLayer(wxBitmap& target, const wxBitmap& layer)
{
    graphics::Context(target).DrawBitmap(layer, 0, 0);
}

// Flattens a picture with transparent pixels onto the background colour, so
// the background layer stays opaque.
void FlattenOnto(wxImage& image, graphics::Argb background)
{
    if (!image.HasAlpha())
        return;
    const unsigned char* alpha = image.GetAlpha();
    unsigned char* rgb = image.GetData();
    const int bg[3] = {graphics::RedOf(background), graphics::GreenOf(background),
                       graphics::BlueOf(background)};
    const long n = long(image.GetWidth()) * image.GetHeight();
    for (long i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + c] = static_cast<unsigned char>(
                (rgb[3 * i + c] * alpha[i] + bg[c] * (255 - alpha[i]) + 127) / 255);
    image.ClearAlpha();
}
} // namespace

Canvas::Canvas(wxWindow* parent, wxWindowID id, const wxBitmap& image, const wxPoint& pos,
               const wxSize& size, long style)
    : m_pen(0xFFFF0000, StartPenWidth)
{
    Create(parent, id, pos, size, style, wxDefaultValidator, "control");

    m_backgroundLayer = image;
    const int w = image.GetWidth(), h = image.GetHeight();
    m_strokeLayer = wxBitmap(w, h, -1);
    m_image = wxBitmap(w, h, -1);
    m_view = wxBitmap(w, h, -1);
    m_undoStore = WithAlpha(wxBitmap(w, h, -1));
    ClearImage();

    // The paint handler covers everything, from a picture kept ready, and the
    // toolkit double-buffers every paint: no erasing, no buffer of our own.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // A paint DC takes the window's font and colours; without its own, each
    // paint looks them up in the theme again, which costs more than the
    // painting itself.
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    Bind(wxEVT_PAINT, &Canvas::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &Canvas::OnEraseBackground, this);
    Bind(wxEVT_MOTION, &Canvas::OnMotion, this);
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
    if (m_frameCallback)
        gtk_widget_remove_tick_callback(GetHandle(), m_frameCallback);
    if (HasCapture())
        ReleaseMouse();
}

wxSize Canvas::DoGetBestSize() const
{
    if (!m_backgroundLayer.IsOk())
        return wxSize(0, 0);
    return m_backgroundLayer.GetSize();
}

void Canvas::SetScope(Scope* scope)
{
    m_scope = scope;
    m_scopeGeneration = ~0u;
}

void Canvas::SetSlices(int count)
{
    m_sliceCount = count;
    m_sweepAngle = static_cast<float>(360.0 / count);
    // Another width of the wedge changes the veil all round.
    Refresh();
}

void Canvas::SetRotation(int degrees)
{
    // Rotation 0 puts the wedge's first edge straight up (270 degrees).
    const float previous = m_startAngle;
    m_startAngle = static_cast<float>(degrees < 90 ? degrees + 270 : degrees - 90);
    // Turning the wedge changes the picture only round the old and the new
    // wedge; every other change has asked for a whole repaint already.
    RefreshRect(WedgeBox(previous, m_sweepAngle).Union(WedgeBox(m_startAngle, m_sweepAngle)));
    RebuildScope();
    m_scope->Refresh();
    // The rebuild took every segment drawn so far.
    m_needsScopeUpdate = false;
}

void Canvas::SetPenWidth(float width)
{
    m_pen.width = width;
}

void Canvas::SetPenColor(graphics::Argb argb)
{
    m_pen.color = argb;
}

void Canvas::DrawTo(int x, int y)
{
    const int w = m_strokeLayer.GetWidth();
    {
        wxMemoryDC dc(m_strokeLayer);
        graphics::Context g(dc);
        g.SetSmoothing(graphics::Smoothing::HighQuality);

        graphics::Path disc;
        disc.AddEllipse(0, 0, w, w);
        g.SetClip(disc);

        g.DrawLine(m_pen, m_lastX, m_lastY, x, y);
        // The dot gives every stroke round ends and round joints. The line
        // keeps flat caps: round ones would put two overlapping caps on every
        // joint, their anti-aliased rims adding up, while the dot covers each
        // joint once; and a press that never moves still leaves its mark.
        const float d = m_pen.width;
        g.FillEllipse(x - d / 2, y - d / 2, d, d, m_pen.color);
    }
    m_lastX = x;
    m_lastY = y;
    m_modified = true;
    // The ink shows at the toolkit's next frame.
    LayersChanged();
    m_needsScopeUpdate = true;
    // The kaleidoscope follows in the same frame as the ink, once for all
    // the segments that came since the last one.
    RequestFrame();
}

void Canvas::LayersChanged()
{
    ++m_generation;
    // The view is redrawn whole at the next paint, and so must the screen
    // be: a paint limited to a part would leave the rest showing the old
    // layers.
    Refresh();
}

void Canvas::ShowPendingSegments()
{
    if (!m_needsScopeUpdate)
        return;
    m_needsScopeUpdate = false;
    RebuildScope();
    m_scope->Refresh();
}

void Canvas::RequestFrame()
{
    if (!m_frameCallback)
        m_frameCallback = gtk_widget_add_tick_callback(GetHandle(), FrameTick, this, nullptr);
}

bool Canvas::OnFrame()
{
    if (!m_needsScopeUpdate)
    {
        // A frame without a segment: the clock may rest until the next one.
        m_frameCallback = 0;
        return false;
    }
    ShowPendingSegments();
    return true;
}

int Canvas::FrameTick(GtkWidget*, GdkFrameClock*, void* canvas)
{
    return static_cast<Canvas*>(canvas)->OnFrame() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void Canvas::OnLeftDown(wxMouseEvent& event)
{
    m_drawing = true;
    m_captured = false;
    if (event.LeftIsDown())
    {
        CommitStroke();
        m_lastX = event.GetX();
        m_lastY = event.GetY();
        DrawTo(m_lastX, m_lastY);
    }
    // A press can come while we still hold the capture (a release that went
    // astray); capturing again would nest the capture.
    if (!HasCapture())
        CaptureMouse();
    m_captured = true;
}

void Canvas::OnMotion(wxMouseEvent& event)
{
    if (event.LeftIsDown() && m_captured && m_drawing)
        DrawTo(event.GetX(), event.GetY());
}

void Canvas::OnLeftUp(wxMouseEvent& event)
{
    // The toolkit compresses motion: a move that comes right before the
    // release can reach us after it, or never. The release's own position is
    // where the stroke ends.
    if (m_captured && m_drawing && (event.GetX() != m_lastX || event.GetY() != m_lastY))
        DrawTo(event.GetX(), event.GetY());
    // The end of the stroke does not wait for the next frame's rebuild.
    ShowPendingSegments();
    if (m_captured && HasCapture())
        ReleaseMouse();
    EndStroke();
}

void Canvas::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone: end the stroke without releasing it.
    EndStroke();
}

void Canvas::EndStroke()
{
    m_captured = false;
    m_drawing = false;
}

void Canvas::CommitStroke()
{
    BlitLayer(m_backgroundLayer, m_strokeLayer);
    ClearTransparent(m_strokeLayer);
    m_undone = false;
    LayersChanged();
}

void Canvas::ResetStrokeLayer()
{
    m_strokeLayer = WithAlpha(m_strokeLayer);
    ClearTransparent(m_strokeLayer);
    LayersChanged();
}

void Canvas::ClearImage()
{
    ResetStrokeLayer();
    wxMemoryDC dc(m_backgroundLayer);
    graphics::Context g(dc);
    g.Clear(m_imageBackground);
    LayersChanged();
}

void Canvas::SetImage(const wxBitmap& picture)
{
    ClearImage();
    if (!picture.IsOk() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        return;
    wxImage image = picture.ConvertToImage();
    image.Rescale(m_backgroundLayer.GetWidth(), m_backgroundLayer.GetHeight());
    FlattenOnto(image, m_imageBackground);
    m_backgroundLayer = wxBitmap(image, -1);
    LayersChanged();
}

void Canvas::ComposeImage()
{
    // A rotation changes no layer: the image composed last is still right.
    if (m_imageGeneration == m_generation)
        return;
    // The background layer is opaque, so its blit replaces every pixel.
    BlitLayer(m_image, m_backgroundLayer);
    BlitLayer(m_image, m_strokeLayer);
    m_imageGeneration = m_generation;
}

const wxBitmap& Canvas::GetImage()
{
    ComposeImage();
    return m_image;
}

void Canvas::Undo()
{
    if (!m_undone)
    {
        ClearTransparent(m_undoStore);
        BlitLayer(m_undoStore, m_strokeLayer);
        ResetStrokeLayer();
        m_undone = true;
    }
    else
    {
        BlitLayer(m_strokeLayer, m_undoStore);
        m_undone = false;
    }
    LayersChanged();
}

void Canvas::RebuildScope()
{
    const int startAngle = static_cast<int>(m_startAngle);
    // The scope keeps what it was given last: after a mere turn of the wedge
    // it needs no new copy of the picture.
    if (m_scopeGeneration == m_generation)
    {
        m_scope->Rebuild(m_sliceCount, startAngle);
        return;
    }
    ComposeImage();
    m_scope->Rebuild(m_image, m_sliceCount, startAngle);
    m_scopeGeneration = m_generation;
}

void Canvas::UpdateView()
{
    const int w = m_backgroundLayer.GetWidth(), h = m_backgroundLayer.GetHeight();
    wxRect area(0, 0, w, h);
    if (m_viewGeneration != m_generation)
        BuildViewPictures();
    else if (m_viewSweepAngle == m_sweepAngle)
    {
        if (m_viewStartAngle == m_startAngle)
            return;
        // Only the wedge turned: the rest of the view is still right.
        area = WedgeBox(m_viewStartAngle, m_sweepAngle).Union(WedgeBox(m_startAngle, m_sweepAngle));
    }
    DrawView(area);
    m_viewGeneration = m_generation;
    m_viewStartAngle = m_startAngle;
    m_viewSweepAngle = m_sweepAngle;
}

void Canvas::BuildViewPictures()
{
    ComposeImage();
    m_clearView.AssignOpaque(m_image);
    const int w = m_clearView.Width(), h = m_clearView.Height();
    {
        graphics::Context g(m_clearView);
        g.SetSmoothing(graphics::Smoothing::HighQuality);
        graphics::Path border;
        border.AddEllipse(1, 1, w - 3, h - 3);
        border.AddRectangle(-1, -1, w + 2, h + 2);
        g.FillPath(border, graphics::BorderGrey);
    }
    if (m_veiledView.Width() != w || m_veiledView.Height() != h)
        m_veiledView = graphics::Image(w, h);
    graphics::Context g(m_veiledView);
    g.Clear(0);
    g.DrawImage(m_clearView, 0, 0);
    g.SetSmoothing(graphics::Smoothing::HighQuality);
    g.FillEllipse(1, 1, w - 3, h - 3, VeilColor);
}

void Canvas::DrawView(const wxRect& area)
{
    const int w = m_clearView.Width(), h = m_clearView.Height();
    graphics::Context g(m_view);
    // The area from the veiled picture, then the wedge cut out of the clear
    // one: its smoothed edges come out the same whether the view is drawn
    // whole or only where the wedge was and is.
    graphics::Path box;
    box.AddRectangle(area.x, area.y, area.width, area.height);
    g.SetClip(box);
    g.DrawImage(m_veiledView, 0, 0);
    g.SetSmoothing(graphics::Smoothing::HighQuality);
    graphics::Path wedge;
    wedge.AddPie(1, 1, w - 3, h - 3, m_startAngle, m_sweepAngle);
    g.SetClip(wedge);
    g.DrawImage(m_clearView, 0, 0);
}

wxRect Canvas::WedgeBox(float start, float sweep) const
{
    // The pie of DrawView: centre and radii of the circle in the box
    // (1, 1, w - 3, h - 3).
    const int w = m_backgroundLayer.GetWidth(), h = m_backgroundLayer.GetHeight();
    const double rx = (w - 3) / 2.0, ry = (h - 3) / 2.0;
    const double cx = 1 + rx, cy = 1 + ry;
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
    widgets::PaintPicture(*this, m_view);
}

void Canvas::OnEraseBackground(wxEraseEvent&) {}
