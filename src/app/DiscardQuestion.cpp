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
} // namespace

bool DiscardQuestion::MayDiscard(wxWindow* parent, const Document& document)
{
    return !document.IsModified() || Ask(parent, _(ClearCaption));
}

bool DiscardQuestion::Ask(wxWindow* parent, const wxString& caption)
{
    return wxMessageBox(_(Question), caption, wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}
