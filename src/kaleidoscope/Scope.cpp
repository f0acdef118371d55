// SPDX-License-Identifier: GPL-3.0-or-later

#include "kaleidoscope/Scope.h"

#include "graphics/Context.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"
#include "kaleidoscope/KaleidoscopeLayout.h"
#include "render/CanvasRasters.h"
#include "widgets/GtkWorkarounds.h"
#include "widgets/PaintBackground.h"

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/event.h>

#include <utility>

namespace
{
constexpr graphics::Argb White = 0xFFFFFFFF;
} // namespace

Scope::Scope(wxWindow* parent, wxWindowID id, Document& document, const wxPoint& pos,
             const wxSize& size, long style)
    : m_document(document), m_size(size), m_image(size.x, size.y)
{
    Create(parent, id, pos, size, style, wxDefaultValidator, "control");
    graphics::Context(m_image).Clear(White);
    // The paint handler covers everything, from a view kept ready, and the
    // toolkit double-buffers every paint: no erasing, no buffer of our own.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // A paint DC takes the window's font and colours; without its own, each
    // paint looks them up in the theme again, which costs more than the
    // painting itself.
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    Bind(wxEVT_PAINT, &Scope::OnPaint, this);
    m_connection = document.Listen([this](Document::Change change) {
        // The border is painted over the kaleidoscope image: a repaint
        // shows it.
        if (change == Document::Change::Border || change == Document::Change::Everything)
        {
            ++m_version;
            Refresh();
        }
    });
}

Scope::~Scope()
{
    if (HasCapture())
        ReleaseMouse();
}

void Scope::EnableDrawing()
{
    m_pen = std::make_unique<ScopePen>(m_document.GetDrawing());
    SetCursor(wxCursor(wxCURSOR_PENCIL));
    Bind(wxEVT_LEFT_DOWN, &Scope::OnLeftDown, this);
    // A press soon after another one and close to it comes as a double
    // click, and the toolkit then sends no press of its own: it is a press
    // all the same.
    Bind(wxEVT_LEFT_DCLICK, &Scope::OnLeftDown, this);
    Bind(wxEVT_MOTION, &Scope::OnMotion, this);
    gtk_workarounds::HearEveryMove(*this);
    Bind(wxEVT_LEFT_UP, &Scope::OnLeftUp, this);
    // Another window or a dialog can take the mouse mid-stroke; the toolkit
    // insists that a window holding the capture handles this.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &Scope::OnCaptureLost, this);
}

void Scope::UpdatePenLayout()
{
    // The mouse speaks in the window's own pixels, whatever the size of the
    // image behind them.
    m_pen->SetLayout(m_document.GetSliceCount(), m_document.GetStartAngle(), GetClientSize().x);
}

void Scope::OnLeftDown(wxMouseEvent& event)
{
    if (event.LeftIsDown())
    {
        UpdatePenLayout();
        // The kaleidoscope draws with the document's pen, in canvas pixels,
        // so a stroke looks the same whichever view it was drawn on.
        const ScopePen::Pen pen{m_document.GetPenWidth(), m_document.GetPenColor()};
        m_pen->Press({double(event.GetX()), double(event.GetY())}, pen);
    }
    // A press can come while we still hold the capture (a release that went
    // astray); capturing again would nest the capture.
    if (!HasCapture())
        gtk_workarounds::CaptureEveryMove(*this);
}

void Scope::OnMotion(wxMouseEvent& event)
{
    if (!event.LeftIsDown() || !m_pen->IsDown())
        return;
    UpdatePenLayout();
    m_pen->MoveTo({double(event.GetX()), double(event.GetY())});
}

void Scope::OnLeftUp(wxMouseEvent& event)
{
    // The toolkit compresses motion: a move that comes right before the
    // release can reach us after it, or never. The release's own position is
    // where the stroke ends.
    if (m_pen->IsDown())
    {
        UpdatePenLayout();
        m_pen->Release({double(event.GetX()), double(event.GetY())});
    }
    if (HasCapture())
        ReleaseMouse();
}

void Scope::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone: end the stroke without releasing it.
    m_pen->Cancel();
}

wxSize Scope::DoGetBestSize() const
{
    return m_size;
}

void Scope::Rebuild(const graphics::Image& source, const graphics::Image* screenSource)
{
    m_rasters = nullptr;
    const int scale = ScreenScale();
    if (scale > 1)
    {
        // Nothing to cut the outputs' kaleidoscope from later: cut it now.
        if (m_output.Width() != m_size.x || m_output.Height() != m_size.y)
            m_output = graphics::Image(m_size.x, m_size.y);
        SliceRenderer().Render(source, ScopeSettings::Of(m_document), m_output);
    }
    else
        m_output = graphics::Image(0, 0);
    Show(screenSource && scale > 1 ? *screenSource : source, scale);
}

void Scope::Rebuild(const CanvasRasters& rasters)
{
    m_rasters = &rasters;
    m_output = graphics::Image(0, 0);
    const int scale = ScreenScale();
    Show(rasters.ImageAt(scale), scale);
}

void Scope::Show(const graphics::Image& source, int scale)
{
    const int w = m_size.x * scale, h = m_size.y * scale;
    if (m_image.Width() != w || m_image.Height() != h)
        m_image = graphics::Image(w, h);
    m_renderer.Render(source, ScopeSettings::Of(m_document), m_image);
    m_imageScale = scale;
    ++m_version;
    Refresh();
}

const graphics::Image& Scope::GetImage() const
{
    if (m_imageScale == 1)
        return m_image;
    if (m_rasters)
    {
        if (m_output.Width() != m_size.x || m_output.Height() != m_size.y)
            m_output = graphics::Image(m_size.x, m_size.y);
        SliceRenderer().Render(m_rasters->Image(), ScopeSettings::Of(m_document), m_output);
    }
    return m_output;
}

int Scope::ScreenScale() const
{
    return widgets::DeviceScale(*this);
}

void Scope::RenderTo(wxBitmap& bitmap)
{
    const graphics::Image& image = GetImage();
    graphics::Context g(bitmap);
    DrawViewOf(g, image);
}

void Scope::RenderViewAt(const graphics::Image& source, int sliceCount, int startAngle,
                         wxBitmap& view) const
{
    ScopeSettings settings = ScopeSettings::Of(m_document);
    settings.sliceCount = sliceCount;
    settings.startAngle = startAngle;
    graphics::Image image(m_size.x, m_size.y);
    SliceRenderer().Render(source, settings, image);
    graphics::Context g(view);
    DrawViewOf(g, image);
}

void Scope::DrawViewOf(graphics::Context& g, const graphics::Image& image, int scale) const
{
    g.DrawOpaqueImageWithOverlay(image, BorderPicture(image.Width(), image.Height(), scale));
}

const graphics::Overlay& Scope::BorderPicture(int width, int height, int scale) const
{
    const graphics::Image& current = m_borderPicture.Picture();
    if (current.Width() == width && current.Height() == height &&
        m_borderPictureColor == m_document.GetBorderColor() && m_borderPictureScale == scale)
        return m_borderPicture;
    graphics::Image picture(width, height);
    {
        // Everything outside the circle, one pixel of the view beyond the
        // image on each side; laid out in the view's pixels, drawn at the
        // image's.
        const int w = width / scale, h = height / scale;
        const ViewCircle circle = ViewCircle::Of(w);
        graphics::Path border;
        border.AddRectangle(-1, -1, w + 2, h + 2);
        border.AddEllipse(circle.left, circle.top, circle.diameter, circle.diameter);
        graphics::Context g(picture);
        g.SetSmoothing(graphics::Smoothing::HighQuality);
        if (scale != 1)
            g.SetTransform(graphics::Matrix::Scaling(scale, scale));
        g.FillPath(border, m_document.GetBorderColor());
    }
    m_borderPicture = graphics::Overlay(std::move(picture));
    m_borderPictureColor = m_document.GetBorderColor();
    m_borderPictureScale = scale;
    return m_borderPicture;
}

void Scope::UpdateView()
{
    if (m_view.IsOk() && m_viewVersion == m_version)
        return;
    if (!m_view.IsOk() || m_view.GetWidth() != m_image.Width() ||
        m_view.GetHeight() != m_image.Height())
        m_view = wxBitmap(m_image.Width(), m_image.Height(), -1);
    graphics::Context g(m_view);
    DrawViewOf(g, m_image, m_imageScale);
    m_viewVersion = m_version;
}

void Scope::OnPaint(wxPaintEvent&)
{
    UpdateView();
    widgets::PaintPicture(*this, m_view, m_imageScale);
}
