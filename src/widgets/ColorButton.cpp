// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/ColorButton.h"

#include "widgets/PaintBackground.h"

#include <wx/brush.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/settings.h>

namespace
{
const wxColour NormalFrameColor(140, 140, 140);
const wxColour HoverFrameColor(235, 235, 235);
const wxColour PressedFrameColor(107, 107, 107);
// Room around the label: the initial size of a labelled button and its best
// size differ on purpose.
constexpr int InitialLabelMargin = 4;
constexpr int BestLabelMargin = 2;
// The focus mark: a dotted frame this far inside the edge, black dots on
// white so that it shows on every swatch colour.
constexpr int FocusMarkInset = 2;
} // namespace

ColorButton::ColorButton(wxWindow* parent, wxWindowID id, const wxString& label,
                         const wxColour& colour, const wxPoint& pos, const wxSize& size, long style)
{
    wxControl::Create(parent, id, pos, size, style, wxDefaultValidator, "control");
    SetLabel(label);
    SetBackgroundColour(colour);
    m_hover = m_pressed = false;
    m_normalColor = NormalFrameColor;
    m_hoverColor = HoverFrameColor;
    m_pressedColor = PressedFrameColor;

    if (!label.empty() && size == wxDefaultSize)
    {
        // Measured before the button has a font of its own, with the font a
        // fresh device context starts with.
        wxMemoryDC dc;
        const wxSize extent = dc.GetTextExtent(label);
        SetInitialSize(wxSize(extent.x + InitialLabelMargin, extent.y + InitialLabelMargin));
    }

    Bind(wxEVT_PAINT, &ColorButton::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &ColorButton::OnEraseBackground, this);
    Bind(wxEVT_ENTER_WINDOW, &ColorButton::OnEnterWindow, this);
    Bind(wxEVT_LEAVE_WINDOW, &ColorButton::OnLeaveWindow, this);
    Bind(wxEVT_LEFT_DOWN, &ColorButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ColorButton::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &ColorButton::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &ColorButton::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &ColorButton::OnFocusChange, this);
}

ColorButton::~ColorButton() = default;

wxSize ColorButton::DoGetBestSize() const
{
    wxClientDC dc(const_cast<ColorButton*>(this));
    const wxFont font = GetFont();
    dc.SetFont(font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxSize extent = dc.GetTextExtent(wxStripMenuCodes(GetLabel()));
    return wxSize(extent.x + BestLabelMargin, extent.y + BestLabelMargin);
}

void ColorButton::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this, wxBUFFER_CLIENT_AREA);
    widgets::PaintBackground(*this, dc);

    m_frameColor = m_normalColor;
    if (m_hover)
        m_frameColor = m_hoverColor;
    if (m_pressed)
        m_frameColor = m_pressedColor;

    // The fill falls back like the background does: a brush of an invalid
    // colour cannot be made.
    wxColour fill = GetBackgroundColour();
    if (!fill.IsOk())
        fill = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // The frame and the fill are filled rectangles, without a pen: they cover
    // whole logical pixels at any screen scale, while a one-pixel pen's outline
    // lands half a pixel off at 200 % and leaves the last column and row of
    // the shared paint buffer unpainted, showing what another control left.
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_frameColor, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, client.x, client.y);
    dc.SetBrush(wxBrush(fill, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(1, 1, client.x - 2, client.y - 2);

    const wxString label = GetLabel();
    if (!label.empty())
    {
        dc.SetFont(GetFont());
        dc.SetTextForeground(GetForegroundColour());
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const wxSize text = dc.GetTextExtent(label);
        dc.DrawText(label, (client.x - text.x) / 2, (client.y - text.y) / 2);
    }

    if (HasFocus())
    {
        const wxRect mark = wxRect(client).Deflate(FocusMarkInset);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(mark);
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(mark);
    }
}

void ColorButton::OnEraseBackground(wxEraseEvent&)
{
    // The paint handler covers every pixel; erasing first would only flicker.
}

void ColorButton::OnEnterWindow(wxMouseEvent& event)
{
    m_hover = true;
    if (event.LeftIsDown())
        m_pressed = true;
    Refresh();
    event.Skip();
}

void ColorButton::OnLeaveWindow(wxMouseEvent& event)
{
    m_hover = false;
    m_pressed = false;
    Refresh();
    event.Skip();
}

void ColorButton::OnLeftDown(wxMouseEvent& event)
{
    m_hover = false;
    m_pressed = true;
    Refresh();
    event.Skip();
}

void ColorButton::OnLeftUp(wxMouseEvent& event)
{
    // The toolkit hands the release to the window that saw the press even
    // when the pointer has left it; only a release over the button clicks.
    const bool over = wxRect(GetClientSize()).Contains(event.GetPosition());
    m_hover = over;
    m_pressed = false;
    if (over)
        SendClick();
    Refresh();
    event.Skip();
}

void ColorButton::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_SPACE:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        SendClick();
        break;
    default:
        // Tab, the arrows and the rest keep their usual meaning.
        event.Skip();
        break;
    }
}

void ColorButton::OnFocusChange(wxFocusEvent& event)
{
    Refresh();
    event.Skip();
}

void ColorButton::SendClick()
{
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    // What a native control's command processing does: the button's own
    // handler first, then up the parents like any command event.
    HandleWindowEvent(click);
}
