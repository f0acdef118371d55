// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/DecoderProcess.h"

#include "decoding/DecoderProtocol.h"
#include "decoding/PictureHeader.h"

#include <wx/utils.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
namespace protocol = decoder_protocol;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Poll's time-out while waiting for the process to end after its answer.
constexpr int ExitPollMs = 5;

// Reads the number byte by byte, lowest first, so neither the machine's byte order nor the
// alignment of p matters: 80 02 00 00 in hex gives 128 + 512 = 640. The casts come before the
// shifts because a byte promoted to int could overflow when shifted by 24.
uint32_t Little32(const uint8_t* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Writing to a process that has died must not end this one: SIGPIPE is
// ignored while a decoding runs.
class IgnoreBrokenPipe
{
public:
    IgnoreBrokenPipe()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        // The disposition belongs to the whole process, not to one thread, so the old one is kept
        // and put back by the destructor.
        sigaction(SIGPIPE, &ignore, &m_saved);
    }
    ~IgnoreBrokenPipe() { sigaction(SIGPIPE, &m_saved, nullptr); }

private:
    struct sigaction m_saved = {};
};

// Owns one file descriptor, with -1 for none, and closes it on every way out of a scope. Copying
// is barred because two owners would close the same number twice, and by then it might belong to
// another file.
class Fd
{
public:
    Fd() = default;
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int& Get() { return m_fd; }
    int Value() const { return m_fd; }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// Never negative, since poll takes a negative time-out as no limit at all. Part milliseconds are
// dropped: 0.9 ms left gives 0, which the callers treat as time up.
int MillisecondsUntil(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// What the process said, and how it ended.
struct Exchange
{
    bool timedOut = false;
    bool overlong = false;
    std::vector<uint8_t> answer;
    int status = 0;
};

// Feeds the input and collects the answer in one loop, then waits for the process to end, all
// under a single deadline. Writing everything before reading could deadlock: the process might
// block on a full output pipe while this side blocks on a full input pipe. On return both pipes
// are closed, and the exit status has been collected unless waitpid itself failed.
void Converse(pid_t pid, Fd& toChild, Fd& fromChild, const uint8_t* data, size_t size,
              size_t expected, int timeoutMs, Exchange& exchange)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Poll promises room for some bytes, not for all that are left, so a blocking write could hang
    // past the deadline.
    fcntl(toChild.Value(), F_SETFL, O_NONBLOCK);
    fcntl(fromChild.Value(), F_SETFL, O_NONBLOCK);
    size_t written = 0;
    if (size == 0)
        toChild.Close();
    exchange.answer.reserve(expected);
    uint8_t buffer[1 << 16];

    while (fromChild.Value() >= 0)
    {
        const int wait = MillisecondsUntil(deadline);
        if (wait == 0)
        {
            exchange.timedOut = true;
            break;
        }
        pollfd fds[2] = {{fromChild.Value(), POLLIN, 0}, {toChild.Value(), POLLOUT, 0}};
        const int count = toChild.Value() >= 0 ? 2 : 1;
        if (poll(fds, nfds_t(count), wait) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        // Any event counts, not just POLLOUT: if the process has closed its input, the write fails
        // and the pipe is closed here, which takes it out of the next poll.
        if (count == 2 && fds[1].revents)
        {
            const ssize_t n = write(toChild.Value(), data + written, size - written);
            if (n > 0)
                written += size_t(n);
            // The process may stop reading early (a header it refuses); the
            // rest of the input is then of no use to it.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == size)
                toChild.Close();
        }
        // A hang-up without data must be let through as well; read then returns 0, which is how
        // the end of the answer is seen.
        if (fds[0].revents)
        {
            const ssize_t n = read(fromChild.Value(), buffer, sizeof buffer);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                break;
            // Checked before the bytes are added, so the answer never grows past what was reserved
            // for it.
            if (exchange.answer.size() + size_t(n) > expected)
            {
                exchange.overlong = true;
                break;
            }
            exchange.answer.insert(exchange.answer.end(), buffer, buffer + n);
        }
    }
    toChild.Close();
    fromChild.Close();

    // The answer is complete or abandoned; the process must now end, and
    // soon.
    if (exchange.timedOut || exchange.overlong)
        kill(pid, SIGKILL);
    for (;;)
    {
        // A process can close its output and still run on, and waitpid has no time-out of its own,
        // so it is asked without blocking, with a short sleep between tries, until the deadline.
        const pid_t ended = waitpid(pid, &exchange.status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR))
            return;
        if (ended == 0 && MillisecondsUntil(deadline) == 0)
        {
            exchange.timedOut = true;
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught or ignored, so this blocking wait collects the process
            // instead of leaving a zombie.
            while (waitpid(pid, &exchange.status, 0) < 0 && errno == EINTR)
            {
            }
            return;
        }
        poll(nullptr, 0, ExitPollMs);
    }
}

// SIGXCPU is what the system sends for used-up processor time, hence TooSlow; death by another
// signal, or an unknown exit code, counts as a damaged picture.
DecoderProcess::Result ResultOfExit(int status)
{
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGXCPU ? DecoderProcess::TooSlow : DecoderProcess::Damaged;
    if (!WIFEXITED(status))
        return DecoderProcess::Damaged;
    switch (WEXITSTATUS(status))
    {
    case protocol::Succeeded:
        return DecoderProcess::Decoded;
    case protocol::NotAPicture:
        return DecoderProcess::NotAPicture;
    case protocol::TooLarge:
        return DecoderProcess::TooLarge;
    case protocol::OutOfMemory:
        return DecoderProcess::TooMuchMemory;
    default:
        return DecoderProcess::Damaged;
    }
}

// The picture in a well-formed answer; an invalid image for anything else.
wxImage ImageFrom(const std::vector<uint8_t>& answer, const PictureHeader& header,
                  const wxSize& fit)
{
    // Widened before multiplying, so the product is not worked out in int. A fit of 200 by 100
    // gives 20000 pixels, and so 80000 bytes after the answer's header. The length is compared
    // first, and a wrong one ends the test before any byte is looked at.
    const size_t pixels = size_t(fit.x) * size_t(fit.y);
    if (answer.size() != protocol::AnswerHeaderSize + pixels * 4 ||
        std::memcmp(answer.data(), protocol::Magic, sizeof protocol::Magic) != 0 ||
        Little32(&answer[4]) != header.GetWidth() || Little32(&answer[8]) != header.GetHeight() ||
        Little32(&answer[12]) != uint32_t(fit.x) || Little32(&answer[16]) != uint32_t(fit.y) ||
        answer[20] > 1)
        return wxImage();
    const bool hasAlpha = answer[20] == 1;
    // The pixels are left unset, as the loop below writes every one.
    wxImage image(fit, false);
    if (hasAlpha)
        image.InitAlpha();
    const uint8_t* in = &answer[protocol::AnswerHeaderSize];
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (size_t i = 0; i < pixels; ++i, in += 4)
    {
        rgb[i * 3] = in[0];
        rgb[i * 3 + 1] = in[1];
        rgb[i * 3 + 2] = in[2];
        // wxImage keeps alpha in a plane of its own, while the answer has four bytes a pixel
        // either way; without alpha the fourth is skipped.
        if (alpha)
            alpha[i] = in[3];
    }
    return image;
}
} // namespace

// Looks beside the running program first, then in the libexec directory next to the program's own.
// An empty string means none was found, which Decode reports as NoDecoder.
wxString DecoderProcess::FindDecoder()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return wxString();
    const fs::path dir = program.parent_path();
    for (const fs::path& candidate :
         {dir / protocol::ProgramName, dir / ".." / "libexec" / "mandoro" / protocol::ProgramName})
    {
        if (access(candidate.c_str(), X_OK) == 0)
            return wxString(candidate.string());
    }
    return wxString();
}

DecoderProcess::Outcome DecoderProcess::Decode(const void* data, size_t size, const wxSize& fit)
{
    return Decode(data, size, fit, FindDecoder(), protocol::WallClockMs);
}

DecoderProcess::Outcome DecoderProcess::Decode(const void* data, size_t size, const wxSize& fit,
                                               const wxString& decoderPath, int timeoutMs)
{
    Outcome outcome;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const PictureHeader header = PictureHeader::Read(bytes, size);
    // Filled in before any check, so that Explain can name the size of a picture refused as too
    // large.
    outcome.width = header.GetWidth();
    outcome.height = header.GetHeight();
    if (header.GetFormat() == PictureHeader::Unknown)
    {
        outcome.result = NotAPicture;
        return outcome;
    }
    if (!header.HasSize())
    {
        outcome.result = Damaged;
        return outcome;
    }
    if (!header.IsWithinLimits())
    {
        outcome.result = TooLarge;
        return outcome;
    }
    if (size > protocol::MaxInputBytes)
    {
        outcome.result = FileTooLarge;
        return outcome;
    }
    const std::string decoder(decoderPath.fn_str());
    if (decoder.empty() || fit.x <= 0 || fit.y <= 0 || fit.x > int(protocol::MaxFitSide) ||
        fit.y > int(protocol::MaxFitSide))
    {
        outcome.result = NoDecoder;
        return outcome;
    }

    wxBusyCursor busy;
    IgnoreBrokenPipe ignoreBrokenPipe;
    // Each pair has the read end first. Once a pipe is handed over to these, every early return
    // closes it, such as the first pipe when the second cannot be made.
    Fd childIn[2], childOut[2];
    int in[2], out[2];
    // The process must not inherit this side's ends: holding the write end of its own input, it
    // would never see that input end. The copies dup2 makes for standard input and output do not
    // carry the close-on-exec flag.
    if (pipe2(in, O_CLOEXEC) != 0)
    {
        outcome.result = NoDecoder;
        return outcome;
    }
    childIn[0].Get() = in[0];
    childIn[1].Get() = in[1];
    if (pipe2(out, O_CLOEXEC) != 0)
    {
        outcome.result = NoDecoder;
        return outcome;
    }
    childOut[0].Get() = out[0];
    childOut[1].Get() = out[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, broken;
    sigemptyset(&none);
    sigemptyset(&broken);
    sigaddset(&broken, SIGPIPE);
    // Blocked and ignored signals both pass through exec. SIGPIPE is ignored here at this moment,
    // so without the reset the decoder would start out ignoring it too.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &broken);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::string width = std::to_string(fit.x), height = std::to_string(fit.y);
    char* argv[] = {const_cast<char*>(decoder.c_str()), const_cast<char*>(width.c_str()),
                    const_cast<char*>(height.c_str()), nullptr};
    // The decoder is given no environment: no display to connect to, no
    // session bus, nothing but a sanitizer's settings in a build that has
    // one.
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable)
    {
        const std::string entry(*variable);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The pointer kept is the one from environ, not into the local copy, which is gone
        // after each round.
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0 || entry.rfind("LSAN_OPTIONS=", 0) == 0 ||
            entry.rfind("UBSAN_OPTIONS=", 0) == 0)
            environment.push_back(*variable);
    }
    environment.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, decoder.c_str(), &actions, &attributes, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The process has its own copies now. With its output end still open here, read would never
    // report the end of the answer; with its input end open, writing to a dead process would not
    // fail.
    childIn[0].Close();
    childOut[1].Close();
    // posix_spawn returns the error number itself, so 0 is success.
    if (spawned != 0)
    {
        outcome.result = NoDecoder;
        return outcome;
    }

    Exchange exchange;
    const size_t expected = protocol::AnswerHeaderSize + size_t(fit.x) * size_t(fit.y) * 4;
    Converse(pid, childIn[1], childOut[0], bytes, size, expected, timeoutMs, exchange);
    // Comes before the exit status, because a process killed for lateness would otherwise be
    // reported as Damaged.
    if (exchange.timedOut)
    {
        outcome.result = TooSlow;
        return outcome;
    }
    outcome.result = ResultOfExit(exchange.status);
    if (outcome.result != Decoded)
        return outcome;
    // An overlong answer is normally settled above by the kill, but a process that had already
    // exited with success keeps that status.
    if (exchange.overlong)
    {
        outcome.result = Damaged;
        return outcome;
    }
    outcome.image = ImageFrom(exchange.answer, header, fit);
    if (!outcome.image.IsOk())
        outcome.result = Damaged;
    return outcome;
}

// Gives a clause without capital or full stop, to be set into the caller's own sentence; a decoded
// picture gives an empty string.
wxString DecoderProcess::Explain(const Outcome& outcome)
{
    switch (outcome.result)
    {
    case Decoded:
        break;
    case NotAPicture:
        return "it is not a BMP, GIF, JPEG or PNG picture";
    case TooLarge:
        return wxString::Format("the picture is %u by %u pixels, larger than Mandoro opens (at "
                                "most %u pixels on a side and %u megapixels)",
                                outcome.width, outcome.height, unsigned(PictureHeader::MaxSide),
                                unsigned(PictureHeader::MaxPixels / 1000000));
    case FileTooLarge:
        // Shifting by 20 divides by 1048576, so these are binary megabytes, while the megapixels
        // above are decimal.
        return wxString::Format("it is larger than the %u megabytes Mandoro reads",
                                unsigned(protocol::MaxInputBytes >> 20));
    case Damaged:
        return "the picture is damaged or incomplete";
    case TooSlow:
        return "reading the picture took too long";
    case TooMuchMemory:
        return "reading the picture needed more memory than Mandoro allows it";
    case NoDecoder:
        return wxString::Format("the picture decoder %s is missing or cannot be started",
                                protocol::ProgramName);
    }
    return wxString();
}
