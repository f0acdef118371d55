// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/AutoRotation.h"
#include "app/ColorCommands.h"
#include "app/EditCommands.h"
#include "app/FileCommands.h"
#include "app/FrameParts.h"
#include "app/HelpCommands.h"
#include "app/RecoveryKeeper.h"
#include "drawing/Document.h"

#include <wx/frame.h>

#include <memory>

// The parts themselves are declared with FrameParts.
class RecentFiles;
class wxCloseEvent;
class wxPanel;

// The program's only frame: the slider column and the colour grid on the
// left, the canvas and the kaleidoscope view side by side on the right, and
// the menus, whose commands live in one object per menu.
class MainWindow : public wxFrame
{
public:
    enum
    {
        ID_SAVE_CANVAS = 1003,
        ID_SAVE_SCOPE = 1004,
        ID_AUTO_ROTATE = 1005,
        ID_DRAW_COLOR = 1006,
        ID_BORDER_COLOR = 1007,
        ID_BACKGROUND_COLOR = 1008,
        ID_SAVE_ANIMATION = 1009,
        ID_EXPORT = 1010,
        ID_SAVE_REPLAY = 1011,
        ID_SAVE_DRAWING = 1012,
        ID_SAVE_DRAWING_AS = 1013
    };

    // Builds the whole window; it is not shown. The title names the drawing
    // and the program, whose name is given.
    explicit MainWindow(const wxString& programName);
    ~MainWindow() override;

    // The parts the window is made of, for the tests, which drive them.
    Document& GetDocument() const { return *m_document; }
    Drawing& GetDrawing() const { return m_document->GetDrawing(); }
    Canvas* GetCanvas() const { return m_parts.canvas; }
    const CanvasRasters& GetRasters() const { return *m_rasters; }
    const KaleidoscopeUpdater& GetKaleidoscopeUpdater() const { return *m_updater; }
    Scope* GetScope() const { return m_parts.scope; }
    SliderColumn* GetSliders() const { return m_parts.sliders; }
    ColorGrid* GetColorGrid() const { return m_parts.colors; }
    AutoRotation& GetAutoRotation() { return m_autoRotation; }
    const ColorCommands& GetColorCommands() const { return m_colorCommands; }
    FrameParts& GetParts() { return m_parts; }

    // Replaces the drawing with the picture in the file, as File > Open does
    // once a file is chosen (no question asked here). A file that cannot be
    // read is reported through the log and changes nothing; false then.
    bool OpenPicture(const wxString& path);
    // Offers back a drawing that a program which did not end cleanly left
    // (asked before the window is shown); true when one was restored.
    bool OfferRecovery() { return m_recovery->OfferLeftBehind(); }
    // Whether the drawing holds work the user has not agreed to lose.
    bool MayDiscard();
    RecoveryKeeper& GetRecoveryKeeper() { return *m_recovery; }
    // The same for a drawing file or a picture, whichever the file holds.
    bool OpenFile(const wxString& path);

    // The drawing file the drawing is kept in; empty for none yet.
    wxString GetFileName() const { return wxString::FromUTF8(m_document->GetFileName()); }
    RecentFiles* GetRecentFiles() const { return m_fileCommands.GetRecentFiles(); }

private:
    void BuildMenus();
    // Places the parts in the window, which takes the size they need.
    void BuildLayout(wxPanel* panel);
    void WireParts();
    // Shows in the panels and the title what changed in the document.
    void OnDocumentChanged(Document::Change change);
    void UpdateTitle();
    void ShowSplash();
    void OnCloseWindow(wxCloseEvent& event);

    wxString m_programName;
    AutoRotation m_autoRotation;
    std::unique_ptr<Document> m_document;
    Document::Connection m_documentConnection;
    std::unique_ptr<CanvasRasters> m_rasters;
    std::unique_ptr<KaleidoscopeUpdater> m_updater;
    FrameParts m_parts;
    FileCommands m_fileCommands{m_parts};
    EditCommands m_editCommands{m_parts};
    ColorCommands m_colorCommands{m_parts};
    HelpCommands m_helpCommands{this};
    std::unique_ptr<RecoveryKeeper> m_recovery;
};
