#pragma once

// While it lives, no file of the process grows past limit bytes, and a write beyond fails (EFBIG) instead of
// ending the process: a full disk, where no small file system can be mounted. Affects every thread.

#include <sys/resource.h>

namespace testsupport {

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t limit);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedSignal)(int) = nullptr;
};

}  // namespace testsupport
