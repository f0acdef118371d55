// SPDX-License-Identifier: GPL-3.0-or-later
// mandoro-decode: decodes one picture from standard input for Mandoro, in a
// process of its own, so that a decoder fault or a picture made to exhaust
// memory costs this process and never the user's drawing. See
// DecoderProtocol.h and DecoderAnswer.h for what goes in and out.

#include "decoding/DecoderAnswer.h"
#include "decoding/DecoderProtocol.h"
#include "decoding/DecoderSandbox.h"
#include "decoding/PictureDecoder.h"
#include "io/Bytes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
namespace protocol = decoder_protocol;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

void SetLimit(int resource, rlim_t value, rlim_t hardValue)
{
    const rlimit limit{value, hardValue};
    setrlimit(resource, &limit);
}

void SetLimit(int resource, rlim_t value)
{
    SetLimit(resource, value, value);
}

// Nothing but standard input and output and the error stream stays open,
// and the process can neither grow without bound nor run for ever, nor
// write files.
void Confine(unsigned cpuSeconds)
{
    syscall(SYS_close_range, 3u, ~0u, 0u);
    // AddressSanitizer reserves terabytes of address space for its own
    // bookkeeping, so a build with it relies on the CPU limit and on the
    // parent's clock alone.
    if (!AddressSanitizer)
        SetLimit(RLIMIT_AS, protocol::AddressSpaceBytes);
    // The soft limit sends SIGXCPU, which Mandoro tells from a crash and
    // reports as taking too long; the hard one, a second later, kills.
    SetLimit(RLIMIT_CPU, cpuSeconds, cpuSeconds + 1);
    SetLimit(RLIMIT_FSIZE, 0);
    SetLimit(RLIMIT_CORE, 0);
}

bool ParseNumber(const char* text, uint32_t largest, uint32_t& number)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno || end == text || *end || value == 0 || value > largest)
        return false;
    number = uint32_t(value);
    return true;
}

// The system-call filter, unless this is a build with AddressSanitizer,
// whose runtime needs far more (and which runs only in tests). Without the
// filter the process refuses to decode, unless allowed to.
bool ConfineSystemCalls()
{
    if (AddressSanitizer || decoder_sandbox::Install())
        return true;
    const char* allowed = std::getenv(protocol::UnconfinedVariable);
    if (allowed && std::strcmp(allowed, "1") == 0)
        return true;
    static const char message[] = "mandoro-decode: cannot install its system-call filter; set "
                                  "MANDORO_DECODE_UNCONFINED=1 to decode without it\n";
    io::WriteAll(STDERR_FILENO, message, sizeof message - 1);
    return false;
}

#ifdef MANDORO_DECODER_MISBEHAVES
// A stand-in for a decoder taken over by a picture, built for the tests
// only: once the filter is in place it tries what the filter forbids, by the
// width it is asked for (1 opens a file, 2 connects a socket, 3 starts a
// program, 4 asks for executable memory), and decodes as usual if it
// survives.
void Misbehave(uint32_t what)
{
    switch (what)
    {
    case 1:
        open("/etc/passwd", O_RDONLY);
        break;
    case 2:
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(9);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        break;
    }
    case 3:
    {
        char program[] = "/bin/true";
        char* argv[] = {program, nullptr};
        execv(program, argv);
        break;
    }
    case 4:
        mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        break;
    }
}
#endif

// Ends the process with a result that has no picture or size to tell.
int Refuse(DecodeResult result)
{
    protocol::Answer answer;
    answer.result = result;
    return protocol::WriteAnswer(STDOUT_FILENO, answer);
}
} // namespace

int main(int argc, char** argv)
{
    // A lower CPU limit may be asked for; the limit is in force before the
    // request is even looked at.
    uint32_t cpuSeconds = protocol::CpuSeconds;
    if (argc == 4 && !ParseNumber(argv[3], protocol::CpuSeconds, cpuSeconds))
        cpuSeconds = protocol::CpuSeconds;
    Confine(cpuSeconds);
    uint32_t fitWidth = 0, fitHeight = 0;
    if ((argc != 3 && argc != 4) || !ParseNumber(argv[1], protocol::MaxFitSide, fitWidth) ||
        !ParseNumber(argv[2], protocol::MaxFitSide, fitHeight))
        return Refuse(DecodeResult::BadRequest);
    if (!ConfineSystemCalls())
        return Refuse(DecodeResult::Unconfined);
#ifdef MANDORO_DECODER_MISBEHAVES
    Misbehave(fitWidth);
#endif

    std::vector<uint8_t> bytes;
    if (!io::ReadAll(STDIN_FILENO, bytes, protocol::MaxInputBytes))
        return Refuse(DecodeResult::BadRequest);

    RgbaPicture picture, large;
    PictureHeader header;
    protocol::Answer answer;
    answer.result = PictureDecoder::Decode(bytes.data(), bytes.size(), fitWidth, fitHeight, picture,
                                           header, &large);
    answer.width = header.GetWidth();
    answer.height = header.GetHeight();
    answer.fitWidth = picture.width;
    answer.fitHeight = picture.height;
    answer.hasAlpha = picture.hasAlpha;
    answer.pixels = picture.pixels.data();
    if (!large.pixels.empty())
    {
        answer.largeWidth = large.width;
        answer.largeHeight = large.height;
        answer.largePixels = large.pixels.data();
    }
    return protocol::WriteAnswer(STDOUT_FILENO, answer);
}
