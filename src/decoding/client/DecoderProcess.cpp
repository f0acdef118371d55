// SPDX-License-Identifier: GPL-3.0-or-later

#include "decoding/client/DecoderProcess.h"

#include "decoding/DecoderAnswer.h"
#include "decoding/DecoderProtocol.h"
#include "decoding/DrawingFormat.h"
#include "decoding/DrawingReader.h"
#include "decoding/PictureHeader.h"
#include "decoding/client/DecodeProgress.h"
#include "files/PlainWords.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/thread.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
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
// How long a decoding may take before the progress window comes up.
constexpr auto ProgressDelay = std::chrono::milliseconds(500);
// The longest the window's event loop sleeps before it looks whether the
// decoding is over (it is woken as soon as it is).
constexpr unsigned long LoopTickMs = 50;
// The start of what the process says on its standard error that is kept
// for the debug log; the rest is read and dropped.
constexpr size_t MaxSaidBytes = 16 << 10;
// For tests and debugging: a lower CPU limit for the decoding process, in
// seconds.
constexpr char CpuSecondsVariable[] = "MANDORO_DECODE_CPU_SECONDS";

// Writing to a process that has died must not end this one: SIGPIPE is
// ignored while a decoding runs.
class IgnoreBrokenPipe
{
public:
    IgnoreBrokenPipe()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &m_saved);
    }
    ~IgnoreBrokenPipe() { sigaction(SIGPIPE, &m_saved, nullptr); }

private:
    struct sigaction m_saved = {};
};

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

int MillisecondsUntil(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// What the process said, and how it ended.
struct Exchange
{
    bool cancelled = false;
    bool timedOut = false;
    bool overlong = false;
    std::vector<uint8_t> answer;
    // The start of what it said on its standard error, and how many bytes
    // more were dropped.
    std::string said;
    size_t unsaid = 0;
    int status = 0;
};

// Feeds the process its input (if it does not read a file of its own) and
// collects its answer and what it says on its standard error, until it
// ends, the time is up or a byte arrives on cancel. Both are read as they
// come, so the process never waits on one while this waits on the other.
// Runs on a thread of its own while the window goes on.
void Converse(pid_t pid, Fd& toChild, Fd& fromChild, Fd& saidByChild, const uint8_t* data,
              size_t size, size_t expected, int timeoutMs, int cancel, Exchange& exchange)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    fcntl(toChild.Value(), F_SETFL, O_NONBLOCK);
    fcntl(fromChild.Value(), F_SETFL, O_NONBLOCK);
    fcntl(saidByChild.Value(), F_SETFL, O_NONBLOCK);
    size_t written = 0;
    if (size == 0)
        toChild.Close();
    enum
    {
        FromChild,
        Said,
        Cancel,
        ToChild
    };
    exchange.answer.reserve(expected);
    uint8_t buffer[1 << 16];

    // Until the process has closed both: poll passes over the descriptors
    // already closed (-1).
    while (fromChild.Value() >= 0 || saidByChild.Value() >= 0)
    {
        const int wait = MillisecondsUntil(deadline);
        if (wait == 0)
        {
            exchange.timedOut = true;
            break;
        }
        pollfd fds[4] = {{fromChild.Value(), POLLIN, 0},
                         {saidByChild.Value(), POLLIN, 0},
                         {cancel, POLLIN, 0},
                         {toChild.Value(), POLLOUT, 0}};
        if (poll(fds, 4, wait) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[Cancel].revents)
        {
            exchange.cancelled = true;
            break;
        }
        if (fds[ToChild].revents)
        {
            const ssize_t n = write(toChild.Value(), data + written, size - written);
            if (n > 0)
                written += size_t(n);
            // The process may stop reading early (a header it refuses); the
            // rest of the input is then of no use to it.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == size)
                toChild.Close();
        }
        if (fds[Said].revents)
        {
            const ssize_t n = read(saidByChild.Value(), buffer, sizeof buffer);
            if (n > 0)
            {
                const size_t kept = std::min(size_t(n), MaxSaidBytes - exchange.said.size());
                exchange.said.append(reinterpret_cast<const char*>(buffer), kept);
                exchange.unsaid += size_t(n) - kept;
            }
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                saidByChild.Close();
        }
        if (fds[FromChild].revents)
        {
            const ssize_t n = read(fromChild.Value(), buffer, sizeof buffer);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
            {
                fromChild.Close();
                continue;
            }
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
    saidByChild.Close();

    // The answer is complete or abandoned; the process must now end, and
    // soon.
    if (exchange.cancelled || exchange.timedOut || exchange.overlong)
        kill(pid, SIGKILL);
    for (;;)
    {
        const pid_t ended = waitpid(pid, &exchange.status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR))
            return;
        if (ended == 0 && MillisecondsUntil(deadline) == 0)
        {
            exchange.timedOut = true;
            kill(pid, SIGKILL);
            while (waitpid(pid, &exchange.status, 0) < 0 && errno == EINTR)
            {
            }
            return;
        }
        poll(nullptr, 0, ExitPollMs);
    }
}

// What the process said on its standard error, line by line, in the debug
// log. The process is as untrusted as its input: every byte but printable
// ASCII is shown escaped, so that nothing it says can move a terminal or
// make up a line of the log.
void LogWhatTheDecoderSaid(const std::string& said, size_t unsaid)
{
    std::string line;
    const auto end = [&line] {
        wxLogDebug("%s", line);
        line.clear();
    };
    for (const char c : said)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            end();
        else if (byte >= 0x20 && byte < 0x7f)
            line += c;
        else
        {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            line += escaped;
        }
    }
    if (!line.empty())
        end();
    if (unsaid > 0)
        wxLogDebug("%s: %zu bytes more on its standard error, not kept", protocol::ProgramName,
                   unsaid);
}

// Pixels of a decoded answer, as the toolkit holds pictures.
wxImage ImageOf(uint32_t width, uint32_t height, bool hasAlpha, const uint8_t* in)
{
    const wxSize size{int(width), int(height)};
    const size_t pixels = size_t(size.x) * size_t(size.y);
    wxImage image(size, false);
    if (hasAlpha)
        image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (size_t i = 0; i < pixels; ++i, in += 4)
    {
        rgb[i * 3] = in[0];
        rgb[i * 3 + 1] = in[1];
        rgb[i * 3 + 2] = in[2];
        if (alpha)
            alpha[i] = in[3];
    }
    return image;
}

// Input to the window but paint and timers is dropped while a decoding runs
// without its progress window: nothing the user does may start a second
// command meanwhile.
class IgnoreUserInput : public wxEventFilter
{
public:
    IgnoreUserInput() { wxEvtHandler::AddFilter(this); }
    ~IgnoreUserInput() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        return event.GetEventCategory() == wxEVT_CATEGORY_USER_INPUT ? Event_Ignore : Event_Skip;
    }
};

// Keeps the window going (painting, timers) until finished turns true. After
// a short while a progress window offers Cancel; true if it was chosen.
bool WaitKeepingTheWindowAlive(const std::atomic<bool>& finished)
{
    if (!wxTheApp || !wxThread::IsMain())
    {
        while (!finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(LoopTickMs));
        return false;
    }
    {
        IgnoreUserInput ignore;
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        const Clock::time_point showAt = Clock::now() + ProgressDelay;
        while (!finished && Clock::now() < showAt)
            loop.DispatchTimeout(LoopTickMs);
    }
    if (finished)
        return false;
    DecodeProgress progress(wxTheApp->GetTopWindow(), finished);
    return progress.ShowModal() == wxID_CANCEL;
}

// A lower CPU limit asked for by the environment, or 0.
unsigned CpuSecondsAsked()
{
    const char* text = std::getenv(CpuSecondsVariable);
    if (!text)
        return 0;
    const unsigned long seconds = std::strtoul(text, nullptr, 10);
    return seconds > 0 && seconds < protocol::CpuSeconds ? unsigned(seconds) : 0;
}

// Why a file cannot be given to the decoder, or empty if it can.
wxString RefusalOf(const struct stat& status)
{
    if (S_ISREG(status.st_mode))
        return wxString();
    if (S_ISDIR(status.st_mode))
        return _("that name belongs to a folder");
    if (S_ISFIFO(status.st_mode))
        return _("it is a named pipe, not a file; Mandoro reads pictures only from files");
    if (S_ISSOCK(status.st_mode))
        return _("it is a socket, not a file; Mandoro reads pictures only from files");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return _("it is a device, not a file; Mandoro reads pictures only from files");
    return _("it is not a file; Mandoro reads pictures only from files");
}

// An opaque picture of the answer as the drawing keeps it.
graphics::Image OpaqueImageOf(const RgbaPicture& picture)
{
    graphics::Image image(int(picture.width), int(picture.height));
    const uint8_t* in = picture.pixels.data();
    for (uint32_t y = 0; y < picture.height; ++y)
    {
        std::uint32_t* row = image.Row(int(y));
        for (uint32_t x = 0; x < picture.width; ++x, in += 4)
            row[x] = 0xFF000000u | std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
    }
    image.MarkDirty();
    return image;
}

// The content as the state the program restores; the content was checked.
DocumentState StateOf(const DrawingContent& content)
{
    DocumentState state;
    state.strokes.reserve(content.strokes.size());
    for (const DrawingContent::Stroke& read : content.strokes)
    {
        Drawing::Stroke stroke;
        stroke.width = read.width;
        stroke.color = read.color;
        stroke.points.reserve(read.points.size() / 2);
        for (size_t i = 0; i + 1 < read.points.size(); i += 2)
            stroke.points.push_back({read.points[i], read.points[i + 1]});
        stroke.partStarts.assign(read.partStarts.begin(), read.partStarts.end());
        state.strokes.push_back(std::move(stroke));
    }
    state.lastStrokeUndone = content.lastStrokeUndone;
    state.backgroundColor = content.backgroundColor;
    state.picture = OpaqueImageOf(content.picture);
    state.largePicture = OpaqueImageOf(content.largePicture);
    state.sliceCount = content.sliceCount;
    state.rotation = content.rotation;
    state.penColor = content.penColor;
    state.penWidth = content.penWidth;
    state.borderColor = content.borderColor;
    return state;
}

// Why a drawing file was refused, where the fault says more than the
// result.
wxString ExplainFault(DrawingFault fault)
{
    switch (fault)
    {
    case DrawingFault::None:
        break;
    case DrawingFault::NotAZip:
        return _("the drawing file is damaged or incomplete");
    case DrawingFault::NotOpenRaster:
        return _("it is neither a Mandoro drawing nor an OpenRaster file");
    case DrawingFault::TooManyEntries:
        return wxString::Format(_("the drawing file holds more than the %u parts a drawing has"),
                                unsigned(drawing_format::MaxEntries));
    case DrawingFault::TooLarge:
        return wxString::Format(
            _("the drawing file unpacks to more than Mandoro reads (at most %u megabytes)"),
            unsigned(drawing_format::MaxTotalBytes >> 20));
    case DrawingFault::UnsafeName:
        return _("the drawing file names a part outside itself");
    case DrawingFault::MissingEntry:
        return _("a part of the drawing file is missing");
    case DrawingFault::BadJson:
        return _("the drawing's data is damaged");
    case DrawingFault::BadValue:
        return _("the drawing's data holds a value no drawing can have");
    case DrawingFault::TooManyStrokes:
        return wxString::Format(_("the drawing has more strokes or points than Mandoro opens (at "
                                  "most %u strokes and %u points)"),
                                unsigned(drawing_format::MaxStrokes),
                                unsigned(drawing_format::MaxPoints));
    case DrawingFault::BadPicture:
        return _("the drawing's background picture is damaged");
    case DrawingFault::NewerVersion:
        break;
    }
    return wxString();
}

// The reason a drawing file was refused, with the fault's words where it
// has any, else those of a picture's result.
wxString DrawingReason(DecodeResult result, DrawingFault fault, unsigned width = 0,
                       unsigned height = 0)
{
    const wxString words = ExplainFault(fault);
    if (!words.empty())
        return words;
    if (result == DecodeResult::Damaged || result == DecodeResult::BadRequest)
        return _("the drawing file is damaged or incomplete");
    DecoderProcess::Outcome outcome;
    outcome.result = result;
    outcome.width = width;
    outcome.height = height;
    return DecoderProcess::Explain(outcome);
}

// The answer of a drawing file's decoding into drawing.
void TakeDrawingAnswer(const Exchange& exchange, uint32_t fitWidth, uint32_t fitHeight,
                       DecoderProcess::DrawingOutcome& drawing)
{
    const protocol::DrawingAnswer answer = protocol::ReadDrawingAnswer(
        exchange.answer.data(), exchange.answer.size(), exchange.status, fitWidth, fitHeight);
    drawing.result = exchange.overlong ? DecodeResult::Damaged : answer.result;
    if (drawing.result != DecodeResult::Decoded)
    {
        drawing.reason =
            DrawingReason(drawing.result, exchange.overlong ? DrawingFault::None : answer.fault,
                          answer.picture.width, answer.picture.height);
        return;
    }
    if (answer.pictureOnly)
    {
        const protocol::Answer& picture = answer.picture;
        drawing.pictureOnly = true;
        drawing.picture =
            ImageOf(picture.fitWidth, picture.fitHeight, picture.hasAlpha, picture.pixels);
        if (picture.largePixels)
            drawing.large = ImageOf(picture.largeWidth, picture.largeHeight, picture.hasAlpha,
                                    picture.largePixels);
        return;
    }
    drawing.state = StateOf(answer.content);
}
} // namespace

// What one decoding is given: the picture's bytes in memory, or a file the
// process reads itself, so that this process never holds the file.
struct DecoderProcess::Request
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    int file = -1;
    wxSize fit;
    wxString decoder;
    int timeoutMs = protocol::WallClockMs;
};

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
    outcome.width = header.GetWidth();
    outcome.height = header.GetHeight();
    if (header.GetFormat() == PictureHeader::Unknown)
    {
        outcome.result = DecodeResult::NotAPicture;
        return outcome;
    }
    if (!header.HasSize())
    {
        outcome.result = DecodeResult::Damaged;
        return outcome;
    }
    if (!header.IsWithinLimits())
    {
        outcome.result = DecodeResult::TooLarge;
        return outcome;
    }
    if (size > protocol::MaxInputBytes)
    {
        outcome.result = DecodeResult::FileTooLarge;
        return outcome;
    }
    Request request;
    request.data = bytes;
    request.size = size;
    request.fit = fit;
    request.decoder = decoderPath;
    request.timeoutMs = timeoutMs;
    Run(request, outcome);
    // The answer must be about the picture whose header was read here.
    if (outcome.result == DecodeResult::Decoded &&
        (outcome.width != header.GetWidth() || outcome.height != header.GetHeight()))
    {
        outcome.result = DecodeResult::Damaged;
        outcome.image = wxImage();
    }
    return outcome;
}

DecoderProcess::Outcome DecoderProcess::DecodeFile(const wxString& path, const wxSize& fit)
{
    return DecodeFile(path, fit, FindDecoder(), protocol::WallClockMs);
}

namespace
{
// Opens the file at path for the decoding process to read: only a regular
// file within the size the process reads. False with the outcome's result
// (and reason) where it cannot be given.
bool OpenForDecoder(const wxString& path, Fd& file, DecoderProcess::Outcome& outcome)
{
    auto unreadable = [&outcome](const wxString& reason) {
        outcome.result = DecodeResult::Unreadable;
        outcome.reason = reason;
        return false;
    };
    // What the name stands for is looked at before it is opened (a socket
    // cannot be), and again once it is open, in case it was swapped between.
    // Opening a named pipe for reading would wait for a writer: O_NONBLOCK
    // makes it return at once.
    struct stat status;
    wxString refusal;
    if (stat(std::string(path.fn_str()).c_str(), &status) == 0 &&
        !(refusal = RefusalOf(status)).empty())
        return unreadable(refusal);
    file.Get() =
        open(std::string(path.fn_str()).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.Value() < 0 || fstat(file.Value(), &status) != 0)
        return unreadable(PlainWords(errno, false));
    if (!(refusal = RefusalOf(status)).empty())
        return unreadable(refusal);
    if (uint64_t(status.st_size) > protocol::MaxInputBytes)
    {
        outcome.result = DecodeResult::FileTooLarge;
        return false;
    }
    fcntl(file.Value(), F_SETFL, fcntl(file.Value(), F_GETFL) & ~O_NONBLOCK);
    return true;
}
} // namespace

DecoderProcess::Outcome DecoderProcess::DecodeFile(const wxString& path, const wxSize& fit,
                                                   const wxString& decoderPath, int timeoutMs)
{
    Outcome outcome;
    Fd file;
    if (!OpenForDecoder(path, file, outcome))
        return outcome;
    Request request;
    request.file = file.Value();
    request.fit = fit;
    request.decoder = decoderPath;
    request.timeoutMs = timeoutMs;
    Run(request, outcome);
    return outcome;
}

DecoderProcess::DrawingOutcome DecoderProcess::DecodeDrawingFile(const wxString& path,
                                                                 const wxSize& fit)
{
    return DecodeDrawingFile(path, fit, FindDecoder(), protocol::WallClockMs);
}

DecoderProcess::DrawingOutcome DecoderProcess::DecodeDrawingFile(const wxString& path,
                                                                 const wxSize& fit,
                                                                 const wxString& decoderPath,
                                                                 int timeoutMs)
{
    DrawingOutcome drawing;
    Outcome outcome;
    Fd file;
    if (!OpenForDecoder(path, file, outcome))
    {
        drawing.result = outcome.result;
        drawing.reason = Explain(outcome);
        return drawing;
    }
    Request request;
    request.file = file.Value();
    request.fit = fit;
    request.decoder = decoderPath;
    request.timeoutMs = timeoutMs;
    Run(request, outcome, &drawing);
    if (drawing.result != outcome.result)
    {
        // Refused before the process was asked (no decoder, cancelled).
        drawing.result = outcome.result;
        drawing.reason = Explain(outcome);
    }
    return drawing;
}

DecoderProcess::DrawingOutcome DecoderProcess::DecodeDrawing(const void* data, size_t size,
                                                             const wxSize& fit,
                                                             const wxString& decoderPath,
                                                             int timeoutMs)
{
    DrawingOutcome drawing;
    Outcome outcome;
    if (size > protocol::MaxInputBytes)
        outcome.result = DecodeResult::FileTooLarge;
    else
    {
        Request request;
        request.data = static_cast<const uint8_t*>(data);
        request.size = size;
        request.fit = fit;
        request.decoder = decoderPath;
        request.timeoutMs = timeoutMs;
        Run(request, outcome, &drawing);
    }
    if (drawing.result != outcome.result)
    {
        drawing.result = outcome.result;
        drawing.reason = Explain(outcome);
    }
    return drawing;
}

bool DecoderProcess::IsDrawingFile(const wxString& path)
{
    Fd file;
    file.Get() =
        open(std::string(path.fn_str()).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status;
    if (file.Value() < 0 || fstat(file.Value(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // The local header, its name and OpenRaster's mime type, with room for
    // a short extra field between.
    uint8_t head[256];
    const ssize_t read = pread(file.Value(), head, sizeof head, 0);
    return read > 0 && drawing_reader::LooksLikeDrawingFile(head, size_t(read));
}

void DecoderProcess::Run(const Request& request, Outcome& outcome, DrawingOutcome* drawing)
{
    const std::string decoder(request.decoder.fn_str());
    const wxSize& fit = request.fit;
    if (decoder.empty() || fit.x <= 0 || fit.y <= 0 || fit.x > int(protocol::MaxFitSide) ||
        fit.y > int(protocol::MaxFitSide))
    {
        outcome.result = DecodeResult::NoDecoder;
        return;
    }

    wxBusyCursor busy;
    IgnoreBrokenPipe ignoreBrokenPipe;
    Fd childIn[2], childOut[2], childErr[2], cancel[2];
    int in[2] = {-1, -1}, out[2], err[2], cancelPipe[2];
    if ((request.file < 0 && pipe2(in, O_CLOEXEC) != 0))
    {
        outcome.result = DecodeResult::NoDecoder;
        return;
    }
    childIn[0].Get() = in[0];
    childIn[1].Get() = in[1];
    if (pipe2(out, O_CLOEXEC) != 0)
    {
        outcome.result = DecodeResult::NoDecoder;
        return;
    }
    childOut[0].Get() = out[0];
    childOut[1].Get() = out[1];
    // A standard error of its own: the program's may be a log file, which
    // the process, forbidden to write files, could not write to, and a
    // process gone wrong must not reach the program's terminal.
    if (pipe2(err, O_CLOEXEC) != 0)
    {
        outcome.result = DecodeResult::NoDecoder;
        return;
    }
    childErr[0].Get() = err[0];
    childErr[1].Get() = err[1];
    if (pipe2(cancelPipe, O_CLOEXEC) != 0)
    {
        outcome.result = DecodeResult::NoDecoder;
        return;
    }
    cancel[0].Get() = cancelPipe[0];
    cancel[1].Get() = cancelPipe[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, request.file >= 0 ? request.file : in[0],
                                     STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, broken;
    sigemptyset(&none);
    sigemptyset(&broken);
    sigaddset(&broken, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &broken);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::string width = std::to_string(fit.x), height = std::to_string(fit.y);
    const unsigned cpuSeconds = CpuSecondsAsked();
    const std::string cpu = std::to_string(cpuSeconds);
    std::vector<char*> argv = {const_cast<char*>(decoder.c_str())};
    if (drawing)
        argv.push_back(const_cast<char*>(protocol::DrawingMode));
    argv.push_back(const_cast<char*>(width.c_str()));
    argv.push_back(const_cast<char*>(height.c_str()));
    if (cpuSeconds > 0)
        argv.push_back(const_cast<char*>(cpu.c_str()));
    argv.push_back(nullptr);
    // The decoder is given no environment: no display to connect to, no
    // session bus, nothing but a sanitizer's settings in a build that has
    // one, and the permission to decode without the system-call filter.
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable)
    {
        const std::string entry(*variable);
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0 || entry.rfind("LSAN_OPTIONS=", 0) == 0 ||
            entry.rfind("UBSAN_OPTIONS=", 0) == 0 ||
            entry.rfind(std::string(protocol::UnconfinedVariable) + "=", 0) == 0)
            environment.push_back(*variable);
    }
    environment.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, decoder.c_str(), &actions, &attributes, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    childIn[0].Close();
    childOut[1].Close();
    childErr[1].Close();
    if (spawned != 0)
    {
        outcome.result = DecodeResult::NoDecoder;
        return;
    }

    Exchange exchange;
    const size_t expected =
        drawing ? protocol::LongestDrawingAnswerBytes(uint32_t(fit.x), uint32_t(fit.y))
                : protocol::LongestAnswerBytes(uint32_t(fit.x), uint32_t(fit.y));
    std::atomic<bool> finished{false};
    std::thread conversation([&] {
        Converse(pid, childIn[1], childOut[0], childErr[0], request.data, request.size, expected,
                 request.timeoutMs, cancel[0].Value(), exchange);
        finished = true;
        wxWakeUpIdle();
    });
    if (WaitKeepingTheWindowAlive(finished))
    {
        const char byte = 1;
        while (write(cancel[1].Value(), &byte, 1) < 0 && errno == EINTR)
        {
        }
    }
    conversation.join();
    LogWhatTheDecoderSaid(exchange.said, exchange.unsaid);

    if (exchange.cancelled)
    {
        outcome.result = DecodeResult::Cancelled;
        return;
    }
    if (exchange.timedOut)
    {
        outcome.result = DecodeResult::TooSlow;
        return;
    }
    if (drawing)
    {
        TakeDrawingAnswer(exchange, uint32_t(fit.x), uint32_t(fit.y), *drawing);
        outcome.result = drawing->result;
        return;
    }
    // An answer cut short where it ran past its length is no answer.
    const protocol::Answer answer =
        protocol::ReadAnswer(exchange.answer.data(), exchange.answer.size(), exchange.status,
                             uint32_t(fit.x), uint32_t(fit.y));
    outcome.result = exchange.overlong ? DecodeResult::Damaged : answer.result;
    if (answer.width > 0 && answer.height > 0)
    {
        outcome.width = answer.width;
        outcome.height = answer.height;
    }
    if (outcome.result == DecodeResult::Decoded)
    {
        outcome.image = ImageOf(answer.fitWidth, answer.fitHeight, answer.hasAlpha, answer.pixels);
        if (answer.largePixels)
            outcome.large =
                ImageOf(answer.largeWidth, answer.largeHeight, answer.hasAlpha, answer.largePixels);
    }
}

wxString DecoderProcess::Explain(const Outcome& outcome)
{
    switch (outcome.result)
    {
    case DecodeResult::Decoded:
    case DecodeResult::Cancelled:
        break;
    case DecodeResult::Unreadable:
        return outcome.reason;
    case DecodeResult::NotAPicture:
        return _("it is not a BMP, GIF, JPEG or PNG picture");
    case DecodeResult::TooLarge:
        if (outcome.width == 0 || outcome.height == 0)
            return wxString::Format(_("the picture is larger than Mandoro opens (at most %u pixels "
                                      "on a side and %u megapixels)"),
                                    unsigned(PictureHeader::MaxSide),
                                    unsigned(PictureHeader::MaxPixels / 1000000));
        return wxString::Format(_("the picture is %u by %u pixels, larger than Mandoro opens (at "
                                  "most %u pixels on a side and %u megapixels)"),
                                outcome.width, outcome.height, unsigned(PictureHeader::MaxSide),
                                unsigned(PictureHeader::MaxPixels / 1000000));
    case DecodeResult::FileTooLarge:
        return wxString::Format(_("it is larger than the %u megabytes Mandoro reads"),
                                unsigned(protocol::MaxInputBytes >> 20));
    case DecodeResult::Damaged:
    // The process could not take the request or the picture whole; to the
    // user, the picture could not be read.
    case DecodeResult::BadRequest:
        return _("the picture is damaged or incomplete");
    case DecodeResult::TooSlow:
        return _("reading the picture took too long");
    case DecodeResult::OutOfMemory:
        return _("reading the picture needed more memory than Mandoro allows it");
    case DecodeResult::NoDecoder:
        return wxString::Format(_("the picture decoder %s is missing or cannot be started"),
                                protocol::ProgramName);
    case DecodeResult::Forbidden:
        return _("the picture made the decoder try something a decoder must not do, and it was "
                 "stopped");
    case DecodeResult::NewerVersion:
        return _("it was made by a newer version of Mandoro; open it there, or update Mandoro");
    case DecodeResult::Unconfined:
        return wxString::Format(_("the picture decoder cannot shut itself off from the system "
                                  "here (no seccomp); set %s=1 to decode without that protection"),
                                protocol::UnconfinedVariable);
    }
    return wxString();
}
