// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/PictureFileDialog.h"

#include "animation/AnimationFile.h"
#include "export/KaleidoscopeExport.h"
#include "files/PictureFile.h"

#include <wx/filedlgcustomize.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <vector>

namespace
{
// Texts are marked here and translated where they are shown: the catalogue
// is loaded after these are made.
const char* const OpenTitle = wxTRANSLATE("Open...");
const char* const SaveTitle = wxTRANSLATE("Save...");
const char* const AnimationTitle = wxTRANSLATE("Save Animation...");
const char* const ReplayTitle = wxTRANSLATE("Save Replay...");
const char* const ExportTitle = wxTRANSLATE("Export...");
const char* const DrawingTitle = wxTRANSLATE("Save Drawing...");
// The placeholder takes the file name alone; ReplaceDetail takes the folder it lies in.
const char* const ReplaceQuestion =
    wxTRANSLATE("A file named \"%s\" already exists. Do you want to replace it?");
const char* const ReplaceDetail =
    wxTRANSLATE("The file already exists in \"%s\". Replacing it will overwrite its contents.");
const char* const ReplaceLabel = wxTRANSLATE("&Replace");
// Reads Cancel, but answers No to the question: ChooseSavePath then goes back to the file dialog
// instead of giving up the save.
const char* const KeepLabel = wxTRANSLATE("&Cancel");
const char* const AnimationSizeLabel = wxTRANSLATE("Animation size:");
const char* const RefusedMessage = wxTRANSLATE("Mandoro cannot save a file named \"%s\".");
// The first placeholder takes the whole list of types, the second the name of the type selected in
// the dialog, so a translation has to keep that order.
const char* const RefusedDetail = wxTRANSLATE("It saves %s files here: end the name with one of "
                                              "these extensions, or leave the extension out to "
                                              "save as %s.");

// Only the descriptions are translated, never the patterns. GTK's file
// filters tell upper from lower case, so each pattern comes in both; photos
// from cameras often end in .JPG or .jpeg. Drawings and pictures together
// come first, so that nothing Mandoro opens is hidden at first.
wxString OpenWildcard()
{
    const wxString drawings = "*.ora;*.ORA";
    const wxString pictures = "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.BMP;*.GIF;*.JPG;*.JPEG;*.PNG";
    // Descriptions and patterns alternate between the bars, and each description needs its pattern
    // after it; one bar too few or too many would shift all the filters that follow.
    return _("All supported files (*.ora;*.bmp;*.gif;*.jpg;*.jpeg;*.png)") + "|" + drawings + ";" +
           pictures + "|" + _("Mandoro drawings (*.ora)") + "|" + drawings + "|" +
           _("Image files (*.bmp;*.gif;*.jpg;*.jpeg;*.png)") + "|" + pictures + "|" +
           _("BMP files (*.bmp)") + "|*.bmp;*.BMP|" + _("GIF files (*.gif)") + "|*.gif;*.GIF|" +
           _("JPEG files (*.jpg;*.jpeg)") + "|*.jpg;*.jpeg;*.JPG;*.JPEG|" + _("PNG files (*.png)") +
           "|*.png;*.PNG";
}

// The drawing file is OpenRaster, which other painting programs open too.
const FileTypes& DrawingTypes()
{
    static const FileTypes types = {{"OpenRaster", {"ora"}}};
    return types;
}
// wxFD_CHANGE_DIR moves the whole process to the chosen folder, so a relative path used later
// resolves from there.
constexpr long OpenStyle = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR;
constexpr long SaveStyle = wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR;

// Null for ForOpen alone, so callers must rule that purpose out before they dereference the
// result. The dialog keeps the pointer without owning the list.
const FileTypes* TypesFor(PictureFileDialog::Purpose purpose)
{
    switch (purpose)
    {
    case PictureFileDialog::ForSave:
        return &PictureFile::SaveTypes();
    case PictureFileDialog::ForAnimation:
    case PictureFileDialog::ForReplay:
        return &AnimationFile::Types();
    case PictureFileDialog::ForExport:
        return &KaleidoscopeExport::Types();
    case PictureFileDialog::ForDrawing:
        return &DrawingTypes();
    default:
        return nullptr;
    }
}
wxString TitleFor(PictureFileDialog::Purpose purpose)
{
    switch (purpose)
    {
    case PictureFileDialog::ForOpen:
        return _(OpenTitle);
    case PictureFileDialog::ForAnimation:
        return _(AnimationTitle);
    case PictureFileDialog::ForReplay:
        return _(ReplayTitle);
    case PictureFileDialog::ForExport:
        return _(ExportTitle);
    case PictureFileDialog::ForDrawing:
        return _(DrawingTitle);
    // ForSave is the one purpose that ends up here.
    default:
        return _(SaveTitle);
    }
}
} // namespace

// The sizes side by side under the chooser, each with its first digit as
// mnemonic, so that Alt and a digit picks one from wherever the keyboard is.
class PictureFileDialog::SizeChoice : public wxFileDialogCustomizeHook
{
public:
    // Holds a reference to the dialog's own size, so a choice made in the dialog is seen by
    // GetAnimationSize without any copying back.
    explicit SizeChoice(int& size) : m_size(size) {}

    void AddCustomControls(wxFileDialogCustomize& customizer) override
    {
        customizer.AddStaticText(_(AnimationSizeLabel));
        // The buttons belong to the toolkit's dialog. Clearing first keeps the indices in step
        // with AnimationFile::Sizes, and drops old pointers, should the controls be added again.
        m_buttons.clear();
        for (int size : AnimationFile::Sizes)
        {
            wxFileDialogRadioButton* button =
                customizer.AddRadioButton(wxString::Format(L"&%d \u00D7 %d", size, size));
            // Compared with the current size, so one set through SetAnimationSize beforehand
            // appears as the selected button.
            button->SetValue(size == m_size);
            m_buttons.push_back(button);
        }
    }

    // Button i stands for Sizes[i], as both were walked in the same order. With no button selected
    // the size stays as it was.
    void TransferDataFromCustomControls() override
    {
        for (size_t i = 0; i < m_buttons.size(); ++i)
            if (m_buttons[i]->GetValue())
                m_size = AnimationFile::Sizes[i];
    }

private:
    int& m_size;
    std::vector<wxFileDialogRadioButton*> m_buttons;
};

// TypesFor is dereferenced only for the saving purposes, where it is not null. The title goes in
// as the base dialog's message, which is why ChooseSavePath can title its own boxes with
// GetMessage.
PictureFileDialog::PictureFileDialog(wxWindow* parent, Purpose purpose)
    : wxFileDialog(parent, TitleFor(purpose), wxEmptyString, wxEmptyString,
                   purpose == ForOpen ? OpenWildcard() : WildcardOf(*TypesFor(purpose)),
                   purpose == ForOpen ? OpenStyle : SaveStyle, wxDefaultPosition),
      m_types(TypesFor(purpose)), m_animationSize(AnimationFile::Sizes[0])
{
    if (purpose == ForAnimation)
    {
        m_sizeChoice = std::make_unique<SizeChoice>(m_animationSize);
        // The base dialog refers to the hook without owning it; m_sizeChoice keeps it alive.
        SetCustomizeHook(*m_sizeChoice);
    }
}

// Defined here because the header only declares SizeChoice, and unique_ptr needs the complete type
// to delete it.
PictureFileDialog::~PictureFileDialog() = default;

// Each pass shows the dialog once and ends in a path, an empty string or another pass. Not for
// ForOpen, which has no types to match a name against.
wxString PictureFileDialog::ChooseSavePath()
{
    wxASSERT(m_types && !m_types->empty());
    for (;;)
    {
        if (ShowModal() != wxID_OK)
            return wxEmptyString;
        wxFileName name(GetPath());
        const int filter = GetFilterIndex();
        // The filter index serves as an index into m_types, so the wildcard must list the types in
        // the same order. With PNG, JPEG and BMP, filter 1 gives JPEG, while -1 or 3 falls back to
        // PNG.
        const FileType& chosen =
            (*m_types)[filter >= 0 && size_t(filter) < m_types->size() ? size_t(filter) : 0];
        if (name.HasExt())
        {
            // A typed extension outranks the selected filter: "a.jpg" is returned as it is even
            // under PNG. Whatever follows the last dot counts, so "trip.v2" is refused rather than
            // completed.
            if (FindFileType(*m_types, name.GetFullPath()) >= 0)
                return name.GetFullPath();
            wxMessageDialog refusal(GetParent(),
                                    wxString::Format(_(RefusedMessage), name.GetFullName()),
                                    GetMessage(), wxOK | wxICON_WARNING);
            refusal.SetExtendedMessage(
                wxString::Format(_(RefusedDetail), DescribeFileTypes(*m_types), chosen.name));
            refusal.ShowModal();
            continue;
        }
        // The type's first extension is the one added: "sketch" under JPEG becomes "sketch.jpg",
        // not "sketch.jpeg".
        name.SetExt(chosen.extensions.front());
        if (!name.Exists())
            return name.GetFullPath();
        // No is the default button, so pressing Enter by habit does not overwrite the file.
        wxMessageDialog question(GetParent(),
                                 wxString::Format(_(ReplaceQuestion), name.GetFullName()),
                                 GetMessage(), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
        question.SetExtendedMessage(wxString::Format(_(ReplaceDetail), name.GetPath()));
        question.SetYesNoLabels(_(ReplaceLabel), _(KeepLabel));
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
    // The qualified call reaches the chooser's answer; a plain GetPath would call this method
    // again.
    const wxString chosen = wxFileDialog::GetPath();
    return chosen.empty() ? m_givenPath : chosen;
}
