// SPDX-License-Identifier: GPL-3.0-or-later
// The atomic write on a real file system: files replaced whole, through
// symbolic links, keeping their permissions; and writes that fail leaving
// every file as it was and no temporary file behind.

#include "support/FullDisk.h"

#include "files/AtomicWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;

// Runs WriteAtomically over two tables of cases, each case in a fresh temporary folder that is
// deleted afterwards. A prepare step lays out files and links, a sorted listing is taken, the
// write is made, and then the return value, the contents and a second listing are checked, where a
// stray temporary file shows up as an extra name. The first table expects 0 and also checks
// permissions and links; the second expects a given errno.
class Folder
{
public:
    Folder()
    {
        // mkdtemp fills in the X's in place; if it fails the path stays empty, which the tests
        // check before they prepare any file.
        std::string name = (fs::temp_directory_path() / "mandoro-atomic-XXXXXX").string();
        if (mkdtemp(name.data()))
            m_path = name;
    }
    ~Folder()
    {
        std::error_code ignored;
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor. Links are removed themselves, not what they point to.
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

    // Every name in the folder and its sub-folders, sorted.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        // The path is made relative by its text alone, since fs::relative would resolve links and
        // list "saved" under the name of its target. Links that lead nowhere are listed too.
        for (const auto& entry : fs::recursive_directory_iterator(m_path))
            names.push_back(entry.path().lexically_relative(m_path).string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path m_path;
};

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& contents, mode_t mode)
{
    // The unnamed stream closes at the end of this statement, so the bytes are written before the
    // mode is set. chmod is not cut by the umask, as the mode at creation is.
    std::ofstream(path, std::ios::binary) << contents;
    chmod(path.c_str(), mode);
}

mode_t ModeOf(const std::string& path)
{
    struct stat status = {};
    stat(path.c_str(), &status);
    // Drops the file type and keeps the permissions: 0100640 becomes 0640. stat follows links, so
    // a link gives its target's mode.
    return status.st_mode & 07777;
}

const std::string NewContents = "the new picture's bytes";

TEST(AtomicWrite, ReplacesTheFileWholeThroughItsLinks)
{
    // The umask belongs to the whole process and decides the mode expected of new files: 0666
    // without 022 is 0644.
    const mode_t savedMask = umask(022);
    const struct
    {
        const char* name;
        // Makes what is there before; the file written is "saved".
        std::function<void(const Folder&)> prepare;
        // The file that must receive the bytes, with its permissions after.
        std::string real;
        mode_t mode;
        // Names that must still be symbolic links.
        std::vector<std::string> links;
    } cases[] = {
        {"new file", [](const Folder&) {}, "saved", 0644, {}},
        {"file replaced",
         [](const Folder& f) { Put(f.File("saved"), "old", 0640); },
         "saved",
         0640,
         {}},
        {"absolute link",
         [](const Folder& f) {
             Put(f.File("real"), "old", 0600);
             fs::create_symlink(f.File("real"), f.File("saved"));
         },
         "real",
         0600,
         {"saved"}},
        {"relative link into a sub-folder",
         [](const Folder& f) {
             fs::create_directory(f.File("pictures"));
             Put(f.File("pictures/real"), "old", 0640);
             // A relative target is looked up from the link's own folder, not from the working
             // directory.
             fs::create_symlink("pictures/real", f.File("saved"));
         },
         "pictures/real",
         0640,
         {"saved"}},
        {"chain of two links",
         [](const Folder& f) {
             Put(f.File("real"), "old", 0640);
             fs::create_symlink(f.File("real"), f.File("middle"));
             fs::create_symlink("middle", f.File("saved"));
         },
         "real",
         0640,
         {"saved", "middle"}},
        {"link to a file not there yet",
         [](const Folder& f) { fs::create_symlink("real", f.File("saved")); },
         "real",
         0644,
         {"saved"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Folder folder;
        ASSERT_FALSE(folder.Path().empty());
        c.prepare(folder);
        const std::vector<std::string> before = folder.Listing();

        EXPECT_EQ(WriteAtomically(folder.File("saved"), NewContents.data(), NewContents.size()), 0);
        EXPECT_EQ(Contents(folder.File(c.real)), NewContents);
        EXPECT_EQ(ModeOf(folder.File(c.real)), c.mode);
        for (const auto& link : c.links)
            EXPECT_TRUE(fs::is_symlink(folder.File(link))) << link << " is no longer a link";
        std::vector<std::string> expected = before;
        // Where the real file was not there before, the write adds one name: for the link to a
        // missing file, "saved" alone becomes "real", "saved" once sorted.
        if (std::find(expected.begin(), expected.end(), c.real) == expected.end())
            expected.push_back(c.real);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.Listing(), expected) << "a temporary file was left behind";
    }
    umask(savedMask);
}

TEST(AtomicWrite, FailedWriteLeavesEverythingAsItWas)
{
    const struct
    {
        const char* name;
        std::function<void(const Folder&)> prepare;
        std::string written;
        bool fullDisk;
        int error;
    } cases[] = {
        {"full disk", [](const Folder&) {}, "saved", true, EFBIG},
        {"links in a loop",
         [](const Folder& f) {
             // Each name leads to the other, so following them never reaches a file and ends in
             // ELOOP.
             fs::create_symlink("other", f.File("loop"));
             fs::create_symlink("loop", f.File("other"));
         },
         "loop", false, ELOOP},
        {"no such folder", [](const Folder&) {}, "missing/saved", false, ENOENT},
        {"a folder by that name", [](const Folder& f) { fs::create_directory(f.File("folder")); },
         "folder", false, EISDIR},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Folder folder;
        ASSERT_FALSE(folder.Path().empty());
        Put(folder.File("saved"), "the old picture, longer than the disk's room", 0640);
        c.prepare(folder);
        const std::vector<std::string> before = folder.Listing();

        int error;
        {
            // The limit covers the whole process, so this inner scope lifts it before the checks
            // below, whose output may itself go to a file. With 8 bytes allowed, the 23 of
            // NewContents do not fit.
            std::unique_ptr<test::FullDisk> full =
                c.fullDisk ? std::make_unique<test::FullDisk>(8) : nullptr;
            error = WriteAtomically(folder.File(c.written), NewContents.data(), NewContents.size());
        }
        EXPECT_EQ(error, c.error);
        // In the full disk case this is the file being replaced; in the others it is a bystander
        // that must keep its bytes.
        EXPECT_EQ(Contents(folder.File("saved")), "the old picture, longer than the disk's room");
        EXPECT_EQ(folder.Listing(), before) << "a temporary file was left behind";
    }
}
} // namespace
