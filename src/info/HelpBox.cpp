// SPDX-License-Identifier: GPL-3.0-or-later

#include "info/HelpBox.h"

#include "info/CloseKey.h"
#include "resources/HelpPage.h"
#include "resources/Pictures.h"

#include <wx/event.h>
#include <wx/html/htmlwin.h>

namespace
{
const wxSize BoxSize(450, 460);
const wxSize ViewSize(442, 432);
} // namespace

HelpBox::HelpBox(wxWindow*, const wxString& title)
    : wxDialog(nullptr, wxID_ANY, title, wxPoint(0, 0), BoxSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                   wxRESIZE_BORDER | wxDIALOG_NO_PARENT,
               "dialog")
{
    Centre(wxBOTH);
    // A dialog's own close handling only hides a modeless one.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
    SetIcons(resources::AppIcon());

    // The only child, so the dialog sizes it to its whole client area.
    auto* view = new wxHtmlWindow(this, wxID_ANY, wxPoint(0, 0), ViewSize, wxHW_SCROLLBAR_AUTO,
                                  "htmlWindow");
    view->SetPage(HelpPage());
    view->SetFocus();
    Bind(wxEVT_CHAR_HOOK, &HelpBox::OnCharHook, this);
}

HelpBox::~HelpBox() = default;

void HelpBox::OnCharHook(wxKeyEvent& event)
{
    if (info::IsCloseKey(event))
    {
        Close(false);
        return;
    }
    event.Skip();
}
