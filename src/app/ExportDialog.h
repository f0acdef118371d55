// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "export/KaleidoscopeExport.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxComboBox;
class wxCommandEvent;

// What Export asks once the file is chosen: the size in pixels, from the
// usual choices or typed, and whether the outside of the circle is
// transparent, for the file types that have transparency. A size that is not
// a whole number in range is refused with a message and the dialog stays.
class ExportDialog : public wxDialog
{
public:
    // fileName and typeName say what is being written; the controls start
    // with the choices given. For a type without transparency the option is
    // shown off and cannot be changed; the choice given is kept for the next
    // dialog all the same (see GetOptions).
    ExportDialog(wxWindow* parent, const wxString& fileName, const wxString& typeName,
                 KaleidoscopeExport::Format format, const KaleidoscopeExport::Options& start);

    // The size as it stands in the size field, if it is a whole number from
    // MinSize to MaxSize (blanks around it do no harm); 0 otherwise.
    int ChosenSize() const;

    // What to export with: the size chosen, the format, and transparency
    // only where the format has it.
    KaleidoscopeExport::Options GetOptions() const;
    // The transparency option as the user left it, even where the format
    // has none: for the next export of a type that has.
    bool WantsTransparency() const;

    wxComboBox* GetSizeField() const { return m_size; }
    wxCheckBox* GetTransparencyBox() const { return m_transparent; }

private:
    void OnOk(wxCommandEvent& event);

    KaleidoscopeExport::Format m_format;
    // The choice the dialog started with, kept where the box is off.
    bool m_startTransparency;
    wxComboBox* m_size = nullptr;
    wxCheckBox* m_transparent = nullptr;
};
