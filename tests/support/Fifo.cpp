#include "Fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace testsupport {

ScopedFifo::ScopedFifo(const std::filesystem::path& path, int releaseMs, std::string payload) : m_path(path) {
    std::filesystem::create_directories(path.parent_path());
    m_made = ::mkfifo(path.c_str(), 0600) == 0;
    if (!m_made || releaseMs <= 0) return;
    m_releaser = std::thread([this, path, releaseMs, payload = std::move(payload)] {
        for (;;) {
            {
                std::unique_lock lock(m_lock);
                if (m_ended.wait_for(lock, std::chrono::milliseconds(releaseMs), [this] { return m_ending; })) return;
            }
            // Fails at once (no reader) unless a reader waits in open().
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            m_readerWaited = true;
            if (!payload.empty()) {
                // A reader that has gone again takes nothing; the test sees that in what the reader made of it.
                [[maybe_unused]] const ssize_t written = ::write(fd, payload.data(), payload.size());
            }
            ::close(fd);
        }
    });
}

ScopedFifo::~ScopedFifo() {
    {
        std::lock_guard lock(m_lock);
        m_ending = true;
    }
    m_ended.notify_all();
    if (m_releaser.joinable()) m_releaser.join();
    if (m_made) ::unlink(m_path.c_str());
}

}  // namespace testsupport
