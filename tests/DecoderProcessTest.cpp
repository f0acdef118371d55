// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding process as Mandoro runs it: the real mandoro-decode answering
// with the stretched picture, and stand-ins for a decoder that has gone
// wrong (crashed, hung, talked nonsense), whose answers must all be turned
// into a picture refused, never into a crash or a wrong picture.

#include "TestPictures.h"
#include "TestSupport.h"

#include "decoding/client/DecodeProgress.h"
#include "decoding/client/DecoderProcess.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <wx/testing.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
const wxSize Canvas(300, 300);

DecoderProcess::Outcome Decode(const std::string& bytes)
{
    return DecoderProcess::Decode(bytes.data(), bytes.size(), Canvas);
}

TEST(DecoderProcess, DecoderIsFoundBesideTheProgram)
{
    const wxString decoder = DecoderProcess::FindDecoder();
    EXPECT_TRUE(decoder.EndsWith("/mandoro-decode")) << decoder;
}

TEST(DecoderProcess, RealDecoderAnswersWithTheStretchedPicture)
{
    // Left half red, right half half-transparent blue, 40 x 10: stretched
    // to the canvas, each half fills its side.
    wxImage image(40, 10);
    image.SetRGB(wxRect(0, 0, 20, 10), 255, 0, 0);
    image.SetRGB(wxRect(20, 0, 20, 10), 0, 0, 255);
    image.InitAlpha();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            image.SetAlpha(x, y, x < 20 ? 255 : 128);

    const DecoderProcess::Outcome outcome = Decode(test::Encoded(image, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(outcome.result, DecodeResult::Decoded);
    EXPECT_EQ(outcome.width, 40u);
    EXPECT_EQ(outcome.height, 10u);
    ASSERT_EQ(outcome.image.GetSize(), Canvas);
    ASSERT_TRUE(outcome.image.HasAlpha());
    EXPECT_EQ(test::PixelAt(outcome.image, 10, 290), wxColour(255, 0, 0));
    EXPECT_EQ(outcome.image.GetAlpha(10, 290), 255);
    EXPECT_EQ(test::PixelAt(outcome.image, 290, 10), wxColour(0, 0, 255));
    EXPECT_EQ(outcome.image.GetAlpha(290, 10), 128);
    // Beside it, the picture at its own size, with its transparency.
    ASSERT_EQ(outcome.large.GetSize(), wxSize(40, 10));
    ASSERT_TRUE(outcome.large.HasAlpha());
    EXPECT_EQ(test::PixelAt(outcome.large, 19, 5), wxColour(255, 0, 0));
    EXPECT_EQ(test::PixelAt(outcome.large, 20, 5), wxColour(0, 0, 255));
    EXPECT_EQ(outcome.large.GetAlpha(20, 5), 128);
}

// From memory (as pasted) and from the file, which the process reads itself:
// the size of a picture too large is then learnt from the process.
TEST(DecoderProcess, RegressionPicturesAreRefusedWithTheirReason)
{
    for (const auto& r : test::RegressionPictures())
    {
        SCOPED_TRACE(r.fault);
        const std::string path = test::PicturePath(r.file);
        for (const auto& outcome :
             {Decode(test::ReadFileBytes(path)), DecoderProcess::DecodeFile(path, Canvas)})
        {
            EXPECT_EQ(outcome.result, r.tooLarge ? DecodeResult::TooLarge : DecodeResult::Damaged);
            EXPECT_EQ(DecoderProcess::Explain(outcome), r.reason);
            EXPECT_FALSE(outcome.image.IsOk());
        }
    }
}

// Only regular files are read: anything else is refused at once, before a
// byte is read, where reading would wait for a writer or never end.
TEST(DecoderProcess, OnlyRegularFilesAreRead)
{
    test::TempDir dir;
    const std::string fifo = dir.File("pipe.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir.File("socket.png");
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const struct
    {
        std::string path;
        const char* reason;
    } cases[] = {
        {fifo, "it is a named pipe, not a file; Mandoro reads pictures only from files"},
        {"/dev/zero", "it is a device, not a file; Mandoro reads pictures only from files"},
        {socketPath, "it is a socket, not a file; Mandoro reads pictures only from files"},
        {dir.Path(), "that name belongs to a folder"},
        {dir.File("nowhere.png"), "the file does not exist"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const DecoderProcess::Outcome outcome = DecoderProcess::DecodeFile(c.path, Canvas);
        EXPECT_EQ(outcome.result, DecodeResult::Unreadable);
        EXPECT_EQ(DecoderProcess::Explain(outcome), c.reason);
    }
    close(listening);

    // A regular file is decoded, and a picture's own size comes back with it.
    const DecoderProcess::Outcome picture =
        DecoderProcess::DecodeFile(test::PicturePath("png-16bit-interlaced-rgb.png"), Canvas);
    EXPECT_EQ(picture.result, DecodeResult::Decoded);
    EXPECT_EQ(picture.width, 9u);
    EXPECT_EQ(picture.height, 9u);
    EXPECT_EQ(picture.image.GetSize(), Canvas);
}

// A valid picture that takes the decoder seconds of CPU, made once.
const std::string& SlowPicture()
{
    static test::TempDir dir;
    static const std::string path = [] {
        const std::string slow = dir.File("slow.png");
        const std::string command =
            "python3 " MANDORO_SOURCE_DIR "/scripts/make-test-pictures.py --slow " + slow;
        return std::system(command.c_str()) == 0 ? slow : std::string();
    }();
    return path;
}

// A picture that uses up the CPU limit is ended by SIGXCPU, the soft limit,
// and reported as too slow rather than as damaged.
TEST(DecoderProcess, PictureThatUsesUpTheCpuLimitTookTooLong)
{
    const std::string& slow = SlowPicture();
    ASSERT_FALSE(slow.empty());
    setenv("MANDORO_DECODE_CPU_SECONDS", "1", 1);
    // The progress window, if it comes up meanwhile, is left to close by
    // itself.
    DecoderProcess::Outcome outcome;
    wxTEST_DIALOG(outcome = DecoderProcess::DecodeFile(slow, Canvas),
                  wxExpectDismissableModal<DecodeProgress>(wxID_OK).Optional());
    unsetenv("MANDORO_DECODE_CPU_SECONDS");
    EXPECT_EQ(outcome.result, DecodeResult::TooSlow) << DecoderProcess::Explain(outcome);
    EXPECT_EQ(DecoderProcess::Explain(outcome), "reading the picture took too long");
}

// A stand-in decoder: a shell script doing one thing wrong.
std::string Script(const test::TempDir& dir, const std::string& name, const std::string& body)
{
    const std::string path = dir.File(name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
}

// A shell command printing the answer's header for an 8 x 8 picture
// stretched to the canvas, without a large picture.
std::string AnswerHeader()
{
    return "printf 'MDP2\\010\\0\\0\\0\\010\\0\\0\\0\\054\\001\\0\\0\\054\\001\\0\\0\\0"
           "\\0\\0\\0\\0\\0\\0\\0\\0'";
}

TEST(DecoderProcess, MisbehavingDecoderCostsOnlyThePicture)
{
    test::TempDir dir;
    const std::string picture = test::Encoded(wxImage(8, 8), wxBITMAP_TYPE_PNG);
    const std::string header = AnswerHeader();
    const int pixelBytes = 300 * 300 * 4;
    const struct
    {
        const char* name;
        std::string body;
        int timeoutMs;
        DecodeResult result;
    } cases[] = {
        {"crashes", "cat >/dev/null; kill -SEGV $$", 10000, DecodeResult::Damaged},
        {"never answers", "exec sleep 60", 300, DecodeResult::TooSlow},
        {"answers, then never ends",
         "cat >/dev/null; " + header + "; head -c " + std::to_string(pixelBytes) +
             " /dev/zero; exec sleep 60 >/dev/null",
         300, DecodeResult::TooSlow},
        {"reads nothing, answers nothing, succeeds", "exit 0", 10000, DecodeResult::Damaged},
        {"answers without end", "cat /dev/zero", 10000, DecodeResult::Damaged},
        {"answers one byte short",
         "cat >/dev/null; " + header + "; head -c " + std::to_string(pixelBytes - 1) + " /dev/zero",
         10000, DecodeResult::Damaged},
        {"answers with another size",
         "cat >/dev/null; printf "
         "'MDP2\\011\\0\\0\\0\\010\\0\\0\\0\\054\\001\\0\\0\\054\\001\\0\\0\\0"
         "\\0\\0\\0\\0\\0\\0\\0\\0'; "
         "head -c " +
             std::to_string(pixelBytes) + " /dev/zero",
         10000, DecodeResult::Damaged},
        {"reports running out of memory", "cat >/dev/null; exit 13", 10000,
         DecodeResult::OutOfMemory},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string decoder = Script(dir, "decoder", c.body);
        const DecoderProcess::Outcome outcome = DecoderProcess::Decode(
            picture.data(), picture.size(), Canvas, wxString(decoder), c.timeoutMs);
        EXPECT_EQ(outcome.result, c.result) << DecoderProcess::Explain(outcome);
        EXPECT_FALSE(outcome.image.IsOk());
    }

    // The same stand-in giving a well-formed answer is believed: the checks
    // above refuse the faults, not every answer. It answers only if it was
    // given no display to connect to and no home to write in.
    const std::string decoder =
        Script(dir, "honest",
               "[ -z \"$DISPLAY$HOME\" ] || exit 12; cat >/dev/null; " + header + "; head -c " +
                   std::to_string(pixelBytes) + " /dev/zero");
    const DecoderProcess::Outcome outcome =
        DecoderProcess::Decode(picture.data(), picture.size(), Canvas, wxString(decoder), 10000);
    EXPECT_EQ(outcome.result, DecodeResult::Decoded);
    EXPECT_EQ(outcome.image.GetSize(), Canvas);

    const DecoderProcess::Outcome missing = DecoderProcess::Decode(
        picture.data(), picture.size(), Canvas, wxString(dir.File("nowhere")), 10000);
    EXPECT_EQ(missing.result, DecodeResult::NoDecoder);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif

// The lines of /proc/<pid>/status of this process's decoding processes
// that say how they are confined, as "Seccomp:\t2" and so on.
std::vector<std::string> ConfinementOfDecoders()
{
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        std::ifstream status(entry.path() / "status");
        std::string line, name;
        std::vector<std::string> found;
        bool child = false;
        while (std::getline(status, line))
        {
            if (line.rfind("Name:", 0) == 0)
                name = line;
            else if (line == "PPid:\t" + std::to_string(getpid()))
                child = true;
            else if (line.rfind("Seccomp:", 0) == 0 || line.rfind("NoNewPrivs:", 0) == 0)
                found.push_back(line);
        }
        if (child && name == "Name:\tmandoro-decode")
            lines.insert(lines.end(), found.begin(), found.end());
    }
    return lines;
}

// While a picture is decoded, its process has no new privileges and runs
// under a seccomp filter.
TEST(DecoderProcess, DecoderRunsUnderTheSystemCallFilter)
{
    if (AddressSanitizer)
        GTEST_SKIP() << "the decoder runs without its filter under AddressSanitizer";
    const std::string& slow = SlowPicture();
    ASSERT_FALSE(slow.empty());
    // The latest look counts: a first one may come between the start of the
    // process and its filter, which it installs before it reads a byte.
    std::vector<std::string> seen;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        std::vector<std::string> now = ConfinementOfDecoders();
        if (!now.empty())
            seen = std::move(now);
    });
    timer.Start(10);
    DecoderProcess::Outcome outcome;
    wxTEST_DIALOG(outcome = DecoderProcess::DecodeFile(slow, Canvas),
                  wxExpectDismissableModal<DecodeProgress>(wxID_CANCEL).Optional());
    timer.Stop();
    EXPECT_EQ(seen, (std::vector<std::string>{"NoNewPrivs:\t1", "Seccomp:\t2"}));
}

// The stand-in for a decoder gone wrong, built with the same filter, and
// what it is asked to do, by the width asked for (as it numbers them).
wxString MisbehavingDecoder()
{
    return DecoderProcess::FindDecoder() + "-misbehaving";
}

// A decoder taken over by a picture that opens a file, connects a socket,
// starts a program, asks for executable memory, or touches a descriptor
// other than its input (read) and its answer and standard error (write) is
// killed, and the picture reported as failed.
TEST(DecoderProcess, DecoderDoingWhatItMustNotIsKilled)
{
    if (AddressSanitizer)
        GTEST_SKIP() << "the decoder runs without its filter under AddressSanitizer";
    const std::string picture = test::Encoded(wxImage(8, 8), wxBITMAP_TYPE_PNG);
    const struct
    {
        int what;
        const char* name;
    } tries[] = {
        {1, "opens a file"},
        {2, "connects a socket"},
        {3, "starts a program"},
        {4, "asks for executable memory"},
        {5, "writes to its input"},
        {6, "writes to a descriptor it was not given"},
        {7, "reads from its answer"},
        {8, "reads from a descriptor it was not given"},
        {9, "maps its input"},
        {10, "changes the protection of its memory"},
        {11, "gives advice on its memory"},
    };
    for (const auto& t : tries)
    {
        SCOPED_TRACE(t.name);
        const DecoderProcess::Outcome outcome = DecoderProcess::Decode(
            picture.data(), picture.size(), wxSize(t.what, t.what), MisbehavingDecoder(), 10000);
        EXPECT_EQ(outcome.result, DecodeResult::Forbidden) << DecoderProcess::Explain(outcome);
        EXPECT_EQ(DecoderProcess::Explain(outcome),
                  "the picture made the decoder try something a decoder must not do, and it was "
                  "stopped");
        EXPECT_FALSE(outcome.image.IsOk());
    }
    // Asked for nothing it must not do, the same stand-in decodes.
    const DecoderProcess::Outcome outcome = DecoderProcess::Decode(
        picture.data(), picture.size(), wxSize(20, 20), MisbehavingDecoder(), 10000);
    EXPECT_EQ(outcome.result, DecodeResult::Decoded) << DecoderProcess::Explain(outcome);
}

// The program's standard error pointed at a regular file for the test's
// length, as when it is started with its output sent to a log.
class StandardErrorToAFile
{
public:
    explicit StandardErrorToAFile(const std::string& path)
        : m_saved(dup(STDERR_FILENO)),
          m_file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600))
    {
        std::fflush(stderr);
        dup2(m_file, STDERR_FILENO);
    }
    ~StandardErrorToAFile()
    {
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        close(m_file);
    }

private:
    int m_saved;
    int m_file;
};

// The debug messages the program logs while it lives.
class DebugLog : public wxLog
{
public:
    DebugLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~DebugLog() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<std::string> lines;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Debug)
            lines.push_back(std::string(message.utf8_str()));
    }

private:
    wxLog* m_previous;
};

// What the decoding process says on its standard error goes to the
// program's debug log, with nothing of it able to move a terminal, and
// never to where the program's own standard error goes: a log file there
// must neither receive the text nor end the process for writing to it.
TEST(DecoderProcess, DecoderSpeaksOnlyToTheDebugLog)
{
    test::TempDir dir;
    const std::string picture = test::Encoded(wxImage(8, 8), wxBITMAP_TYPE_PNG);
    const std::string log = dir.File("mandoro.log");
    DebugLog debug;
    DecoderProcess::Outcome talks, unconfined;
    {
        StandardErrorToAFile redirect(log);
        talks = DecoderProcess::Decode(picture.data(), picture.size(), wxSize(12, 12),
                                       MisbehavingDecoder(), 10000);
        unconfined = DecoderProcess::Decode(picture.data(), picture.size(), wxSize(13, 13),
                                            MisbehavingDecoder(), 10000);
    }
    EXPECT_EQ(talks.result, DecodeResult::Decoded) << DecoderProcess::Explain(talks);
    EXPECT_TRUE(talks.image.IsOk() && talks.image.GetSize() == wxSize(12, 12));
    // The refusal of a decoder that cannot confine itself reaches the user
    // as such.
    EXPECT_EQ(unconfined.result, DecodeResult::Unconfined) << DecoderProcess::Explain(unconfined);
    EXPECT_EQ(DecoderProcess::Explain(unconfined),
              "the picture decoder cannot shut itself off from the system here (no seccomp); set "
              "MANDORO_DECODE_UNCONFINED=1 to decode without that protection");
    EXPECT_EQ(test::ReadFileBytes(log), "");

    const std::vector<std::string> expected = {
        "mandoro-decode: a word\\x1b[2J on", "two lines",
        "mandoro-decode: cannot install its system-call filter (Function not implemented); set "
        "MANDORO_DECODE_UNCONFINED=1 to decode without it"};
    EXPECT_EQ(debug.lines, expected);
}

// However much the process says on its standard error, the program reads
// it all (keeping only the start), so the process never waits on it, and
// the time limit holds for a process that says it without end.
TEST(DecoderProcess, LongTalkOnStandardErrorNeitherBlocksNorOutlastsTheLimit)
{
    test::TempDir dir;
    const std::string picture = test::Encoded(wxImage(8, 8), wxBITMAP_TYPE_PNG);
    const std::string header = AnswerHeader();
    const struct
    {
        const char* name;
        std::string body;
        int timeoutMs;
        DecodeResult result;
    } cases[] = {
        {"says 4 MB, then answers",
         "head -c 4000000 /dev/zero | tr '\\0' x >&2; cat >/dev/null; " + header +
             "; head -c 360000 /dev/zero",
         10000, DecodeResult::Decoded},
        {"says 4 MB, then never ends", "head -c 4000000 /dev/zero >&2; exec sleep 60", 1000,
         DecodeResult::TooSlow},
    };
    DebugLog debug;
    StandardErrorToAFile redirect(dir.File("mandoro.log"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        debug.lines.clear();
        const std::string decoder = Script(dir, "decoder", c.body);
        // The progress window, if it comes up meanwhile, is left to close by
        // itself.
        DecoderProcess::Outcome outcome;
        wxTEST_DIALOG(outcome = DecoderProcess::Decode(picture.data(), picture.size(), Canvas,
                                                       wxString(decoder), c.timeoutMs),
                      wxExpectDismissableModal<DecodeProgress>(wxID_OK).Optional());
        EXPECT_EQ(outcome.result, c.result) << DecoderProcess::Explain(outcome);
        size_t logged = 0;
        for (const auto& line : debug.lines)
            logged += line.size();
        EXPECT_GT(logged, 0u);
        EXPECT_LT(logged, 100000u);
    }
}

// While the process works the window goes on: its timers fire (and so it
// paints); after half a second the progress window comes up, and its Cancel
// ends the process at once.
TEST(DecoderProcess, WindowGoesOnAndCancelEndsTheDecoding)
{
    test::TempDir dir;
    const std::string decoder = Script(dir, "stuck", "exec sleep 60");
    const std::string picture = test::Encoded(wxImage(8, 8), wxBITMAP_TYPE_PNG);

    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    timer.Start(20);
    DecoderProcess::Outcome outcome;
    wxTEST_DIALOG(outcome = DecoderProcess::Decode(picture.data(), picture.size(), Canvas,
                                                   wxString(decoder), 60000),
                  wxExpectDismissableModal<DecodeProgress>(wxID_CANCEL));
    timer.Stop();
    EXPECT_EQ(outcome.result, DecodeResult::Cancelled);
    EXPECT_EQ(DecoderProcess::Explain(outcome), "");
    EXPECT_GT(ticks, 5);
}

} // namespace
