// SPDX-License-Identifier: GPL-3.0-or-later

#include "info/AboutBox.h"

#include "info/CloseKey.h"
#include "info/Version.h"
#include "info/WebSite.h"
#include "resources/Pictures.h"
#include "widgets/ColorButton.h"

#include <wx/event.h>
#include <wx/font.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace
{
const wxSize BoxSize(200, 185);
const wxString ProductName = "Mandoro";
constexpr int NamePointSize = 14;
constexpr int SmallPointSize = 8;
constexpr int LinkPointSize = 10;
const wxColour LinkHoverFrame(81, 81, 81);
const wxColour LinkText(0, 0, 250);
// Room between the texts and the box's edges.
constexpr int TextMargin = 15;
} // namespace

AboutBox::AboutBox(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxPoint(0, 0), BoxSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    // Centred for the nominal size; the fitting below keeps the top-left
    // corner.
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    // A dialog's own close handling only hides a modeless one.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });

    // One font object serves all the texts in turn. Each SetFont stores the font as it stands, so
    // the later changes of size and underline do not reach the controls already set.
    wxFont font(NamePointSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                wxEmptyString, wxFONTENCODING_DEFAULT);

    auto* name = new wxStaticText(this, wxID_ANY, ProductName, wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE, "staticText");
    name->SetFont(font);

    // The position counts only until the sizer lays the box out.
    auto* picture = new wxStaticBitmap(this, wxID_ANY, resources::AboutPicture(), wxPoint(18, 18),
                                       wxSize(32, 32), 0, "staticBitmap");

    font.SetPointSize(SmallPointSize);
    auto* version = new wxStaticText(
        this, wxID_ANY, wxString::Format(_("Version %s"), info::Version), wxDefaultPosition,
        wxDefaultSize, wxALIGN_CENTRE | wxST_NO_AUTORESIZE, "staticText");
    version->SetFont(font);
    // Version.h only marks the notice for the translation catalogue; the lookup happens here, at
    // run time, in the language then in force.
    auto* notice =
        new wxStaticText(this, wxID_ANY, _(info::Copyright), wxDefaultPosition, wxDefaultSize,
                         wxALIGN_CENTRE | wxST_NO_AUTORESIZE, "staticText");
    notice->SetFont(font);

    font.SetPointSize(LinkPointSize);
    font.SetUnderlined(true);
    // No background colour of its own: the link shows the default control
    // background, and its normal frame in that colour is invisible.
    auto* link = new ColorButton(this, wxID_ANY, WEB_SITE_LABEL, wxColour(), wxDefaultPosition,
                                 wxDefaultSize, wxNO_BORDER | wxALIGN_CENTRE);
    link->SetNormalColor(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    link->SetHoverColor(LinkHoverFrame);
    link->SetForegroundColour(LinkText);
    link->SetFont(font);
    link->Bind(wxEVT_BUTTON, &AboutBox::OnLink, this);
    // The toolkit sends this event ahead of the ordinary key events and passes it up from the
    // focused control, so the dialog sees the key although the link has the focus.
    Bind(wxEVT_CHAR_HOOK, &AboutBox::OnCharHook, this);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(picture, 0, 0, 0);
    // Proportion 1 gives the name all the width left beside the picture.
    header->Add(name, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(header, 0, wxLEFT | wxRIGHT | wxTOP, 15);
    top->Add(version, 0, wxALIGN_CENTRE | wxLEFT | wxRIGHT, TextMargin);
    top->Add(notice, 0, wxALIGN_CENTRE | wxLEFT | wxRIGHT, TextMargin);
    top->Add(link, 0, wxALIGN_CENTRE | wxTOP | wxBOTTOM, 10);

    // The dialog owns the sizer from here on and deletes it, along with the nested header.
    SetSizer(top, true);
    // Fits the dialog to what the texts need and makes that its minimum size, so a longer
    // translation widens the box beyond BoxSize.
    top->SetSizeHints(this);
    Layout();
    // The only control: Return follows the link at once.
    link->SetFocus();
}

AboutBox::~AboutBox() = default;

void AboutBox::OnLink(wxCommandEvent&)
{
    info::OpenWebSite();
    // Raises the close event, whose handler from the constructor calls Destroy. That puts off the
    // deletion of a top-level window until pending events are done, so the link's own event can
    // still finish.
    Close(false);
}

void AboutBox::OnCharHook(wxKeyEvent& event)
{
    if (info::IsCloseKey(event))
    {
        Close(false);
        return;
    }
    // Lets other keys travel on to the focused control; without this, Return and Space would not
    // reach the link.
    event.Skip();
}
