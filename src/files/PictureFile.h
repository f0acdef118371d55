// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "files/FileTypes.h"

class wxBitmap;
class wxImage;
class wxSize;
class wxString;

// Reading and writing pictures on disk. Failures are reported through the
// toolkit's log, naming the file and the reason; the callers only learn
// whether it worked.
class PictureFile
{
public:
    // Registers the toolkit's GIF, JPEG and PNG handlers, which pictures are
    // converted through in this process; once, at start-up.
    static void AddImageHandlers();

    // The picture in the file, its format recognised from the contents (BMP,
    // GIF, JPEG or PNG, whatever the name says), stretched to fit. It is
    // decoded by the decoding process (DecoderProcess), never in this one.
    // Not valid if the file cannot be read or decoded. Given large, it also
    // receives the picture at up to 2400 pixels on a side, for drawing at
    // more than the canvas's size (DecoderProcess::Outcome::large).
    static wxBitmap Load(const wxString& path, const wxSize& fit, wxImage* large = nullptr);

    // The kinds of file Save writes, PNG first.
    static const FileTypes& SaveTypes();

    // Writes the picture as the file type its name's extension asks for, in
    // any case: PNG for .png, JPEG for .jpg or .jpeg, BMP for .bmp. Any other
    // name is refused, and the log names the types written. The file is
    // written atomically (AtomicWrite.h): a failed save leaves an existing
    // file as it was, and the log says why it failed.
    static bool Save(const wxBitmap& picture, const wxString& path);
};
