// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/MainWindow.h"

#include "animation/AnimationFile.h"
#include "app/ColorGrid.h"
#include "app/FileDrop.h"
#include "app/SliderColumn.h"
#include "canvas/Canvas.h"
#include "files/PictureClipboard.h"
#include "files/PictureFile.h"
#include "files/PictureFileDialog.h"
#include "graphics/Argb.h"
#include "graphics/Image.h"
#include "info/AboutBox.h"
#include "info/HelpBox.h"
#include "info/Splash.h"
#include "kaleidoscope/Scope.h"
#include "printing/PagePreview.h"
#include "resources/Pictures.h"

#include <wx/accel.h>
#include <wx/colordlg.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stopwatch.h>
#include <wx/translation.h>

#include <gtk/gtk.h>

#include <algorithm>

namespace
{
constexpr int ImageSize = 300;
// The window keeps its size. Made so from the start: the toolkit fixes the
// size it tells the window manager only for a frame created without a
// resize border, not for one whose style loses it later.
constexpr long FixedFrameStyle = wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX);
// Texts are marked here and translated where they are shown: the catalogue
// is loaded after these are made.
const char* const DiscardQuestion = wxTRANSLATE("This will clear the current image.\r\nContinue?");
const char* const DiscardCaption = wxTRANSLATE("Clear");
const char* const NoPictureToPaste = wxTRANSLATE("The clipboard holds no picture to paste.");
const char* const PasteCaption = wxTRANSLATE("Paste");
const char* const ChangeColorCaption = wxTRANSLATE("Change color");
const char* const OnlyFirstDropped = wxTRANSLATE(
    "Mandoro opens one picture at a time: of the %u files dropped, it opens the first, \"%s\".");
const char* const AnimationProgressTitle = wxTRANSLATE("Save Animation");
const char* const AnimationProgressMessage =
    wxTRANSLATE("Rendering one full turn of the kaleidoscope...");
// The progress dialog is brought up to date every so many milliseconds:
// often enough to answer Cancel at once, seldom enough to cost nothing.
constexpr long AnimationProgressInterval = 25;

} // namespace

MainWindow::MainWindow(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, FixedFrameStyle, "frame")
{
    ShowSplash();

    SetIcons(resources::AppIcon());

    Bind(wxEVT_CLOSE_WINDOW, &MainWindow::OnCloseWindow, this);

    // Every step of auto-rotation repaints part of the frame, and a paint DC
    // takes the window's font and colours: without its own, each paint looks
    // them up in the theme again.
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    SetOwnBackgroundColour(GetBackgroundColour());
    // Every step of auto-rotation also repaints the frame and the panel under
    // the Rotation slider. Nothing handles their erase events, so they go
    // straight to their backgrounds, without a device context made at each
    // repaint only to offer one.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);

    m_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    // Each auto-rotation step moves the Rotation slider, and GTK answers a
    // moved slider by laying out again everything up to the nearest container
    // that settles its own size: by default the whole window, which also asks
    // the X server for its geometry every time. The panel's size never
    // follows its contents (the sizers place them), so it can settle it.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_resize_mode(GTK_CONTAINER(m_panel->GetHandle()), GTK_RESIZE_QUEUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    m_panel->SetBackgroundStyle(wxBG_STYLE_SYSTEM);

    BuildMenus();

    // Made in the order Tab goes down the controls column.
    m_sliders = new SliderColumn(m_panel);
    m_colorGrid = new ColorGrid(m_panel);

    m_outputBitmap = wxBitmap(ImageSize, ImageSize, -1);

    const wxSize pictureSize(ImageSize, ImageSize);
    m_canvas = new Canvas(m_panel, wxID_ANY, wxBitmap(ImageSize, ImageSize, -1), wxDefaultPosition,
                          pictureSize, wxNO_BORDER);
    m_canvas->SetBackgroundColour(wxColour(255, 255, 255));
    m_scope = new Scope(m_panel, wxID_ANY, wxDefaultPosition, pictureSize, wxNO_BORDER);
    m_scope->SetBackgroundColour(wxColour(255, 255, 255));
    m_canvas->SetScope(m_scope);

    BuildLayout();

    m_canvas->SetSlices(m_sliders->GetSliceCount());
    m_canvas->SetRotation(m_sliders->GetRotation());
    m_canvas->SetPenWidth(static_cast<float>(m_sliders->GetPenWidth()));

    // Moving the Rotation slider by hand ends auto-rotation.
    m_sliders->onRotationTouched = [this] { StopAutoRotation(); };
    m_sliders->onRotation = [this](int) { ApplyRotation(); };
    m_sliders->onSlices = [this](int count) {
        m_canvas->SetSlices(count);
        ApplyRotation();
    };
    m_sliders->onPenWidth = [this](int width) { m_canvas->SetPenWidth(static_cast<float>(width)); };
    m_colorGrid->onColorPicked = [this](const wxColour& colour) { SetPenColor(colour); };
    m_colorGrid->onIndicatorClicked = [this] { ChooseDrawColor(); };
    m_autoRotation.onStep = [this](int degrees) {
        m_sliders->ShowRotation(degrees);
        m_canvas->SetRotation(degrees);
    };

    // A picture dropped anywhere on the window opens. The frame's target
    // takes drops on the controls too, which take none of their own. The
    // files are opened once the drop has ended, from the main loop, so that
    // a question or an error box never holds the other program's drag.
    const auto dropped = [this](const wxArrayString& files) {
        CallAfter([this, files] { OpenDroppedFiles(files); });
    };
    SetDropTarget(new FileDrop(dropped));
    m_canvas->SetDropTarget(new FileDrop(dropped));

    const wxRect panelRect = m_panel->GetRect();
    SetClientSize(panelRect.width, panelRect.height);
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    // The keyboard starts on the first control, so the first key press is
    // not lost.
    m_sliders->GetRotationSlider()->SetFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::ShowSplash()
{
    // Returns once the splash has been closed; it destroys itself.
    (new Splash(this, "Mandoro"))->ShowModal();
}

void MainWindow::BuildMenus()
{
    // Each shortcut is part of its item's label. The toolkit puts it into the
    // window's own accelerator group, which acts wherever the keyboard focus
    // is inside the window, even when no control has it, and shows it in the
    // menu. A table of our own would be asked only by a focused control.
    auto* fileMenu = new wxMenu;
    fileMenu->Append(wxID_NEW, _("&New") + "\tCtrl+N");
    fileMenu->Append(wxID_OPEN, _("&Open") + "\tCtrl+O");
    fileMenu->Append(ID_SAVE_CANVAS, _("Save &Canvas") + "\tCtrl+S");
    fileMenu->Append(ID_SAVE_SCOPE, _("Save &Scope") + "\tCtrl+K");
    fileMenu->Append(ID_SAVE_ANIMATION, _("Save &Animation") + "\tCtrl+M");
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_PRINT, _("&Print") + "\tCtrl+P");
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT, _("E&xit") + "\tCtrl+Q");

    auto* editMenu = new wxMenu;
    editMenu->Append(wxID_UNDO, _("&Undo") + "\tCtrl+Z");
    editMenu->AppendSeparator();
    editMenu->Append(wxID_COPY, _("&Copy") + "\tCtrl+C");
    editMenu->Append(wxID_PASTE, _("&Paste") + "\tCtrl+V");

    auto* colorMenu = new wxMenu;
    colorMenu->Append(ID_DRAW_COLOR, _("&Draw Color"));
    colorMenu->Append(ID_BORDER_COLOR, _("&Border Color"));
    colorMenu->Append(ID_BACKGROUND_COLOR, _("Back&ground Color"));

    auto* animateMenu = new wxMenu;
    animateMenu->Append(ID_AUTO_ROTATE, _("&Auto Rotate") + "\tCtrl+A");

    auto* helpMenu = new wxMenu;
    wxMenuItem* help = helpMenu->Append(wxID_HELP, _("&Help") + "\tF1");
    // A menu item shows one shortcut; the help page names both.
    help->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL, 'H', wxID_HELP));
    helpMenu->Append(wxID_ABOUT, _("&About"));

    wxMenu* menus[] = {fileMenu, editMenu, colorMenu, animateMenu, helpMenu};
    const wxString titles[] = {_("&File"), _("&Edit"), _("&Color"), _("&Animate"), _("&Help")};
    SetMenuBar(new wxMenuBar(5, menus, titles, 0));

    const struct
    {
        int id;
        void (MainWindow::*handler)(wxCommandEvent&);
    } routes[] = {
        {wxID_NEW, &MainWindow::OnNew},
        {wxID_OPEN, &MainWindow::OnOpen},
        {ID_SAVE_CANVAS, &MainWindow::OnSaveCanvas},
        {ID_SAVE_SCOPE, &MainWindow::OnSaveScope},
        {ID_SAVE_ANIMATION, &MainWindow::OnSaveAnimation},
        {wxID_PRINT, &MainWindow::OnPrint},
        {wxID_EXIT, &MainWindow::OnExit},
        {wxID_UNDO, &MainWindow::OnUndo},
        {wxID_COPY, &MainWindow::OnCopy},
        {wxID_PASTE, &MainWindow::OnPaste},
        {ID_DRAW_COLOR, &MainWindow::OnDrawColor},
        {ID_BACKGROUND_COLOR, &MainWindow::OnBackgroundColor},
        {ID_BORDER_COLOR, &MainWindow::OnBorderColor},
        {ID_AUTO_ROTATE, &MainWindow::OnAutoRotate},
        {wxID_HELP, &MainWindow::OnHelp},
        {wxID_ABOUT, &MainWindow::OnAbout},
    };
    for (const auto& route : routes)
        Bind(wxEVT_MENU, route.handler, this, route.id);
}

void MainWindow::BuildLayout()
{
    auto* controlsColumn = new wxBoxSizer(wxVERTICAL);
    controlsColumn->Add(m_sliders, 0, wxBOTTOM, 10);
    controlsColumn->Add(m_colorGrid, 0, 0, 0);

    auto* pictureRow = new wxBoxSizer(wxHORIZONTAL);
    pictureRow->Add(m_canvas, 0, wxRIGHT, 2);
    pictureRow->Add(m_scope, 0, wxRIGHT, 2);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(controlsColumn, 0, wxTOP | wxBOTTOM | wxLEFT, 2);
    top->Add(pictureRow, 0, wxTOP | wxBOTTOM, 2);

    m_panel->SetSizer(top, true);
    top->SetSizeHints(m_panel);
    m_panel->Fit();
}

void MainWindow::StopAutoRotation()
{
    m_autoRotation.Stop();
}

bool MainWindow::ConfirmDiscard(const wxString& caption)
{
    return wxMessageBox(_(DiscardQuestion), caption, wxYES_NO | wxICON_QUESTION, this) == wxYES;
}

void MainWindow::ApplyRotation()
{
    m_canvas->SetRotation(m_sliders->GetRotation());
}

void MainWindow::OnCloseWindow(wxCloseEvent& event)
{
    if (m_canvas->IsModified() && !ConfirmDiscard(_(DiscardCaption)))
    {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    StopAutoRotation();
    event.Skip();
}

void MainWindow::OnNew(wxCommandEvent&)
{
    StopAutoRotation();
    if (m_canvas->IsModified() && !ConfirmDiscard(_(DiscardCaption)))
        return;
    m_canvas->ClearImage();
    ApplyRotation();
    m_canvas->SetModified(false);
}

void MainWindow::OnExit(wxCommandEvent&)
{
    StopAutoRotation();
    Close(false);
}

void MainWindow::OnUndo(wxCommandEvent&)
{
    m_canvas->Undo();
    ApplyRotation();
}

void MainWindow::OnOpen(wxCommandEvent&)
{
    StopAutoRotation();
    if (m_canvas->IsModified() && !ConfirmDiscard(_(DiscardCaption)))
        return;
    PictureFileDialog dialog(this, PictureFileDialog::ForOpen);
    if (dialog.ShowModal() == wxID_OK)
        OpenPicture(dialog.GetPath());
}

void MainWindow::OpenDroppedFiles(const wxArrayString& files)
{
    StopAutoRotation();
    if (files.empty() || (m_canvas->IsModified() && !ConfirmDiscard(_(DiscardCaption))))
        return;
    if (files.size() > 1)
        wxLogMessage(_(OnlyFirstDropped), unsigned(files.size()), files[0]);
    OpenPicture(files[0]);
}

bool MainWindow::OpenPicture(const wxString& path)
{
    // A file that cannot be decoded must not cost the drawing: the canvas
    // changes only once a picture is in hand.
    const wxBitmap picture = PictureFile::Load(path, wxSize(ImageSize, ImageSize));
    if (!picture.IsOk())
        return false;
    ShowPicture(picture);
    m_canvas->SetModified(false);
    return true;
}

void MainWindow::ShowPicture(const wxBitmap& picture)
{
    Freeze();
    m_canvas->SetImage(picture);
    ApplyRotation();
    Thaw();
}

void MainWindow::OnSaveCanvas(wxCommandEvent&)
{
    StopAutoRotation();
    PictureFileDialog dialog(this, PictureFileDialog::ForSave);
    const wxString path = dialog.ChooseSavePath();
    if (!path.empty())
        PictureFile::Save(m_canvas->GetImage(), path);
}

void MainWindow::OnSaveScope(wxCommandEvent&)
{
    StopAutoRotation();
    PictureFileDialog dialog(this, PictureFileDialog::ForSave);
    const wxString path = dialog.ChooseSavePath();
    if (path.empty())
        return;
    m_scope->RenderTo(m_outputBitmap);
    PictureFile::Save(m_outputBitmap, path);
}

void MainWindow::OnSaveAnimation(wxCommandEvent&)
{
    StopAutoRotation();
    PictureFileDialog dialog(this, PictureFileDialog::ForAnimation);
    const wxString path = dialog.ChooseSavePath();
    if (path.empty())
        return;

    // The turn starts where the view stands now. The frames are drawn off
    // screen from a copy of the drawing: the canvas, the view and the sliders
    // are left as they are.
    const graphics::Image source = graphics::Image::FromBitmap(m_canvas->GetImage());
    const int sliceCount = m_canvas->GetSlices();
    const int startAngle = static_cast<int>(m_canvas->GetStartAngle());
    wxBitmap view(ImageSize, ImageSize, -1);
    const auto makeFrame = [&](int frame) {
        m_scope->RenderViewAt(source, sliceCount, (startAngle + frame) % 360, view);
        return view.ConvertToImage();
    };

    wxProgressDialog progress(_(AnimationProgressTitle), _(AnimationProgressMessage),
                              AnimationFile::FrameCount, this,
                              wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    wxStopWatch sinceUpdate;
    const auto report = [&](int done) {
        if (sinceUpdate.Time() < AnimationProgressInterval && done != AnimationFile::FrameCount)
            return true;
        sinceUpdate.Start();
        // The last step would hide the dialog before the file is written.
        return progress.Update(std::min(done, AnimationFile::FrameCount - 1));
    };
    AnimationFile::Save(path, makeFrame, report);
}

void MainWindow::OnPrint(wxCommandEvent&)
{
    StopAutoRotation();
    m_scope->RenderTo(m_outputBitmap);
    PagePreview::Show(this, &m_outputBitmap);
}

void MainWindow::OnCopy(wxCommandEvent&)
{
    m_scope->RenderTo(m_outputBitmap);
    PictureClipboard::Copy(m_outputBitmap);
}

void MainWindow::OnPaste(wxCommandEvent&)
{
    // The drawing is only put at stake for a paste that can happen: the
    // picture is in hand before the discard question is asked.
    if (!PictureClipboard::HasPicture())
    {
        wxMessageBox(_(NoPictureToPaste), _(PasteCaption), wxOK | wxICON_INFORMATION, this);
        return;
    }
    const wxBitmap picture = PictureClipboard::Paste(wxSize(ImageSize, ImageSize));
    if (!picture.IsOk())
        return;
    if (m_canvas->IsModified() && !ConfirmDiscard(_(DiscardCaption)))
        return;
    // A running rotation goes on over the new picture. The picture may
    // exist nowhere else once the other program has ended, so it counts as
    // unsaved work.
    ShowPicture(picture);
    m_canvas->SetModified(true);
}

bool MainWindow::ChooseColor(const wxColour& initial, wxColour& chosen)
{
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(initial);
    for (int i = 0; i < CustomColorCount; ++i)
        data.SetCustomColour(i, m_customColors[i]);

    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;

    const wxColourData result = dialog.GetColourData();
    chosen = graphics::ToColour(graphics::ToArgb(result.GetColour()));
    for (int i = 0; i < CustomColorCount; ++i)
        m_customColors[i] = result.GetCustomColour(i);
    return true;
}

void MainWindow::OnDrawColor(wxCommandEvent&)
{
    ChooseDrawColor();
}

void MainWindow::ChooseDrawColor()
{
    wxColour chosen;
    if (ChooseColor(graphics::ToColour(m_canvas->GetPenColor()), chosen))
        SetPenColor(chosen);
}

void MainWindow::OnBackgroundColor(wxCommandEvent&)
{
    wxColour chosen;
    if (!ChooseColor(graphics::ToColour(m_canvas->GetImageBackground()), chosen))
        return;
    // Always asked: a new background means a cleared drawing.
    if (!ConfirmDiscard(_(ChangeColorCaption)))
        return;
    m_canvas->SetImageBackground(graphics::ToArgb(chosen));
    m_canvas->ClearImage();
    ApplyRotation();
}

void MainWindow::OnBorderColor(wxCommandEvent&)
{
    wxColour chosen;
    if (ChooseColor(graphics::ToColour(m_scope->GetBorderColor()), chosen))
        m_scope->SetBorderColor(graphics::ToArgb(chosen));
}

void MainWindow::SetPenColor(const wxColour& colour)
{
    m_canvas->SetPenColor(graphics::ToArgb(colour));
    m_colorGrid->ShowColor(colour);
}

void MainWindow::OnHelp(wxCommandEvent&)
{
    // One help window: asked for again, the open one comes to the front, out
    // of the task bar if need be, instead of another copy of the same page.
    if (m_helpBox && !m_helpBox->IsBeingDeleted())
    {
        if (m_helpBox->IsIconized())
            m_helpBox->Iconize(false);
        m_helpBox->Raise();
        return;
    }
    m_helpBox = new HelpBox(this, _("Mandoro Help"));
    m_helpBox->Show(true);
}

void MainWindow::OnAbout(wxCommandEvent&)
{
    (new AboutBox(this, _("About Mandoro")))->Show(true);
}

void MainWindow::OnAutoRotate(wxCommandEvent&)
{
    if (m_autoRotation.IsRunning())
        m_autoRotation.Stop();
    else
        m_autoRotation.Start(m_sliders->GetRotation());
}
