// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/PagePreview.h"

#include "output/PagePrintout.h"
#include "output/PreviewFrame.h"

#include <wx/cmndata.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/prntbase.h>

namespace
{
const wxString PreviewTitle = "Print Preview";
const wxSize PreviewSize(600, 600);
const wxString FailureText =
    "There was a problem previewing.\nPerhaps your current printer is not set correctly?";
const wxString FailureCaption = "Previewing";
} // namespace

void PagePreview::Show(wxWindow* parent, const wxBitmap* image)
{
    const wxPrintData printData;
    wxPrintDialogData dialogData(printData);

    // Two separate printouts of the same image are needed: the first draws the pages on screen,
    // the second is used when the user prints from the preview window. As the preview deletes
    // both, one object must not be passed twice.
    auto* forPreview = new PagePrintout;
    forPreview->SetImage(image);
    auto* forPrinting = new PagePrintout;
    forPrinting->SetImage(image);

    // The preview owns both printouts, the frame owns the preview.
    auto* preview = new wxPrintPreview(forPreview, forPrinting, &dialogData);
    if (!preview->IsOk())
    {
        // No frame has taken the preview over yet, so it is deleted here, and both printouts go
        // with it.
        delete preview;
        wxMessageBox(FailureText, FailureCaption, wxOK);
        return;
    }
    (new PreviewFrame(preview, parent, PreviewTitle, PreviewSize))->Open();
}
