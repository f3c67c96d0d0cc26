/*
 * Forks a child that mounts a tmpfs in its own mount namespace and then blocks, which keeps the
 * namespace alive. Two pipes link the processes: one brings the child's errno to the constructor,
 * the other ends the child when the destructor closes its write end.
 */
#include "PrivateTmpfs.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

PrivateTmpfs::PrivateTmpfs(const std::string& over, size_t bytes) {
    if (geteuid() != 0) {
        m_skipReason = "mounting a tmpfs needs root";
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        m_skipReason = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    if (pipe2(release, O_CLOEXEC) != 0) {
        m_skipReason = std::string("pipe: ") + std::strerror(errno);
        close(ready[0]);
        close(ready[1]);
        return;
    }
    m_holder = fork();
    if (m_holder == 0) {
        // Only system calls from here: the parent may have had other threads.
        close(ready[0]);
        // While the child held a write end itself, its read below would never see end of file.
        close(release[1]);
        int error = 0;
        // The mounts are made private first, since under shared propagation the tmpfs would also
        // appear in the parent's namespace.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", over.c_str(), "tmpfs", 0, options.c_str()) != 0)
            error = errno;
        if (write(ready[1], &error, sizeof(error)) != sizeof(error)) _exit(1);
        char c = 0;
        while (read(release[0], &c, 1) > 0) {
        }
        _exit(0);
    }
    // This copy must go before the read below, or a child that died without reporting would leave
    // that read waiting for good.
    close(ready[1]);
    close(release[0]);
    m_release = release[1];
    int error = 0;
    const bool bTold = m_holder > 0 && read(ready[0], &error, sizeof(error)) == sizeof(error);
    close(ready[0]);
    if (!bTold || error != 0) {
        m_skipReason = std::string("no tmpfs in a mount namespace of its own: ") +
                       (m_holder < 0 ? "fork failed" : std::strerror(bTold ? error : EIO));
        return;
    }
    m_path = "/proc/" + std::to_string(m_holder) + "/root" + over;
}

PrivateTmpfs::~PrivateTmpfs() {
    if (m_release >= 0) close(m_release);
    if (m_holder > 0) {
        int status = 0;
        waitpid(m_holder, &status, 0);
    }
}

}  // namespace testsupport
