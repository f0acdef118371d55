// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The system-call filter of mandoro-decode. Once its libraries are loaded
// and its limits set, and before it reads a byte of the picture, the process
// gives up everything but what decoding needs: reading its input (standard
// input), writing its answer (standard output) and what it has to say
// (standard error, a pipe the program reads), memory of its own that is
// never executable, and ending. Anything else (another descriptor, opening a
// file, a socket, starting a program, another process or thread, changing
// the protection of memory) kills it at once, with SIGSYS.
//
// The allowed calls were found by running every picture under tests/ and
// every fuzz seed through the decoder under strace: after the limits are
// set, only read, write, brk, mmap, munmap and exit_group occur. The C
// library's growth of a large block in place (mremap) and its abort path
// are allowed besides. madvise and mprotect are not: a single-threaded
// process's allocator gives memory back with brk and munmap, and uses them
// only for the arenas of other threads or when asked to trim.
namespace decoder_sandbox
{
// Sets no_new_privs and installs the filter; false, with errno, if the
// system cannot (a kernel without seccomp).
bool Install();
} // namespace decoder_sandbox
