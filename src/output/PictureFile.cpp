#include "output/PictureFile.h"

#include <wx/bitmap.h>
#include <wx/file.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

wxBitmap PictureFile::Load(const wxString& path)
{
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY) || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return wxNullBitmap;
    return wxBitmap(image);
}

bool PictureFile::SavePng(const wxBitmap& picture, const wxString& path)
{
    // Encode in memory first: nothing touches the disk unless there is a
    // whole PNG to write.
    wxMemoryOutputStream encoded;
    const wxImage image = picture.IsOk() ? picture.ConvertToImage() : wxImage();
    if (!image.IsOk() || !image.SaveFile(encoded, wxBITMAP_TYPE_PNG) || !encoded.IsOk())
    {
        wxLogError("Cannot encode the picture for \"%s\".", path);
        return false;
    }

    const size_t size = encoded.GetSize();
    const auto* data = static_cast<const char*>(encoded.GetOutputStreamBuffer()->GetBufferStart());

    // The temporary file sits beside the target, so the final rename stays on
    // one file system and either replaces the target whole or not at all.
    // Flush syncs the data to disk before the rename makes them the file.
    wxTempFile file;
    if (!file.Open(path) || !file.Write(data, size) || !file.Flush() || !file.Commit())
    {
        file.Discard();
        return false;
    }
    return true;
}
