/*
 * Runs the dialogs for opening and saving pictures, and for saving turns the user's answer into a
 * path with an accepted extension. The purpose given at construction selects the title, filters,
 * style and type list. ChooseSavePath then shows the dialog until a name is accepted or the user
 * cancels; a refused extension or a declined replacement leads back to it.
 */
#include "output/PictureFileDialog.h"

#include "output/AnimationFile.h"
#include "output/PictureFile.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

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
const wxString ReplaceQuestion = "A file named \"%s\" already exists. Do you want to replace it?";
const wxString ReplaceDetail =
    "The file already exists in \"%s\". Replacing it will overwrite its contents.";
const wxString ReplaceLabel = "&Replace";
const wxString KeepLabel = "&Cancel";
const wxString RefusedMessage = "Mandoro cannot save a file named \"%s\".";
const wxString RefusedDetail = "It saves %s files here: end the name with one of these "
                               "extensions, or leave the extension out to save as %s.";
constexpr long OpenStyle = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR;
constexpr long SaveStyle = wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR;

// Null for ForOpen, so the constructor dereferences the result only for the saving purposes.
const FileTypes* TypesFor(PictureFileDialog::Purpose purpose)
{
    switch (purpose)
    {
    case PictureFileDialog::ForSave:
        return &PictureFile::SaveTypes();
    case PictureFileDialog::ForAnimation:
        return &AnimationFile::Types();
    default:
        return nullptr;
    }
}
} // namespace

PictureFileDialog::PictureFileDialog(wxWindow* parent, Purpose purpose)
    : wxFileDialog(parent, purpose == ForOpen ? OpenTitle : SaveTitle, wxEmptyString, wxEmptyString,
                   purpose == ForOpen ? OpenWildcard : WildcardOf(*TypesFor(purpose)),
                   purpose == ForOpen ? OpenStyle : SaveStyle, wxDefaultPosition),
      m_types(TypesFor(purpose))
{
}

wxString PictureFileDialog::ChooseSavePath()
{
    // A dialog made with ForOpen has no types and must not come here: the code below dereferences
    // the list and may take its first entry.
    wxASSERT(m_types && !m_types->empty());
    for (;;)
    {
        if (ShowModal() != wxID_OK)
            return wxEmptyString;
        wxFileName name(GetPath());
        const int filter = GetFilterIndex();
        // The filter's position is used as the type's position, so both must keep the same order.
        // An index out of range, such as -1, falls back to the first type.
        const FileType& chosen =
            (*m_types)[filter >= 0 && size_t(filter) < m_types->size() ? size_t(filter) : 0];
        // Whatever follows the last dot counts as the extension: "sketch.v2" is refused unless v2
        // is a listed type, while "sketch" goes on to be given one.
        if (name.HasExt())
        {
            if (FindFileType(*m_types, name.GetFullPath()) >= 0)
                return name.GetFullPath();
            wxMessageDialog refusal(GetParent(),
                                    wxString::Format(RefusedMessage, name.GetFullName()),
                                    GetMessage(), wxOK | wxICON_WARNING);
            refusal.SetExtendedMessage(
                wxString::Format(RefusedDetail, DescribeFileTypes(*m_types), chosen.name));
            refusal.ShowModal();
            continue;
        }
        name.SetExt(chosen.extensions.front());
        // The dialog's own overwrite prompt saw the name before the extension was added, so the
        // completed name needs its own check.
        if (!name.Exists())
            return name.GetFullPath();
        wxMessageDialog question(GetParent(), wxString::Format(ReplaceQuestion, name.GetFullName()),
                                 GetMessage(), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
        question.SetExtendedMessage(wxString::Format(ReplaceDetail, name.GetPath()));
        question.SetYesNoLabels(ReplaceLabel, KeepLabel);
        // Any other answer shows the file dialog again; it does not abandon the save.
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
