// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"

#include "files/RecoveryStore.h"

#include <wx/testing.h>

#include <filesystem>
#include <fstream>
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

class RecoveryTest : public test::MainWindowTest
{
protected:
    RecoveryKeeper& Keeper() { return Frame()->GetRecoveryKeeper(); }
    std::string CopyPath() { return Keeper().GetStore()->CopyPath(); }
    bool HasCopy() { return fs::exists(CopyPath()); }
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

// A drawing discarded by New, or a window closed, leaves no copy behind.
TEST_F(RecoveryTest, CopyGoesWithTheDrawing)
{
    ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), wxPoint(60, 80), wxPoint(240, 80)));
    ASSERT_TRUE(test::WaitFor([&] { return HasCopy(); }, CopyTimeoutMs));
    wxTEST_DIALOG(SendCommand(wxID_NEW),
                  test::ExpectMessageBox(test::DiscardQuestion, "Clear", wxID_YES));
    EXPECT_TRUE(test::WaitFor([&] { return !HasCopy() && !Keeper().IsPending(); }, CopyTimeoutMs));

    ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), wxPoint(60, 80), wxPoint(240, 80)));
    ASSERT_TRUE(test::WaitFor([&] { return HasCopy(); }, CopyTimeoutMs));
    const std::string copy = CopyPath();
    const std::string folder = fs::path(copy).parent_path().string();
    Frame()->GetDrawing().SetModified(false);
    Frame()->Destroy();
    ASSERT_TRUE(test::WaitFor([&] { return !Frame(); }));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(RecoveryStore::LeftBehind(folder).empty());
}
