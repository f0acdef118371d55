// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/PictureClipboard.h"

#include "decoding/client/DecoderProcess.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/debug.h>
#include <wx/log.h>
#include <wx/translation.h>

bool PictureClipboard::Copy(const wxBitmap& picture)
{
    if (!wxTheClipboard->Open())
        return false;
    // The clipboard owns the data object from here on.
    wxTheClipboard->SetData(new wxBitmapDataObject(picture));
    wxTheClipboard->Close();
    return true;
}

namespace
{
// The picture types taken from the clipboard, best first: a program that
// offers several converts one picture into each, and only PNG and BMP keep
// all its pixels; a GIF has at most 256 colours. The toolkit's own bitmap
// format on GTK, which Copy offers, is PNG.
const char* const PictureTypes[] = {"image/png", "image/bmp", "image/jpeg", "image/gif"};

// The best picture type the open clipboard offers; wxFormatInvalid if none.
wxDataFormat OfferedPictureType()
{
    for (const char* type : PictureTypes)
    {
        const wxDataFormat format(type);
        if (wxTheClipboard->IsSupported(format))
            return format;
    }
    return wxFormatInvalid;
}
} // namespace

bool PictureClipboard::HasPicture()
{
    wxClipboardLocker locker;
    return !!locker && OfferedPictureType() != wxDF_INVALID;
}

wxBitmap PictureClipboard::Paste(const wxSize& fit, wxImage* large)
{
    // The bytes as the other program sent them: a bitmap data object would
    // decode them here, in this process.
    wxCustomDataObject data;
    bool offered = false, delivered = false;
    {
        wxClipboardLocker locker;
        if (!locker)
            return wxNullBitmap;
        const wxDataFormat type = OfferedPictureType();
        offered = type != wxDF_INVALID;
        if (offered)
        {
            data.SetFormat(type);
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
        wxLogError(_("Cannot paste: the clipboard offered a picture but delivered none."));
        return wxNullBitmap;
    }
    const DecoderProcess::Outcome outcome =
        DecoderProcess::Decode(data.GetData(), data.GetSize(), fit);
    if (outcome.result == DecodeResult::Cancelled)
        return wxNullBitmap;
    if (outcome.result != DecodeResult::Decoded)
    {
        wxLogError(_("Cannot paste the picture on the clipboard: %s."),
                   DecoderProcess::Explain(outcome));
        return wxNullBitmap;
    }
    if (large)
        *large = outcome.large;
    return wxBitmap(outcome.image);
}
