// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/AutoRotation.h"
#include "info/HelpBox.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/frame.h>
#include <wx/weakref.h>

class Canvas;
class ColorGrid;
class Scope;
class SliderColumn;
class wxArrayString;
class wxCloseEvent;
class wxCommandEvent;
class wxPanel;

// The program's only frame: the controls column on the left, the canvas and
// the kaleidoscope view side by side on the right, the menus, the timers and
// the three 300 x 300 pictures.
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
        ID_SAVE_ANIMATION = 1009
    };

    static constexpr int CustomColorCount = 16;

    // Builds the whole window; it is not shown.
    explicit MainWindow(const wxString& title);
    ~MainWindow() override;

    // The parts the window is made of, for the tests, which drive them.
    Canvas* GetCanvas() const { return m_canvas; }
    Scope* GetScope() const { return m_scope; }
    SliderColumn* GetSliders() const { return m_sliders; }
    ColorGrid* GetColorGrid() const { return m_colorGrid; }
    AutoRotation& GetAutoRotation() { return m_autoRotation; }
    const wxColour& GetCustomColor(int i) const { return m_customColors[i]; }

    // Replaces the drawing with the picture in the file, as File > Open does
    // once a file is chosen (no question asked here). A file that cannot be
    // read is reported through the log and changes nothing; false then.
    bool OpenPicture(const wxString& path);

private:
    void BuildMenus();
    void BuildLayout();
    void ShowSplash();
    void StopAutoRotation();
    // Files dropped on the window: the first is opened as File > Open opens
    // a file, after the same question; the user is told when there were more.
    void OpenDroppedFiles(const wxArrayString& files);
    // The discard confirmation: true when the user answered Yes.
    bool ConfirmDiscard(const wxString& caption);
    // The colour dialog shared by the colour commands, opened on initial with
    // the custom colours. On OK, stores the chosen colour opaque in chosen,
    // takes the dialog's custom colours over and returns true; otherwise
    // changes nothing.
    bool ChooseColor(const wxColour& initial, wxColour& chosen);
    void ApplyRotation();
    // Makes the picture, stretched, the canvas's drawing and shows it in both
    // views at once.
    void ShowPicture(const wxBitmap& picture);
    // Makes colour the pen colour and shows it in the indicator.
    void SetPenColor(const wxColour& colour);
    // Asks for a pen colour with the colour dialog.
    void ChooseDrawColor();

    void OnCloseWindow(wxCloseEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSaveCanvas(wxCommandEvent& event);
    void OnSaveScope(wxCommandEvent& event);
    void OnSaveAnimation(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnDrawColor(wxCommandEvent& event);
    void OnBackgroundColor(wxCommandEvent& event);
    void OnBorderColor(wxCommandEvent& event);
    void OnAutoRotate(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);

    wxColour m_customColors[CustomColorCount];
    wxBitmap m_outputBitmap;
    wxPanel* m_panel = nullptr;
    SliderColumn* m_sliders = nullptr;
    ColorGrid* m_colorGrid = nullptr;
    Canvas* m_canvas = nullptr;
    Scope* m_scope = nullptr;
    // The help window while it is open; it destroys itself when closed.
    wxWeakRef<HelpBox> m_helpBox;
    AutoRotation m_autoRotation;
};
