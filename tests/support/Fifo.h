#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// A FIFO at path for as long as the object lives. Code that opens it for reading without O_NONBLOCK waits for a
// writer: every releaseMs (when above 0) a writer opens it, writes payload (at most a pipe's buffer) and closes
// it, so such a reader sees that payload late instead of hanging the test for good, and ReaderWaited() tells
// that one waited. The object's end ends the waits.
class ScopedFifo {
public:
    ScopedFifo(const std::filesystem::path& path, int releaseMs, std::string payload = {});
    ~ScopedFifo();
    ScopedFifo(const ScopedFifo&) = delete;
    ScopedFifo& operator=(const ScopedFifo&) = delete;

    bool Made() const { return m_made; }
    // A reader waited in open() when the writer came.
    bool ReaderWaited() const { return m_readerWaited; }

private:
    std::filesystem::path m_path;
    bool m_made = false;
    std::atomic<bool> m_readerWaited{false};
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_ending = false;  // m_lock: the object goes, the releaser need not wait its time out
    std::thread m_releaser;
};

}  // namespace testsupport
