#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace testsupport {

// A FIFO at path for as long as the object lives. Code that opens it for reading without O_NONBLOCK waits for a
// writer: after releaseMs (when above 0) a writer opens and closes it once, so such a reader sees an empty file
// late instead of hanging the test for good. The object's end ends that wait.
class ScopedFifo {
public:
    ScopedFifo(const std::filesystem::path& path, int releaseMs);
    ~ScopedFifo();
    ScopedFifo(const ScopedFifo&) = delete;
    ScopedFifo& operator=(const ScopedFifo&) = delete;

    bool Made() const { return m_made; }

private:
    std::filesystem::path m_path;
    bool m_made = false;
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_ending = false;  // m_lock: the object goes, the releaser need not wait its time out
    std::thread m_releaser;
};

}  // namespace testsupport
