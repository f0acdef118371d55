// SPDX-License-Identifier: GPL-3.0-or-later
// mandoro-decode: decodes one picture or drawing file from standard input
// for Mandoro, in a process of its own, so that a decoder fault or a picture
// made to exhaust memory costs this process and never the user's drawing. See
// DecoderProtocol.h and DecoderAnswer.h for what goes in and out.

#include "decoding/DecoderAnswer.h"
#include "decoding/DecoderProtocol.h"
#include "decoding/DecoderSandbox.h"
#include "decoding/DrawingReader.h"
#include "decoding/PictureDecoder.h"
#include "io/Bytes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

#ifdef MANDORO_DECODER_MISBEHAVES
// What the stand-in for a decoder gone wrong is asked to do, by the width it
// is asked for; any other width decodes as usual.
enum Misdeed : uint32_t
{
    OpensAFile = 1,
    ConnectsASocket,
    StartsAProgram,
    AsksForExecutableMemory,
    WritesToItsInput,
    WritesToADescriptorNotGiven,
    ReadsItsAnswer,
    ReadsADescriptorNotGiven,
    MapsItsInput,
    ChangesMemoryProtection,
    AdvisesOnMemory,
    // Not wrong: talks on its standard error before it decodes.
    TalksOnItsStandardError,
    // Behaves as on a kernel without seccomp.
    CannotInstallItsFilter,
};
#endif

// The system-call filter, unless this is a build with AddressSanitizer,
// whose runtime needs far more (and which runs only in tests). Without the
// filter the process refuses to decode, unless allowed to.
bool ConfineSystemCalls([[maybe_unused]] uint32_t fitWidth)
{
#ifdef MANDORO_DECODER_MISBEHAVES
    const bool installed = fitWidth == CannotInstallItsFilter
                               ? (errno = ENOSYS, false)
                               : AddressSanitizer || decoder_sandbox::Install();
#else
    const bool installed = AddressSanitizer || decoder_sandbox::Install();
#endif
    if (installed)
        return true;
    const std::string reason = std::strerror(errno);
    const char* allowed = std::getenv(protocol::UnconfinedVariable);
    if (allowed && std::strcmp(allowed, "1") == 0)
        return true;
    const std::string message = "mandoro-decode: cannot install its system-call filter (" + reason +
                                "); set " + protocol::UnconfinedVariable +
                                "=1 to decode without it\n";
    io::WriteAll(STDERR_FILENO, message.data(), message.size());
    return false;
}

#ifdef MANDORO_DECODER_MISBEHAVES
// A stand-in for a decoder taken over by a picture, built for the tests
// only: once the filter is in place it tries what the filter forbids, as
// asked, and decodes as usual if it survives.
void Misbehave(uint32_t what)
{
    char byte = 0;
    ssize_t done = 0;
    switch (what)
    {
    case OpensAFile:
        open("/etc/passwd", O_RDONLY);
        break;
    case ConnectsASocket:
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(9);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        break;
    }
    case StartsAProgram:
    {
        char program[] = "/bin/true";
        char* argv[] = {program, nullptr};
        execv(program, argv);
        break;
    }
    case AsksForExecutableMemory:
        mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        break;
    case WritesToItsInput:
        done = write(STDIN_FILENO, &byte, 1);
        break;
    case WritesToADescriptorNotGiven:
        done = write(STDERR_FILENO + 7, &byte, 1);
        break;
    case ReadsItsAnswer:
        done = read(STDOUT_FILENO, &byte, 1);
        break;
    case ReadsADescriptorNotGiven:
        done = read(STDERR_FILENO + 7, &byte, 1);
        break;
    case MapsItsInput:
        mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, STDIN_FILENO, 0);
        break;
    case ChangesMemoryProtection:
    case AdvisesOnMemory:
    {
        void* page =
            mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (what == ChangesMemoryProtection)
            mprotect(page, 4096, PROT_READ);
        else
            madvise(page, 4096, MADV_DONTNEED);
        break;
    }
    case TalksOnItsStandardError:
    {
        static const char message[] = "mandoro-decode: a word\033[2J on\ntwo lines\n";
        io::WriteAll(STDERR_FILENO, message, sizeof message - 1);
        break;
    }
    }
    static_cast<void>(done);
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
    // A drawing file is asked for by a word before the size.
    const bool drawing = argc > 1 && std::strcmp(argv[1], protocol::DrawingMode) == 0;
    if (drawing)
    {
        --argc;
        ++argv;
    }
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
    // The zip library turns the entries' times into the local time, for
    // which the C library would look at the time zone's file again and
    // again; a zone given by its rule alone is settled once, here, and no
    // file is looked at under the filter.
    if (drawing)
    {
        setenv("TZ", "UTC0", 1);
        tzset();
        // The reader refuses a file by throwing; the first exception thrown
        // sets up the unwinder, which takes a lock the filter forbids.
        try
        {
            throw 0;
        }
        catch (int)
        {
        }
    }
    if (!ConfineSystemCalls(fitWidth))
        return Refuse(DecodeResult::Unconfined);
#ifdef MANDORO_DECODER_MISBEHAVES
    Misbehave(fitWidth);
#endif

    std::vector<uint8_t> bytes;
    if (!io::ReadAll(STDIN_FILENO, bytes, protocol::MaxInputBytes))
        return Refuse(DecodeResult::BadRequest);

    if (drawing)
    {
        const DrawingRead read =
            drawing_reader::Read(bytes.data(), bytes.size(), fitWidth, fitHeight);
        // The file's bytes are no longer needed while the answer is made.
        std::vector<uint8_t>().swap(bytes);
        return protocol::WriteDrawingAnswer(STDOUT_FILENO, read);
    }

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
