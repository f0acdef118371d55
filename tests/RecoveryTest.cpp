// SPDX-License-Identifier: GPL-3.0-or-later

#include "LogCapture.h"
#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"
#include "PictureFileDialogExpectation.h"
#include "TestPictures.h"

#include "decoding/client/DecodeProgress.h"
#include "decoding/client/DecoderProcess.h"
#include "files/RecoveryStore.h"

#include <wx/testing.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Long enough for the quiet spell before a copy and the write after it, on
// a busy machine.
constexpr int CopyTimeoutMs = RecoveryKeeper::QuietMilliseconds + 8000;

const wxString OfferQuestion =
    "Mandoro was not closed properly. Bring back the drawing it was working on?";
const wxString OfferCaption = "Bring Back Drawing";

// The same drawing: every stroke point for point, the undo state and every
// setting the file keeps.
void ExpectSameDrawing(const DocumentState& got, const DocumentState& want)
{
    ASSERT_EQ(got.strokes.size(), want.strokes.size());
    for (size_t i = 0; i < want.strokes.size(); ++i)
    {
        SCOPED_TRACE("stroke " + std::to_string(i));
        const Drawing::Stroke& a = got.strokes[i];
        const Drawing::Stroke& b = want.strokes[i];
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(a.partStarts, b.partStarts);
        ASSERT_EQ(a.points.size(), b.points.size());
        for (size_t p = 0; p < b.points.size(); ++p)
        {
            EXPECT_EQ(a.points[p].x, b.points[p].x);
            EXPECT_EQ(a.points[p].y, b.points[p].y);
        }
    }
    EXPECT_EQ(got.lastStrokeUndone, want.lastStrokeUndone);
    EXPECT_EQ(got.backgroundColor, want.backgroundColor);
    EXPECT_EQ(got.sliceCount, want.sliceCount);
    EXPECT_EQ(got.rotation, want.rotation);
    EXPECT_EQ(got.penColor, want.penColor);
    EXPECT_EQ(got.penWidth, want.penWidth);
    EXPECT_EQ(got.borderColor, want.borderColor);
}

class RecoveryTest : public test::MainWindowTest
{
protected:
    RecoveryKeeper& Keeper() { return Frame()->GetRecoveryKeeper(); }
    std::string CopyPath() { return Keeper().GetStore()->CopyPath(); }
    std::string Folder() { return fs::path(CopyPath()).parent_path().string(); }
    bool HasCopy() { return fs::exists(CopyPath()); }

    // Waits until the copy holds the drawing as it stands.
    void WaitForCopy()
    {
        ASSERT_TRUE(
            test::WaitFor([&] { return HasCopy() && !Keeper().IsPending(); }, CopyTimeoutMs));
        Keeper().GetStore()->Flush();
    }

    DocumentState CopyRead(const std::string& path)
    {
        DecoderProcess::DrawingOutcome outcome =
            DecoderProcess::DecodeDrawingFile(wxString::FromUTF8(path));
        EXPECT_EQ(outcome.result, DecodeResult::Decoded) << outcome.reason;
        EXPECT_FALSE(outcome.pictureOnly);
        return std::move(outcome.state);
    }

    // Strokes drawn, one of them undone and replaced, on another slice
    // count: what the copies are made of, piece by piece.
    void DrawSeveralStrokes()
    {
        test::Scroll(Frame()->GetSliders()->GetSlicesSlider(), 3, wxEVT_SCROLL_THUMBTRACK);
        ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), wxPoint(60, 80), wxPoint(240, 80)));
        ASSERT_NO_FATAL_FAILURE(WaitForCopy());
        ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), wxPoint(60, 200), wxPoint(240, 120)));
        ASSERT_NO_FATAL_FAILURE(WaitForCopy());
        SendCommand(wxID_UNDO);
        ASSERT_NO_FATAL_FAILURE(WaitForCopy());
        ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), wxPoint(150, 40), wxPoint(150, 250)));
        ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), wxPoint(40, 150), wxPoint(250, 150)));
        SendCommand(wxID_UNDO);
        ASSERT_NO_FATAL_FAILURE(WaitForCopy());
    }

    // The window's copy, as a copy of a program that is gone: under a name
    // of its own, with no lock.
    std::string LeaveBehind()
    {
        const std::string left = (fs::path(Folder()) / "copy-1-1.ora").string();
        fs::copy_file(CopyPath(), left, fs::copy_options::overwrite_existing);
        return left;
    }
};

} // namespace

// The copy is written once the drawing has been left alone for a moment,
// not at each stroke, and follows each change after that.
TEST_F(RecoveryTest, CopyFollowsTheDrawingOnceItIsLeftAlone)
{
    ASSERT_TRUE(Keeper().GetStore()) << "no recovery store in the tests' state folder";
    EXPECT_FALSE(Keeper().IsPending()) << "a copy waits for a drawing with nothing unsaved";

    ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), wxPoint(60, 80), wxPoint(240, 80)));
    EXPECT_TRUE(Keeper().IsPending());
    EXPECT_FALSE(HasCopy()) << "written while the drawing was still changing";
    ASSERT_TRUE(test::WaitFor([&] { return HasCopy() && !Keeper().IsPending(); }, CopyTimeoutMs));
    Keeper().GetStore()->Flush();
    const std::string first = ReadAll(CopyPath());
    EXPECT_EQ(first.compare(0, 2, "PK"), 0) << "the copy is no drawing file";

    ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), wxPoint(60, 200), wxPoint(240, 120)));
    ASSERT_TRUE(test::WaitFor(
        [&] {
            Keeper().GetStore()->Flush();
            return !Keeper().IsPending() && ReadAll(CopyPath()) != first;
        },
        CopyTimeoutMs))
        << "the copy did not take the second stroke";
}

// A drawing discarded by New or Open, or a window closed, leaves no copy
// behind; New and Open take it at once, not after the quiet spell, so that
// a crash right after them offers back nothing the user let go.
TEST_F(RecoveryTest, CopyGoesWithTheDrawing)
{
    const std::function<void()> discards[] = {
        [&] {
            wxTEST_DIALOG(SendCommand(wxID_NEW),
                          test::ExpectMessageBox(test::DiscardQuestion, "Clear", wxID_YES));
        },
        [&] {
            wxTEST_DIALOG(SendCommand(wxID_OPEN),
                          test::ExpectMessageBox(test::DiscardQuestion, "Clear", wxID_YES),
                          wxExpectModal<PictureFileDialog>(test::PicturePath("bmp-rle8.bmp")),
                          wxExpectDismissableModal<DecodeProgress>(wxID_OK).Optional());
        },
    };
    for (const auto& discard : discards)
    {
        ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), wxPoint(60, 80), wxPoint(240, 80)));
        ASSERT_TRUE(test::WaitFor([&] { return HasCopy(); }, CopyTimeoutMs));
        discard();
        ASSERT_FALSE(Frame()->GetDocument().IsModified());
        EXPECT_FALSE(Keeper().IsPending());
        Keeper().GetStore()->Flush();
        EXPECT_FALSE(HasCopy());
    }

    ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), wxPoint(60, 80), wxPoint(240, 80)));
    ASSERT_TRUE(test::WaitFor([&] { return HasCopy(); }, CopyTimeoutMs));
    const std::string copy = CopyPath();
    const std::string folder = fs::path(copy).parent_path().string();
    Frame()->GetDocument().SetModified(false);
    Frame()->Destroy();
    ASSERT_TRUE(test::WaitFor([&] { return !Frame(); }));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(RecoveryStore::LeftBehind(folder).empty());
}

// The copy, kept piece by piece as the drawing changes, reads back as the
// whole drawing taken at once.
TEST_F(RecoveryTest, CopyHoldsTheWholeDrawing)
{
    ASSERT_NO_FATAL_FAILURE(DrawSeveralStrokes());
    const DocumentState now = Frame()->GetDocument().State();
    ASSERT_EQ(now.strokes.size(), 3u);
    ASSERT_TRUE(now.lastStrokeUndone);
    ExpectSameDrawing(CopyRead(CopyPath()), now);
}

// At start, Yes brings the drawing of a program that is gone back as
// unsaved work, and the copy becomes the window's own; No removes it; a
// copy that cannot be read is reported and removed.
TEST_F(RecoveryTest, OfferBringsTheDrawingBackOrRemovesIt)
{
    ASSERT_NO_FATAL_FAILURE(DrawSeveralStrokes());
    const std::string left = LeaveBehind();
    ASSERT_EQ(RecoveryStore::LeftBehind(Folder()), std::vector<std::string>{left});
    wxTEST_DIALOG(SendCommand(wxID_NEW),
                  test::ExpectMessageBox(test::DiscardQuestion, "Clear", wxID_YES));
    ASSERT_TRUE(test::WaitFor([&] { return !HasCopy(); }, CopyTimeoutMs));
    const wxImage blank = CanvasImage();

    bool restored = true;
    // Closed without an answer: asked again at the next start.
    wxTEST_DIALOG(restored = Frame()->OfferRecovery(),
                  test::ExpectMessageBox(OfferQuestion, OfferCaption, wxID_CANCEL));
    EXPECT_FALSE(restored);
    EXPECT_TRUE(fs::exists(left));
    wxTEST_DIALOG(restored = Frame()->OfferRecovery(),
                  test::ExpectMessageBox(OfferQuestion, OfferCaption, wxID_NO));
    EXPECT_FALSE(restored);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(test::ImagesMatch(CanvasImage(), blank));
    EXPECT_FALSE(Frame()->GetDocument().IsModified());

    // The same copy again, and Yes.
    ASSERT_NO_FATAL_FAILURE(DrawSeveralStrokes());
    const DocumentState drawn = Frame()->GetDocument().State();
    const wxImage drawnCanvas = CanvasImage();
    const std::string again = LeaveBehind();
    wxTEST_DIALOG(SendCommand(wxID_NEW),
                  test::ExpectMessageBox(test::DiscardQuestion, "Clear", wxID_YES));
    ASSERT_TRUE(test::WaitFor([&] { return !HasCopy(); }, CopyTimeoutMs));
    wxTEST_DIALOG(restored = Frame()->OfferRecovery(),
                  test::ExpectMessageBox(OfferQuestion, OfferCaption, wxID_YES));
    EXPECT_TRUE(restored);
    EXPECT_TRUE(Frame()->GetDocument().IsModified());
    ExpectSameDrawing(Frame()->GetDocument().State(), drawn);
    EXPECT_TRUE(test::WaitFor([&] { return bool(test::ImagesMatch(CanvasImage(), drawnCanvas)); }))
        << test::ImagesMatch(CanvasImage(), drawnCanvas);
    EXPECT_FALSE(fs::exists(again));
    EXPECT_TRUE(HasCopy()) << "the drawing brought back has no copy of its own";
    EXPECT_TRUE(RecoveryStore::LeftBehind(Folder()).empty());

    const std::string damaged = (fs::path(Folder()) / "copy-2-2.ora").string();
    std::ofstream(damaged) << "PK not a drawing";
    test::LogCapture log;
    wxTEST_DIALOG(restored = Frame()->OfferRecovery(),
                  test::ExpectMessageBox(OfferQuestion, OfferCaption, wxID_YES));
    EXPECT_FALSE(restored);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Errors()[0].StartsWith("The drawing could not be brought back: "))
        << log.Errors()[0];
    EXPECT_FALSE(fs::exists(damaged));
    ExpectSameDrawing(Frame()->GetDocument().State(), drawn);
}
