// SPDX-License-Identifier: GPL-3.0-or-later

#include "kaleidoscope/Scope.h"

#include "graphics/Context.h"
#include "graphics/Path.h"
#include "widgets/PaintBackground.h"

#include <wx/bitmap.h>

#include <utility>

namespace
{
constexpr graphics::Argb White = 0xFFFFFFFF;
} // namespace

Scope::Scope(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : m_image(size.x, size.y)
{
    Create(parent, id, pos, size, style, wxDefaultValidator, "control");
    graphics::Context(m_image).Clear(White);
    m_view = wxBitmap(size.x, size.y, -1);
    // The paint handler covers everything, from a view kept ready, and the
    // toolkit double-buffers every paint: no erasing, no buffer of our own.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // A paint DC takes the window's font and colours; without its own, each
    // paint looks them up in the theme again, which costs more than the
    // painting itself.
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    Bind(wxEVT_PAINT, &Scope::OnPaint, this);
}

Scope::~Scope() = default;

void Scope::SetBorderColor(graphics::Argb color)
{
    // The border is painted over the kaleidoscope image: a repaint shows it.
    m_settings.borderColor = color;
    Refresh();
}

wxSize Scope::DoGetBestSize() const
{
    return wxSize(m_image.Width(), m_image.Height());
}

void Scope::Rebuild(const graphics::Image& source, int sliceCount, int startAngle)
{
    m_settings.sliceCount = sliceCount;
    m_settings.startAngle = startAngle;
    m_renderer.Render(source, m_settings, m_image);
    ++m_rebuilds;
    Refresh();
}

void Scope::RenderTo(wxBitmap& bitmap)
{
    graphics::Context g(bitmap);
    DrawViewOf(g, m_image);
}

void Scope::RenderViewAt(const graphics::Image& source, int sliceCount, int startAngle,
                         wxBitmap& view) const
{
    ScopeSettings settings = m_settings;
    settings.sliceCount = sliceCount;
    settings.startAngle = startAngle;
    graphics::Image image(m_image.Width(), m_image.Height());
    SliceRenderer().Render(source, settings, image);
    graphics::Context g(view);
    DrawViewOf(g, image);
}

void Scope::DrawViewOf(graphics::Context& g, const graphics::Image& image) const
{
    g.DrawOpaqueImageWithOverlay(image, BorderPicture(image.Width(), image.Height()));
}

const graphics::Overlay& Scope::BorderPicture(int width, int height) const
{
    const graphics::Image& current = m_borderPicture.Picture();
    if (current.Width() == width && current.Height() == height &&
        m_borderPictureColor == m_settings.borderColor)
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
        g.FillPath(border, m_settings.borderColor);
    }
    m_borderPicture = graphics::Overlay(std::move(picture));
    m_borderPictureColor = m_settings.borderColor;
    return m_borderPicture;
}

void Scope::UpdateView()
{
    if (m_viewRebuilds == m_rebuilds && m_viewBorderColor == m_settings.borderColor)
        return;
    RenderTo(m_view);
    m_viewRebuilds = m_rebuilds;
    m_viewBorderColor = m_settings.borderColor;
}

void Scope::OnPaint(wxPaintEvent&)
{
    UpdateView();
    widgets::PaintPicture(*this, m_view);
}
