// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/FileCommands.h"

#include "animation/AnimationFile.h"
#include "app/AutoRotation.h"
#include "app/DiscardQuestion.h"
#include "app/ExportDialog.h"
#include "app/FrameParts.h"
#include "app/RecentFiles.h"
#include "decoding/client/DecoderProcess.h"
#include "drawing/Document.h"
#include "drawing/Drawing.h"
#include "drawing/DrawingFile.h"
#include "drawing/ReplayPlan.h"
#include "export/KaleidoscopeExport.h"
#include "files/AtomicWrite.h"
#include "files/PictureFile.h"
#include "files/PictureFileDialog.h"
#include "files/PlainWords.h"
#include "graphics/Image.h"
#include "kaleidoscope/Scope.h"
#include "kaleidoscope/ShownArea.h"
#include "kaleidoscope/SliceRenderer.h"
#include "printing/PagePreview.h"
#include "render/CanvasRasters.h"
#include "render/StrokeRenderer.h"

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
const char* const CannotOpen = wxTRANSLATE("Cannot open \"%s\": %s.");
const char* const RecentGone =
    wxTRANSLATE("\"%s\" is no longer there; it has been taken off the recent files.");
const char* const NotWritten =
    wxTRANSLATE("Could not save \"%s\": the drawing could not be written as a drawing file.");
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

FileCommands::FileCommands(FrameParts& parts) : m_parts(parts) {}

FileCommands::~FileCommands() = default;

void FileCommands::UseRecentMenu(wxMenu* menu)
{
    m_recent = std::make_unique<RecentFiles>(menu);
}

void FileCommands::Remember(const wxString& path)
{
    if (m_recent)
        m_recent->Add(wxFileName(path).GetAbsolutePath());
}

bool FileCommands::MayClose()
{
    if (!DiscardQuestion::MayDiscard(m_parts.frame, *m_parts.document, m_parts.saveDrawing))
        return false;
    m_parts.autoRotation->Stop();
    return true;
}

void FileCommands::New()
{
    m_parts.autoRotation->Stop();
    if (!DiscardQuestion::MayDiscard(m_parts.frame, *m_parts.document, m_parts.saveDrawing))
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
    if (!DiscardQuestion::MayDiscard(m_parts.frame, *m_parts.document, m_parts.saveDrawing))
        return;
    PictureFileDialog dialog(m_parts.frame, PictureFileDialog::ForOpen);
    if (dialog.ShowModal() == wxID_OK)
        OpenFile(dialog.GetPath());
}

void FileCommands::OpenRecent(int id)
{
    m_parts.autoRotation->Stop();
    if (!m_recent)
        return;
    const wxString path = m_recent->PathOf(id);
    if (path.empty() ||
        !DiscardQuestion::MayDiscard(m_parts.frame, *m_parts.document, m_parts.saveDrawing))
        return;
    if (!wxFileName::Exists(path))
    {
        m_recent->Remove(path);
        wxLogError(_(RecentGone), path);
        return;
    }
    OpenFile(path);
}

void FileCommands::OpenDropped(const wxArrayString& files)
{
    m_parts.autoRotation->Stop();
    if (files.empty() ||
        !DiscardQuestion::MayDiscard(m_parts.frame, *m_parts.document, m_parts.saveDrawing))
        return;
    if (files.size() > 1)
        wxLogMessage(_(OnlyFirstDropped), unsigned(files.size()), files[0]);
    OpenFile(files[0]);
}

bool FileCommands::OpenFile(const wxString& path)
{
    // Told apart by what the file holds, not by its name.
    if (DecoderProcess::IsDrawingFile(path))
        return OpenDrawing(path);
    return OpenPicture(path);
}

bool FileCommands::OpenDrawing(const wxString& path)
{
    DecoderProcess::DrawingOutcome outcome = DecoderProcess::DecodeDrawingFile(path);
    if (outcome.result == DecodeResult::Cancelled)
        return false;
    if (outcome.result != DecodeResult::Decoded)
    {
        wxLogError(_(CannotOpen), path, outcome.reason);
        return false;
    }
    if (outcome.pictureOnly)
    {
        // Another program's painting: its picture, as a picture is opened.
        m_parts.ShowPicture(wxBitmap(outcome.picture), outcome.large);
        m_parts.document->SetFileName("");
    }
    else
    {
        m_parts.document->SetFileName(path.utf8_string());
        m_parts.document->Restore(outcome.state);
    }
    m_parts.document->SetModified(false);
    Remember(path);
    return true;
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
    Remember(path);
    return true;
}

bool FileCommands::SaveDrawing()
{
    m_parts.autoRotation->Stop();
    const std::string& path = m_parts.document->GetFileName();
    if (path.empty())
        return SaveDrawingAs();
    return WriteDrawing(wxString::FromUTF8(path));
}

bool FileCommands::SaveDrawingAs()
{
    m_parts.autoRotation->Stop();
    PictureFileDialog dialog(m_parts.frame, PictureFileDialog::ForDrawing);
    const std::string& current = m_parts.document->GetFileName();
    if (!current.empty())
        dialog.SetPath(wxString::FromUTF8(current));
    const wxString path = dialog.ChooseSavePath();
    return !path.empty() && WriteDrawing(path);
}

bool FileCommands::WriteDrawing(const wxString& path)
{
    m_parts.scope->RenderTo(m_parts.output);
    const std::vector<unsigned char> bytes =
        DrawingFile::Write(m_parts.document->State(), graphics::Image::FromBitmap(m_parts.output));
    if (bytes.empty())
    {
        wxLogError(_(NotWritten), path);
        return false;
    }
    const int error = WriteAtomically(std::string(path.fn_str()), bytes.data(), bytes.size());
    if (error != 0)
    {
        ReportSaveFailure(path, error);
        return false;
    }
    m_parts.document->SetFileName(path.utf8_string());
    m_parts.document->SetModified(false);
    Remember(path);
    return true;
}

void FileCommands::SaveCanvas()
{
    m_parts.autoRotation->Stop();
    PictureFileDialog dialog(m_parts.frame, PictureFileDialog::ForSave);
    const wxString path = dialog.ChooseSavePath();
    if (!path.empty() &&
        PictureFile::Save(wxBitmap(graphics::ToWxImage(m_parts.rasters->Image())), path))
        Remember(path);
}

void FileCommands::SaveScope()
{
    m_parts.autoRotation->Stop();
    PictureFileDialog dialog(m_parts.frame, PictureFileDialog::ForSave);
    const wxString path = dialog.ChooseSavePath();
    if (path.empty())
        return;
    m_parts.scope->RenderTo(m_parts.output);
    if (PictureFile::Save(m_parts.output, path))
        Remember(path);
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
    const graphics::Image& source = m_parts.rasters->Image();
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
        StrokeRenderer::Render(drawing, canvas, 1, stage.strokes, stage.points);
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
