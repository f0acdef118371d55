// SPDX-License-Identifier: GPL-3.0-or-later

#include "info/Splash.h"

#include "info/WebSite.h"
#include "resources/Pictures.h"
#include "widgets/ColorButton.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/font.h>
#include <wx/stattext.h>
#include <wx/translation.h>
#include <wx/weakref.h>

namespace
{
const wxSize SplashSize(344, 240);
const wxString ProductName = "Mandoro";
const wxColour Background(222, 222, 222);
const wxColour BarColor(189, 189, 189);
const wxColour HoverFrame(99, 148, 181);
const wxColour PressedFrame(168, 0, 0);
const wxColour LinkText(0, 0, 250);
const wxColour CloseFrame(51, 51, 51);
const wxColour CloseText(51, 51, 51);
constexpr int FontPointSize = 14;
const wxSize NameFontPixels(11, 27);
const wxSize LinkFontPixels(6, 16);
const wxSize CloseFontPixels(7, 18);
const wxRect CloseRect(144, 168, 56, 24);
// Room either side of the Close button's label, at least.
constexpr int CloseLabelMargin = 12;
} // namespace

Splash::Splash(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxPoint(0, 0), SplashSize, wxNO_BORDER, "dialog")
{
    SetWindowStyleFlag(wxSTAY_ON_TOP);
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    Bind(wxEVT_CLOSE_WINDOW, &Splash::OnCloseWindow, this);
    SetBackgroundColour(Background);

    // Each control copies the font as it stands when it is given it.
    wxFont font(FontPointSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                wxEmptyString, wxFONTENCODING_DEFAULT);
    font.SetPixelSize(NameFontPixels);

    auto* name = new wxStaticText(this, wxID_ANY, ProductName, wxPoint(81, 54), wxSize(183, 40),
                                  wxALIGN_CENTRE | wxST_NO_AUTORESIZE, "staticText");
    name->SetFont(font);

    auto* bar = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(82, 80), wxSize(180, 4),
                                 wxALIGN_CENTRE | wxST_NO_AUTORESIZE, "staticText");
    bar->SetBackgroundColour(BarColor);

    m_picture = resources::SplashPicture();
    Bind(wxEVT_ERASE_BACKGROUND, &Splash::OnEraseBackground, this);

    font.SetPixelSize(LinkFontPixels);
    font.SetUnderlined(true);
    m_link = new ColorButton(this, wxID_ANY, WEB_SITE_LABEL, wxColour(), wxPoint(83, 134),
                             wxSize(182, 24), wxNO_BORDER | wxALIGN_CENTRE);
    m_link->SetNormalColor(Background);
    m_link->SetHoverColor(HoverFrame);
    m_link->SetPressedColor(PressedFrame);
    m_link->SetForegroundColour(LinkText);
    // The dialog's own grey: away from the mouse only the label shows.
    m_link->SetBackgroundColour(Background);
    m_link->SetFont(font);
    m_link->Bind(wxEVT_BUTTON, &Splash::OnLink, this);

    m_close = new ColorButton(this, wxID_ANY, _("Close"), wxColour(), CloseRect.GetPosition(),
                              CloseRect.GetSize(), wxNO_BORDER | wxALIGN_CENTRE);
    m_close->SetBackgroundColour(BarColor);
    m_close->SetNormalColor(CloseFrame);
    m_close->SetHoverColor(HoverFrame);
    m_close->SetPressedColor(PressedFrame);
    m_close->SetForegroundColour(CloseText);
    font.SetPixelSize(CloseFontPixels);
    font.SetUnderlined(false);
    m_close->SetFont(font);
    // A translated label longer than the button's width widens it about the
    // same centre.
    const int labelWidth = m_close->GetTextExtent(m_close->GetLabel()).x + CloseLabelMargin;
    if (labelWidth > CloseRect.width)
    {
        m_close->SetSize(CloseRect.x + (CloseRect.width - labelWidth) / 2, CloseRect.y, labelWidth,
                         CloseRect.height);
    }
    m_close->Bind(wxEVT_BUTTON, &Splash::OnCloseButton, this);
    m_close->SetFocus();
    Bind(wxEVT_CHAR_HOOK, &Splash::OnCharHook, this);
}

Splash::~Splash() = default;

int Splash::ShowModal()
{
    // The window can still go during the run, with its parent; the weak
    // reference tells whether there is anything left to destroy.
    wxWeakRef<Splash> self(this);
    const int code = wxDialog::ShowModal();
    if (self)
        self->Destroy();
    return code;
}

void Splash::OnCloseWindow(wxCloseEvent&)
{
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Destroy();
}

void Splash::OnEraseBackground(wxEraseEvent& event)
{
    // Not passed on, so no plain colour is ever painted under the controls.
    // On a scaled screen the bitmap for that scale comes with its scale
    // factor, so it covers the same 344 x 240 logical pixels, drawn sharp.
    const wxBitmap picture = m_picture.GetBitmapFor(this);
    wxDC* dc = event.GetDC();
    if (dc)
    {
        dc->DrawBitmap(picture, 0, 0, false);
        return;
    }
    wxClientDC client(this);
    client.DrawBitmap(picture, 0, 0, false);
}

void Splash::OnLink(wxCommandEvent&)
{
    info::OpenWebSite();
    Close(false);
}

void Splash::OnCloseButton(wxCommandEvent&)
{
    Close(false);
}

void Splash::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE)
    {
        Close(false);
        return;
    }
    event.Skip();
}
