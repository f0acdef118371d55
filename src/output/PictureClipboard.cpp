#include "output/PictureClipboard.h"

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

wxBitmap PictureClipboard::Paste()
{
    if (!wxTheClipboard->Open())
        return wxNullBitmap;
    wxBitmap picture;
    if (wxTheClipboard->IsSupported(wxDataFormat(wxDF_BITMAP)))
    {
        wxBitmapDataObject data;
        // wxGTK treats an owner that announces a bitmap and then sends no
        // data as a programming error and asserts, which would greet the user
        // with a debugging dialog for another program's fault. The failure is
        // reported below like any other picture that cannot be read.
        const wxAssertHandler_t assertHandler = wxSetAssertHandler(nullptr);
        const bool delivered = wxTheClipboard->GetData(data);
        wxSetAssertHandler(assertHandler);
        picture = data.GetBitmap();
        if (!delivered || !picture.IsOk() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        {
            wxLogError("The clipboard offered a picture but delivered none that can be read.");
            picture = wxNullBitmap;
        }
    }
    wxTheClipboard->Close();
    return picture;
}
