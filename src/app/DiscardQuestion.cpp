// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/DiscardQuestion.h"

#include "drawing/Document.h"

#include <wx/msgdlg.h>
#include <wx/translation.h>

namespace
{
// Texts are marked here and translated where they are shown: the catalogue
// is loaded after these are made.
const char* const Question = wxTRANSLATE("This will clear the current image.\r\nContinue?");
const char* const ClearCaption = wxTRANSLATE("Clear");
const char* const SaveLabel = wxTRANSLATE("&Save");
const char* const DiscardLabel = wxTRANSLATE("&Discard");
const char* const CancelLabel = wxTRANSLATE("&Cancel");
} // namespace

bool DiscardQuestion::MayDiscard(wxWindow* parent, const Document& document,
                                 const std::function<bool()>& save)
{
    if (!document.IsModified())
        return true;
    if (!save)
        return Ask(parent, _(ClearCaption));
    // Yes goes on and No stays, as they always did (Escape answers No);
    // the third button saves first. A message box has no fourth kind of
    // button, so Save is its Help.
    wxMessageDialog question(parent, _(Question), _(ClearCaption),
                             wxYES_NO | wxHELP | wxICON_QUESTION);
    question.SetYesNoLabels(_(DiscardLabel), _(CancelLabel));
    question.SetHelpLabel(_(SaveLabel));
    switch (question.ShowModal())
    {
    case wxID_YES:
        return true;
    case wxID_HELP:
        // A save that failed or was cancelled keeps the drawing.
        return save();
    default:
        return false;
    }
}

bool DiscardQuestion::Ask(wxWindow* parent, const wxString& caption)
{
    return wxMessageBox(_(Question), caption, wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}
