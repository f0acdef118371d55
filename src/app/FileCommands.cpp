// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/FileCommands.h"

#include "animation/AnimationFile.h"
#include "app/AutoRotation.h"
#include "app/DiscardQuestion.h"
#include "app/ExportDialog.h"
#include "app/FrameParts.h"
#include "drawing/Document.h"
#include "drawing/Drawing.h"
#include "drawing/ReplayPlan.h"
#include "export/KaleidoscopeExport.h"
#include "files/PictureFile.h"
#include "files/PictureFileDialog.h"
#include "graphics/Image.h"
#include "kaleidoscope/Scope.h"
#include "kaleidoscope/ShownArea.h"
#include "kaleidoscope/SliceRenderer.h"
#include "printing/PagePreview.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/translation.h>

#include <algorithm>
#include <memory>

namespace
{
const char* const OnlyFirstDropped = wxTRANSLATE(
    "Mandoro opens one picture at a time: of the %u files dropped, it opens the first, \"%s\".");
const char* const AnimationProgressTitle = wxTRANSLATE("Save Animation");
const char* const AnimationProgressMessage =
    wxTRANSLATE("Rendering one full turn of the kaleidoscope...");
const char* const ReplayProgressTitle = wxTRANSLATE("Save Replay");
const char* const ReplayProgressMessage =
    wxTRANSLATE("Rendering the kaleidoscope as the drawing was made...");
// The progress dialog is brought up to date every so many milliseconds:
// often enough to answer Cancel at once, seldom enough to cost nothing.
constexpr long AnimationProgressInterval = 25;
const char* const ExportProgressTitle = wxTRANSLATE("Export");
const char* const ExportProgressMessage = wxTRANSLATE("Exporting the kaleidoscope...");
// An export that is over within this many milliseconds shows no progress
// dialog: it would only flash.
constexpr long ExportProgressDelay = 300;
constexpr long ExportProgressInterval = 25;
constexpr int ExportProgressSteps = 1000;

// Saves the animation while a progress dialog counts its frames and offers
// Cancel; failures are reported by the save.
void SaveWithProgress(wxWindow* parent, const wxString& path, const AnimationFile::Delays& delays,
                      const AnimationFile::FrameMaker& makeFrame, const char* title,
                      const char* message)
{
    const int frameCount = int(delays.size());
    wxProgressDialog progress(_(title), _(message), frameCount, parent,
                              wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    wxStopWatch sinceUpdate;
    const auto report = [&](int done) {
        if (sinceUpdate.Time() < AnimationProgressInterval && done != frameCount)
            return true;
        sinceUpdate.Start();
        // The last step would hide the dialog before the file is written.
        return progress.Update(std::min(done, frameCount - 1));
    };
    AnimationFile::Save(path, delays, makeFrame, report);
}
} // namespace

bool FileCommands::MayClose()
{
    if (!DiscardQuestion::MayDiscard(m_parts.frame, *m_parts.document))
        return false;
    m_parts.autoRotation->Stop();
    return true;
}

void FileCommands::New()
{
    m_parts.autoRotation->Stop();
    if (!DiscardQuestion::MayDiscard(m_parts.frame, *m_parts.document))
        return;
    m_parts.drawing->Clear();
    m_parts.document->SetFileName("");
    m_parts.document->SetModified(false);
}

void FileCommands::Exit()
{
    m_parts.autoRotation->Stop();
    m_parts.frame->Close(false);
}

void FileCommands::Open()
{
    m_parts.autoRotation->Stop();
    if (!DiscardQuestion::MayDiscard(m_parts.frame, *m_parts.document))
        return;
    PictureFileDialog dialog(m_parts.frame, PictureFileDialog::ForOpen);
    if (dialog.ShowModal() == wxID_OK)
        OpenPicture(dialog.GetPath());
}

void FileCommands::OpenDropped(const wxArrayString& files)
{
    m_parts.autoRotation->Stop();
    if (files.empty() || !DiscardQuestion::MayDiscard(m_parts.frame, *m_parts.document))
        return;
    if (files.size() > 1)
        wxLogMessage(_(OnlyFirstDropped), unsigned(files.size()), files[0]);
    OpenPicture(files[0]);
}

bool FileCommands::OpenPicture(const wxString& path)
{
    // A file that cannot be decoded must not cost the drawing: the canvas
    // changes only once a picture is in hand.
    wxImage large;
    const wxBitmap picture =
        PictureFile::Load(path, wxSize(Document::CanvasSize, Document::CanvasSize), &large);
    if (!picture.IsOk())
        return false;
    m_parts.ShowPicture(picture, large);
    // A picture is not a drawing file: saved as a drawing, it is saved
    // under a name of its own.
    m_parts.document->SetFileName("");
    m_parts.document->SetModified(false);
    return true;
}

void FileCommands::SaveCanvas()
{
    m_parts.autoRotation->Stop();
    PictureFileDialog dialog(m_parts.frame, PictureFileDialog::ForSave);
    const wxString path = dialog.ChooseSavePath();
    if (!path.empty())
        PictureFile::Save(wxBitmap(graphics::ToWxImage(m_parts.drawing->Image())), path);
}

void FileCommands::SaveScope()
{
    m_parts.autoRotation->Stop();
    PictureFileDialog dialog(m_parts.frame, PictureFileDialog::ForSave);
    const wxString path = dialog.ChooseSavePath();
    if (path.empty())
        return;
    m_parts.scope->RenderTo(m_parts.output);
    PictureFile::Save(m_parts.output, path);
}

void FileCommands::SaveAnimation()
{
    m_parts.autoRotation->Stop();
    PictureFileDialog dialog(m_parts.frame, PictureFileDialog::ForAnimation);
    const wxString path = dialog.ChooseSavePath();
    if (path.empty())
        return;

    // The turn starts where the view stands now. The frames are drawn off
    // screen from a copy of the drawing: the canvas, the view and the sliders
    // are left as they are.
    const graphics::Image& source = m_parts.drawing->Image();
    const int sliceCount = m_parts.document->GetSliceCount();
    const int startAngle = m_parts.document->GetStartAngle();
    wxBitmap view(Document::CanvasSize, Document::CanvasSize, -1);
    AnimationFile::FrameMaker makeFrame = [&](int frame) {
        m_parts.scope->RenderViewAt(source, sliceCount, (startAngle + frame) % 360, view);
        return view.ConvertToImage();
    };
    // Larger frames are drawn again from the strokes at their size, as the
    // export draws them, not the view's pictures blown up. The canvas stays
    // as it is through the turn: its strokes are drawn at that size once,
    // and each frame only cuts its slices out of them.
    const int size = dialog.GetAnimationSize();
    ScopeSettings settings = ScopeSettings::Of(*m_parts.document);
    graphics::Image canvas(0, 0), frameImage(0, 0);
    SliceRenderer renderer;
    if (size != Document::CanvasSize)
    {
        canvas = KaleidoscopeExport::RenderCanvas(*m_parts.drawing, size);
        frameImage = graphics::Image(size, size);
        makeFrame = [&](int frame) {
            settings.startAngle = (startAngle + frame) % 360;
            KaleidoscopeExport::Cut(canvas, m_parts.drawing->Size(), settings, false, renderer,
                                    frameImage);
            return graphics::ToWxImage(frameImage);
        };
    }

    SaveWithProgress(m_parts.frame, path, AnimationFile::TurnDelays(), makeFrame,
                     AnimationProgressTitle, AnimationProgressMessage);
}

void FileCommands::SaveReplay()
{
    m_parts.autoRotation->Stop();
    PictureFileDialog dialog(m_parts.frame, PictureFileDialog::ForReplay);
    const wxString path = dialog.ChooseSavePath();
    if (path.empty())
        return;

    // The kaleidoscope as the view shows it now, at every stage of the
    // drawing; like the turn, drawn off screen.
    const Drawing& drawing = *m_parts.drawing;
    const int sliceCount = m_parts.document->GetSliceCount();
    const int startAngle = m_parts.document->GetStartAngle();
    // Ink outside what the view shows would only repeat the frame before.
    const ShownArea shown(sliceCount, startAngle, Document::CanvasSize, drawing.Size());
    const ReplayPlan plan(drawing, [&](const Drawing::Stroke& stroke, size_t point) {
        return shown.ShowsPoint(stroke, point);
    });
    graphics::Image canvas(drawing.Size(), drawing.Size());
    wxBitmap view(Document::CanvasSize, Document::CanvasSize, -1);
    const auto makeFrame = [&](int frame) {
        const ReplayPlan::Frame& stage = plan.Frames()[frame];
        drawing.Render(canvas, 1, stage.strokes, stage.points);
        m_parts.scope->RenderViewAt(canvas, sliceCount, startAngle, view);
        return view.ConvertToImage();
    };
    SaveWithProgress(m_parts.frame, path, plan.Delays(), makeFrame, ReplayProgressTitle,
                     ReplayProgressMessage);
}

void FileCommands::Export()
{
    m_parts.autoRotation->Stop();
    const FileTypes& types = KaleidoscopeExport::Types();
    PictureFileDialog chooser(m_parts.frame, PictureFileDialog::ForExport);
    chooser.SetFilterIndex(int(m_exportChoices.format));
    const wxString path = chooser.ChooseSavePath();
    // The chooser returns only names of the types it offers.
    const int type = FindFileType(types, path);
    if (path.empty() || type < 0)
        return;

    const auto format = KaleidoscopeExport::Format(type);
    ExportDialog dialog(m_parts.frame, wxFileName(path).GetFullName(), types[size_t(type)].name,
                        format, m_exportChoices);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const KaleidoscopeExport::Options options = dialog.GetOptions();
    m_exportChoices = options;
    m_exportChoices.transparentOutside = dialog.WantsTransparency();
    if (options.size == 0)
        return;

    std::unique_ptr<wxProgressDialog> progress;
    wxStopWatch sinceStart, sinceUpdate;
    const auto report = [&](double done) {
        if (!progress)
        {
            if (sinceStart.Time() < ExportProgressDelay)
                return true;
            progress = std::make_unique<wxProgressDialog>(
                _(ExportProgressTitle), _(ExportProgressMessage), ExportProgressSteps,
                m_parts.frame, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE);
        }
        else if (sinceUpdate.Time() < ExportProgressInterval)
            return true;
        sinceUpdate.Start();
        // The last step would hide the dialog before the file is written.
        return progress->Update(
            std::clamp(int(done * ExportProgressSteps), 0, ExportProgressSteps - 1));
    };
    KaleidoscopeExport::Save(path, *m_parts.drawing, ScopeSettings::Of(*m_parts.document), options,
                             report);
}

void FileCommands::Print()
{
    m_parts.autoRotation->Stop();
    m_parts.scope->RenderTo(m_parts.output);
    // The print is made again from the strokes at the printer's resolution,
    // as the view stands now.
    const Drawing& drawing = *m_parts.drawing;
    const ScopeSettings settings = ScopeSettings::Of(*m_parts.document);
    PagePreview::Show(m_parts.frame, &m_parts.output, [&drawing, settings](int size) {
        return KaleidoscopeExport::Render(drawing, settings, size, false);
    });
}
