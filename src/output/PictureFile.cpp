#include "output/PictureFile.h"

#include <wx/bitmap.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;

fs::path NativePath(const wxString& path)
{
    return fs::path(std::string(path.fn_str()));
}

// The saved file keeps the permissions of the one it replaces; a new file
// gets what any newly created file gets.
fs::perms PermissionsFor(const fs::path& target)
{
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (!error && fs::exists(status))
        return status.permissions();
    const mode_t mask = umask(0);
    umask(mask);
    return fs::perms(0666 & ~mask);
}
} // namespace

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
    return WriteBytes(data, size, path);
}

bool PictureFile::WriteBytes(const void* data, size_t size, const wxString& path)
{
    // The temporary file sits beside the target, so that the rename stays on
    // one file system and replaces the target whole, in one step, or not at
    // all. The data are synced to disk before the rename makes them the file.
    // Creating, flushing and closing report their own failures; a short write
    // (a full disk) does not.
    wxFile file;
    const wxString temporary = wxFileName::CreateTempFileName(path, &file);
    if (temporary.empty())
        return false;
    bool saved = file.Write(data, size) == size;
    if (!saved)
        wxLogError("Cannot save the picture to \"%s\": not all of it could be written.", path);
    saved = saved && file.Flush();
    saved = file.Close() && saved;

    const fs::path target = NativePath(path);
    const fs::path written = NativePath(temporary);
    std::error_code error;
    if (saved)
    {
        fs::permissions(written, PermissionsFor(target), error);
        fs::rename(written, target, error);
        if (error)
        {
            wxLogError("Cannot replace \"%s\": %s.", path, error.message());
            saved = false;
        }
    }
    if (!saved)
        fs::remove(written, error);
    return saved;
}
