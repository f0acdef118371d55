// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/MainWindow.h"

#include "app/FileDrop.h"
#include "app/KaleidoscopeUpdater.h"
#include "canvas/Canvas.h"
#include "drawing/BackgroundPicture.h"
#include "drawing/Drawing.h"
#include "graphics/Argb.h"
#include "graphics/Image.h"
#include "info/AboutBox.h"
#include "info/HelpBox.h"
#include "info/Splash.h"
#include "animation/AnimationFile.h"
#include "printing/PagePreview.h"
#include "files/PictureClipboard.h"
#include "files/PictureFile.h"
#include "files/PictureFileDialog.h"
#include "resources/Pictures.h"
#include "kaleidoscope/Scope.h"
#include "kaleidoscope/SliceRenderer.h"
#include "widgets/ColorButton.h"
#include "widgets/QuietSlider.h"
#include "widgets/ValueLabel.h"

#include <wx/accel.h>
#include <wx/colordlg.h>
#include <wx/font.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/translation.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
constexpr int ImageSize = 300;
constexpr int UpdateInterval = 50;
constexpr int AutoRotateInterval = 60;
constexpr int CaptionPointSize = 10;
constexpr int ValuePointSize = 12;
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

// The current-colour indicator above the colour grid, red like the starting
// pen colour.
const wxSize ColorIndicatorSize(180, 12);
const wxColour StartingPenColor(255, 0, 0);

// The colour grid: 4 rows of 6 swatches, filled row by row.
constexpr int ColorGridRows = 4;
constexpr int ColorGridColumns = 6;
constexpr int ColorGridGap = 1;
const wxSize ColorGridMinSize(180, 98);
// The swatches are made with a style that names no border, so the toolkit
// sets them in its default control frame, which the wxNO_BORDER set right
// after does not take away: the frame parts the cells of the grid. Made
// borderless instead, each swatch fills its whole cell and its focus mark
// moves out by the frame's width.
constexpr long SwatchCreationStyle = 4;
// clang-format off
const wxColour SwatchColors[ColorGridRows * ColorGridColumns] = {
    {255,0,0},     {255,128,0},   {255,255,0},   {0,255,0},     {0,0,255},     {128,0,128},
    {220,22,0},    {239,132,24},  {255,255,128}, {0,128,0},     {0,0,160},     {255,0,255},
    {255,192,192}, {255,224,192}, {255,255,192}, {130,171,105}, {135,206,235}, {255,192,255},
    {128,64,0},    {150,100,0},   {215,143,0},   {0,0,0},       {128,128,128}, {255,255,255}};
// clang-format on

const wxEventTypeTag<wxScrollEvent> ScrollEventTypes[] = {
    wxEVT_SCROLL_CHANGED,  wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,
    wxEVT_SCROLL_LINEUP,   wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,
    wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE};

// Without the toolkit's formatting, which costs more than the rest of an
// auto-rotation step's label update; in wide characters, which the string
// keeps as they are instead of converting from the locale's encoding.
wxString Number(int value)
{
    return wxString(std::to_wstring(value));
}
} // namespace

int MainWindow::SliceCountFor(int position)
{
    const int last = int(std::size(SliceRenderer::SliceCounts));
    if (position < 1)
        position = 1;
    if (position > last)
        position = last;
    return SliceRenderer::SliceCounts[position - 1];
}

MainWindow::MainWindow(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, FixedFrameStyle, "frame")
{
    ShowSplash();

    m_imageWidth = m_imageHeight = ImageSize;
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

    m_autoRotateTimer.SetOwner(this, ID_AUTO_ROTATE_TIMER);
    // Started by a Rotation scroll event that changes the value, not here: an
    // idle window never wakes the program.
    m_updateTimer.SetOwner(this, ID_UPDATE_TIMER);
    Bind(wxEVT_TIMER, &MainWindow::OnAutoRotateTimer, this, ID_AUTO_ROTATE_TIMER);
    Bind(wxEVT_TIMER, &MainWindow::OnUpdateTimer, this, ID_UPDATE_TIMER);

    const wxFont captionFont(CaptionPointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                             wxFONTWEIGHT_NORMAL, false, wxEmptyString, wxFONTENCODING_DEFAULT);
    const wxFont valueFont(ValuePointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                           wxFONTWEIGHT_NORMAL, false, wxEmptyString, wxFONTENCODING_DEFAULT);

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
    BuildColorControls();

    m_outputBitmap = wxBitmap(m_imageWidth, m_imageHeight, -1);

    const wxSize pictureSize(m_imageWidth, m_imageHeight);
    m_drawing = std::make_unique<Drawing>(ImageSize);
    m_canvas =
        new Canvas(m_panel, wxID_ANY, *m_drawing, wxDefaultPosition, pictureSize, wxNO_BORDER);
    m_canvas->SetBackgroundColour(wxColour(255, 255, 255));
    m_scope = new Scope(m_panel, wxID_ANY, wxDefaultPosition, pictureSize, wxNO_BORDER);
    m_scope->SetBackgroundColour(wxColour(255, 255, 255));
    m_updater = std::make_unique<KaleidoscopeUpdater>(*m_drawing, *m_scope);

    const Captions captions = BuildSliders(captionFont, valueFont);
    BuildLayout(captions);
    // Tab goes down the controls column as it is seen: the sliders, then
    // the colours, which were made first.
    m_colorGridPanel->MoveAfterInTabOrder(m_penWidthSlider);

    m_canvas->SetSlices(SliceCountFor(m_slicesSlider->GetValue()));
    ApplyRotation();
    m_slicesLabel->SetLabel(Number(SliceCountFor(m_slicesSlider->GetValue())));
    m_penWidthLabel->SetLabel(Number(m_penWidthSlider->GetValue()));
    m_canvas->SetPenWidth(static_cast<float>(m_penWidthSlider->GetValue()));
    m_rotationLabel->SetLabel(Number(m_rotationSlider->GetValue()));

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
    m_rotationSlider->SetFocus();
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

void MainWindow::BuildColorControls()
{
    m_colorIndicator = new wxStaticText(m_panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                        ColorIndicatorSize, 0, "staticText");
    m_colorIndicator->SetBackgroundColour(StartingPenColor);
    m_colorIndicator->Bind(wxEVT_LEFT_UP, &MainWindow::OnColorIndicator, this);

    m_colorGridPanel = new wxPanel(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    auto* grid = new wxGridSizer(ColorGridRows, ColorGridColumns, ColorGridGap, ColorGridGap);
    grid->SetMinSize(ColorGridMinSize);
    for (const wxColour& colour : SwatchColors)
    {
        auto* swatch = new ColorButton(m_colorGridPanel, wxID_ANY, wxEmptyString, colour,
                                       wxDefaultPosition, wxDefaultSize, SwatchCreationStyle);
        swatch->SetWindowStyleFlag(wxNO_BORDER);
        grid->Add(swatch, 1, wxEXPAND, 0);
        // Bound after the swatch's own handlers, so it runs first and, not
        // passing the release on, keeps the swatch's pressed frame until the
        // mouse leaves.
        swatch->Bind(wxEVT_LEFT_UP, &MainWindow::OnColorSwatch, this);
        // So the click a swatch sends comes from the keyboard alone.
        swatch->Bind(wxEVT_BUTTON, &MainWindow::OnColorSwatchKey, this);
    }
    m_colorGridPanel->SetSizer(grid, true);
    grid->SetSizeHints(m_colorGridPanel);
    m_colorGridPanel->Fit();
}

MainWindow::Captions MainWindow::BuildSliders(const wxFont& captionFont, const wxFont& valueFont)
{
    Captions captions;
    auto label = [this](const wxString& text, const wxFont& font) {
        auto* l = new wxStaticText(m_panel, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0,
                                   "staticText");
        l->SetFont(font);
        return l;
    };
    auto slider = [this](int value, int minimum, int maximum, int tickFrequency,
                         void (MainWindow::*handler)(wxScrollEvent&)) {
        auto* s = new QuietSlider(m_panel, value, minimum, maximum, wxSL_AUTOTICKS);
        s->SetTickFreq(tickFrequency);
        for (const auto& type : ScrollEventTypes)
            s->Bind(type, handler, this);
        return s;
    };

    // The value labels are sized for the widest value of any of them and keep
    // that size; the end of the constructor sets the real texts.
    captions[0] = label(_("Rotation:"), captionFont);
    m_rotationSlider = slider(0, 0, 360, 15, &MainWindow::OnRotationScroll);
    m_rotationLabel = new ValueLabel(m_panel, "360", valueFont, m_rotationSlider->GetMin(),
                                     m_rotationSlider->GetMax());
    captions[1] = label(_("Slices:"), captionFont);
    m_slicesSlider = slider(6, 1, 11, 1, &MainWindow::OnSlicesScroll);
    m_slicesLabel =
        new ValueLabel(m_panel, "360", valueFont, SliceCountFor(m_slicesSlider->GetMin()),
                       SliceCountFor(m_slicesSlider->GetMax()));
    captions[2] = label(_("Pen Width:"), captionFont);
    m_penWidthSlider = slider(4, 1, 10, 1, &MainWindow::OnPenWidthScroll);
    m_penWidthLabel = new ValueLabel(m_panel, "360", valueFont, m_penWidthSlider->GetMin(),
                                     m_penWidthSlider->GetMax());
    return captions;
}

void MainWindow::BuildLayout(const Captions& captions)
{
    auto* sliderGrid = new wxFlexGridSizer(6, 0, 2, 1);
    sliderGrid->SetMinSize(200, 0);
    sliderGrid->AddGrowableCol(0, 5);
    sliderGrid->AddGrowableCol(1, 1);

    wxSlider* sliders[] = {m_rotationSlider, m_slicesSlider, m_penWidthSlider};
    ValueLabel* values[] = {m_rotationLabel, m_slicesLabel, m_penWidthLabel};
    for (int row = 0; row < 3; ++row)
    {
        sliderGrid->Add(captions[row], 1, wxEXPAND | wxTOP | wxLEFT, 5);
        sliderGrid->Add(0, 0, 0, 0, 0);
        sliderGrid->Add(sliders[row], 1, wxEXPAND, 0);
        sliderGrid->Add(values[row], 0, 0, 0);
    }

    auto* controlsColumn = new wxBoxSizer(wxVERTICAL);
    controlsColumn->Add(sliderGrid, 0, wxBOTTOM, 10);
    if (m_colorIndicator)
        controlsColumn->Add(m_colorIndicator, 0, wxTOP | wxLEFT, 5);
    if (m_colorGridPanel)
        controlsColumn->Add(m_colorGridPanel, 0, wxTOP | wxLEFT, 5);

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
    if (m_autoRotateTimer.IsRunning())
        m_autoRotateTimer.Stop();
}

bool MainWindow::ConfirmDiscard(const wxString& caption)
{
    return wxMessageBox(_(DiscardQuestion), caption, wxYES_NO | wxICON_QUESTION, this) == wxYES;
}

void MainWindow::ApplyRotation()
{
    ShowRotation(m_rotationSlider->GetValue());
}

void MainWindow::ShowRotation(int degrees)
{
    m_canvas->SetRotation(degrees);
    m_updater->SetWedge(m_canvas->GetSlices(), static_cast<int>(m_canvas->GetStartAngle()));
}

void MainWindow::OnCloseWindow(wxCloseEvent& event)
{
    if (m_drawing->IsModified() && !ConfirmDiscard(_(DiscardCaption)))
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
    if (m_drawing->IsModified() && !ConfirmDiscard(_(DiscardCaption)))
        return;
    m_drawing->Clear();
    ApplyRotation();
    m_drawing->SetModified(false);
}

void MainWindow::OnExit(wxCommandEvent&)
{
    StopAutoRotation();
    Close(false);
}

void MainWindow::OnUndo(wxCommandEvent&)
{
    m_drawing->Undo();
    ApplyRotation();
}

void MainWindow::OnOpen(wxCommandEvent&)
{
    StopAutoRotation();
    if (m_drawing->IsModified() && !ConfirmDiscard(_(DiscardCaption)))
        return;
    PictureFileDialog dialog(this, PictureFileDialog::ForOpen);
    if (dialog.ShowModal() == wxID_OK)
        OpenPicture(dialog.GetPath());
}

void MainWindow::OpenDroppedFiles(const wxArrayString& files)
{
    StopAutoRotation();
    if (files.empty() || (m_drawing->IsModified() && !ConfirmDiscard(_(DiscardCaption))))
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
    m_drawing->SetModified(false);
    return true;
}

void MainWindow::ShowPicture(const wxBitmap& picture)
{
    Freeze();
    m_drawing->SetPicture(
        BackgroundPicture(picture.ConvertToImage(), m_drawing->GetBackgroundColor(), ImageSize));
    ApplyRotation();
    Thaw();
}

void MainWindow::OnSaveCanvas(wxCommandEvent&)
{
    StopAutoRotation();
    PictureFileDialog dialog(this, PictureFileDialog::ForSave);
    const wxString path = dialog.ChooseSavePath();
    if (!path.empty())
        PictureFile::Save(wxBitmap(graphics::ToWxImage(m_drawing->Image())), path);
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
    const graphics::Image& source = m_drawing->Image();
    const int sliceCount = m_canvas->GetSlices();
    const int startAngle = static_cast<int>(m_canvas->GetStartAngle());
    wxBitmap view(m_imageWidth, m_imageHeight, -1);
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
    if (m_drawing->IsModified() && !ConfirmDiscard(_(DiscardCaption)))
        return;
    // A running rotation goes on over the new picture. The picture may
    // exist nowhere else once the other program has ended, so it counts as
    // unsaved work.
    ShowPicture(picture);
    m_drawing->SetModified(true);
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
    wxColour chosen;
    if (ChooseColor(graphics::ToColour(m_canvas->GetPenColor()), chosen))
        SetPenColor(chosen);
}

void MainWindow::OnBackgroundColor(wxCommandEvent&)
{
    wxColour chosen;
    if (!ChooseColor(graphics::ToColour(m_drawing->GetBackgroundColor()), chosen))
        return;
    // Always asked: a new background means a cleared drawing.
    if (!ConfirmDiscard(_(ChangeColorCaption)))
        return;
    m_drawing->SetBackgroundColor(graphics::ToArgb(chosen));
    ApplyRotation();
}

void MainWindow::OnBorderColor(wxCommandEvent&)
{
    wxColour chosen;
    if (ChooseColor(graphics::ToColour(m_scope->GetBorderColor()), chosen))
        m_scope->SetBorderColor(graphics::ToArgb(chosen));
}

void MainWindow::OnColorIndicator(wxMouseEvent&)
{
    wxColour chosen;
    if (ChooseColor(graphics::ToColour(m_canvas->GetPenColor()), chosen))
        SetPenColor(chosen);
}

void MainWindow::SetPenColor(const wxColour& colour)
{
    m_canvas->SetPenColor(graphics::ToArgb(colour));
    m_colorIndicator->SetBackgroundColour(colour);
    m_colorIndicator->Refresh();
}

void MainWindow::OnColorSwatch(wxMouseEvent& event)
{
    auto* swatch = static_cast<wxWindow*>(event.GetEventObject());
    // The toolkit hands the release to the swatch that saw the press even
    // when the pointer has left it; a colour is taken only over the swatch.
    if (!wxRect(swatch->GetClientSize()).Contains(event.GetPosition()))
    {
        event.Skip();
        return;
    }
    SetPenColor(swatch->GetBackgroundColour());
}

void MainWindow::OnColorSwatchKey(wxCommandEvent& event)
{
    SetPenColor(static_cast<wxWindow*>(event.GetEventObject())->GetBackgroundColour());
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

void MainWindow::OnRotationScroll(wxScrollEvent&)
{
    // Moving the slider by hand ends auto-rotation. The value is only
    // recorded: the update timer applies the latest one, so a fast drag costs
    // at most one rebuild per tick.
    StopAutoRotation();
    const int value = m_rotationSlider->GetValue();
    if (value != m_lastRotation)
    {
        m_lastRotation = value;
        m_rotationPending = true;
        if (!m_updateTimer.IsRunning())
            m_updateTimer.StartOnce(UpdateInterval);
    }
}

void MainWindow::OnUpdateTimer(wxTimerEvent&)
{
    if (!m_rotationPending)
        return;
    m_rotationLabel->SetLabel(Number(m_rotationSlider->GetValue()));
    ApplyRotation();
    m_rotationPending = false;
}

void MainWindow::OnSlicesScroll(wxScrollEvent&)
{
    const int count = SliceCountFor(m_slicesSlider->GetValue());
    m_canvas->SetSlices(count);
    ApplyRotation();
    m_slicesLabel->SetLabel(Number(count));
}

void MainWindow::OnPenWidthScroll(wxScrollEvent&)
{
    const int width = m_penWidthSlider->GetValue();
    m_penWidthLabel->SetLabel(Number(width));
    m_canvas->SetPenWidth(static_cast<float>(width));
}

void MainWindow::OnAutoRotate(wxCommandEvent&)
{
    m_autoRotateAngle = m_rotationSlider->GetValue();
    if (m_autoRotateTimer.IsRunning())
        m_autoRotateTimer.Stop();
    else
        m_autoRotateTimer.Start(AutoRotateInterval, wxTIMER_CONTINUOUS);
}

void MainWindow::OnAutoRotateTimer(wxTimerEvent&)
{
    // SetValue sends no scroll event, so a step never counts as a hand
    // movement of the slider.
    m_rotationSlider->SetValue(m_autoRotateAngle);
    m_rotationLabel->SetLabel(Number(m_rotationSlider->GetValue()));
    ShowRotation(m_autoRotateAngle);
    // The canvas now shows this angle, not the value last taken from the
    // slider by hand: a hand movement back to that value must still count.
    m_lastRotation = m_autoRotateAngle;
    if (++m_autoRotateAngle >= 360)
        m_autoRotateAngle = 0;
}
