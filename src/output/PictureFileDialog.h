#pragma once

#include <wx/filedlg.h>

// The file dialog of Open, Save Canvas, Save Scope and Save Animation. On GTK the path is read
// back from the native chooser, which knows nothing of a path given with
// SetPath while the dialog was never on screen (a dialog answered by the
// tests' modal hook); this dialog remembers that path and returns it when the
// chooser has none.
class PictureFileDialog : public wxFileDialog
{
public:
    enum Purpose
    {
        ForOpen,
        ForSave,
        ForAnimation
    };

    PictureFileDialog(wxWindow* parent, Purpose purpose);

    void SetPath(const wxString& path) override;
    wxString GetPath() const override;

private:
    wxString m_givenPath;
};
