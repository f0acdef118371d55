// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/PlainWords.h"

#include <wx/log.h>
#include <wx/translation.h>

#include <cerrno>
#include <cstring>

// Turns an errno into a translated phrase and logs failed saves with it. The phrases start in
// lower case and carry no full stop, because they are set after a colon inside a longer sentence,
// as ReportSaveFailure does; it passes writing as true, which selects the wording about folders.
wxString PlainWords(int error, bool writing)
{
    switch (error)
    {
    case EACCES:
    case EPERM:
        return writing ? _("you do not have permission to write in that folder")
                       : _("you do not have permission to read it");
    case EROFS:
        return _("the disk is read-only");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return _("there is not enough room on the disk");
    case ENOENT:
        return writing ? _("the folder does not exist") : _("the file does not exist");
    case ENOTDIR:
        return _("part of the path is not a folder");
    case EISDIR:
        return _("that name belongs to a folder");
    case ENAMETOOLONG:
        return _("the name is too long");
    case ELOOP:
        return _("the name leads through too many symbolic links");
    case EIO:
        return _("the disk reported an error");
    default:
        // The system's own text usually starts with a capital, which would look wrong in
        // mid-sentence.
        return wxString(std::strerror(error)).Lower();
    }
}

void ReportSaveFailure(const wxString& path, int error)
{
    wxLogError(_("Could not save \"%s\": %s."), path, PlainWords(error, true));
}
