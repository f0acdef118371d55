#include "output/PictureClipboard.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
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
        const bool delivered = wxTheClipboard->GetData(data);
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
