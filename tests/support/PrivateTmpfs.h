#pragma once

// A small tmpfs of its own, mounted over a folder in a mount namespace of a child process that holds it while this
// object lives: only paths through that child's root (Path()) reach it, so nothing else of the machine sees it.
// Made by root only; where the namespace or the mount cannot be made, SkipReason tells why.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace testsupport {

class PrivateTmpfs {
public:
    // over: an existing folder; bytes: the file system's size.
    PrivateTmpfs(const std::string& over, size_t bytes);
    ~PrivateTmpfs();
    PrivateTmpfs(const PrivateTmpfs&) = delete;
    PrivateTmpfs& operator=(const PrivateTmpfs&) = delete;

    // Empty when mounted, else why not.
    const std::string& SkipReason() const { return m_skipReason; }
    // The file system's root, reachable from any process of the machine's root user.
    const std::string& Path() const { return m_path; }

private:
    pid_t m_holder = -1;
    int m_release = -1;  // closed: the holder ends, and the file system with it
    std::string m_path;
    std::string m_skipReason;
};

}  // namespace testsupport
