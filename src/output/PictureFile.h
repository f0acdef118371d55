#pragma once

#include <cstddef>

class wxBitmap;
class wxString;

// Reading and writing pictures on disk. Failures are reported through the
// toolkit's log; the callers only learn whether it worked.
class PictureFile
{
public:
    // The picture in the file, its format recognised from the contents (BMP,
    // GIF, JPEG or PNG, whatever the name says). Not valid if the file cannot
    // be read or decoded.
    static wxBitmap Load(const wxString& path);

    // Writes the picture as PNG data, whatever the name's extension. The data
    // go to a new file beside the target, which replaces the target only once
    // it is completely on disk: a failed save leaves an existing file as it
    // was.
    static bool SavePng(const wxBitmap& picture, const wxString& path);

    // Writes the bytes to the file at path the same safe way: a new file
    // beside the target, synced, then renamed over it. On failure the target
    // is as it was and no temporary file is left; the reason is logged.
    static bool WriteBytes(const void* data, size_t size, const wxString& path);
};
