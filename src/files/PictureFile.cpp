// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/PictureFile.h"

#include "decoding/client/DecoderProcess.h"
#include "files/AtomicWrite.h"
#include "files/PlainWords.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/translation.h>

#include <string>
#include <vector>

namespace
{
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
} // namespace

wxBitmap PictureFile::Load(const wxString& path, const wxSize& fit, wxImage* large)
{
    const DecoderProcess::Outcome outcome = DecoderProcess::DecodeFile(path, fit);
    if (outcome.result == DecodeResult::Cancelled)
        return wxNullBitmap;
    if (outcome.result != DecodeResult::Decoded)
    {
        wxLogError(_("Cannot open \"%s\": %s."), path, DecoderProcess::Explain(outcome));
        return wxNullBitmap;
    }
    if (large)
        *large = outcome.large;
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
    const int error = WriteAtomically(std::string(path.fn_str()), data, size);
    if (error != 0)
        ReportSaveFailure(path, error);
    return error == 0;
}

void PictureFile::AddImageHandlers()
{
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxPNGHandler);
}
