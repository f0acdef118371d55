// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>

// Writes a whole file so that it is either all new or as it was: the bytes
// go to a new file beside the target, are synced to disk, and the new file
// is then renamed over the target in one step. The saved file keeps the
// permissions of the one it replaces (a new one gets what any new file
// gets). A symbolic link is followed, also a chain of them and one to a
// file not there yet: the file it points to is replaced and the link stays
// a link. On failure nothing changes and no temporary file is left.
// Returns 0, or the errno that stopped it.
int WriteAtomically(const std::string& path, const void* data, size_t size);
