// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding process as Mandoro runs it: the real mandoro-decode answering
// with the stretched picture, and stand-ins for a decoder that has gone
// wrong (crashed, hung, talked nonsense), whose answers must all be turned
// into a picture refused, never into a crash or a wrong picture.

#include "TestPictures.h"
#include "TestSupport.h"

#include "output/DecoderProcess.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/mstream.h>

#include <fstream>
#include <string>

#include <sys/stat.h>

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
    ASSERT_EQ(outcome.result, DecoderProcess::Decoded);
    EXPECT_EQ(outcome.width, 40u);
    EXPECT_EQ(outcome.height, 10u);
    ASSERT_EQ(outcome.image.GetSize(), Canvas);
    ASSERT_TRUE(outcome.image.HasAlpha());
    EXPECT_EQ(test::PixelAt(outcome.image, 10, 290), wxColour(255, 0, 0));
    EXPECT_EQ(outcome.image.GetAlpha(10, 290), 255);
    EXPECT_EQ(test::PixelAt(outcome.image, 290, 10), wxColour(0, 0, 255));
    EXPECT_EQ(outcome.image.GetAlpha(290, 10), 128);
}

TEST(DecoderProcess, RegressionPicturesAreRefusedWithTheirReason)
{
    for (const auto& r : test::RegressionPictures())
    {
        SCOPED_TRACE(r.fault);
        const DecoderProcess::Outcome outcome =
            Decode(test::ReadFileBytes(test::PicturePath(r.file)));
        EXPECT_EQ(outcome.result, r.tooLarge ? DecoderProcess::TooLarge : DecoderProcess::Damaged);
        EXPECT_EQ(DecoderProcess::Explain(outcome), r.reason);
        EXPECT_FALSE(outcome.image.IsOk());
    }
}

// A stand-in decoder: a shell script doing one thing wrong.
std::string Script(const test::TempDir& dir, const std::string& name, const std::string& body)
{
    const std::string path = dir.File(name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
}

TEST(DecoderProcess, MisbehavingDecoderCostsOnlyThePicture)
{
    test::TempDir dir;
    const std::string picture = test::Encoded(wxImage(8, 8), wxBITMAP_TYPE_PNG);
    // The answer's header for an 8 x 8 picture stretched to the canvas.
    const std::string header =
        "printf 'MDP1\\010\\0\\0\\0\\010\\0\\0\\0\\054\\001\\0\\0\\054\\001\\0\\0\\0'";
    const int pixelBytes = 300 * 300 * 4;
    const struct
    {
        const char* name;
        std::string body;
        int timeoutMs;
        DecoderProcess::Result result;
    } cases[] = {
        {"crashes", "cat >/dev/null; kill -SEGV $$", 10000, DecoderProcess::Damaged},
        {"never answers", "exec sleep 60", 300, DecoderProcess::TooSlow},
        {"answers, then never ends",
         "cat >/dev/null; " + header + "; head -c " + std::to_string(pixelBytes) +
             " /dev/zero; exec sleep 60 >/dev/null",
         300, DecoderProcess::TooSlow},
        {"reads nothing, answers nothing, succeeds", "exit 0", 10000, DecoderProcess::Damaged},
        {"answers without end", "cat /dev/zero", 10000, DecoderProcess::Damaged},
        {"answers one byte short",
         "cat >/dev/null; " + header + "; head -c " + std::to_string(pixelBytes - 1) + " /dev/zero",
         10000, DecoderProcess::Damaged},
        {"answers with another size",
         "cat >/dev/null; printf "
         "'MDP1\\011\\0\\0\\0\\010\\0\\0\\0\\054\\001\\0\\0\\054\\001\\0\\0\\0'; "
         "head -c " +
             std::to_string(pixelBytes) + " /dev/zero",
         10000, DecoderProcess::Damaged},
        {"reports running out of memory", "cat >/dev/null; exit 13", 10000,
         DecoderProcess::TooMuchMemory},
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
    EXPECT_EQ(outcome.result, DecoderProcess::Decoded);
    EXPECT_EQ(outcome.image.GetSize(), Canvas);

    const DecoderProcess::Outcome missing = DecoderProcess::Decode(
        picture.data(), picture.size(), Canvas, wxString(dir.File("nowhere")), 10000);
    EXPECT_EQ(missing.result, DecoderProcess::NoDecoder);
}

} // namespace
