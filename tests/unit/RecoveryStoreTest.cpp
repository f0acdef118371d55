// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/RecoveryStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// A folder of the test's own, gone afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "mandoro-recovery.XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A drawing told apart by its stroke count and slice count.
DocumentState StateOf(size_t strokes, int slices = 8)
{
    DocumentState state;
    for (size_t i = 0; i < strokes; ++i)
        state.strokes.push_back({2.0f, 0xFF000000, {{1.0f, 2.0f}, {3.0f, 4.0f}}, {}});
    state.sliceCount = slices;
    return state;
}

// What the tests' encoder writes for a drawing: enough to tell which
// hand-over a copy came from.
std::string Summary(const DocumentState& state, const graphics::Image& merged)
{
    return "strokes " + std::to_string(state.strokes.size()) + " slices " +
           std::to_string(state.sliceCount) + " merged " + std::to_string(merged.Width());
}

std::vector<unsigned char> SummaryEncoder(const DocumentState& state, const graphics::Image& merged)
{
    const std::string text = Summary(state, merged);
    return std::vector<unsigned char>(text.begin(), text.end());
}

// An encoder that holds each write until the test lets it go, and notes
// which drawings it was given.
class HeldEncoder
{
public:
    RecoveryStore::Encoder Encoder()
    {
        return [this](const DocumentState& state, const graphics::Image& merged) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_seen.push_back(state.strokes.size());
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
            return SummaryEncoder(state, merged);
        };
    }
    void WaitUntilWriting(size_t writes)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_seen.size() >= writes; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    std::vector<size_t> Seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<size_t> m_seen;
    bool m_open = false;
};

// Strokes told apart by their widths, on a picture of the given size.
DocumentState WithWidths(std::initializer_list<float> widths, int pictureSize = 0)
{
    DocumentState state;
    for (float width : widths)
        state.strokes.push_back({width, 0xFF000000, {{1.0f, 2.0f}}, {}});
    state.picture = graphics::Image(pictureSize, pictureSize);
    return state;
}

std::vector<unsigned char> WidthsEncoder(const DocumentState& state, const graphics::Image&)
{
    std::string text = "picture " + std::to_string(state.picture.Width()) + ":";
    for (const Drawing::Stroke& stroke : state.strokes)
        text += " " + std::to_string(int(stroke.width));
    return std::vector<unsigned char>(text.begin(), text.end());
}

} // namespace

TEST(RecoveryStoreTest, FolderFollowsTheStateFolderElseHome)
{
    struct Case
    {
        const char* stateHome;
        const char* home;
        std::string expected;
    } const cases[] = {
        {"/state", "/home/u", "/state/mandoro"},
        {nullptr, "/home/u", "/home/u/.local/state/mandoro"},
        {"", "/home/u", "/home/u/.local/state/mandoro"},
        // A relative state folder is no state folder.
        {"relative/state", "/home/u", "/home/u/.local/state/mandoro"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.stateHome ? c.stateHome : "(unset)") + ", " +
                     (c.home ? c.home : "(unset)"));
        EXPECT_EQ(RecoveryStore::FolderFor(c.stateHome, c.home), c.expected);
    }
}

TEST(RecoveryStoreTest, MakesTheFolderForItsOwnerAlone)
{
    ScratchFolder scratch;
    const fs::path folder = scratch.Path() / "state" / "mandoro";
    RecoveryStore store(folder.string(), SummaryEncoder);
    ASSERT_TRUE(store.Ok());
    for (const fs::path& made : {folder.parent_path(), folder})
    {
        SCOPED_TRACE(made.string());
        struct stat info = {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

TEST(RecoveryStoreTest, NoFolderNoStore)
{
    ScratchFolder scratch;
    // A file where the folder would go.
    const fs::path blocker = scratch.Path() / "state";
    std::ofstream(blocker) << "x";
    RecoveryStore store((blocker / "mandoro").string(), SummaryEncoder);
    EXPECT_FALSE(store.Ok());
    store.Keep(StateOf(1), graphics::Image(3, 3));
    store.Flush();
    EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"state"});
}

// Each hand-over replaces the copy whole; a failed one leaves the copy
// before it; Remove and a clean end take it away.
TEST(RecoveryStoreTest, KeepsTheLastDrawingHandedOver)
{
    ScratchFolder scratch;
    bool fail = false;
    std::string copy;
    {
        RecoveryStore store(scratch.Path().string(), [&](const DocumentState& state,
                                                         const graphics::Image& merged) {
            return fail ? std::vector<unsigned char>() : SummaryEncoder(state, merged);
        });
        ASSERT_TRUE(store.Ok());
        copy = store.CopyPath();
        EXPECT_FALSE(fs::exists(copy)) << "a copy before anything was handed over";

        store.Keep(StateOf(3), graphics::Image(5, 5));
        store.Flush();
        EXPECT_EQ(ReadAll(copy), "strokes 3 slices 8 merged 5");
        EXPECT_EQ(store.LastError(), 0);

        store.Keep(StateOf(4, 12), graphics::Image(6, 6));
        store.Flush();
        EXPECT_EQ(ReadAll(copy), "strokes 4 slices 12 merged 6");

        fail = true;
        store.Keep(StateOf(5), graphics::Image(6, 6));
        store.Flush();
        EXPECT_EQ(store.LastError(), EIO);
        EXPECT_EQ(ReadAll(copy), "strokes 4 slices 12 merged 6");
        // Only the copy and the lock: no half-written file stays beside them.
        EXPECT_EQ(Names(scratch.Path()).size(), 2u);

        store.Remove();
        store.Flush();
        EXPECT_FALSE(fs::exists(copy));

        fail = false;
        store.Keep(StateOf(6), graphics::Image(6, 6));
        store.Flush();
        ASSERT_TRUE(fs::exists(copy));
    }
    EXPECT_TRUE(Names(scratch.Path()).empty())
        << "left after a clean end: " << Names(scratch.Path()).front();
}

// While one copy is being written, later hand-overs wait; of those only the
// last is written, and a removal after them wins.
TEST(RecoveryStoreTest, HandOversDuringAWriteComeDownToTheLast)
{
    struct Case
    {
        const char* name;
        bool removeAtEnd;
    } const cases[] = {{"kept", false}, {"removed", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        HeldEncoder encoder;
        RecoveryStore store(scratch.Path().string(), encoder.Encoder());
        store.Keep(StateOf(1), graphics::Image(2, 2));
        encoder.WaitUntilWriting(1);
        store.Keep(StateOf(2), graphics::Image(2, 2));
        store.Keep(StateOf(3), graphics::Image(2, 2));
        if (c.removeAtEnd)
            store.Remove();
        encoder.Open();
        store.Flush();
        if (c.removeAtEnd)
        {
            EXPECT_EQ(encoder.Seen(), std::vector<size_t>{1});
            EXPECT_FALSE(fs::exists(store.CopyPath()));
        }
        else
        {
            EXPECT_EQ(encoder.Seen(), (std::vector<size_t>{1, 3}));
            EXPECT_EQ(ReadAll(store.CopyPath()), "strokes 3 slices 8 merged 2");
        }
    }
}

// A copy is offered only once its program is gone: a child keeps one, is
// killed, and only then is its copy listed. Its lock, not its process id,
// tells.
TEST(RecoveryStoreTest, ListsOnlyCopiesOfProgramsThatAreGone)
{
    ScratchFolder scratch;
    const std::string folder = scratch.Path().string();
    RecoveryStore own(folder, SummaryEncoder);
    own.Keep(StateOf(1), graphics::Image(2, 2));
    own.Flush();

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(ready[0]);
        RecoveryStore store(folder, SummaryEncoder);
        store.Keep(StateOf(7), graphics::Image(2, 2));
        store.Flush();
        const char done = store.LastError() == 0 ? 'y' : 'n';
        if (::write(ready[1], &done, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char done = 0;
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(done, 'y');

    EXPECT_TRUE(RecoveryStore::LeftBehind(folder).empty())
        << "offered while its program runs: " << RecoveryStore::LeftBehind(folder).front();

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    const std::vector<std::string> gone = RecoveryStore::LeftBehind(folder);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_NE(gone[0], own.CopyPath());
    EXPECT_EQ(ReadAll(gone[0]), "strokes 7 slices 8 merged 2");

    RecoveryStore::Discard(gone[0]);
    EXPECT_TRUE(RecoveryStore::LeftBehind(folder).empty());
    // The store's own copy and lock are all there is.
    EXPECT_EQ(Names(scratch.Path()).size(), 2u);
}

// Copies left behind come newest first; one whose lock file is gone counts
// as left behind; a lock file with no copy and no program is cleared away.
TEST(RecoveryStoreTest, CopiesLeftBehindNewestFirst)
{
    ScratchFolder scratch;
    const fs::path folder = scratch.Path();
    const auto write = [&](const char* name, int ageSeconds) {
        const fs::path path = folder / name;
        std::ofstream(path) << name;
        fs::last_write_time(path,
                            fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
        return path.string();
    };
    const std::string older = write("copy-10-1.ora", 100);
    write("copy-10-1.lock", 100);
    const std::string newest = write("copy-11-2.ora", 10);
    const std::string middle = write("copy-12-3.ora", 50);
    write("copy-13-4.lock", 10);
    // Not copies: a write cut short, and another file.
    write("copy-14-5.ora.a1b2c3", 1);
    write("notes.ora", 1);

    EXPECT_EQ(RecoveryStore::LeftBehind(folder.string()),
              (std::vector<std::string>{newest, middle, older}));
    EXPECT_FALSE(fs::exists(folder / "copy-13-4.lock"));
    EXPECT_TRUE(fs::exists(folder / "copy-10-1.lock"));
}

TEST(RecoveryStoreTest, AdoptsACopyLeftBehind)
{
    ScratchFolder scratch;
    const std::string folder = scratch.Path().string();
    const std::string left = (scratch.Path() / "copy-20-1.ora").string();
    std::ofstream(left) << "left behind";
    std::ofstream(scratch.Path() / "copy-20-1.lock") << "";

    RecoveryStore store(folder, SummaryEncoder);
    ASSERT_TRUE(store.Adopt(left));
    EXPECT_EQ(ReadAll(store.CopyPath()), "left behind");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(scratch.Path() / "copy-20-1.lock"));
    EXPECT_TRUE(RecoveryStore::LeftBehind(folder).empty());
    // The next hand-over replaces it as any copy of the store's own.
    store.Keep(StateOf(2), graphics::Image(2, 2));
    store.Flush();
    EXPECT_EQ(ReadAll(store.CopyPath()), "strokes 2 slices 8 merged 2");

    EXPECT_FALSE(store.Adopt(left));
    EXPECT_EQ(errno, ENOENT);
}

// A hand-over of what changed makes the same copy as the whole drawing
// would, also where several of them wait for one write.
TEST(RecoveryStoreTest, ChangesHandedOverMakeTheWholeDrawing)
{
    ScratchFolder scratch;
    HeldEncoder held;
    const RecoveryStore::Encoder summary = held.Encoder();
    RecoveryStore store(scratch.Path().string(),
                        [&](const DocumentState& state, const graphics::Image& merged) {
                            summary(state, merged);
                            return WidthsEncoder(state, merged);
                        });
    store.Keep(WithWidths({1, 2, 3}, 5), graphics::Image(2, 2));
    held.WaitUntilWriting(1);
    // The last stroke changed and two came, then the newest of those
    // changed again, all while the first write was held.
    store.KeepChanges(WithWidths({4, 5, 6}), 2, false, graphics::Image(2, 2));
    store.KeepChanges(WithWidths({7}), 4, false, graphics::Image(2, 2));
    held.Open();
    store.Flush();
    EXPECT_EQ(ReadAll(store.CopyPath()), "picture 5: 1 2 4 5 7");

    store.KeepChanges(WithWidths({8}), 5, false, graphics::Image(2, 2));
    store.Flush();
    EXPECT_EQ(ReadAll(store.CopyPath()), "picture 5: 1 2 4 5 7 8");

    // Cleared onto another picture: everything anew.
    store.KeepChanges(WithWidths({9}, 7), 0, true, graphics::Image(2, 2));
    store.KeepChanges(WithWidths({10}), 1, false, graphics::Image(2, 2));
    store.Flush();
    EXPECT_EQ(ReadAll(store.CopyPath()), "picture 7: 9 10");
}
