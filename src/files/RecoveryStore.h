// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/DocumentState.h"
#include "graphics/Image.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The recovery copy of one running program's drawing: a drawing file in the
// user's state folder that outlives the program only when the program did
// not end cleanly.
//
// Each store holds a lock file of its own, locked for as long as the store
// lives; the lock is what tells a copy whose program still runs from one
// left behind, whatever became of the process id. The copy itself is
// encoded and written on a thread of the store's own, so that the caller
// only hands the drawing over.
class RecoveryStore
{
public:
    // Makes the drawing file of the state and the kaleidoscope as shown;
    // empty on failure.
    using Encoder =
        std::function<std::vector<unsigned char>(const DocumentState&, const graphics::Image&)>;

    // The folder for recovery copies: mandoro in the state folder the
    // environment names (XDG_STATE_HOME when it is an absolute path), else
    // under home's .local/state. Empty when neither is known.
    static std::string FolderFor(const char* stateHome, const char* home);
    // The same for this process's environment (the user database's home
    // where HOME is not set).
    static std::string DefaultFolder();

    // The copies in the folder whose programs are gone, newest first (by
    // the time they were last written). Lock files left with no copy are
    // cleared away on the way.
    static std::vector<std::string> LeftBehind(const std::string& folder);
    // Removes a copy left behind, with its lock file.
    static void Discard(const std::string& copy);

    // Opens the store in the folder, made (owner only) if needed. Not Ok()
    // when the folder cannot be made or the lock not taken; such a store
    // keeps nothing.
    RecoveryStore(std::string folder, Encoder encode);
    // Waits for the write under way, drops any still to come and removes
    // the copy: the program ends cleanly.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    bool Ok() const { return m_lockFd >= 0; }
    // Where this store's copy is (or will be) written.
    const std::string& CopyPath() const { return m_copyPath; }

    // Hands the drawing over to be written as the copy, replacing the copy
    // before it. A hand-over not yet begun when the next one comes is
    // dropped for it.
    void Keep(DocumentState state, graphics::Image merged);
    // The same for a drawing that differs from the one handed over before
    // only from the stroke firstStroke on (the strokes in changes are those
    // from there), and in its pictures only where picturesChanged: copying a
    // long drawing whole would cost the caller's thread more than handing
    // over what changed.
    void KeepChanges(DocumentState changes, size_t firstStroke, bool picturesChanged,
                     graphics::Image merged);
    // Removes the copy, after the write under way, instead of any still to
    // come: the drawing was saved or discarded.
    void Remove();
    // Makes a copy left behind this store's own: moved over this store's
    // copy in one step, its lock file removed. False (errno set) when the
    // move failed; the copy then stays where it was.
    bool Adopt(const std::string& copy);
    // Waits until every hand-over has been written or dropped.
    void Flush();
    // 0 when the last write or removal went well, else the errno that
    // stopped it (EIO when the drawing file could not be made).
    int LastError() const;

private:
    enum class Task
    {
        None,
        Write,
        Remove
    };
    void Run();

    std::string m_copyPath;
    std::string m_lockPath;
    int m_lockFd = -1;
    Encoder m_encode;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    Task m_task = Task::None;
    // The hand-over waiting for the worker, and the drawing as the worker
    // last had it, which each hand-over changes.
    struct HandOver
    {
        DocumentState changes;
        size_t firstStroke = 0;
        bool picturesChanged = true;
        graphics::Image merged{0, 0};
    };
    std::optional<HandOver> m_pending;
    DocumentState m_drawing;
    bool m_busy = false;
    bool m_stop = false;
    int m_lastError = 0;
    std::thread m_worker;
};
