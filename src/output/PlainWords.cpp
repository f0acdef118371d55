/*
 * Turns an errno value into a short lower-case phrase that can end a sentence about a failed file
 * operation. The writing flag changes the wording only for refused permission and for a missing
 * path, where a save lacks its folder and a read lacks its file.
 */
#include "output/PlainWords.h"

#include <cerrno>
#include <cstring>

wxString PlainWords(int error, bool writing)
{
    switch (error)
    {
    case EACCES:
    case EPERM:
        return writing ? "you do not have permission to write in that folder"
                       : "you do not have permission to read it";
    case EROFS:
        return "the disk is read-only";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "there is not enough room on the disk";
    case ENOENT:
        return writing ? "the folder does not exist" : "the file does not exist";
    case ENOTDIR:
        return "part of the path is not a folder";
    case EISDIR:
        return "that name belongs to a folder";
    case ENAMETOOLONG:
        return "the name is too long";
    case ELOOP:
        return "the name leads through too many symbolic links";
    case EIO:
        return "the disk reported an error";
    default:
        // Other codes take the C library's text, lowered to match the phrases above.
        return wxString(std::strerror(error)).Lower();
    }
}
