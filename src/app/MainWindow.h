// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "info/HelpBox.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <array>
#include <cstdint>
#include <memory>

class Canvas;
class Drawing;
class KaleidoscopeUpdater;
class Scope;
class ValueLabel;
class wxArrayString;
class wxCloseEvent;
class wxCommandEvent;
class wxMouseEvent;
class wxPanel;
class wxScrollEvent;
class wxSlider;
class wxStaticText;
class wxTimerEvent;

// The program's only frame: the controls column on the left, the canvas and
// the kaleidoscope view side by side on the right, the menus, the timers and
// the three 300 x 300 pictures.
class MainWindow : public wxFrame
{
public:
    enum
    {
        ID_AUTO_ROTATE_TIMER = 1001,
        ID_UPDATE_TIMER = 1002,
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

    // Turns the wedge of both views to a Rotation slider value, at once.
    void ShowRotation(int degrees);

    // For the tests, which drive the real window.
    Canvas* GetCanvas() const { return m_canvas; }
    Drawing& GetDrawing() const { return *m_drawing; }
    const KaleidoscopeUpdater& GetKaleidoscopeUpdater() const { return *m_updater; }
    Scope* GetScope() const { return m_scope; }
    wxSlider* GetRotationSlider() const { return m_rotationSlider; }
    wxSlider* GetSlicesSlider() const { return m_slicesSlider; }
    wxSlider* GetPenWidthSlider() const { return m_penWidthSlider; }
    ValueLabel* GetRotationLabel() const { return m_rotationLabel; }
    ValueLabel* GetSlicesLabel() const { return m_slicesLabel; }
    ValueLabel* GetPenWidthLabel() const { return m_penWidthLabel; }
    wxStaticText* GetColorIndicator() const { return m_colorIndicator; }
    wxPanel* GetColorGridPanel() const { return m_colorGridPanel; }
    wxPanel* GetPanel() const { return m_panel; }
    const wxBitmap& GetOutputBitmap() const { return m_outputBitmap; }
    const wxColour& GetCustomColor(int i) const { return m_customColors[i]; }
    bool IsAutoRotating() const { return m_autoRotateTimer.IsRunning(); }
    // Whether a Rotation slider value waits for the update timer, which runs
    // only while one does.
    bool IsRotationPending() const { return m_updateTimer.IsRunning(); }

    // Replaces the drawing with the picture in the file, as File > Open does
    // once a file is chosen (no question asked here). A file that cannot be
    // read is reported through the log and changes nothing; false then.
    bool OpenPicture(const wxString& path);

    // Slider position (1 to 11) to slice count.
    static int SliceCountFor(int position);

private:
    void BuildMenus();
    void BuildColorControls();
    // The three caption labels, which no member keeps.
    using Captions = std::array<wxStaticText*, 3>;
    Captions BuildSliders(const wxFont& captionFont, const wxFont& valueFont);
    void BuildLayout(const Captions& captions);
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
    void OnColorIndicator(wxMouseEvent& event);
    void OnColorSwatch(wxMouseEvent& event);
    void OnColorSwatchKey(wxCommandEvent& event);
    void OnRotationScroll(wxScrollEvent& event);
    void OnSlicesScroll(wxScrollEvent& event);
    void OnPenWidthScroll(wxScrollEvent& event);
    void OnUpdateTimer(wxTimerEvent& event);
    void OnAutoRotateTimer(wxTimerEvent& event);

    bool m_rotationPending = false;
    int m_autoRotateAngle = 0;
    // Never a slider value, so the first scroll event always counts.
    int m_lastRotation = -1;
    int m_imageWidth = 300;
    int m_imageHeight = 300;
    wxColour m_customColors[CustomColorCount];
    wxBitmap m_outputBitmap;
    wxPanel* m_panel = nullptr;
    wxPanel* m_colorGridPanel = nullptr;
    std::unique_ptr<Drawing> m_drawing;
    Canvas* m_canvas = nullptr;
    Scope* m_scope = nullptr;
    std::unique_ptr<KaleidoscopeUpdater> m_updater;
    wxSlider* m_rotationSlider = nullptr;
    wxSlider* m_slicesSlider = nullptr;
    wxSlider* m_penWidthSlider = nullptr;
    ValueLabel* m_rotationLabel = nullptr;
    ValueLabel* m_slicesLabel = nullptr;
    ValueLabel* m_penWidthLabel = nullptr;
    wxStaticText* m_colorIndicator = nullptr;
    // The help window while it is open; it destroys itself when closed.
    wxWeakRef<HelpBox> m_helpBox;
    wxTimer m_updateTimer;
    wxTimer m_autoRotateTimer;
};
