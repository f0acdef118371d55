// SPDX-License-Identifier: GPL-3.0-or-later

#include "printing/PagePreview.h"

#include "printing/PagePrintout.h"
#include "printing/PreviewFrame.h"

#include <wx/cmndata.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/prntbase.h>
#include <wx/translation.h>

namespace
{
// Only marked for translation here; _() in Show looks the text up when it is used, in the language
// then set.
const char* const PreviewTitle = wxTRANSLATE("Print Preview");
const wxSize PreviewSize(600, 600);
const char* const FailureText = wxTRANSLATE(
    "There was a problem previewing.\nPerhaps your current printer is not set correctly?");
const char* const FailureCaption = wxTRANSLATE("Previewing");
} // namespace

void PagePreview::Show(wxWindow* parent, const wxBitmap* image, PagePrintout::Renderer renderer)
{
    const wxPrintData printData;
    wxPrintDialogData dialogData(printData);

    auto* forPreview = new PagePrintout;
    forPreview->SetImage(image);
    // A preview without a second printout could not print, so each use gets its own.
    auto* forPrinting = new PagePrintout;
    forPrinting->SetImage(image);
    // Only the printout for paper gets the renderer; the one on the screen draws from the bitmap.
    forPrinting->SetRenderer(std::move(renderer));

    // The preview owns both printouts, the frame owns the preview.
    auto* preview = new wxPrintPreview(forPreview, forPrinting, &dialogData);
    if (!preview->IsOk())
    {
        // No frame owns the preview yet, so it is deleted here, and both printouts go with it.
        delete preview;
        wxMessageBox(_(FailureText), _(FailureCaption), wxOK);
        return;
    }
    (new PreviewFrame(preview, parent, _(PreviewTitle), PreviewSize))->Open();
}
