// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/FileTypes.h"

#include <wx/filename.h>
#include <wx/translation.h>

// Matches a path's extension against a list of file types and turns the same list into text for
// dialogs and messages. The functions share no state; the list's order decides which type wins a
// lookup and the order of filters and names.
int FindFileType(const FileTypes& types, const wxString& path)
{
    const wxFileName name(path);
    if (!name.HasExt())
        return -1;
    // Only the path's side is lowered, so an extension listed with a capital would never match.
    const wxString extension = name.GetExt().Lower();
    for (size_t i = 0; i < types.size(); ++i)
        for (const wxString& known : types[i].extensions)
            if (extension == known)
                return int(i);
    return -1;
}

wxString WildcardOf(const FileTypes& types)
{
    wxString wildcard;
    for (const FileType& type : types)
    {
        wxString shown, patterns;
        for (const wxString& extension : type.extensions)
        {
            shown += (shown.empty() ? "*." : ";*.") + extension;
            patterns += (patterns.empty() ? "*." : ";*.") + extension;
        }
        // The loop above has already filled patterns, so every upper-case one needs a separator;
        // shown stays lower case to keep the label short.
        for (const wxString& extension : type.extensions)
            patterns += ";*." + extension.Upper();
        // For JPEG with jpg and jpeg: "JPEG files (*.jpg;*.jpeg)|*.jpg;*.jpeg;*.JPG;*.JPEG".
        wildcard += (wildcard.empty() ? "" : "|") +
                    wxString::Format(_("%s files (%s)"), type.name, shown) + "|" + patterns;
    }
    return wildcard;
}

wxString DescribeFileTypes(const FileTypes& types)
{
    wxString described;
    for (size_t i = 0; i < types.size(); ++i)
    {
        wxString extensions;
        for (const wxString& extension : types[i].extensions)
            extensions += (extensions.empty() ? "." : ", .") + extension;
        const wxString type = types[i].name + " (" + extensions + ")";
        // Tested before the last-type case, so that a single type stands alone, without an "or".
        // Three types A, B, C grow as "A", "A, B", "A, B or C".
        if (i == 0)
            described = type;
        else if (i + 1 == types.size())
            described = wxString::Format(_("%s or %s"), described, type);
        else
            described += ", " + type;
    }
    return described;
}
