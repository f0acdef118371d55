// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/PictureFile.h"

#include "decoding/DecoderProtocol.h"
#include "decoding/client/DecoderProcess.h"
#include "files/PlainWords.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/translation.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// A photo-grade JPEG: the toolkit's default, 75, blurs the thin strokes of a
// drawing.
constexpr int JpegQuality = 92;

// The file types Save writes, in the order of SaveTypes, and the toolkit's
// encoder for each.
struct Writer
{
    FileType type;
    wxBitmapType encoder;
};

const std::vector<Writer>& Writers()
{
    static const std::vector<Writer> writers = {
        {{"PNG", {"png"}}, wxBITMAP_TYPE_PNG},
        {{"JPEG", {"jpg", "jpeg"}}, wxBITMAP_TYPE_JPEG},
        {{"BMP", {"bmp"}}, wxBITMAP_TYPE_BMP},
    };
    return writers;
}

// Symbolic links followed to the file they name, at most this many in a row
// (the system's own limit).
constexpr int MaxLinks = 40;

fs::path NativePath(const wxString& path)
{
    return fs::path(std::string(path.fn_str()));
}

void ReportSaveFailure(const wxString& path, int error)
{
    wxLogError(_("Could not save \"%s\": %s."), path, PlainWords(error, true));
}

// The file a path names once every symbolic link on its last part has been
// followed; a link to nowhere names the file it would point to. False, with
// errno set, on a loop.
bool FollowLinks(fs::path& path)
{
    for (int i = 0; i < MaxLinks; ++i)
    {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return true;
        const fs::path link = fs::read_symlink(path, error);
        if (error)
        {
            errno = error.value();
            return false;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    errno = ELOOP;
    return false;
}

// The saved file keeps the permissions of the one it replaces; a new file
// gets what any newly created file gets.
mode_t PermissionsFor(const fs::path& target)
{
    struct stat status;
    if (stat(target.c_str(), &status) == 0)
        return status.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

wxBitmap PictureFile::Load(const wxString& path, const wxSize& fit)
{
    const DecoderProcess::Outcome outcome = DecoderProcess::DecodeFile(path, fit);
    if (outcome.result == DecodeResult::Cancelled)
        return wxNullBitmap;
    if (outcome.result != DecodeResult::Decoded)
    {
        wxLogError(_("Cannot open \"%s\": %s."), path, DecoderProcess::Explain(outcome));
        return wxNullBitmap;
    }
    return wxBitmap(outcome.image);
}

const FileTypes& PictureFile::SaveTypes()
{
    static const FileTypes types = [] {
        FileTypes t;
        for (const Writer& writer : Writers())
            t.push_back(writer.type);
        return t;
    }();
    return types;
}

bool PictureFile::Save(const wxBitmap& picture, const wxString& path)
{
    const int index = FindFileType(SaveTypes(), path);
    if (index < 0)
    {
        wxLogError(_("Could not save \"%s\": pictures are saved as %s files."), path,
                   DescribeFileTypes(SaveTypes()));
        return false;
    }
    const Writer& writer = Writers()[size_t(index)];

    // Encode in memory first: nothing touches the disk unless there is a
    // whole file to write.
    wxMemoryOutputStream encoded;
    wxImage image = picture.IsOk() ? picture.ConvertToImage() : wxImage();
    // The pictures are opaque; without the alpha channel a BMP is the plain
    // 24-bit kind that every program reads.
    if (image.IsOk() && image.HasAlpha() && writer.encoder == wxBITMAP_TYPE_BMP)
        image.ClearAlpha();
    if (image.IsOk() && writer.encoder == wxBITMAP_TYPE_JPEG)
        image.SetOption(wxIMAGE_OPTION_QUALITY, JpegQuality);
    if (!image.IsOk() || !image.SaveFile(encoded, writer.encoder) || !encoded.IsOk())
    {
        wxLogError(_("Could not save \"%s\": the picture could not be encoded as %s."), path,
                   writer.type.name);
        return false;
    }
    const size_t size = encoded.GetSize();
    const auto* data = static_cast<const char*>(encoded.GetOutputStreamBuffer()->GetBufferStart());
    return WriteBytes(data, size, path);
}

bool PictureFile::WriteBytes(const void* data, size_t size, const wxString& path)
{
    // Through a symbolic link, the file it points to is the one replaced.
    fs::path target = NativePath(path);
    if (!FollowLinks(target))
    {
        ReportSaveFailure(path, errno);
        return false;
    }

    // The temporary file sits beside the target, so that the rename stays on
    // one file system and replaces the target whole, in one step, or not at
    // all. The data are synced to disk before the rename makes them the file.
    std::string temporary = target.string() + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
    {
        ReportSaveFailure(path, errno);
        return false;
    }
    bool saved = WriteAll(fd, static_cast<const char*>(data), size) &&
                 fchmod(fd, PermissionsFor(target)) == 0 && fsync(fd) == 0;
    int error = saved ? 0 : errno;
    if (close(fd) != 0 && saved)
    {
        saved = false;
        error = errno;
    }
    if (saved && rename(temporary.c_str(), target.c_str()) != 0)
    {
        saved = false;
        error = errno;
    }
    if (!saved)
    {
        unlink(temporary.c_str());
        ReportSaveFailure(path, error);
    }
    return saved;
}

void PictureFile::AddImageHandlers()
{
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxPNGHandler);
}
