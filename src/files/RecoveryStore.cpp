// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/RecoveryStore.h"

#include "files/AtomicWrite.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// A store's two files share one stem and differ in extension, such as copy-41-7.ora and
// copy-41-7.lock for process 41. Nothing else records which lock belongs to which copy, so
// changing these names orphans copies already on disk.
const char* const FolderName = "mandoro";
const char* const CopyPrefix = "copy-";
const char* const CopyExtension = ".ora";
const char* const LockExtension = ".lock";

std::string LockPathOf(const std::string& copy)
{
    return fs::path(copy).replace_extension(LockExtension).string();
}

// Both ends must match, so another .ora file in the folder is not offered as a recovery copy.
bool IsCopyName(const fs::path& path)
{
    const std::string name = path.filename().string();
    return path.extension() == CopyExtension && name.rfind(CopyPrefix, 0) == 0;
}

// Makes the folder and any missing folders above it, each for its owner
// alone, as the state folder is meant to be.
bool MakeFolder(const fs::path& folder)
{
    std::error_code error;
    if (fs::is_directory(folder, error))
        return true;
    // The recursion ends at a folder that exists, at the root, which is its own parent, or at a
    // relative name with no parent.
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !MakeFolder(folder.parent_path()))
        return false;
    // EEXIST counts as success: another program may have made the folder since the check above.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Whether a program holds the lock: it could not be taken here.
bool IsHeld(const std::string& lock)
{
    // A lock file that cannot be opened counts as not held, so a copy without one is taken as left
    // behind.
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // An flock belongs to the open file, not the process, so a lock held by a store in this very
    // program also shows as held. If the lock is obtained here, closing the descriptor lets it go
    // again.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
} // namespace

// With stateHome "/s" the result is "/s/mandoro"; with none and home "/h" it is
// "/h/.local/state/mandoro". The constructor turns an empty result into a store that is not Ok().
std::string RecoveryStore::FolderFor(const char* stateHome, const char* home)
{
    // A relative state folder is to be ignored, as if it were not set.
    if (stateHome && stateHome[0] == '/')
        return (fs::path(stateHome) / FolderName).string();
    if (home && home[0] != '\0')
        return (fs::path(home) / ".local" / "state" / FolderName).string();
    return std::string();
}

std::string RecoveryStore::DefaultFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0')
    {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    return FolderFor(std::getenv("XDG_STATE_HOME"), home);
}

std::vector<std::string> RecoveryStore::LeftBehind(const std::string& folder)
{
    std::vector<std::pair<fs::file_time_type, std::string>> found;
    // With the error code, a folder that does not exist yet yields no entries instead of an
    // exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    {
        const fs::path& path = entry.path();
        if (path.extension() == LockExtension &&
            !fs::exists(fs::path(path).replace_extension(CopyExtension)) && !IsHeld(path.string()))
        {
            ::unlink(path.c_str());
            continue;
        }
        if (!IsCopyName(path) || !entry.is_regular_file(error))
            continue;
        if (IsHeld(LockPathOf(path.string())))
            continue;
        found.emplace_back(entry.last_write_time(error), path.string());
    }
    // Later times compare greater, so this puts the newest first.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> copies;
    for (auto& [time, path] : found)
        copies.push_back(std::move(path));
    return copies;
}

void RecoveryStore::Discard(const std::string& copy)
{
    ::unlink(copy.c_str());
    ::unlink(LockPathOf(copy).c_str());
}

// m_lockFd is set only once the lock is held, and the worker starts right after it; an early
// return leaves it at -1, which Ok() reports.
RecoveryStore::RecoveryStore(std::string folder, Encoder encode) : m_encode(std::move(encode))
{
    if (folder.empty() || !MakeFolder(folder))
        return;
    // The process id tells the copies apart while their programs run; the
    // time makes a reused id start a name of its own.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string name =
        CopyPrefix + std::to_string(::getpid()) + "-" +
        std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    m_copyPath = (fs::path(folder) / (name + CopyExtension)).string();
    m_lockPath = (fs::path(folder) / (name + LockExtension)).string();
    // O_EXCL refuses a name already in use. O_CLOEXEC keeps the descriptor out of programs started
    // from this one, which would otherwise hold the lock on after this process ends.
    const int fd =
        ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        ::unlink(m_lockPath.c_str());
        return;
    }
    m_lockFd = fd;
    m_worker = std::thread([this] { Run(); });
}

RecoveryStore::~RecoveryStore()
{
    if (!Ok())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_task = Task::None;
    }
    m_wake.notify_all();
    // The copy is removed only after the worker has ended, or a write under way could put it back.
    m_worker.join();
    ::unlink(m_copyPath.c_str());
    // The lock file goes before the lock is let go: nobody can take a copy
    // of a program that is still ending for one left behind.
    ::unlink(m_lockPath.c_str());
    ::close(m_lockFd);
}

// From stroke 0 and with the pictures changed, nothing of the earlier drawing is carried over.
void RecoveryStore::Keep(DocumentState state, graphics::Image merged)
{
    KeepChanges(std::move(state), 0, true, std::move(merged));
}

void RecoveryStore::KeepChanges(DocumentState changes, size_t firstStroke, bool picturesChanged,
                                graphics::Image merged)
{
    if (!Ok())
        return;
    // Declared outside the locked block, so that it is destroyed after the mutex is released.
    std::optional<HandOver> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The worker never saw the waiting hand-over, so its changes must be folded into this one.
        // If strokes 10 to 14 wait and 3 new ones come from 12, the first 2 are kept and the 3
        // appended: 5 strokes from 10. When the new ones start at or before 10, they replace all
        // that wait.
        if (m_pending && firstStroke > m_pending->firstStroke)
        {
            // The strokes the waiting hand-over brings up to firstStroke stay;
            // the rest are the new ones.
            std::vector<Drawing::Stroke>& strokes = m_pending->changes.strokes;
            strokes.resize(std::min(strokes.size(), firstStroke - m_pending->firstStroke));
            strokes.insert(strokes.end(), std::make_move_iterator(changes.strokes.begin()),
                           std::make_move_iterator(changes.strokes.end()));
            changes.strokes = std::move(strokes);
            firstStroke = m_pending->firstStroke;
        }
        // Pictures that only the waiting hand-over carried would be lost with it, so they move
        // along.
        if (m_pending && m_pending->picturesChanged && !picturesChanged)
        {
            changes.picture = std::move(m_pending->changes.picture);
            changes.largePicture = std::move(m_pending->changes.largePicture);
            picturesChanged = true;
        }
        // Freed outside the lock: the worker need not wait for it.
        dropped = std::move(m_pending);
        m_pending = HandOver{std::move(changes), firstStroke, picturesChanged, std::move(merged)};
        m_task = Task::Write;
    }
    m_wake.notify_one();
}

void RecoveryStore::Remove()
{
    if (!Ok())
        return;
    std::optional<HandOver> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_task = Task::Remove;
        dropped.swap(m_pending);
    }
    m_wake.notify_one();
}

bool RecoveryStore::Adopt(const std::string& copy)
{
    if (!Ok())
    {
        errno = EBADF;
        return false;
    }
    // Without this, a write or removal still queued would hit the adopted file after the rename.
    Flush();
    if (::rename(copy.c_str(), m_copyPath.c_str()) != 0)
        return false;
    ::unlink(LockPathOf(copy).c_str());
    return true;
}

void RecoveryStore::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Both conditions are needed: the worker clears m_task before it starts, so m_busy alone marks
    // work under way. A store that is not Ok() has neither and returns at once.
    m_idle.wait(lock, [this] { return m_task == Task::None && !m_busy; });
}

int RecoveryStore::LastError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastError;
}

void RecoveryStore::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        // The predicate catches a task set while the worker was busy, when its notification
        // reached no waiter.
        m_wake.wait(lock, [this] { return m_stop || m_task != Task::None; });
        if (m_stop)
            break;
        // Task and hand-over are taken, and m_busy set, under one lock, so Flush cannot find the
        // store idle in between.
        const Task task = std::exchange(m_task, Task::None);
        std::optional<HandOver> handOver = std::exchange(m_pending, std::nullopt);
        m_busy = true;
        lock.unlock();

        int error = 0;
        if (task == Task::Write)
        {
            // The drawing as last handed over, brought up to date: what did
            // not change comes from there, everything else from the changes.
            DocumentState& changes = handOver->changes;
            std::vector<Drawing::Stroke> strokes = std::move(m_drawing.strokes);
            // With 12 strokes held, firstStroke 10 and 5 new ones, 10 stay and 15 result. The
            // minimum keeps resize from padding the list with empty strokes.
            strokes.resize(std::min(strokes.size(), handOver->firstStroke));
            strokes.insert(strokes.end(), std::make_move_iterator(changes.strokes.begin()),
                           std::make_move_iterator(changes.strokes.end()));
            if (!handOver->picturesChanged)
            {
                changes.picture = std::move(m_drawing.picture);
                changes.largePicture = std::move(m_drawing.largePicture);
            }
            m_drawing = std::move(changes);
            m_drawing.strokes = std::move(strokes);
            // Encoding runs without the mutex, so callers can hand over meanwhile; m_drawing needs
            // none, as only this thread touches it.
            const std::vector<unsigned char> bytes = m_encode(m_drawing, handOver->merged);
            if (bytes.empty())
                error = EIO;
            else
                error = WriteAtomically(m_copyPath, bytes.data(), bytes.size());
        }
        else if (::unlink(m_copyPath.c_str()) != 0 && errno != ENOENT)
            error = errno;
        // Freed before the lock is taken again, so a large drawing does not hold callers up.
        handOver.reset();

        lock.lock();
        m_lastError = error;
        m_busy = false;
        if (m_task == Task::None)
            m_idle.notify_all();
    }
    m_busy = false;
    m_idle.notify_all();
}
