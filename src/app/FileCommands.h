// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "export/KaleidoscopeExport.h"

class wxArrayString;
class wxString;
struct FrameParts;

// The File menu, and the other ways a picture arrives or the window closes.
class FileCommands
{
public:
    explicit FileCommands(FrameParts& parts) : m_parts(parts) {}

    void New();
    void Open();
    // Replaces the drawing with the picture in the file, as Open does once a
    // file is chosen (no question asked here). A file that cannot be read is
    // reported through the log and changes nothing; false then.
    bool OpenPicture(const wxString& path);
    // Files dropped on the window: the first is opened as Open opens a file,
    // after the same question; the user is told when there were more.
    void OpenDropped(const wxArrayString& files);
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
    FrameParts& m_parts;
    // The last export's choices, offered again by the next one, with the
    // transparency as the user last set it where it could be set.
    KaleidoscopeExport::Options m_exportChoices;
};
