// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "export/KaleidoscopeExport.h"

#include <memory>

class RecentFiles;
class wxArrayString;
class wxMenu;
class wxString;
struct FrameParts;

// The File menu, and the other ways a picture arrives or the window closes.
class FileCommands
{
public:
    explicit FileCommands(FrameParts& parts);
    ~FileCommands();

    // Lists the recent files in the menu, which must outlive this.
    void UseRecentMenu(wxMenu* menu);
    RecentFiles* GetRecentFiles() const { return m_recent.get(); }

    void New();
    void Open();
    // Replaces the drawing with the one in the file, as Open does once a
    // file is chosen (no question asked here): a drawing file with all it
    // keeps, or a picture (also another program's OpenRaster file, by its
    // merged image). A file that cannot be read is reported through the log
    // and changes nothing; false then.
    bool OpenFile(const wxString& path);
    // The same for a picture only.
    bool OpenPicture(const wxString& path);
    // The recent file of the Open Recent item with the id, after the
    // question Open asks; one that is gone is reported and leaves the list.
    void OpenRecent(int id);
    // Files dropped on the window: the first is opened as Open opens a file,
    // after the same question; the user is told when there were more.
    void OpenDropped(const wxArrayString& files);
    // Saves the drawing into its file, asking for a name first if it has
    // none; true once it is saved.
    bool SaveDrawing();
    // Asks for a name, then saves the drawing under it; true once saved.
    bool SaveDrawingAs();
    void SaveCanvas();
    void SaveScope();
    void SaveAnimation();
    // The kaleidoscope as the drawing was made, stroke by stroke, as an
    // animation.
    void SaveReplay();
    // The kaleidoscope at a size and in a file type of the user's choice:
    // the file first, then the size and the transparency; a long export
    // shows its progress and can be cancelled.
    void Export();
    void Print();
    void Exit();
    // Whether the window may close: asks before unsaved work is lost.
    bool MayClose();

private:
    bool OpenDrawing(const wxString& path);
    bool WriteDrawing(const wxString& path);
    void Remember(const wxString& path);

    FrameParts& m_parts;
    std::unique_ptr<RecentFiles> m_recent;
    // The last export's choices, offered again by the next one, with the
    // transparency as the user last set it where it could be set.
    KaleidoscopeExport::Options m_exportChoices;
};
