// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/PictureFileDialog.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>

namespace
{
const wxString OpenTitle = "Open...";
const wxString SaveTitle = "Save...";
// GTK's file filters tell upper from lower case, so each pattern comes in
// both; photos from cameras often end in .JPG or .jpeg.
const wxString OpenWildcard =
    "Image files (*.bmp;*.gif;*.jpg;*.jpeg;*.png)|"
    "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.BMP;*.GIF;*.JPG;*.JPEG;*.PNG|"
    "BMP files (*.bmp)|*.bmp;*.BMP|GIF files (*.gif)|*.gif;*.GIF|"
    "JPEG files (*.jpg;*.jpeg)|*.jpg;*.jpeg;*.JPG;*.JPEG|PNG files (*.png)|*.png;*.PNG";
const wxString SaveWildcard = "PNG files (*.png)|*.png";
// GIF first: it plays anywhere; WebP is the smaller, true-colour choice.
const wxString AnimationWildcard = "GIF files (*.gif)|*.gif|WebP files (*.webp)|*.webp";
const wxString ReplaceQuestion = "A file named \"%s\" already exists. Do you want to replace it?";
const wxString ReplaceDetail =
    "The file already exists in \"%s\". Replacing it will overwrite its contents.";
const wxString ReplaceLabel = "&Replace";
const wxString KeepLabel = "&Cancel";
constexpr long OpenStyle = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR;
constexpr long SaveStyle = wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR;

// The extension of the first pattern of the file type at index in a
// wildcard ("GIF files (*.gif)|*.gif|..."): "gif" for index 0; empty if
// there is none.
wxString ExtensionOfType(const wxString& wildcard, int index)
{
    const wxArrayString parts = wxStringTokenize(wildcard, "|", wxTOKEN_RET_EMPTY_ALL);
    const size_t at = size_t(2 * index + 1);
    if (index < 0 || at >= parts.size())
        return wxEmptyString;
    const wxString pattern = parts[at].BeforeFirst(';');
    return pattern.StartsWith("*.") ? pattern.Mid(2) : wxString();
}
} // namespace

PictureFileDialog::PictureFileDialog(wxWindow* parent, Purpose purpose)
    : wxFileDialog(parent, purpose == ForOpen ? OpenTitle : SaveTitle, wxEmptyString, wxEmptyString,
                   purpose == ForOpen ? OpenWildcard
                                      : (purpose == ForSave ? SaveWildcard : AnimationWildcard),
                   purpose == ForOpen ? OpenStyle : SaveStyle, wxDefaultPosition)
{
}

wxString PictureFileDialog::ChooseSavePath()
{
    for (;;)
    {
        if (ShowModal() != wxID_OK)
            return wxEmptyString;
        wxFileName name(GetPath());
        const wxString extension = ExtensionOfType(GetWildcard(), GetFilterIndex());
        if (name.HasExt() || extension.empty())
            return name.GetFullPath();
        name.SetExt(extension);
        if (!name.Exists())
            return name.GetFullPath();
        wxMessageDialog question(GetParent(), wxString::Format(ReplaceQuestion, name.GetFullName()),
                                 GetMessage(), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
        question.SetExtendedMessage(wxString::Format(ReplaceDetail, name.GetPath()));
        question.SetYesNoLabels(ReplaceLabel, KeepLabel);
        if (question.ShowModal() == wxID_YES)
            return name.GetFullPath();
    }
}

void PictureFileDialog::SetPath(const wxString& path)
{
    m_givenPath = path;
    wxFileDialog::SetPath(path);
}

wxString PictureFileDialog::GetPath() const
{
    const wxString chosen = wxFileDialog::GetPath();
    return chosen.empty() ? m_givenPath : chosen;
}
