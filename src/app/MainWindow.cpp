// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/MainWindow.h"

#include "app/ColorGrid.h"
#include "app/FileDrop.h"
#include "app/KaleidoscopeUpdater.h"
#include "app/RecentFiles.h"
#include "app/SliderColumn.h"
#include "canvas/Canvas.h"
#include "drawing/Drawing.h"
#include "files/RecoveryStore.h"
#include "info/Splash.h"
#include "kaleidoscope/Scope.h"
#include "render/CanvasRasters.h"
#include "resources/Pictures.h"
#include "widgets/GtkWorkarounds.h"

#include <wx/accel.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/translation.h>

#include <functional>
#include <utility>

namespace
{
const char* const UntitledName = wxTRANSLATE("Untitled");
// The window keeps its size. Made so from the start: the toolkit fixes the
// size it tells the window manager only for a frame created without a
// resize border, not for one whose style loses it later.
constexpr long FixedFrameStyle = wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX);
} // namespace

MainWindow::MainWindow(const wxString& programName)
    : wxFrame(nullptr, wxID_ANY, programName, wxDefaultPosition, wxDefaultSize, FixedFrameStyle,
              "frame"),
      m_programName(programName)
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
    // Every step of auto-rotation also repaints the frame and the panels
    // under the Rotation slider. Nothing handles their erase events, so they
    // go straight to their backgrounds, without a device context made at
    // each repaint only to offer one.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);

    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    // Each auto-rotation step moves the Rotation slider; the panel's size
    // never follows its contents, so the relayout may stop at it.
    gtk_workarounds::SettleOwnSize(*panel);
    panel->SetBackgroundStyle(wxBG_STYLE_SYSTEM);

    BuildMenus();

    m_parts.frame = this;
    m_parts.autoRotation = &m_autoRotation;
    m_parts.saveDrawing = [this] { return m_fileCommands.SaveDrawing(); };
    // Made in the order Tab goes down the controls column.
    m_parts.sliders = new SliderColumn(panel);
    m_parts.colors = new ColorGrid(panel);
    constexpr int size = Document::CanvasSize;
    m_parts.output = wxBitmap(size, size, -1);
    const wxSize pictureSize(size, size);
    m_document = std::make_unique<Document>(size);
    m_parts.document = m_document.get();
    m_parts.drawing = &m_document->GetDrawing();
    m_rasters = std::make_unique<CanvasRasters>(*m_parts.drawing);
    m_parts.rasters = m_rasters.get();
    m_parts.canvas = new Canvas(panel, wxID_ANY, *m_document, *m_rasters, wxDefaultPosition,
                                pictureSize, wxNO_BORDER);
    m_parts.canvas->SetBackgroundColour(wxColour(255, 255, 255));
    m_parts.scope =
        new Scope(panel, wxID_ANY, *m_document, wxDefaultPosition, pictureSize, wxNO_BORDER);
    m_parts.scope->SetBackgroundColour(wxColour(255, 255, 255));
    m_updater = std::make_unique<KaleidoscopeUpdater>(*m_document, *m_rasters, *m_parts.scope);
    m_parts.updater = m_updater.get();

    BuildLayout(panel);
    m_recovery = std::make_unique<RecoveryKeeper>(m_parts, RecoveryStore::DefaultFolder());
    WireParts();

    // A picture dropped anywhere on the window opens. The frame's target
    // takes drops on the controls too, which take none of their own. The
    // files are opened once the drop has ended, from the main loop, so that
    // a question or an error box never holds the other program's drag.
    const auto dropped = [this](const wxArrayString& files) {
        CallAfter([this, files] { m_fileCommands.OpenDropped(files); });
    };
    SetDropTarget(new FileDrop(dropped));
    m_parts.canvas->SetDropTarget(new FileDrop(dropped));

    const wxRect panelRect = panel->GetRect();
    SetClientSize(panelRect.width, panelRect.height);
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    // The keyboard starts on the first control, so the first key press is
    // not lost.
    m_parts.sliders->GetRotationSlider()->SetFocus();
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
    auto* recentMenu = new wxMenu;
    fileMenu->AppendSubMenu(recentMenu, _("Open Recen&t"));
    m_fileCommands.UseRecentMenu(recentMenu);
    fileMenu->Append(ID_SAVE_DRAWING, _("Save &Drawing") + "\tCtrl+Shift+S");
    fileMenu->Append(ID_SAVE_DRAWING_AS, _("Sa&ve Drawing As..."));
    fileMenu->Append(ID_SAVE_CANVAS, _("Save &Canvas") + "\tCtrl+S");
    fileMenu->Append(ID_SAVE_SCOPE, _("Save &Scope") + "\tCtrl+K");
    fileMenu->Append(ID_SAVE_ANIMATION, _("Save &Animation") + "\tCtrl+M");
    fileMenu->Append(ID_SAVE_REPLAY, _("Save &Replay"));
    fileMenu->Append(ID_EXPORT, _("&Export...") + "\tCtrl+Shift+E");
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

    const std::pair<int, std::function<void()>> routes[] = {
        {wxID_NEW, [this] { m_fileCommands.New(); }},
        {wxID_OPEN, [this] { m_fileCommands.Open(); }},
        {ID_SAVE_DRAWING, [this] { m_fileCommands.SaveDrawing(); }},
        {ID_SAVE_DRAWING_AS, [this] { m_fileCommands.SaveDrawingAs(); }},
        {ID_SAVE_CANVAS, [this] { m_fileCommands.SaveCanvas(); }},
        {ID_SAVE_SCOPE, [this] { m_fileCommands.SaveScope(); }},
        {ID_SAVE_ANIMATION, [this] { m_fileCommands.SaveAnimation(); }},
        {ID_SAVE_REPLAY, [this] { m_fileCommands.SaveReplay(); }},
        {ID_EXPORT, [this] { m_fileCommands.Export(); }},
        {wxID_PRINT, [this] { m_fileCommands.Print(); }},
        {wxID_EXIT, [this] { m_fileCommands.Exit(); }},
        {wxID_UNDO, [this] { m_editCommands.Undo(); }},
        {wxID_COPY, [this] { m_editCommands.Copy(); }},
        {wxID_PASTE, [this] { m_editCommands.Paste(); }},
        {ID_DRAW_COLOR, [this] { m_colorCommands.DrawColor(); }},
        {ID_BACKGROUND_COLOR, [this] { m_colorCommands.BackgroundColor(); }},
        {ID_BORDER_COLOR, [this] { m_colorCommands.BorderColor(); }},
        {ID_AUTO_ROTATE,
         [this] {
             if (m_autoRotation.IsRunning())
                 m_autoRotation.Stop();
             else
                 m_autoRotation.Start(m_document->GetRotation());
         }},
        {wxID_HELP, [this] { m_helpCommands.Help(); }},
        {wxID_ABOUT, [this] { m_helpCommands.About(); }},
    };
    for (const auto& [id, run] : routes)
        Bind(
            wxEVT_MENU, [run = run](wxCommandEvent&) { run(); }, id);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { m_fileCommands.OpenRecent(event.GetId()); },
        RecentFiles::FirstId, RecentFiles::FirstId + RecentFiles::MaxFiles - 1);
}

void MainWindow::BuildLayout(wxPanel* panel)
{
    auto* controlsColumn = new wxBoxSizer(wxVERTICAL);
    controlsColumn->Add(m_parts.sliders, 0, wxBOTTOM, 10);
    controlsColumn->Add(m_parts.colors, 0, 0, 0);

    auto* pictureRow = new wxBoxSizer(wxHORIZONTAL);
    pictureRow->Add(m_parts.canvas, 0, wxRIGHT, 2);
    pictureRow->Add(m_parts.scope, 0, wxRIGHT, 2);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(controlsColumn, 0, wxTOP | wxBOTTOM | wxLEFT, 2);
    top->Add(pictureRow, 0, wxTOP | wxBOTTOM, 2);

    panel->SetSizer(top, true);
    top->SetSizeHints(panel);
    panel->Fit();
}

void MainWindow::WireParts()
{
    Document& document = *m_document;
    SliderColumn* sliders = m_parts.sliders;
    // Moving the Rotation slider by hand ends auto-rotation.
    sliders->onRotationTouched = [this] { m_autoRotation.Stop(); };
    sliders->onRotation = [&document](int degrees) { document.SetRotation(degrees); };
    sliders->onSlices = [&document](int count) { document.SetSliceCount(count); };
    sliders->onPenWidth = [&document](int width) {
        document.SetPenWidth(static_cast<float>(width));
    };
    m_parts.scope->EnableDrawing();
    m_autoRotation.onStep = [&document](int degrees) { document.SetRotation(degrees); };

    m_parts.colors->onColorPicked = [this](const wxColour& colour) {
        m_colorCommands.SetPenColor(colour);
    };
    m_parts.colors->onIndicatorClicked = [this] { m_colorCommands.DrawColor(); };

    m_documentConnection =
        document.Listen([this](Document::Change change) { OnDocumentChanged(change); });
    OnDocumentChanged(Document::Change::Everything);
}

void MainWindow::OnDocumentChanged(Document::Change change)
{
    const Document& document = *m_document;
    const bool everything = change == Document::Change::Everything;
    if (everything || change == Document::Change::Wedge)
    {
        m_parts.sliders->ShowSliceCount(document.GetSliceCount());
        m_parts.sliders->ShowRotation(document.GetRotation());
    }
    if (everything || change == Document::Change::Pen)
    {
        m_parts.sliders->ShowPenWidth(static_cast<int>(document.GetPenWidth()));
        m_parts.colors->ShowColor(graphics::ToColour(document.GetPenColor()));
    }
    if (everything || change == Document::Change::Name)
        UpdateTitle();
}

void MainWindow::UpdateTitle()
{
    const std::string& path = m_document->GetFileName();
    const wxString name = path.empty() ? wxString(_(UntitledName))
                                       : wxFileName(wxString::FromUTF8(path)).GetFullName();
    // The mark of unsaved changes goes first, where a shortened title keeps
    // it in sight.
    SetTitle((m_document->IsModified() ? "*" : "") + name + wxString::FromUTF8(" \u2014 ") +
             m_programName);
}

bool MainWindow::OpenPicture(const wxString& path)
{
    return m_fileCommands.OpenPicture(path);
}

bool MainWindow::MayDiscard()
{
    return m_fileCommands.MayClose();
}

bool MainWindow::OpenFile(const wxString& path)
{
    return m_fileCommands.OpenFile(path);
}

void MainWindow::OnCloseWindow(wxCloseEvent& event)
{
    if (!m_fileCommands.MayClose())
    {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    event.Skip();
}
