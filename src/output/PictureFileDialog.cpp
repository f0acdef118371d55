#include "output/PictureFileDialog.h"

namespace
{
const wxString OpenTitle = "Open...";
const wxString SaveTitle = "Save...";
const wxString OpenWildcard =
    "Image files (*.bmp;*.gif;*.jpg;*.png)|*.bmp;*.gif;*.jpg;*.png|BMP files (*.bmp)|*.bmp|GIF "
    "files (*.gif)|*.gif|JPG files (*.jpg)|*.jpg|PNG files (*.png)|*.png";
const wxString SaveWildcard = "PNG files (*.png)|*.png";
// GIF first: it plays anywhere; WebP is the smaller, true-colour choice.
const wxString AnimationWildcard = "GIF files (*.gif)|*.gif|WebP files (*.webp)|*.webp";
constexpr long OpenStyle = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR;
constexpr long SaveStyle = wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR;
} // namespace

PictureFileDialog::PictureFileDialog(wxWindow* parent, Purpose purpose)
    : wxFileDialog(parent, purpose == ForOpen ? OpenTitle : SaveTitle, wxEmptyString, wxEmptyString,
                   purpose == ForOpen ? OpenWildcard
                                      : (purpose == ForSave ? SaveWildcard : AnimationWildcard),
                   purpose == ForOpen ? OpenStyle : SaveStyle, wxDefaultPosition)
{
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
