// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/AtomicWrite.h"

#include "io/Bytes.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Symbolic links followed to the file they name, at most this many in a row
// (the system's own limit).
constexpr int MaxLinks = 40;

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

mode_t PermissionsFor(const fs::path& target)
{
    struct stat status;
    if (stat(target.c_str(), &status) == 0)
        return status.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
} // namespace

int WriteAtomically(const std::string& path, const void* data, size_t size)
{
    fs::path target(path);
    if (!FollowLinks(target))
        return errno;

    // Beside the target, so that the rename stays on one file system and
    // replaces the target whole, in one step, or not at all.
    std::string temporary = target.string() + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    bool saved =
        io::WriteAll(fd, data, size) && fchmod(fd, PermissionsFor(target)) == 0 && fsync(fd) == 0;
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
        unlink(temporary.c_str());
    return error;
}
