#pragma once

// The system-call filter of mandoro-decode. Once its libraries are loaded
// and its limits set, and before it reads a byte of the picture, the process
// gives up everything but what decoding needs: reading its input, writing
// its answer, memory that is never executable, and ending. Anything else
// (opening a file, a socket, starting a program, another process or thread)
// kills it at once, with SIGSYS.
//
// The allowed calls were found by running every picture under tests/ and
// every fuzz seed through the decoder under strace: after the limits are
// set, only read, write, brk, mmap, munmap and exit_group occur. The
// reallocation and abort paths of the C library are allowed besides.
namespace decoder_sandbox
{
// Sets no_new_privs and installs the filter; false, with errno, if the
// system cannot (a kernel without seccomp).
bool Install();
} // namespace decoder_sandbox
