// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/EditCommands.h"

#include "app/DiscardQuestion.h"
#include "app/FrameParts.h"
#include "drawing/Document.h"
#include "drawing/Drawing.h"
#include "files/PictureClipboard.h"
#include "kaleidoscope/Scope.h"

#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

namespace
{
const char* const NoPictureToPaste = wxTRANSLATE("The clipboard holds no picture to paste.");
const char* const PasteCaption = wxTRANSLATE("Paste");
} // namespace

void EditCommands::Undo()
{
    m_parts.document->Undo();
}

void EditCommands::Copy()
{
    m_parts.scope->RenderTo(m_parts.output);
    PictureClipboard::Copy(m_parts.output);
}

void EditCommands::Paste()
{
    // The drawing is only put at stake for a paste that can happen: the
    // picture is in hand before the discard question is asked.
    if (!PictureClipboard::HasPicture())
    {
        wxMessageBox(_(NoPictureToPaste), _(PasteCaption), wxOK | wxICON_INFORMATION,
                     m_parts.frame);
        return;
    }
    wxImage large;
    const wxBitmap picture =
        PictureClipboard::Paste(wxSize(Document::CanvasSize, Document::CanvasSize), &large);
    if (!picture.IsOk())
        return;
    if (!DiscardQuestion::MayDiscard(m_parts.frame, *m_parts.document, m_parts.saveDrawing))
        return;
    // A running rotation goes on over the new picture. The picture may
    // exist nowhere else once the other program has ended, so it counts as
    // unsaved work.
    m_parts.ShowPicture(picture, large);
    m_parts.document->SetModified(true);
}
