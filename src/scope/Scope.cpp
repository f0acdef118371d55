// SPDX-License-Identifier: GPL-3.0-or-later

#include "scope/Scope.h"

#include "graphics/Context.h"
#include "graphics/Path.h"
#include "scope/SliceRenderer.h"
#include "widgets/PaintBackground.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <utility>

namespace
{
constexpr graphics::Argb White = 0xFFFFFFFF;
} // namespace

Scope::Scope(wxWindow* parent, wxWindowID id, wxBitmap* image, const wxPoint& pos,
             const wxSize& size, long style)
    : m_borderColor(graphics::BorderGrey), m_image(image),
      m_renderer(std::make_unique<SliceRenderer>())
{
    Create(parent, id, pos, size, style, wxDefaultValidator, "control");
    {
        wxMemoryDC dc(*m_image);
        graphics::Context g(dc);
        g.Clear(White);
    }
    m_view = wxBitmap(m_image->GetWidth(), m_image->GetHeight(), -1);
    // The paint handler covers everything, from a view kept ready, and the
    // toolkit double-buffers every paint: no erasing, no buffer of our own.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // A paint DC takes the window's font and colours; without its own, each
    // paint looks them up in the theme again, which costs more than the
    // painting itself.
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    Bind(wxEVT_PAINT, &Scope::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &Scope::OnEraseBackground, this);
}

Scope::~Scope() = default;

void Scope::SetBorderColor(graphics::Argb color)
{
    // The border is painted over the kaleidoscope image: a repaint shows it.
    m_borderColor = color;
    Refresh();
}

wxSize Scope::DoGetBestSize() const
{
    if (!m_image || !m_image->IsOk())
        return wxSize(0, 0);
    return m_image->GetSize();
}

void Scope::Rebuild(const wxBitmap& source, int sliceCount, int startAngle)
{
    // The renderer draws straight into the bitmap's pixels, so the stored image
    // is exactly what was rendered without a round trip through wxImage.
    m_renderer->Render(source, m_image, sliceCount, startAngle);
    ++m_rebuilds;
}

void Scope::Rebuild(int sliceCount, int startAngle)
{
    m_renderer->RenderAgain(m_image, sliceCount, startAngle);
    ++m_rebuilds;
}

void Scope::RenderTo(wxBitmap& bitmap)
{
    graphics::Context g(bitmap);
    DrawViewOf(g, *m_image);
}

void Scope::DrawView(wxDC& dc)
{
    graphics::Context g(dc);
    DrawViewOf(g, *m_image);
}

void Scope::RenderViewAt(const wxBitmap& source, int sliceCount, int startAngle, wxBitmap& image,
                         wxBitmap& view) const
{
    SliceRenderer renderer;
    renderer.Render(source, &image, sliceCount, startAngle);
    graphics::Context g(view);
    DrawViewOf(g, image);
}

void Scope::DrawViewOf(graphics::Context& g, const wxBitmap& image) const
{
    g.DrawBitmapWithOverlay(image, BorderPicture(image.GetWidth(), image.GetHeight()));
}

const graphics::Overlay& Scope::BorderPicture(int width, int height) const
{
    const graphics::Image& current = m_borderPicture.Picture();
    if (current.Width() == width && current.Height() == height &&
        m_borderPictureColor == m_borderColor)
        return m_borderPicture;
    graphics::Image picture(width, height);
    {
        // Everything outside the circle, one pixel beyond the image on each
        // side.
        graphics::Path border;
        border.AddRectangle(-1, -1, width + 2, height + 2);
        border.AddEllipse(1, 1, width - 3, width - 3);
        graphics::Context g(picture);
        g.SetSmoothing(graphics::Smoothing::HighQuality);
        g.FillPath(border, m_borderColor);
    }
    m_borderPicture = graphics::Overlay(std::move(picture));
    m_borderPictureColor = m_borderColor;
    return m_borderPicture;
}

void Scope::UpdateView()
{
    if (m_viewRebuilds == m_rebuilds && m_viewBorderColor == m_borderColor)
        return;
    RenderTo(m_view);
    m_viewRebuilds = m_rebuilds;
    m_viewBorderColor = m_borderColor;
}

void Scope::OnPaint(wxPaintEvent&)
{
    UpdateView();
    widgets::PaintPicture(*this, m_view);
}

void Scope::OnEraseBackground(wxEraseEvent&) {}
