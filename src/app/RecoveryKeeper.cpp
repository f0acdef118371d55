// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/RecoveryKeeper.h"

#include "app/FrameParts.h"
#include "decoding/client/DecoderProcess.h"
#include "drawing/DrawingFile.h"
#include "files/RecoveryStore.h"
#include "graphics/Image.h"
#include "kaleidoscope/Scope.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
const char* const OfferQuestion =
    wxTRANSLATE("Mandoro was not closed properly. Bring back the drawing it was working on?");
const char* const OfferCaption = wxTRANSLATE("Bring Back Drawing");
const char* const NotBroughtBack = wxTRANSLATE("The drawing could not be brought back: %s");

graphics::Image CopyOf(const graphics::Image& image)
{
    graphics::Image copy(image.Width(), image.Height());
    const size_t rowBytes = size_t(image.Width()) * sizeof(std::uint32_t);
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(copy.Row(y), image.Row(y), rowBytes);
    copy.MarkDirty();
    return copy;
}

// What Document::State gives, but for the strokes and the pictures, which
// are handed over only where they changed: copying every stroke each time
// would cost the window's thread more the longer the drawing.
DocumentState CaptureSettings(const Document& document)
{
    const Drawing& drawing = document.GetDrawing();
    DocumentState state;
    state.lastStrokeUndone = drawing.IsUndone();
    state.backgroundColor = drawing.GetBackgroundColor();
    state.sliceCount = document.GetSliceCount();
    state.rotation = document.GetRotation();
    state.penColor = document.GetPenColor();
    state.penWidth = document.GetPenWidth();
    state.borderColor = document.GetBorderColor();
    return state;
}

void CapturePictures(const Drawing& drawing, DocumentState& state)
{
    const graphics::Image* picture = drawing.Picture();
    if (!picture)
        return;
    state.picture = CopyOf(*picture);
    // As Document::State keeps it: what the drawing is drawn from above its
    // size, whatever its number of pixels.
    if (const graphics::Image* large = drawing.LargePicture())
        state.largePicture = CopyOf(*large);
}
} // namespace

RecoveryKeeper::RecoveryKeeper(FrameParts& parts, const std::string& folder)
    : m_parts(parts), m_timer(this)
{
    auto store = std::make_unique<RecoveryStore>(folder, DrawingFile::Write);
    if (store->Ok())
        m_store = std::move(store);
    Bind(wxEVT_TIMER, &RecoveryKeeper::OnTimer, this);
    m_connection =
        parts.drawing->Listen([this](Drawing::Change change) { OnDrawingChanged(change); });
    m_documentConnection =
        parts.document->Listen([this](Document::Change change) { OnDocumentChanged(change); });
}

RecoveryKeeper::~RecoveryKeeper()
{
    m_timer.Stop();
}

void RecoveryKeeper::OnDrawingChanged(Drawing::Change change)
{
    const Drawing& drawing = *m_parts.drawing;
    const size_t count = drawing.Strokes().size();
    const bool undoOnly = count == m_strokeCount && drawing.IsUndone() != m_undone;
    if (change == Drawing::Change::Replaced && !undoOnly)
    {
        m_strokesKept = 0;
        m_picturesKept = false;
    }
    m_strokeCount = count;
    m_undone = drawing.IsUndone();
    // Every point of a stroke puts the copy off again, so that taking the
    // drawing never comes in the middle of one.
    Touch(true);
}

void RecoveryKeeper::OnDocumentChanged(Document::Change change)
{
    switch (change)
    {
    case Document::Change::Everything:
        // A drawing put in whole, its strokes unheard of by the drawing's
        // listeners: nothing the store holds is part of it.
        m_strokesKept = 0;
        m_picturesKept = false;
        m_strokeCount = m_parts.drawing->Strokes().size();
        m_undone = m_parts.drawing->IsUndone();
        [[fallthrough]];
    case Document::Change::Name:
        // Saved, opened, new: nothing unsaved is left to keep.
        if (!m_parts.document->IsModified())
            Settled();
        else
            Touch(true);
        break;
    case Document::Change::Wedge:
    case Document::Change::Pen:
    case Document::Change::Border:
        // Not put off: auto-rotation turns the wedge many times a second,
        // and the strokes before it must still be kept.
        Touch(false);
        break;
    case Document::Change::Strokes:
        // Heard from the drawing itself, with what kind of change it was.
        break;
    }
}

void RecoveryKeeper::Touch(bool putOff)
{
    if (!m_store || (!m_parts.document->IsModified() && !m_hasCopy))
        return;
    if (putOff || !m_timer.IsRunning())
        m_timer.StartOnce(QuietMilliseconds);
}

void RecoveryKeeper::Settled()
{
    m_timer.Stop();
    if (m_store && m_hasCopy)
        m_store->Remove();
    m_hasCopy = false;
}

void RecoveryKeeper::OnTimer(wxTimerEvent&)
{
    if (!m_parts.document->IsModified())
    {
        Settled();
        return;
    }
    KeepNow();
}

void RecoveryKeeper::KeepNow()
{
    if (!m_store)
        return;
    // The values that changed and the kaleidoscope as shown are all the
    // window's thread gives; the drawing file is made on the store's own
    // thread.
    const std::vector<Drawing::Stroke>& strokes = m_parts.drawing->Strokes();
    const size_t first = std::min(m_strokesKept, strokes.size());
    DocumentState changes = CaptureSettings(*m_parts.document);
    changes.strokes.assign(strokes.begin() + std::ptrdiff_t(first), strokes.end());
    if (!m_picturesKept)
        CapturePictures(*m_parts.drawing, changes);
    m_store->KeepChanges(std::move(changes), first, !m_picturesKept,
                         CopyOf(m_parts.scope->GetImage()));
    m_strokesKept = strokes.empty() ? 0 : strokes.size() - 1;
    m_picturesKept = true;
    m_hasCopy = true;
}

bool RecoveryKeeper::OfferLeftBehind()
{
    if (!m_store)
        return false;
    const std::string folder = wxFileName(m_store->CopyPath()).GetPath().utf8_string();
    for (const std::string& copy : RecoveryStore::LeftBehind(folder))
    {
        const int answer = wxMessageBox(_(OfferQuestion), _(OfferCaption),
                                        wxYES_NO | wxICON_QUESTION, m_parts.frame);
        if (answer == wxYES && Restore(copy))
            return true;
        if (answer == wxNO)
            RecoveryStore::Discard(copy);
        // A box closed without an answer decides nothing: the copy stays for
        // the next start.
        else if (answer != wxYES)
            break;
    }
    return false;
}

bool RecoveryKeeper::Restore(const std::string& copy)
{
    // Written by us, but read as any file from outside: it may have been
    // cut short, or be from another version.
    const DecoderProcess::DrawingOutcome outcome =
        DecoderProcess::DecodeDrawingFile(wxString::FromUTF8(copy));
    if (outcome.result != DecodeResult::Decoded || outcome.pictureOnly)
    {
        wxLogError(_(NotBroughtBack), outcome.reason);
        RecoveryStore::Discard(copy);
        return false;
    }
    m_parts.document->Restore(outcome.state);
    m_parts.document->SetModified(true);
    // The copy becomes this program's own at once, so that the drawing is
    // never without one; where it cannot be moved, the old one goes only
    // once a new one is written.
    m_timer.Stop();
    m_hasCopy = true;
    if (!m_store->Adopt(copy))
    {
        KeepNow();
        m_store->Flush();
        if (m_store->LastError() == 0)
            RecoveryStore::Discard(copy);
    }
    return true;
}
