// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/ExportDialog.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace
{
// Builds a modal dialog for the export size and transparency, and lets it close with OK only when
// the typed size is usable. Return in the size field and the OK button both lead to OnOk, which
// relies on ChosenSize for the verdict. After OK the caller reads GetOptions for this export and
// WantsTransparency for the choice to carry over. The texts here are only marked for translation
// and are looked up where they are used.
const char* const Title = wxTRANSLATE("Export");
const char* const FileLine = wxTRANSLATE("File: %s (%s)");
const char* const SizeLabel = wxTRANSLATE("&Size in pixels:");
const char* const TransparencyLabel = wxTRANSLATE("&Transparent outside the circle");
const char* const BadSizeMessage = wxTRANSLATE("Mandoro cannot export at a size of \"%s\".");
const char* const NoSizeMessage = wxTRANSLATE("Mandoro needs a size to export at.");
const char* const BadSizeDetail =
    wxTRANSLATE("The size is a whole number of pixels from %d to %d.");
// Room around the controls and between them.
constexpr int Margin = 12;
constexpr int Gap = 8;
} // namespace

ExportDialog::ExportDialog(wxWindow* parent, const wxString& fileName, const wxString& typeName,
                           KaleidoscopeExport::Format format,
                           const KaleidoscopeExport::Options& start)
    : wxDialog(parent, wxID_ANY, _(Title), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog"),
      m_format(format), m_startTransparency(start.transparentOutside)
{
    auto* file = new wxStaticText(this, wxID_ANY, wxString::Format(_(FileLine), fileName, typeName),
                                  wxDefaultPosition, wxDefaultSize, 0, "file");

    wxArrayString choices;
    // Written as bare digits, because a picked entry goes through the same parsing in ChosenSize
    // as a typed one.
    for (int size : KaleidoscopeExport::SizeChoices)
        choices.push_back(wxString::Format("%d", size));
    auto* sizeLabel = new wxStaticText(this, wxID_ANY, _(SizeLabel));
    // Return in the field is the OK button's: the field's own list takes
    // the arrow keys.
    m_size = new wxComboBox(this, wxID_ANY, wxString::Format("%d", start.size), wxDefaultPosition,
                            wxDefaultSize, choices, wxCB_DROPDOWN | wxTE_PROCESS_ENTER,
                            wxDefaultValidator, "size");
    m_size->Bind(wxEVT_TEXT_ENTER, &ExportDialog::OnOk, this);

    m_transparent = new wxCheckBox(this, wxID_ANY, _(TransparencyLabel), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, "transparent");
    // Without transparency in the format, the box is both cleared and disabled, so its value no
    // longer tells what the caller passed in; m_startTransparency holds that.
    const bool hasTransparency = KaleidoscopeExport::HasTransparency(format);
    m_transparent->SetValue(hasTransparency && start.transparentOutside);
    m_transparent->Enable(hasTransparency);

    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(sizeLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap);
    sizeRow->Add(m_size, 1, wxALIGN_CENTER_VERTICAL);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(file, 0, wxALL, Margin);
    top->Add(sizeRow, 0, wxEXPAND | wxLEFT | wxRIGHT, Margin);
    top->Add(m_transparent, 0, wxALL, Margin);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, Margin);
    SetSizerAndFit(top);
    // Centred after the fit, when the dialog has its final size.
    Centre(wxBOTH);

    // OnOk does not skip the event, so the dialog's standard OK handling does not run and a bad
    // size can keep the dialog open.
    Bind(wxEVT_BUTTON, &ExportDialog::OnOk, this, wxID_OK);
    // The size is what is most often changed: it has the keyboard, all of
    // it selected, so that typing replaces it.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        // Lets the standard initialisation of the dialog run as well.
        event.Skip();
        m_size->SetFocus();
        m_size->SelectAll();
    });
}

int ExportDialog::ChosenSize() const
{
    wxString text = m_size->GetValue();
    // Trims the right end, then the left. The limit of five characters below counts leading zeros:
    // "00512" is read as 512, but "000512" is refused.
    text.Trim(true).Trim(false);
    // Digits only: no sign, no point, no exponent.
    if (text.empty() || text.length() > 5)
        return 0;
    // Compares with the ASCII digits, so "-512", "1e3" and "51.2" each fail at their first other
    // character.
    for (const wxUniChar c : text)
        if (c < '0' || c > '9')
            return 0;
    // At most five digits get this far, so the value is no more than 99999 and fits both the long
    // and the int returned.
    long size = 0;
    if (!text.ToLong(&size) || size < KaleidoscopeExport::MinSize ||
        size > KaleidoscopeExport::MaxSize)
        return 0;
    return int(size);
}

KaleidoscopeExport::Options ExportDialog::GetOptions() const
{
    KaleidoscopeExport::Options options;
    // Is 0 while the field holds no valid size; OnOk accepts the dialog only when it is not.
    options.size = ChosenSize();
    options.format = m_format;
    options.transparentOutside =
        KaleidoscopeExport::HasTransparency(m_format) && m_transparent->GetValue();
    return options;
}

bool ExportDialog::WantsTransparency() const
{
    // If the dialog started with transparency on and the format has none, GetOptions gives false
    // but this gives true, so the choice survives the export.
    return KaleidoscopeExport::HasTransparency(m_format) ? m_transparent->GetValue()
                                                         : m_startTransparency;
}

void ExportDialog::OnOk(wxCommandEvent&)
{
    if (ChosenSize() != 0)
    {
        // Ends the modal loop, and ShowModal returns wxID_OK to the caller.
        EndDialog(wxID_OK);
        return;
    }
    // Quoting nothing back would tell the user nothing.
    const wxString typed = m_size->GetValue();
    // Blanks are stripped only for this test; the message quotes the text exactly as typed.
    const wxString message = typed.Strip(wxString::both).empty()
                                 ? wxString(_(NoSizeMessage))
                                 : wxString::Format(_(BadSizeMessage), typed);
    wxMessageDialog refusal(this, message, GetTitle(), wxOK | wxICON_WARNING);
    // Uses the same limits that ChosenSize checks, so the range shown is the range accepted.
    refusal.SetExtendedMessage(wxString::Format(_(BadSizeDetail), KaleidoscopeExport::MinSize,
                                                KaleidoscopeExport::MaxSize));
    refusal.ShowModal();
    // Puts the user back in the field with the refused text selected, ready to be typed over.
    m_size->SetFocus();
    m_size->SelectAll();
}
