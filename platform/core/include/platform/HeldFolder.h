#pragma once

// A folder of this process's own under a parent folder that several programs of the user share (the cache folder
// of one kind of file), for files that last no longer than their holder. Beside each folder "<name>/" lies its lock
// file "<name>.lock", on which the holder keeps an exclusive flock for as long as it holds the folder. The kernel
// lets go of a lock when its process ends, however it ends, so a folder whose lock nobody holds is known to be left
// over, and a start-up cleanup (RemoveLeftovers) can tell it from a running program's.
// The parent must be the user's own (PrivateFolder): what is in it is never taken for where a link points.

#include <string>

namespace platform {

class CHeldFolder {
public:
    // Makes a new folder (0700) under parent, its lock held first; Path() is empty when none could be made.
    explicit CHeldFolder(const std::string& parent);
    // Removes the folder with what it holds, then its lock.
    ~CHeldFolder();
    CHeldFolder(const CHeldFolder&) = delete;
    CHeldFolder& operator=(const CHeldFolder&) = delete;

    // The folder, with a trailing '/'; empty when none could be made.
    const std::string& Path() const { return m_path; }

    // Removes from parent whatever no living holder holds: a folder whose lock is free (and that lock), a folder
    // without a lock, and any other entry (a file or a link; never what a link names). Another holder's folder,
    // in this process or another, is left alone, and so is one made while this runs. Any thread.
    static void RemoveLeftovers(const std::string& parent);

private:
    std::string m_path;
    std::string m_lockPath;
    int m_lockFd = -1;
};

}  // namespace platform
