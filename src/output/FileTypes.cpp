/*
 * Matches a path to a file type by extension, and turns the same list into a file dialog filter
 * and a readable phrase. The functions share no state, but the index FindFileType returns is also
 * the position of that type's filter in WildcardOf's string, as long as both get the same list.
 */
#include "output/FileTypes.h"

#include <wx/filename.h>

int FindFileType(const FileTypes& types, const wxString& path)
{
    const wxFileName name(path);
    if (!name.HasExt())
        return -1;
    // Only the path's side is lowered, so an extension listed in capitals would never match.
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
        // Upper-case patterns serve case-sensitive matching and stay out of the shown text: "png"
        // gives "(*.png)|*.png;*.PNG".
        for (const wxString& extension : type.extensions)
            patterns += ";*." + extension.Upper();
        wildcard +=
            (wildcard.empty() ? "" : "|") + type.name + " files (" + shown + ")|" + patterns;
    }
    return wildcard;
}

wxString DescribeFileTypes(const FileTypes& types)
{
    wxString described;
    for (size_t i = 0; i < types.size(); ++i)
    {
        if (i > 0)
            described += i + 1 == types.size() ? " or " : ", ";
        wxString extensions;
        for (const wxString& extension : types[i].extensions)
            extensions += (extensions.empty() ? "." : ", .") + extension;
        described += types[i].name + " (" + extensions + ")";
    }
    return described;
}
