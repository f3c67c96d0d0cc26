// Folders held by a lock of their program's: made apart, removed at their holder's end, and at a start-up only
// when their program has ended. Other programs are real processes of the test's (fork), so the lock is seen
// across processes as two running clients would see it.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/HeldFolder.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

bool OwnAndClosed(const std::string& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 0777) == 0700;
}

// Another program of the user's that holds a folder under parent with a picture in it: it ends without letting go
// (as a program that is killed) either at once or when told.
class OtherProgram {
public:
    OtherProgram(const std::string& parent, bool endAtOnce) {
        int ready[2] = {-1, -1};
        if (::pipe(ready) != 0 || ::pipe(m_end) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(m_end[1]);
            platform::CHeldFolder held(parent);
            testsupport::WriteFile(held.Path() + "7-1.jpg", "picture");
            const std::string& path = held.Path();
            (void)!::write(ready[1], path.data(), path.size());
            ::close(ready[1]);
            char byte = 0;
            if (!endAtOnce) (void)!::read(m_end[0], &byte, 1);
            ::_exit(0);  // no destructor runs: the folder is left, only the kernel lets go of the lock
        }
        ::close(ready[1]);
        ::close(m_end[0]);
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
            if (n > 0) m_folder.append(buffer, static_cast<size_t>(n));
            if (n == 0 || (n < 0 && errno != EINTR)) break;
        }
        ::close(ready[0]);
        if (endAtOnce) End();
    }
    ~OtherProgram() { End(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    void End() {
        if (m_end[1] >= 0) ::close(m_end[1]);
        m_end[1] = -1;
        if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    const std::string& Folder() const { return m_folder; }

private:
    pid_t m_pid = -1;
    int m_end[2] = {-1, -1};
    std::string m_folder;
};

}  // namespace

TEST(HeldFolder, EachHolderHasAFolderOfItsOwnThatGoesWithIt) {
    testsupport::TempDir parent;
    std::string first;
    {
        platform::CHeldFolder a(parent.Folder());
        platform::CHeldFolder b(parent.Folder());
        first = a.Path();
        ASSERT_FALSE(a.Path().empty());
        ASSERT_FALSE(b.Path().empty());
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_EQ(a.Path().rfind(parent.Folder(), 0), 0u) << a.Path();
        EXPECT_TRUE(OwnAndClosed(a.Path()));
        testsupport::WriteFile(a.Path() + "a.jpg", "picture");
        EXPECT_EQ(Names(parent.Path()).size(), 4u);  // two folders, two locks
    }
    EXPECT_TRUE(Names(parent.Path()).empty());
    EXPECT_FALSE(fs::exists(first));

    // A parent that takes no folder: none.
    testsupport::WriteFile(parent / "file", "x");
    EXPECT_TRUE(platform::CHeldFolder((parent / "file").string()).Path().empty());
}

TEST(HeldFolder, TheStartUpCleanupRemovesWhatEndedProgramsLeftAndNoRunningOnes) {
    testsupport::TempDir parent;
    testsupport::TempDir outside;
    const fs::path target = outside / "kept.jpg";
    testsupport::WriteFile(target, "not ours to remove");

    OtherProgram ended(parent.Folder(), true);
    OtherProgram running(parent.Folder(), false);
    ASSERT_TRUE(fs::exists(ended.Folder() + "7-1.jpg"));
    ASSERT_TRUE(fs::exists(running.Folder() + "7-1.jpg"));
    platform::CHeldFolder mine(parent.Folder());
    testsupport::WriteFile(mine.Path() + "a.jpg", "picture");
    // What an earlier version or a cleanup cut short left: pictures in the parent itself, a folder without a lock,
    // links (to a file outside, or in a lock's name).
    testsupport::WriteFile(parent / "9-2.jpg", "old picture");
    fs::create_directory(parent / "orphan");
    testsupport::WriteFile(parent / "orphan" / "3-1.jpg", "picture");
    fs::create_symlink(target, parent / "link.jpg");
    fs::create_symlink(target, parent / "planted.lock");

    platform::CHeldFolder::RemoveLeftovers(parent.Folder());
    const auto folderName = [](const std::string& path) { return fs::path(path).parent_path().filename().string(); };
    EXPECT_EQ(Names(parent.Path()),
              (std::set<std::string>{folderName(running.Folder()), folderName(running.Folder()) + ".lock",
                                     folderName(mine.Path()), folderName(mine.Path()) + ".lock"}));
    EXPECT_TRUE(fs::exists(running.Folder() + "7-1.jpg"));
    EXPECT_TRUE(fs::exists(mine.Path() + "a.jpg"));
    EXPECT_EQ(testsupport::ReadFile(target), "not ours to remove");

    // Once the other program has ended, the next start removes its folder too; this one's stays while it holds it.
    running.End();
    platform::CHeldFolder::RemoveLeftovers(parent.Folder());
    EXPECT_EQ(Names(parent.Path()),
              (std::set<std::string>{folderName(mine.Path()), folderName(mine.Path()) + ".lock"}));
}
