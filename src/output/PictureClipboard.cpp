#include "output/PictureClipboard.h"

#include "output/DecoderProcess.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/debug.h>
#include <wx/log.h>

bool PictureClipboard::Copy(const wxBitmap& picture)
{
    if (!wxTheClipboard->Open())
        return false;
    // The clipboard owns the data object from here on.
    wxTheClipboard->SetData(new wxBitmapDataObject(picture));
    wxTheClipboard->Close();
    return true;
}

bool PictureClipboard::HasPicture()
{
    wxClipboardLocker locker;
    return !!locker && wxTheClipboard->IsSupported(wxDataFormat(wxDF_BITMAP));
}

wxBitmap PictureClipboard::Paste(const wxSize& fit)
{
    // The bytes as the other program sent them: a bitmap data object would
    // decode them here, in this process.
    wxCustomDataObject data{wxDataFormat(wxDF_BITMAP)};
    bool offered = false, delivered = false;
    {
        wxClipboardLocker locker;
        if (!locker)
            return wxNullBitmap;
        offered = wxTheClipboard->IsSupported(wxDataFormat(wxDF_BITMAP));
        if (offered)
        {
            // wxGTK treats an owner that announces a bitmap and then sends
            // no data as a programming error and asserts, which would greet
            // the user with a debugging dialog for another program's fault.
            // The failure is reported below like any other picture that
            // cannot be read.
            const wxAssertHandler_t assertHandler = wxSetAssertHandler(nullptr);
            delivered = wxTheClipboard->GetData(data);
            wxSetAssertHandler(assertHandler);
        }
    }
    if (!offered)
        return wxNullBitmap;
    if (!delivered || data.GetSize() == 0)
    {
        wxLogError("Cannot paste: the clipboard offered a picture but delivered none.");
        return wxNullBitmap;
    }
    const DecoderProcess::Outcome outcome =
        DecoderProcess::Decode(data.GetData(), data.GetSize(), fit);
    if (outcome.result == DecoderProcess::Cancelled)
        return wxNullBitmap;
    if (outcome.result != DecoderProcess::Decoded)
    {
        wxLogError("Cannot paste the picture on the clipboard: %s.",
                   DecoderProcess::Explain(outcome));
        return wxNullBitmap;
    }
    return wxBitmap(outcome.image);
}
