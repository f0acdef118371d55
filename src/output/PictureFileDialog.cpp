#include "output/PictureFileDialog.h"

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
