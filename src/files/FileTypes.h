// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/string.h>

#include <vector>

// A kind of file a save writes, as users know it ("JPEG"), and the name
// extensions that ask for it, in lower case; the first is the one a name
// without extension receives.
struct FileType
{
    wxString name;
    std::vector<wxString> extensions;
};

// The kinds of file one save writes, in the order its dialog offers them.
using FileTypes = std::vector<FileType>;

// The index of the type that the path's extension asks for, in any case;
// -1 when the path has no extension or one that none of the types has.
int FindFileType(const FileTypes& types, const wxString& path);

// A file dialog's wildcard with one filter per type. GTK's filters tell
// upper from lower case, so each pattern comes in both.
wxString WildcardOf(const FileTypes& types);

// The types with their extensions, for a message: "PNG (.png), JPEG (.jpg,
// .jpeg) or BMP (.bmp)".
wxString DescribeFileTypes(const FileTypes& types);
