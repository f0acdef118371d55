// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/dialog.h>

class ColorButton;
class wxCloseEvent;
class wxCommandEvent;
class wxEraseEvent;
class wxKeyEvent;

// The borderless start-up window: the splash picture with the product name,
// a link to the maker's web site and a Close button, above other windows.
// The Close button has the keyboard focus, so Return or Space closes the
// splash; Escape closes it wherever the focus is.
//
// Shown only with ShowModal(), which returns once the splash has been closed
// (by Close, by the link or by any close request) and has then destroyed the
// window: the caller keeps no pointer to it.
class Splash : public wxDialog
{
public:
    Splash(wxWindow* parent, const wxString& title);
    ~Splash() override;

    // Runs the modal loop and destroys the window after it has ended. Closing
    // only ends the run: freeing the window from inside it would leave the
    // toolkit's ShowModal working on a deleted window.
    int ShowModal() override;

    // For the tests, which drive the real buttons.
    ColorButton* GetLinkButton() const { return m_link; }
    ColorButton* GetCloseButton() const { return m_close; }
    // The picture at its own 344 x 240 size.
    wxBitmap GetPicture() const { return m_picture.GetBitmap(wxDefaultSize); }

private:
    void OnCloseWindow(wxCloseEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLink(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    // At 1x and 2x: the one drawn suits the screen's scale.
    wxBitmapBundle m_picture;
    ColorButton* m_link = nullptr;
    ColorButton* m_close = nullptr;
};
