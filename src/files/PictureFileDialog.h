// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "files/FileTypes.h"

#include <wx/filedlg.h>

#include <memory>

// The file dialog of Open, Save Drawing, Save Canvas, Save Scope, Save Animation, Save Replay and
// Export. On GTK the path is read back from the native chooser, which knows nothing of a path given
// with SetPath while the dialog was never on screen (a dialog answered by the tests' modal hook);
// this dialog remembers that path and returns it when the chooser has none.
class PictureFileDialog : public wxFileDialog
{
public:
    enum Purpose
    {
        ForOpen,
        ForSave,
        // Save Animation's, which also offers the size of the frames.
        ForAnimation,
        ForReplay,
        ForExport,
        // Save Drawing's: the drawing file, .ora.
        ForDrawing
    };

    PictureFileDialog(wxWindow* parent, Purpose purpose);
    ~PictureFileDialog() override;

    // Shows the dialog until the user has chosen where to save: the path, or
    // empty if they cancelled. A name without extension gets the one of the
    // file type chosen in the dialog. The dialog asked before replacing the
    // file named as typed, but not the one with the extension added: if that
    // one exists, the user is asked here, and taken back to the dialog if
    // they would keep it. A name whose extension asks for a type this save
    // does not write is refused with a message naming the types it writes,
    // and the dialog comes back.
    wxString ChooseSavePath();

    void SetPath(const wxString& path) override;
    wxString GetPath() const override;

    // The width and height of an animation's frames, one of
    // AnimationFile::Sizes, as chosen in the dialog: the first unless the
    // user chose another.
    int GetAnimationSize() const { return m_animationSize; }
    // Chooses the size as the user would in the dialog.
    void SetAnimationSize(int size) { m_animationSize = size; }

private:
    class SizeChoice;

    // The kinds of file the save writes; none for Open.
    const FileTypes* m_types = nullptr;
    wxString m_givenPath;
    int m_animationSize;
    std::unique_ptr<SizeChoice> m_sizeChoice;
};
