// SPDX-License-Identifier: GPL-3.0-or-later

#include "decoding/DecoderSandbox.h"

#include <cerrno>
#include <memory>

#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{
struct ReleaseFilter
{
    void operator()(void* filter) const { seccomp_release(static_cast<scmp_filter_ctx>(filter)); }
};

// Calls allowed whatever their arguments: the heap, the growth and return of
// large blocks, and the end.
const int AlwaysAllowed[] = {
    SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(exit_group),
    // abort(): blocks and resets signals, then signals itself (below).
    SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigaction), SCMP_SYS(getpid), SCMP_SYS(gettid)};
} // namespace

bool decoder_sandbox::Install()
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    const std::unique_ptr<void, ReleaseFilter> filter(seccomp_init(SCMP_ACT_KILL_PROCESS));
    if (!filter)
    {
        errno = ENOSYS;
        return false;
    }
    scmp_filter_ctx context = filter.get();
    int failed = 0;
    const auto note = [&failed](int result) {
        if (result < 0 && failed == 0)
            failed = result;
    };
    for (const int call : AlwaysAllowed)
        note(seccomp_rule_add(context, SCMP_ACT_ALLOW, call, 0));
    // The picture comes in on standard input, the answer goes out on
    // standard output, and what the process has to say on its standard
    // error, which the program reads: no other descriptor is open, and none
    // may be opened, but a descriptor named by a decoder gone wrong is
    // refused all the same.
    note(seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(read), 1,
                          SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(STDIN_FILENO))));
    note(seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(write), 1,
                          SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(STDOUT_FILENO))));
    note(seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(write), 1,
                          SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(STDERR_FILENO))));
    // Memory of its own, but never memory that can be executed: code
    // injected by a decoder bug has nowhere to run. No file is mapped, the
    // input included. Memory once given is never made executable or
    // writable again either: mprotect is refused, and with it the one way
    // to unprotect the program's read-only relocations.
    note(seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 2,
                          SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0),
                          SCMP_A3(SCMP_CMP_MASKED_EQ, MAP_ANONYMOUS, MAP_ANONYMOUS)));
    // Signals only to itself.
    note(seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1,
                          SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(getpid()))));
    if (failed != 0)
    {
        errno = -failed;
        return false;
    }
    const int loaded = seccomp_load(context);
    if (loaded != 0)
    {
        errno = -loaded;
        return false;
    }
    return true;
}
